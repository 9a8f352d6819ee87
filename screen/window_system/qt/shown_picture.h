#pragma once
// What the window shows: the platform-free snapshot of the picture (see
// picture_snapshot.h), wrapped as a QImage for painting and with its
// differing boxes as QRegions.

#include <QImage>
#include <QRegion>
#include <cstdint>
#include <vector>

#include "screen/window_system/picture_snapshot.h"
#include "screen/window_system/pixel_rect.h"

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
  int width() const { return snapshot_.width(); }
  int height() const { return snapshot_.height(); }

 private:
  static QRect AsQRect(const PixelRect& box);

  PictureSnapshot snapshot_;
  QImage image_;
};

}  // namespace glidebox
