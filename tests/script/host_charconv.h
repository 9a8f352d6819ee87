#pragma once
// The C++ library's own decimal text of singles (std::to_chars, std::from_chars),
// for the tests to compare the programs' with, where the build's library has
// them; nothing where it has not (the browser's).

#include <optional>
#include <string>
#include <string_view>

namespace glidebox::replay {

// The library's text of a finite single.
std::optional<std::string> HostText(float value);

// The library's reading of the whole of `text`: the single, or nothing inside
// when it refuses the text (or its single is out of range, or not finite:
// the programs take no such number either); nothing at all
// where the build has no such library.
std::optional<std::optional<float>> HostValue(std::string_view text);

}  // namespace glidebox::replay
