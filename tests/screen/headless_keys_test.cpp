// Key presses as the headless window system delivers them, read through the form:
// the keypad steers in both Num Lock states, and the named keys give their codes.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "screen/window_system/headless/headless_window_system.h"
#include "tests/screen/form_fixture.h"

namespace glidebox::testing {
namespace {

KeyPress Press(VirtualKey key, std::string characters = "", bool ctrl = false, bool shift = false) {
  KeyPress press;
  press.key = key;
  press.characters = std::move(characters);
  press.ctrl = ctrl;
  press.shift = shift;
  return press;
}

class HeadlessKeys : public ::testing::Test {
 protected:
  HeadlessKeys() { EXPECT_TRUE(form.Open(ShowState::kNormal)); }

  std::string Read(const KeyPress& press) {
    windows.ScheduleKey(windows.now_ms(), press);
    return form.WaitKeys(1);
  }

  ErrorRecorder errors;
  HeadlessWindowSystem windows;
  FakeTextRasteriser font;
  FakeHooks hooks;
  MainForm form{windows, font, hooks};
};

TEST_F(HeadlessKeys, TheKeypadSteersWithNumLockOnOrOff) {
  const std::pair<int, const char*> keypad[] = {{8, "\x1e"}, {2, "\x1f"}, {4, "\x1d"},  {6, "\x1c"},
                                                {7, "\x0b"}, {1, "\x15"}, {10, "\x7f"}, {5, "\x0c"}};
  for (const auto& [key, off] : keypad) {
    SCOPED_TRACE(key);
    windows.ScheduleNumLock(windows.now_ms(), true);
    KeyPress press;
    press.keypad = key;
    EXPECT_EQ(Read(press), key == 10 ? "." : std::string(1, static_cast<char>('0' + key)));
    windows.ScheduleNumLock(windows.now_ms(), false);
    EXPECT_EQ(Read(press), off);
  }
}

TEST_F(HeadlessKeys, NamedKeysAndModifiers) {
  EXPECT_EQ(Read(Press(VirtualKey::kHome, "", false, true)), "\x0c");
  EXPECT_EQ(Read(Press(VirtualKey::kHome)), "\x0b");
  EXPECT_EQ(Read(Press(VirtualKey::kDelete)), "\x7f");
  EXPECT_EQ(Read(Press(VirtualKey::kEnter, "\r")), "\r");

  // Shift, Ctrl and a function key alone add nothing; the next key ends the wait.
  windows.ScheduleKey(windows.now_ms(), Press(VirtualKey::kShift));
  windows.ScheduleKey(windows.now_ms(), Press(VirtualKey::kControl));
  windows.ScheduleKey(windows.now_ms(), Press(VirtualKey::kF5));
  EXPECT_EQ(Read(Press(VirtualKey::kA, "a")), "a");
  EXPECT_TRUE(form.key_queue().Empty());

  EXPECT_THROW(Read(Press(VirtualKey::kC, "\x03", true)), InterruptTaken);
  EXPECT_EQ(hooks.interrupts_marked, 1);
}

}  // namespace
}  // namespace glidebox::testing
