#pragma once
// Windows virtual-key codes as the program's keys, and the characters a
// WM_CHAR's UTF-16 unit types, as code page 932 bytes.

#include <windows.h>

#include <string>

#include "screen/window_system/virtual_key.h"

namespace glidebox {

// The key of a key message. `extended` is bit 24 of the message's lParam: the
// cursor block's keys have it, the keypad's (with Num Lock off) do not; both are
// reported as the key they are marked with.
VirtualKey VirtualKeyForWin32(WPARAM vk, bool extended);

// The Windows key code for `key` (for asking whether it is held); 0 for none.
int Win32KeyFor(VirtualKey key);

// Collects the UTF-16 units of WM_CHAR messages into characters: a high
// surrogate waits for its low half. Returns the code page 932 bytes of the
// character once it is complete; empty for a character code page 932 lacks.
class Win32CharDecoder {
 public:
  std::string Take(wchar_t unit);

 private:
  wchar_t high_surrogate_ = 0;
};

}  // namespace glidebox
