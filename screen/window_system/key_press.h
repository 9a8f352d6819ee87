#pragma once
// A key press as a script names it and a keyboard sends it; the headless
// window system turns it into messages (key_press_messages.h).

#include <string>

#include "screen/window_system/virtual_key.h"

namespace glidebox {

// One press of a key as a keyboard delivers it: key-down, the character(s) it
// types if any, key-up; with Ctrl or Shift held around it when asked.
struct KeyPress {
  VirtualKey key = VirtualKey::kNone;
  std::string characters;  // code page 932 bytes the press types ("" for none)
  bool ctrl = false;
  bool shift = false;
  // A keypad key (0 to 9, or 10 for the decimal point): what it sends depends on
  // the Num Lock state when it is delivered, and `key`/`characters` are ignored.
  int keypad = -1;
};

}  // namespace glidebox
