#pragma once
// The game's numbers.
//
// Every game variable is a single-precision float (Single). Within an expression
// values are computed in extended precision (Ext: long double, a 64-bit
// significand on x86-64) and a value is rounded to single precision only when it
// is stored. Every arithmetic step and every store is checked: an invalid
// operation raises run-time error 5, a division by zero 11, a result too large for
// its destination 6. With these types game code reads like the arithmetic it
// performs:  BallY = BallY - 3;
//
// Ext and Single deliberately convert to no built-in type, so that an expression
// can never slip out of the checked arithmetic.

#include <cmath>
#include <cstdint>

namespace glidebox {

class Ext {
 public:
  constexpr Ext() = default;
  constexpr Ext(int v) : v_(v) {}          // NOLINT: literals in game expressions
  constexpr Ext(long double v) : v_(v) {}  // NOLINT
  constexpr Ext(double v) : v_(v) {}       // NOLINT
  constexpr Ext(float v) : v_(v) {}        // NOLINT
  constexpr long double value() const { return v_; }

 private:
  long double v_ = 0;
};

namespace number_detail {
// A result that is not finite: run-time error 5 for a NaN, 6 for an infinity,
// unless an operand was one already; the result is passed on.
long double NotFinite(long double result, long double a, long double b);
// A store that is no single within range: NaN (error 5), beyond the largest
// single (error 6) or an infinity.
float OutsideSingleRange(long double x);
// From half an ulp above the largest single on, rounding to nearest gives an
// infinity.
inline constexpr long double kSingleOverflow = 0x1.ffffffp127L;  // 2^128 - 2^103
}  // namespace number_detail

// A finite result needs no check, so the common case stays inline.
inline Ext operator+(Ext a, Ext b) {
  const long double r = a.value() + b.value();
  return std::isfinite(r) ? Ext(r) : Ext(number_detail::NotFinite(r, a.value(), b.value()));
}
inline Ext operator-(Ext a, Ext b) {
  const long double r = a.value() - b.value();
  return std::isfinite(r) ? Ext(r) : Ext(number_detail::NotFinite(r, a.value(), b.value()));
}
inline Ext operator*(Ext a, Ext b) {
  const long double r = a.value() * b.value();
  return std::isfinite(r) ? Ext(r) : Ext(number_detail::NotFinite(r, a.value(), b.value()));
}
Ext operator/(Ext a, Ext b);
inline Ext operator-(Ext a) { return Ext(-a.value()); }

inline bool operator==(Ext a, Ext b) { return a.value() == b.value(); }
inline bool operator!=(Ext a, Ext b) { return a.value() != b.value(); }
inline bool operator<(Ext a, Ext b) { return a.value() < b.value(); }
inline bool operator<=(Ext a, Ext b) { return a.value() <= b.value(); }
inline bool operator>(Ext a, Ext b) { return a.value() > b.value(); }
inline bool operator>=(Ext a, Ext b) { return a.value() >= b.value(); }

// The nearest single (ties to even); run-time error 6 beyond the single range.
inline float RoundToSingle(Ext v) {
  const long double x = v.value();
  // False for a NaN, which is checked with the rest.
  if (x > -number_detail::kSingleOverflow && x < number_detail::kSingleOverflow) return static_cast<float>(x);
  return number_detail::OutsideSingleRange(x);
}

// A stored game variable.
class Single {
 public:
  constexpr Single() = default;
  explicit constexpr Single(float v) : v_(v) {}
  Single(Ext v) : v_(RoundToSingle(v)) {}  // NOLINT: a store
  Single& operator=(Ext v) {
    v_ = RoundToSingle(v);
    return *this;
  }
  constexpr operator Ext() const { return Ext(v_); }  // NOLINT: reads widen exactly
  constexpr float value() const { return v_; }

 private:
  float v_ = 0;
};

// Whole numbers passed as integers: halves away from zero (0.5 is added to a
// positive value or subtracted from a negative one, in extended precision, and
// the sum truncated). Run-time error 6 when the result does not fit.
std::int32_t RoundToInt32(Ext v);
std::int16_t RoundToInt16(Ext v);

// The largest whole number not greater than v.
Ext Floor(Ext v);
// Radians in, correct to extended precision.
Ext Sin(Ext radians);
Ext Cos(Ext radians);

}  // namespace glidebox
