/*
 * Checks how a RunTime drives a program: statements and check points let window messages in, and a
 * quit, a close, an interrupt or an error ends the routine passed to Run. The tests script key
 * presses and close requests on a headless window system whose virtual clock moves without real
 * waiting, then read what was shown, recorded or left open. The fixture wires a RunTime to an open
 * MainForm; the later tests build their own set to try a state folder that cannot be written, or
 * no window at all. Run returns true when the program ended and false when the routine simply
 * returned.
 */
#include "frame/run_time.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "game/texts.h"
#include "screen/main_form.h"
#include "screen/text/cp932.h"
#include "screen/window_system/headless/headless_window_system.h"
#include "tests/frame/temporary_folder.h"
#include "tests/support/read_file.h"

namespace glidebox {
namespace {

using testing::ReadFile;

// Draws nothing: the tests read characters from the form's text layer, so no glyph has to reach
// the pixels.
class NoText : public TextRasteriser {
 public:
  PixelRect Draw(std::uint32_t*, int, int, long long, long long, std::string_view, int, int, std::uint32_t) override {
    return {};
  }
};

// A headless window system that can be made to do something whenever the
// picture changes (for faults raised in the middle of a report).
class Windows : public HeadlessWindowSystem {
 public:
  std::function<void()> on_invalidate;
  void Invalidate(const PixelRect& changed) override {
    // The hook runs before the base class records the change, and an unset one is skipped because
    // calling an empty std::function throws.
    if (on_invalidate) on_invalidate();
    HeadlessWindowSystem::Invalidate(changed);
  }
};

// Takes 'a' to 'z' only, and relies on the letter keys being numbered consecutively: 'c' gives kA
// + 2.
KeyPress Letter(char c) {
  KeyPress press;
  press.key = static_cast<VirtualKey>(static_cast<int>(VirtualKey::kA) + (c - 'a'));
  press.characters = std::string(1, c);
  return press;
}

// The character is the control code 3, not 'c'; that 3 is what later shows up in the key queue.
KeyPress CtrlC() {
  KeyPress press;
  press.key = VirtualKey::kC;
  press.characters = "\x03";
  press.ctrl = true;
  return press;
}

// Leaves the characters empty, as for Shift or F1, so the press must not count as an answer to a
// key prompt.
KeyPress KeyAlone(VirtualKey key) {
  KeyPress press;
  press.key = key;
  return press;
}

class RunTimeTest : public ::testing::Test {
 protected:
  RunTimeTest() {
    // Run's callers look at the screen after the window has gone, so the rows are copied at the
    // last moment they exist. For an all-blank row find_last_not_of gives npos, and npos + 1 wraps
    // to 0, so the whole row is erased.
    form.SetBeforeDestroy([this] {
      ++closings;
      for (int row = 0; row < TextLayer::kRows; ++row) {
        std::string text = Cp932ToUtf8(form.text_layer().Row(row));
        text.erase(text.find_last_not_of(' ') + 1);
        last_rows.push_back(text);
      }
    });
    // EXPECT rather than ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor.
    EXPECT_TRUE(form.Open(ShowState::kNormal));
    // A fixed time makes the error record comparable byte for byte. tm_mon counts from 0, so 4 is
    // written as 05.
    frame.SetClock([] {
      std::tm local{};
      local.tm_year = 2024 - 1900;
      local.tm_mon = 4;
      local.tm_mday = 1;
      local.tm_hour = 12;
      local.tm_min = 34;
      local.tm_sec = 56;
      return local;
    });
  }

  // Only error 5 has a text; the tests that raise 6, 7 or 11 depend on those being absent.
  static ErrorCatalogue Catalogue() { return ErrorCatalogue::Parse("5\t引数が正しくありません\n", "test"); }

  // The rows of the text layer as they were when the window went, without trailing blanks.
  std::string Row(int row) const { return row < static_cast<int>(last_rows.size()) ? last_rows[row] : "?"; }

  // Members are built in this order, and it matters: frame needs windows and the folder's path,
  // sink and form need frame, and attached needs both frame and form.
  testing::TemporaryFolder state;
  Windows windows;
  NoText text;
  RunTime frame{windows, "glidebox", Catalogue(), ErrorRecordStore(state.path())};
  ScopedErrorSink sink{frame};
  MainForm form{windows, text, frame};
  RunTime::FormAttachment attached{frame, form};
  int closings = 0;
  std::vector<std::string> last_rows;
};

TEST_F(RunTimeTest, ProcessesMessagesAtTheFirstCheckPointAndThenAtEveryEleventh) {
  windows.ScheduleKey(0, Letter('a'));
  frame.CheckPoint();
  EXPECT_EQ(form.key_queue().Size(), 1);

  // The first check point has used up its turn, so each round needs ten that leave the new key
  // waiting and an eleventh that fetches it: the queue grows at check points 1, 12 and 23.
  for (int round = 2; round <= 3; ++round) {
    windows.ScheduleKey(0, Letter('a'));
    for (int i = 0; i < 10; ++i) {
      frame.CheckPoint();
      EXPECT_EQ(form.key_queue().Size(), round - 1) << "check point " << i + 2;
    }
    frame.CheckPoint();
    EXPECT_EQ(form.key_queue().Size(), round);
  }
}

TEST_F(RunTimeTest, AStatementSetsItsNumberAfterItsCheckPoint) {
  // Neither start value can come from a correct run, so a handler that was never called fails the
  // expectations below.
  short seen_number = -1;
  int seen_depth = -1;
  frame.SetQueryCloseHandler([&](short& cancel, short) {
    seen_number = static_cast<short>(frame.statement_number());
    seen_depth = frame.event_depth();
    frame.Statement(900);  // the handler's own statements
    cancel = -1;
  });
  frame.Statement(41);  // processes messages: none yet
  windows.ScheduleClose(0);
  for (int i = 0; i < 10; ++i) frame.Statement(42);
  frame.Statement(43);  // the eleventh: the close request reaches the handler

  EXPECT_EQ(seen_number, 42);  // during the check point, the statement before
  EXPECT_EQ(seen_depth, 1);
  EXPECT_EQ(frame.statement_number(), 43);
  EXPECT_EQ(frame.event_depth(), 0);
  EXPECT_TRUE(form.Exists());  // refused
}

// Calls QueryClose directly, without any message, to show that the restoring belongs to the event
// itself: the handler's 900 gives way to 12 again.
TEST_F(RunTimeTest, AfterAnEventTheInterruptedStatementIsInProgressAgain) {
  frame.SetQueryCloseHandler([&](short& cancel, short) {
    frame.Statement(900);
    cancel = -1;
  });
  frame.Statement(12);
  EXPECT_EQ(frame.QueryClose(0), -1);
  EXPECT_EQ(frame.statement_number(), 12);
}

TEST_F(RunTimeTest, AQueryArrivingWhileTheCloseQuestionIsOpenIsRefusedWithoutASecondQuestion) {
  int questions = 0;
  short nested = 0;
  frame.SetQueryCloseHandler([&](short& cancel, short) {
    ++questions;
    // Asking only on the first question keeps a RunTime that failed to refuse from recursing
    // without end.
    if (questions == 1) nested = frame.QueryClose(2);  // the desktop asks before a log-off meanwhile
    cancel = 0;
  });
  EXPECT_EQ(frame.QueryClose(0), 0);  // the first question's own answer stands
  EXPECT_EQ(questions, 1);
  EXPECT_NE(nested, 0);
}

TEST_F(RunTimeTest, WhileAnEventRunsOnlyCtrlCKeyboardMessagesPass) {
  frame.CheckPoint();  // the countdown now starts from the reload value
  windows.ScheduleKey(0, Letter('a'));
  windows.ScheduleClose(0);
  windows.PeekMessage(false);  // delivered to the queue, not taken

  bool ran = false;
  frame.SetQueryCloseHandler([&](short& cancel, short) {
    ran = true;
    EXPECT_FALSE(frame.PumpMessages());
    EXPECT_TRUE(form.key_queue().Empty()) << "a plain key must wait while an event runs";

    windows.ScheduleKey(windows.now_ms(), CtrlC());
    windows.PeekMessage(true);
    // The Ctrl+C behind it releases the waiting 'a' as well, so typing order is kept. The press
    // both enters the queue as a 3 and marks an interrupt.
    EXPECT_FALSE(frame.PumpMessages());
    EXPECT_EQ(form.key_queue().Size(), 2);  // 'a' and the 3 of Ctrl+C, in order
    EXPECT_EQ(form.key_queue().Pop(), 'a');
    EXPECT_TRUE(frame.interrupt_pending());
    cancel = -1;
  });
  frame.QueryClose(0);
  ASSERT_TRUE(ran);
  // The close request was not eligible inside the event: it still waits.
  const std::optional<Message> waiting = windows.PeekMessage(false);
  ASSERT_TRUE(waiting);
  EXPECT_EQ(waiting->kind, MessageKind::kClose);
}

TEST_F(RunTimeTest, TheQuitMessageAtACheckPointEndsTheProgram) {
  windows.PostQuit();
  EXPECT_TRUE(frame.Run([&] {
    frame.CheckPoint();
    ADD_FAILURE() << "the routine went on after the quit message";
  }));
  EXPECT_FALSE(windows.MainWindowExists());
  EXPECT_EQ(closings, 1);
  // The guard is up after any such end, here without an error having been raised.
  EXPECT_TRUE(frame.error_guard());
}

TEST_F(RunTimeTest, ARoutineThatReturnsIsNotAnEnd) {
  EXPECT_FALSE(frame.Run([] {}));
  EXPECT_TRUE(form.Exists());
}

TEST_F(RunTimeTest, OtherExceptionsPassThroughRun) {
  EXPECT_THROW(frame.Run([] { throw std::runtime_error("stop"); }), std::runtime_error);
}

TEST_F(RunTimeTest, AConfirmedCloseEndsTheProgramAtTheNextCheckPoint) {
  // Leaving cancel untouched means consent, since it arrives as 0; a nonzero value refuses.
  frame.SetQueryCloseHandler([](short&, short) {});  // agrees
  // Spends the check point that processes messages, so the one inside Run can end the program only
  // by noticing that the window is gone.
  frame.CheckPoint();
  windows.ScheduleClose(0);
  windows.PeekMessage(false);
  EXPECT_TRUE(frame.Run([&] {
    form.Dispatch(*windows.TakeMessage(false));  // as the key wait would
    EXPECT_FALSE(form.Exists());
    frame.CheckPoint();  // not one that processes messages
    ADD_FAILURE() << "the routine went on after the window was destroyed";
  }));
  EXPECT_EQ(closings, 1);
}

TEST_F(RunTimeTest, TheInterruptShowsItsLineWaitsForAFreshKeyAndEnds) {
  windows.ScheduleKey(0, Letter('z'));  // typed before the prompt: must not answer it
  windows.ScheduleKey(50, KeyAlone(VirtualKey::kShift));
  windows.ScheduleKey(60, KeyAlone(VirtualKey::kControl));
  windows.ScheduleKey(70, KeyAlone(VirtualKey::kF1));
  windows.ScheduleKey(100, Letter('a'));
  EXPECT_TRUE(frame.Run([&] {
    frame.Statement(7);  // takes the 'z' into the key queue
    ASSERT_EQ(form.key_queue().Size(), 1);
    frame.Statement(8);
    frame.MarkInterrupt();
    // This is just the third check point, well short of the next message turn, yet the interrupt
    // takes effect at once. The number is set after the check point, so the line shows 8, not 9.
    frame.Statement(9);
    ADD_FAILURE() << "the routine went on after the interrupt";
  }));
  // The 'z' and the three keys without characters, at 50, 60 and 70 ms, did not answer the prompt;
  // the 'a' at 100 did. Row 0 is empty because the text starts with a line break.
  EXPECT_EQ(windows.now_ms(), 100);
  EXPECT_EQ(Row(0), "");
  EXPECT_EQ(Row(1), "中断しました glidebox[8行]");
  EXPECT_EQ(Row(2), "任意のキーを押してください");
  EXPECT_TRUE(frame.ending());
  EXPECT_FALSE(windows.MainWindowExists());
  EXPECT_TRUE(windows.message_boxes().empty());
}

TEST_F(RunTimeTest, AnErrorIsReportedInTheWindowRecordedAndEndsTheProgramAfterAKey) {
  windows.ScheduleKey(100, Letter('a'));
  EXPECT_TRUE(frame.Run([&] {
    frame.Statement(77);
    // RaiseError is given no RunTime; the fixture's sink is what leads it to this one. It does not
    // return here, as the report ends the program.
    RaiseError(5);
    ADD_FAILURE() << "the failing operation went on";
  }));
  EXPECT_EQ(frame.error_number(), 5);
  EXPECT_EQ(frame.error_statement(), 77);
  EXPECT_EQ(Row(1), "glidebox [77行]:エラー[5]");
  EXPECT_EQ(Row(2), "引数が正しくありません");
  EXPECT_EQ(Row(3), "任意のキーを押してください");
  EXPECT_EQ(windows.now_ms(), 100);
  EXPECT_EQ(ReadFile(state.path() / ErrorRecordStore::kFileName),
            "module=glidebox\nstatement=77\nerror=5\ntime=2024/05/01 12:34:56\n");
}

// With no text for error 6 the key prompt moves up from row 3 to row 2, leaving no blank line.
TEST_F(RunTimeTest, AnErrorWithoutACatalogueTextShowsTheReportLineAlone) {
  windows.ScheduleKey(100, Letter('a'));
  EXPECT_TRUE(frame.Run([&] {
    frame.Statement(3);
    RaiseError(6);
  }));
  EXPECT_EQ(Row(1), "glidebox [3行]:エラー[6]");
  EXPECT_EQ(Row(2), "任意のキーを押してください");
}

TEST_F(RunTimeTest, ErrorZeroIsNoError) {
  frame.Statement(3);
  RaiseError(0);
  EXPECT_FALSE(frame.error_guard());
  EXPECT_TRUE(form.Exists());
}

TEST_F(RunTimeTest, ASecondErrorDuringTheReportIsIgnoredAndTheOperationGoesOn) {
  int raised_again = 0;
  bool returned = false;
  windows.on_invalidate = [&] {
    // Waits until the report of error 11 is under way, and raises once only, because a further
    // report could invalidate the window and come back here.
    if (frame.error_number() == 0 || raised_again > 0) return;
    ++raised_again;
    RaiseError(7);
    returned = true;
  };
  windows.ScheduleKey(100, Letter('a'));
  EXPECT_TRUE(frame.Run([&] {
    frame.Statement(20);
    RaiseError(11);
  }));
  EXPECT_EQ(raised_again, 1);
  EXPECT_TRUE(returned);
  EXPECT_EQ(frame.error_number(), 11);
  EXPECT_EQ(Row(1), "glidebox [20行]:エラー[11]");
  EXPECT_EQ(Row(2), "任意のキーを押してください");
  EXPECT_NE(ReadFile(state.path() / ErrorRecordStore::kFileName).find("error=11\n"), std::string::npos);
}

TEST_F(RunTimeTest, ClosingTheWindowDuringTheKeyPromptClosesItWithoutAsking) {
  frame.SetQueryCloseHandler([](short& cancel, short) {
    ADD_FAILURE() << "asked during the key prompt";
    cancel = -1;
  });
  // No key is scheduled, so the close request alone must end the wait.
  windows.ScheduleClose(100);
  EXPECT_TRUE(frame.Run([&] {
    frame.Statement(5);
    RaiseError(5);
  }));
  EXPECT_FALSE(windows.MainWindowExists());
  EXPECT_EQ(closings, 1);
  EXPECT_TRUE(windows.message_boxes().empty());
}

TEST(RunTimeStore, AnUnwritableStateFolderCostsTheReportNothing) {
  testing::TemporaryFolder state;
  const auto blocker = state.path() / "file";
  // A regular file stands where the store needs a folder, so creating anything beneath it fails.
  // The temporary stream closes at the end of the statement, which leaves the file in place.
  std::ofstream(blocker) << "x";
  HeadlessWindowSystem windows;
  NoText text;
  RunTime frame(windows, "glidebox", ErrorCatalogue(), ErrorRecordStore(blocker / "glidebox"));
  ScopedErrorSink sink(frame);
  MainForm form(windows, text, frame);
  RunTime::FormAttachment attached(frame, form);
  ASSERT_TRUE(form.Open(ShowState::kNormal));
  std::string row1;
  form.SetBeforeDestroy([&] { row1 = Cp932ToUtf8(form.text_layer().Row(1)); });
  windows.ScheduleKey(100, Letter('a'));

  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(frame.Run([&] {
    frame.Statement(4);
    RaiseError(5);
  }));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("error record"), std::string::npos) << said;
  EXPECT_EQ(row1.substr(0, row1.find_last_not_of(' ') + 1), "glidebox [4行]:エラー[5]");
  EXPECT_EQ(windows.now_ms(), 100);  // the key prompt still waited
}

// No form is attached, so the report has no text layer to go to and takes a message box that no
// window owns.
TEST(RunTimeWithoutWindow, ReportsAnErrorInABoxWithTheCatalogueTextOnTheNextLine) {
  HeadlessWindowSystem windows;
  testing::TemporaryFolder state;
  RunTime frame(windows, "glidebox", ErrorCatalogue::Parse("5\t引数が正しくありません\n", "t"),
                ErrorRecordStore(state.path()));
  ScopedErrorSink sink(frame);
  EXPECT_TRUE(frame.Run([&] {
    frame.Statement(9);
    RaiseError(5);
  }));
  ASSERT_EQ(windows.message_boxes().size(), 1u);  // no key prompt box follows
  const MessageBoxRequest& box = windows.message_boxes()[0].request;
  EXPECT_EQ(box.caption, "glidebox.EXE");
  EXPECT_EQ(Cp932ToUtf8(box.text), "\r\nglidebox [9行]:エラー[5]\n引数が正しくありません");
  EXPECT_EQ(box.icon, BoxIcon::kExclamation);
  EXPECT_EQ(box.buttons, ButtonSet::kOk);
  EXPECT_FALSE(box.owned_by_main_window);
  EXPECT_TRUE(std::filesystem::exists(state.path() / ErrorRecordStore::kFileName));
}

TEST(RunTimeWithoutWindow, TheInterruptPromptIsABox) {
  HeadlessWindowSystem windows;
  // The name differs from "glidebox" to show that it reaches the caption only; the interrupt line
  // keeps its fixed wording. No sink is needed, as nothing raises an error.
  RunTime frame(windows, "game", ErrorCatalogue(), ErrorRecordStore(std::nullopt));
  EXPECT_TRUE(frame.Run([&] {
    frame.Statement(2);
    frame.MarkInterrupt();
    frame.Statement(3);
  }));
  ASSERT_EQ(windows.message_boxes().size(), 1u);
  EXPECT_EQ(windows.message_boxes()[0].request.caption, "game.EXE");
  EXPECT_EQ(Cp932ToUtf8(windows.message_boxes()[0].request.text),
            "\r\n中断しました glidebox[2行] \r\n任意のキーを押してください");
}

TEST(RunTimeTexts, AreTheReportAndInterruptLinesInCodePage932) {
  // 65535 must appear as itself, which a signed 16-bit number would turn into -1.
  EXPECT_EQ(Cp932ToUtf8(RunTime::ReportLine(65535, 1002)), "\r\nglidebox [65535行]:エラー[1002]");
  EXPECT_EQ(Cp932ToUtf8(RunTime::InterruptLine(0)), "\r\n中断しました glidebox[0行] \r\n任意のキーを押してください");
}

}  // namespace
}  // namespace glidebox
