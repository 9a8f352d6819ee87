#pragma once
// A screen of 80 x 24 character cells kept with the window and drawn over the
// picture, each character in the text colour on a transparent background.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glidebox {

class TextLayer {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 24;

  TextLayer();

  // Every cell blank, cursor to the top-left cell.
  void Clear();
  // Writes code page 932 text at the cursor: "\r" returns to column 0, "\n"
  // moves down a row; writing past the last column wraps, past the last row the
  // layer scrolls up one row. A two-byte character never splits across rows.
  void Write(std::string_view cp932);

  int cursor_column() const { return cursor_column_; }
  int cursor_row() const { return cursor_row_; }
  bool cursor_visible() const { return cursor_visible_; }
  void set_cursor_visible(bool visible) { cursor_visible_ = visible; }

  // The text colour (0xFFRRGGBB) chosen by the window's foreground code.
  std::uint32_t colour() const { return colour_; }
  void set_colour(std::uint32_t rgb) {
    if (rgb == colour_) return;
    colour_ = rgb;
    ++revision_;
  }

  // Row r as 80 bytes of code page 932 (blanks where nothing was written).
  std::string_view Row(int row) const;
  bool IsBlank() const;
  // Each row with trailing blanks removed and followed by "\r\n"; blank rows left out.
  std::string ClipboardText() const;
  // Counts changes, so a composed picture knows when to compose again.
  std::uint64_t revision() const { return revision_; }

 private:
  std::vector<char> cells_;
  int cursor_column_ = 0;
  int cursor_row_ = 0;
  bool cursor_visible_ = false;
  std::uint32_t colour_ = 0xFF000000u;
  std::uint64_t revision_ = 0;
};

}  // namespace glidebox
