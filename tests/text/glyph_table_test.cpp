// The built-in glyph table against the FreeType rasteriser it was made with, and
// the table rasteriser's own rules on a small table made by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "frame/frame_texts.h"
#include "game/number_text.h"
#include "game/texts.h"
#include "screen/screen_texts.h"
#include "screen/text/cp932.h"
#include "screen/text/built_in_glyph_table.h"
#include "screen/text/freetype_text_rasteriser.h"
#include "screen/text/glyph_table_text_rasteriser.h"

namespace glidebox {
namespace {

struct Buffer {
  int width;
  int height;
  std::vector<std::uint32_t> pixels;
};

// Each pixel a different value, so that any pixel written shows.
Buffer Patterned(int width, int height) {
  Buffer buffer{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  for (std::size_t i = 0; i < buffer.pixels.size(); ++i) {
    buffer.pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
  }
  return buffer;
}

bool operator==(const PixelRect& a, const PixelRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Both rasterisers for the whole suite: loading the face takes a while.
class BuiltInGlyphs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    FreeTypeTextRasteriserOptions options;
    options.report = [](const std::string&) {};
    font_ = new FreeTypeTextRasteriser(std::move(options));
    table_ = new GlyphTableTextRasteriser(
        BuiltInGlyphTable(), [](const std::string& message) { ADD_FAILURE() << "unexpected report: " << message; });
  }
  static void TearDownTestSuite() {
    delete font_;
    delete table_;
  }
  void SetUp() override { ASSERT_TRUE(font_->HasFace()) << "no text font installed (fonts-ipafont-mincho)"; }

  // Draws `text` with both into equal buffers; the pixels and the changed
  // rectangles must be the same.
  static void ExpectSame(std::string_view text, int cell_width, int cell_height, int width, int height, long long x,
                         long long y) {
    Buffer by_font = Patterned(width, height);
    Buffer by_table = by_font;
    const PixelRect font_rect =
        font_->Draw(by_font.pixels.data(), width, height, x, y, text, cell_width, cell_height, 0xFFFFFF00u);
    const PixelRect table_rect =
        table_->Draw(by_table.pixels.data(), width, height, x, y, text, cell_width, cell_height, 0xFFFFFF00u);
    const auto where = [&] {
      std::string bytes;
      for (const unsigned char c : text) bytes += std::to_string(c) + " ";
      return "text bytes " + bytes + "cells " + std::to_string(cell_width) + "x" + std::to_string(cell_height) +
             " at " + std::to_string(x) + "," + std::to_string(y);
    };
    ASSERT_TRUE(by_font.pixels == by_table.pixels) << where();
    EXPECT_TRUE(font_rect == table_rect) << where();
  }

  static FreeTypeTextRasteriser* font_;
  static GlyphTableTextRasteriser* table_;
};
FreeTypeTextRasteriser* BuiltInGlyphs::font_ = nullptr;
GlyphTableTextRasteriser* BuiltInGlyphs::table_ = nullptr;

TEST_F(BuiltInGlyphs, EveryByteAndEveryPairIsDrawnAsTheFontDrawsItAtTheBaseCell) {
  // Printable or not, valid or not: whatever the font draws (or leaves out), the
  // table must draw too. Missing glyphs stay silent here (the table's reports are
  // checked below), so report nothing in this test only.
  GlyphTableTextRasteriser quiet(BuiltInGlyphTable(), [](const std::string&) {});
  for (int lead = 0; lead < 256; ++lead) {
    std::vector<std::string> characters{std::string(1, static_cast<char>(lead))};
    for (int trail = 0; trail < 256 && IsCp932LeadByte(static_cast<unsigned char>(lead)); ++trail) {
      characters.push_back(std::string{static_cast<char>(lead), static_cast<char>(trail)});
    }
    for (const std::string& character : characters) {
      Buffer by_font = Patterned(16, 16);
      Buffer by_table = by_font;
      const PixelRect a = font_->Draw(by_font.pixels.data(), 16, 16, 0, 0, character, 8, 16, 0xFFFFFFFFu);
      const PixelRect b = quiet.Draw(by_table.pixels.data(), 16, 16, 0, 0, character, 8, 16, 0xFFFFFFFFu);
      ASSERT_TRUE(by_font.pixels == by_table.pixels) << "lead " << lead << " length " << character.size();
      ASSERT_TRUE(a == b) << "lead " << lead << " length " << character.size();
    }
  }
}

TEST_F(BuiltInGlyphs, EveryTextOfTheProgramIsTheSameAtTheBaseCell) {
  for (const std::string_view text :
       {texts::kTitle, texts::kKeyHelp, texts::kScoreLabel, texts::kCloseCaption, texts::kCloseQuestion,
        texts::kReportLine, texts::kInterruptLine, texts::kInterrupted, texts::kKeyRequest, texts::kCannotOpenWindow,
        texts::kCopyMenu, texts::kCopyText, texts::kCopyTextAndPicture, texts::kNotEnoughMemory, texts::kSystemFailure,
        texts::kCannotOpenClipboard}) {
    ExpectSame(text, 8, 16, 640, 384, 0, 368);
  }
}

// Where and how large the game draws its texts, with a few clipped places more.
struct Placed {
  const char* what;
  std::string text;
  int scale_x, scale_y;
  long long x, y;
};

std::vector<Placed> GameTexts() {
  std::vector<Placed> placed = {
      {"title", std::string(texts::kTitle), 2, 3, 50, 0},
      {"key help", std::string(texts::kKeyHelp), 1, 2, 0, 380},
      {"score label", std::string(texts::kScoreLabel), 10, 10, 0, 100},
      {"title cut at the left and the top", std::string(texts::kTitle), 2, 3, -7, -5},
      {"key help cut at the right", std::string(texts::kKeyHelp), 1, 2, 300, 100},
  };
  for (const float score :
       {0.0f, 7.0f, 1234.5f, -0.25f, 123456.7f, 1.0e-7f, 3.0e38f, std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    placed.push_back({"score", NumberText(score), 10, 10, 150, 100});
  }
  return placed;
}

TEST_F(BuiltInGlyphs, EveryGameTextIsTheSameAtTheSizeAndPlaceTheGameDrawsIt) {
  for (const Placed& p : GameTexts()) {
    SCOPED_TRACE(p.what);
    ExpectSame(p.text, 8 * p.scale_x, 16 * p.scale_y, 640, 384, p.x, p.y);
  }
}

// A table of two sizes made by hand: 'A' as a 2x2 cell with its left column inked,
// a blank, and one two-byte character with ink in its second cell only.
const CodeRun kRuns[] = {{0x20, 1, 0}, {0x41, 1, 1}, {0x8140 + 0x0F, 1, 2}};  // ' ', 'A', 0x814F ("^")
const std::uint8_t kBits[] = {
    0x00, 0x00,              // ' '
    0xC0, 0x00,              // 'A', column by column: x = 0 in both rows
    0x00, 0x00, 0x00, 0x80,  // two cells: x = 3 in the first row only
};
const GlyphTableSize kSizes[] = {{2, 2, kRuns, 3, 3, 2, kBits}};
const GlyphTable kHandMade{kSizes, 1};

TEST(GlyphTableTextRasteriser, ReadsTheBitsColumnByColumnAndCellByCell) {
  GlyphTableTextRasteriser table(kHandMade);
  std::vector<std::uint32_t> pixels(8 * 2, 0);
  const PixelRect changed = table.Draw(pixels.data(), 8, 2, 1, 0, "A \x81\x4F", 2, 2, 7);
  EXPECT_EQ(pixels, (std::vector<std::uint32_t>{0, 7, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0}))
      << "the two-byte glyph's ink lies at x = 1 + 2 + 2 + 3 = 8, just beyond the buffer";
  EXPECT_EQ(changed.x, 1);
  EXPECT_EQ(changed.width, 1);
  EXPECT_EQ(changed.height, 2);

  std::vector<std::uint32_t> wider(10 * 2, 0);
  const PixelRect both = table.Draw(wider.data(), 10, 2, 1, 0, "A \x81\x4F", 2, 2, 7);
  EXPECT_EQ(wider[8], 7u);
  EXPECT_EQ(wider[10 + 8], 0u);
  EXPECT_EQ(both.x, 1);
  EXPECT_EQ(both.width, 8);
  EXPECT_EQ(both.height, 2);
}

// The built-in table keeps its bits plane by plane; the rasteriser reads them
// column by column.
TEST(GlyphBitsFromPlanes, LaysThePlanesOutColumnByColumn) {
  struct Case {
    const char* what;
    int cell_height;
    std::vector<std::uint8_t> planes;
    std::vector<std::uint8_t> columns;
  };
  const Case cases[] = {
      {"one byte a column: as it is", 8, {1, 2, 3}, {1, 2, 3}},
      {"two bytes a column, three columns", 16, {1, 2, 3, 4, 5, 6}, {1, 4, 2, 5, 3, 6}},
      {"three bytes a column (17 rows), two columns", 17, {1, 2, 3, 4, 5, 6}, {1, 3, 5, 2, 4, 6}},
      {"no glyphs", 16, {0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t count = c.columns.empty() ? 0 : c.planes.size();
    EXPECT_EQ(GlyphBitsFromPlanes(c.planes.data(), count, c.cell_height), c.columns);
  }
}

TEST(GlyphTableTextRasteriser, AMissingCharacterOrSizeIsReportedOnceAndDrawsNothing) {
  std::vector<std::string> reports;
  GlyphTableTextRasteriser table(kHandMade, [&](const std::string& message) { reports.push_back(message); });
  std::vector<std::uint32_t> pixels(16 * 4, 0);
  // 'B' is missing; its cell still counts, so 'A' lands in the second cell.
  table.Draw(pixels.data(), 16, 4, 0, 0, "BA", 2, 2, 7);
  table.Draw(pixels.data(), 16, 4, 0, 0, "B", 2, 2, 7);
  EXPECT_EQ(pixels[2], 7u);
  EXPECT_EQ(pixels[0], 0u);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("U+0042"), std::string::npos) << reports[0];

  // Control codes and bytes that are no character are left out silently.
  table.Draw(pixels.data(), 16, 4, 0, 0, std::string("\x01\x7F\x81", 3), 2, 2, 7);
  EXPECT_EQ(reports.size(), 1u);

  const std::vector<std::uint32_t> before = pixels;
  EXPECT_EQ(table.Draw(pixels.data(), 16, 4, 0, 0, "A", 3, 3, 7).width, 0);
  EXPECT_EQ(table.Draw(pixels.data(), 16, 4, 0, 0, "A", 3, 3, 7).width, 0);
  EXPECT_EQ(pixels, before);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_NE(reports[1].find("3x3"), std::string::npos) << reports[1];
}

TEST(GlyphTableTextRasteriser, ClipsAtEveryEdgeAndFarAway) {
  GlyphTableTextRasteriser table(kHandMade);
  for (const auto& [x, y] : std::vector<std::pair<long long, long long>>{
           {-1, 0}, {0, -2}, {0, 2}, {4, 0}, {-(1LL << 40), 0}, {0, 1LL << 40}, {1LL << 40, -(1LL << 40)}}) {
    std::vector<std::uint32_t> pixels(4 * 2, 0);
    const PixelRect changed = table.Draw(pixels.data(), 4, 2, x, y, "A", 2, 2, 7);
    EXPECT_EQ(pixels, std::vector<std::uint32_t>(8, 0)) << x << "," << y;
    EXPECT_EQ(changed.width, 0) << x << "," << y;
  }
  std::vector<std::uint32_t> pixels(4 * 2, 0);
  table.Draw(pixels.data(), 4, 2, 0, 1, "A", 2, 2, 7);  // the bottom row falls off
  EXPECT_EQ(pixels, (std::vector<std::uint32_t>{0, 0, 0, 0, 7, 0, 0, 0}));
}

}  // namespace
}  // namespace glidebox
