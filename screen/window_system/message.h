#pragma once
// Messages waiting in the window system's queue for the main window.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "screen/window_system/virtual_key.h"

namespace glidebox {

enum class MessageKind : std::uint8_t {
  kKeyDown,          // key: the key pressed (every auto-repeat is one more)
  kKeyUp,            // key: the key released
  kChar,             // character: one byte of the character the key typed (code page 932);
                     // a two-byte character arrives as two messages
  kClose,            // close request; close_flag 1 = close without asking
  kQueryEndSession,  // the desktop session asks before a log-off; answer through
                     // WindowSystem::AnswerEndSession
  kEndSession,       // the desktop session ends now (after the query was agreed to,
                     // or without one): the program ends without asking
  kCopyText,         // the copy command "テキスト(&T)" of the window menu
  kCopyPicture,      // the copy command "テキスト/グラフィック(&M)"
  kQuit,             // posted by PostQuit; ends message processing
};

struct Message {
  MessageKind kind = MessageKind::kQuit;
  VirtualKey key = VirtualKey::kNone;
  std::uint8_t character = 0;
  int close_flag = 0;

  bool IsKeyboard() const {
    return kind == MessageKind::kKeyDown || kind == MessageKind::kKeyUp || kind == MessageKind::kChar;
  }
};

// Where the oldest message of `queue` is (the oldest keyboard message when
// `keyboard_only`), if there is one.
inline std::optional<std::size_t> FirstWaiting(const std::deque<Message>& queue, bool keyboard_only) {
  for (std::size_t i = 0; i < queue.size(); ++i) {
    if (!keyboard_only || queue[i].IsKeyboard()) return i;
  }
  return std::nullopt;
}

// Drops every message but the quit message, which is the thread's own: what
// was for a window goes with it.
inline void KeepOnlyQuit(std::deque<Message>& queue) {
  std::erase_if(queue, [](const Message& message) { return message.kind != MessageKind::kQuit; });
}

}  // namespace glidebox
