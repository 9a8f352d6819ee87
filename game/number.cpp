#include "game/number.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "errors/run_time_error.h"

namespace glidebox {

namespace number_detail {

// NaN from non-NaN operands is an invalid operation, an infinity from finite
// operands an overflow. When the error is ignored the IEEE result is passed
// on, which harms nothing downstream.
long double NotFinite(long double result, long double a, long double b) {
  if (std::isnan(result) && !std::isnan(a) && !std::isnan(b)) {
    RaiseError(error::kBadArgument);
  } else if (std::isinf(result) && std::isfinite(a) && std::isfinite(b)) {
    RaiseError(error::kOverflow);
  }
  return result;
}

float OutsideSingleRange(long double x) {
  if (std::isnan(x)) {
    RaiseError(error::kBadArgument);
    return std::numeric_limits<float>::quiet_NaN();
  }
  // The check comes first: converting a finite value beyond the range of
  // float is undefined behaviour in C++.
  if (std::isfinite(x) && std::fabs(x) >= kSingleOverflow) {
    RaiseError(error::kOverflow);
    return std::signbit(x) ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(x);  // round to nearest, ties to even
}

}  // namespace number_detail

namespace {

// Checks one arithmetic result (see number_detail::NotFinite).
Ext Checked(long double result, long double a, long double b) {
  return std::isfinite(result) ? Ext(result) : Ext(number_detail::NotFinite(result, a, b));
}

template <typename Int>
Int RoundToInt(Ext v) {
  const long double x = v.value();
  if (std::isnan(x)) {
    RaiseError(error::kBadArgument);
    return 0;
  }
  const long double y = x > 0 ? x + 0.5L : x - 0.5L;
  // The sum truncated lies below the range exactly when the sum is at most one
  // below its least value, above it when at least one above its greatest (both
  // bounds are exact in extended precision).
  if (y <= static_cast<long double>(std::numeric_limits<Int>::min()) - 1) {
    RaiseError(error::kOverflow);
    return std::numeric_limits<Int>::min();
  }
  if (y >= static_cast<long double>(std::numeric_limits<Int>::max()) + 1) {
    RaiseError(error::kOverflow);
    return std::numeric_limits<Int>::max();
  }
  return static_cast<Int>(y);  // truncates towards zero
}

}  // namespace

Ext operator/(Ext a, Ext b) {
  const long double x = a.value();
  const long double y = b.value();
  if (y == 0 && !std::isnan(x)) {
    RaiseError(error::kDivisionByZero);
    // Ignored: go on with the IEEE quotient, without dividing by zero here.
    if (x == 0) return Ext(std::numeric_limits<long double>::quiet_NaN());
    const bool negative = std::signbit(x) != std::signbit(y);
    return Ext(negative ? -std::numeric_limits<long double>::infinity() : std::numeric_limits<long double>::infinity());
  }
  return Checked(x / y, x, y);
}

std::int32_t RoundToInt32(Ext v) { return RoundToInt<std::int32_t>(v); }
std::int16_t RoundToInt16(Ext v) { return RoundToInt<std::int16_t>(v); }

Ext Floor(Ext v) { return Ext(std::floor(v.value())); }

namespace {

// The results of one function for the arguments met lately, by exact argument
// (a zero's sign included). The probe ring asks for the same 25 angles every
// step; an extended-precision sine costs far more than finding it here. Only
// finite results of finite arguments are kept: they raise no error, so a
// remembered one is exactly what the function would give again.
class Memo {
 public:
  template <typename Function>
  long double Of(long double x, Function function) {
    const std::size_t home = Slot(x);
    for (std::size_t probe = 0; probe < kProbes; ++probe) {
      const Entry& entry = entries_[(home + probe) % kSlots];
      if (entry.used && entry.x == x && std::signbit(entry.x) == std::signbit(x)) return entry.result;
    }
    const long double result = function(x);
    if (std::isfinite(x) && std::isfinite(result)) {
      Entry* free = &entries_[home];
      for (std::size_t probe = 0; probe < kProbes; ++probe) {
        Entry& entry = entries_[(home + probe) % kSlots];
        if (!entry.used) {
          free = &entry;
          break;
        }
      }
      *free = Entry{x, result, true};
    }
    return result;
  }

 private:
  static constexpr std::size_t kSlots = 256;
  static constexpr std::size_t kProbes = 4;
  struct Entry {
    long double x = 0;
    long double result = 0;
    bool used = false;
  };
  // Any slot would do, since a lookup compares the argument itself: the bits
  // of the nearest double spread the probe ring's angles well and cost a store.
  static std::size_t Slot(long double x) {
    if (!(std::fabs(x) <= std::numeric_limits<double>::max())) return 0;
    const double nearest = static_cast<double>(x);
    std::uint64_t bits = 0;
    std::memcpy(&bits, &nearest, sizeof bits);
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 56);
  }
  Entry entries_[kSlots];
};

}  // namespace

Ext Sin(Ext radians) {
  thread_local Memo memo;
  const long double x = radians.value();
  return Checked(memo.Of(x, [](long double v) { return std::sin(v); }), x, 0);
}

Ext Cos(Ext radians) {
  thread_local Memo memo;
  const long double x = radians.value();
  return Checked(memo.Of(x, [](long double v) { return std::cos(v); }), x, 0);
}

}  // namespace glidebox
