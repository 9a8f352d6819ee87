#pragma once
// The part of the picture that changed since it was last presented, as a short
// list of rectangles: a box that lies next to or over one already listed is
// merged with it when that adds few pixels, so a pillar's four boxes become
// one rectangle, while pillars far apart stay apart. For every backend that
// shows the picture.

#include <cstddef>
#include <vector>

#include "screen/window_system/pixel_rect.h"

namespace glidebox {

class ChangedArea {
 public:
  // At most this many rectangles are kept; beyond it the two whose union
  // wastes least are merged.
  static constexpr std::size_t kMostRects = 16;

  void Add(const PixelRect& changed);
  bool Empty() const { return rects_.empty(); }
  // Every changed pixel lies in one of them (they may overlap).
  const std::vector<PixelRect>& rects() const { return rects_; }
  void Clear() { rects_.clear(); }

 private:
  std::vector<PixelRect> rects_;
};

}  // namespace glidebox
