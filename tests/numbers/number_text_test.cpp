/*
 * Feeds floats through NumberText and compares the result with the exact text expected. One
 * parameterized test does the comparing, and the tables below supply its cases. Together they fix
 * the format: a sign column, at most six significant digits with trailing zeros dropped, and
 * exponent notation when plain digits will not fit.
 */
#include "game/number_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace glidebox {
namespace {

struct TextCase {
  // Some cases pass int constants here; brace initialization accepts them only because each
  // converts to float exactly.
  float value;
  const char* text;
};

class NumberTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(NumberTextTest, ShowsTheValue) { EXPECT_EQ(NumberText(GetParam().value), GetParam().text) << GetParam().value; }

// The first column holds a space or a minus. -0.0f must show a space, so a sign taken from the
// sign bit would fail.
INSTANTIATE_TEST_SUITE_P(WholeNumbers, NumberTextTest,
                         ::testing::Values(TextCase{0.0f, " 0"}, TextCase{-0.0f, " 0"}, TextCase{19, " 19"},
                                           TextCase{250, " 250"}, TextCase{-3, "-3"}, TextCase{1, " 1"},
                                           TextCase{100000, " 100000"}, TextCase{999999, " 999999"},
                                           TextCase{-999999, "-999999"}));

// The limit of six places after the point decides the notation, not size alone: 0.000123f stays
// plain, while the larger 0.001234567f rounds to .00123457, eight places, and gets an exponent.
INSTANTIATE_TEST_SUITE_P(Fractions, NumberTextTest,
                         ::testing::Values(TextCase{12.5f, " 12.5"}, TextCase{0.5f, " .5"}, TextCase{-0.25f, "-.25"},
                                           TextCase{-12.5f, "-12.5"}, TextCase{0.1f, " .1"},
                                           TextCase{3.14159265f, " 3.14159"}, TextCase{1.5f, " 1.5"},
                                           TextCase{99999.9f, " 99999.9"}, TextCase{123.456f, " 123.456"},
                                           // 0.000001f is 9.99999997e-07: the seventh digit carries it to 1E-06.
                                           TextCase{0.000001f, " .000001"}, TextCase{0.000123f, " .000123"},
                                           TextCase{-0.000001f, "-.000001"},
                                           // Needs seven digits after the point: exponent notation.
                                           TextCase{0.0000001f, " 1E-07"}, TextCase{0.0000123f, " 1.23E-05"},
                                           TextCase{0.001234567f, " 1.23457E-03"}, TextCase{1e-10f, " 1E-10"},
                                           TextCase{-1e-10f, "-1E-10"}));

INSTANTIATE_TEST_SUITE_P(RoundingAndCarries, NumberTextTest,
                         ::testing::Values(TextCase{999999.5f, " 1E+06"}, TextCase{1234567, " 1.23457E+06"},
                                           TextCase{1234564, " 1.23456E+06"}, TextCase{1000000, " 1E+06"},
                                           TextCase{-1234567, "-1.23457E+06"},
                                           // 9.999995f is 9.99999523...: the carry runs through every nine.
                                           TextCase{9.999995f, " 10"}, TextCase{9.999994f, " 9.99999"},
                                           TextCase{99999.95f, " 100000"}, TextCase{-9.999995f, "-10"},
                                           // 2.500004f is 2.5000040531...: the seventh digit 4 is cut off;
                                           // 2.500005f is 2.5000050068...: the seventh digit 5 rounds up.
                                           TextCase{2.500004f, " 2.5"}, TextCase{2.500005f, " 2.50001"},
                                           // Digits beyond the seventh never count: 1.0000049f is 1.00000488...
                                           TextCase{1.0000049f, " 1"}, TextCase{1.0000005f, " 1"},
                                           // Exactly 5 in the seventh digit rounds up, not to even.
                                           TextCase{100000.5f, " 100001"}, TextCase{1234565, " 1.23457E+06"},
                                           TextCase{1234575, " 1.23458E+06"}));

// denorm_min is about 1.401298E-45; it still rounds to six digits, 1.40130, and loses the final
// zero. Infinity keeps the sign column, and this NaN gets a space there.
INSTANTIATE_TEST_SUITE_P(RangeEnds, NumberTextTest,
                         ::testing::Values(TextCase{3.4e38f, " 3.4E+38"},
                                           TextCase{std::numeric_limits<float>::max(), " 3.40282E+38"},
                                           TextCase{std::numeric_limits<float>::min(), " 1.17549E-38"},
                                           TextCase{std::numeric_limits<float>::denorm_min(), " 1.4013E-45"},
                                           TextCase{std::numeric_limits<float>::infinity(), " INF"},
                                           TextCase{-std::numeric_limits<float>::infinity(), "-INF"},
                                           TextCase{std::numeric_limits<float>::quiet_NaN(), " NAN"}));

}  // namespace
}  // namespace glidebox
