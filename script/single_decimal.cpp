#include "script/single_decimal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace glidebox::replay {
namespace {

// A non-negative whole number of up to kLimbs 32-bit limbs, least significant
// first: enough for every single scaled by the powers of ten and two below
// (the largest, a denominator of 10^170 shifted by a few hundred bits, needs
// about 1200 bits).
class Whole {
 public:
  static constexpr std::size_t kLimbs = 80;

  Whole() = default;
  // Copies only the limbs in use.
  Whole(const Whole& other) : size_(other.size_) {
    std::copy(other.limbs_.begin(), other.limbs_.begin() + static_cast<std::ptrdiff_t>(size_), limbs_.begin());
  }
  Whole& operator=(const Whole& other) {
    size_ = other.size_;
    std::copy(other.limbs_.begin(), other.limbs_.begin() + static_cast<std::ptrdiff_t>(size_), limbs_.begin());
    return *this;
  }
  explicit Whole(std::uint64_t value) {
    while (value != 0) {
      Push(static_cast<std::uint32_t>(value));
      value >>= 32;
    }
  }

  bool IsZero() const { return size_ == 0; }

  void MultiplyAdd(std::uint32_t factor, std::uint32_t addend = 0) {
    std::uint64_t carry = addend;
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) Push(static_cast<std::uint32_t>(carry));
  }

  void MultiplyByPowerOfTen(int exponent) {
    for (; exponent >= 9; exponent -= 9) MultiplyAdd(1'000'000'000);
    static constexpr std::uint32_t kSmall[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    if (exponent > 0) MultiplyAdd(kSmall[exponent]);
  }

  void ShiftLeft(int bits) {
    if (size_ == 0 || bits == 0) return;
    const std::size_t limbs = static_cast<std::size_t>(bits) / 32;
    const int rest = bits % 32;
    if (size_ + limbs + 1 > kLimbs) throw std::length_error("a number too large for the decimal conversion");
    if (rest != 0) {
      limbs_[size_] = 0;
      for (std::size_t i = size_ + 1; i-- > 0;) {
        const std::uint32_t low = i > 0 ? limbs_[i - 1] >> (32 - rest) : 0;
        limbs_[i] = (limbs_[i] << rest) | low;
      }
      ++size_;
    }
    for (std::size_t i = size_; i-- > 0;) limbs_[i + limbs] = limbs_[i];
    std::fill(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(limbs), 0u);
    size_ += limbs;
    Trim();
  }

  // Requires *this >= other.
  void Subtract(const Whole& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      std::int64_t difference = std::int64_t{limbs_[i]} - (i < other.size_ ? other.limbs_[i] : 0) - borrow;
      borrow = difference < 0 ? 1 : 0;
      if (difference < 0) difference += std::int64_t{1} << 32;
      limbs_[i] = static_cast<std::uint32_t>(difference);
    }
    Trim();
  }

  void Add(const Whole& other) {
    std::uint64_t carry = 0;
    const std::size_t size = std::max(size_, other.size_);
    for (std::size_t i = 0; i < size; ++i) {
      if (i == size_) Push(0);
      const std::uint64_t sum = std::uint64_t{limbs_[i]} + (i < other.size_ ? other.limbs_[i] : 0) + carry;
      limbs_[i] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
    if (carry != 0) Push(static_cast<std::uint32_t>(carry));
  }

  // Divides by `divisor`, returning the remainder.
  std::uint32_t DivideBy(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (std::size_t i = size_; i-- > 0;) {
      const std::uint64_t part = (remainder << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(part / divisor);
      remainder = part % divisor;
    }
    Trim();
    return static_cast<std::uint32_t>(remainder);
  }

  int BitLength() const {
    if (size_ == 0) return 0;
    return static_cast<int>(32 * (size_ - 1)) + std::bit_width(limbs_[size_ - 1]);
  }

  std::uint64_t Low64() const { return (size_ > 0 ? limbs_[0] : 0) | (size_ > 1 ? std::uint64_t{limbs_[1]} << 32 : 0); }

  friend int Compare(const Whole& a, const Whole& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (std::size_t i = a.size_; i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }
  friend Whole Sum(Whole a, const Whole& b) {
    a.Add(b);
    return a;
  }

 private:
  void Push(std::uint32_t limb) {
    if (size_ == kLimbs) throw std::length_error("a number too large for the decimal conversion");
    limbs_[size_++] = limb;
  }
  void Trim() {
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
  }

  std::size_t size_ = 0;
  std::array<std::uint32_t, kLimbs> limbs_;  // those beyond size_ are not looked at
};

Whole PowerOfTwo(int exponent) {
  Whole power(1);
  power.ShiftLeft(exponent);
  return power;
}

std::string Decimal(Whole value) {
  if (value.IsZero()) return "0";
  std::string digits;
  while (!value.IsZero()) digits += static_cast<char>('0' + value.DivideBy(10));
  std::reverse(digits.begin(), digits.end());
  return digits;
}

// The shortest digits d1 d2 ... dn and the exponent k with 0.d1d2...dn x 10^k
// reading back as `significand` x 2^`exponent` (a positive finite single),
// the digits nearest the value among the shortest: the free-format digit
// generation of Steele and White as Burger and Dybvig give it. The value is
// r / s; a decimal strictly between (r - m-) / s and (r + m+) / s reads back
// as it, and so do the bounds themselves when the significand is even (the
// reader rounds ties to even).
void ShortestDigits(std::uint32_t significand, int exponent, bool lower_closer, std::string& digits, int& k) {
  Whole r, s, plus, minus;
  if (exponent >= 0) {
    r = Whole(significand);
    r.ShiftLeft(exponent + (lower_closer ? 2 : 1));
    s = Whole(lower_closer ? 4 : 2);
    plus = PowerOfTwo(exponent + (lower_closer ? 1 : 0));
    minus = PowerOfTwo(exponent);
  } else {
    r = Whole(std::uint64_t{significand} << (lower_closer ? 2 : 1));
    s = PowerOfTwo(-exponent + (lower_closer ? 2 : 1));
    plus = Whole(lower_closer ? 2 : 1);
    minus = Whole(1);
  }
  const bool bounds_read_back = significand % 2 == 0;
  // The value is below 10^k (so the first digit comes right after the point)
  // and so is its upper bound, unless that bound is read back as the value.
  auto high_below = [&](const Whole& high, const Whole& scale) {
    const int order = Compare(high, scale);
    return bounds_read_back ? order < 0 : order <= 0;
  };
  const double estimate = std::ceil(std::log10(std::ldexp(static_cast<double>(significand), exponent)) - 1e-10);
  k = static_cast<int>(estimate);
  if (k >= 0) {
    s.MultiplyByPowerOfTen(k);
  } else {
    r.MultiplyByPowerOfTen(-k);
    plus.MultiplyByPowerOfTen(-k);
    minus.MultiplyByPowerOfTen(-k);
  }
  while (!high_below(Sum(r, plus), s)) {
    s.MultiplyAdd(10);
    ++k;
  }
  for (;;) {
    Whole tenfold = Sum(r, plus);
    tenfold.MultiplyAdd(10);
    if (!high_below(tenfold, s)) break;
    r.MultiplyAdd(10);
    plus.MultiplyAdd(10);
    minus.MultiplyAdd(10);
    --k;
  }

  digits.clear();
  for (;;) {
    r.MultiplyAdd(10);
    plus.MultiplyAdd(10);
    minus.MultiplyAdd(10);
    int digit = 0;
    while (Compare(r, s) >= 0) {
      r.Subtract(s);
      ++digit;
    }
    const int low_order = Compare(r, minus);
    const bool low_done = bounds_read_back ? low_order <= 0 : low_order < 0;
    const int high_order = Compare(Sum(r, plus), s);
    const bool high_done = bounds_read_back ? high_order >= 0 : high_order > 0;
    if (!low_done && !high_done) {
      digits += static_cast<char>('0' + digit);
      continue;
    }
    if (low_done && high_done) {
      // Both the digit and the one above read back: the nearer one, the even one at a tie.
      Whole twice = r;
      twice.MultiplyAdd(2);
      const int order = Compare(twice, s);
      if (order > 0 || (order == 0 && digit % 2 == 1)) ++digit;
    } else if (high_done) {
      ++digit;
    }
    digits += static_cast<char>('0' + digit);
    break;
  }
  // A last digit rounded up to ten carries into the digits before it.
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] <= '9') break;
    digits[i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
      ++k;
    } else {
      ++digits[i - 1];
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

std::string ExponentText(int exponent) {
  const int size = exponent < 0 ? -exponent : exponent;
  return std::string(exponent < 0 ? "e-" : "e+") + (size < 10 ? "0" : "") + std::to_string(size);
}

}  // namespace

std::string SingleText(float value) {
  if (std::isnan(value)) return "nan";
  const std::string sign = std::signbit(value) ? "-" : "";
  if (std::isinf(value)) return sign + "inf";
  if (value == 0) return sign + "0";

  std::uint32_t bits = 0;  // (std::bit_cast is not in every C++ library the programs are built with)
  static_assert(sizeof bits == sizeof value);
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>((bits >> 23) & 0xFF);
  const std::uint32_t fraction = bits & 0x7FFFFF;
  const std::uint32_t significand = biased == 0 ? fraction : fraction | 0x800000;
  const int exponent = biased == 0 ? -149 : biased - 150;
  // At a power of two the single below lies closer than the one above.
  const bool lower_closer = fraction == 0 && biased > 1;
  std::string digits;
  int k = 0;
  ShortestDigits(significand, exponent, lower_closer, digits, k);

  const int n = static_cast<int>(digits.size());
  std::string scientific = digits.substr(0, 1);
  if (n > 1) scientific.append(".").append(digits, 1);
  scientific += ExponentText(k - 1);
  std::string plain;
  if (k <= 0) {
    plain.assign("0.").append(static_cast<std::size_t>(-k), '0').append(digits);
  } else if (k < n) {
    plain = digits.substr(0, static_cast<std::size_t>(k)) + "." + digits.substr(static_cast<std::size_t>(k));
  } else {
    // A whole number is written with all its digits, as it is, rather than
    // the shortest digits followed by zeros.
    Whole whole(significand);
    if (exponent >= 0) {
      whole.ShiftLeft(exponent);
      plain = Decimal(whole);
    } else {
      // (A whole number below 2^24 has at most 23 halvings.)
      plain = Decimal(Whole(-exponent < 32 ? significand >> -exponent : 0));
    }
  }
  return sign + (plain.size() <= scientific.size() ? plain : scientific);
}

namespace {

// Significant digits kept exactly: every tie between two singles has fewer
// (at most 113), so the digits beyond count only as "something more".
constexpr std::size_t kKeptDigits = 120;

// The nearest single to numerator / denominator (both positive), ties to
// even; nothing when it is beyond the largest single or rounds to zero.
std::optional<float> NearestSingle(const Whole& numerator, const Whole& denominator) {
  // q = numerator x 2^shift / denominator, in [2^23, 2^24) for a normal
  // single; a subnormal one has no more than 149 halvings.
  int shift = 24 - (numerator.BitLength() - denominator.BitLength());
  for (;;) {
    const int used = std::min(shift, 149);
    Whole top = numerator;
    Whole bottom = denominator;
    if (used >= 0) {
      top.ShiftLeft(used);
    } else {
      bottom.ShiftLeft(-used);
    }
    // 25 bits of quotient at most: long division one bit at a time.
    std::uint32_t quotient = 0;
    for (int bit = 24; bit >= 0; --bit) {
      Whole part = bottom;
      part.ShiftLeft(bit);
      if (Compare(top, part) >= 0) {
        top.Subtract(part);
        quotient |= 1u << bit;
      }
    }
    if (quotient >= (1u << 24)) {
      --shift;
      continue;
    }
    if (quotient < (1u << 23) && used == shift) {
      ++shift;
      continue;
    }
    top.MultiplyAdd(2);
    const int order = Compare(top, bottom);
    if (order > 0 || (order == 0 && quotient % 2 == 1)) ++quotient;
    int halvings = used;
    if (quotient == (1u << 24)) {
      quotient >>= 1;
      --halvings;
    }
    if (quotient == 0) return std::nullopt;
    // The largest single is (2^24 - 1) x 2^104.
    if (-halvings > 104) return std::nullopt;
    return std::ldexp(static_cast<float>(quotient), -halvings);
  }
}

}  // namespace

std::optional<float> SingleFromText(std::string_view text) {
  std::size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++at;
  // The digits, without leading zeros, and the power of ten they are scaled by.
  Whole digits;
  std::size_t kept = 0;
  bool more = false;  // digits beyond those kept, not all zeros
  bool any_digit = false;
  bool point = false;
  long long exponent = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    any_digit = true;
    if (kept == 0 && c == '0') {
      if (point) --exponent;
      continue;
    }
    if (kept < kKeptDigits) {
      digits.MultiplyAdd(10, static_cast<std::uint32_t>(c - '0'));
      ++kept;
      if (point) --exponent;
    } else {
      more = more || c != '0';
      if (!point) ++exponent;
    }
  }
  if (!any_digit) return std::nullopt;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    bool negative_exponent = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative_exponent = text[at++] == '-';
    if (at == text.size()) return std::nullopt;
    long long written = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      written = std::min(written * 10 + (text[at] - '0'), 1'000'000'000LL);
    }
    exponent += negative_exponent ? -written : written;
  }
  if (at != text.size()) return std::nullopt;
  if (digits.IsZero()) return negative ? -0.0f : 0.0f;
  if (more) {
    // Something beyond the kept digits: a last digit that stands for it.
    digits.MultiplyAdd(10, 1);
    --exponent;
  }
  // The value lies in [10^(magnitude - 1), 10^magnitude).
  const long long magnitude = exponent + static_cast<long long>(kept + (more ? 1 : 0));
  if (magnitude > 39) return std::nullopt;   // beyond 3.4e38
  if (magnitude < -45) return std::nullopt;  // below 1e-46, which rounds to zero
  Whole numerator = digits;
  Whole denominator(1);
  if (exponent >= 0) {
    numerator.MultiplyByPowerOfTen(static_cast<int>(exponent));
  } else {
    denominator.MultiplyByPowerOfTen(static_cast<int>(-exponent));
  }
  const std::optional<float> single = NearestSingle(numerator, denominator);
  if (!single) return std::nullopt;
  return negative ? -*single : *single;
}

}  // namespace glidebox::replay
