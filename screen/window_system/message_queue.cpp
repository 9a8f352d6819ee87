/*
 * Removes messages from the queue while the rest stay in arrival order, so a keyboard-only take
 * can lift a key from behind a waiting close request.
 */
#include "screen/window_system/message_queue.h"

#include <utility>

namespace glidebox {

std::optional<Message> MessageQueue::Take(bool keyboard_only) {
  const std::optional<std::size_t> first = FirstWaiting(keyboard_only);
  if (!first) return std::nullopt;
  // Copied out first, because the erase destroys the element.
  const Message message = messages_[*first];
  messages_.erase(messages_.begin() + static_cast<std::ptrdiff_t>(*first));
  return message;
}

void MessageQueue::Remove(MessageKind kind) {
  std::erase_if(messages_, [kind](const Message& message) { return message.kind == kind; });
}

std::vector<Message> MessageQueue::KeepOnlyQuit() {
  std::vector<Message> dropped;
  std::deque<Message> kept;
  for (const Message& message : messages_) {
    if (message.kind == MessageKind::kQuit) {
      kept.push_back(message);
    } else {
      dropped.push_back(message);
    }
  }
  // Leaves the queue empty unless a quit was waiting.
  messages_ = std::move(kept);
  return dropped;
}

}  // namespace glidebox
