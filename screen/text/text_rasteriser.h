#pragma once
// Draws code page 932 text into a pixel buffer with stretched glyph cells.

#include <cstdint>
#include <string_view>

#include "screen/window_system/pixel_rect.h"

namespace glidebox {

class TextRasteriser {
 public:
  virtual ~TextRasteriser() = default;
  // Paints only the glyph pixels of `cp932`, in `rgb`, into the width x height
  // buffer of 0xFFRRGGBB words: the first cell's top-left corner at (x, y), a
  // one-byte character in one cell of cell_width x cell_height pixels, a two-byte
  // character in two cells side by side; clipped to the buffer. Every other pixel
  // keeps its value. Returns the rectangle that may have changed (clipped).
  virtual PixelRect Draw(std::uint32_t* pixels, int width, int height, long long x, long long y, std::string_view cp932,
                         int cell_width, int cell_height, std::uint32_t rgb) = 0;
};

}  // namespace glidebox
