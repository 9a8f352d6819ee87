// Code page 932 on any bytes: splitting keeps every byte in order, in one- and
// two-byte characters as the lead bytes say; conversion to UTF-8 always gives
// valid UTF-8 that agrees with the code point of each character; conversion from
// UTF-8 accepts only valid UTF-8 and reads back the same.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "screen/text/cp932.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using glidebox::fuzz::Check;

// The code points of `text` when it is valid UTF-8 (shortest forms, no
// surrogates, nothing beyond U+10FFFF).
std::optional<std::u32string> DecodeUtf8(std::string_view text) {
  std::u32string code_points;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
      length = 1, value = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, value = lead & 0x07;
    } else {
      return std::nullopt;
    }
    if (i + static_cast<std::size_t>(length) > text.size()) return std::nullopt;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      value = (value << 6) | (next & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    code_points += value;
    i += static_cast<std::size_t>(length);
  }
  return code_points;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace glidebox;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  std::string joined;
  const std::vector<std::string_view> characters = SplitCp932(bytes);
  // Each character on its own is converted afresh (a new iconv descriptor each
  // time), so only the first ones are: enough to cover every kind of byte.
  constexpr std::size_t kCheckedOneByOne = 64;
  for (std::size_t k = 0; k < characters.size(); ++k) {
    const std::string_view character = characters[k];
    const bool lead = IsCp932LeadByte(static_cast<unsigned char>(character[0]));
    if (character.size() == 2) {
      Check(lead && IsCp932TrailByte(static_cast<unsigned char>(character[1])),
            "a pair that is no lead and trail byte");
    } else {
      const std::size_t after = joined.size() + 1;
      Check(character.size() == 1, "a character of neither one nor two bytes");
      Check(!lead || after == bytes.size() || !IsCp932TrailByte(static_cast<unsigned char>(bytes[after])),
            "a lead byte left alone before a trail byte");
    }
    joined += character;
    if (k >= kCheckedOneByOne) continue;

    const std::string utf8 = Cp932ToUtf8(character);
    const auto decoded = DecodeUtf8(utf8);
    Check(decoded.has_value(), "a character converts to invalid UTF-8");
    if (const auto code_point = Cp932CharToCodePoint(character)) {
      Check(*decoded == std::u32string(1, *code_point), "a character's code point and its UTF-8 disagree");
    }
  }
  Check(joined == bytes, "splitting loses or reorders bytes");
  Check(DecodeUtf8(Cp932ToUtf8(bytes)).has_value(), "the conversion to UTF-8 gives invalid UTF-8");

  if (const auto cp932 = Utf8ToCp932(bytes)) {
    Check(DecodeUtf8(bytes).has_value(), "invalid UTF-8 is accepted");
    const auto again = Utf8ToCp932(Cp932ToUtf8(*cp932));
    Check(again && *again == *cp932, "a converted text does not read back the same");
  }
  return 0;
}
