#pragma once
// What the readers of a script's lines share (replay_script.cpp reads the
// events, expect_lines.cpp the `expect` lines). Not for callers outside them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/replay_script.h"

namespace glidebox::replay::reading {

// Thrown for the line being read: what is wrong with it, for a person to read.
struct BadLine {
  std::string what;
};

// How much of a token a message quotes.
inline constexpr std::size_t kQuotedBytes = 40;

// A script's own text, quoted for a message (bytes that are not printable
// ASCII as \xNN; beyond kQuotedBytes cut, with the token's length told).
std::string Quote(std::string_view token);
// A run of digits for a message, cut the same way.
std::string Digits(std::string_view digits);

// A whole number of decimal digits from 0 to `max`; nothing otherwise, with
// `too_large` telling a number beyond `max` from no number at all.
std::optional<std::int64_t> WholeNumber(std::string_view token, std::int64_t max, bool& too_large);

// A width or height from 1 to kMaxResizeSide, `what` naming it in the message.
int Side(std::string_view what, std::string_view token);

// The `expect` line whose words after "expect" begin at tokens[at], into `expected`.
void ReadExpectation(const std::vector<std::string_view>& tokens, std::size_t at, Expectations& expected);

}  // namespace glidebox::replay::reading
