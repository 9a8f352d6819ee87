/*
 * Turns one key press into the messages that a keyboard would queue for it. Num Lock first settles
 * which key and bytes a keypad press stands for, then the messages are built around that result,
 * with the modifiers enclosing the key. No state is kept between presses.
 */
#include "screen/window_system/headless/key_press_messages.h"

#include <array>

namespace glidebox {
namespace {

struct ResolvedKey {
  VirtualKey key = VirtualKey::kNone;
  std::string characters;
};

// Keypad keys 0 to 9 and the decimal point (10) with Num Lock off send the
// key printed under the digit.
constexpr std::array<VirtualKey, 11> kKeypadMarkedKeys = {
    VirtualKey::kInsert, VirtualKey::kEnd,    VirtualKey::kDown,   VirtualKey::kPageDown,
    VirtualKey::kLeft,   VirtualKey::kClear,  VirtualKey::kRight,  VirtualKey::kHome,
    VirtualKey::kUp,     VirtualKey::kPageUp, VirtualKey::kDelete,
};

ResolvedKey Resolve(const KeyPress& press, bool num_lock) {
  // The default keypad of -1 leaves here with the press's own key; the check also keeps the table
  // index below within 0 to 10.
  if (press.keypad < 0 || press.keypad > 10) return {press.key, press.characters};
  if (!num_lock) return {kKeypadMarkedKeys[static_cast<std::size_t>(press.keypad)], ""};
  if (press.keypad == 10) return {VirtualKey::kNumpadDecimal, "."};
  // Relies on the numpad digit keys being consecutive: keypad 7 gives kNumpad0 + 7 and the
  // character 7.
  return {static_cast<VirtualKey>(static_cast<int>(VirtualKey::kNumpad0) + press.keypad),
          std::string(1, static_cast<char>('0' + press.keypad))};
}

Message KeyMessage(MessageKind kind, VirtualKey key) {
  Message message;
  message.kind = kind;
  message.key = key;
  return message;
}

}  // namespace

std::vector<Message> KeyPressMessages(const KeyPress& press, bool num_lock) {
  const ResolvedKey resolved = Resolve(press, num_lock);
  std::vector<Message> messages;
  if (press.ctrl) messages.push_back(KeyMessage(MessageKind::kKeyDown, VirtualKey::kControl));
  if (press.shift) messages.push_back(KeyMessage(MessageKind::kKeyDown, VirtualKey::kShift));
  if (resolved.key != VirtualKey::kNone) messages.push_back(KeyMessage(MessageKind::kKeyDown, resolved.key));
  for (const char byte : resolved.characters) {
    Message message;
    message.kind = MessageKind::kChar;
    message.character = static_cast<std::uint8_t>(byte);
    messages.push_back(message);
  }
  // Releases mirror the key-downs: with both modifiers held, the key goes up first, then Shift,
  // then Ctrl.
  if (resolved.key != VirtualKey::kNone) messages.push_back(KeyMessage(MessageKind::kKeyUp, resolved.key));
  if (press.shift) messages.push_back(KeyMessage(MessageKind::kKeyUp, VirtualKey::kShift));
  if (press.ctrl) messages.push_back(KeyMessage(MessageKind::kKeyUp, VirtualKey::kControl));
  return messages;
}

}  // namespace glidebox
