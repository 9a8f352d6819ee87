// Every replay case, played once on its timed script while being recorded and
// once on the recording alone, must be the same game step for step.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/run_glidebox.h"
#include "recording/playback_window_system.h"
#include "recording/session_recording.h"
#include "screen/text/freetype_text_rasteriser.h"
#include "screen/window_system/headless/headless_window_system.h"
#include "tests/frame/temporary_folder.h"
#include "tests/support/read_file.h"
#include "script/expect_lines.h"
#include "script/replay_script.h"
#include "tools/replay/script_schedule.h"
#include "script/state_snapshot.h"

namespace glidebox {
namespace {

// The text's identity in the recordings' format line: these tests do not compare it.
constexpr const char* kTextIdentity = "0123456789abcdef";

using testing::ReadFile;

// What a run showed, step by step.
struct Seen {
  // One snapshot is taken at each play step and kept by value, because the game goes on changing
  // the same state object afterwards.
  std::vector<replay::StateSnapshot> steps;
  std::vector<float> scores;
  // The text of each message box with the answer it got. The answer is optional, so a box left
  // without one differs from a box answered in some way.
  std::vector<std::pair<std::string, std::optional<BoxAnswer>>> boxes;
  std::vector<bool> end_session_answers;
  int beeps = 0;
  std::string clipboard_text;
  // Pictures are kept as hashes, so a mismatch prints two numbers instead of two sets of pixels.
  std::uint64_t clipboard_picture = 0;
  std::uint64_t picture = 0;
  ScrollState scroll;
  // Stays empty when the run stopped because nothing was left to wait for, since RunGlidebox then
  // never returned a code.
  std::optional<int> exit_code;
};

class Watcher : public GameObserver {
 public:
  Watcher(Seen& seen, GameObserver* also) : seen_(seen), also_(also) {}
  void OnWindowOpened(MainForm& form) override {
    if (also_ != nullptr) also_->OnWindowOpened(form);
  }
  void OnWindowClosing(const MainForm& form) override {
    if (also_ != nullptr) also_->OnWindowClosing(form);
  }
  void OnPlayStep(const GameState& state) override {
    seen_.steps.push_back(replay::SnapshotOf(state));
    if (also_ != nullptr) also_->OnPlayStep(state);
  }
  void OnGameOver(const GameState& state) override {
    seen_.scores.push_back(state.Score.value());
    if (also_ != nullptr) also_->OnGameOver(state);
  }

 private:
  Seen& seen_;
  // May be null, when the run has no second observer; hence the check before each forwarded call.
  GameObserver* also_;
};

// Runs the program on `windows` until it ends or waits with nothing left.
Seen Play(HeadlessWindowSystem& windows, WindowSystem& program_windows, const std::filesystem::path& state_dir,
          GameState& state, GameObserver* also = nullptr) {
  Seen seen;
  Watcher watcher(seen, also);
  FreeTypeTextRasteriser text;
  ProgramOptions options;
  options.data_dir = std::filesystem::path(GLIDEBOX_SOURCE_DIR) / "data";
  options.state_dir = state_dir;
  try {
    seen.exit_code = RunGlidebox(program_windows, text, options, state, &watcher);
  } catch (const HeadlessIdle&) {
  }
  for (const RecordedMessageBox& box : windows.message_boxes()) seen.boxes.emplace_back(box.request.text, box.answer);
  seen.end_session_answers = windows.end_session_answers();
  seen.beeps = windows.beeps();
  seen.clipboard_text = windows.clipboard_text();
  seen.clipboard_picture = replay::PictureHash(windows.clipboard_picture());
  seen.picture = replay::PictureHash(windows.LastPicture());
  seen.scroll = windows.scroll();
  return seen;
}

void ExpectSameGame(const Seen& recorded, const Seen& replayed) {
  // The lengths must agree first, as the loop indexes both lists by the recorded length. A failed
  // ASSERT here leaves only this function; the calling test carries on with its own checks.
  ASSERT_EQ(replayed.steps.size(), recorded.steps.size());
  for (std::size_t i = 0; i < recorded.steps.size(); ++i) {
    const replay::StateSnapshot& a = recorded.steps[i];
    const replay::StateSnapshot& b = replayed.steps[i];
    // Stops at the first step that differs, since one wrong step tends to upset all that follow
    // and would bury the cause. Steps are reported counting from 1.
    ASSERT_TRUE(a.BallX == b.BallX && a.BallY == b.BallY && a.Score == b.Score && a.VerticalMode == b.VerticalMode &&
                a.HorizontalMode == b.HorizontalMode && a.PauseLevel == b.PauseLevel && a.PillarX == b.PillarX &&
                a.GapTop == b.GapTop)
        << "step " << i + 1 << " differs";
  }
  EXPECT_EQ(replayed.scores, recorded.scores);
  EXPECT_EQ(replayed.boxes, recorded.boxes);
  EXPECT_EQ(replayed.end_session_answers, recorded.end_session_answers);
  EXPECT_EQ(replayed.beeps, recorded.beeps);
  EXPECT_EQ(replayed.clipboard_text, recorded.clipboard_text);
  EXPECT_EQ(replayed.clipboard_picture, recorded.clipboard_picture);
  EXPECT_EQ(replayed.picture, recorded.picture);
  EXPECT_EQ(replayed.scroll.horizontal_max, recorded.scroll.horizontal_max);
  EXPECT_EQ(replayed.scroll.vertical_max, recorded.scroll.vertical_max);
  EXPECT_EQ(replayed.exit_code, recorded.exit_code);
}

class RecordingRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(RecordingRoundTrip, TheRecordingAlonePlaysTheSameGame) {
  const replay::Script timed = replay::ParseScript(ReadFile(std::filesystem::path(GLIDEBOX_SOURCE_DIR) / GetParam()));
  ASSERT_FALSE(timed.problem) << timed.problem->what;
  testing::TemporaryFolder folder;
  const std::filesystem::path file = folder.path() / "game.script";

  // Played on the timed script, seen through the recorder.
  HeadlessWindowSystem first;
  replay::ScheduleScript(timed, first);
  GameState first_state;
  Seen recorded;
  {
    SessionRecording recording(file, first, "the round-trip test", kTextIdentity);
    recorded = Play(first, recording.windows(), folder.path(), first_state, &recording);
    if (recorded.exit_code) recording.Finish(*recorded.exit_code, first_state);
  }
  ASSERT_FALSE(recorded.steps.empty());

  // Played on the recording alone.
  const std::string text = ReadFile(file);
  const replay::Script placed = replay::ParseScript(text);
  ASSERT_FALSE(placed.problem) << "line " << placed.problem->line << ": " << placed.problem->what << "\n" << text;
  EXPECT_TRUE(placed.positioned);
  HeadlessWindowSystem second;
  replay::ScheduleScript(placed, second);
  GameState second_state;
  const Seen replayed = Play(second, second, folder.path(), second_state);
  ExpectSameGame(recorded, replayed);

  // What the recording says the game showed is what it showed.
  EXPECT_EQ(placed.expected.scores, recorded.scores);
  EXPECT_EQ(placed.expected.HasEnd(), recorded.exit_code.has_value());
  if (placed.expected.picture) {
    EXPECT_EQ(placed.expected.picture->hash, recorded.picture);
  }
}

INSTANTIATE_TEST_SUITE_P(ReplayCases, RecordingRoundTrip,
                         ::testing::Values("tests/replay/cases/close.script", "tests/replay/cases/interrupt.script",
                                           "tests/replay/cases/long.script", "tests/replay/cases/quiet.script",
                                           "tests/replay/cases/session.script", "tests/replay/cases/steering.script",
                                           "tests/replay/cases/window.script", "tools/replay/example.script"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = std::filesystem::path(info.param).stem().string();
                           return name;
                         });

// A file already there stays as it was until the window has opened; from then
// on it is the recording, whole after every round.
TEST(RecordingFile, AnExistingFileIsReplacedOnlyOnceTheGameHasStarted) {
  testing::TemporaryFolder folder;
  const std::filesystem::path file = folder.path() / "game.script";
  { std::ofstream(file) << "an older recording\n"; }
  {
    HeadlessWindowSystem windows;
    windows.FailWindowCreation();
    SessionRecording recording(file, windows, "the file test", kTextIdentity);
    GameState state;
    Play(windows, recording.windows(), folder.path(), state, &recording);
  }
  EXPECT_EQ(ReadFile(file), "an older recording\n");

  HeadlessWindowSystem windows;
  windows.ScheduleKey(0, KeyPress{VirtualKey::kSpace, " "});
  SessionRecording recording(file, windows, "the file test", kTextIdentity);
  GameState state;
  const Seen seen = Play(windows, recording.windows(), folder.path(), state, &recording);
  ASSERT_EQ(seen.scores.size(), 1u);  // the round ended; the game waits at its score
  const replay::Script written = replay::ParseScript(ReadFile(file));
  ASSERT_FALSE(written.problem) << written.problem->what;
  EXPECT_EQ(written.expected.scores, seen.scores);
  EXPECT_FALSE(written.expected.HasEnd());  // no end yet: as a killed game leaves it
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1)
      << "a temporary file was left beside the recording";
}

// Played back on a window system whose player types, asks to close (and says
// No) and copies meanwhile: the game is the recorded one step for step.
TEST(RecordingPlayback, ThePlayersKeysAndQuestionsLeaveTheRecordedGameAlone) {
  const replay::Script timed =
      replay::ParseScript(ReadFile(std::filesystem::path(GLIDEBOX_SOURCE_DIR) / "tests/replay/cases/steering.script"));
  ASSERT_FALSE(timed.problem);
  testing::TemporaryFolder folder;
  const std::filesystem::path file = folder.path() / "game.script";
  HeadlessWindowSystem first;
  replay::ScheduleScript(timed, first);
  GameState first_state;
  Seen recorded;
  {
    SessionRecording recording(file, first, "the playback test", kTextIdentity);
    recorded = Play(first, recording.windows(), folder.path(), first_state, &recording);
    if (recorded.exit_code) recording.Finish(*recorded.exit_code, first_state);
  }
  const replay::Script placed = replay::ParseScript(ReadFile(file));
  ASSERT_FALSE(placed.problem);

  HeadlessWindowSystem screen;
  const replay::Script player = replay::ParseScript(
      "0 key 2\n"
      "150 key 2\n"
      "250 close\n"
      "400 answer no\n"
      "410 key 6\n"
      "500 copy text\n"
      "700 key kp8\n");
  ASSERT_FALSE(player.problem);
  replay::ScheduleScript(player, screen);
  PlaybackWindowSystem playback(screen, placed);
  GameState state;
  const Seen played = Play(screen, playback, folder.path(), state);

  ASSERT_EQ(played.steps.size(), recorded.steps.size());
  for (std::size_t i = 0; i < recorded.steps.size(); ++i) {
    ASSERT_EQ(replay::ExpectState(played.steps[i]), replay::ExpectState(recorded.steps[i])) << "step " << i + 1;
  }
  EXPECT_EQ(played.scores, recorded.scores);
  EXPECT_EQ(played.picture, recorded.picture);
  // Every recorded event came at its own position: the player's messages were not counted.
  EXPECT_EQ(playback.message_processings(), first.message_processings());
  // The player's own question was asked, and answered by the player.
  ASSERT_EQ(played.boxes.size(), recorded.boxes.size() + 1);
  EXPECT_EQ(played.boxes.front().second, BoxAnswer::kNo);
}

}  // namespace
}  // namespace glidebox
