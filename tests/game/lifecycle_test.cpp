// The program's life as a whole: start-up, the interrupt key, run-time error
// reports and the end.

#include <gtest/gtest.h>

#include <regex>

#include "errors/run_time_error.h"
#include "game/texts.h"
#include "frame/frame_texts.h"
#include "tests/game/game_run.h"

namespace glidebox::testing {
namespace {

// Searches the text for the pattern and returns the first capture group as a number. The pattern
// needs one group of digits. Text that does not match gives -1, so a row of the wrong form fails
// the caller's comparison instead of throwing from stoi.
int NumberIn(const std::string& text, const std::regex& pattern) {
  std::smatch match;
  if (!std::regex_search(text, match, pattern)) return -1;
  return std::stoi(match[1]);
}

TEST(Interrupt, CtrlCDuringPlayShowsTheInterruptLineAndEndsAfterAKey) {
  GameRun run;
  run.windows.ScheduleKey(0, Letter('a'));
  // Due at the time of step 10, so nine steps are complete and recorded and the tenth is cut short
  // by the interrupt.
  run.windows.ScheduleKey(StepTime(10), CtrlC());
  // Shift, Ctrl and a function key alone do not answer the prompt.
  run.windows.ScheduleKey(3000, Cursor(VirtualKey::kShift));
  run.windows.ScheduleKey(3100, Cursor(VirtualKey::kControl));
  run.windows.ScheduleKey(3200, Cursor(VirtualKey::kF5));
  // The first key that counts as an answer. It brings no character of its own, unlike the letters
  // used in the other tests.
  run.windows.ScheduleKey(5000, Cursor(VirtualKey::kUp));
  run.Run();

  EXPECT_EQ(run.ending, Ending::kExited);
  EXPECT_EQ(run.exit_code, 0);
  // The clock stops at the cursor key's time, which proves that the keys at 3000, 3100 and 3200
  // left the prompt waiting.
  EXPECT_EQ(run.windows.now_ms(), 5000);
  EXPECT_EQ(run.recorder.steps.size(), 9u);  // the ball stopped in step 10
  EXPECT_EQ(run.recorder.windows_closing, 1);
  const auto& rows = run.recorder.last_text_rows;
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], "");
  // The anchors make the whole row match, so extra text before or after fails. The exact line
  // depends on where in the step the interrupt is noticed, so the number is only held between the
  // start of PlayStep and the start of GameOver.
  const int line = NumberIn(rows[1], std::regex("^中断しました glidebox\\[([0-9]+)行\\]$"));
  EXPECT_GT(line, ListingLine("bool GlideboxGame::PlayStep()")) << rows[1];
  EXPECT_LT(line, ListingLine("void GlideboxGame::GameOver()")) << rows[1];
  EXPECT_EQ(rows[2], "任意のキーを押してください");
  EXPECT_TRUE(run.windows.message_boxes().empty());
  // An interrupt is not a run-time error, so it leaves no record behind.
  EXPECT_FALSE(run.Record());
}

// Creating the arrays a second time is error 10: a state whose arrays exist
// already makes the program's first statement fail.
TEST(ErrorReport, IsWrittenToTheWindowRecordedAndEndsAfterAFreshKey) {
  GameRun run;
  run.state.PillarX.Create();
  run.windows.ScheduleKey(0, Letter('z'));  // typed before the prompt: it does not answer it
  run.windows.ScheduleKey(1000, Letter('a'));
  run.Run();

  EXPECT_EQ(run.ending, Ending::kExited);
  EXPECT_EQ(run.exit_code, 0);
  // 1000 and not 0: the key waiting since the start was not accepted as the answer.
  EXPECT_EQ(run.windows.now_ms(), 1000);
  const int line = ListingLine("PillarX.Create();");
  // Stops here if the statement was not found in the listing, since the expected row and record
  // below are built from this number.
  ASSERT_GT(line, 0);
  const auto& rows = run.recorder.last_text_rows;
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[1], "glidebox [" + std::to_string(line) + "行]:エラー[10]");
  EXPECT_EQ(rows[2], "配列はもう作られています");
  EXPECT_EQ(rows[3], "任意のキーを押してください");
  EXPECT_EQ(rows[4], "");
  // The error comes from the first statement, before a step of play could be recorded.
  EXPECT_TRUE(run.recorder.steps.empty());

  const std::optional<std::string> record = run.Record();
  ASSERT_TRUE(record);
  // regex_match covers the whole record, so it must hold these four lines in this order and
  // nothing more. The time differs from run to run, so only the shape of its digits is checked.
  EXPECT_TRUE(std::regex_match(*record, std::regex("module=glidebox\nstatement=" + std::to_string(line) +
                                                   "\nerror=10\ntime=[0-9]{4}/[0-9]{2}/[0-9]{2} "
                                                   "[0-9]{2}:[0-9]{2}:[0-9]{2}\n")))
      << *record;
}

// A desktop program's player sees no standard error: error texts that cannot
// be read are told in one box before the window opens, and the window's
// pictures, the report's among them, are the same as without it.
TEST(ErrorReport, AnUnreadableCatalogueIsToldOnceInABoxBeforeTheWindow) {
  GameRun told, plain;
  told.options.tell_unreadable_catalogue = true;
  for (GameRun* run : {&told, &plain}) {
    run->state.PillarX.Create();
    run->windows.ScheduleKey(1000, Letter('a'));
    run->options.data_dir = run->state_folder.path() / "no-data";
    ::testing::internal::CaptureStderr();
    run->Run();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(run->exit_code, 0);
  }

  EXPECT_TRUE(plain.windows.message_boxes().empty());
  ASSERT_EQ(told.windows.message_boxes().size(), 1u);
  const MessageBoxRequest& box = told.windows.message_boxes()[0].request;
  std::string text(texts::kNoErrorCatalogue);
  text.replace(text.find("%s"), 2, (told.state_folder.path() / "no-data" / "error_catalogue.txt").string());
  EXPECT_EQ(box.text, text);
  EXPECT_EQ(box.caption, "glidebox.EXE");
  EXPECT_EQ(box.buttons, ButtonSet::kOk);
  EXPECT_EQ(box.icon, BoxIcon::kExclamation);
  EXPECT_FALSE(box.owned_by_main_window);
  EXPECT_EQ(told.windows.message_boxes()[0].at_ms, 0);
  EXPECT_EQ(told.recorder.last_text_rows, plain.recorder.last_text_rows);
  EXPECT_EQ(told.recorder.last_surface, plain.recorder.last_surface);
  EXPECT_EQ(told.recorder.last_text_rows[2], "任意のキーを押してください");  // the number only
}

TEST(ErrorReport, AnUnwritableStateFolderCostsTheReportNothing) {
  GameRun run;
  // An ordinary file stands where a parent folder would be needed. A folder cannot be made below a
  // file, so writing the record fails on the file system itself, without depending on access
  // rights.
  const auto blocker = run.state_folder.path() / "not-a-folder";
  // The temporary stream closes at the end of the statement, so the file exists before the run
  // begins.
  std::ofstream(blocker) << "x";
  run.options.state_dir = blocker / "glidebox";
  // Only GapTop exists beforehand, so PillarX is created normally and the report names the
  // statement for GapTop.
  run.state.GapTop.Create();
  run.windows.ScheduleKey(1000, Letter('a'));

  ::testing::internal::CaptureStderr();
  run.Run();
  const std::string said = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(run.exit_code, 0);
  // The failed record is mentioned on the error stream, while the window shows the report as
  // usual.
  EXPECT_NE(said.find("error record"), std::string::npos) << said;
  const auto& rows = run.recorder.last_text_rows;
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[1], "glidebox [" + std::to_string(ListingLine("GapTop.Create();")) + "行]:エラー[10]");
  EXPECT_EQ(rows[3], "任意のキーを押してください");
  EXPECT_EQ(run.windows.now_ms(), 1000);  // the key prompt still waited
}

// An error raised in step 5 (by the observer, at the step's last statement),
// and a second one raised while its report is being drawn.
TEST(ErrorReport, ASecondErrorDuringTheReportIsIgnored) {
  GameRun run;
  run.windows.ScheduleKey(0, Letter('a'));
  run.windows.ScheduleKey(5000, Letter('b'));
  bool reporting = false;
  int second_raised = 0;
  run.recorder.after_step = [&](GameState&, std::size_t step) {
    if (step != 5) return;
    // Set before the raise, so that redraws caused by the report already see it.
    reporting = true;
    RaiseError(error::kDivisionByZero);
  };
  run.windows.on_invalidate = [&] {
    // Redraws also happen during normal play. The flag lets those pass, and the counter limits the
    // test to one second error however often the report invalidates the window.
    if (!reporting || second_raised > 0) return;
    // Counted before the raise, so a redraw that the raise itself might cause does not raise
    // again.
    ++second_raised;
    RaiseError(error::kOverflow);  // ignored: the report goes on
  };
  run.Run();

  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(second_raised, 1);
  const auto& rows = run.recorder.last_text_rows;
  ASSERT_GE(rows.size(), 4u);
  // The row still names error 11, the first one, and the last statement of step 5; the overflow
  // has not replaced it.
  EXPECT_EQ(rows[1], "glidebox [" + std::to_string(ListingLine("Score = Score + 1;")) + "行]:エラー[11]");
  EXPECT_EQ(rows[2], "ゼロで割りました");
  EXPECT_EQ(rows[3], "任意のキーを押してください");
  ASSERT_TRUE(run.Record());
  // The record agrees with the window: it too holds the first error.
  EXPECT_NE(run.Record()->find("error=11\n"), std::string::npos);
}

TEST(ErrorReport, ClosingTheWindowDuringTheKeyPromptClosesItWithoutTheQuestion) {
  GameRun run;
  run.state.PillarX.Create();
  // No key is scheduled, so this close request is what ends the prompt.
  run.windows.ScheduleClose(700);
  run.Run();
  EXPECT_EQ(run.ending, Ending::kExited);
  EXPECT_EQ(run.exit_code, 0);
  // An empty list means that no box asked whether to close.
  EXPECT_TRUE(run.windows.message_boxes().empty());
  EXPECT_EQ(run.recorder.windows_closing, 1);
}

TEST(StartUp, AWindowThatCannotBeMadeIsReportedAndTheExitCodeSaysSo) {
  GameRun run;
  // Creation is refused, so the report has to go to a message box and to the error stream. No
  // answer is scripted: the headless box takes its first button and the run goes on.
  run.windows.FailWindowCreation();
  ::testing::internal::CaptureStderr();
  run.Run();
  const std::string said = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(run.ending, Ending::kExited);
  EXPECT_NE(run.exit_code, 0);
  ASSERT_EQ(run.windows.message_boxes().size(), 1u);
  const MessageBoxRequest& box = run.windows.message_boxes()[0].request;
  EXPECT_EQ(box.caption, "glidebox.EXE");
  EXPECT_EQ(box.text, texts::kCannotOpenWindow);
  EXPECT_EQ(box.icon, BoxIcon::kStop);
  // There is no main window that could own the box.
  EXPECT_FALSE(box.owned_by_main_window);
  EXPECT_NE(said.find("window"), std::string::npos) << said;
  EXPECT_EQ(run.recorder.windows_opened, 0);
  EXPECT_TRUE(run.recorder.steps.empty());
  EXPECT_FALSE(run.Record());
}

TEST(StartUp, TheProgramsFileNameWithoutFolderAndExtensionNamesTheWindow) {
  struct Case {
    const char* path;
    const char* title;    // UTF-8
    std::string caption;  // code page 932
  };
  for (const Case& c :
       {Case{"/usr/games/glidebox", "glidebox", "glidebox.EXE"}, Case{"bin/glidebox.exe", "glidebox", "glidebox.EXE"},
        Case{"/opt/x/my.game.bin", "my.game", "my.game.EXE"},
        Case{"/opt/\xe7\xb5\x82\xe4\xba\x86.bin", "\xe7\xb5\x82\xe4\xba\x86", "\x8f\x49\x97\xb9.EXE"}}) {
    GameRun run;
    run.options.executable_path = c.path;
    run.options.data_dir = run.state_folder.path();  // no catalogue there: not needed
    run.windows.FailWindowCreation();
    ::testing::internal::CaptureStderr();
    run.Run();
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(run.windows.message_boxes().size(), 1u);
    EXPECT_EQ(run.windows.message_boxes()[0].request.caption, c.caption) << c.path;

    GameRun shown;
    shown.options.executable_path = c.path;
    shown.options.data_dir = shown.state_folder.path();
    ::testing::internal::CaptureStderr();
    shown.Run();  // waits at the title screen
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(shown.windows.window_spec());
    EXPECT_EQ(shown.windows.window_spec()->title, c.title) << c.path;
  }
}

TEST(StartUp, AStateWhoseRunIsOverCannotStartASecondGame) {
  // The arrays are created once per state: running the same state again is the
  // second creation, error 10, reported and ended in order.
  GameRun run;
  run.windows.ScheduleKey(0, Letter('a'));
  // Ends the first run after one step, leaving the state with its arrays created.
  run.recorder.stop_after_steps = 1;
  run.Run();
  ASSERT_EQ(run.ending, Ending::kStopped);
  EXPECT_EQ(run.recorder.windows_closing, 1);

  // A new window system with its own clock and an empty script, so the state is the one thing
  // carried over that can cause the error.
  HeadlessWindowSystem again;
  // Answers the key prompt under the error report; without it the second run would have nothing
  // left to wait for.
  again.ScheduleKey(100, Letter('a'));
  Recorder recorder(again);
  EXPECT_EQ(RunGlidebox(again, Font(), run.options, run.state, &recorder), 0);
  // The row holds two bracketed numbers, the line and the error. The text before the bracket makes
  // the search pick the second.
  EXPECT_EQ(NumberIn(recorder.last_text_rows.at(1), std::regex("エラー\\[([0-9]+)\\]")), 10);
}

}  // namespace
}  // namespace glidebox::testing
