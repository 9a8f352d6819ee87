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
  for (const QRect& box : changed) differing += TakeBox(pixels, box);
  return differing;
}

QRegion ShownPicture::Take(const std::uint32_t* pixels, const std::vector<PixelRect>& changed) {
  QRegion differing;
  if (pixels == nullptr) return differing;
  for (const PixelRect& box : changed) differing += TakeBox(pixels, QRect(box.x, box.y, box.width, box.height));
  return differing;
}

QRect ShownPicture::TakeBox(const std::uint32_t* pixels, const QRect& box) {
  const QRect r = box & QRect(0, 0, width_, height_);
  if (r.isEmpty()) return {};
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
  if (top < 0) return {};
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace glidebox
