// Qt key events as keyboard messages, key by key.
#include "screen/window_system/qt/qt_key_translation.h"

#include <gtest/gtest.h>

namespace glidebox {
namespace {

// One key press and what it must become. `qt_key`, `modifiers` and `text` are the input as Qt
// reports it; `key` and `characters` are the expected result. Empty `characters` means that the
// key is still reported but types nothing, which differs from a press that gives no result at all.
struct PressCase {
  const char* name;
  int qt_key;
  Qt::KeyboardModifiers modifiers;
  const char* text;  // UTF-8, what Qt says the press typed
  VirtualKey key;
  std::string characters;  // code page 932
};

// GoogleTest finds this overload by argument type and prints the case's name instead of a dump of
// the struct's bytes.
void PrintTo(const PressCase& c, std::ostream* out) { *out << c.name; }

// Needs no state of its own: the translation is a plain function call, so the parameter is all a
// case consists of.
class KeyPressTranslation : public ::testing::TestWithParam<PressCase> {};

TEST_P(KeyPressTranslation, GivesTheKeyAndItsCharacters) {
  const PressCase& c = GetParam();
  const std::optional<TranslatedKey> got = TranslateKeyPress(c.qt_key, c.modifiers, QString::fromUtf8(c.text));
  // Every case in the table must give a key, even one that types nothing. Presses that give no
  // result at all are tested separately further down. Stopping here also guards the two
  // dereferences below.
  ASSERT_TRUE(got.has_value()) << c.name;
  EXPECT_EQ(got->key, c.key) << c.name;
  EXPECT_EQ(got->characters, c.characters) << c.name;
}

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
// Qt reports a keypad digit with the same key code as the main-row digit, and this modifier is the
// only difference: Key_8 gives kDigit8 without it and kNumpad8 with it.
constexpr Qt::KeyboardModifiers kPad = Qt::KeypadModifier;

// For Ctrl with a letter the character is the letter's place in the alphabet: C is third and gives
// 0x03, Z is 26th and gives 0x1a. The text is no reliable source for it, as the three Ctrl+C cases
// show. A key with no VirtualKey of its own comes out as kOther and is told apart by its
// characters alone. When you add a case, give it a name that stays unique after the generator at
// the end has replaced its punctuation.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyPressTranslation,
    ::testing::Values(
        PressCase{"letter", Qt::Key_A, kNone, "a", VirtualKey::kA, "a"},
        PressCase{"shifted letter", Qt::Key_A, Qt::ShiftModifier, "A", VirtualKey::kA, "A"},
        // Ctrl with a letter types 1..26 whether or not the platform filled in the text.
        PressCase{"Ctrl+C with X11 text", Qt::Key_C, Qt::ControlModifier, "\x03", VirtualKey::kC, "\x03"},
        PressCase{"Ctrl+C without text", Qt::Key_C, Qt::ControlModifier, "", VirtualKey::kC, "\x03"},
        PressCase{"Ctrl+C with the letter as text", Qt::Key_C, Qt::ControlModifier, "c", VirtualKey::kC, "\x03"},
        PressCase{"Ctrl+A", Qt::Key_A, Qt::ControlModifier, "", VirtualKey::kA, "\x01"},
        PressCase{"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "", VirtualKey::kZ, "\x1a"},
        PressCase{"main-row digit", Qt::Key_8, kNone, "8", VirtualKey::kDigit8, "8"},
        PressCase{"Ctrl with a digit types nothing", Qt::Key_1, Qt::ControlModifier, "1", VirtualKey::kDigit1, ""},
        // The keypad with Num Lock on: its own keys and their digits.
        PressCase{"keypad 8, Num Lock on", Qt::Key_8, kPad, "8", VirtualKey::kNumpad8, "8"},
        PressCase{"keypad 2, Num Lock on", Qt::Key_2, kPad, "2", VirtualKey::kNumpad2, "2"},
        PressCase{"keypad point, Num Lock on", Qt::Key_Period, kPad, ".", VirtualKey::kNumpadDecimal, "."},
        // The keypad with Num Lock off: the keys it is marked with, no character.
        PressCase{"keypad 8, Num Lock off", Qt::Key_Up, kPad, "", VirtualKey::kUp, ""},
        PressCase{"keypad 4, Num Lock off", Qt::Key_Left, kPad, "", VirtualKey::kLeft, ""},
        PressCase{"keypad 6, Num Lock off", Qt::Key_Right, kPad, "", VirtualKey::kRight, ""},
        PressCase{"keypad 2, Num Lock off", Qt::Key_Down, kPad, "", VirtualKey::kDown, ""},
        PressCase{"keypad 7, Num Lock off", Qt::Key_Home, kPad, "", VirtualKey::kHome, ""},
        PressCase{"keypad 5, Num Lock off", Qt::Key_Clear, kPad, "", VirtualKey::kClear, ""},
        PressCase{"keypad point, Num Lock off", Qt::Key_Delete, kPad, "\x7f", VirtualKey::kDelete, ""},
        PressCase{"keypad Enter", Qt::Key_Enter, kPad, "\r", VirtualKey::kEnter, "\r"},
        PressCase{"keypad plus", Qt::Key_Plus, kPad, "+", VirtualKey::kOther, "+"},
        // Keys that type fixed control codes.
        PressCase{"Enter", Qt::Key_Return, kNone, "\r", VirtualKey::kEnter, "\r"},
        PressCase{"Enter without text", Qt::Key_Return, kNone, "", VirtualKey::kEnter, "\r"},
        PressCase{"Tab", Qt::Key_Tab, kNone, "\t", VirtualKey::kTab, "\t"},
        PressCase{"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "", VirtualKey::kTab, "\t"},
        PressCase{"Backspace", Qt::Key_Backspace, kNone, "\b", VirtualKey::kBackspace, "\b"},
        PressCase{"Escape", Qt::Key_Escape, kNone, "\x1b", VirtualKey::kEscape, "\x1b"},
        PressCase{"Space", Qt::Key_Space, kNone, " ", VirtualKey::kSpace, " "},
        // The interrupt keys.
        PressCase{"Ctrl+Break as Pause", Qt::Key_Pause, Qt::ControlModifier, "", VirtualKey::kCancel, "\x03"},
        PressCase{"Ctrl+Break as Cancel", Qt::Key_Cancel, Qt::ControlModifier, "", VirtualKey::kCancel, "\x03"},
        PressCase{"Pause alone", Qt::Key_Pause, kNone, "", VirtualKey::kPause, ""},
        // Named keys that type nothing, whatever text the platform attaches.
        PressCase{"Delete", Qt::Key_Delete, kNone, "\x7f", VirtualKey::kDelete, ""},
        PressCase{"Home", Qt::Key_Home, kNone, "", VirtualKey::kHome, ""},
        PressCase{"Shift+Home", Qt::Key_Home, Qt::ShiftModifier, "", VirtualKey::kHome, ""},
        PressCase{"End", Qt::Key_End, kNone, "", VirtualKey::kEnd, ""},
        PressCase{"Insert", Qt::Key_Insert, kNone, "", VirtualKey::kInsert, ""},
        PressCase{"Page Up", Qt::Key_PageUp, kNone, "", VirtualKey::kPageUp, ""},
        PressCase{"Page Down", Qt::Key_PageDown, kNone, "", VirtualKey::kPageDown, ""},
        PressCase{"Execute", Qt::Key_Execute, kNone, "", VirtualKey::kExecute, ""},
        PressCase{"cursor up", Qt::Key_Up, kNone, "", VirtualKey::kUp, ""},
        PressCase{"Ctrl+cursor right", Qt::Key_Right, Qt::ControlModifier, "", VirtualKey::kRight, ""},
        PressCase{"F1", Qt::Key_F1, kNone, "", VirtualKey::kF1, ""},
        PressCase{"F5", Qt::Key_F5, kNone, "", VirtualKey::kF5, ""},
        PressCase{"F10", Qt::Key_F10, kNone, "", VirtualKey::kF10, ""},
        PressCase{"F12", Qt::Key_F12, kNone, "", VirtualKey::kF12, ""},
        PressCase{"F13 has no name", Qt::Key_F13, kNone, "", VirtualKey::kOther, ""},
        PressCase{"Shift alone", Qt::Key_Shift, Qt::ShiftModifier, "", VirtualKey::kShift, ""},
        PressCase{"Ctrl alone", Qt::Key_Control, Qt::ControlModifier, "", VirtualKey::kControl, ""},
        PressCase{"Alt alone", Qt::Key_Alt, Qt::AltModifier, "", VirtualKey::kAlt, ""},
        PressCase{"Menu key", Qt::Key_Menu, kNone, "", VirtualKey::kMenu, ""},
        // Other characters in code page 932; one that it cannot show types nothing.
        PressCase{"sign", Qt::Key_Exclam, Qt::ShiftModifier, "!", VirtualKey::kOther, "!"},
        PressCase{"Japanese character", Qt::Key_unknown, kNone, "あ", VirtualKey::kOther, "\x82\xa0"},
        PressCase{"half-width katakana", Qt::Key_unknown, kNone, "ｱ", VirtualKey::kOther, "\xb1"},
        PressCase{"outside code page 932", Qt::Key_unknown, kNone, "€", VirtualKey::kOther, ""}),
    [](const ::testing::TestParamInfo<PressCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so every other
      // character becomes an underscore: "Ctrl+C without text" turns into "Ctrl_C_without_text".
      // The cast to unsigned char is needed because isalnum is undefined for negative values.
      std::string name;
      for (const char c : std::string(info.param.name))
        name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
      return name;
    });

// No result means that the key is not taken as input, which holds for presses and releases alike
// as long as Alt is held.
TEST(KeyTranslation, AltCombinationsAreLeftToTheDesktop) {
  EXPECT_FALSE(TranslateKeyPress(Qt::Key_F4, Qt::AltModifier, QString()));
  EXPECT_FALSE(TranslateKeyPress(Qt::Key_X, Qt::AltModifier, QStringLiteral("x")));
  EXPECT_FALSE(TranslateKeyPress(Qt::Key_Space, Qt::AltModifier, QStringLiteral(" ")));
  // Alt wins over Ctrl: the same key with Ctrl alone would type 0x03.
  EXPECT_FALSE(TranslateKeyPress(Qt::Key_C, Qt::AltModifier | Qt::ControlModifier, QString()));
  EXPECT_FALSE(TranslateKeyRelease(Qt::Key_F4, Qt::AltModifier));
  // The Alt key itself is the exception to the rule. Its release is still reported, which matches
  // the "Alt alone" press in the table above.
  EXPECT_EQ(TranslateKeyRelease(Qt::Key_Alt, Qt::NoModifier), VirtualKey::kAlt);
}

// A release has to name the same key as its press, or whoever tracks held keys would see one go
// down and another come up.
TEST(KeyTranslation, ReleasesNameTheKeyLikeThePress) {
  EXPECT_EQ(TranslateKeyRelease(Qt::Key_8, Qt::KeypadModifier), VirtualKey::kNumpad8);
  EXPECT_EQ(TranslateKeyRelease(Qt::Key_Up, Qt::KeypadModifier), VirtualKey::kUp);
  // Ctrl turns Pause into kCancel on the release too, just as it does on the press.
  EXPECT_EQ(TranslateKeyRelease(Qt::Key_Pause, Qt::ControlModifier), VirtualKey::kCancel);
  EXPECT_EQ(TranslateKeyRelease(Qt::Key_Shift, Qt::NoModifier), VirtualKey::kShift);
  // A release carries no text, so an unknown key has nothing left to identify it, although its
  // press may have typed a character as kOther.
  EXPECT_FALSE(TranslateKeyRelease(Qt::Key_unknown, Qt::NoModifier));
}

TEST(KeyTranslation, X11BreakWithoutAQtKeyIsCancel) {
  // Qt can report a key it does not know either as 0 or as Key_unknown, and in both cases the X11
  // keysym in the second argument decides.
  EXPECT_EQ(QtKeyOf(0, 0xff6b), Qt::Key_Cancel);
  EXPECT_EQ(QtKeyOf(Qt::Key_unknown, 0xff6b), Qt::Key_Cancel);
  // With neither a key nor a known keysym the value passes through unchanged, so the caller still
  // sees that there is no key.
  EXPECT_EQ(QtKeyOf(0, 0), 0);
  EXPECT_EQ(QtKeyOf(Qt::Key_A, 0xff6b), Qt::Key_A);  // a named key stays itself
}

TEST(KeyTranslation, AKeyWithoutANameOrTextGivesNothing) {
  // Compare the table's last case, where the same unknown key comes with text that code page 932
  // lacks: that one still gives kOther with no characters. Only a press with no text at all gives
  // no result.
  EXPECT_FALSE(TranslateKeyPress(Qt::Key_unknown, Qt::NoModifier, QString()));
  EXPECT_FALSE(TranslateKeyPress(0, Qt::NoModifier, QString()));
}

}  // namespace
}  // namespace glidebox
