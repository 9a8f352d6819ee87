// The programs' own decimal text of singles, against the C++ library's
// to_chars and from_chars where the build has them (the desktop, Windows), and
// against the figures those gave on the desktop where it has not (the browser).
#include "script/single_decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/script/host_charconv.h"

namespace glidebox::replay {
namespace {

// (std::bit_cast is not in the browser's C++ library.)
float FromBits(std::uint32_t bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::optional<std::uint32_t> Bits(std::optional<float> value) {
  if (!value) return std::nullopt;
  std::uint32_t bits = 0;
  std::memcpy(&bits, &*value, sizeof bits);
  return bits;
}

// Texts whose every byte matters: the plain and scientific forms and the
// choice between them, whole numbers written with all their digits, the
// smallest and largest singles, a power of two (whose single below is nearer).
TEST(SingleDecimal, TextsAreTheShortestThatReadBack) {
  const std::pair<float, const char*> cases[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},
      {1.0f, "1"},
      {-3.0f, "-3"},
      {0.5f, "0.5"},
      {700.0f, "700"},
      {1.977999f, "1.977999"},
      {0.01745329238474369f, "0.017453292"},
      {0.1f, "0.1"},
      {1e-4f, "1e-04"},
      {0.001f, "0.001"},
      {1.5e-5f, "1.5e-05"},
      {1e10f, "1e+10"},
      {1e9f, "1e+09"},
      {100000.0f, "1e+05"},
      {123456.0f, "123456"},
      {123456789.0f, "123456792"},
      {16777216.0f, "16777216"},
      {33554436.0f, "33554436"},
      {FromBits(1), "1e-45"},
      {FromBits(0x007FFFFF), "1.1754942e-38"},
      {FromBits(0x00800000), "1.1754944e-38"},
      {FromBits(0x7F7FFFFF), "3.4028235e+38"},
      {FromBits(0x4B000000), "8388608"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
      {std::nanf(""), "nan"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(SingleText(value), text) << std::hexfloat << value;
    if (std::isfinite(value)) {
      EXPECT_EQ(HostText(value).value_or(text), text) << "the C++ library disagrees";
    }
  }
}

// A sweep over every 65521st bit pattern (every binade, subnormals included)
// and every power of two with its neighbours: each text the library's, where
// the build has the library's; and everywhere the digest of the texts the
// desktop's library wrote for the same sweep.
TEST(SingleDecimal, ASweepOfSinglesGivesTheLibrarysTexts) {
  std::vector<std::uint32_t> patterns;
  for (std::uint64_t bits = 1; bits < 0x7F800000u; bits += 65521) patterns.push_back(static_cast<std::uint32_t>(bits));
  for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
    for (const std::int64_t step : {-2, -1, 0, 1, 2}) {
      const std::int64_t bits = static_cast<std::int64_t>(exponent) << 23 | 0;
      if (bits + step > 0 && bits + step < 0x7F800000) patterns.push_back(static_cast<std::uint32_t>(bits + step));
    }
  }
  std::uint64_t digest = 0xcbf29ce484222325ULL;
  int differing = 0;
  for (const std::uint32_t bits : patterns) {
    const float value = FromBits(bits);
    const std::string text = SingleText(value);
    for (const char c : text + "\n") {
      digest ^= static_cast<unsigned char>(c);
      digest *= 0x100000001b3ULL;
    }
    if (const std::optional<std::string> host = HostText(value); host && *host != text && ++differing <= 10) {
      ADD_FAILURE() << std::hex << bits << ": " << text << ", the library writes " << *host;
    }
    const std::optional<float> back = SingleFromText(text);
    if (Bits(back) != bits) {
      ADD_FAILURE() << std::hex << bits << ": " << text << " does not read back";
    }
  }
  EXPECT_EQ(patterns.size(), 33920u);
  EXPECT_EQ(digest, 0x6735971c73f314b7ULL) << std::hex << digest;
}

TEST(SingleDecimal, TextsReadAsTheLibraryReadsThem) {
  const std::string texts[] = {
      "0",
      "-0",
      "00012",
      ".5",
      "5.",
      "-.25",
      "1E5",
      "1e+5",
      "1e-5",
      "2.5",
      "0.1",
      "1.977999",
      "3.4028235e38",
      "3.40282357e38",
      "3.4028236e38",
      "1e39",
      "1e-45",
      "7e-46",
      "7.1e-46",
      "1.4e-45",
      "1e-50",
      "123456789",
      "16777217",
      "16777219",
      "1.00000005960464477539062499",
      "1.000000059604644775390625",
      "1.00000005960464477539062501",
      "0.000000000000000000000000000000000000000000001401298464324817070923729583289916131280",
      "1" + std::string(124, '0') + "1e-125",  // beyond the digits kept exactly
      "",
      "-",
      ".",
      "+1",
      "1e",
      "1e+",
      "1e-",
      "e5",
      "1.5.2",
      " 1",
      "1 ",
      "0x10",
      "inf",
      "nan",
      "-inf",
      "1,5",
      "1e5x",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const std::optional<float> ours = SingleFromText(text);
    if (const std::optional<std::optional<float>> host = HostValue(text)) {
      EXPECT_EQ(Bits(ours), Bits(*host));
    }
  }
  EXPECT_EQ(SingleFromText("2.5"), 2.5f);
  EXPECT_EQ(SingleFromText("16777217"), 16777216.0f);  // the tie goes to the even single
  EXPECT_EQ(SingleFromText("16777219"), 16777220.0f);
  EXPECT_EQ(SingleFromText("1e-45"), FromBits(1));
  EXPECT_FALSE(SingleFromText("7e-46"));         // rounds to zero
  EXPECT_FALSE(SingleFromText("3.4028236e38"));  // rounds to infinity
  EXPECT_FALSE(SingleFromText("+1"));
  EXPECT_FALSE(SingleFromText("inf"));
}

// The ties between two neighbouring singles, written exactly, go to the even
// one; a last digit more or less decides for the nearer one.
TEST(SingleDecimal, TiesAndNearTiesRoundAsTheLibraryRounds) {
  std::mt19937 random(1234);
  std::uniform_int_distribution<std::uint32_t> patterns(1, 0x7F7FFFFE);
  for (int i = 0; i < 1000; ++i) {
    const std::uint32_t bits = patterns(random);
    const double below = FromBits(bits);
    const double above = FromBits(bits + 1);
    char exact[200];
    std::snprintf(exact, sizeof exact, "%.120e", (below + above) / 2);  // exact: 25 bits fit a double
    const std::string tie = exact;
    const std::size_t e = tie.find('e');
    std::string up = tie, down = tie;
    up.insert(e, 1, '1');
    // The tie has fewer than the 121 digits written: one less in the last
    // place written is just below it.
    const std::size_t last = tie.find_last_not_of('0', e - 1);
    down[last] = static_cast<char>(down[last] - 1);
    for (std::size_t i = last + 1; i < e; ++i) down[i] = '9';
    const std::uint32_t even = bits % 2 == 0 ? bits : bits + 1;
    EXPECT_EQ(Bits(SingleFromText(tie)), even) << tie;
    EXPECT_EQ(Bits(SingleFromText(up)), bits + 1) << up;
    EXPECT_EQ(Bits(SingleFromText(down)), bits) << down;
    for (const std::string& text : {tie, up, down}) {
      if (const std::optional<std::optional<float>> host = HostValue(text)) {
        EXPECT_EQ(Bits(*host), Bits(SingleFromText(text))) << text;
      }
    }
  }
}

TEST(SingleDecimal, LongAndExtremeTextsAreReadWithoutTrouble) {
  EXPECT_EQ(SingleFromText("1" + std::string(100000, '0') + "e-100000"), 1.0f);
  EXPECT_EQ(SingleFromText("0." + std::string(100000, '0') + "1e100001"), 1.0f);
  EXPECT_FALSE(SingleFromText("1e999999999999999999999"));
  EXPECT_FALSE(SingleFromText("1e-999999999999999999999"));
  EXPECT_EQ(SingleFromText("0e999999999999999999999"), 0.0f);
  EXPECT_EQ(SingleFromText(std::string(5000, '9')), std::nullopt);
}

}  // namespace
}  // namespace glidebox::replay
