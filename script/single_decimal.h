#pragma once
// Single-precision numbers as decimal text, written and read the same way on
// every system the programs are built for (some C++ libraries have no
// floating-point to_chars and from_chars): reports and recordings made in the
// browser hold the very bytes the desktop writes for the same numbers.
//
// Both directions work in exact integer arithmetic, so neither depends on the
// C library's rounding, its locale or the compiler's floating-point settings.

#include <optional>
#include <string>
#include <string_view>

namespace glidebox::replay {

// The shortest decimal text that reads back as the same single, as
// std::to_chars(float) writes it: the fewest significant digits (of those, the
// ones nearest the value), in plain form ("0.001", "123456792": a whole number
// with all its digits) or, when shorter, scientific form ("1e+10", "1.5e-07");
// "-0" for negative zero. Infinities and NaN give "inf", "-inf" and "nan".
std::string SingleText(float value);

// The whole of `text` as a decimal number rounded to the nearest single (ties
// to even), read as std::from_chars(float) reads it: an optional '-', digits
// with an optional '.', an optional exponent ("e-7", "E+10"). Nothing for
// anything else (a '+' in front, hexadecimal, "inf", "nan", blanks) and for a
// number whose single would be infinite or that rounds to zero without being
// zero.
std::optional<float> SingleFromText(std::string_view text);

}  // namespace glidebox::replay
