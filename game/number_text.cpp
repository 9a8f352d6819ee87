#include "game/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace glidebox {

namespace {

constexpr int kSignificantDigits = 6;

// The significant digits (no leading or trailing zeros) and the decimal
// exponent of a finite, nonzero magnitude, rounded as NumberText shows it.
struct RoundedDecimal {
  std::string digits;
  int exponent = 0;  // value = d.ddddd x 10^exponent
};

RoundedDecimal RoundToShownDigits(float magnitude) {
  // A float's exact decimal expansion has at most 112 significant digits, so
  // this precision prints it exactly: the rounding below sees the true seventh
  // digit and not one already rounded by the conversion. (printf, not
  // std::to_chars: some C++ libraries have no floating-point to_chars; the C
  // libraries we build with print exact decimal expansions.)
  char buffer[160];
  const int length = std::snprintf(buffer, sizeof buffer, "%.120e", static_cast<double>(magnitude));
  const std::string_view text(buffer, static_cast<std::size_t>(length));
  // text is "d.ddd...de[+-]xx"; the decimal point is the locale's, so only
  // the digits before the 'e' are kept.
  const std::size_t e = text.find('e');
  RoundedDecimal rounded;
  rounded.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  std::string all;
  for (const char c : text.substr(0, e)) {
    if (c >= '0' && c <= '9') all += c;
  }

  rounded.digits = all.substr(0, kSignificantDigits);
  if (all[kSignificantDigits] >= '5') {
    int i = kSignificantDigits - 1;
    while (i >= 0 && rounded.digits[static_cast<std::size_t>(i)] == '9') {
      rounded.digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i < 0) {  // a carry out of six nines: the next power of ten
      rounded.digits.assign(1, '1');
      ++rounded.exponent;
    } else {
      ++rounded.digits[static_cast<std::size_t>(i)];
    }
  }
  const std::size_t last = rounded.digits.find_last_not_of('0');
  rounded.digits.resize(last + 1);
  return rounded;
}

}  // namespace

std::string NumberText(float value) {
  std::string text(1, std::signbit(value) && value != 0 && !std::isnan(value) ? '-' : ' ');
  if (std::isnan(value)) return text + "NAN";
  if (std::isinf(value)) return text + "INF";
  if (value == 0) return text + "0";

  const RoundedDecimal r = RoundToShownDigits(std::fabs(value));
  const int count = static_cast<int>(r.digits.size());
  if (r.exponent >= 0 && r.exponent <= 5) {
    const int whole = r.exponent + 1;
    if (count <= whole) {
      text += r.digits;
      text.append(static_cast<std::size_t>(whole - count), '0');
    } else {
      text += r.digits.substr(0, static_cast<std::size_t>(whole));
      text += '.';
      text += r.digits.substr(static_cast<std::size_t>(whole));
    }
  } else if (r.exponent < 0 && (-r.exponent - 1) + count <= kSignificantDigits) {
    text += '.';
    text.append(static_cast<std::size_t>(-r.exponent - 1), '0');
    text += r.digits;
  } else {
    text += r.digits[0];
    if (count > 1) {
      text += '.';
      text += r.digits.substr(1);
    }
    text += 'E';
    text += r.exponent < 0 ? '-' : '+';
    const int magnitude = std::abs(r.exponent);
    if (magnitude < 10) text += '0';
    text += std::to_string(magnitude);
  }
  return text;
}

}  // namespace glidebox
