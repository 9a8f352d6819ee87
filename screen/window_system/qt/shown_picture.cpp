#include "screen/window_system/qt/shown_picture.h"

#include <algorithm>
#include <cstring>

namespace glidebox {

void ShownPicture::Reset(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  shown_.assign(static_cast<std::size_t>(width_) * height_, 0);
}

QRegion ShownPicture::Differing(const std::uint32_t* pixels, const QRegion& changed) const {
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
    for (int y = r.top(); y <= r.bottom(); ++y) {
      const std::size_t start = static_cast<std::size_t>(y) * width_ + r.left();
      const std::uint32_t* now = pixels + start;
      const std::uint32_t* was = shown_.data() + start;
      if (std::memcmp(now, was, static_cast<std::size_t>(r.width()) * sizeof(std::uint32_t)) == 0) continue;
      int first = 0;
      while (now[first] == was[first]) ++first;
      int last = r.width() - 1;
      while (now[last] == was[last]) --last;
      left = std::min(left, r.left() + first);
      right = std::max(right, r.left() + last);
      if (top < 0) top = y;
      bottom = y;
    }
    if (top >= 0) differing += QRect(QPoint(left, top), QPoint(right, bottom));
  }
  return differing;
}

void ShownPicture::Painted(const std::uint32_t* pixels, const QRegion& painted) {
  if (pixels == nullptr) return;
  const QRect bounds(0, 0, width_, height_);
  for (const QRect& box : painted) {
    const QRect r = box & bounds;
    if (r.isEmpty()) continue;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      const std::size_t start = static_cast<std::size_t>(y) * width_ + r.left();
      std::memcpy(shown_.data() + start, pixels + start, static_cast<std::size_t>(r.width()) * sizeof(std::uint32_t));
    }
  }
}

}  // namespace glidebox
