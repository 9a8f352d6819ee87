/*
 * Checks, message by message, the sequence KeyPressMessages returns for one KeyPress and a Num
 * Lock state. Each test builds a press, turns the returned messages into short words with
 * Describe, and compares them with a list built from Down, Up and Char, so kind, order and count
 * are checked together. The expected order is modifiers down, key down, characters, key up,
 * modifiers up in reverse. A keypad press instead takes its key and character from the keypad
 * index and the Num Lock flag.
 */
#include "screen/window_system/headless/key_press_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glidebox {
namespace {

// A message in one short word, so whole sequences compare at a glance:
// "down:17", "char:51", "up:17", ...
std::string Describe(const Message& m) {
  switch (m.kind) {
    case MessageKind::kKeyDown: return "down:" + std::to_string(static_cast<int>(m.key));
    case MessageKind::kKeyUp: return "up:" + std::to_string(static_cast<int>(m.key));
    case MessageKind::kChar: return "char:" + std::to_string(m.character);
    // No expected list contains this word, so a message of another kind makes the comparison fail
    // instead of slipping through.
    default: return "other";
  }
}

std::vector<std::string> Describe(const std::vector<Message>& messages) {
  std::vector<std::string> out;
  for (const Message& m : messages) out.push_back(Describe(m));
  return out;
}

// The expected words must keep the exact format that Describe produces; change both together.
std::string Down(VirtualKey k) { return "down:" + std::to_string(static_cast<int>(k)); }
std::string Up(VirtualKey k) { return "up:" + std::to_string(static_cast<int>(k)); }
std::string Char(int c) { return "char:" + std::to_string(c); }

TEST(KeyPressMessages, PlainKeyIsDownCharactersUp) {
  KeyPress press{VirtualKey::kA, "a"};
  EXPECT_EQ(Describe(KeyPressMessages(press, true)),
            (std::vector<std::string>{Down(VirtualKey::kA), Char('a'), Up(VirtualKey::kA)}));
}

TEST(KeyPressMessages, KeyWithoutCharacterSendsOnlyDownAndUp) {
  KeyPress press{VirtualKey::kF1, ""};
  EXPECT_EQ(Describe(KeyPressMessages(press, true)),
            (std::vector<std::string>{Down(VirtualKey::kF1), Up(VirtualKey::kF1)}));
}

TEST(KeyPressMessages, TwoByteCharacterArrivesAsTwoCharMessages) {
  // The bytes must arrive as 130 and 160. Where char is signed, a byte widened without care would
  // read "char:-126" and fail.
  KeyPress press{VirtualKey::kOther, "\x82\xa0"};
  EXPECT_EQ(Describe(KeyPressMessages(press, true)),
            (std::vector<std::string>{Down(VirtualKey::kOther), Char(0x82), Char(0xa0), Up(VirtualKey::kOther)}));
}

TEST(KeyPressMessages, ModifiersEncloseTheKey) {
  // The press itself supplies the control code 3; the ctrl flag only adds the enclosing control
  // messages.
  KeyPress ctrl_c{VirtualKey::kC, "\x03", /*ctrl=*/true};
  EXPECT_EQ(Describe(KeyPressMessages(ctrl_c, true)),
            (std::vector<std::string>{Down(VirtualKey::kControl), Down(VirtualKey::kC), Char(3), Up(VirtualKey::kC),
                                      Up(VirtualKey::kControl)}));
  // Control goes down first and comes up last, so shift nests inside it.
  KeyPress both{VirtualKey::kHome, "", /*ctrl=*/true, /*shift=*/true};
  EXPECT_EQ(Describe(KeyPressMessages(both, true)),
            (std::vector<std::string>{Down(VirtualKey::kControl), Down(VirtualKey::kShift), Down(VirtualKey::kHome),
                                      Up(VirtualKey::kHome), Up(VirtualKey::kShift), Up(VirtualKey::kControl)}));
}

TEST(KeyPressMessages, PressWithoutKeySendsOnlyItsCharacters) {
  KeyPress press{VirtualKey::kNone, "x"};
  EXPECT_EQ(Describe(KeyPressMessages(press, true)), (std::vector<std::string>{Char('x')}));
}

struct KeypadCase {
  int keypad;
  VirtualKey num_lock_on;
  char character;
  VirtualKey num_lock_off;
};

TEST(KeyPressMessages, KeypadFollowsNumLock) {
  // Index 10 is the decimal point. Row 7 expects kNumpad7 down, '7', kNumpad7 up with Num Lock on,
  // but just kHome down and up with it off.
  const KeypadCase cases[] = {
      {0, VirtualKey::kNumpad0, '0', VirtualKey::kInsert},
      {1, VirtualKey::kNumpad1, '1', VirtualKey::kEnd},
      {2, VirtualKey::kNumpad2, '2', VirtualKey::kDown},
      {3, VirtualKey::kNumpad3, '3', VirtualKey::kPageDown},
      {4, VirtualKey::kNumpad4, '4', VirtualKey::kLeft},
      {5, VirtualKey::kNumpad5, '5', VirtualKey::kClear},
      {6, VirtualKey::kNumpad6, '6', VirtualKey::kRight},
      {7, VirtualKey::kNumpad7, '7', VirtualKey::kHome},
      {8, VirtualKey::kNumpad8, '8', VirtualKey::kUp},
      {9, VirtualKey::kNumpad9, '9', VirtualKey::kPageUp},
      {10, VirtualKey::kNumpadDecimal, '.', VirtualKey::kDelete},
  };
  for (const KeypadCase& c : cases) {
    // All rows share the same two expectations, so the trace is what tells which row failed.
    SCOPED_TRACE("keypad " + std::to_string(c.keypad));
    // key and characters of a keypad press are ignored
    KeyPress press{VirtualKey::kZ, "z"};
    press.keypad = c.keypad;
    EXPECT_EQ(Describe(KeyPressMessages(press, true)),
              (std::vector<std::string>{Down(c.num_lock_on), Char(c.character), Up(c.num_lock_on)}));
    EXPECT_EQ(Describe(KeyPressMessages(press, false)),
              (std::vector<std::string>{Down(c.num_lock_off), Up(c.num_lock_off)}));
  }
}

}  // namespace
}  // namespace glidebox
