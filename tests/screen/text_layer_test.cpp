/*
 * Checks a grid of 80 by 24 text cells that is written at a cursor and holds code page 932 bytes.
 * Each test writes text and control characters to a fresh layer and reads back rows, cursor,
 * clipboard text or revision. Rows come back at full width, so shorter expectations are filled up
 * with blanks first. The cursor carries on from one write to the next, which some tests use to
 * build their state in steps.
 */
#include "screen/text_layer.h"

#include <gtest/gtest.h>

#include <string>

namespace glidebox {
namespace {

// Counts bytes, not characters, so a two-byte character fills two cells. A text longer than a row
// would be cut.
std::string Padded(std::string row) {
  row.resize(TextLayer::kColumns, ' ');
  return row;
}

TEST(TextLayer, StartsBlankWithTheCursorHome) {
  TextLayer layer;
  EXPECT_TRUE(layer.IsBlank());
  EXPECT_EQ(layer.cursor_column(), 0);
  EXPECT_EQ(layer.cursor_row(), 0);
  for (int row = 0; row < TextLayer::kRows; ++row) EXPECT_EQ(layer.Row(row), Padded(""));
  EXPECT_EQ(layer.ClipboardText(), "");
}

TEST(TextLayer, CarriageReturnAndLineFeed) {
  struct Case {
    const char* what;
    std::string text;
    std::string row0, row1;
    int column, row;
  };
  // Carriage return and line feed act separately: in "ab\ncd" the cursor drops from column 2 of
  // row 0 to column 2 of row 1, so "cd" ends at column 4.
  const Case cases[] = {
      {"plain", "abc", "abc", "", 3, 0},
      {"CR LF starts a new line", "ab\r\ncd", "ab", "cd", 2, 1},
      {"leading CR LF", "\r\nxy", "", "xy", 2, 1},
      {"a line feed alone keeps the column", "ab\ncd", "ab", "  cd", 4, 1},
      {"a carriage return alone overwrites", "abc\rX", "Xbc", "", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextLayer layer;
    layer.Write(c.text);
    EXPECT_EQ(layer.Row(0), Padded(c.row0));
    EXPECT_EQ(layer.Row(1), Padded(c.row1));
    EXPECT_EQ(layer.cursor_column(), c.column);
    EXPECT_EQ(layer.cursor_row(), c.row);
  }
}

TEST(TextLayer, WrapsPastTheLastColumn) {
  TextLayer layer;
  layer.Write(std::string(80, 'x'));
  EXPECT_EQ(layer.Row(0), std::string(80, 'x'));
  // The cursor wraps as soon as the last cell is filled, not when the next character arrives.
  EXPECT_EQ(layer.cursor_column(), 0);
  EXPECT_EQ(layer.cursor_row(), 1);
  layer.Write("yz");
  EXPECT_EQ(layer.Row(1), Padded("yz"));
  EXPECT_EQ(layer.cursor_column(), 2);
}

TEST(TextLayer, ScrollsUpPastTheLastRow) {
  TextLayer layer;
  std::string text;
  // Line n is first written to row n + 1. Two scrolls move it to row n - 1, which puts L1 on row 0
  // and L24 on row 23.
  for (int line = 0; line < 25; ++line) text += "\r\nL" + std::to_string(line);
  layer.Write(text);
  // 26 rows were written to (the first one empty): the top two went away.
  EXPECT_EQ(layer.Row(0), Padded("L1"));
  EXPECT_EQ(layer.Row(23), Padded("L24"));
  EXPECT_EQ(layer.cursor_row(), 23);
  EXPECT_EQ(layer.cursor_column(), 3);

  // Wrapping on the last row scrolls as well, and the new last row is blank.
  TextLayer full;
  // The last 'b' fills row 23 and wraps, so the full row moves up to 22 at once.
  full.Write(std::string(23 * 80, 'a') + std::string(80, 'b'));
  EXPECT_EQ(full.Row(22), std::string(80, 'b'));
  EXPECT_EQ(full.Row(23), Padded(""));
  EXPECT_EQ(full.cursor_row(), 23);
  EXPECT_EQ(full.cursor_column(), 0);
}

TEST(TextLayer, TwoByteCharactersStayWhole) {
  const std::string a = "\x82\xa0";  // one full-width character
  TextLayer layer;
  layer.Write(std::string(79, '.') + a);
  // No room for both bytes in column 79: the character goes to the next row.
  EXPECT_EQ(layer.Row(0), std::string(79, '.') + " ");
  EXPECT_EQ(layer.Row(1), Padded(a));
  EXPECT_EQ(layer.cursor_column(), 2);
  EXPECT_EQ(layer.cursor_row(), 1);

  TextLayer fits;
  // 78 cells and the two bytes fill the row exactly, so only the "z" wraps.
  fits.Write(std::string(78, '.') + a + "z");
  EXPECT_EQ(fits.Row(0), std::string(78, '.') + a);
  EXPECT_EQ(fits.Row(1), Padded("z"));

  // A lead byte that starts no character takes one cell, and what follows it is
  // handled on its own.
  TextLayer broken;
  // A carriage return cannot be a second byte, so the line break still takes effect; the last lead
  // byte has nothing after it.
  broken.Write("\x82\r\n\x82");
  EXPECT_EQ(broken.Row(0), Padded("\x82"));
  EXPECT_EQ(broken.Row(1), Padded("\x82"));
  EXPECT_EQ(broken.cursor_column(), 1);
}

TEST(TextLayer, ClipboardTextDropsTrailingBlanksAndBlankRows) {
  TextLayer layer;
  layer.Write("  first  row   \r\n\r\n\x8f\x49\x97\xb9 \r\n");
  layer.Write(std::string(80, 'w'));
  // Leading and inner blanks stay, the empty second row is gone, and the last row kept ends in CR
  // LF too.
  EXPECT_EQ(layer.ClipboardText(), "  first  row\r\n\x8f\x49\x97\xb9\r\n" + std::string(80, 'w') + "\r\n");
}

TEST(TextLayer, ClearBlanksAndRevisionCountsChanges) {
  TextLayer layer;
  const auto start = layer.revision();
  layer.Write("\r\n");  // only the cursor moves
  EXPECT_EQ(layer.revision(), start);
  layer.Write("abc");
  EXPECT_GT(layer.revision(), start);
  const auto written = layer.revision();
  layer.set_colour(0xFF123456u);
  // A new colour counts as a change although no cell was written.
  EXPECT_GT(layer.revision(), written);

  layer.Clear();
  EXPECT_TRUE(layer.IsBlank());
  EXPECT_EQ(layer.cursor_column(), 0);
  EXPECT_EQ(layer.cursor_row(), 0);
  // Clearing resets the cells and the cursor but keeps the colour.
  EXPECT_EQ(layer.colour(), 0xFF123456u);
}

}  // namespace
}  // namespace glidebox
