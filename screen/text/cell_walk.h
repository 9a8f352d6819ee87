#pragma once
// The layout that every text rasteriser shares: a line of code page 932 text in
// cells from the first cell's top-left corner at (x, y) to the right, a one-byte
// character in one cell and a two-byte character in two (Cp932CharLengthAt), each
// character's ink cut to the width x height buffer, and the rectangle of all that
// was painted. A rasteriser looks up each character's glyph and paints the part
// of its ink the walk gives back; nothing else.
//
//   CellWalk walk(pixels, width, height, x, y, cp932, cell_width, cell_height);
//   while (walk.Next()) {
//     const CellBox shown = walk.Paint(InkOf(walk.character()));
//     ... paint the glyph's pixels inside `shown` at (walk.cell_x(), walk.cell_y())
//   }
//   return walk.Painted();

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "screen/window_system/pixel_rect.h"

namespace glidebox {

// A box inside a character's cells, half-open, relative to their top-left
// corner: a glyph's ink, or the part of it that lies in the buffer.
struct CellBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return left >= right || top >= bottom; }
  bool operator==(const CellBox&) const = default;
};

class CellWalk {
 public:
  CellWalk(const std::uint32_t* pixels, int width, int height, long long x, long long y, std::string_view cp932,
           int cell_width, int cell_height);

  // Whether there is anything to draw at all: a buffer, a text, cells of some size.
  bool Drawable() const;
  // Whether, besides, any of the text's cells lie in the buffer.
  bool Shows() const;

  // Moves to the next character whose cells reach into the buffer; false when
  // no more do (or nothing Shows).
  bool Next();
  // The current character (one or two bytes) and the top-left corner of its cells.
  std::string_view character() const { return character_; }
  long long cell_x() const { return cell_x_; }
  long long cell_y() const { return y_; }

  // The part of `ink`, a box in the current character's cells, that lies in the
  // buffer, counted as painted; empty when none of it does.
  CellBox Paint(const CellBox& ink);

  // All that Paint counted, in buffer pixels; empty when nothing.
  PixelRect Painted() const { return painted_; }

 private:
  const std::uint32_t* pixels_;
  int width_, height_;
  long long x_, y_;
  std::string_view text_;
  int cell_width_, cell_height_;
  std::size_t next_ = 0;  // the byte where the next character begins
  long long next_x_;      // and the left edge of its cells
  std::string_view character_;
  long long cell_x_ = 0;
  PixelRect painted_;
};

}  // namespace glidebox
