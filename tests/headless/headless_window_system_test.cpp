/*
 * Checks the simulated window system, in which a script of events and a clock of its own stand in
 * for the player and real time. Scheduled events stay in the script until a message call (peek,
 * take or wait) delivers those that are due; sleeping only moves the clock. Timed events are due
 * by the clock, placed ones by the running count of message calls, so an extra peek or take can
 * change when a placed event arrives. Most tests share a fixture with an open window, script some
 * events, move the clock, and then compare the messages, held keys, boxes, clipboard or picture
 * with what the script should produce.
 */
#include "screen/window_system/headless/headless_window_system.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace glidebox {
namespace {

// A picture filled with one colour that a test can repaint through pixels(). Pixels() hands out
// the vector's own storage, so a repaint is visible to whoever reads the source later.
class FakePicture : public PictureSource {
 public:
  FakePicture(int width, int height, std::uint32_t fill)
      : width_(width), height_(height), pixels_(width * height, fill) {}
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  const std::uint32_t* Pixels() override { return pixels_.data(); }
  std::vector<std::uint32_t>& pixels() { return pixels_; }

 private:
  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
};

// The characters are what the press types. With one character a press becomes three messages (key
// down, char, key up); with none there is no char message.
KeyPress Key(VirtualKey key, std::string characters = "") { return KeyPress{key, std::move(characters)}; }

// Sets only the keypad number and leaves the virtual key alone, since Num Lock decides at delivery
// which key it becomes. The value 10 stands for the decimal key.
KeyPress Keypad(int n) {
  KeyPress press;
  press.keypad = n;
  return press;
}

// A shown 640 x 384 window with an 8 x 16 cell.
class HeadlessTest : public ::testing::Test {
 protected:
  // The window has to exist before events can be delivered. The check is an EXPECT because gtest's
  // fatal ASSERT macros return from the function and cannot be used in a constructor.
  HeadlessTest() : picture_(640, 384, 0xFF000000u) {
    WindowSpec window_spec;
    window_spec.title = "glidebox";
    window_spec.client_width = 640;
    window_spec.client_height = 384;
    EXPECT_TRUE(windows_.CreateMainWindow(window_spec, picture_));
  }

  // Takes every waiting message.
  std::vector<Message> TakeAll(bool keyboard_only = false) {
    // The loop ends at the first empty result, so taking n messages costs n + 1 message calls.
    // That matters to tests with events placed by call number.
    std::vector<Message> taken;
    while (auto m = windows_.TakeMessage(keyboard_only)) taken.push_back(*m);
    return taken;
  }

  // Declared before windows_, so it is built first and destroyed last: the window system refers to
  // this picture and must not outlive it. Keep the two in this order.
  FakePicture picture_;
  HeadlessWindowSystem windows_;
};

TEST_F(HeadlessTest, EventArrivesAtTheFirstMessageCallOnceTheClockHasReachedIt) {
  windows_.ScheduleKey(100, Key(VirtualKey::kA, "a"));
  EXPECT_FALSE(windows_.PeekMessage(false));
  // At 99 ms the key is still missing and at 100 it arrives: an event is due as soon as the clock
  // equals its time.
  windows_.Sleep(99);
  EXPECT_FALSE(windows_.PeekMessage(false));
  windows_.Sleep(1);
  // Sleeping alone handles no message: the key is not even down yet.
  EXPECT_FALSE(windows_.IsKeyHeld(VirtualKey::kA));
  const auto first = windows_.PeekMessage(false);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->kind, MessageKind::kKeyDown);
  EXPECT_EQ(first->key, VirtualKey::kA);
  // Looking does not remove.
  EXPECT_EQ(windows_.PeekMessage(false)->kind, MessageKind::kKeyDown);
  const std::vector<Message> taken = TakeAll();
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_EQ(taken[1].kind, MessageKind::kChar);
  EXPECT_EQ(taken[1].character, 'a');
  EXPECT_EQ(taken[2].kind, MessageKind::kKeyUp);
  // Looking and taking cost no time; only the two sleeps have moved the clock.
  EXPECT_EQ(windows_.now_ms(), 100);
  EXPECT_FALSE(windows_.HasPendingEvents());
}

TEST_F(HeadlessTest, WaitJumpsToTheNextEventAndThrowsWhenNoneIsLeft) {
  windows_.ScheduleClose(250);
  windows_.ScheduleClose(400);
  windows_.Sleep(10);
  // With nothing in the queue the wait jumps from 10 straight to 250, not by a further 250.
  windows_.WaitMessage();
  EXPECT_EQ(windows_.now_ms(), 250);
  // A message already waiting: no time passes.
  windows_.WaitMessage();
  EXPECT_EQ(windows_.now_ms(), 250);
  // The first close has to be taken out, or the next wait would find it and leave the clock at
  // 250.
  EXPECT_EQ(TakeAll().size(), 1u);
  windows_.WaitMessage();
  EXPECT_EQ(windows_.now_ms(), 400);
  EXPECT_EQ(TakeAll().size(), 1u);
  EXPECT_THROW(windows_.WaitMessage(), HeadlessIdle);
  EXPECT_EQ(windows_.now_ms(), 400);
}

TEST_F(HeadlessTest, EventsScheduledOutOfOrderArriveInTimeOrder) {
  windows_.ScheduleKey(300, Key(VirtualKey::kB, "b"));
  windows_.ScheduleKey(100, Key(VirtualKey::kA, "a"));
  // Shares its time with B, so the two keep the order in which they were scheduled; A was
  // scheduled after B but comes first by time.
  windows_.ScheduleKey(300, Key(VirtualKey::kC, "c"));
  windows_.Sleep(300);
  std::string typed;
  for (const Message& m : TakeAll()) {
    if (m.kind == MessageKind::kChar) typed += static_cast<char>(m.character);
  }
  EXPECT_EQ(typed, "abc");
}

TEST_F(HeadlessTest, KeyboardOnlyCallsSkipOtherMessages) {
  // Scheduled ahead of the key, so the keyboard-only look has to pass over a message that is first
  // in line.
  windows_.ScheduleClose(0);
  windows_.ScheduleKey(0, Key(VirtualKey::kDigit8, "8"));
  const auto seen = windows_.PeekMessage(true);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->kind, MessageKind::kKeyDown);
  // Key down, char and key up all count as keyboard messages.
  EXPECT_EQ(TakeAll(true).size(), 3u);
  // The close request is still there for an unfiltered call.
  const auto close = windows_.TakeMessage(false);
  ASSERT_TRUE(close);
  EXPECT_EQ(close->kind, MessageKind::kClose);
  EXPECT_EQ(close->close_flag, 0);
  EXPECT_FALSE(windows_.TakeMessage(false));
}

TEST_F(HeadlessTest, KeysAreHeldUntilTheirKeyUpIsTaken) {
  KeyPress ctrl_c = Key(VirtualKey::kC, "\x03");
  // With ctrl set, the press is wrapped in a Ctrl down and a Ctrl up, which makes five messages
  // instead of three.
  ctrl_c.ctrl = true;
  windows_.ScheduleKey(5, ctrl_c);
  EXPECT_FALSE(windows_.IsKeyHeld(VirtualKey::kControl));
  windows_.Sleep(5);
  // This look is what delivers the event. A key counts as held from delivery on, before its
  // key-down is taken, and until its key-up is taken.
  ASSERT_TRUE(windows_.PeekMessage(false));
  // Delivered, nothing taken yet: both keys are down.
  EXPECT_TRUE(windows_.IsKeyHeld(VirtualKey::kControl));
  EXPECT_TRUE(windows_.IsKeyHeld(VirtualKey::kC));
  for (int i = 0; i < 4; ++i) windows_.TakeMessage(false);  // Ctrl down, C down, char 3, C up
  EXPECT_FALSE(windows_.IsKeyHeld(VirtualKey::kC));
  EXPECT_TRUE(windows_.IsKeyHeld(VirtualKey::kControl));
  const auto ctrl_up = windows_.TakeMessage(false);
  ASSERT_TRUE(ctrl_up);
  EXPECT_EQ(ctrl_up->kind, MessageKind::kKeyUp);
  EXPECT_EQ(ctrl_up->key, VirtualKey::kControl);
  EXPECT_FALSE(windows_.IsKeyHeld(VirtualKey::kControl));
}

TEST_F(HeadlessTest, KeypadUsesTheNumLockStateAtDelivery) {
  windows_.ScheduleKey(10, Keypad(8));
  // The switch and the next key share time 20. The switch was scheduled first, so it already
  // applies to that key.
  windows_.ScheduleNumLock(20, false);
  windows_.ScheduleKey(20, Keypad(8));
  windows_.ScheduleNumLock(30, true);
  windows_.ScheduleKey(30, Keypad(10));
  // All three are due at once; each is resolved in its turn.
  windows_.Sleep(30);
  std::vector<VirtualKey> downs;
  std::string typed;
  for (const Message& m : TakeAll()) {
    if (m.kind == MessageKind::kKeyDown) downs.push_back(m.key);
    if (m.kind == MessageKind::kChar) typed += static_cast<char>(m.character);
  }
  // Num Lock starts on, so the first 8 is a digit. The second arrives as cursor up and types
  // nothing, and the last is the decimal key, which leaves "8." as the text.
  EXPECT_EQ(downs, (std::vector<VirtualKey>{VirtualKey::kNumpad8, VirtualKey::kUp, VirtualKey::kNumpadDecimal}));
  EXPECT_EQ(typed, "8.");
  EXPECT_TRUE(windows_.num_lock());
}

TEST_F(HeadlessTest, OtherRequestsArriveAsTheirMessages) {
  // Without a second argument the log-off waits in the queue as a message. Passing true sends it
  // to the handler instead, as a later test does.
  windows_.ScheduleLogOff(1);
  windows_.ScheduleCopyText(2);
  windows_.ScheduleCopyPicture(3);
  windows_.ScheduleEndSession(3);
  windows_.Sleep(3);
  std::vector<MessageKind> kinds;
  for (const Message& m : TakeAll()) kinds.push_back(m.kind);
  EXPECT_EQ(kinds, (std::vector<MessageKind>{MessageKind::kQueryEndSession, MessageKind::kCopyText,
                                             MessageKind::kCopyPicture, MessageKind::kEndSession}));
  // The answers are recorded one by one in the order given; a later one does not replace an
  // earlier one.
  windows_.AnswerEndSession(false);
  windows_.AnswerEndSession(true);
  EXPECT_EQ(windows_.end_session_answers(), (std::vector<bool>{false, true}));
}

TEST_F(HeadlessTest, QuitComesBehindWhatWaits) {
  windows_.ScheduleKey(0, Key(VirtualKey::kX, "x"));
  // Moves the key from the script into the queue. Without this look, its messages would not yet be
  // waiting when the quit is posted.
  ASSERT_TRUE(windows_.PeekMessage(false));
  windows_.PostQuit();
  const std::vector<Message> taken = TakeAll();
  // Three messages from the key, then the quit.
  ASSERT_EQ(taken.size(), 4u);
  EXPECT_EQ(taken.back().kind, MessageKind::kQuit);
  // The quit message is not a keyboard message.
  windows_.PostQuit();
  EXPECT_FALSE(windows_.PeekMessage(true));
}

TEST_F(HeadlessTest, DestroyingTheWindowKeepsItsPictureAndOnlyTheQuitMessage) {
  picture_.pixels()[0] = 0xFF00FF00u;
  // Shift types nothing, so it gives only a key-down and a key-up. Taking the first leaves a held
  // key and a waiting message, both of which the destruction must clear.
  windows_.ScheduleKey(0, Key(VirtualKey::kShift));
  windows_.ScheduleKey(100, Key(VirtualKey::kA, "a"));
  ASSERT_TRUE(windows_.TakeMessage(false));  // Shift down taken, its key-up still waiting
  EXPECT_TRUE(windows_.IsKeyHeld(VirtualKey::kShift));
  windows_.PostQuit();
  windows_.DestroyMainWindow();
  EXPECT_FALSE(windows_.MainWindowExists());
  // The source may change or vanish afterwards; the copy stays.
  picture_.pixels()[0] = 0xFFFF0000u;
  ASSERT_EQ(windows_.LastPicture().size(), 640u * 384u);
  EXPECT_EQ(windows_.LastPicture()[0], 0xFF00FF00u);
  EXPECT_EQ(windows_.picture_width(), 640);
  EXPECT_EQ(windows_.picture_height(), 384);
  // The key is released although its key-up was never taken.
  EXPECT_FALSE(windows_.IsKeyHeld(VirtualKey::kShift));
  windows_.Sleep(100);
  const std::vector<Message> taken = TakeAll();
  // Shift's key-up was dropped with the window, and the key scheduled for 100 finds no window to
  // go to, so only the quit is left.
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].kind, MessageKind::kQuit);
  // A key for the vanished window reaches no one; then the program is idle.
  EXPECT_THROW(windows_.WaitMessage(), HeadlessIdle);
}

// While the window exists, the picture is read from its source at each call. The copy is made only
// on destruction, as the test above shows.
TEST_F(HeadlessTest, LastPictureFollowsTheLiveWindow) {
  picture_.pixels()[5] = 0xFF123456u;
  EXPECT_EQ(windows_.LastPicture()[5], 0xFF123456u);
  picture_.pixels()[5] = 0xFF654321u;
  EXPECT_EQ(windows_.LastPicture()[5], 0xFF654321u);
}

struct ResizeCase {
  int width, height;
  ScrollState expected;
};

TEST_F(HeadlessTest, ResizeShowsScrollBarsOnlyWhenMoreThanACellSmaller) {
  // 80 x 24 cells of 8 x 16 pixels.
  const ResizeCase cases[] = {
      {640, 384, {false, false, 0, 0, 0, 0}}, {632, 368, {false, false, 0, 0, 0, 0}},  // one cell smaller: no bar
      {631, 367, {true, true, 1, 1, 0, 0}},                                            // 78 and 22 whole cells fit
      {320, 192, {true, true, 39, 11, 0, 0}}, {0, 0, {true, true, 79, 23, 0, 0}},
      {-5, 100, {true, true, 79, 17, 0, 0}},  {5000, 5000, {false, false, 0, 0, 0, 0}},  // never beyond the first size
  };
  std::int64_t t = 0;
  // A bar's maximum is the cells at full size minus the whole cells that fit, minus one. For 320 x
  // 192 that is 80 - 40 - 1 = 39 across and 24 - 12 - 1 = 11 down. At 632 pixels 79 cells fit, the
  // result is 0 and no bar appears; at 631 only 78 fit and it is 1. A negative width counts as no
  // cells, giving 79.
  for (const ResizeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    // Each resize is set one millisecond after the last and the sleep moves the clock exactly
    // there, so the look below applies just this case.
    windows_.ScheduleResize(++t, c.width, c.height);
    windows_.Sleep(1);
    windows_.PeekMessage(false);
    const ScrollState& s = windows_.scroll();
    EXPECT_EQ(s.horizontal_shown, c.expected.horizontal_shown);
    EXPECT_EQ(s.vertical_shown, c.expected.vertical_shown);
    EXPECT_EQ(s.horizontal_max, c.expected.horizontal_max);
    EXPECT_EQ(s.vertical_max, c.expected.vertical_max);
    EXPECT_EQ(s.horizontal_position, 0);
    EXPECT_EQ(s.vertical_position, 0);
  }
  // A resize is the backend's own business: nothing reaches the queue.
  EXPECT_FALSE(windows_.PeekMessage(false));
}

// Tests vary only the buttons and the caption; the caption tells one recorded box from another.
MessageBoxRequest Box(ButtonSet buttons, std::string caption = "c") {
  return MessageBoxRequest{.caption = std::move(caption), .text = "t", .buttons = buttons, .icon = BoxIcon::kStop};
}

TEST_F(HeadlessTest, BoxWithoutScriptedAnswerTakesItsFirstButton) {
  const std::pair<ButtonSet, BoxAnswer> cases[] = {
      {ButtonSet::kOk, BoxAnswer::kOk},
      {ButtonSet::kOkCancel, BoxAnswer::kOk},
      {ButtonSet::kAbortRetryIgnore, BoxAnswer::kAbort},
      {ButtonSet::kYesNoCancel, BoxAnswer::kYes},
      {ButtonSet::kYesNo, BoxAnswer::kYes},
      {ButtonSet::kRetryCancel, BoxAnswer::kRetry},
  };
  for (const auto& [buttons, answer] : cases) {
    EXPECT_EQ(windows_.ShowMessageBox(Box(buttons)), answer);
  }
  ASSERT_EQ(windows_.message_boxes().size(), 6u);
  EXPECT_EQ(windows_.message_boxes()[5].answer, BoxAnswer::kRetry);
  // With no answer in the script, a box is answered at once and does not move the clock.
  EXPECT_EQ(windows_.now_ms(), 0);
}

TEST_F(HeadlessTest, BoxesTakeScriptedAnswersInTurnAndWaitForThem) {
  windows_.ScheduleAnswer(500, BoxAnswer::kNo);
  windows_.ScheduleAnswer(100, BoxAnswer::kYes);  // given out of order: sorted by time
  // Past the answer at 100 but short of the one at 500, so the first box finds its answer ready
  // and the second has to wait for its own.
  windows_.Sleep(200);
  EXPECT_EQ(windows_.ShowMessageBox(Box(ButtonSet::kYesNo, "first")), BoxAnswer::kYes);
  EXPECT_EQ(windows_.now_ms(), 200);  // the answer was already due
  EXPECT_EQ(windows_.ShowMessageBox(Box(ButtonSet::kYesNo, "second")), BoxAnswer::kNo);
  EXPECT_EQ(windows_.now_ms(), 500);  // the player took until then
  EXPECT_FALSE(windows_.HasPendingEvents());
  ASSERT_EQ(windows_.message_boxes().size(), 2u);
  EXPECT_EQ(windows_.message_boxes()[1].request.caption, "second");
  EXPECT_EQ(windows_.message_boxes()[1].at_ms, 200);  // when it was shown
  EXPECT_EQ(windows_.message_boxes()[1].answer, BoxAnswer::kNo);
}

TEST_F(HeadlessTest, AnswerTheBoxDoesNotOfferGivesItsDefaultButton) {
  windows_.ScheduleAnswer(0, BoxAnswer::kOk);
  EXPECT_EQ(windows_.ShowMessageBox(Box(ButtonSet::kYesNo)), BoxAnswer::kYes);
  // The answer is used up even though the box has no OK button, so it cannot carry over to a later
  // box.
  EXPECT_FALSE(windows_.HasPendingEvents());
}

TEST_F(HeadlessTest, KeysTypedWhileABoxIsOpenGoToTheBox) {
  windows_.ScheduleKey(50, Key(VirtualKey::kA, "a"));   // before the box: waits in the queue
  windows_.ScheduleKey(150, Key(VirtualKey::kB, "b"));  // while it is open: lost to the box
  windows_.ScheduleClose(160);                          // not a key: waits for later
  windows_.ScheduleNumLock(170, false);                 // still switches
  windows_.ScheduleKey(300, Key(VirtualKey::kC, "c"));  // at the answer: after the box
  windows_.ScheduleAnswer(300, BoxAnswer::kNo);
  // The box is open from 100 until its answer at 300. Keys inside that span go to the box; the one
  // at 50 is due before it opens, and the one at exactly 300 counts as after it.
  windows_.Sleep(100);
  EXPECT_EQ(windows_.ShowMessageBox(Box(ButtonSet::kYesNo)), BoxAnswer::kNo);
  // Checked before any further message call: the switch at 170 was carried out while the box was
  // open.
  EXPECT_FALSE(windows_.num_lock());
  std::string typed;
  int closes = 0;
  for (const Message& m : TakeAll()) {
    if (m.kind == MessageKind::kChar) typed += static_cast<char>(m.character);
    if (m.kind == MessageKind::kClose) ++closes;
  }
  EXPECT_EQ(typed, "ac");
  EXPECT_EQ(closes, 1);
}

TEST_F(HeadlessTest, ClipboardRecordsAndFailsOnceWhenTold) {
  EXPECT_EQ(windows_.SetClipboardText("abc"), ClipboardResult::kOk);
  EXPECT_EQ(windows_.clipboard_text(), "abc");
  // The failure applies to the next clipboard call only, whether text or picture, and leaves the
  // earlier contents in place.
  windows_.FailNextClipboard(ClipboardResult::kCannotOpen);
  EXPECT_EQ(windows_.SetClipboardText("lost"), ClipboardResult::kCannotOpen);
  EXPECT_EQ(windows_.clipboard_text(), "abc");
  const std::uint32_t pixels[] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(windows_.SetClipboardPicture(pixels, 3, 2), ClipboardResult::kOk);
  EXPECT_EQ(windows_.clipboard_picture(), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
  windows_.FailNextClipboard(ClipboardResult::kNoMemory);
  EXPECT_EQ(windows_.SetClipboardPicture(pixels, 1, 1), ClipboardResult::kNoMemory);
  // Still the six pixels of the 3 x 2 picture, not the single one of the failed call.
  EXPECT_EQ(windows_.clipboard_picture().size(), 6u);
}

TEST(HeadlessWindow, CreationCanBeMadeToFail) {
  HeadlessWindowSystem windows;
  FakePicture picture(8, 8, 0);
  windows.FailWindowCreation();
  EXPECT_FALSE(windows.CreateMainWindow(WindowSpec{}, picture));
  EXPECT_FALSE(windows.MainWindowExists());
  EXPECT_TRUE(windows.LastPicture().empty());
  // Nothing is scheduled, so a wait could never end and reports idleness instead of blocking.
  EXPECT_THROW(windows.WaitMessage(), HeadlessIdle);
}

TEST(HeadlessWindow, EventsWaitUntilTheWindowExists) {
  HeadlessWindowSystem windows;
  windows.ScheduleKey(0, KeyPress{VirtualKey::kA, "a"});
  // The key is due at 0 but stays in the script while there is no window. It is not lost, unlike a
  // key that comes due after the window has been destroyed.
  EXPECT_FALSE(windows.PeekMessage(false));
  FakePicture picture(8, 8, 0);
  WindowSpec window_spec;
  window_spec.client_width = 8;
  window_spec.client_height = 8;
  ASSERT_TRUE(windows.CreateMainWindow(window_spec, picture));
  EXPECT_TRUE(windows.PeekMessage(false));
}

// Builds a bare char message for the placed events, so that each adds one message to the queue,
// not the three of a full key press.
Message Char(std::uint8_t character) {
  Message message;
  message.kind = MessageKind::kChar;
  message.character = character;
  return message;
}

TEST_F(HeadlessTest, PlacedEventArrivesAtTheStartOfTheCallOfItsPosition) {
  // The first argument is a position in the count of message calls, starting at 1 and counting
  // peeks and takes alike; the second is a time on the clock.
  windows_.ScheduleMessageAt(3, 0, Char('a'));
  windows_.ScheduleMessageAt(3, 0, Char('b'));  // same position: in the order given
  windows_.Sleep(1000);                         // time does not bring it
  EXPECT_FALSE(windows_.PeekMessage(false));    // 1
  EXPECT_FALSE(windows_.TakeMessage(false));    // 2
  const std::optional<Message> third = windows_.PeekMessage(false);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->character, 'a');
  // The count includes the call that brought the event. The two takes below are calls 4 and 5.
  EXPECT_EQ(windows_.message_processings(), 3);
  EXPECT_EQ(windows_.TakeMessage(false)->character, 'a');
  EXPECT_EQ(windows_.TakeMessage(false)->character, 'b');
}

TEST_F(HeadlessTest, BlockedWaitTakesTheNextPlacedEventsAndTheirTime) {
  windows_.ScheduleMessageAt(50, 700, Char('a'));
  windows_.ScheduleMessageAt(50, 700, Char('b'));
  windows_.ScheduleMessageAt(90, 900, Char('c'));
  // This is only the first call, far from position 50, but nothing has come, so the wait goes on
  // to the next placed events and moves the clock to their time.
  windows_.WaitMessage();
  EXPECT_EQ(windows_.now_ms(), 700);
  EXPECT_EQ(TakeAll().size(), 2u);  // the whole position, not yet the next one
  windows_.WaitMessage();
  EXPECT_EQ(TakeAll().size(), 1u);
  EXPECT_THROW(windows_.WaitMessage(), HeadlessIdle);
}

// Events placed at the very call that waits moved no clock once: a script
// whose key came while the title waited ended with another time than the same
// script written by time. The program waited for them there, as it does for
// the next events when nothing has come; events placed at other calls, and
// those a wait finds already waiting, leave the clock alone.
TEST_F(HeadlessTest, PlacedEventsMoveTheClockWhenTheProgramWaitsForThem) {
  struct Case {
    const char* what;
    int looks_before;  // Peek calls before the wait
    std::int64_t position;
    std::int64_t expected_ms;
  };
  // The two looks are calls 1 and 2, which makes the wait call 3. Positions 3 and 9 are waited
  // for, so the clock goes to 700; position 2 was delivered by the second look, so the wait finds
  // it there and the clock stays at 0.
  const Case cases[] = {
      {"placed at the wait's own call", 2, 3, 700},
      {"placed after it (nothing has come)", 2, 9, 700},
      {"placed at a call before it (arrived while the program computed)", 2, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new window system for each case, so that both the clock and the count of calls start again
    // from zero.
    HeadlessWindowSystem windows;
    WindowSpec window_spec;
    window_spec.client_width = 640;
    window_spec.client_height = 384;
    ASSERT_TRUE(windows.CreateMainWindow(window_spec, picture_));
    windows.ScheduleMessageAt(c.position, 700, Char('a'));
    for (int i = 0; i < c.looks_before; ++i) windows.PeekMessage(false);
    windows.WaitMessage();
    EXPECT_EQ(windows.now_ms(), c.expected_ms);
    EXPECT_EQ(windows.TakeMessage(false)->character, 'a');
  }
}

TEST_F(HeadlessTest, PlacedLogOffIsSentToTheHandlerInsideTheCall) {
  std::vector<std::int64_t> asked_at;
  // The handler runs within the message call and nothing enters the queue, which is why both looks
  // below come back empty.
  windows_.SetSentMessageHandler([&](const Message& message) {
    EXPECT_EQ(message.kind, MessageKind::kQueryEndSession);
    asked_at.push_back(windows_.message_processings());
  });
  windows_.ScheduleLogOffAt(2, 0);
  windows_.ScheduleLogOff(0, true);  // by time, sent as well
  EXPECT_FALSE(windows_.PeekMessage(false));
  EXPECT_FALSE(windows_.PeekMessage(false));
  // The log-off set by time is due at once and is asked in call 1, the placed one in call 2. The
  // count read in the handler already includes the running call.
  EXPECT_EQ(asked_at, (std::vector<std::int64_t>{1, 2}));
}

TEST_F(HeadlessTest, PlacedResizeIsAppliedAndTold) {
  std::vector<std::pair<int, int>> told;
  windows_.SetResizeHandler([&](int width, int height) { told.emplace_back(width, height); });
  windows_.ScheduleResizeAt(1, 0, 320, 9999);
  EXPECT_FALSE(windows_.PeekMessage(false));
  // The handler hears the size as applied, not as requested: the height of 9999 is cut to 384. At
  // a width of 320 only 40 of the 80 columns fit, so the horizontal bar appears.
  EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{320, 384}}));  // never beyond the first size
  EXPECT_TRUE(windows_.scroll().horizontal_shown);
}

}  // namespace
}  // namespace glidebox
