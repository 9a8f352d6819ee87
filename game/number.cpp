#include "game/number.h"

#include <cmath>
#include <limits>

#include "frame/run_time_error.h"

namespace glidebox {

namespace {

// Checks one arithmetic result: NaN from non-NaN operands is an invalid
// operation, an infinity from finite operands an overflow. When the error is
// ignored the IEEE result is passed on, which harms nothing downstream.
Ext Checked(long double result, long double a, long double b) {
  if (std::isnan(result) && !std::isnan(a) && !std::isnan(b)) {
    RaiseError(error::kBadArgument);
  } else if (std::isinf(result) && std::isfinite(a) && std::isfinite(b)) {
    RaiseError(error::kOverflow);
  }
  return Ext(result);
}

template <typename Int>
Int RoundToInt(Ext v) {
  const long double x = v.value();
  if (std::isnan(x)) {
    RaiseError(error::kBadArgument);
    return 0;
  }
  const long double t = std::trunc(x > 0 ? x + 0.5L : x - 0.5L);
  if (t < static_cast<long double>(std::numeric_limits<Int>::min())) {
    RaiseError(error::kOverflow);
    return std::numeric_limits<Int>::min();
  }
  if (t > static_cast<long double>(std::numeric_limits<Int>::max())) {
    RaiseError(error::kOverflow);
    return std::numeric_limits<Int>::max();
  }
  return static_cast<Int>(t);
}

}  // namespace

Ext operator+(Ext a, Ext b) { return Checked(a.value() + b.value(), a.value(), b.value()); }
Ext operator-(Ext a, Ext b) { return Checked(a.value() - b.value(), a.value(), b.value()); }
Ext operator*(Ext a, Ext b) { return Checked(a.value() * b.value(), a.value(), b.value()); }
Ext operator-(Ext a) { return Ext(-a.value()); }

Ext operator/(Ext a, Ext b) {
  const long double x = a.value();
  const long double y = b.value();
  if (y == 0 && !std::isnan(x)) {
    RaiseError(error::kDivisionByZero);
    // Ignored: go on with the IEEE quotient, without dividing by zero here.
    if (x == 0) return Ext(std::numeric_limits<long double>::quiet_NaN());
    const bool negative = std::signbit(x) != std::signbit(y);
    return Ext(negative ? -std::numeric_limits<long double>::infinity()
                        : std::numeric_limits<long double>::infinity());
  }
  return Checked(x / y, x, y);
}

float RoundToSingle(Ext v) {
  const long double x = v.value();
  if (std::isnan(x)) {
    RaiseError(error::kBadArgument);
    return std::numeric_limits<float>::quiet_NaN();
  }
  // From half an ulp above the largest single on, rounding to nearest gives an
  // infinity. The check comes first: converting a finite value beyond the
  // range of float is undefined behaviour in C++.
  constexpr long double kOverflowThreshold = 0x1.ffffffp127L;  // 2^128 - 2^103
  if (std::isfinite(x) && std::fabs(x) >= kOverflowThreshold) {
    RaiseError(error::kOverflow);
    return std::signbit(x) ? -std::numeric_limits<float>::infinity()
                           : std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(x);  // round to nearest, ties to even
}

std::int32_t RoundToInt32(Ext v) { return RoundToInt<std::int32_t>(v); }
std::int16_t RoundToInt16(Ext v) { return RoundToInt<std::int16_t>(v); }

Ext Floor(Ext v) { return Ext(std::floor(v.value())); }

Ext Sin(Ext radians) {
  return Checked(std::sin(radians.value()), radians.value(), 0);
}

Ext Cos(Ext radians) {
  return Checked(std::cos(radians.value()), radians.value(), 0);
}

}  // namespace glidebox
