// Code page 932 through the generated mapping, for C libraries without code
// page 932 (the browser's): it converts as the host's iconv it was made from.
#include <algorithm>
#include <vector>

#include "screen/text/cp932.h"
#include "screen/text/cp932_converter.h"
#include "screen/text/cp932_mapping.h"

namespace glidebox {
namespace {

// The decoding table's code points, added up from their steps once.
const std::vector<char16_t>& CodePoints() {
  // The static is filled by the lambda on the first call and shared afterwards, so the steps are
  // summed once, even with several threads.
  static const std::vector<char16_t> code_points = [] {
    std::vector<char16_t> sums(kCp932CodePointsSize);
    char16_t sum = 0;
    // The sum is kept to 16 bits, so a large step can lead to a lower code point: 5 + 0xFFFE wraps
    // to 3.
    for (std::size_t i = 0; i < sums.size(); ++i) sums[i] = sum = static_cast<char16_t>(sum + kCp932CodePointSteps[i]);
    return sums;
  }();
  return code_points;
}

// FindInRuns turns the code into an index of the summed code points; a code in no run has no entry
// and gives nothing.
std::optional<char32_t> CodePointOf(std::uint16_t code) {
  const std::optional<std::size_t> entry = FindInRuns(kCp932Codes, kCp932CodesSize, code);
  if (!entry) return std::nullopt;
  return CodePoints()[*entry];
}

// The encoding table, by code point, made once from the decoding table and its exceptions.
const std::vector<Cp932Pair>& UnicodeToCp932() {
  static const std::vector<Cp932Pair> table = [] {
    const std::vector<char16_t>& code_points = CodePoints();
    std::vector<Cp932Pair> pairs;
    pairs.reserve(code_points.size());
    for (std::size_t r = 0; r < kCp932CodesSize; ++r) {
      const CodeRun& run = kCp932Codes[r];
      for (std::uint16_t i = 0; i < run.count; ++i) {
        // A run with first 0x8140, index 10 and count 3 pairs codes 0x8140 to 0x8142 with code
        // points 10 to 12 of the table.
        pairs.push_back({static_cast<std::uint16_t>(run.first + i), code_points[run.index + i]});
      }
    }
    // Sorted by code point, the lowest code first: that code is the one kept.
    std::sort(pairs.begin(), pairs.end(), [](const Cp932Pair& a, const Cp932Pair& b) {
      return a.code_point != b.code_point ? a.code_point < b.code_point : a.code < b.code;
    });
    // Merges two lists in step, so the exceptions must also ascend by code point; the result stays
    // sorted, as the binary search in CodeOf needs.
    std::vector<Cp932Pair> merged;
    merged.reserve(pairs.size() + kUnicodeToCp932ExceptionsSize);
    const Cp932Pair* exception = kUnicodeToCp932Exceptions;
    const Cp932Pair* exceptions_end = kUnicodeToCp932Exceptions + kUnicodeToCp932ExceptionsSize;
    const char16_t* decode_only_end = kCp932DecodeOnly + kCp932DecodeOnlySize;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      // Skips the higher codes of a repeated code point. This has to come before the exception
      // tests: the exception for that code point is already used up, and the repeat would be added
      // beside it.
      if (i > 0 && pairs[i].code_point == pairs[i - 1].code_point) continue;
      while (exception != exceptions_end && exception->code_point < pairs[i].code_point) merged.push_back(*exception++);
      if (exception != exceptions_end && exception->code_point == pairs[i].code_point) {
        // An exception takes the place of the decoding table's own code, even for a code point
        // listed as decode-only.
        merged.push_back(*exception++);
      } else if (!std::binary_search(kCp932DecodeOnly, decode_only_end, static_cast<char16_t>(pairs[i].code_point))) {
        merged.push_back(pairs[i]);
      }
    }
    // Exceptions above the last decoded code point are still waiting here.
    merged.insert(merged.end(), exception, exceptions_end);
    return merged;
  }();
  return table;
}

std::optional<std::uint16_t> CodeOf(char32_t code_point) {
  if (code_point > 0xFFFF) return std::nullopt;
  const std::vector<Cp932Pair>& table = UnicodeToCp932();
  const auto found = std::lower_bound(table.begin(), table.end(), code_point,
                                      [](const Cp932Pair& p, char32_t c) { return p.code_point < c; });
  // lower_bound stops at the first code point not below the one sought, which may be a higher one,
  // hence the comparison.
  if (found == table.end() || found->code_point != code_point) return std::nullopt;
  return found->code;
}

std::optional<std::uint16_t> CodeOfCharacter(std::string_view character) {
  if (character.size() == 1) return static_cast<unsigned char>(character[0]);
  if (character.size() == 2) {
    // The lead byte becomes the high byte: 0x82 0xA0 gives 0x82A0. Without the unsigned casts a
    // signed char would spread its sign bit over the result.
    return static_cast<std::uint16_t>((static_cast<unsigned char>(character[0]) << 8) |
                                      static_cast<unsigned char>(character[1]));
  }
  return std::nullopt;
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {  // the mapping holds no code point beyond U+FFFF
    // U+3042 becomes 0xE3 0x81 0x82.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The next code point of well-formed UTF-8 (no overlong forms, no surrogates,
// nothing beyond U+10FFFF), advancing `i`; nothing when the bytes are not.
std::optional<char32_t> NextUtf8(std::string_view utf8, std::size_t& i) {
  // The caller must pass `i` inside the text; it moves only when a code point is returned.
  const auto lead = static_cast<unsigned char>(utf8[i]);
  int length = 0;
  char32_t c = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (i + static_cast<std::size_t>(length) > utf8.size()) return std::nullopt;
  for (int k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  // `least` catches overlong forms: 0xE0 0x80 0x80 decodes to 0, below 0x800. The upper limit is
  // needed because lead 0xF4 can reach past U+10FFFF.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  i += static_cast<std::size_t>(length);
  return c;
}

}  // namespace

Cp932Converter::Cp932Converter() = default;
Cp932Converter::~Cp932Converter() = default;

// The tables are compiled in, so there is nothing to open that could fail.
bool Cp932Converter::ok() const { return true; }

bool Cp932Converter::ToUtf8(std::string_view cp932, std::string& out) const {
  // Collected apart, so that a failure midway leaves `out` as it was.
  std::string converted;
  std::size_t i = 0;
  while (i < cp932.size()) {
    // A stray lead byte stands alone, and no lead byte alone is a character.
    const std::size_t length = Cp932CharLengthAt(cp932, i);
    // The dereference relies on a length of 1 or 2, the sizes for which CodeOfCharacter has a
    // value.
    const std::optional<char32_t> c = CodePointOf(*CodeOfCharacter(cp932.substr(i, length)));
    if (!c) return false;
    AppendUtf8(*c, converted);
    i += length;
  }
  out += converted;
  return true;
}

bool Cp932Converter::FromUtf8(std::string_view utf8, std::string& out) const {
  std::string cp932;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::optional<char32_t> c = NextUtf8(utf8, i);
    if (!c) return false;
    // Characters in this range vanish from the output without failing the conversion; NextUtf8 has
    // already moved `i` past them.
    if (*c >= kCp932DroppedFirst && *c <= kCp932DroppedLast) continue;
    const std::optional<std::uint16_t> code = CodeOf(*c);
    if (!code) return false;
    // High byte first, the order CodeOfCharacter reads: 0x82A0 is written as 0x82 0xA0, while 0x41
    // is one byte.
    if (*code > 0xFF) cp932 += static_cast<char>(*code >> 8);
    cp932 += static_cast<char>(*code & 0xFF);
  }
  out += cp932;
  return true;
}

}  // namespace glidebox
