#pragma once
// One fuzz input for any TextRasteriser: a buffer, a place, a cell size, a
// colour and bytes, all taken from the input. Whatever they are, drawing paints
// only the buffer (guard zones around it stay as they were), only in the colour
// asked for, only inside the rectangle it returns, which lies in the buffer.

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "screen/text/text_rasteriser.h"
#include "tests/fuzz/fuzz_check.h"

namespace glidebox::fuzz {

// A cell side: mostly small, sometimes an edge (nothing, negative, the largest
// side drawn and beyond).
inline int CellSide(ByteReader& in, int largest_drawn) {
  const std::uint8_t pick = in.Byte();
  if (pick < 0xF0) return 1 + pick % 64;
  const int edges[] = {0, -1, INT_MIN, INT_MAX, largest_drawn + 1, 1000, 200, 2 * largest_drawn};
  return edges[pick % 8];
}

struct CellSize {
  int width;
  int height;
};

// Mostly near the buffer, sometimes far away on either side.
inline long long Place(ByteReader& in) {
  const std::uint8_t pick = in.Byte();
  if (pick < 0xF0) return static_cast<long long>(in.Byte()) - 160;
  const long long edges[] = {LLONG_MIN, LLONG_MAX, LLONG_MIN + 1, LLONG_MAX - 1, INT_MIN, INT_MAX, -5000, 5000};
  return edges[pick % 8];
}

// `favoured`: cell sizes the rasteriser draws best (a table's own sizes), picked
// for about half of the inputs when there are any.
inline void CheckDraw(TextRasteriser& rasteriser, const std::uint8_t* data, std::size_t size, int largest_drawn,
                      const std::vector<CellSize>& favoured = {}) {
  ByteReader in(data, size);
  const int width = 1 + in.Byte() % 96;
  const int height = 1 + in.Byte() % 96;
  int cell_width = CellSide(in, largest_drawn);
  int cell_height = CellSide(in, largest_drawn);
  if (!favoured.empty() && cell_width % 2 == 0) {
    const CellSize& chosen = favoured[static_cast<std::size_t>(cell_height) % favoured.size()];
    cell_width = chosen.width;
    cell_height = chosen.height;
  }
  const long long x = Place(in);
  const long long y = Place(in);
  constexpr std::uint32_t kBackground = 0xFF123456;
  std::uint32_t rgb = 0xFF000000 | static_cast<std::uint32_t>(in.Long() & 0xFFFFFF);
  if (rgb == kBackground) rgb ^= 1;
  const std::string text(in.Rest().substr(0, 48));

  constexpr std::size_t kGuard = 4096;  // words on either side
  constexpr std::uint32_t kGuardWord = 0xA5C3E1F0;
  const std::size_t area = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<std::uint32_t> memory(kGuard + area + kGuard, kGuardWord);
  std::uint32_t* const pixels = memory.data() + kGuard;
  std::fill(pixels, pixels + area, kBackground);

  const PixelRect changed = rasteriser.Draw(pixels, width, height, x, y, text, cell_width, cell_height, rgb);

  for (std::size_t k = 0; k < kGuard; ++k) {
    Check(memory[k] == kGuardWord && memory[kGuard + area + k] == kGuardWord, "a pixel outside the buffer was painted");
  }
  Check(changed.width >= 0 && changed.height >= 0, "a changed rectangle of negative size");
  if (changed.width > 0 && changed.height > 0) {
    Check(
        changed.x >= 0 && changed.y >= 0 && changed.x + changed.width <= width && changed.y + changed.height <= height,
        "the changed rectangle reaches beyond the buffer");
  }
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const std::uint32_t pixel =
          pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)];
      if (pixel == kBackground) continue;
      Check(pixel == rgb, "a pixel painted in another colour");
      Check(column >= changed.x && column < changed.x + changed.width && row >= changed.y &&
                row < changed.y + changed.height,
            "a pixel painted outside the changed rectangle");
    }
  }
}

}  // namespace glidebox::fuzz
