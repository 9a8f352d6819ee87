/*
 * Keeps a QImage laid over the picture snapshot's own pixels, and turns the boxes the snapshot
 * reports as differing into one region, merging any that overlap.
 */
#include "screen/window_system/qt/shown_picture.h"

namespace glidebox {

void ShownPicture::Reset(const std::uint32_t* pixels, int width, int height) {
  snapshot_.Reset(pixels, width, height);
  // The image only borrows the snapshot's memory, so it is built after the snapshot's reset; a row
  // is width times 4 bytes, 40 for 10 pixels.
  image_ = snapshot_.width() > 0 && snapshot_.height() > 0
               ? QImage(reinterpret_cast<const uchar*>(snapshot_.pixels()), snapshot_.width(), snapshot_.height(),
                        static_cast<qsizetype>(snapshot_.width()) * 4, QImage::Format_RGB32)
               : QImage();
}

QRegion ShownPicture::Take(const std::uint32_t* pixels, const QRegion& changed) {
  std::vector<PixelRect> boxes;
  for (const QRect& box : changed) boxes.push_back(PixelRect{box.x(), box.y(), box.width(), box.height()});
  return Take(pixels, boxes);
}

QRegion ShownPicture::Take(const std::uint32_t* pixels, const std::vector<PixelRect>& changed) {
  QRegion differing;
  for (const PixelRect& box : snapshot_.Take(pixels, changed)) differing += AsQRect(box);
  return differing;
}

QRect ShownPicture::AsQRect(const PixelRect& box) {
  return box.Empty() ? QRect() : QRect(box.x, box.y, box.width, box.height);
}

}  // namespace glidebox
