/*
 * Keeps a QImage pointed at the snapshot's current memory, and composes view pixels row by row:
 * black, picture, black, then the cursor inverted on top.
 */
#include "screen/window_system/qt/shown_picture.h"

#include <algorithm>

#include "screen/window_system/copy_words.h"

namespace glidebox {

// The QImage borrows the snapshot's words, so it must be made anew whenever they move; an empty
// snapshot gives a null image.
void ShownPicture::Wrap() {
  image_ = snapshot_.width() > 0 && snapshot_.height() > 0
               ? QImage(reinterpret_cast<const uchar*>(snapshot_.pixels()), snapshot_.width(), snapshot_.height(),
                        static_cast<qsizetype>(snapshot_.width()) * 4, QImage::Format_RGB32)
               : QImage();
}

void ShownPicture::Lend(std::uint32_t* memory) {
  snapshot_.Lend(memory);
  Wrap();
}

void ShownPicture::Reclaim(const std::uint32_t* memory) {
  snapshot_.Reclaim(memory);
  Wrap();
}

void ShownPicture::DrawView(QPoint origin, const QRegion& region, const QRegion& inverted, std::uint32_t* target,
                            int stride) const {
  // The picture in view coordinates: with origin (10, 0) and width 100 it spans view columns -10
  // to 89, and view column 5 reads picture column 15.
  const QRect picture(-origin, QSize(width(), height()));
  const std::uint32_t* pixels = snapshot_.pixels();
  for (const QRect& r : region) {
    const QRect shown = r & picture;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      std::uint32_t* row = target + static_cast<std::size_t>(y) * stride;
      if (shown.isEmpty() || y < shown.top() || y > shown.bottom()) {
        // QRect's right() is the last column inside, hence the + 1.
        std::fill(row + r.left(), row + r.right() + 1, 0u);
        continue;
      }
      std::fill(row + r.left(), row + shown.left(), 0u);
      const std::uint32_t* from =
          pixels + static_cast<std::size_t>(y + origin.y()) * width() + shown.left() + origin.x();
      CopyWords(row + shown.left(), from, static_cast<std::size_t>(shown.width()));
      std::fill(row + shown.right() + 1, row + r.right() + 1, 0u);
    }
  }
  // Clipped to the pixels just rewritten: inverting one that is still inverted would turn it back.
  const QRegion cursor = inverted & region;
  for (const QRect& r : cursor) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      std::uint32_t* row = target + static_cast<std::size_t>(y) * stride;
      for (int x = r.left(); x <= r.right(); ++x) row[x] ^= 0xFFFFFFu;
    }
  }
}

QRegion ShownPicture::RegionOf(const std::vector<PixelRect>& boxes) {
  QRegion region;
  for (const PixelRect& box : boxes) {
    if (!box.Empty()) region += QRect(box.x, box.y, box.width, box.height);
  }
  return region;
}

}  // namespace glidebox
