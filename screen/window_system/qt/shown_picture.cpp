#include "screen/window_system/qt/shown_picture.h"

namespace glidebox {

void ShownPicture::Wrap() {
  image_ = snapshot_.width() > 0 && snapshot_.height() > 0
               ? QImage(reinterpret_cast<const uchar*>(snapshot_.pixels()), snapshot_.width(), snapshot_.height(),
                        static_cast<qsizetype>(snapshot_.width()) * 4, QImage::Format_RGB32)
               : QImage();
}

QRegion ShownPicture::RegionOf(const std::vector<PixelRect>& boxes) {
  QRegion region;
  for (const PixelRect& box : boxes) {
    if (!box.Empty()) region += QRect(box.x, box.y, box.width, box.height);
  }
  return region;
}

}  // namespace glidebox
