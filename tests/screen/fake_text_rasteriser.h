#pragma once
// A stand-in for the font: every character paints a recognisable mark and leaves
// the rest of its cells alone, so tests can tell cells, strokes and gaps apart.
//
// The mark of a character is the left column of its first cell (full cell
// height) and the top row across all of its cells (one cell, or two for a
// two-byte character). A blank paints nothing.

#include <algorithm>
#include <string>
#include <vector>

#include "screen/text/cp932_bytes.h"
#include "screen/text/text_rasteriser.h"

namespace glidebox::testing {

class FakeTextRasteriser : public TextRasteriser {
 public:
  struct Call {
    long long x, y;
    std::string text;
    int cell_width, cell_height;
    std::uint32_t rgb;
  };
  std::vector<Call> calls;

  PixelRect Draw(std::uint32_t* pixels, int width, int height, long long x, long long y, std::string_view cp932,
                 int cell_width, int cell_height, std::uint32_t rgb) override {
    calls.push_back({x, y, std::string(cp932), cell_width, cell_height, rgb});
    long long left = x;
    auto paint = [&](long long px, long long py) {
      if (px >= 0 && py >= 0 && px < width && py < height) pixels[py * width + px] = rgb;
    };
    for (std::size_t i = 0; i < cp932.size(); ++i) {
      const int cells = static_cast<int>(Cp932CharLengthAt(cp932, i));
      if (cp932[i] != ' ') {
        for (long long r = 0; r < cell_height; ++r) paint(left, y + r);
        for (long long c = 0; c < static_cast<long long>(cells) * cell_width; ++c) paint(left + c, y);
      }
      left += static_cast<long long>(cells) * cell_width;
      if (cells == 2) ++i;
    }
    // Clipped to the buffer, the whole run may have changed.
    const long long x0 = std::max(x, 0LL), y0 = std::max(y, 0LL);
    const long long x1 = std::min(left, static_cast<long long>(width));
    const long long y1 = std::min(y + cell_height, static_cast<long long>(height));
    if (x0 >= x1 || y0 >= y1) return {};
    return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
  }
};

}  // namespace glidebox::testing
