// Key events that reach the window become the program's keyboard messages.
#include <QTest>

#include "tests/qt/qt_window_fixture.h"

namespace glidebox::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using QtKeyboardTest = QtWindowTest;

// Each press queues a key down and then its character, and the release queues a key up. TakeAll
// returns them in queue order, so the interleaving is checked as well.
TEST_F(QtKeyboardTest, KeypadDigitsWithNumLockOnAreKeypadKeysWithTheirDigit) {
  Press(Qt::Key_8, Qt::KeypadModifier, QStringLiteral("8"));
  Release(Qt::Key_8, Qt::KeypadModifier);
  Press(Qt::Key_4, Qt::KeypadModifier, QStringLiteral("4"));
  Release(Qt::Key_4, Qt::KeypadModifier);
  EXPECT_THAT(TakeAll(), ElementsAre(Down(VirtualKey::kNumpad8), Char('8'), Up(VirtualKey::kNumpad8),
                                     Down(VirtualKey::kNumpad4), Char('4'), Up(VirtualKey::kNumpad4)));
}

// Press passes empty text by default, as befits these keys, so each pair must leave just a down
// and an up.
TEST_F(QtKeyboardTest, KeypadWithNumLockOffGivesTheMarkedKeysWithoutCharacters) {
  Press(Qt::Key_Up, Qt::KeypadModifier);
  Release(Qt::Key_Up, Qt::KeypadModifier);
  Press(Qt::Key_Left, Qt::KeypadModifier);
  Release(Qt::Key_Left, Qt::KeypadModifier);
  Press(Qt::Key_Clear, Qt::KeypadModifier);  // keypad 5
  Release(Qt::Key_Clear, Qt::KeypadModifier);
  EXPECT_THAT(TakeAll(), ElementsAre(Down(VirtualKey::kUp), Up(VirtualKey::kUp), Down(VirtualKey::kLeft),
                                     Up(VirtualKey::kLeft), Down(VirtualKey::kClear), Up(VirtualKey::kClear)));
}

TEST_F(QtKeyboardTest, HomeWithShiftSendsShiftsOwnKeyDownAndKeyUpAround) {
  Press(Qt::Key_Home);
  Release(Qt::Key_Home);
  // Shift's press carries the Shift modifier and its release below does not. Home gives the same
  // two messages with and without Shift, so the program can tell them apart only by Shift's own
  // messages around them.
  Press(Qt::Key_Shift, Qt::ShiftModifier);
  Press(Qt::Key_Home, Qt::ShiftModifier);
  Release(Qt::Key_Home, Qt::ShiftModifier);
  Release(Qt::Key_Shift);
  EXPECT_THAT(TakeAll(), ElementsAre(Down(VirtualKey::kHome), Up(VirtualKey::kHome), Down(VirtualKey::kShift),
                                     Down(VirtualKey::kHome), Up(VirtualKey::kHome), Up(VirtualKey::kShift)));
}

TEST_F(QtKeyboardTest, DeleteIsAKeyDownWithoutTheX11DeleteCharacter) {
  // The text holds the character that X11 attaches to Delete; no Char(127) may follow from it.
  Press(Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
  Release(Qt::Key_Delete);
  EXPECT_THAT(TakeAll(), ElementsAre(Down(VirtualKey::kDelete), Up(VirtualKey::kDelete)));
}

TEST_F(QtKeyboardTest, CtrlCTypesCodeThreeAndTheKeysCountAsHeld) {
  Press(Qt::Key_Control, Qt::ControlModifier);
  Press(Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
  // No message has been taken yet, so the held state follows the key events themselves and not the
  // program's progress through the queue.
  EXPECT_TRUE(windows_.IsKeyHeld(VirtualKey::kControl));
  EXPECT_TRUE(windows_.IsKeyHeld(VirtualKey::kC));
  Release(Qt::Key_C, Qt::ControlModifier);
  EXPECT_FALSE(windows_.IsKeyHeld(VirtualKey::kC));
  Release(Qt::Key_Control);
  EXPECT_THAT(TakeAll(), ElementsAre(Down(VirtualKey::kControl), Down(VirtualKey::kC), Char(3), Up(VirtualKey::kC),
                                     Up(VirtualKey::kControl)));
}

// The simple case, where Ctrl is still down at the release, so press and release translate to
// kCancel independently.
TEST_F(QtKeyboardTest, CtrlBreakTypesCodeThree) {
  Press(Qt::Key_Pause, Qt::ControlModifier);
  Release(Qt::Key_Pause, Qt::ControlModifier);
  EXPECT_THAT(TakeAll(), ElementsAre(Down(VirtualKey::kCancel), Char(3), Up(VirtualKey::kCancel)));
}

TEST_F(QtKeyboardTest, CtrlBreakAsX11DeliversIt) {
  // X11 reports Ctrl+Pause as the Break keysym, which Qt leaves without a key;
  // the release comes as Pause after Ctrl has gone up.
  PressNative(0, Qt::ControlModifier, 127, 0xff6b);
  // Key, modifiers and keysym all differ from the press; only the scan code 127 links the two.
  // Translated by itself this release would be an up of kPause, leaving kCancel without its key
  // up.
  ReleaseNative(Qt::Key_Pause, Qt::NoModifier, 127, 0xff13);
  EXPECT_THAT(TakeAll(), ElementsAre(Down(VirtualKey::kCancel), Char(3), Up(VirtualKey::kCancel)));
}

TEST_F(QtKeyboardTest, AReleaseNamesTheKeyItsPressGave) {
  // Keypad 8 pressed with Num Lock on, released after Num Lock went off.
  PressNative(Qt::Key_8, Qt::KeypadModifier, 80, 0xffb8, QStringLiteral("8"));
  // By itself this would be an up of kUp. Scan code 80 ties it to the press, which gave kNumpad8.
  ReleaseNative(Qt::Key_Up, Qt::KeypadModifier, 80, 0xff97);
  // Alt+X belongs to the desktop, and so does X's release after Alt went up.
  PressNative(Qt::Key_X, Qt::AltModifier, 53, 0x78, QStringLiteral("x"));
  // With Alt already up, this release looks like an ordinary one. It is dropped because the press
  // with scan code 53 gave no key.
  ReleaseNative(Qt::Key_X, Qt::NoModifier, 53, 0x78);
  EXPECT_THAT(TakeAll(), ElementsAre(Down(VirtualKey::kNumpad8), Char('8'), Up(VirtualKey::kNumpad8)));
}

TEST_F(QtKeyboardTest, FunctionKeysAndLoneModifiersGiveOnlyKeyDownAndKeyUp) {
  Press(Qt::Key_F5);
  Release(Qt::Key_F5);
  Press(Qt::Key_Control, Qt::ControlModifier);
  Release(Qt::Key_Control);
  EXPECT_THAT(TakeAll(), ElementsAre(Down(VirtualKey::kF5), Up(VirtualKey::kF5), Down(VirtualKey::kControl),
                                     Up(VirtualKey::kControl)));
}

// Releases flagged as auto-repeat are swallowed, so of the three releases only the last gives a
// key up, while the three presses each give a key down and a character.
TEST_F(QtKeyboardTest, EveryAutoRepeatIsOneMoreKeyDownAndCharacter) {
  // X11 sends an auto-repeat release before each repeated press.
  Press(Qt::Key_6, Qt::NoModifier, QStringLiteral("6"));
  Release(Qt::Key_6, Qt::NoModifier, /*auto_repeat=*/true);
  Press(Qt::Key_6, Qt::NoModifier, QStringLiteral("6"), /*auto_repeat=*/true);
  Release(Qt::Key_6, Qt::NoModifier, /*auto_repeat=*/true);
  Press(Qt::Key_6, Qt::NoModifier, QStringLiteral("6"), /*auto_repeat=*/true);
  Release(Qt::Key_6);
  EXPECT_THAT(TakeAll(), ElementsAre(Down(VirtualKey::kDigit6), Char('6'), Down(VirtualKey::kDigit6), Char('6'),
                                     Down(VirtualKey::kDigit6), Char('6'), Up(VirtualKey::kDigit6)));
}

TEST_F(QtKeyboardTest, TabReachesTheGameInsteadOfMovingTheFocus) {
  QTest::keyClick(window_, Qt::Key_Tab);
  // Qt reports Shift+Tab as a key of its own, Key_Backtab; the program still gets kTab and the tab
  // character.
  QTest::keyClick(window_, Qt::Key_Backtab, Qt::ShiftModifier);
  // QTest presses Shift around the second click, as a keyboard does.
  EXPECT_THAT(TakeAll(), ElementsAre(Down(VirtualKey::kTab), Char('\t'), Up(VirtualKey::kTab), Down(VirtualKey::kShift),
                                     Down(VirtualKey::kTab), Char('\t'), Up(VirtualKey::kTab), Up(VirtualKey::kShift)));
}

TEST_F(QtKeyboardTest, AltCombinationsAreLeftToTheDesktop) {
  // Built by hand instead of through Press because the accepted flag has to be read afterwards. A
  // key event starts out accepted, so a false here means that the window refused it explicitly.
  QKeyEvent alt_f4(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
  QCoreApplication::sendEvent(window_, &alt_f4);
  EXPECT_FALSE(alt_f4.isAccepted());
  Press(Qt::Key_X, Qt::AltModifier, QStringLiteral("x"));
  EXPECT_THAT(TakeAll(), IsEmpty());
}

TEST_F(QtKeyboardTest, KeyboardOnlyTakingSkipsOtherMessagesAndKeepsThem) {
  // The close request is queued first, so it stands in front of the key messages when they are
  // looked for.
  QCloseEvent close;
  QCoreApplication::sendEvent(window_, &close);
  Press(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  std::optional<Message> first_key = windows_.PeekMessage(/*keyboard_only=*/true);
  ASSERT_TRUE(first_key);
  EXPECT_EQ(Describe(*first_key), Down(VirtualKey::kA));
  // The same key down as the peek returned: peeking leaves the message in the queue.
  EXPECT_EQ(Describe(*windows_.TakeMessage(true)), Down(VirtualKey::kA));
  EXPECT_EQ(Describe(*windows_.TakeMessage(true)), Char('a'));
  // Nothing for the keyboard is left, although the close request still waits; the last check finds
  // it untouched.
  EXPECT_FALSE(windows_.TakeMessage(true));
  EXPECT_THAT(TakeAll(), ElementsAre("close 0"));
}

}  // namespace
}  // namespace glidebox::testing
