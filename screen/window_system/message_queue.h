#pragma once
// The queue of messages waiting for the program, as every backend keeps it:
// the platform's handlers post, the program's message calls look and take.

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "screen/window_system/message.h"

namespace glidebox {

class MessageQueue {
 public:
  // Behind everything that waits.
  void Post(const Message& message) { messages_.push_back(message); }
  bool Empty() const { return messages_.empty(); }
  // The oldest waiting message (the oldest keyboard message when
  // `keyboard_only`), left where it is. Inline: the program looks many times a
  // step, mostly at an empty queue.
  std::optional<Message> Peek(bool keyboard_only) const {
    const std::optional<std::size_t> first = FirstWaiting(keyboard_only);
    if (!first) return std::nullopt;
    return messages_[*first];
  }
  // The same message, removed; the others keep their order.
  std::optional<Message> Take(bool keyboard_only);
  // Drops every message of `kind`.
  void Remove(MessageKind kind);
  // The window has gone: what was for it goes with it, and only the quit
  // message, which is the thread's own, stays. Returns what was dropped, oldest first.
  std::vector<Message> KeepOnlyQuit();
  void Clear() { messages_.clear(); }

 private:
  std::optional<std::size_t> FirstWaiting(bool keyboard_only) const {
    for (std::size_t i = 0; i < messages_.size(); ++i) {
      if (!keyboard_only || messages_[i].IsKeyboard()) return i;
    }
    return std::nullopt;
  }

  std::deque<Message> messages_;
};

}  // namespace glidebox
