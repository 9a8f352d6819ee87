// The generated code page 932 table against the C library's iconv it was made
// from: every input the converters can meet converts alike.
#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

#include "screen/text/cp932.h"
#include "screen/text/cp932_mapping.h"
#include "tools/cp932_table/cp932_mapping_source.h"

namespace glidebox {
namespace {

// The whole conversion of `in` by iconv, or nothing when any of it fails.
std::optional<std::string> Iconv(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Output can be longer than input: a half-width katakana is one byte in CP932 and three in
  // UTF-8.
  std::string out(in.size() * 4 + 8, '\0');
  // iconv's signature wants a non-const pointer, though it only moves the pointer and leaves the
  // input bytes alone.
  char* in_ptr = const_cast<char*>(in.data());
  std::size_t in_left = in.size();
  char* out_ptr = out.data();
  std::size_t out_left = out.size();
  bool ok = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<std::size_t>(-1);
  // A call without input writes out whatever the converter still holds, so it has to come before
  // the close and before the length is taken.
  ok = ok && iconv(cd, nullptr, nullptr, &out_ptr, &out_left) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  if (!ok) return std::nullopt;
  // out_left counts the bytes not used, so this cuts the padding off.
  out.resize(out.size() - out_left);
  return out;
}

// `c` must be a code point that UTF-8 can hold, because the result is dereferenced unchecked; a
// surrogate would give none. The fourth byte is zero as code points end at 0x10FFFF.
std::string Utf8Of(char32_t c) {
  return *Iconv("UTF-8", "UTF-32LE",
                std::string{static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
                            static_cast<char>((c >> 16) & 0xFF), '\0'});
}

TEST(Cp932Table, EverySingleAndPairDecodesAsIconvDecodesIt) {
  for (int lead = 0; lead < 256; ++lead) {
    const std::string single(1, static_cast<char>(lead));
    if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) {
      const std::optional<std::string> expected = Iconv("UTF-8", "CP932", single);
      // A byte that iconv refuses must decode to U+FFFD, whose UTF-8 is EF BF BD.
      EXPECT_EQ(Cp932ToUtf8(single), expected.value_or("\xEF\xBF\xBD")) << "byte 0x" << std::hex << lead;
      continue;
    }
    // All 256 trail bytes are tried, so pairs that stand for no character are compared too.
    for (int trail = 0; trail < 256; ++trail) {
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      const std::optional<std::string> expected = Iconv("UTF-8", "CP932", pair);
      const std::optional<char32_t> code_point = Cp932CharToCodePoint(pair);
      // This has to stop the test on a mismatch, since the code point is dereferenced below
      // whenever iconv gave a text.
      ASSERT_EQ(code_point.has_value(), expected.has_value()) << std::hex << lead << " " << trail;
      if (expected) {
        EXPECT_EQ(Cp932ToUtf8(pair), *expected) << std::hex << lead << " " << trail;
        EXPECT_EQ(Utf8Of(*code_point), *expected);
      }
    }
  }
}

TEST(Cp932Table, EveryCharacterEncodesAsIconvEncodesIt) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Surrogates have no UTF-8 form, so Utf8Of could not convert them.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string utf8 = Utf8Of(c);
    // Comparing the optionals themselves checks refusals as well as the bytes.
    ASSERT_EQ(Utf8ToCp932(utf8), Iconv("CP932", "UTF-8", utf8)) << "U+" << std::hex << static_cast<unsigned>(c);
  }
}

TEST(Cp932Table, MalformedUtf8IsRefusedAsIconvRefusesIt) {
  using namespace std::string_literals;
  // In order: two overlong forms, a surrogate, a value above 0x10FFFF, a five-byte form, two
  // cut-off sequences, a lone continuation byte, a byte UTF-8 never uses, and a lead byte followed
  // by a plain character.
  for (const std::string& bad : {"\xC0\xAF"s, "\xE0\x80\xAF"s, "\xED\xA0\x80"s, "\xF4\x90\x80\x80"s,
                                 "\xF8\x88\x80\x80\x80"s, "\xC3"s, "a\xE3\x81"s, "\x80"s, "\xFE"s, "\xC3\x28"s}) {
    EXPECT_FALSE(Iconv("CP932", "UTF-8", bad).has_value());
    EXPECT_FALSE(Utf8ToCp932(bad).has_value()) << bad.size() << " bytes";
  }
}

TEST(Cp932MappingSource, WritesTheTablesAndTheEncodersExceptions) {
  const std::optional<Cp932Mapping> mapping = ReadHostCp932Mapping();
  ASSERT_TRUE(mapping.has_value());
  // Strictly ascending order also rules out duplicate codes here, and duplicate code points in the
  // encoder's table below.
  for (std::size_t k = 1; k < mapping->to_unicode.size(); ++k)
    ASSERT_LT(mapping->to_unicode[k - 1].code, mapping->to_unicode[k].code);
  for (std::size_t k = 1; k < mapping->to_cp932.size(); ++k)
    ASSERT_LT(mapping->to_cp932[k - 1].code_point, mapping->to_cp932[k].code_point);

  // "A" both ways; a character decoded only; two codes for one character, the
  // encoder taking the second; a character encoded only.
  const Cp932Mapping small{{{0x41, 0x41}, {0x81CA, 0xFFE2}, {0x81E0, 0x2252}, {0x8790, 0x2252}},
                           {{0x41, 0x41}, {0x5C, 0xA5}, {0x8790, 0x2252}},
                           0xE0000,
                           0xE007F};
  // Only what differs from reversing the decoder is listed, by code point: 0xA5 is never decoded,
  // and 0x2252 takes 0x8790 rather than the lower 0x81E0. "A" agrees both ways and is left out.
  const Cp932ReverseExceptions exceptions = ReverseExceptions(small);
  ASSERT_EQ(exceptions.codes.size(), 2u);
  EXPECT_EQ(exceptions.codes[0].code_point, 0xA5);
  EXPECT_EQ(exceptions.codes[0].code, 0x5C);
  EXPECT_EQ(exceptions.codes[1].code_point, 0x2252);
  EXPECT_EQ(exceptions.codes[1].code, 0x8790);
  EXPECT_EQ(exceptions.decode_only, std::vector<std::uint16_t>{0xFFE2});

  const std::string source = Cp932MappingSource(small);
  // The decoding table in columns: the codes in runs (each code alone here),
  // the code points as steps from the one before.
  EXPECT_NE(source.find("const CodeRun kCp932Codes[] = {\n  {0x0041, 1, 0}, {0x81CA, 1, 1}, {0x81E0, 1, 2}, "
                        "{0x8790, 1, 3},\n};\nconst std::size_t kCp932CodesSize = 4;"),
            std::string::npos)
      << source;
  // Steps wrap at 16 bits: 0xFFE2 - 0x0041 is 0xFFA1, 0x2252 - 0xFFE2 wraps to 0x2270, and the
  // repeated 0x2252 gives 0.
  EXPECT_NE(source.find("const char16_t kCp932CodePointSteps[] = {\n  0x0041, 0xFFA1, 0x2270, 0x0000,\n};\n"
                        "const std::size_t kCp932CodePointsSize = 4;"),
            std::string::npos)
      << source;
  EXPECT_NE(source.find("const Cp932Pair kUnicodeToCp932Exceptions[] = {\n  {0x005C, 0x00A5}, {0x8790, 0x2252},\n};"),
            std::string::npos);
  // The closing 0 in the array is not counted in the size.
  EXPECT_NE(
      source.find("const char16_t kCp932DecodeOnly[] = {0xFFE2, 0};\nconst std::size_t kCp932DecodeOnlySize = 1;"),
      std::string::npos);
  EXPECT_NE(source.find("const char32_t kCp932DroppedFirst = 0xE0000;\nconst char32_t kCp932DroppedLast = 0xE007F;"),
            std::string::npos);
}

}  // namespace
}  // namespace glidebox
