#pragma once
// What the window shows of the picture, kept so that drawing pixels again in
// the colours they already have costs no trip to the display.
//
// The game redraws its walls and key help seven times a step with the same
// pixels; comparing a changed box with this copy costs far less than showing
// it again. The copy follows the screen: it takes the pixels of every paint.

#include <QRegion>
#include <cstdint>
#include <vector>

namespace glidebox {

class ShownPicture {
 public:
  // Nothing shown yet: every pixel counts as differing until it is painted.
  void Reset(int width, int height);
  // For each rectangle of `changed` (clipped to the picture), the bounding box
  // of its pixels that differ from what was shown.
  QRegion Differing(const std::uint32_t* pixels, const QRegion& changed) const;
  // The window has painted `painted` from `pixels`.
  void Painted(const std::uint32_t* pixels, const QRegion& painted);

 private:
  int width_ = 0;
  int height_ = 0;
  // 0 where nothing was painted yet: picture pixels are 0xFFRRGGBB, never 0.
  std::vector<std::uint32_t> shown_;
};

}  // namespace glidebox
