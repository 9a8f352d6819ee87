#include "screen/text/cell_walk.h"

#include <algorithm>

#include "screen/text/cp932_bytes.h"

namespace glidebox {

CellWalk::CellWalk(const std::uint32_t* pixels, int width, int height, long long x, long long y, std::string_view cp932,
                   int cell_width, int cell_height)
    : pixels_(pixels),
      width_(width),
      height_(height),
      x_(x),
      y_(y),
      text_(cp932),
      cell_width_(cell_width),
      cell_height_(cell_height),
      next_x_(x) {
  if (!Shows()) next_ = text_.size();
}

bool CellWalk::Drawable() const {
  return pixels_ != nullptr && width_ > 0 && height_ > 0 && !text_.empty() && cell_width_ > 0 && cell_height_ > 0;
}

bool CellWalk::Shows() const {
  // Every cell lies right of x, so nothing at or beyond the right edge shows.
  // This also keeps y small, and the sums below from overflowing.
  return Drawable() && x_ < width_ && y_ < height_ && y_ + cell_height_ > 0;
}

bool CellWalk::Next() {
  while (next_ < text_.size() && next_x_ < width_) {
    const std::size_t length = Cp932CharLengthAt(text_, next_);
    character_ = text_.substr(next_, length);
    cell_x_ = next_x_;
    next_ += length;
    next_x_ += static_cast<long long>(length) * cell_width_;
    if (next_x_ > 0) return true;  // its cells reach into the buffer
  }
  return false;
}

CellBox CellWalk::Paint(const CellBox& ink) {
  if (ink.Empty()) return {};
  // The character's cells reach into the buffer, so -cell_x_ is less than two
  // cells, and -y_ less than one.
  const long long left = std::max<long long>(ink.left, -cell_x_);
  const long long right = std::min<long long>(ink.right, width_ - cell_x_);
  const long long top = std::max<long long>(ink.top, -y_);
  const long long bottom = std::min<long long>(ink.bottom, height_ - y_);
  if (left >= right || top >= bottom) return {};
  const CellBox shown{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
  painted_ = BoundingBox(painted_, {static_cast<int>(cell_x_ + left), static_cast<int>(y_ + top),
                                    static_cast<int>(right - left), static_cast<int>(bottom - top)});
  return shown;
}

}  // namespace glidebox
