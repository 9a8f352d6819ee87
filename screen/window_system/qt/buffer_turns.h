#pragma once
// What each buffer of a presenter's turns lacks: buffers the display reads
// from take turns, and a buffer written for a frame must first catch up with
// every frame shown since it was last written. A buffer written for a frame is
// then up to date; every other one falls that frame's change further behind.

#include <QRect>
#include <QRegion>
#include <vector>

namespace glidebox {

class BufferTurns {
 public:
  // Buffers of `size` pixels; none yet.
  explicit BufferTurns(QSize size) : whole_(QPoint(0, 0), size) {}
  // A new buffer, wholly behind (it has never been written); its index.
  int Add();
  int count() const { return static_cast<int>(behind_.size()); }
  // Buffer `index` is written for a frame that changes `changed` (clipped to
  // the buffers): returns the region to write into it, its own lag and
  // `changed`; every other buffer falls `changed` further behind.
  QRegion Write(int index, const QRegion& changed);
  // What buffer `index` lacks of what was shown.
  const QRegion& behind(int index) const { return behind_[static_cast<std::size_t>(index)]; }

 private:
  QRect whole_;
  std::vector<QRegion> behind_;
};

}  // namespace glidebox
