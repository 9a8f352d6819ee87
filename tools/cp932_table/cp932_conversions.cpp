// Writes every conversion that the program's code page 932 rules make, one a
// line, to standard output: each single byte, and each lead byte with every
// second byte, to UTF-8 (Cp932ToUtf8, which never fails); every Unicode
// character that converts to code page 932 (Utf8ToCp932), and a few malformed
// UTF-8 inputs, which do not. Two builds whose outputs are the same convert
// alike: a cross build's tests compare its output with the host build's.
//
//   cp932_conversions > conversions.txt

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "screen/text/cp932.h"

namespace {

void PrintHex(std::string_view bytes) {
  for (const char byte : bytes) std::printf(" %02x", static_cast<unsigned char>(byte));
}

void PrintConversion(std::string_view from, const std::optional<std::string>& to) {
  PrintHex(from);
  std::printf(" ->");
  if (to) {
    PrintHex(*to);
  } else {
    std::printf(" refused");
  }
  std::printf("\n");
}

std::string Utf8Of(char32_t c) {
  const int continuations = c < 0x80 ? 0 : c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
  const unsigned kLeads[] = {0x00, 0xC0, 0xE0, 0xF0};
  std::string utf8(1, static_cast<char>(kLeads[continuations] | (c >> (6 * continuations))));
  for (int k = continuations - 1; k >= 0; --k) utf8 += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
  return utf8;
}

}  // namespace

int main() {
  using glidebox::Cp932ToUtf8;
  using glidebox::IsCp932LeadByte;
  using glidebox::Utf8ToCp932;
  std::printf("code page 932 to UTF-8\n");
  for (int lead = 0; lead < 0x100; ++lead) {
    const std::string single(1, static_cast<char>(lead));
    PrintConversion(single, Cp932ToUtf8(single));
    if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
    for (int second = 0; second < 0x100; ++second) {
      const std::string pair = single + static_cast<char>(second);
      PrintConversion(pair, Cp932ToUtf8(pair));
    }
  }
  std::printf("UTF-8 to code page 932, every character that converts\n");
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string utf8 = Utf8Of(c);
    const std::optional<std::string> cp932 = Utf8ToCp932(utf8);
    if (cp932) PrintConversion(utf8, cp932);
  }
  std::printf("malformed UTF-8\n");
  for (const std::string_view bad :
       {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3", "\x80", "\xFE", "a\xE3\x81"}) {
    PrintConversion(bad, Utf8ToCp932(bad));
  }
  return 0;
}
