#include "frame/run_time_error.h"
#include "game/game_state.h"

namespace glidebox {

void GameArray::Create() {
  if (created_) {
    RaiseError(error::kArrayCreatedTwice);
    return;  // ignored: the array keeps its elements
  }
  created_ = true;
  elements_.fill(Single{});
}

Single& GameArray::operator()(Ext index) {
  const std::int32_t i = RoundToInt32(index);
  // An array that was never created has no elements at all.
  if (!created_ || i < 0 || i >= kSize) {
    RaiseError(error::kIndexOutOfRange);
    spare_ = Single{};
    return spare_;
  }
  return elements_[static_cast<std::size_t>(i)];
}

Single GameArray::operator()(Ext index) const {
  const std::int32_t i = RoundToInt32(index);
  if (!created_ || i < 0 || i >= kSize) {
    RaiseError(error::kIndexOutOfRange);
    return Single{};
  }
  return elements_[static_cast<std::size_t>(i)];
}

}  // namespace glidebox
