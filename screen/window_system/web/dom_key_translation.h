#pragma once
// Browser keyboard events (KeyboardEvent's code and key) as the program's
// keyboard messages: which key was pressed and which code page 932 bytes it typed.

#include <optional>
#include <string>
#include <string_view>

#include "screen/window_system/virtual_key.h"

namespace glidebox {

struct DomKeyEvent {
  std::string_view code;  // the physical key: "KeyA", "Digit8", "Numpad8", "ArrowUp", ...
  std::string_view key;   // what it means now: "a", "8", "ArrowUp" (keypad 8, Num Lock off), ...
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  bool meta = false;
};

struct DomTranslatedKey {
  VirtualKey key = VirtualKey::kNone;
  std::string characters;  // code page 932 bytes, one kChar message each
  // Whether the browser's own action for the key is to be prevented: the key
  // is one the game reads (it types a character, moves the cursor, or is the
  // interrupt). Ctrl combinations other than the interrupt stay the browser's.
  bool game_key = false;
};

// What a key press gives the program, or nullopt when the press is left to the
// browser (combinations with Alt or the logo key).
std::optional<DomTranslatedKey> TranslateDomKeyDown(const DomKeyEvent& event);

// The key a release names, or nullopt when the release is not the program's.
std::optional<VirtualKey> TranslateDomKeyUp(const DomKeyEvent& event);

}  // namespace glidebox
