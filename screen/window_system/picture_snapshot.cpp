/*
 * Holds a second copy of the picture and narrows claimed changes down to the pixels that really
 * differ. pixels_ points either into own_ or at memory lent by the platform: Lend moves the copy
 * out and empties own_, while Reset and Reclaim bring it back. Reset must come first, since the
 * size it stores clips boxes and measures the copies.
 */
#include "screen/window_system/picture_snapshot.h"

#include <algorithm>
#include <cstring>

#include "screen/window_system/copy_words.h"

namespace glidebox {

void PictureSnapshot::Reset(const std::uint32_t* pixels, int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  const std::size_t count = static_cast<std::size_t>(width_) * height_;
  if (pixels != nullptr) {
    own_.assign(pixels, pixels + count);
  } else {
    own_.assign(count, 0xFF000000u);
  }
  pixels_ = own_.data();
}

void PictureSnapshot::Lend(std::uint32_t* memory) {
  if (memory == nullptr || memory == pixels_) return;
  std::copy(pixels_, pixels_ + static_cast<std::size_t>(width_) * height_, memory);
  pixels_ = memory;
  // Released after the copy above, which may read from it.
  own_ = {};
}

void PictureSnapshot::Reclaim(const std::uint32_t* memory) {
  if (memory == nullptr || memory != pixels_ || !own_.empty()) return;
  own_.assign(memory, memory + static_cast<std::size_t>(width_) * height_);
  pixels_ = own_.data();
}

std::vector<PixelRect> PictureSnapshot::Take(const std::uint32_t* pixels, const std::vector<PixelRect>& changed) {
  std::vector<PixelRect> differing;
  if (pixels == nullptr) return differing;
  for (const PixelRect& box : changed) {
    // Where boxes overlap, the later one finds the shared pixels already equal and does not report
    // them again.
    const PixelRect taken = TakeBox(pixels, box);
    if (!taken.Empty()) differing.push_back(taken);
  }
  return differing;
}

PixelRect PictureSnapshot::TakeBox(const std::uint32_t* pixels, const PixelRect& box) {
  if (pixels == nullptr) return {};
  const int x0 = std::max(box.x, 0), y0 = std::max(box.y, 0);
  // With width_ 100, a box at x -5 of width 20 gives x0 0 and x1 15: the outside part is cut, not
  // shifted.
  const int x1 = std::min(box.x + std::max(box.width, 0), width_);
  const int y1 = std::min(box.y + std::max(box.height, 0), height_);
  if (x1 <= x0 || y1 <= y0) return {};
  const int width = x1 - x0;
  int left = x1;
  int right = -1;
  int top = -1;
  int bottom = -1;
  const std::size_t row_bytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
  for (int y = y0; y < y1; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * width_ + x0;
    const std::uint32_t* now = pixels + start;
    std::uint32_t* was = pixels_ + start;
    int first = 0;
    if (static_cast<std::size_t>(width) <= kNarrowRow) {
      // A few words: compared in place, cheaper than a call per row.
      while (first < width && now[first] == was[first]) ++first;
      if (first == width) continue;
    } else {
      if (std::memcmp(now, was, row_bytes) == 0) continue;
      while (now[first] == was[first]) ++first;
    }
    // The row is known to differ here, so the backward scan stops at `first` at the latest.
    int last = width - 1;
    while (now[last] == was[last]) --last;
    CopyWords(was + first, now + first, static_cast<std::size_t>(last - first + 1));
    left = std::min(left, x0 + first);
    right = std::max(right, x0 + last);
    if (top < 0) top = y;
    bottom = y;
  }
  if (top < 0) return {};
  // Rows 4 and 6 differing in columns 10..12 and 3..5 give {3, 4, 10, 3}.
  return PixelRect{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace glidebox
