#pragma once
// What the window shows: the presenter's snapshot of the picture (see
// picture_presenter.h), wrapped as a QImage for painting without a copy, and
// the boxes it presents as QRegions.

#include <QImage>
#include <QRegion>
#include <vector>

#include "screen/window_system/picture_snapshot.h"
#include "screen/window_system/pixel_rect.h"

namespace glidebox {

class ShownPicture {
 public:
  // `snapshot` outlives this.
  explicit ShownPicture(const PictureSnapshot& snapshot) : snapshot_(snapshot) {}
  // Wraps the snapshot again once it has started over (a new window).
  void Wrap();
  // The snapshot as Format_RGB32; valid until the snapshot starts over.
  const QImage& image() const { return image_; }
  int width() const { return snapshot_.width(); }
  int height() const { return snapshot_.height(); }
  // Boxes of picture pixels, which may overlap, as one region.
  static QRegion RegionOf(const std::vector<PixelRect>& boxes);

 private:
  const PictureSnapshot& snapshot_;
  QImage image_;
};

}  // namespace glidebox
