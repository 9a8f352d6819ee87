/*
 * Tracks the region each buffer still lacks: Add starts one at the full area, Write empties the
 * written buffer's lag and widens the others'.
 */
#include "screen/window_system/qt/buffer_turns.h"

namespace glidebox {

int BufferTurns::Add() {
  behind_.emplace_back(whole_);
  return count() - 1;
}

QRegion BufferTurns::Write(int index, const QRegion& changed) {
  const QRegion frame = changed & whole_;
  QRegion write = behind_[static_cast<std::size_t>(index)] + frame;
  for (std::size_t i = 0; i < behind_.size(); ++i) {
    behind_[i] = static_cast<int>(i) == index ? QRegion() : behind_[i] + frame;
  }
  return write;
}

}  // namespace glidebox
