#include "screen/drawing_surface.h"

#include <algorithm>

#include "screen/colour_table.h"

namespace glidebox {
namespace {

// `rows` rows of `Width` pixels from `first` down, `stride` pixels apart,
// written straight down the columns without the set-up of a fill per row.
template <int Width>
void FillColumns(std::uint32_t* first, std::ptrdiff_t stride, int rows, std::uint32_t rgb) {
  for (int row = 0; row < rows; ++row, first += stride) {
    for (int column = 0; column < Width; ++column) first[column] = rgb;
  }
}

// A box of a few columns goes straight down (a moving pillar stores strips two
// pixels wide and up to 275 rows high, several every step); a wider one a row
// at a time.
void FillPart(std::uint32_t* first, std::ptrdiff_t stride, int width, int rows, std::uint32_t rgb) {
  switch (width) {
    case 1: return FillColumns<1>(first, stride, rows, rgb);
    case 2: return FillColumns<2>(first, stride, rows, rgb);
    case 3: return FillColumns<3>(first, stride, rows, rgb);
    case 4: return FillColumns<4>(first, stride, rows, rgb);
    default:
      for (int row = 0; row < rows; ++row, first += stride) std::fill(first, first + width, rgb);
  }
}

}  // namespace

DrawingSurface::DrawingSurface(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kColourTable[colour::kBlack]) {}

PixelRect DrawingSurface::FillInclusive(long long x1, long long y1, long long x2, long long y2, std::uint32_t rgb) {
  // Clip in 64 bits: the corners may lie anywhere in the 32-bit pixel range.
  const long long left = std::max(x1, 0LL);
  const long long top = std::max(y1, 0LL);
  const long long right = std::min(x2, static_cast<long long>(width_) - 1);
  const long long bottom = std::min(y2, static_cast<long long>(height_) - 1);
  if (left > right || top > bottom) return {};

  const PixelRect painted{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left + 1),
                          static_cast<int>(bottom - top + 1)};
  // Only what is not known to be of the colour already is stored.
  PixelRect parts[2];
  const int count = memory_.NotYet(painted, rgb, parts);
  if (count == 0) return {};
  PixelRect changed;
  for (int i = 0; i < count; ++i) {
    const PixelRect& part = parts[i];
    FillPart(pixels_.data() + static_cast<std::ptrdiff_t>(part.y) * width_ + part.x, width_, part.width, part.height,
             rgb);
    changed = BoundingBox(changed, part);
  }
  ++revision_;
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
