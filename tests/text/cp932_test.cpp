/*
 * Checks conversion between UTF-8 and code page 932 in both directions, and the splitting of code
 * page 932 text into characters. Tables pair inputs with expected results written out as bytes, so
 * neither direction is judged only by the other. Bad input is treated differently each way:
 * decoding puts U+FFFD where it cannot read and goes on, while encoding refuses the whole text
 * with an empty optional. IsValidUtf8 judges the decoder's output where the inputs are too many to
 * list.
 */
#include "screen/text/cp932.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glidebox {
namespace {

using namespace std::string_literals;

// U+FFFD in UTF-8: the payload bits 0xF, 0x3F and 0x3D join to 0xFFFD.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// True when `text` is well-formed UTF-8: shortest forms only, no surrogates,
// nothing beyond U+10FFFF (checked here, not by the code under test).
bool IsValidUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only begin overlong forms, and 0xF5
    // upwards would pass U+10FFFF, so these get length 0 and fail. With length 0 ruled out, `i`
    // moves forward on each pass.
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    if (length == 0 || i + length > text.size()) return false;
    // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. ASCII is kept apart because 0x7F >> 1 would drop a bit and turn "A" (0x41) into
    // 0x01.
    char32_t code_point = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0u) != 0x80u) return false;
      code_point = (code_point << 6) | (next & 0x3Fu);
    }
    // Indexed by length; entry 0 is only filler. This catches overlong forms that the lead byte
    // lets through: E0 80 80 decodes to 0, which is below 0x800.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code_point < smallest[length] || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

struct RoundTripCase {
  // Becomes part of the test's name, so gtest needs it unique and made of letters, digits and
  // underscores.
  const char* name;
  std::string utf8;
  std::string cp932;
};

class Cp932RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(Cp932RoundTrip, ConvertsBothWaysByteForByte) {
  const RoundTripCase& c = GetParam();
  const auto encoded = Utf8ToCp932(c.utf8);
  ASSERT_TRUE(encoded.has_value());
  EXPECT_EQ(*encoded, c.cp932);
  EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8);
}

// EmbeddedNul needs the `s` suffix, because a plain literal converted to std::string would end at
// the NUL. In SecondByteInAsciiRange both characters end in 0x5C, which a byte-by-byte reader
// would take for a backslash.
INSTANTIATE_TEST_SUITE_P(
    ProgramTexts, Cp932RoundTrip,
    ::testing::Values(RoundTripCase{"Title", "スタート・・・何かキーを押してね",
                                    "\x83\x58\x83\x5E\x81\x5B\x83\x67\x81\x45\x81\x45\x81\x45\x89\xBD"
                                    "\x82\xA9\x83\x4C\x81\x5B\x82\xF0\x89\x9F\x82\xB5\x82\xC4\x82\xCB"},
                      RoundTripCase{"ScoreLabelHalfWidthKatakana", "ｽｺｱ", "\xBD\xBA\xB1"},
                      // In code page 932 0x5C is the backslash and 0x7E the tilde, as in ASCII.
                      RoundTripCase{"AsciiWithBackslashAndTilde", "C:\\a~b 019", "C:\\a~b 019"},
                      RoundTripCase{"EmbeddedNul", "A\0B"s, "A\0B"s},
                      RoundTripCase{"SecondByteInAsciiRange", "ソ表", "\x83\x5C\x95\x5C"},
                      RoundTripCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cp932Texts, ProgramTextsHaveTheirStoredLengths) {
  // 16 full-width characters at two bytes each.
  EXPECT_EQ(Utf8ToCp932("スタート・・・何かキーを押してね")->size(), 32u);
  const auto key_help = Utf8ToCp932("止まる　４　進む　６　上に行く　８　下に行く　２  カーソールでもOK");
  ASSERT_TRUE(key_help.has_value());
  EXPECT_EQ(key_help->size(), 66u);
  EXPECT_EQ(Cp932ToUtf8(*key_help), "止まる　４　進む　６　上に行く　８　下に行く　２  カーソールでもOK");
}

TEST(Cp932CharLengthAt, ALeadByteTakesTheNextByteOnlyWhenThatCanEndAPair) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t length;  // of the character at 0
  };
  // The rows sit at the edges of the ranges: lead bytes are 0x81 to 0x9F and 0xE0 to 0xFC, second
  // bytes 0x40 to 0x7E and 0x80 to 0xFC. Only the ranges count here, not whether the pair has a
  // character.
  const Case cases[] = {
      {"ASCII", "AB", 1},
      {"0x80, no lead byte", "\x80\x40", 1},
      {"0x81, the first lead byte", "\x81\x40", 2},
      {"0x9F, the last lead byte below the half-width katakana", "\x9F\xFC", 2},
      {"0xA0, no lead byte", "\xA0\x40", 1},
      {"0xA1, half-width katakana", "\xA1\x40", 1},
      {"0xDF, half-width katakana", "\xDF\x40", 1},
      {"0xE0, a lead byte again", "\xE0\x40", 2},
      {"0xFC, the last lead byte", "\xFC\x4B", 2},
      {"0xFD, no lead byte", "\xFD\x40", 1},
      {"0xFF, no lead byte", "\xFF\x40", 1},
      {"an unassigned pair is still a pair", "\x85\x40", 2},
      {"a trail byte in the ASCII range", "\x83\x5C", 2},
      {"a trail byte of 0x80", "\x81\x80", 2},
      {"a lead byte at the end", "\x82", 1},
      {"a lead byte before a line break", "\x82\r\n", 1},
      {"a lead byte before a blank", "\x82 ", 1},
      {"a lead byte before a digit", "\x82\x30", 1},
      {"a lead byte before 0x7F", "\x82\x7F", 1},
      {"a lead byte before 0xFD", "\x82\xFD", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp932CharLengthAt(c.text, 0), c.length) << c.what;
}

TEST(SplitCp932, SplitsMixedWidthText) {
  // "A", full-width "あ", half-width "ｱ", full-width space, "K"
  const std::string text = "A\x82\xA0\xB1\x81\x40K";
  const std::vector<std::string_view> expected = {"A", "\x82\xA0", "\xB1", "\x81\x40", "K"};
  EXPECT_EQ(SplitCp932(text), expected);
}

TEST(SplitCp932, KeyHelpSplitsIntoItsCells) {
  // A string_view owns no bytes, so the converted text stays in a local for as long as
  // `characters` is read.
  const std::string key_help = *Utf8ToCp932("止まる　４　進む　６　上に行く　８　下に行く　２  カーソールでもOK");
  const auto characters = SplitCp932(key_help);
  std::size_t bytes = 0;
  for (auto c : characters) bytes += c.size();
  EXPECT_EQ(bytes, 66u);
  ASSERT_EQ(characters.size(), 35u);  // 31 full-width characters, two blanks, "O", "K"
  // The 24 full-width characters before the gap fill 48 bytes but take indices 0 to 23, so the
  // ASCII blanks come at 24 and 25.
  EXPECT_EQ(characters[24], " ");
  EXPECT_EQ(characters[25], " ");
  EXPECT_EQ(characters.back(), "K");
}

TEST(SplitCp932, AStrayLeadByteStandsAlone) {
  EXPECT_EQ(SplitCp932("A\x82"), (std::vector<std::string_view>{"A", "\x82"}));
  EXPECT_EQ(SplitCp932("\x82"), (std::vector<std::string_view>{"\x82"}));
  // A stray lead byte must not swallow its neighbour: the line break and the "0" survive, and the
  // final 0x82 0xA0 is still kept whole.
  EXPECT_EQ(SplitCp932("\x82\r\n\x82\x30\x82\xA0"),
            (std::vector<std::string_view>{"\x82", "\r", "\n", "\x82", "0", "\x82\xA0"}));
  EXPECT_TRUE(SplitCp932("").empty());
}

TEST(Cp932ToUtf8, InvalidBytesBecomeReplacementCharacters) {
  const std::string r(kReplacement);
  struct Case {
    const char* name;
    std::string cp932;
    std::string utf8;
  };
  // The decoder is finer than Cp932CharLengthAt: 0x85 0x40 has length 2 there, yet here only 0x85
  // is replaced and "@" survives. With a high second byte, as in 0x85 0x9F, one replacement stands
  // for both bytes.
  const Case cases[] = {
      {"UnmappedSingleByte", "a\x80z", "a" + r + "z"},
      {"UnmappedHighBytes", "\xA0\xFD\xFE\xFF", r + r + r + r},
      {"LoneLeadByteAtEnd", "ab\x82", "ab" + r},
      {"LeadByteBeforeAsciiKeepsTheAscii", "\x81 A", r + " A"},
      {"UnassignedPairWithAsciiTrailKeepsTheAscii", "\x85\x40", r + "@"},
      {"UnassignedPairWithHighTrailIsOneCharacter", "\x85\x9F!", r + "!"},
      {"LeadBeforeNonTrailHighByte", "\x82\xFF", r + r},
      {"ValidAroundInvalid", "\x82\xA0\x80\x82\xA2", "あ" + r + "い"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8) << c.name;
}

// The five bytes that code page 932 leaves unassigned, and the characters around
// them, convert on every system as the desktop's iconv converts them (the
// Windows code page functions give 0x80 U+0080 and 0xA0, 0xFD to 0xFF U+F8F0 to
// U+F8F3, and refuse U+00A5 and U+203E, which iconv writes as 0x5C and 0x7E).
TEST(Cp932UnassignedBytes, ConvertAsTheDesktopConvertsThem) {
  const std::string r(kReplacement);
  struct Decoded {
    std::string cp932;
    std::string utf8;
  };
  // "A" is written \x41 after \x80 because a hex escape takes in every hex digit that follows it.
  // 0xFC 0x4B is the last assigned pair, so 0xFC 0x4C already falls apart into a replacement and
  // "L".
  const Decoded decoded[] = {
      {"\x7F", "\x7F"},
      {"\x80", r},
      {"\x81\x40", "\u3000"},
      {"\x9F\xFC", "\u6ECC"},
      {"\xA0", r},
      {"\xA1", "\uFF61"},
      {"\xDF", "\uFF9F"},
      {"\xE0\x40", "\u6F3E"},
      {"\xFC\x4B", "\u9ED1"},
      {"\xFC\x4C", r + "L"},
      {"\xFD", r},
      {"\xFE", r},
      {"\xFF", r},
      {"\x80\x41", r + "A"},
      {"\xA0\xA1", r + "\uFF61"},
      {"\xFD\x81\x40", r + "\u3000"},
      {"\x81\x80\xFF", "\u00F7" + r},
      {"\xFC\xFC", r},
  };
  for (const Decoded& c : decoded) EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8) << c.utf8;

  struct Encoded {
    std::string utf8;
    std::optional<std::string> cp932;
  };
  // U+00A5 and U+203E convert one way only: their bytes 0x5C and 0x7E decode to the backslash and
  // the tilde, so they cannot join the round-trip cases.
  const Encoded encoded[] = {
      {"\xC2\x80", std::nullopt}, {"\u00A0", std::nullopt}, {"\uF8F0", std::nullopt}, {"\uF8F1", std::nullopt},
      {"\uF8F2", std::nullopt},   {"\uF8F3", std::nullopt}, {"\uFFFD", std::nullopt}, {"\x7F", "\x7F"},
      {"\uFF61", "\xA1"},         {"\uFF9F", "\xDF"},       {"\u00A5", "\x5C"},       {"\u203E", "\x7E"},
      {"\u9ED1", "\xFC\x4B"},
  };
  for (const Encoded& c : encoded) EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932) << c.utf8;
}

TEST(Cp932ToUtf8, EveryByteStringGivesValidUtf8) {
  // All single bytes and all byte pairs: no crash, no endless loop, always UTF-8.
  std::string all;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_TRUE(IsValidUtf8(Cp932ToUtf8(all)));
  // Bytes below 0x80 never start a pair. The pairs share one string, so a second byte left over
  // can join the next lead: in 80 81 80 82, the middle 81 80 decodes as one character.
  for (int lead = 0x80; lead < 256; ++lead) {
    std::string pairs;
    for (int trail = 0; trail < 256; ++trail) {
      pairs += static_cast<char>(lead);
      pairs += static_cast<char>(trail);
    }
    ASSERT_TRUE(IsValidUtf8(Cp932ToUtf8(pairs))) << "lead 0x" << std::hex << lead;
  }
}

TEST(Utf8ToCp932, RefusesWhatCodePage932CannotHold) {
  struct Case {
    const char* name;
    std::string utf8;
  };
  // One bad sequence refuses the whole text: "ab" before the truncated character is not returned
  // as a partial result.
  const Case cases[] = {
      {"TruncatedSequence", "ab\xE3\x81"}, {"InvalidByte", "\xFF"},
      {"LoneContinuationByte", "\x80"},    {"Emoji", "\xF0\x9F\x98\x80"},
      {"LatinWithAccent", "caf\xC3\xA9"},
  };
  for (const Case& c : cases) EXPECT_FALSE(Utf8ToCp932(c.utf8).has_value()) << c.name;
}

TEST(Cp932CharToCodePoint, DecodesOneCharacter) {
  struct Case {
    std::string character;
    char32_t code_point;
  };
  const Case cases[] = {{"A", U'A'},         {"\x5C", U'\\'},    {"\x82\xA0", U'あ'}, {"\x81\x40", U'\u3000'},
                        {"\xB1", U'\uFF71'}, {"\x83\x5C", U'ソ'}};
  for (const Case& c : cases) {
    const auto decoded = Cp932CharToCodePoint(c.character);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, c.code_point);
  }
}

TEST(Cp932CharToCodePoint, RefusesWhatIsNotOneCharacter) {
  // The input must be used up by exactly one assigned character. "AB" has the length of a pair but
  // holds two characters, and the last string is a valid character with a byte left over.
  for (const std::string& bad : {""s, "\x80"s, "\x82"s, "\x85\x40"s, "AB"s, "\x82\xA0\x82"s})
    EXPECT_FALSE(Cp932CharToCodePoint(bad).has_value()) << bad.size() << " bytes";
}

}  // namespace
}  // namespace glidebox
