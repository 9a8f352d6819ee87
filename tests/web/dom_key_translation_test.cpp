/*
 * Feeds DOM keyboard events to the key translation and checks the virtual key, the code page 932
 * characters and the game flag that come out. A table of cases covers key presses that yield a
 * result; separate tests cover those that yield none, and key releases. An event is written as the
 * physical key's code followed by the key value the browser gives it, with modifiers set as flags
 * on top.
 */
#include "screen/window_system/web/dom_key_translation.h"

#include <gtest/gtest.h>

#include <string>

namespace glidebox {
namespace {

// `name` becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores. `characters` is empty for a key that types nothing.
struct KeyCase {
  const char* name;
  DomKeyEvent event;
  VirtualKey key;
  std::string characters;
  bool game_key;
};

class DomKeyDown : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DomKeyDown, GivesTheKeyItsCharactersAndWhetherTheGameReadsIt) {
  const KeyCase& c = GetParam();
  const std::optional<DomTranslatedKey> translated = TranslateDomKeyDown(c.event);
  // Must be fatal, because the lines below dereference the optional.
  ASSERT_TRUE(translated.has_value());
  EXPECT_EQ(translated->key, c.key);
  EXPECT_EQ(translated->characters, c.characters);
  EXPECT_EQ(translated->game_key, c.game_key);
}

// Takes the event by value and returns the changed copy, so a braced event can be wrapped right
// inside the table.
DomKeyEvent Ctrl(DomKeyEvent event) {
  event.ctrl = true;
  return event;
}
DomKeyEvent Shift(DomKeyEvent event) {
  event.shift = true;
  return event;
}

// Key and characters are checked independently: "Minus" has no virtual key of its own here but
// still types "-". With Ctrl, a letter gives its control code, C as the third letter 0x03 and R as
// the eighteenth 0x12, while a digit gives nothing. The final lambda names each test after its
// case.
INSTANTIATE_TEST_SUITE_P(
    Keys, DomKeyDown,
    ::testing::Values(
        // The steering keys, on the main keys, the cursor keys and the keypad with Num Lock on and off.
        KeyCase{"Digit8", {"Digit8", "8"}, VirtualKey::kDigit8, "8", true},
        KeyCase{"ArrowUp", {"ArrowUp", "ArrowUp"}, VirtualKey::kUp, "", true},
        KeyCase{"ArrowLeft", {"ArrowLeft", "ArrowLeft"}, VirtualKey::kLeft, "", true},
        KeyCase{"Numpad8NumLockOn", {"Numpad8", "8"}, VirtualKey::kNumpad8, "8", true},
        KeyCase{"Numpad8NumLockOff", {"Numpad8", "ArrowUp"}, VirtualKey::kUp, "", true},
        KeyCase{"Numpad2NumLockOff", {"Numpad2", "ArrowDown"}, VirtualKey::kDown, "", true},
        KeyCase{"Numpad5NumLockOff", {"Numpad5", "Clear"}, VirtualKey::kClear, "", true},
        KeyCase{"NumpadDecimalNumLockOn", {"NumpadDecimal", "."}, VirtualKey::kNumpadDecimal, ".", true},
        KeyCase{"NumpadDecimalNumLockOff", {"NumpadDecimal", "Delete"}, VirtualKey::kDelete, "", true},
        KeyCase{"Delete", {"Delete", "Delete"}, VirtualKey::kDelete, "", true},
        KeyCase{"ShiftHome", Shift({"Home", "Home"}), VirtualKey::kHome, "", true},
        // Typing keys: their character, in code page 932 (a Japanese layout's kana too).
        KeyCase{"LetterA", {"KeyA", "a"}, VirtualKey::kA, "a", true},
        KeyCase{"ShiftA", Shift({"KeyA", "A"}), VirtualKey::kA, "A", true},
        KeyCase{"Space", {"Space", " "}, VirtualKey::kSpace, " ", true},
        KeyCase{"Enter", {"Enter", "Enter"}, VirtualKey::kEnter, "\r", true},
        KeyCase{"Escape", {"Escape", "Escape"}, VirtualKey::kEscape, "\x1b", true},
        KeyCase{"KanaLayout", {"KeyA", "ち"}, VirtualKey::kA, "\x82\xBF", true},
        KeyCase{"Sign", {"Minus", "-"}, VirtualKey::kOther, "-", true},
        KeyCase{"DeadKey", {"BracketLeft", "Dead"}, VirtualKey::kOther, "", false},
        // The interrupt: Ctrl+C, and Ctrl+Break however the browser names it.
        KeyCase{"CtrlC", Ctrl({"KeyC", "c"}), VirtualKey::kC, "\x03", true},
        KeyCase{"CtrlBreakAsCancel", Ctrl({"Pause", "Cancel"}), VirtualKey::kCancel, "\x03", true},
        KeyCase{"CtrlBreakAsPause", Ctrl({"Pause", "Pause"}), VirtualKey::kCancel, "\x03", true},
        KeyCase{"PauseAlone", {"Pause", "Pause"}, VirtualKey::kPause, "", false},
        // The browser keeps its own combinations and keys; the game still hears them.
        KeyCase{"CtrlR", Ctrl({"KeyR", "r"}), VirtualKey::kR, "\x12", false},
        KeyCase{"CtrlDigit", Ctrl({"Digit1", "1"}), VirtualKey::kDigit1, "", false},
        KeyCase{"CtrlTab", Ctrl({"Tab", "Tab"}), VirtualKey::kTab, "\t", false},
        KeyCase{"F5", {"F5", "F5"}, VirtualKey::kF5, "", false},
        KeyCase{"F12", {"F12", "F12"}, VirtualKey::kF12, "", false},
        KeyCase{"ShiftAlone", Shift({"ShiftLeft", "Shift"}), VirtualKey::kShift, "", false},
        KeyCase{"ContextMenu", {"ContextMenu", "ContextMenu"}, VirtualKey::kMenu, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The table's cases run under the name Keys/DomKeyDown, so this plain test can use the same name
// without clashing with the fixture.
TEST(DomKeyDown, CombinationsWithAltOrTheLogoKeyStayTheBrowsers) {
  DomKeyEvent alt_f4{"F4", "F4"};
  alt_f4.alt = true;
  EXPECT_FALSE(TranslateDomKeyDown(alt_f4).has_value());
  DomKeyEvent logo_r{"KeyR", "r"};
  logo_r.meta = true;
  EXPECT_FALSE(TranslateDomKeyDown(logo_r).has_value());
  // The Alt key's own press carries the Alt flag too, so the flag alone must not reject an event.
  DomKeyEvent alt_alone{"AltLeft", "Alt"};
  alt_alone.alt = true;
  ASSERT_TRUE(TranslateDomKeyDown(alt_alone).has_value());
  EXPECT_EQ(TranslateDomKeyDown(alt_alone)->key, VirtualKey::kAlt);
}

TEST(DomKeyUp, NamesTheKeyAsItsKeyDownDid) {
  // The same physical key gives two results, depending on the key value. An empty optional equals
  // no key, so a rejected event fails these comparisons without being dereferenced.
  EXPECT_EQ(TranslateDomKeyUp({"Numpad8", "ArrowUp"}), VirtualKey::kUp);
  EXPECT_EQ(TranslateDomKeyUp({"Numpad8", "8"}), VirtualKey::kNumpad8);
  EXPECT_EQ(TranslateDomKeyUp({"ControlLeft", "Control"}), VirtualKey::kControl);
  // The release is dropped just as the press is.
  DomKeyEvent alt_f4{"F4", "F4"};
  alt_f4.alt = true;
  EXPECT_FALSE(TranslateDomKeyUp(alt_f4).has_value());
}

}  // namespace
}  // namespace glidebox
