#pragma once
// What the window shows: the presenter's snapshot of the picture (see
// picture_presenter.h), wrapped as a QImage for painting without a copy, the
// boxes it presents as QRegions, and the view's pixels drawn from it.

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <cstdint>
#include <vector>

#include "screen/window_system/picture_snapshot.h"
#include "screen/window_system/pixel_rect.h"

namespace glidebox {

class ShownPicture {
 public:
  // `snapshot` outlives this.
  explicit ShownPicture(PictureSnapshot& snapshot) : snapshot_(snapshot) {}
  // Wraps the snapshot again once it has started over (a new window).
  void Wrap();
  // The snapshot moves into memory the display reads from, and back out
  // before that memory goes (PictureSnapshot::Lend, Reclaim); wrapped anew.
  void Lend(std::uint32_t* memory);
  void Reclaim(const std::uint32_t* memory);
  // Writes `region` of a view (its own pixels) that shows the snapshot from
  // picture pixel `origin` at its top-left corner, one view pixel a picture
  // pixel, into `target` (words 0x??RRGGBB, `stride` words a row apart):
  // the snapshot's pixels, black beyond the picture, and `inverted` (view
  // pixels, a text cursor) inverted. Exactly what the view paints there.
  void DrawView(QPoint origin, const QRegion& region, const QRegion& inverted, std::uint32_t* target, int stride) const;
  // The snapshot as Format_RGB32; valid until the snapshot starts over.
  const QImage& image() const { return image_; }
  // The snapshot's words, as image() has them.
  const std::uint32_t* pixels() const { return snapshot_.pixels(); }
  int width() const { return snapshot_.width(); }
  int height() const { return snapshot_.height(); }
  // Boxes of picture pixels, which may overlap, as one region.
  static QRegion RegionOf(const std::vector<PixelRect>& boxes);

 private:
  PictureSnapshot& snapshot_;
  QImage image_;
};

}  // namespace glidebox
