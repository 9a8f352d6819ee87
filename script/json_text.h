#pragma once
// The two JSON scalars the replay report needs, written by hand.

#include <string>
#include <string_view>

namespace glidebox::replay {

// `utf8` as a JSON string literal: quotes, backslashes and control characters
// escaped; everything else (valid UTF-8 is assumed) passes as it is.
std::string JsonString(std::string_view utf8);

// The shortest decimal text that reads back as the same single; null for a
// value JSON cannot hold (infinite, not a number).
std::string JsonNumber(float value);

}  // namespace glidebox::replay
