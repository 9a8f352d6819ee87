/*
 * Pins down the number types to the last bit: Ext for intermediate results, Single for stored
 * ones, and the conversions to 16-bit and 32-bit integers. Most checks run an operation inside
 * ErrorRaisedBy, which yields the error number or 0, and then compare the result exactly, without
 * tolerance. An ErrorRecorder in scope collects the errors raised; in kIgnore mode the operation
 * goes on, which exposes the value left behind by an error. The later tests replay whole
 * computations, a falling pause level, a ring of probe points and a fifth of a score, where one
 * wrong rounding would change the outcome.
 */
#include "game/number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "errors/run_time_error.h"
#include "tests/support/error_recorder.h"

namespace glidebox {
namespace {

using testing::ErrorRaisedBy;
using testing::ErrorRecorder;

// Comparing bit patterns also tells +0 from -0 and shows a difference in the last place, which a
// printed value may hide. Copying the bytes avoids reading a float through a pointer of another
// type.
std::uint32_t BitsOf(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

constexpr long double kInf = std::numeric_limits<long double>::infinity();
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();

// --- Whole numbers -----------------------------------------------------------

struct IntCase {
  long double value;
  long long expected;  // the rounded value, or kError6 / kError5
};
// Both markers lie far outside the 32-bit range, so they cannot be mistaken for a rounded value
// that a case expects.
constexpr long long kError6 = 1LL << 40;
constexpr long long kError5 = (1LL << 40) + 1;

// Takes the conversion as a callable and widens its result to long long, so the 16-bit and 32-bit
// versions can share one table. The result is compared only when no error is expected.
template <typename Convert>
void CheckRounding(Convert convert, const std::vector<IntCase>& cases) {
  for (const IntCase& c : cases) {
    long long result = 0;
    const int error = ErrorRaisedBy([&] { result = convert(Ext(c.value)); });
    if (c.expected == kError6) {
      // The local variable error does not hide the namespace here, because a name before :: is
      // looked up only among namespaces and types.
      EXPECT_EQ(error, error::kOverflow) << c.value;
    } else if (c.expected == kError5) {
      EXPECT_EQ(error, error::kBadArgument) << c.value;
    } else {
      EXPECT_EQ(error, 0) << c.value;
      EXPECT_EQ(result, c.expected) << c.value;
    }
  }
}

// 2.5 must give 3 and -2.5 must give -3, where rounding halves to even would give 2 and -2. A NaN
// has no nearest integer and raises error 5, not overflow.
const std::vector<IntCase> kHalvesAwayFromZero = {
    {0, 0},          {2.5L, 3},         {-2.5L, -3}, {1.49L, 1},   {-0.49L, 0},
    {0.5L, 1},       {-0.5L, -1},       {1.5L, 2},   {-1.5L, -2},  {0.4999L, 0},
    {2.9999998L, 3}, {-2.9999998L, -3}, {1e-30L, 0}, {-1e-30L, 0}, {kNaN, kError5},
};

TEST(RoundToInt32, HalvesGoAwayFromZero) {
  CheckRounding([](Ext v) { return RoundToInt32(v); }, kHalvesAwayFromZero);
}

TEST(RoundToInt16, HalvesGoAwayFromZero) {
  CheckRounding([](Ext v) { return RoundToInt16(v); }, kHalvesAwayFromZero);
}

TEST(RoundToInt32, ValuesBeyondItsRangeRaiseOverflow) {
  // The range applies to the rounded value, not to the argument: 2147483647.49 rounds to the
  // maximum and passes, while 2147483647.5 would become 2147483648 and overflows. nextafter
  // supplies the closest long double on the passing side of each tie. Infinities count as
  // overflow, unlike a NaN.
  CheckRounding([](Ext v) { return RoundToInt32(v); }, {{2147483647.0L, 2147483647},
                                                        {2147483647.49L, 2147483647},
                                                        {std::nextafter(2147483647.5L, 0.0L), 2147483647},
                                                        {2147483647.5L, kError6},
                                                        {-2147483648.0L, -2147483648L},
                                                        {-2147483648.49L, -2147483648L},
                                                        {std::nextafter(-2147483648.5L, 0.0L), -2147483648L},
                                                        {-2147483648.5L, kError6},
                                                        {1e30L, kError6},
                                                        {kInf, kError6},
                                                        {-kInf, kError6}});
}

TEST(RoundToInt16, ValuesBeyondItsRangeRaiseOverflow) {
  // 65535 would fit in 16 unsigned bits, but the result is signed, so it must raise overflow and
  // not wrap to -1.
  CheckRounding([](Ext v) { return RoundToInt16(v); }, {{32767, 32767},
                                                        {32767.49L, 32767},
                                                        {std::nextafter(32767.5L, 0.0L), 32767},
                                                        {32767.5L, kError6},
                                                        {-32768, -32768},
                                                        {-32768.49L, -32768},
                                                        {std::nextafter(-32768.5L, 0.0L), -32768},
                                                        {-32768.5L, kError6},
                                                        {65535, kError6},
                                                        {kInf, kError6}});
}

// --- Stores ------------------------------------------------------------------

TEST(RoundToSingle, RoundsToNearestWithTiesToEven) {
  // A single has 24 significant bits, so 16777217 lies midway between 16777216 and 16777218 and
  // goes to the even one, while 16777219 goes up to 16777220. The case with 2^-60 catches a
  // conversion that passes through a double: that would drop the tiny part, see a tie and return
  // 1.0.
  const std::vector<std::pair<long double, float>> cases = {
      {1.0L + 0x1p-24L, 1.0f},                        // tie: down to the even significand
      {1.0L + 3 * 0x1p-24L, 1.0f + 0x1p-22f},         // tie: up to the even significand
      {1.0L + 0x1p-24L + 0x1p-60L, 1.0f + 0x1p-23f},  // just above the tie
      {16777217.0L, 16777216.0f},
      {16777219.0L, 16777220.0f},
      {-16777217.0L, -16777216.0f},
      {0.1L, 0.1f},
  };
  for (const auto& [value, expected] : cases) {
    const long double argument = value;  // a lambda may not capture a structured binding in every compiler
    float result = 0;
    EXPECT_EQ(ErrorRaisedBy([&] { result = RoundToSingle(Ext(argument)); }), 0);
    EXPECT_EQ(result, expected) << static_cast<double>(value);
  }
}

TEST(RoundToSingle, BeyondTheSingleRangeRaisesOverflow) {
  const float kMax = std::numeric_limits<float>::max();
  // Up to half an ulp above the largest single rounds down to it; from there on
  // the store overflows.
  EXPECT_EQ(ErrorRaisedBy([&] { EXPECT_EQ(RoundToSingle(Ext(0x1.fffffefp127L)), kMax); }), 0);
  EXPECT_EQ(ErrorRaisedBy([&] { EXPECT_EQ(RoundToSingle(Ext(-0x1.fffffefp127L)), -kMax); }), 0);
  // The largest single is 0x1.fffffep127 and the next step up would be 2^128, so 0x1.ffffffp127 is
  // the midpoint. This is the last long double below it.
  const long double below_overflow = std::nextafter(0x1.ffffffp127L, 0.0L);
  EXPECT_EQ(ErrorRaisedBy([&] { EXPECT_EQ(RoundToSingle(Ext(below_overflow)), kMax); }), 0);
  EXPECT_EQ(ErrorRaisedBy([&] { EXPECT_EQ(RoundToSingle(Ext(-below_overflow)), -kMax); }), 0);
  // The first two values are the midpoints themselves. Ties go to even, which here means 2^128,
  // beyond the range.
  for (long double value : {0x1.ffffffp127L, -0x1.ffffffp127L, 1e39L, -1e39L, 1e4000L}) {
    EXPECT_EQ(ErrorRaisedBy([&] { RoundToSingle(Ext(value)); }), error::kOverflow) << static_cast<double>(value);
  }
}

TEST(RoundToSingle, ANaNIsError5AndAnInfinityIsStoredAsItIs) {
  float result = 0;
  // An infinity passes through without an error; only a finite value that is too large for a
  // single overflows.
  EXPECT_EQ(ErrorRaisedBy([&] { result = RoundToSingle(Ext(kInf)); }), 0);
  EXPECT_EQ(result, std::numeric_limits<float>::infinity());
  EXPECT_EQ(ErrorRaisedBy([&] { result = RoundToSingle(Ext(-kInf)); }), 0);
  EXPECT_EQ(result, -std::numeric_limits<float>::infinity());
  EXPECT_EQ(ErrorRaisedBy([&] { RoundToSingle(Ext(kNaN)); }), error::kBadArgument);
}

TEST(Single, StoringTooLargeAValueRaisesOverflow) {
  EXPECT_EQ(ErrorRaisedBy([] {
              Single s = Ext(1e39);
              (void)s;
            }),
            error::kOverflow);
  // big * 2 is about 6e38, which extended precision holds without trouble. The error comes from
  // the assignment to s.
  EXPECT_EQ(ErrorRaisedBy([] {
              Single big(3e38f);
              Single s;
              s = big * 2;
            }),
            error::kOverflow);

  // While errors are ignored the store holds an infinity of the right sign.
  ErrorRecorder recorder(ErrorRecorder::Mode::kIgnore);
  Single s;
  s = Ext(-1e39);
  EXPECT_EQ(s.value(), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(recorder.raised(), std::vector<int>{error::kOverflow});
}

TEST(Single, ExpressionsRunInExtendedPrecisionAndRoundOnlyWhenStored) {
  ErrorRecorder recorder;
  const Single big(16777216.0f);  // 2^24: 2^24 + 1 is no single
  // In single arithmetic (2^24 + 1) - 2^24 would be 0.
  const Single difference = (big + 1) - big;
  EXPECT_EQ(difference.value(), 1.0f);
  // Stored, 2^24 + 1 rounds (a tie) to the even 2^24.
  const Single sum = big + 1;
  EXPECT_EQ(sum.value(), 16777216.0f);
  // 1/3 * 3 in extended precision is not rounded to a single in between.
  const Single third = Ext(1) / 3;
  EXPECT_EQ(third.value(), 1.0f / 3.0f);
  // The quotient is rounded once in extended precision, and multiplying by 3 rounds back to
  // exactly 1.
  EXPECT_EQ((Ext(1) / 3 * 3).value(), 1.0L);
  // Losing digits in a store is not an error; only range and invalid operations are.
  EXPECT_TRUE(recorder.raised().empty());
}

// --- Arithmetic errors -------------------------------------------------------

TEST(Arithmetic, DivisionByZeroRaisesError11) {
  // The list includes 0, so 0 / 0 must also raise error 11 and not the error 5 of other undefined
  // results. A divisor of -0 counts as zero too.
  for (long double numerator : {1.0L, -1.0L, 0.0L, 1e30L}) {
    EXPECT_EQ(ErrorRaisedBy([&] { Ext(numerator) / Ext(0); }), error::kDivisionByZero)
        << static_cast<double>(numerator);
    EXPECT_EQ(ErrorRaisedBy([&] { Ext(numerator) / Ext(-0.0); }), error::kDivisionByZero);
  }
}

TEST(Arithmetic, ResultsBeyondTheExtendedRangeRaiseOverflow) {
  // The operands are in range, but their product would be 1e8000, past the x87 format's limit of
  // about 1.2e4932. The quotient further down reaches the same size.
  EXPECT_EQ(ErrorRaisedBy([] { Ext(1e4000L) * Ext(1e4000L); }), error::kOverflow);
  EXPECT_EQ(ErrorRaisedBy([] {
              const Ext big(std::numeric_limits<long double>::max());
              big + big;
            }),
            error::kOverflow);
  EXPECT_EQ(ErrorRaisedBy([] {
              const Ext big(std::numeric_limits<long double>::max());
              -big - big;
            }),
            error::kOverflow);
  EXPECT_EQ(ErrorRaisedBy([] { Ext(1e4000L) / Ext(1e-4000L); }), error::kOverflow);
}

TEST(Arithmetic, InvalidOperationsRaiseError5) {
  // kIgnore is needed here so that the division by zero returns and hands over its infinity for
  // the checks below.
  ErrorRecorder recorder(ErrorRecorder::Mode::kIgnore);
  const Ext infinity = Ext(1) / Ext(0);  // ignored error 11 leaves an infinity
  ASSERT_EQ(recorder.raised(), std::vector<int>{error::kDivisionByZero});

  EXPECT_EQ(ErrorRaisedBy([&] { infinity - infinity; }), error::kBadArgument);
  EXPECT_EQ(ErrorRaisedBy([&] { infinity + -infinity; }), error::kBadArgument);
  EXPECT_EQ(ErrorRaisedBy([&] { infinity * 0; }), error::kBadArgument);
  // The divisor is not zero, so this is an invalid operation and not error 11.
  EXPECT_EQ(ErrorRaisedBy([&] { infinity / infinity; }), error::kBadArgument);
  EXPECT_EQ(ErrorRaisedBy([&] { Sin(infinity); }), error::kBadArgument);
  EXPECT_EQ(ErrorRaisedBy([&] { Cos(infinity); }), error::kBadArgument);
  // Arithmetic with the infinity itself is no new error.
  EXPECT_EQ(ErrorRaisedBy([&] { infinity + 1; }), 0);
}

TEST(Arithmetic, IgnoredErrorsLetTheOperationGoOn) {
  ErrorRecorder recorder(ErrorRecorder::Mode::kIgnore);
  EXPECT_EQ((Ext(2) / Ext(0)).value(), kInf);
  EXPECT_EQ((Ext(-2) / Ext(0)).value(), -kInf);
  // The error recorded is still 11, as for the other two divisions, although the value left is a
  // NaN.
  EXPECT_TRUE(std::isnan((Ext(0) / Ext(0)).value()));
  // An ignored overflow leaves the limit on the side of the argument: the maximum for 1e30, the
  // minimum for -1e30.
  EXPECT_EQ(RoundToInt32(Ext(1e30L)), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(RoundToInt16(Ext(-1e30L)), std::numeric_limits<std::int16_t>::min());
  // The errors are listed in the order they were raised: three divisions, then two conversions.
  EXPECT_EQ(recorder.raised(), (std::vector<int>{error::kDivisionByZero, error::kDivisionByZero, error::kDivisionByZero,
                                                 error::kOverflow, error::kOverflow}));
}

TEST(SineAndCosine, AskedAgainGiveExactlyTheFirstResultsAndErrorsEveryTime) {
  ErrorRecorder recorder;
  const long double deg_to_rad = 0.01745329238474369L;
  // Twice round the probe ring, then a few more arguments than any memory
  // holds, then the ring once more: always the library's own results.
  std::vector<long double> arguments;
  // One round is 25 angles, so the list holds 50 + 2000 + 25 = 2075 arguments, and the ring comes
  // back after many others have been asked.
  for (int round = 0; round < 2; ++round)
    for (int angle = 0; angle <= 360; angle += 15) arguments.push_back(angle * deg_to_rad);
  for (int i = 0; i < 2000; ++i) arguments.push_back(i * 0.001L);
  for (int angle = 0; angle <= 360; angle += 15) arguments.push_back(angle * deg_to_rad);
  for (const long double x : arguments) {
    // Equality must be exact, but == treats +0 and -0 as the same, which is why the signs are
    // checked separately below.
    ASSERT_EQ(Sin(Ext(x)).value(), std::sin(x)) << static_cast<double>(x);
    ASSERT_EQ(Cos(Ext(x)).value(), std::cos(x)) << static_cast<double>(x);
  }
  // Zero keeps its sign: sin(-0) is -0 even after sin(+0) was asked.
  EXPECT_FALSE(std::signbit(Sin(Ext(0.0L)).value()));
  // Since the two zeros compare equal, an answer remembered under == would return +0 here. The
  // next line checks the opposite order.
  EXPECT_TRUE(std::signbit(Sin(Ext(-0.0L)).value()));
  EXPECT_FALSE(std::signbit(Sin(Ext(0.0L)).value()));
  EXPECT_TRUE(recorder.raised().empty());
  // An invalid argument raises its error each time it is asked.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ErrorRaisedBy([] { Sin(Ext(std::numeric_limits<long double>::infinity())); }), error::kBadArgument);
    EXPECT_EQ(ErrorRaisedBy([] { Cos(Ext(-std::numeric_limits<long double>::infinity())); }), error::kBadArgument);
  }
}

// --- Floor, constants, and the game's own computations -----------------------

TEST(Floor, RoundsTowardsMinusInfinity) {
  // Negative values tell floor from truncation: -0.5 must give -1, not 0, and even -1e-30 goes
  // down to -1. 199.99998 must stay 199 and not round up first.
  const std::vector<std::pair<long double, long double>> cases = {
      {2.7L, 2}, {-0.5L, -1},       {-2.7L, -3},       {2, 2},        {-2, -2},
      {0, 0},    {0.999999999L, 0}, {199.99998L, 199}, {-1e-30L, -1},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(Floor(Ext(value)).value(), expected) << static_cast<double>(value);
  }
}

TEST(DegToRad, IsTheSingleNearestToPiOver180) {
  ErrorRecorder recorder;
  // The literal and pi / 180 agree in eight significant digits and differ in the ninth, yet both
  // round to the same single. Code may therefore use either, provided it stores the result in a
  // Single before multiplying.
  const Single from_literal = Ext(0.01745329238474369);
  const Single from_pi = Ext(std::numbers::pi_v<long double>) / 180;
  EXPECT_EQ(BitsOf(from_literal.value()), 0x3C8EFA35u);
  EXPECT_EQ(BitsOf(from_pi.value()), 0x3C8EFA35u);
}

TEST(PauseLevel, RoundedPauseFollowsTheRoundsSchedule) {
  // Each step lowers the level by the single 0.001 and stores it as a single;
  // the pause argument is the level rounded halves away from zero.
  ErrorRecorder recorder;
  Single pause_level = Ext(2);
  const Single step(0.001f);
  for (int n = 1; n <= 2500; ++n) {
    pause_level = pause_level - step;
    // In exact decimals the level after 500 steps would be 1.5 and round to 2. The schedule
    // expects 1, so the accumulated rounding of the singles must leave it just below 1.5, and
    // likewise just below 0.5 at step 1500. Keeping the level in extended precision could shift
    // these steps.
    const int expected = n < 500 ? 2 : n < 1500 ? 1 : n < 2500 ? 0 : -1;
    ASSERT_EQ(RoundToInt32(pause_level), expected) << "step " << n;
  }
}

TEST(ProbeRing, PointsAroundTheBallRoundAsTheGameReadsThem) {
  ErrorRecorder recorder;
  const Single ball_x = Ext(100), ball_y = Ext(300);
  const Single deg_to_rad = Ext(0.01745329238474369);
  // One point for every 15 degrees, starting at (100, 306); 360 degrees repeats the first. At 15
  // degrees the offsets are about 1.55 and 5.80, so 101.55 and 305.80 round to (102, 306).
  const std::vector<std::pair<int, int>> expected = {
      {100, 306}, {102, 306}, {103, 305}, {104, 304}, {105, 303}, {106, 302}, {106, 300}, {106, 298}, {105, 297},
      {104, 296}, {103, 295}, {102, 294}, {100, 294}, {98, 294},  {97, 295},  {96, 296},  {95, 297},  {94, 298},
      {94, 300},  {94, 302},  {95, 303},  {96, 304},  {97, 305},  {98, 306},  {100, 306}};
  std::vector<std::pair<int, int>> points;
  Single probe_angle = Ext(0);
  // Multiples of 15 up to 360 are exact singles, so the loop includes 360 and the comparisons with
  // 180 and 210 below are reliable.
  while (probe_angle <= 360) {
    const Single probe_dx = 6 * Sin(probe_angle * deg_to_rad);
    const Single probe_dy = 6 * Cos(probe_angle * deg_to_rad);
    const int y = RoundToInt16(ball_y + probe_dy);  // y before x, as the game converts
    const int x = RoundToInt16(ball_x + probe_dx);
    points.emplace_back(x, y);
    if (probe_angle.value() == 180) {
      // Not zero: the single pi/180 times 180 is not pi.
      EXPECT_GT(probe_dx.value(), 0.0f);
      EXPECT_LT(probe_dx.value(), 1e-5f);
    }
    if (probe_angle.value() == 210) {
      // Exact arithmetic would give -3; the stored offset falls just short of it.
      EXPECT_GT(probe_dx.value(), -3.0f);
      EXPECT_LT(probe_dx.value(), -2.9999f);
    }
    probe_angle = probe_angle + 15;
  }
  EXPECT_EQ(points, expected);
}

// The probe ring's offsets, as every build must compute them (on some targets
// long double is not the x87 extended format, and sine is another library's):
// the pixels read back, and so every round's end, depend on these bits.
TEST(ProbeRing, OffsetsAreTheSameSinglesOnEveryBuild) {
  ErrorRecorder recorder;
  struct Case {
    int angle;
    std::uint32_t dx;
    std::uint32_t dy;
  };
  // The angle is followed by the bits of dx and dy; 0x40C00000 is 6.0. Values that mathematics
  // makes equal may differ in the last bit: dx at 15 degrees ends in E5, dy at 75 degrees in E6. A
  // tolerance, or a table filled in by symmetry, would lose that.
  const Case cases[] = {
      {0, 0x00000000u, 0x40C00000u},   {15, 0x3FC6C5E5u, 0x40B97530u},  {30, 0x40400000u, 0x40A646E1u},
      {45, 0x4087C3B6u, 0x4087C3B6u},  {60, 0x40A646E1u, 0x40400000u},  {75, 0x40B97530u, 0x3FC6C5E6u},
      {90, 0x40C00000u, 0x339CC875u},  {105, 0x40B97530u, 0xBFC6C5E4u}, {120, 0x40A646E2u, 0xC0400000u},
      {135, 0x4087C3B7u, 0xC087C3B6u}, {150, 0x40400000u, 0xC0A646E1u}, {165, 0x3FC6C5E6u, 0xC0B97530u},
      {180, 0x341CC875u, 0xC0C00000u}, {195, 0xBFC6C5E4u, 0xC0B97530u}, {210, 0xC03FFFFFu, 0xC0A646E2u},
      {225, 0xC087C3B6u, 0xC087C3B7u}, {240, 0xC0A646E1u, 0xC0400001u}, {255, 0xC0B97530u, 0xBFC6C5E7u},
      {270, 0xC0C00000u, 0xB46B2CAFu}, {285, 0xC0B97530u, 0x3FC6C5E3u}, {300, 0xC0A646E2u, 0x403FFFFFu},
      {315, 0xC087C3B7u, 0x4087C3B6u}, {330, 0xC0400001u, 0x40A646E1u}, {345, 0xBFC6C5E7u, 0x40B97530u},
      {360, 0xB49CC875u, 0x40C00000u},
  };
  const Single deg_to_rad = Ext(0.01745329238474369);
  for (const Case& c : cases) {
    // The product, the sine and the factor 6 all run in extended precision, with one rounding at
    // the store. Putting the angle in radians into a Single first would add a rounding and could
    // change these bits.
    const Single dx = 6 * Sin(Ext(c.angle) * deg_to_rad);
    const Single dy = 6 * Cos(Ext(c.angle) * deg_to_rad);
    EXPECT_EQ(BitsOf(dx.value()), c.dx) << c.angle;
    EXPECT_EQ(BitsOf(dy.value()), c.dy) << c.angle;
  }
}

// A fifth of a score is never a tie at single precision, however the wider
// intermediate is rounded; the stored value is the nearest single.
TEST(ScoreFifth, IsTheNearestSingleToTheExactQuotient) {
  ErrorRecorder recorder;
  // Every whole number below 2^24 is an exact single, so the cast of score loses nothing. The step
  // of 997 leaves remainder 2 when divided by 5, so the scores run through all five remainders.
  for (int score = 0; score < (1 << 24); score += 997) {
    const Single fifth = Ext(static_cast<float>(score)) / 5;
    // The expected value is rounded twice, first to double and then to single. That still gives
    // the nearest single, because a quotient in fifths is either exact or much farther from a
    // midpoint than a double's rounding error.
    EXPECT_EQ(fifth.value(), static_cast<float>(static_cast<double>(score) / 5)) << score;
  }
}

}  // namespace
}  // namespace glidebox
