// Windows key codes and WM_CHAR units as the program's keys and bytes.
#include "screen/window_system/win32/win32_keys.h"

#include <gtest/gtest.h>

namespace glidebox {
namespace {

// One row of the two-way key table. The name becomes the last part of the test's name, so it must
// be unique and hold only letters, digits and underscores.
struct KeyCase {
  const char* name;
  WPARAM vk;
  // Must translate back to exactly `vk`. A Windows code that shares its key with another code,
  // such as a left or right modifier, cannot be a row here.
  VirtualKey key;
};

class Win32Keys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(Win32Keys, NameTheProgramsKeyBothWays) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(VirtualKeyForWin32(c.vk, false), c.key);
  EXPECT_EQ(VirtualKeyForWin32(c.vk, true), c.key) << "the cursor block and the keypad give the same key";
  // The way back gives an int while WPARAM is unsigned, so the cast keeps the comparison between
  // like types.
  EXPECT_EQ(Win32KeyFor(c.key), static_cast<int>(c.vk));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Win32Keys,
    ::testing::Values(KeyCase{"letter_A", 'A', VirtualKey::kA}, KeyCase{"letter_Z", 'Z', VirtualKey::kZ},
                      KeyCase{"digit_8", '8', VirtualKey::kDigit8},
                      // Num Lock on: the keypad's own keys; off: the keys they are marked with.
                      KeyCase{"keypad_8_num_lock_on", VK_NUMPAD8, VirtualKey::kNumpad8},
                      KeyCase{"keypad_0_num_lock_on", VK_NUMPAD0, VirtualKey::kNumpad0},
                      KeyCase{"keypad_decimal", VK_DECIMAL, VirtualKey::kNumpadDecimal},
                      KeyCase{"up", VK_UP, VirtualKey::kUp}, KeyCase{"left", VK_LEFT, VirtualKey::kLeft},
                      KeyCase{"right", VK_RIGHT, VirtualKey::kRight}, KeyCase{"down", VK_DOWN, VirtualKey::kDown},
                      KeyCase{"clear_keypad_5_num_lock_off", VK_CLEAR, VirtualKey::kClear},
                      KeyCase{"delete", VK_DELETE, VirtualKey::kDelete},
                      KeyCase{"ctrl_break", VK_CANCEL, VirtualKey::kCancel},
                      KeyCase{"pause", VK_PAUSE, VirtualKey::kPause},
                      KeyCase{"control", VK_CONTROL, VirtualKey::kControl},
                      KeyCase{"shift", VK_SHIFT, VirtualKey::kShift}, KeyCase{"alt", VK_MENU, VirtualKey::kAlt},
                      KeyCase{"f10", VK_F10, VirtualKey::kF10}, KeyCase{"menu_key", VK_APPS, VirtualKey::kMenu},
                      KeyCase{"enter", VK_RETURN, VirtualKey::kEnter}, KeyCase{"space", VK_SPACE, VirtualKey::kSpace}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

// These codes work one way only: VK_LSHIFT gives kShift, but kShift gives VK_SHIFT, as the "shift"
// row requires. The table's tests run under the name Keys/Win32Keys, so this plain test can share
// the suite name.
TEST(Win32Keys, SidedModifiersAreTheModifiersAndUnnamedKeysAreOther) {
  EXPECT_EQ(VirtualKeyForWin32(VK_LSHIFT, false), VirtualKey::kShift);
  EXPECT_EQ(VirtualKeyForWin32(VK_RCONTROL, true), VirtualKey::kControl);
  EXPECT_EQ(VirtualKeyForWin32(VK_OEM_1, false), VirtualKey::kOther);
  // No Windows virtual key has code 0, so it can stand for "no such key".
  EXPECT_EQ(Win32KeyFor(VirtualKey::kOther), 0);
  EXPECT_EQ(Win32KeyFor(VirtualKey::kNone), 0);
}

TEST(Win32CharDecoder, GivesCodePage932BytesForEachCharacter) {
  Win32CharDecoder decoder;
  EXPECT_EQ(decoder.Take(L'8'), "8");
  EXPECT_EQ(decoder.Take(L'\x03'), "\x03");        // Ctrl+C
  // The second byte, 0x58, is also ASCII 'X', so only the lead byte before it marks it as half of
  // a character.
  EXPECT_EQ(decoder.Take(L'\x30B9'), "\x83\x58");  // ス: two bytes
  EXPECT_EQ(decoder.Take(L'\xFF7D'), "\xBD");      // half-width ｽ: one byte
  EXPECT_EQ(decoder.Take(L'\x00E9'), "") << "é is no character of code page 932, not even approximately";
}

TEST(Win32CharDecoder, JoinsSurrogatePairsAndDropsStrayHalves) {
  Win32CharDecoder decoder;
  EXPECT_EQ(decoder.Take(static_cast<wchar_t>(0xD83D)), "");  // waits for its low half
  // The halves join as 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. The result is empty because of
  // the character, no longer because a half is awaited.
  EXPECT_EQ(decoder.Take(static_cast<wchar_t>(0xDE00)), "") << "U+1F600 has no code page 932 form";
  // The same unit again, but the pair before it has used up the high half.
  EXPECT_EQ(decoder.Take(static_cast<wchar_t>(0xDE00)), "") << "a low half alone is nothing";
  // Leaves a high half waiting, which the next call needs.
  EXPECT_EQ(decoder.Take(static_cast<wchar_t>(0xD83D)), "");
  EXPECT_EQ(decoder.Take(L'a'), "a") << "a high half followed by a character is dropped, the character kept";
}

}  // namespace
}  // namespace glidebox
