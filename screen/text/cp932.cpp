#include "screen/text/cp932.h"

#include <cstddef>

#include "screen/text/cp932_converter.h"

namespace glidebox {
namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

std::vector<std::string_view> SplitCp932(std::string_view cp932) {
  std::vector<std::string_view> characters;
  characters.reserve(cp932.size());
  std::size_t i = 0;
  while (i < cp932.size()) {
    const std::size_t length = Cp932CharLengthAt(cp932, i);
    characters.push_back(cp932.substr(i, length));
    i += length;
  }
  return characters;
}

std::string Cp932ToUtf8(std::string_view cp932) {
  const Cp932Converter converter;
  std::string utf8;
  utf8.reserve(cp932.size() * 3 / 2);
  std::size_t i = 0;
  while (i < cp932.size()) {
    const auto lead = static_cast<unsigned char>(cp932[i]);
    if (Cp932CharLengthAt(cp932, i) == 2) {
      if (converter.ToUtf8(cp932.substr(i, 2), utf8)) {
        i += 2;
        continue;
      }
      utf8 += kReplacementUtf8;
      // A pair that is no character, its second byte ASCII: replace only the lead
      // byte, so that plain ASCII after a stray lead byte survives.
      i += static_cast<unsigned char>(cp932[i + 1]) < 0x80 ? 1 : 2;
      continue;
    }
    if (lead < 0x80 && !converter.ok()) {
      utf8 += static_cast<char>(lead);  // no converter at all: ASCII is still ASCII
    } else if (!converter.ToUtf8(cp932.substr(i, 1), utf8)) {
      utf8 += kReplacementUtf8;
    }
    ++i;
  }
  return utf8;
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
  std::string cp932;
  if (!Cp932Converter().FromUtf8(utf8, cp932)) return std::nullopt;
  return cp932;
}

std::optional<char32_t> Cp932CharToCodePoint(std::string_view character) {
  if (character.empty() || character.size() > 2) return std::nullopt;
  std::string utf8;
  if (!Cp932Converter().ToUtf8(character, utf8) || utf8.empty()) return std::nullopt;
  // Exactly one code point, decoded from its UTF-8 bytes.
  const auto lead = static_cast<unsigned char>(utf8[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (utf8.size() != length) return std::nullopt;
  char32_t code_point = length == 1 ? lead : lead & (0x7Fu >> length);
  for (std::size_t k = 1; k < length; ++k)
    code_point = (code_point << 6) | (static_cast<unsigned char>(utf8[k]) & 0x3Fu);
  return code_point;
}

}  // namespace glidebox
