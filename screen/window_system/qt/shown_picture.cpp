#include "screen/window_system/qt/shown_picture.h"

#include <algorithm>
#include <cstring>

namespace glidebox {

void ShownPicture::Reset(const std::uint32_t* pixels, int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  const std::size_t count = static_cast<std::size_t>(width_) * height_;
  if (pixels != nullptr) {
    pixels_.assign(pixels, pixels + count);
  } else {
    pixels_.assign(count, 0xFF000000u);
  }
  image_ = width_ > 0 && height_ > 0
               ? QImage(reinterpret_cast<const uchar*>(pixels_.data()), width_, height_,
                        static_cast<qsizetype>(width_) * 4, QImage::Format_RGB32)
               : QImage();
}

QRegion ShownPicture::Take(const std::uint32_t* pixels, const QRegion& changed) {
  QRegion differing;
  if (pixels == nullptr) return differing;
  const QRect bounds(0, 0, width_, height_);
  for (const QRect& box : changed) {
    const QRect r = box & bounds;
    if (r.isEmpty()) continue;
    int left = r.right() + 1;
    int right = -1;
    int top = -1;
    int bottom = -1;
    const std::size_t row_bytes = static_cast<std::size_t>(r.width()) * sizeof(std::uint32_t);
    for (int y = r.top(); y <= r.bottom(); ++y) {
      const std::size_t start = static_cast<std::size_t>(y) * width_ + r.left();
      const std::uint32_t* now = pixels + start;
      std::uint32_t* was = pixels_.data() + start;
      if (std::memcmp(now, was, row_bytes) == 0) continue;
      int first = 0;
      while (now[first] == was[first]) ++first;
      int last = r.width() - 1;
      while (now[last] == was[last]) --last;
      std::memcpy(was + first, now + first, static_cast<std::size_t>(last - first + 1) * sizeof(std::uint32_t));
      left = std::min(left, r.left() + first);
      right = std::max(right, r.left() + last);
      if (top < 0) top = y;
      bottom = y;
    }
    if (top >= 0) differing += QRect(QPoint(left, top), QPoint(right, bottom));
  }
  return differing;
}

}  // namespace glidebox
