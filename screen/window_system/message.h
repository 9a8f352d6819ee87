#pragma once
// Messages waiting in the window system's queue for the main window (the
// queue itself: message_queue.h).

#include <cstdint>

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

}  // namespace glidebox
