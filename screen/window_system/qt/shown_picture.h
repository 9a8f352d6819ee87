#pragma once
// What the window shows: a whole snapshot of the picture, taken at the last
// presentation. The window always paints from this copy, never from the live
// picture, so whatever Qt paints (an expose, a scroll, a restore) shows one
// state the picture really had, even while the program is half-way through
// drawing the next one.
//
// Taking changed boxes into the snapshot also tells which pixels really
// differ from what was shown, so pixels drawn again in their own colours
// cost no trip to the display.

#include <QImage>
#include <QRegion>
#include <cstdint>
#include <vector>

#include "screen/window_system/window_system.h"

namespace glidebox {

class ShownPicture {
 public:
  // Starts over with the whole picture (black where `pixels` is null).
  void Reset(const std::uint32_t* pixels, int width, int height);
  // Copies the boxes of `changed` (clipped to the picture) from `pixels` into
  // the snapshot; returns, for each box, the bounding box of its pixels that
  // differed from the snapshot.
  QRegion Take(const std::uint32_t* pixels, const QRegion& changed);
  // The same for a list of boxes, which may overlap.
  QRegion Take(const std::uint32_t* pixels, const std::vector<PixelRect>& changed);
  // The snapshot, wrapped without copying (Format_RGB32); valid until Reset.
  const QImage& image() const { return image_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  // Takes one box; returns the bounding box of its pixels that differed.
  QRect TakeBox(const std::uint32_t* pixels, const QRect& box);

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
  QImage image_;
};

}  // namespace glidebox
