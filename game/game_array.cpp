#include "errors/run_time_error.h"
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

std::optional<std::size_t> GameArray::Slot(Ext index) const {
  const std::int32_t i = RoundToInt32(index);
  // An array that was never created has no elements at all.
  if (!created_ || i < 0 || i >= kSize) {
    RaiseError(error::kIndexOutOfRange);
    return std::nullopt;
  }
  return static_cast<std::size_t>(i);
}

Single& GameArray::operator()(Ext index) {
  const std::optional<std::size_t> slot = Slot(index);
  if (!slot) {
    spare_ = Single{};
    return spare_;
  }
  return elements_[*slot];
}

Single GameArray::operator()(Ext index) const {
  const std::optional<std::size_t> slot = Slot(index);
  return slot ? elements_[*slot] : Single{};
}

}  // namespace glidebox
