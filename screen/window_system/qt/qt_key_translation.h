#pragma once
// Qt key events as the program's keyboard messages: which key was pressed and
// which code page 932 bytes it typed.

#include <QString>
#include <Qt>
#include <optional>
#include <string>

#include "screen/window_system/virtual_key.h"

namespace glidebox {

struct TranslatedKey {
  VirtualKey key = VirtualKey::kNone;
  std::string characters;  // code page 932 bytes, one kChar message each
};

// The key that a Qt key code names. `keypad` is true when Qt marks the event
// with the keypad modifier: its digits are the keypad's own keys (Num Lock on);
// with Num Lock off Qt already reports the key it is marked with (Key_Up, ...).
VirtualKey VirtualKeyFor(int qt_key, bool keypad);

// The Qt key of an event, filling in what Qt leaves unnamed: X11's Break
// keysym (Ctrl+Pause) arrives as key 0 and becomes Key_Cancel.
int QtKeyOf(int qt_key, quint32 native_virtual_key);

// What a key press gives the program, or nullopt when the key is left to the
// desktop (combinations with Alt or the logo key: Alt+F4 closes the window
// through the window manager). `text` is what Qt says the press typed; keys
// that type fixed control codes (Enter, Tab, Ctrl with a letter, ...) get them
// from the key, so a platform that leaves the text empty loses nothing.
std::optional<TranslatedKey> TranslateKeyPress(int qt_key, Qt::KeyboardModifiers modifiers, const QString& text);

// The key a release names, or nullopt when the release is not the program's.
std::optional<VirtualKey> TranslateKeyRelease(int qt_key, Qt::KeyboardModifiers modifiers);

}  // namespace glidebox
