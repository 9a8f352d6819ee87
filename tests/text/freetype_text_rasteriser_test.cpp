#include "screen/text/freetype_text_rasteriser.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screen/text/cp932.h"

namespace glidebox {
namespace {

// Opaque colours with alpha in the top byte. Green serves as background, and both text colours
// differ from it, so ink on green counts as a change.
constexpr std::uint32_t kGreen = 0xFF008000;
constexpr std::uint32_t kYellow = 0xFFFFFF00;
constexpr std::uint32_t kLime = 0xFF00FF00;

// A failed conversion is recorded without stopping, since a fatal assertion cannot be used in a
// function that returns a value. The empty string returned then trips the size or ink checks of
// the callers.
std::string Cp932(const char* utf8) {
  const auto text = Utf8ToCp932(utf8);
  EXPECT_TRUE(text.has_value()) << utf8;
  return text.value_or("");
}

// Converted on first use and kept, so a conversion failure shows up in whichever test asks first.
const std::string& Title() {
  static const std::string title = Cp932("スタート・・・何かキーを押してね");
  return title;
}

const std::string& KeyHelp() {
  static const std::string key_help = Cp932("止まる　４　進む　６　上に行く　８　下に行く　２  カーソールでもOK");
  return key_help;
}

// Rows lie one after another without padding, which is what the rasteriser is handed: a pointer, a
// width and a height. `at` does not check its range, so callers keep to 0 <= x < width and 0 <= y
// < height.
struct Buffer {
  Buffer(int w, int h, std::uint32_t fill) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
  std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  int width;
  int height;
  std::vector<std::uint32_t> pixels;
};

// Every pixel whose value differs between the two buffers.
struct Change {
  int x, y;
  std::uint32_t value;
};
// Both buffers must have the same size, because the loop bounds come from `after` alone. A pixel
// painted in the colour it already had does not count.
std::vector<Change> Changes(const Buffer& before, const Buffer& after) {
  std::vector<Change> changes;
  for (int y = 0; y < after.height; ++y)
    for (int x = 0; x < after.width; ++x)
      if (before.at(x, y) != after.at(x, y)) changes.push_back({x, y, after.at(x, y)});
  return changes;
}

// Each pixel a different value, so that any pixel written in another colour shows.
Buffer PatternedBuffer(int w, int h) {
  Buffer buffer(w, h, 0);
  for (std::size_t i = 0; i < buffer.pixels.size(); ++i)
    buffer.pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
  return buffer;
}

// One face for the whole suite: loading fonts through fontconfig takes a while.
class FreeTypeTextRasteriserTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The list has to exist before the rasteriser, whose constructor may already report a font it
    // cannot load. The callback captures nothing and reaches the list through the static member.
    reports_ = new std::vector<std::string>;
    FreeTypeTextRasteriserOptions options;
    options.report = [](const std::string& message) { reports_->push_back(message); };
    rasteriser_ = new FreeTypeTextRasteriser(std::move(options));
  }
  static void TearDownTestSuite() {
    // The rasteriser goes first, so that its callback never outlives the list it writes to.
    delete rasteriser_;
    delete reports_;
  }
  // A fatal failure here makes GoogleTest skip the test body, so each test may assume a face.
  void SetUp() override { ASSERT_TRUE(rasteriser_->HasFace()) << "no text font installed (fonts-ipafont-mincho)"; }

  // The position is `long long` so that tests can pass places far outside the int range; the cell
  // size is in pixels per byte of text.
  static PixelRect Draw(Buffer& buffer, long long x, long long y, const std::string& text, int cw, int ch,
                        std::uint32_t rgb) {
    return rasteriser_->Draw(buffer.pixels.data(), buffer.width, buffer.height, x, y, text, cw, ch, rgb);
  }

  static FreeTypeTextRasteriser* rasteriser_;
  static std::vector<std::string>* reports_;
};
FreeTypeTextRasteriser* FreeTypeTextRasteriserTest::rasteriser_ = nullptr;
std::vector<std::string>* FreeTypeTextRasteriserTest::reports_ = nullptr;

TEST_F(FreeTypeTextRasteriserTest, TitlePaintsOnlyYellowGlyphPixelsInsideItsCells) {
  ASSERT_EQ(Title().size(), 32u);
  const Buffer before(640, 384, kGreen);
  // The copy is painted while `before` stays as the baseline for the comparison.
  Buffer after = before;
  const PixelRect rect = Draw(after, 50, 0, Title(), 16, 48, kYellow);

  const auto changes = Changes(before, after);
  ASSERT_FALSE(changes.empty());
  for (const Change& c : changes) {
    // Smoothed glyph edges would give shades between green and yellow and fail here.
    ASSERT_EQ(c.value, kYellow) << "at " << c.x << "," << c.y;
    ASSERT_GE(c.x, 50);
    // 32 bytes of 16 pixels from x = 50 end before 50 + 512 = 562, so 561 is the last column
    // allowed.
    ASSERT_LE(c.x, 561);
    ASSERT_GE(c.y, 0);
    ASSERT_LE(c.y, 47);
    // The returned rectangle covers every changed pixel.
    ASSERT_GE(c.x, rect.x);
    // Right and bottom edges are exclusive, hence "less than" here and 562 and 48 as the limits
    // below.
    ASSERT_LT(c.x, rect.x + rect.width);
    ASSERT_GE(c.y, rect.y);
    ASSERT_LT(c.y, rect.y + rect.height);
  }
  EXPECT_GE(rect.x, 50);
  EXPECT_LE(rect.x + rect.width, 562);
  EXPECT_LE(rect.y + rect.height, 48);

  // Each of the 16 full-width characters (two cells of 16 x 48) shows ink, and
  // its strokes leave most of its cells green.
  for (int character = 0; character < 16; ++character) {
    // Character 3, for example, is counted over columns 146 to 177. The upper limit of 768 pixels,
    // half of 32 x 48, would catch a filled box that the colour check alone lets through.
    int ink = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 32; ++x) ink += after.at(50 + character * 32 + x, y) == kYellow;
    EXPECT_GT(ink, 0) << "character " << character;
    EXPECT_LT(ink, 32 * 48 / 2) << "character " << character;
  }
}

TEST_F(FreeTypeTextRasteriserTest, LeavesEveryOtherPixelAsItWas) {
  // Over a background of all different values: a pixel is either untouched or
  // exactly the text colour (no blending, no background box).
  const Buffer before = PatternedBuffer(640, 384);
  Buffer after = before;
  Draw(after, 50, 0, Title(), 16, 48, kYellow);
  // These cells cover rows 200 to 231, well clear of the title in rows 0 to 47, so neither text
  // can hide a stray pixel of the other.
  Draw(after, 0, 200, KeyHelp(), 8, 32, kLime);
  const auto changes = Changes(before, after);
  ASSERT_FALSE(changes.empty());
  for (const Change& c : changes) ASSERT_TRUE(c.value == kYellow || c.value == kLime) << "at " << c.x << "," << c.y;
}

TEST_F(FreeTypeTextRasteriserTest, SameTextAndCellsAlwaysGiveTheSameBits) {
  Buffer warm(640, 384, kGreen);
  Draw(warm, 50, 0, Title(), 16, 48, kYellow);
  // The second drawing comes from a rasteriser that has just drawn this text, so state kept
  // between calls must not alter the outcome.
  Buffer again(640, 384, kGreen);
  Draw(again, 50, 0, Title(), 16, 48, kYellow);
  EXPECT_EQ(warm.pixels, again.pixels);

  // A second rasteriser renders from scratch: the same bits.
  FreeTypeTextRasteriser fresh;
  Buffer cold(640, 384, kGreen);
  fresh.Draw(cold.pixels.data(), cold.width, cold.height, 50, 0, Title(), 16, 48, kYellow);
  EXPECT_EQ(warm.pixels, cold.pixels);
}

TEST_F(FreeTypeTextRasteriserTest, KeyHelpAtTheBottomIsClippedToTheLastRows) {
  ASSERT_EQ(KeyHelp().size(), 66u);
  const Buffer before(640, 384, kGreen);
  Buffer after = before;
  // The cells would run from row 380 to 411, but the buffer ends at row 383, which leaves four of
  // their 32 rows.
  Draw(after, 0, 380, KeyHelp(), 8, 32, kLime);
  const auto changes = Changes(before, after);
  ASSERT_FALSE(changes.empty()) << "the tops of the tall glyphs reach into rows 380 to 383";
  for (const Change& c : changes) {
    ASSERT_GE(c.y, 380);
    ASSERT_LE(c.y, 383);
    // 66 bytes of 8 pixels end at column 527.
    ASSERT_LE(c.x, 527);
  }

  // The visible rows are exactly the top four rows of the whole line.
  Buffer tall(640, 412, kGreen);
  Draw(tall, 0, 380, KeyHelp(), 8, 32, kLime);
  for (int y = 380; y < 384; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(after.at(x, y), tall.at(x, y)) << x << "," << y;
}

TEST_F(FreeTypeTextRasteriserTest, CharactersTakeOneCellPerByte) {
  // "A", full-width "あ", "A": the second "A" starts three cells in.
  const std::string a = "A";
  const std::string mixed = "A" + Cp932("あ") + "A";
  Buffer single(64, 32, kGreen);
  Draw(single, 0, 0, a, 8, 32, kYellow);
  Buffer line(64, 32, kGreen);
  Draw(line, 0, 0, mixed, 8, 32, kYellow);
  int wide_ink_in_second_half = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 8; ++x) {
      ASSERT_EQ(line.at(x, y), single.at(x, y));       // first "A" as alone
      ASSERT_EQ(line.at(24 + x, y), single.at(x, y));  // last "A" three cells in
    }
    for (int x = 8; x < 24; ++x) wide_ink_in_second_half += (x >= 16 && line.at(x, y) == kYellow);
    for (int x = 32; x < 64; ++x) ASSERT_EQ(line.at(x, y), kGreen);
    for (int x = 8; x < 64; ++x) ASSERT_EQ(single.at(x, y), kGreen);  // "A" stays in its cell
  }
  EXPECT_GT(wide_ink_in_second_half, 0) << "the two-byte character spans two cells";
}

TEST_F(FreeTypeTextRasteriserTest, GlyphsAreStretchedToTheirCells) {
  // The same character in a cell twice as wide covers twice the columns.
  const std::string text = Cp932("止");
  auto extent = [&](int cw, int ch) {
    // Two bytes need 2 * cw columns; the buffer has twice that, so a glyph that is too wide shows
    // in the rectangle instead of being clipped.
    Buffer buffer(4 * cw, ch, kGreen);
    const PixelRect rect = Draw(buffer, 0, 0, text, cw, ch, kYellow);
    return rect;
  };
  const PixelRect narrow = extent(8, 32);
  const PixelRect wide = extent(16, 32);
  const PixelRect tall = extent(8, 64);
  // Rounding to whole pixels may shift an edge, so doubled sides may be off by two pixels and
  // unchanged sides by one.
  EXPECT_NEAR(wide.width, 2 * narrow.width, 2);
  EXPECT_NEAR(wide.height, narrow.height, 1);
  EXPECT_NEAR(tall.height, 2 * narrow.height, 2);
  EXPECT_NEAR(tall.width, narrow.width, 1);
  // The glyph fills most of its two cells, and its foot stays inside.
  EXPECT_GT(narrow.width, 16 * 3 / 4);
  EXPECT_GT(narrow.height, 32 * 3 / 4);
  EXPECT_LE(narrow.y + narrow.height, 32);
}

TEST_F(FreeTypeTextRasteriserTest, DescendersReachBelowTheBaselineAndStayInsideTheCell) {
  // Tall cells, so that the descent is many pixels: the baseline lies well above
  // the cell's bottom, and descenders end above it instead of being cut off.
  auto bottom = [&](const char* text) {
    Buffer buffer(32, 128, kGreen);
    const PixelRect rect = Draw(buffer, 0, 0, text, 32, 128, kYellow);
    EXPECT_FALSE(rect.Empty()) << text;
    // This is the first row below the ink, not the last row with ink.
    return rect.y + rect.height;
  };
  // "x" has no descender, so the end of its ink stands for the baseline; it must come at row 120
  // or higher up.
  const int baseline_bottom = bottom("x");
  EXPECT_LE(baseline_bottom, 128 - 8) << "the baseline sits the descent above the bottom";
  for (const char* descender : {"g", "j", "p", "y"}) {
    const int descender_bottom = bottom(descender);
    // An exclusive bottom below 128 means the last row of the cell is free of ink, which a cut-off
    // descender would reach.
    EXPECT_LT(descender_bottom, 128) << descender << " ends inside the cell";
    EXPECT_GE(descender_bottom - baseline_bottom, 6) << descender << " reaches below the baseline";
  }
}

TEST_F(FreeTypeTextRasteriserTest, EmptyTextAndEmptyCellsChangeNothing) {
  struct Case {
    const char* name;
    std::string text;
    int cw, ch;
  };
  // The cells start at 0,0 inside the buffer, so an empty rectangle comes from the text or the
  // cell size and not from clipping. The blanks mix one-byte spaces with the full-width one.
  const Case cases[] = {{"EmptyText", "", 16, 48},
                        {"ZeroWidthCell", "AB", 0, 16},
                        {"ZeroHeightCell", "AB", 8, 0},
                        {"NegativeCell", "AB", -8, -16},
                        {"Blanks", "   " + Cp932("　"), 8, 16},
                        {"ControlCodes", "\r\n\t\x1b\x7f", 8, 16}};
  for (const Case& c : cases) {
    const Buffer before = PatternedBuffer(64, 48);
    Buffer after = before;
    const PixelRect rect = Draw(after, 0, 0, c.text, c.cw, c.ch, kYellow);
    EXPECT_TRUE(rect.Empty()) << c.name;
    EXPECT_EQ(after.pixels, before.pixels) << c.name;
  }
}

// Where pixel `pixel` of a buffer with the text at `position` lies in the
// reference canvas (text at `margin`), or nothing when outside it. Compares
// before subtracting, so that extreme positions cannot overflow.
std::optional<int> ReferenceCoordinate(int pixel, long long position, int margin, int size) {
  const long long shifted = pixel + margin;  // the reference coordinate plus `position`
  // Keeps results from 0 to size - 1. With pixel 0, position -40, margin 200 and size 496,
  // `shifted` is 200 and the result 240: column 40 of the text, which starts at 200 in the
  // reference. Subtracting LLONG_MIN directly would overflow.
  if (position > shifted || position <= shifted - size) return std::nullopt;
  return static_cast<int>(shifted - position);
}

TEST_F(FreeTypeTextRasteriserTest, ClipsAtEveryEdgeAndFarAway) {
  // The text drawn in the middle of a large canvas is the reference; drawn at
  // any position over a small buffer it must show exactly the overlapping part.
  const std::string text = Cp932("何か") + "OK";
  constexpr int kCw = 16, kCh = 48, kTextWidth = 6 * kCw;
  constexpr int kMargin = 200;
  Buffer reference(kTextWidth + 2 * kMargin, kCh + 2 * kMargin, kGreen);
  Draw(reference, kMargin, kMargin, text, kCw, kCh, kYellow);

  struct Case {
    long long x, y;
  };
  const Case cases[] = {{-40, -20},
                        {-kTextWidth + 3, 0},
                        {100, -kCh + 2},
                        {70, 30},
                        {-kTextWidth, 0},
                        {0, -kCh},
                        {120, 64},
                        {119, 63},
                        {-100000, 10},
                        {10, -100000},
                        {LLONG_MIN, 0},
                        {0, LLONG_MIN},
                        {LLONG_MAX, 0},
                        {0, LLONG_MAX},
                        {LLONG_MIN, LLONG_MIN},
                        {LLONG_MAX, LLONG_MAX},
                        {LLONG_MAX - 8, 0},
                        {LLONG_MIN + 8, 0}};
  for (const Case& c : cases) {
    Buffer small(120, 64, kGreen);
    Draw(small, c.x, c.y, text, kCw, kCh, kYellow);
    for (int y = 0; y < small.height; ++y) {
      for (int x = 0; x < small.width; ++x) {
        const auto rx = ReferenceCoordinate(x, c.x, kMargin, reference.width);
        const auto ry = ReferenceCoordinate(y, c.y, kMargin, reference.height);
        const std::uint32_t expected = rx && ry ? reference.at(*rx, *ry) : kGreen;
        ASSERT_EQ(small.at(x, y), expected) << "text at " << c.x << "," << c.y << ", pixel " << x << "," << y;
      }
    }
  }
}

TEST_F(FreeTypeTextRasteriserTest, MissingGlyphIsReportedOnceAndDrawsNothing) {
  // 0xF040 is the first user-defined character (U+E000), which the face lacks.
  const std::string text =
      "\xF0\x40"
      "A\xF0\x40";
  Buffer alone(48, 32, kGreen);
  Draw(alone, 16, 0, "A", 8, 32, kYellow);
  reports_->clear();
  Buffer buffer(48, 32, kGreen);
  Draw(buffer, 0, 0, text, 8, 32, kYellow);
  Draw(buffer, 0, 0, text, 8, 32, kYellow);
  EXPECT_EQ(buffer.pixels, alone.pixels) << "only the \"A\" is drawn, in its own cell";
  ASSERT_EQ(reports_->size(), 1u);
  EXPECT_NE(reports_->front().find("U+E000"), std::string::npos) << reports_->front();
}

TEST_F(FreeTypeTextRasteriserTest, InvalidBytesDrawNothingButKeepTheirCells) {
  struct Case {
    const char* name;
    std::string before_a;  // what precedes the "A", one cell per byte
  };
  const Case cases[] = {{"UnmappedByte", "\x80"}, {"UnassignedPair", "\x85\x40"}, {"HighBytes", "\xFD\xFE"}};
  for (const Case& c : cases) {
    // One bad byte moves the "A" to x = 8, two bytes to x = 16, whether they form a pair or stand
    // alone.
    const int offset = static_cast<int>(c.before_a.size()) * 8;
    Buffer alone(48, 32, kGreen);
    Draw(alone, offset, 0, "A", 8, 32, kYellow);
    Buffer buffer(48, 32, kGreen);
    Draw(buffer, 0, 0, c.before_a + "A", 8, 32, kYellow);
    EXPECT_EQ(buffer.pixels, alone.pixels) << c.name;
  }
  // A lone lead byte at the end draws nothing.
  const Buffer before(48, 32, kGreen);
  Buffer after = before;
  EXPECT_TRUE(Draw(after, 0, 0, "\x82", 8, 32, kYellow).Empty());
  EXPECT_EQ(after.pixels, before.pixels);
}

TEST_F(FreeTypeTextRasteriserTest, AStrayLeadByteTakesOneCellAndWhatFollowsItIsDrawn) {
  // A lead byte before a byte that cannot end a pair is a character of its own
  // (drawn as nothing), as the text layer keeps it; the byte after it is drawn
  // in the next cell.
  for (const std::string follower : {"0", "!", "?"}) {
    Buffer alone(48, 32, kGreen);
    Draw(alone, 8, 0, follower, 8, 32, kYellow);
    Buffer buffer(48, 32, kGreen);
    Draw(buffer, 0, 0, "\x82" + follower, 8, 32, kYellow);
    EXPECT_EQ(buffer.pixels, alone.pixels) << follower;
    EXPECT_NE(alone.pixels, Buffer(48, 32, kGreen).pixels) << follower << " has ink";
  }
}

TEST_F(FreeTypeTextRasteriserTest, OversizedCellsAreRefusedWithOneReport) {
  reports_->clear();
  const Buffer before(64, 64, kGreen);
  Buffer after = before;
  // The first call exceeds the limit in width only and the second in height only, so each side is
  // checked by itself. Their sizes differ, yet they share one report.
  const int huge = FreeTypeTextRasteriser::kMaxCellSide + 1;
  EXPECT_TRUE(Draw(after, 0, 0, "AB", huge, 16, kYellow).Empty());
  EXPECT_TRUE(Draw(after, 0, 0, "AB", 8, INT_MAX, kYellow).Empty());
  EXPECT_EQ(after.pixels, before.pixels);
  EXPECT_EQ(reports_->size(), 1u);
}

TEST(FreeTypeTextRasteriserWithoutFont, DrawsNothingAndReportsOnce) {
  // Declared before the rasteriser, so it is destroyed after it and the callback's reference stays
  // valid.
  std::vector<std::string> reports;
  FreeTypeTextRasteriserOptions options;
  options.font_file = "/nonexistent/glidebox/no-such-font.ttf";
  options.report = [&](const std::string& message) { reports.push_back(message); };
  FreeTypeTextRasteriser rasteriser(std::move(options));
  EXPECT_FALSE(rasteriser.HasFace());
  EXPECT_TRUE(rasteriser.FontFile().empty());

  const Buffer before(640, 384, kGreen);
  Buffer after = before;
  // Repeated drawing must not add to the report about the font.
  for (int i = 0; i < 3; ++i) {
    const PixelRect rect =
        rasteriser.Draw(after.pixels.data(), after.width, after.height, 50, 0, Title(), 16, 48, kYellow);
    EXPECT_TRUE(rect.Empty());
  }
  EXPECT_EQ(after.pixels, before.pixels);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports.front().find("/nonexistent/glidebox/no-such-font.ttf"), std::string::npos) << reports.front();
}

TEST(FreeTypeTextRasteriserWithoutFont, NotAFontFileIsReportedLikeAMissingOne) {
  const std::filesystem::path not_a_font = std::filesystem::path(::testing::TempDir()) / "glidebox_not_a_font.ttf";
  {
    // Closed before the rasteriser is built, so that the text has been written out when the file
    // is read as a font.
    std::FILE* file = std::fopen(not_a_font.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("this is no font", file);
    std::fclose(file);
  }
  std::vector<std::string> reports;
  FreeTypeTextRasteriserOptions options;
  options.font_file = not_a_font.string();
  options.report = [&](const std::string& message) { reports.push_back(message); };
  FreeTypeTextRasteriser rasteriser(std::move(options));
  // Removed before the checks, so a failing one leaves no file behind; by then the constructor has
  // settled whether there is a face.
  std::filesystem::remove(not_a_font);
  EXPECT_FALSE(rasteriser.HasFace());
  Buffer buffer(64, 16, kGreen);
  EXPECT_TRUE(rasteriser.Draw(buffer.pixels.data(), 64, 16, 0, 0, "AB", 8, 16, kYellow).Empty());
  EXPECT_EQ(reports.size(), 1u);
}

TEST(FreeTypeTextRasteriserWithoutFont, DefaultReportGoesToStandardError) {
  FreeTypeTextRasteriserOptions options;
  options.font_file = "/nonexistent/glidebox/no-such-font.ttf";
  ::testing::internal::CaptureStderr();
  { FreeTypeTextRasteriser rasteriser(std::move(options)); }
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("no-such-font.ttf"), std::string::npos) << err;
}

}  // namespace
}  // namespace glidebox
