#pragma once
// The messages one key press sends, in the order a keyboard sends them.

#include <vector>

#include "screen/window_system/headless/headless_window_system.h"
#include "screen/window_system/message.h"

namespace glidebox {

// Ctrl down, Shift down, the key's key-down, one kChar per byte it types, its
// key-up, Shift up, Ctrl up (the modifiers only when the press holds them).
// A keypad press is resolved with `num_lock`: on, the keypad key and its digit
// (or "." for the decimal point); off, the key it is marked with and no
// character. A press with key kNone sends only its characters.
std::vector<Message> KeyPressMessages(const KeyPress& press, bool num_lock);

}  // namespace glidebox
