// The layout both text rasterisers draw by: which characters a line shows, in
// which cells, what part of their ink lies in the buffer, and what was painted.
#include "screen/text/cell_walk.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace glidebox {
namespace {

const std::uint32_t kPixels[1] = {};  // the walk only asks whether there is a buffer

// A character and the buffer column where its first cell starts, negative when that lies left of
// the buffer.
struct Placed {
  std::string character;
  long long cell_x;
  bool operator==(const Placed&) const = default;
};

// Buffer and cells are both 16 rows high from row 0, so only the columns decide what shows.
std::vector<Placed> Walk(const std::string& text, long long x, int width, int cell_width = 8) {
  CellWalk walk(kPixels, width, 16, x, 0, text, cell_width, 16);
  std::vector<Placed> placed;
  while (walk.Next()) placed.push_back({std::string(walk.character()), walk.cell_x()});
  return placed;
}

TEST(CellWalk, GivesEachCharacterThatReachesIntoTheBufferWithItsCells) {
  struct Case {
    const char* what;
    std::string text;
    long long x;
    int width;
    std::vector<Placed> placed;
  };
  // From x -20 with cells of 8, "A" ends at -12 and "B" at -4, so "C" is the first to reach column
  // 0. A two-byte character is 16 wide, so the pair at -15 still covers column 0.
  const Case cases[] = {
      {"one cell a byte", "A\x82\xA0Z", 0, 64, {{"A", 0}, {"\x82\xA0", 8}, {"Z", 24}}},
      {"a stray lead byte is a character of one cell", "\x82\x30\x82", 0, 64, {{"\x82", 0}, {"0", 8}, {"\x82", 16}}},
      {"cells left of the buffer are passed over", "ABC\x82\xA0", -20, 64, {{"C", -4}, {"\x82\xA0", 4}}},
      {"a pair reaching in by its second cell", "\x82\xA0Z", -15, 64, {{"\x82\xA0", -15}, {"Z", 1}}},
      {"the walk ends at the right edge", "ABCD", 4, 20, {{"A", 4}, {"B", 12}}},
      {"far left", "AB", LLONG_MIN, 64, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Walk(c.text, c.x, c.width), c.placed) << c.what;
}

// Drawable depends on the buffer, the text and the cell size, and stays true when only the
// position puts every cell outside.
TEST(CellWalk, NothingShowsWithoutABufferTextOrCellsOrWithEveryCellOutside) {
  struct Case {
    const char* what;
    const std::uint32_t* pixels;
    int width, height;
    long long x, y;
    std::string text;
    int cell_width, cell_height;
    bool drawable;
  };
  // The far edges are exclusive: x 16 or y 16 is already outside a 16 x 16 buffer, and 16 rows
  // from y -16 end just before row 0.
  const Case cases[] = {
      {"no buffer", nullptr, 16, 16, 0, 0, "A", 8, 16, false},
      {"an empty buffer", kPixels, 0, 16, 0, 0, "A", 8, 16, false},
      {"no text", kPixels, 16, 16, 0, 0, "", 8, 16, false},
      {"cells of no width", kPixels, 16, 16, 0, 0, "A", 0, 16, false},
      {"cells of negative height", kPixels, 16, 16, 0, 0, "A", 8, -1, false},
      {"at the right edge", kPixels, 16, 16, 16, 0, "A", 8, 16, true},
      {"at the bottom edge", kPixels, 16, 16, 0, 16, "A", 8, 16, true},
      {"just above the top", kPixels, 16, 16, 0, -16, "A", 8, 16, true},
      {"far below", kPixels, 16, 16, 0, LLONG_MAX, "A", 8, 16, true},
  };
  for (const Case& c : cases) {
    CellWalk walk(c.pixels, c.width, c.height, c.x, c.y, c.text, c.cell_width, c.cell_height);
    EXPECT_EQ(walk.Drawable(), c.drawable) << c.what;
    EXPECT_FALSE(walk.Shows()) << c.what;
    EXPECT_FALSE(walk.Next()) << c.what;
    EXPECT_TRUE(walk.Painted().Empty()) << c.what;
  }
  CellWalk one_row(kPixels, 16, 16, 0, -15, "A", 8, 16);
  EXPECT_TRUE(one_row.Shows()) << "the last row of the cells is the buffer's first";
}

TEST(CellWalk, PaintGivesTheInkInsideTheBufferAndPaintedHoldsAllOfIt) {
  // Cells of 8 x 16 from (-3, -2) in a buffer of 12 x 10: "A" at x -3, "B" at 5,
  // "C" at 13 (beyond the right edge).
  CellWalk walk(kPixels, 12, 10, -3, -2, "ABC", 8, 16);
  ASSERT_TRUE(walk.Next());
  // Boxes are left, top, right, bottom within the character's cells, the last two exclusive. With
  // the cells at (-3, -2), the buffer's column 0 is cell column 3, its row 0 is cell row 2, and
  // its bottom edge 10 is cell row 12.
  EXPECT_EQ(walk.Paint({1, 1, 7, 15}), (CellBox{3, 2, 7, 12})) << "cut at the left, the top and the bottom";
  EXPECT_EQ(walk.Paint({0, 0, 3, 16}), CellBox{}) << "ink only left of the buffer";
  EXPECT_EQ(walk.Paint({}), CellBox{}) << "no ink";
  EXPECT_EQ(walk.cell_y(), -2);
  ASSERT_TRUE(walk.Next());
  EXPECT_EQ(walk.cell_x(), 5);
  // The buffer's right edge 12 less the cell's 5 leaves 7 columns.
  EXPECT_EQ(walk.Paint({2, 4, 8, 6}), (CellBox{2, 4, 7, 6})) << "cut at the right";
  EXPECT_FALSE(walk.Next());
  // The union of both cut boxes in buffer coordinates: "A" gave columns 0 to 4 and rows 0 to 10,
  // "B" columns 7 to 12 and rows 2 to 4.
  const PixelRect painted = walk.Painted();
  EXPECT_EQ(painted.x, 0);
  EXPECT_EQ(painted.y, 0);
  EXPECT_EQ(painted.width, 12);
  EXPECT_EQ(painted.height, 10);

  CellWalk inside(kPixels, 64, 64, 10, 20, "A", 8, 16);
  ASSERT_TRUE(inside.Next());
  // Ink wholly inside comes back uncut; Painted adds the cell's origin, so 10 + 2 is 12 and 20 + 3
  // is 23.
  EXPECT_EQ(inside.Paint({2, 3, 5, 9}), (CellBox{2, 3, 5, 9}));
  EXPECT_EQ(inside.Painted().x, 12);
  EXPECT_EQ(inside.Painted().y, 23);
  EXPECT_EQ(inside.Painted().width, 3);
  EXPECT_EQ(inside.Painted().height, 6);
}

}  // namespace
}  // namespace glidebox
