#include "screen/window_system/changed_area.h"

#include <algorithm>
#include <limits>

namespace glidebox {
namespace {

// Merging may add at most this many pixels beyond the two rectangles' own.
constexpr long long kWasteAllowed = 256;

// The pixels that the union's bounding box adds beyond the two rectangles.
long long Waste(const PixelRect& a, const PixelRect& b) {
  return Area(BoundingBox(a, b)) - (Area(a) + Area(b) - Area(Intersection(a, b)));
}

}  // namespace

void ChangedArea::Add(const PixelRect& changed) {
  if (changed.Empty()) return;
  PixelRect merged = changed;
  // Merge with whatever lies close enough, as long as something does.
  for (bool again = true; again;) {
    again = false;
    for (std::size_t i = 0; i < rects_.size(); ++i) {
      if (Waste(rects_[i], merged) <= kWasteAllowed) {
        merged = BoundingBox(rects_[i], merged);
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
        again = true;
        break;
      }
    }
  }
  rects_.push_back(merged);
  while (rects_.size() > kMostRects) {
    std::size_t best_i = 0, best_j = 1;
    long long best = std::numeric_limits<long long>::max();
    for (std::size_t i = 0; i < rects_.size(); ++i) {
      for (std::size_t j = i + 1; j < rects_.size(); ++j) {
        const long long waste = Waste(rects_[i], rects_[j]);
        if (waste < best) {
          best = waste;
          best_i = i;
          best_j = j;
        }
      }
    }
    rects_[best_i] = BoundingBox(rects_[best_i], rects_[best_j]);
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(best_j));
  }
}

}  // namespace glidebox
