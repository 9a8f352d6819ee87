/*
 * Sorts keys into two switches that share no key: one gives codes to queue at key-down, the other
 * characters for backends to deliver. A key in both could be queued twice.
 */
#include "screen/keyboard_codes.h"

namespace glidebox {

std::optional<std::uint8_t> KeyDownCode(VirtualKey key, bool shift_held) {
  switch (key) {
    case VirtualKey::kRight: return key_code::kRight;
    case VirtualKey::kLeft: return key_code::kLeft;
    case VirtualKey::kUp: return key_code::kUp;
    case VirtualKey::kDown: return key_code::kDown;
    // Shift+Home gives 12, the same as Clear, so a reader of the queue cannot tell them apart.
    case VirtualKey::kHome: return shift_held ? key_code::kShiftHome : key_code::kHome;
    case VirtualKey::kClear: return key_code::kClear;
    case VirtualKey::kExecute: return key_code::kExecute;
    case VirtualKey::kInsert: return key_code::kInsert;
    case VirtualKey::kPageUp: return key_code::kPageUp;
    case VirtualKey::kPageDown: return key_code::kPageDown;
    case VirtualKey::kEnd: return key_code::kEnd;
    case VirtualKey::kDelete: return key_code::kDelete;
    default: return std::nullopt;
  }
}

char TypedControlCharacter(VirtualKey key) {
  switch (key) {
    // Arriving as a character message, this 3 makes MainForm::Dispatch mark the interrupt besides
    // queuing the code.
    case VirtualKey::kCancel: return static_cast<char>(key_code::kInterrupt);
    case VirtualKey::kEnter: return '\r';
    case VirtualKey::kBackspace: return '\b';
    case VirtualKey::kTab: return '\t';
    case VirtualKey::kEscape: return '\x1b';
    case VirtualKey::kSpace: return ' ';
    default: return 0;
  }
}

}  // namespace glidebox
