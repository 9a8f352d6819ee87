#pragma once
// How a coordinate given as a number becomes a pixel: the nearest integer, ties
// to the even one (0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -0.5 -> 0), which is what the
// box corners, the text position and the circle centre use.

#include <cstdint>
#include <optional>

namespace glidebox {

// The pixel for v; nullopt, after raising run-time error 6, when the result does
// not fit 32 bits signed (infinities and NaN included).
std::optional<std::int32_t> MapToPixel(double v);

}  // namespace glidebox
