#pragma once
// The text of a number, as the game shows its score.

#include <string>

namespace glidebox {

// A leading blank (or "-" for a negative value), then the value rounded to at
// most six significant digits, the seventh deciding (5 to 9 round up, 0 to 4 are
// cut off), trailing zeros dropped. Decimal exponents 0 to 5 are written in
// fixed notation ("19", "12.5"), so are small fractions that need at most six
// digits after the point, which get no zero before it (".5", ".000001");
// everything else in exponent notation ("1.23457E+06", "1E-07").
// Zero of either sign gives " 0". Infinities give " INF" and "-INF", NaN " NAN";
// the checked arithmetic only lets these through after an ignored error.
std::string NumberText(float value);

}  // namespace glidebox
