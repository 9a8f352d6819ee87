#include "screen/text/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>

namespace glidebox {
namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

// One iconv conversion descriptor; each call converts a whole input afresh.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Appends the conversion of all of `in` to `out`; false (and `out` as it was)
  // when any part of the input cannot be converted.
  bool Convert(std::string_view in, std::string& out) {
    if (!ok()) return false;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    const std::size_t kept = out.size();
    char* in_ptr = const_cast<char*>(in.data());  // iconv's signature is not const-correct
    std::size_t in_left = in.size();
    char buffer[256];
    while (true) {
      char* out_ptr = buffer;
      std::size_t out_left = sizeof buffer;
      const bool finishing = in_left == 0;
      const std::size_t result = finishing ? iconv(cd_, nullptr, nullptr, &out_ptr, &out_left)
                                           : iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left);
      out.append(buffer, static_cast<std::size_t>(out_ptr - buffer));
      if (result != static_cast<std::size_t>(-1)) {
        if (finishing) return true;
        continue;  // all input taken; flush on the next turn
      }
      if (errno == E2BIG) continue;  // the buffer is full; it has been emptied into `out`
      out.resize(kept);  // EILSEQ or EINVAL: not convertible
      return false;
    }
  }

 private:
  iconv_t cd_;
};

bool IsTrailByte(unsigned char byte) { return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC); }

}  // namespace

int Cp932CharLength(unsigned char lead) { return ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) ? 2 : 1; }

std::vector<std::string_view> SplitCp932(std::string_view cp932) {
  std::vector<std::string_view> characters;
  characters.reserve(cp932.size());
  std::size_t i = 0;
  while (i < cp932.size()) {
    std::size_t length = static_cast<std::size_t>(Cp932CharLength(static_cast<unsigned char>(cp932[i])));
    if (i + length > cp932.size()) length = 1;  // a lone lead byte at the end
    characters.push_back(cp932.substr(i, length));
    i += length;
  }
  return characters;
}

std::string Cp932ToUtf8(std::string_view cp932) {
  Converter converter("UTF-8", "CP932");
  std::string utf8;
  utf8.reserve(cp932.size() * 3 / 2);
  std::size_t i = 0;
  while (i < cp932.size()) {
    const auto lead = static_cast<unsigned char>(cp932[i]);
    if (Cp932CharLength(lead) == 2 && i + 1 < cp932.size()) {
      if (converter.Convert(cp932.substr(i, 2), utf8)) {
        i += 2;
        continue;
      }
      utf8 += kReplacementUtf8;
      // A lead byte followed by something that cannot end a pair: replace only the
      // lead byte, so that plain ASCII after a stray lead byte survives.
      const auto next = static_cast<unsigned char>(cp932[i + 1]);
      i += (next < 0x80 || !IsTrailByte(next)) ? 1 : 2;
      continue;
    }
    if (lead < 0x80 && !converter.ok()) {
      utf8 += static_cast<char>(lead);  // no converter at all: ASCII is still ASCII
    } else if (!converter.Convert(cp932.substr(i, 1), utf8)) {
      utf8 += kReplacementUtf8;
    }
    ++i;
  }
  return utf8;
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
  Converter converter("CP932", "UTF-8");
  std::string cp932;
  if (!converter.Convert(utf8, cp932)) return std::nullopt;
  return cp932;
}

std::optional<char32_t> Cp932CharToCodePoint(std::string_view character) {
  if (character.empty() || character.size() > 2) return std::nullopt;
  Converter converter("UTF-32LE", "CP932");
  std::string utf32;
  if (!converter.Convert(character, utf32) || utf32.size() != 4) return std::nullopt;
  char32_t code_point = 0;
  for (int k = 3; k >= 0; --k) code_point = (code_point << 8) | static_cast<unsigned char>(utf32[static_cast<std::size_t>(k)]);
  return code_point;
}

}  // namespace glidebox
