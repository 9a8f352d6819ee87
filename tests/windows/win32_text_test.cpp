// The Win32 window system's texts: box, menu and typed texts convert through the
// program's code page 932 rules, so they read on Windows as on the desktop.
#include "screen/window_system/win32/win32_text.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/window_system/win32/win32_keys.h"

namespace glidebox {
namespace {

// The Windows code page functions would give 0x80 U+0080 and 0xA0, 0xFD to 0xFF
// the private-use U+F8F0 to U+F8F3; the program gives no character, as the
// desktop does.
TEST(Win32Text, BoxAndMenuTextsShowTheUnassignedBytesAsTheDesktopDoes) {
  struct Case {
    std::string cp932;
    std::wstring shown;
  };
  const Case cases[] = {
      {"\x80", L"\xFFFD"},
      {"\xA0", L"\xFFFD"},
      {"\xFD\xFE\xFF", L"\xFFFD\xFFFD\xFFFD"},
      {"\x7F\xA1\xDF", L"\x007F\xFF61\xFF9F"},
      {"a\x80z", L"a\xFFFDz"},
      {"\x81\x40\xFC\x4B", L"\x3000\x9ED1"},
      {"\x82\x30", L"\xFFFD\x0030"},                                // a stray lead byte before a digit
      {"\x83\x52\x83\x73\x81\x5b(&Y)", L"\x30B3\x30D4\x30FC(&Y)"},  // the copy menu
      {"", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(WideFromCp932(c.cp932), c.shown) << c.cp932.size() << " bytes";
}

TEST(Win32Text, TypedCharactersBecomeTheBytesTheDesktopTypes) {
  struct Case {
    wchar_t unit;
    std::string cp932;
  };
  // The yen sign and the overline are written as iconv writes them.
  const Case cases[] = {
      {L'\x0080', ""},     {L'\xF8F0', ""},     {L'\xF8F1', ""},     {L'\xF8F3', ""},     {L'\x00A0', ""},
      {L'\x007F', "\x7F"}, {L'\xFF61', "\xA1"}, {L'\x00A5', "\x5C"}, {L'\x203E', "\x7E"}, {L'\x9ED1', "\xFC\x4B"},
  };
  Win32CharDecoder decoder;
  for (const Case& c : cases) EXPECT_EQ(decoder.Take(c.unit), c.cp932) << "U+" << std::hex << int{c.unit};
}

TEST(Win32Text, Utf8FromWideRefusesALoneSurrogate) {
  EXPECT_EQ(Utf8FromWide(L"a\x3000"), "a\xE3\x80\x80");
  EXPECT_EQ(Utf8FromWide(L""), "");
  EXPECT_EQ(Utf8FromWide(std::wstring(1, static_cast<wchar_t>(0xD800))), std::nullopt);
}

}  // namespace
}  // namespace glidebox
