#pragma once
// The identity of the game this program plays: a digest, made by the build, of
// what decides the game's timing and its pixels (the listing with its texts,
// the run-time frame and its check-point rule, the palette). Two programs with
// the same identity play every recording the same way; a recording made by a
// program with another identity may go differently, and rightly so.

#include <string_view>

namespace glidebox::replay {

// 16 lower-case hexadecimal digits.
std::string_view GameIdentity();

}  // namespace glidebox::replay
