// The close request, the log-off query and the session's end: the question, No, Yes.

#include <gtest/gtest.h>

#include <regex>

#include "game/texts.h"
#include "tests/game/game_run.h"

namespace glidebox::testing {
namespace {

// Two steering keys arrive with the request, so that one still waits in the key
// queue while the question is open.
void ScriptPlay(GameRun& run) {
  run.windows.ScheduleKey(0, Letter('a'));
  run.windows.ScheduleKey(StepTime(10), Digit(8));
  run.windows.ScheduleKey(StepTime(10), Digit(6));
}

void ExpectCloseQuestion(const RecordedMessageBox& box, BoxAnswer answer) {
  EXPECT_EQ(box.request.caption, texts::kCloseCaption);
  EXPECT_EQ(box.request.text, texts::kCloseQuestion);
  EXPECT_EQ(box.request.buttons, ButtonSet::kYesNo);
  EXPECT_EQ(box.request.icon, BoxIcon::kStop);
  EXPECT_TRUE(box.request.owned_by_main_window);
  EXPECT_EQ(box.answer, answer);
}

struct Moment {
  const char* name;
  std::int64_t close_at;
  // The keys of the run, besides the title key at 0.
  std::vector<std::pair<std::int64_t, KeyPress>> keys;
  std::size_t stop_after_steps;
  std::size_t steps_before_yes;  // steps completed when Yes ends the program
};

// During play (step 10), at the title screen, and on the score screen of the
// first round (which ends at step 44, 880 ms).
const Moment kMoments[] = {
    {"during play", StepTime(10), {{StepTime(10), Digit(8)}, {StepTime(10), Digit(6)}}, 30, 9},
    {"at the title screen", -1, {}, 5, 0},
    {"on the score screen", 1500, {{2000, Letter('s')}, {2100, Letter('t')}}, 50, 44},
};

// The title screen's wait starts at time 0; a close there is scheduled after it.
std::int64_t CloseTime(const Moment& m) { return m.close_at >= 0 ? m.close_at : 50; }

void Script(GameRun& run, const Moment& m) {
  // At the title screen the title key comes after the close request.
  run.windows.ScheduleKey(m.close_at >= 0 ? 0 : 100, Letter('a'));
  for (const auto& [at, press] : m.keys) run.windows.ScheduleKey(at, press);
  run.recorder.stop_after_steps = m.stop_after_steps;
}

TEST(Close, AnsweredNoTheGameGoesOnExactlyAsWithoutTheRequest) {
  for (const Moment& m : kMoments) {
    SCOPED_TRACE(m.name);
    GameRun plain;
    Script(plain, m);
    plain.Run();

    GameRun asked;
    Script(asked, m);
    asked.windows.ScheduleClose(CloseTime(m));
    asked.windows.ScheduleAnswer(0, BoxAnswer::kNo);
    asked.Run();

    ASSERT_EQ(asked.windows.message_boxes().size(), 1u);
    ExpectCloseQuestion(asked.windows.message_boxes()[0], BoxAnswer::kNo);
    EXPECT_EQ(asked.windows.message_boxes()[0].at_ms, CloseTime(m));
    EXPECT_EQ(asked.ending, Ending::kStopped);
    ASSERT_EQ(asked.recorder.steps.size(), m.stop_after_steps);
    EXPECT_EQ(asked.recorder.steps, plain.recorder.steps);
    EXPECT_EQ(asked.recorder.scores_shown, plain.recorder.scores_shown);
    EXPECT_EQ(asked.recorder.last_surface, plain.recorder.last_surface);
  }
}

TEST(Close, AnsweredYesTheProgramEndsWithExitCode0AndNoFurtherStep) {
  for (const Moment& m : kMoments) {
    SCOPED_TRACE(m.name);
    GameRun run;
    Script(run, m);
    run.recorder.stop_after_steps = 0;
    run.windows.ScheduleClose(CloseTime(m));
    run.windows.ScheduleAnswer(0, BoxAnswer::kYes);
    run.Run();

    EXPECT_EQ(run.ending, Ending::kExited);
    EXPECT_EQ(run.exit_code, 0);
    ASSERT_EQ(run.windows.message_boxes().size(), 1u);
    ExpectCloseQuestion(run.windows.message_boxes()[0], BoxAnswer::kYes);
    EXPECT_EQ(run.recorder.steps.size(), m.steps_before_yes);
    EXPECT_FALSE(run.windows.MainWindowExists());
    EXPECT_EQ(run.recorder.windows_closing, 1);
    EXPECT_FALSE(run.Record());  // an orderly end records no error
  }
}

// Only Yes ends the game: whatever else a backend answers (Cancel, as Wine's
// Yes/No box does for Esc, OK, or no answer from a box that could not be shown)
// refuses the close and the log-off alike, and the game goes on as without them.
TEST(Close, EveryAnswerButYesLetsTheGameGoOn) {
  const struct {
    const char* name;
    std::optional<BoxAnswer> answer;
  } kAnswers[] = {
      {"cancel", BoxAnswer::kCancel},
      {"ok", BoxAnswer::kOk},
      {"the box could not be shown", std::nullopt},
  };
  GameRun plain;
  ScriptPlay(plain);
  plain.recorder.stop_after_steps = 30;
  plain.Run();
  for (const auto& a : kAnswers) {
    for (const bool log_off : {false, true}) {
      SCOPED_TRACE(std::string(a.name) + (log_off ? ", log-off" : ", close"));
      GameRun run;
      ScriptPlay(run);
      if (log_off) {
        run.windows.ScheduleLogOff(StepTime(10));
      } else {
        run.windows.ScheduleClose(StepTime(10));
      }
      run.windows.box_answer = a.answer;
      run.recorder.stop_after_steps = 30;
      run.Run();

      EXPECT_EQ(run.ending, Ending::kStopped);
      EXPECT_EQ(run.windows.message_boxes().size(), 1u);
      // A refused log-off is answered No; a refused close asks the session nothing.
      EXPECT_EQ(run.windows.end_session_answers(), log_off ? std::vector<bool>{false} : std::vector<bool>{});
      EXPECT_EQ(run.recorder.steps, plain.recorder.steps);
      EXPECT_EQ(run.recorder.last_surface, plain.recorder.last_surface);
    }
  }
}

TEST(Close, EnterAnswersYesTheDefaultButton) {
  GameRun run;
  ScriptPlay(run);
  run.windows.ScheduleClose(StepTime(10));  // no answer scripted: the default button
  run.Run();
  EXPECT_EQ(run.ending, Ending::kExited);
  EXPECT_EQ(run.exit_code, 0);
  ASSERT_EQ(run.windows.message_boxes().size(), 1u);
  EXPECT_EQ(run.windows.message_boxes()[0].answer, BoxAnswer::kYes);
}

TEST(Close, TheQuestionComesEachTime) {
  GameRun run;
  ScriptPlay(run);
  run.windows.ScheduleClose(StepTime(10));
  run.windows.ScheduleClose(StepTime(20));
  run.windows.ScheduleAnswer(0, BoxAnswer::kNo);
  run.windows.ScheduleAnswer(0, BoxAnswer::kYes);
  run.Run();
  EXPECT_EQ(run.exit_code, 0);
  ASSERT_EQ(run.windows.message_boxes().size(), 2u);
  EXPECT_EQ(run.windows.message_boxes()[0].at_ms, StepTime(10));
  EXPECT_EQ(run.windows.message_boxes()[1].at_ms, StepTime(20));
  EXPECT_EQ(run.recorder.steps.size(), 19u);
}

// Ctrl+C and the close request reach the window in the same message processing,
// the interrupt first: the close handler's own first check point takes the
// interrupt before any question is asked, and the key prompt's key ends the program.
TEST(Close, AnInterruptWaitingWhenTheHandlerStartsIsTakenAtItsFirstCheckPoint) {
  GameRun run;
  run.windows.ScheduleKey(0, Letter('a'));
  run.windows.ScheduleKey(StepTime(10), CtrlC());
  run.windows.ScheduleClose(StepTime(10));
  run.windows.ScheduleKey(5000, Letter('k'));
  run.Run();

  EXPECT_EQ(run.ending, Ending::kExited);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.windows.message_boxes().empty());  // never asked
  EXPECT_EQ(run.windows.now_ms(), 5000);             // the prompt waited for its key
  EXPECT_EQ(run.recorder.steps.size(), 9u);
  const auto& rows = run.recorder.last_text_rows;
  ASSERT_GE(rows.size(), 3u);
  // During a check point the statement before is still the one shown: here the
  // play step's statement whose check point processed the messages.
  std::smatch line;
  ASSERT_TRUE(std::regex_match(rows[1], line, std::regex("中断しました glidebox\\[([0-9]+)行\\]"))) << rows[1];
  EXPECT_GT(std::stoi(line[1]), ListingLine("bool GlideboxGame::PlayStep()"));
  EXPECT_LT(std::stoi(line[1]), ListingLine("void GlideboxGame::GameOver()"));
  EXPECT_EQ(rows[2], "任意のキーを押してください");
}

TEST(LogOff, TheQueryIsAskedAnsweredAndLeavesTheWindowOpen) {
  for (BoxAnswer answer : {BoxAnswer::kNo, BoxAnswer::kYes}) {
    GameRun plain;
    ScriptPlay(plain);
    plain.recorder.stop_after_steps = 20;
    plain.Run();

    GameRun run;
    ScriptPlay(run);
    run.windows.ScheduleLogOff(StepTime(10));
    run.windows.ScheduleAnswer(0, answer);
    run.recorder.stop_after_steps = 20;
    run.Run();

    EXPECT_EQ(run.ending, Ending::kStopped);
    ASSERT_EQ(run.windows.message_boxes().size(), 1u);
    ExpectCloseQuestion(run.windows.message_boxes()[0], answer);
    EXPECT_EQ(run.windows.end_session_answers(), std::vector<bool>{answer == BoxAnswer::kYes});
    EXPECT_EQ(run.recorder.steps, plain.recorder.steps);  // the window stayed and play went on
  }
}

// Yes to the log-off lets the game play on; the session's end then ends the
// program in order, without a second question, at whichever wait it meets.
TEST(LogOff, AgreedThenTheSessionsEndEndsTheProgramWithoutAskingAgain) {
  const std::size_t went_on[] = {kMoments[0].steps_before_yes + 5, 2, kMoments[2].steps_before_yes};
  for (const Moment& m : kMoments) {
    SCOPED_TRACE(m.name);
    GameRun run;
    Script(run, m);
    run.recorder.stop_after_steps = 0;
    run.windows.ScheduleLogOff(CloseTime(m));
    run.windows.ScheduleAnswer(0, BoxAnswer::kYes);
    run.windows.ScheduleEndSession(CloseTime(m) + StepTime(5));
    run.Run();

    EXPECT_EQ(run.ending, Ending::kExited);
    EXPECT_EQ(run.exit_code, 0);
    ASSERT_EQ(run.windows.message_boxes().size(), 1u);
    ExpectCloseQuestion(run.windows.message_boxes()[0], BoxAnswer::kYes);
    EXPECT_EQ(run.windows.end_session_answers(), std::vector<bool>{true});
    EXPECT_FALSE(run.windows.MainWindowExists());
    EXPECT_EQ(run.recorder.windows_closing, 1);
    EXPECT_FALSE(run.Record());
    // The game went on between the answer and the end: five more steps of
    // play; from the title screen the title key started the round; the score
    // screen's wait went on.
    EXPECT_EQ(run.recorder.steps.size(), went_on[&m - kMoments]);
  }
}

TEST(LogOff, TheSessionsEndAloneEndsTheProgramWithoutAQuestion) {
  GameRun run;
  ScriptPlay(run);
  run.windows.ScheduleEndSession(StepTime(10));
  run.Run();
  EXPECT_EQ(run.ending, Ending::kExited);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.windows.message_boxes().empty());
  EXPECT_TRUE(run.windows.end_session_answers().empty());
  EXPECT_EQ(run.recorder.steps.size(), 9u);  // the step whose check point met it is not completed
}

// While the interrupt's key prompt waits, the log-off query is agreed to at
// once and the session's end ends the prompt and the program.
TEST(LogOff, DuringAKeyPromptTheQueryIsAgreedWithoutAskingAndTheEndEndsThePrompt) {
  GameRun run;
  run.windows.ScheduleKey(0, Letter('a'));
  run.windows.ScheduleKey(StepTime(10), CtrlC());
  run.windows.ScheduleLogOff(1000);
  run.windows.ScheduleEndSession(2000);
  run.windows.ScheduleKey(5000, Letter('k'));
  run.Run();

  EXPECT_EQ(run.ending, Ending::kExited);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.windows.message_boxes().empty());
  EXPECT_EQ(run.windows.end_session_answers(), std::vector<bool>{true});
  EXPECT_EQ(run.windows.now_ms(), 2000);  // the prompt did not wait for its key
  EXPECT_FALSE(run.windows.MainWindowExists());
}

}  // namespace
}  // namespace glidebox::testing
