// Which codes the window procedure puts into the key queue.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "screen/keyboard_codes.h"
#include "tests/screen/form_fixture.h"

namespace glidebox::testing {
namespace {

// Empties the queue as it reads. The loop stops at the empty optional, not at a code of 0, and the
// codes are widened to int so that a failed comparison prints numbers instead of raw characters.
std::vector<int> Drain(KeyQueue& queue) {
  std::vector<int> codes;
  while (auto code = queue.Pop()) codes.push_back(*code);
  return codes;
}

TEST(KeyDownCode, Table) {
  struct Case {
    VirtualKey key;
    std::optional<int> code;
    std::optional<int> with_shift;
  };
  // An empty pair of braces means no code, which is different from code 0. Home is the one row
  // where Shift matters: 11 alone, 12 with Shift, the same code that Clear gives either way.
  const Case cases[] = {
      {VirtualKey::kRight, 28, 28},
      {VirtualKey::kLeft, 29, 29},
      {VirtualKey::kUp, 30, 30},
      {VirtualKey::kDown, 31, 31},
      {VirtualKey::kHome, 11, 12},
      {VirtualKey::kClear, 12, 12},
      {VirtualKey::kExecute, 13, 13},
      {VirtualKey::kInsert, 18, 18},
      {VirtualKey::kPageUp, 19, 19},
      {VirtualKey::kPageDown, 20, 20},
      {VirtualKey::kEnd, 21, 21},
      {VirtualKey::kDelete, 4, 4},
      // Keys that type characters send them as character messages; the rest send nothing.
      {VirtualKey::kF1, {}, {}},
      {VirtualKey::kF10, {}, {}},
      {VirtualKey::kF12, {}, {}},
      {VirtualKey::kShift, {}, {}},
      {VirtualKey::kControl, {}, {}},
      {VirtualKey::kAlt, {}, {}},
      {VirtualKey::kNumpad8, {}, {}},
      {VirtualKey::kNumpad0, {}, {}},
      {VirtualKey::kNumpadDecimal, {}, {}},
      {VirtualKey::kDigit8, {}, {}},
      {VirtualKey::kA, {}, {}},
      {VirtualKey::kC, {}, {}},
      {VirtualKey::kEnter, {}, {}},
      {VirtualKey::kEscape, {}, {}},
      {VirtualKey::kSpace, {}, {}},
      {VirtualKey::kBackspace, {}, {}},
      {VirtualKey::kTab, {}, {}},
      {VirtualKey::kCancel, {}, {}},
      {VirtualKey::kPause, {}, {}},
      {VirtualKey::kMenu, {}, {}},
      {VirtualKey::kOther, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    const auto plain = KeyDownCode(c.key, false);
    const auto shifted = KeyDownCode(c.key, true);
    // Both sides become an optional int, so a missing code must match a missing code and cannot
    // pass as some number.
    EXPECT_EQ(plain ? std::optional<int>(*plain) : std::nullopt, c.code);
    EXPECT_EQ(shifted ? std::optional<int>(*shifted) : std::nullopt, c.with_shift);
  }
}

using WindowProcedureKeys = FormTest;

// The form has to remember Shift between messages, because a Home message carries no Shift state
// here. Traced: Home gives 11, Shift goes down, two Home messages give 12 and 12, Shift goes up,
// Home gives 11 again. The key-up messages and Shift itself queue nothing.
TEST_F(WindowProcedureKeys, HomeReadsTheShiftHeldByShiftsOwnMessages) {
  form.Dispatch(KeyDown(VirtualKey::kHome));
  form.Dispatch(KeyDown(VirtualKey::kShift));
  form.Dispatch(KeyDown(VirtualKey::kHome));
  form.Dispatch(KeyDown(VirtualKey::kHome));  // auto-repeat: one more code
  form.Dispatch(KeyUp(VirtualKey::kHome));
  form.Dispatch(KeyUp(VirtualKey::kShift));
  form.Dispatch(KeyDown(VirtualKey::kHome));
  EXPECT_EQ(Drain(form.key_queue()), (std::vector<int>{11, 12, 12, 11}));
}

// Code 3 does two things on arrival: it is counted as an interrupt at once and it is queued behind
// the codes already there. The count is checked just before and just after, so none of the earlier
// characters may mark it.
TEST_F(WindowProcedureKeys, CharactersQueueTheirBytesAndCodeThreeMarksTheInterrupt) {
  form.Dispatch(Char('8'));
  form.Dispatch(KeyDown(VirtualKey::kUp));
  form.Dispatch(Char(0x82));  // a two-byte character arrives as two messages
  form.Dispatch(Char(0xa0));
  EXPECT_EQ(hooks.interrupts_marked, 0);
  form.Dispatch(Char(3));
  EXPECT_EQ(hooks.interrupts_marked, 1);
  form.Dispatch(KeyUp(VirtualKey::kC));
  EXPECT_EQ(Drain(form.key_queue()), (std::vector<int>{'8', 30, 0x82, 0xa0, 3}));
}

TEST_F(WindowProcedureKeys, AFullQueueDropsEachNewCodeWithABeep) {
  // The repeating alphabet makes the order visible: had the queue dropped its oldest code to make
  // room, the first code read back would be 'b' instead of 'a'.
  for (int i = 0; i < 255; ++i) form.Dispatch(Char(static_cast<std::uint8_t>('a' + i % 26)));
  EXPECT_EQ(windows.beeps, 0);
  form.Dispatch(Char('!'));
  form.Dispatch(KeyDown(VirtualKey::kLeft));
  form.Dispatch(KeyDown(VirtualKey::kF1));  // adds nothing, so no beep
  form.Dispatch(Char(3));                   // dropped, but the interrupt is still marked
  EXPECT_EQ(windows.beeps, 3);
  EXPECT_EQ(hooks.interrupts_marked, 1);
  // The 255 codes read back are the first ones sent; the last of them, at index 254, is 'u'
  // because 254 % 26 is 20.
  const std::vector<int> codes = Drain(form.key_queue());
  ASSERT_EQ(codes.size(), 255u);
  for (int i = 0; i < 255; ++i) EXPECT_EQ(codes[i], 'a' + i % 26);
}

}  // namespace
}  // namespace glidebox::testing
