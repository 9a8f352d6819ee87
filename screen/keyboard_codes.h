#pragma once
// The key-queue code that a key-down message gives. Keys that type characters
// (letters, digits, Space, Enter, Ctrl with a letter, ...) give nothing here:
// their codes arrive as character messages.

#include <cstdint>
#include <optional>

#include "screen/window_system/virtual_key.h"

namespace glidebox {

namespace key_code {
inline constexpr std::uint8_t kInterrupt = 3;  // Ctrl+C, Ctrl+Break
inline constexpr std::uint8_t kDelete = 4;     // read out as character 127
inline constexpr std::uint8_t kHome = 11;
inline constexpr std::uint8_t kShiftHome = 12;
inline constexpr std::uint8_t kClear = 12;
inline constexpr std::uint8_t kExecute = 13;
inline constexpr std::uint8_t kInsert = 18;
inline constexpr std::uint8_t kPageUp = 19;
inline constexpr std::uint8_t kPageDown = 20;
inline constexpr std::uint8_t kEnd = 21;
inline constexpr std::uint8_t kRight = 28;
inline constexpr std::uint8_t kLeft = 29;
inline constexpr std::uint8_t kUp = 30;
inline constexpr std::uint8_t kDown = 31;
inline constexpr std::uint8_t kDeleteCharacter = 127;
}  // namespace key_code

// The code for the key-down of `key`, or nullopt when its key-down adds nothing.
// Only Home reads whether Shift is held.
std::optional<std::uint8_t> KeyDownCode(VirtualKey key, bool shift_held);

// The one control character that `key` types whatever the keyboard layout
// (Enter 13, Backspace 8, Tab 9, Escape 27, Space 32, Break as the interrupt's
// 3), or 0 for a key that types none of its own. Backends translating their
// platform's key events share it.
char TypedControlCharacter(VirtualKey key);

}  // namespace glidebox
