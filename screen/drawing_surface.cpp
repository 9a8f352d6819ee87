/*
 * Fills boxes of one colour in the pixel array and lets memory_ spare the stores that would change
 * nothing. A fill is clipped, reduced to the parts memory_ cannot vouch for, stored, and then
 * reported back to memory_ so that later fills can skip it.
 */
#include "screen/drawing_surface.h"

#include <algorithm>

#include "screen/colour_table.h"

namespace glidebox {

DrawingSurface::DrawingSurface(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kColourTable[colour::kBlack]) {}

PixelRect DrawingSurface::FillInclusive(long long x1, long long y1, long long x2, long long y2, std::uint32_t rgb) {
  // Clip in 64 bits: the corners may lie anywhere in the 32-bit pixel range.
  const long long left = std::max(x1, 0LL);
  const long long top = std::max(y1, 0LL);
  // With a width of 100, x2 = 150 is cut to 99; a box starting at x1 = 120 then has left > right
  // and is dropped.
  const long long right = std::min(x2, static_cast<long long>(width_) - 1);
  const long long bottom = std::min(y2, static_cast<long long>(height_) - 1);
  if (left > right || top > bottom) return {};

  const PixelRect painted{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left + 1),
                          static_cast<int>(bottom - top + 1)};
  // Only what is not known to be of the colour already is stored.
  PixelRect parts[2];
  const int count = memory_.NotYet(painted, rgb, parts);
  // Leaves revision_ alone, so a picture composed from this surface need not be composed again.
  if (count == 0) return {};
  PixelRect changed;
  for (int i = 0; i < count; ++i) {
    const PixelRect& part = parts[i];
    for (int y = part.y; y < part.y + part.height; ++y) {
      auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_;
      std::fill(row + part.x, row + part.x + part.width, rgb);
    }
    changed = BoundingBox(changed, part);
  }
  ++revision_;
  // The whole clipped box is reported, not just the stored parts, because the rest already held
  // rgb.
  memory_.Filled(painted, rgb);
  return changed;
}

void DrawingSurface::FillAll(std::uint32_t rgb) {
  std::fill(pixels_.begin(), pixels_.end(), rgb);
  ++revision_;
  memory_.ForgetAll();
  memory_.Filled({0, 0, width_, height_}, rgb);
}

}  // namespace glidebox
