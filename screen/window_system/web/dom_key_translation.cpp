/*
 * Turns a browser's key events into a virtual key and, for key-down, the code page 932 bytes it
 * types and whether the game takes it. Both entry points first turn away events with Alt or Meta
 * held, then ask KeyOf, which tries the key's meaning before its place on the keyboard. Key-down
 * then treats letters, keys with a fixed control character and the remaining keys in that order,
 * each group with its own rule for Ctrl. No state is kept between events.
 */
#include "screen/window_system/web/dom_key_translation.h"

#include <array>
#include <utility>

#include "screen/keyboard_codes.h"
#include "screen/text/cp932.h"

namespace glidebox {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Keys named by their meaning (key), so that the keypad with Num Lock off gives
// the key it is marked with, as a desktop keyboard does.
std::optional<VirtualKey> NamedKey(std::string_view key) {
  // The size must match the list: a spare entry would have an empty name, and an empty key would
  // then match it as kNone.
  static constexpr std::array<std::pair<std::string_view, VirtualKey>, 25> kNames = {{
      {"Backspace", VirtualKey::kBackspace},
      {"Tab", VirtualKey::kTab},
      {"Clear", VirtualKey::kClear},
      {"Enter", VirtualKey::kEnter},
      {"Shift", VirtualKey::kShift},
      {"Control", VirtualKey::kControl},
      {"Alt", VirtualKey::kAlt},
      {"Pause", VirtualKey::kPause},
      {"Cancel", VirtualKey::kCancel},
      {"Escape", VirtualKey::kEscape},
      {"PageUp", VirtualKey::kPageUp},
      {"PageDown", VirtualKey::kPageDown},
      {"End", VirtualKey::kEnd},
      {"Home", VirtualKey::kHome},
      {"ArrowLeft", VirtualKey::kLeft},
      {"ArrowUp", VirtualKey::kUp},
      {"ArrowRight", VirtualKey::kRight},
      {"ArrowDown", VirtualKey::kDown},
      {"Execute", VirtualKey::kExecute},
      {"Insert", VirtualKey::kInsert},
      {"Delete", VirtualKey::kDelete},
      {"ContextMenu", VirtualKey::kMenu},
      {"Esc", VirtualKey::kEscape},
      {"Left", VirtualKey::kLeft},
      {"Right", VirtualKey::kRight},
  }};
  for (const auto& [name, virtual_key] : kNames) {
    if (key == name) return virtual_key;
  }
  // "F" alone is the letter and fails the size test. "F10" gives 1 * 10 + 0 = 10, nine after kF1;
  // "F13" has the right shape but is past 12 and stays unnamed.
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9') {
    int number = key[1] - '0';
    if (key.size() == 3) {
      if (key[2] < '0' || key[2] > '9') return std::nullopt;
      number = number * 10 + (key[2] - '0');
    }
    if (number <= 12) return KeyAfter(VirtualKey::kF1, number - 1);
  }
  return std::nullopt;
}

VirtualKey KeyOf(const DomKeyEvent& event) {
  // Ctrl+Pause is Break: browsers call it "Cancel" or leave it "Pause".
  if (event.code == "Pause" || event.key == "Cancel") return event.ctrl ? VirtualKey::kCancel : VirtualKey::kPause;
  // Keypad 8 with Num Lock off has the key "ArrowUp" and ends here as kUp; with it on, the key is
  // "8", which has no name, and the code "Numpad8" decides below.
  if (const std::optional<VirtualKey> named = NamedKey(event.key)) return *named;
  const std::string_view code = event.code;
  // The code names a place, not a character: the A key of a French keyboard reports "KeyQ" and
  // gives kQ, while the typed text still comes from the key value.
  if (StartsWith(code, "Key") && code.size() == 4 && code[3] >= 'A' && code[3] <= 'Z') {
    return KeyAfter(VirtualKey::kA, code[3] - 'A');
  }
  if (StartsWith(code, "Digit") && code.size() == 6 && code[5] >= '0' && code[5] <= '9') {
    return KeyAfter(VirtualKey::kDigit0, code[5] - '0');
  }
  if (StartsWith(code, "Numpad") && code.size() == 7 && code[6] >= '0' && code[6] <= '9') {
    return KeyAfter(VirtualKey::kNumpad0, code[6] - '0');
  }
  if (code == "NumpadDecimal" || code == "NumpadComma") return VirtualKey::kNumpadDecimal;
  if (code == "Space" || event.key == " ") return VirtualKey::kSpace;
  return VirtualKey::kOther;
}

// The bytes of a key value that is one character, or nothing ("ArrowUp",
// "Dead", a character code page 932 cannot show).
std::string Cp932OfKeyValue(std::string_view key) {
  if (key.empty()) return {};
  const std::size_t first = static_cast<unsigned char>(key[0]);
  // The first UTF-8 byte tells the character's length. "a" says 1 and is 1 long, so it passes;
  // "Dead" says 1 but is 4 long, so it types nothing.
  const std::size_t length = first < 0x80 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
  if (length != key.size()) return {};
  std::optional<std::string> bytes = Utf8ToCp932(key);
  return bytes ? *bytes : std::string();
}

bool LeftToBrowser(const DomKeyEvent& event) {
  // Pressing Alt already sets event.alt, so without this test the key itself would be turned away.
  if (event.key == "Alt" || event.key == "Meta" || event.key == "OS") return false;  // the modifier itself
  return event.alt || event.meta;
}

}  // namespace

std::optional<DomTranslatedKey> TranslateDomKeyDown(const DomKeyEvent& event) {
  if (LeftToBrowser(event)) return std::nullopt;
  DomTranslatedKey out;
  out.key = KeyOf(event);
  const VirtualKey key = out.key;

  if (key >= VirtualKey::kA && key <= VirtualKey::kZ) {
    if (event.ctrl) {
      // Ctrl+A gives 1, Ctrl+C 3 and Ctrl+Z 26.
      out.characters.push_back(static_cast<char>(static_cast<int>(key) - static_cast<int>(VirtualKey::kA) + 1));
      out.game_key = key == VirtualKey::kC;  // Ctrl+C is the interrupt; Ctrl+R, Ctrl+W, ... the browser's
    } else {
      out.characters = Cp932OfKeyValue(event.key);
      out.game_key = true;
    }
    return out;
  }
  const char fixed = TypedControlCharacter(key);
  if (fixed != 0) {
    out.characters.push_back(fixed);
    // KeyOf gives kCancel only with Ctrl held, so it needs this exception to the Ctrl rule.
    out.game_key = !event.ctrl || key == VirtualKey::kCancel;
    return out;
  }
  const bool types_its_value = (key >= VirtualKey::kDigit0 && key <= VirtualKey::kDigit9) ||
                               (key >= VirtualKey::kNumpad0 && key <= VirtualKey::kNumpad9) ||
                               key == VirtualKey::kNumpadDecimal || key == VirtualKey::kOther;
  if (types_its_value && !event.ctrl) out.characters = Cp932OfKeyValue(event.key);
  const bool gives_a_code = KeyDownCode(key, event.shift).has_value();
  // With Ctrl held no characters were set above, so these keys stay with the browser even when
  // they have a code.
  out.game_key = !out.characters.empty() || (gives_a_code && !event.ctrl);
  return out;
}

std::optional<VirtualKey> TranslateDomKeyUp(const DomKeyEvent& event) {
  if (LeftToBrowser(event)) return std::nullopt;
  return KeyOf(event);
}

}  // namespace glidebox
