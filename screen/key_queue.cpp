/*
 * Moves two byte indices round the ring; one slot stays free, so equal indices can only mean
 * empty.
 */
#include "screen/key_queue.h"

namespace glidebox {

bool KeyQueue::Push(std::uint8_t code) {
  if (Full()) return false;
  slots_[write_] = code;
  ++write_;  // wraps from 255 to 0
  return true;
}

std::optional<std::uint8_t> KeyQueue::Pop() {
  if (Empty()) return std::nullopt;
  const std::uint8_t code = slots_[read_];
  ++read_;
  return code;
}

}  // namespace glidebox
