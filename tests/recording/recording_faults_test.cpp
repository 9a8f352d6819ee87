// A recording under faults: writes that fail for a while, a display that goes
// away, a flood of keys larger than a recording may be, the player's own files
// beside it; and the places a recording is refused.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/run_glidebox.h"
#include "recording/playback_window_system.h"
#include "recording/session_recording.h"
#include "screen/text/freetype_text_rasteriser.h"
#include "screen/window_system/headless/headless_window_system.h"
#include "script/replay_script.h"
#include "script/script_file.h"
#include "tests/frame/temporary_folder.h"
#include "tests/support/read_file.h"
#include "tools/replay/script_schedule.h"

namespace glidebox {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TemporaryFolder;

// Rounds of the ball drifting into the wall: a key starts each, one leaves its
// score, and the next round starts; `rounds` of them.
std::string Rounds(int rounds) {
  std::string script = "0 key space\n";
  for (int i = 1; i < rounds; ++i) {
    script += std::to_string(2000 * i) + " key a\n" + std::to_string(2000 * i + 100) + " key space\n";
  }
  return script;
}

// Runs the game headless until it waits with nothing left; `on_round` runs at
// each round's end (its number, from 1) before the recording hears of it, and
// `on_step` at every play step.
class Hooks : public GameObserver {
 public:
  Hooks(GameObserver& recording, std::function<void(int)> on_round, std::function<void()> on_step = nullptr)
      : recording_(recording), on_round_(std::move(on_round)), on_step_(std::move(on_step)) {}
  void OnWindowOpened(MainForm& form) override { recording_.OnWindowOpened(form); }
  void OnPlayStep(const GameState& state) override {
    if (on_step_) on_step_();
    recording_.OnPlayStep(state);
  }
  void OnGameOver(const GameState& state) override {
    ++rounds_;
    if (on_round_) on_round_(rounds_);
    recording_.OnGameOver(state);
  }
  int rounds() const { return rounds_; }

 private:
  GameObserver& recording_;
  std::function<void(int)> on_round_;
  std::function<void()> on_step_;
  int rounds_ = 0;
};

void Play(WindowSystem& windows, const fs::path& state_dir, GameState& state, GameObserver& observer) {
  FreeTypeTextRasteriser text;
  ProgramOptions options;
  options.data_dir = fs::path(GLIDEBOX_SOURCE_DIR) / "data";
  options.state_dir = state_dir;
  try {
    RunGlidebox(windows, text, options, state, &observer);
  } catch (const HeadlessIdle&) {
  }
}

replay::Script Verifiable(const fs::path& file) {
  replay::ScriptFile read = replay::ReadScriptFile(file, replay::ScriptUse::kVerify);
  EXPECT_FALSE(read.problem) << read.problem->what;
  return read.script;
}

// The folder vanishes for a round: that round's write fails, is told once and
// changes the window's title; the next write puts every round in the file.
TEST(RecordingFaults, AFailedWriteIsToldOnceAndTriedAgainAtTheNextRound) {
  TemporaryFolder folder;
  const fs::path place = folder.path() / "place";
  fs::create_directory(place);
  const fs::path file = place / "game.script";
  HeadlessWindowSystem windows;
  replay::ScheduleScript(replay::ParseScript(Rounds(4)), windows);
  SessionRecording recording(file, windows, "the faults test");
  std::vector<std::string> titles;
  std::vector<std::size_t> rounds_in_file;
  Hooks hooks(recording, [&](int round) {
    titles.push_back(windows.window_spec()->title);
    rounds_in_file.push_back(fs::exists(file) ? replay::ParseScript(ReadFile(file)).expected.scores.size() : 0);
    if (round == 2) fs::remove_all(place);  // gone before the second round is written
    if (round == 3) fs::create_directory(place);
  });
  GameState state;
  ::testing::internal::CaptureStderr();
  Play(recording.windows(), folder.path(), state, hooks);
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(hooks.rounds(), 4);

  EXPECT_EQ(rounds_in_file, (std::vector<std::size_t>{0, 1, 0, 3}));
  const replay::Script written = Verifiable(file);
  EXPECT_EQ(written.expected.scores.size(), 4u);
  // Told once when it failed (in the title until it was written again), once when it was whole again.
  EXPECT_EQ(titles[0], "glidebox");
  EXPECT_NE(titles[2].find("the recording cannot be written"), std::string::npos) << titles[2];
  EXPECT_EQ(titles[3], "glidebox");
  EXPECT_EQ(windows.window_spec()->title, "glidebox");
  EXPECT_EQ(said, "glidebox: cannot write the recording " + file.string() +
                      " (creating a temporary file: No such file or directory); the game goes on, and the recording is "
                      "written again at the end of the next round\nglidebox: the recording " +
                      file.string() + " is written again, whole\n");
}

// The display goes in the middle of the second round: the events since the
// first round's end are in the file, with an end that says what happened, and
// the recording verifies as far as it goes.
TEST(RecordingFaults, ALostDisplayLeavesEverythingRecordedUntilThen) {
  TemporaryFolder folder;
  const fs::path file = folder.path() / "game.script";
  HeadlessWindowSystem windows;
  replay::ScheduleScript(replay::ParseScript(Rounds(2) + "2300 key 8\n"), windows);
  SessionRecording recording(file, windows, "the faults test");
  int steps = 0;
  bool lost = false;
  Hooks hooks(recording, nullptr, [&] {
    if (++steps == 120 && !lost) {
      lost = true;
      recording.DisplayLost();
    }
  });
  GameState state;
  Play(recording.windows(), folder.path(), state, hooks);
  ASSERT_TRUE(lost);
  const std::string text = ReadFile(file);
  const replay::Script written = Verifiable(file);
  EXPECT_EQ(written.expected.scores.size(), 1u);
  EXPECT_EQ(written.expected.early_end, replay::EarlyEnd::kDisplayLost);
  EXPECT_FALSE(written.expected.HasEnd());
  // The keys of the second round (the second space, the 8) are there.
  EXPECT_NE(text.find("char 56"), std::string::npos) << text;
  const std::string end = " expect end display-lost\n";
  ASSERT_GT(text.size(), end.size());
  EXPECT_EQ(text.substr(text.size() - end.size()), end) << text;
}

// Keys typed faster than anyone types, for minutes: whatever the recording
// writes, the readers take; one that would grow beyond that keeps the rounds
// that fit and says it was full.
TEST(RecordingFaults, AKeyFloodNeverMakesARecordingTheReadersRefuse) {
  TemporaryFolder folder;
  const fs::path file = folder.path() / "game.script";
  HeadlessWindowSystem windows;
  // Nine keys a millisecond for 40 seconds: 360,000 keys, over a million
  // messages, some 40 rounds (each key that the game does not take beeps).
  const KeyPress a{VirtualKey::kA, "a"};
  for (std::int64_t ms = 0; ms < 40'000; ++ms) {
    for (int i = 0; i < 9; ++i) windows.ScheduleKey(ms, a);
  }
  SessionRecording recording(file, windows, "the faults test");
  int rounds = 0;
  Hooks hooks(recording, [&](int) { ++rounds; });
  GameState state;
  ::testing::internal::CaptureStderr();
  Play(recording.windows(), folder.path(), state, hooks);
  const std::string said = ::testing::internal::GetCapturedStderr();

  EXPECT_LE(fs::file_size(file), replay::kMaxScriptBytes);
  const replay::Script written = Verifiable(file);
  ASSERT_EQ(written.expected.early_end, replay::EarlyEnd::kFull) << said;
  EXPECT_GT(written.expected.scores.size(), 0u);
  EXPECT_LT(written.expected.scores.size(), static_cast<std::size_t>(rounds));
  EXPECT_NE(said.find("has grown as large as a recording may be"), std::string::npos) << said;
  EXPECT_NE(windows.window_spec()->title.find("the recording is full"), std::string::npos);
  EXPECT_TRUE(written.positioned);  // what glidebox --play asks besides
}

// The same with a small limit: the file never passes it, ends where the last
// round that fits ended, and holds that round's events.
TEST(RecordingFaults, AFullRecordingKeepsTheRoundsThatFit) {
  TemporaryFolder folder;
  const fs::path file = folder.path() / "game.script";
  constexpr std::size_t kLimit = 2048;
  HeadlessWindowSystem windows;
  replay::ScheduleScript(replay::ParseScript(Rounds(40)), windows);
  SessionRecording recording(file, windows, "the faults test", kLimit);
  std::vector<std::size_t> sizes;
  Hooks hooks(recording, [&](int) { sizes.push_back(fs::exists(file) ? fs::file_size(file) : 0); });
  GameState state;
  ::testing::internal::CaptureStderr();
  Play(recording.windows(), folder.path(), state, hooks);
  ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(sizes.size(), 40u);

  const std::string text = ReadFile(file);
  EXPECT_LE(text.size(), kLimit);
  const replay::Script written = replay::ParseScript(text);
  ASSERT_FALSE(written.problem) << written.problem->what;
  EXPECT_EQ(written.expected.early_end, replay::EarlyEnd::kFull);
  ASSERT_GT(written.expected.scores.size(), 1u);
  ASSERT_LT(written.expected.scores.size(), 40u);
  // Nothing after the last round but the end that says the recording was full.
  const std::size_t last_score = text.rfind(" expect score ");
  const std::size_t line_after = text.find('\n', last_score) + 1;
  EXPECT_EQ(text.find('\n', line_after), text.size() - 1);
  EXPECT_NE(text.find(" expect end full", line_after), std::string::npos);
}

// An event at the same millisecond as the one before it carries its position
// alone; a replay reads the same times from it.
TEST(RecordingFaults, EventsOfOneMillisecondAreWrittenWithTheirPositionAlone) {
  TemporaryFolder folder;
  const fs::path file = folder.path() / "game.script";
  HeadlessWindowSystem windows;
  windows.ScheduleKey(0, KeyPress{VirtualKey::kSpace, " "});
  windows.ScheduleKey(500, KeyPress{VirtualKey::kDigit8, "8"});
  SessionRecording recording(file, windows, "the faults test");
  Hooks hooks(recording, nullptr);
  GameState state;
  Play(recording.windows(), folder.path(), state, hooks);
  const replay::Script written = replay::ParseScript(ReadFile(file));
  ASSERT_FALSE(written.problem);
  ASSERT_GE(written.events.size(), 6u);
  std::vector<std::string> lines;
  std::string text = ReadFile(file);
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    if (text[at] != '#') lines.push_back(text.substr(at, end - at));
  }
  EXPECT_EQ(lines[0].rfind("0 @", 0), 0u) << lines[0];  // keydown space
  EXPECT_EQ(lines[1].front(), '@') << lines[1];         // its character, the same millisecond
  EXPECT_EQ(written.events[1].at_ms, written.events[0].at_ms);
  EXPECT_GE(written.events[3].at_ms, 500);
}

// The player's own files beside the recording stay, however old; what a
// killed recording left behind goes when the next one starts.
TEST(RecordingFaults, ARecordingTouchesNoneOfThePlayersFilesBesideIt) {
  TemporaryFolder folder;
  const fs::path file = folder.path() / "game.script";
  const std::vector<std::string> players = {"game.script.backup", "game.script.2024v1", "game.script.sunday"};
  for (const std::string& name : players) {
    std::ofstream(folder.path() / name) << "mine\n";
    fs::last_write_time(folder.path() / name, fs::last_write_time(folder.path() / name) - std::chrono::hours(48));
  }
  std::ofstream(folder.path() / ".game.script.glidebox-Xy12Ab") << "left by a killed recording";
  HeadlessWindowSystem windows;
  replay::ScheduleScript(replay::ParseScript(Rounds(1)), windows);
  SessionRecording recording(file, windows, "the faults test");
  Hooks hooks(recording, nullptr);
  GameState state;
  Play(recording.windows(), folder.path(), state, hooks);

  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path())) names.insert(entry.path().filename().string());
  EXPECT_EQ(names,
            (std::set<std::string>{"game.script", "game.script.backup", "game.script.2024v1", "game.script.sunday"}));
  for (const std::string& name : players) EXPECT_EQ(ReadFile(folder.path() / name), "mine\n");
}

struct RefusedPlace {
  const char* what;
  std::function<fs::path(const fs::path& folder)> make;
  const char* because;
};

// Places a recording is refused, before the game starts, with what they are;
// nothing at them is touched.
TEST(RecordingPlace, WhatIsNotAFileOfItsOwnIsRefused) {
  const RefusedPlace cases[] = {
      {"a folder",
       [](const fs::path& f) {
         fs::create_directory(f / "sub");
         return f / "sub";
       },
       "it is a folder"},
      {"a named pipe",
       [](const fs::path& f) {
         ::mkfifo((f / "fifo").c_str(), 0600);
         return f / "fifo";
       },
       "it is a named pipe, not a file"},
      {"a device", [](const fs::path&) { return fs::path("/dev/null"); }, "it is a device, not a file"},
      {"a socket",
       [](const fs::path& f) {
         const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strncpy(address.sun_path, (f / "socket").c_str(), sizeof address.sun_path - 1);
         ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
         ::close(listener);
         return f / "socket";
       },
       "it is a socket, not a file"},
      {"a symbolic link",
       [](const fs::path& f) {
         std::ofstream(f / "target") << "mine\n";
         fs::create_symlink(f / "target", f / "link");
         return f / "link";
       },
       "it is a symbolic link (to "},
      {"a missing folder", [](const fs::path& f) { return f / "missing" / "game.script"; }, "the folder "},
      {"a folder that takes no file", [](const fs::path&) { return fs::path("/proc/self/game.script"); },
       "no file can be made in the folder /proc/self: "},
  };
  for (const RefusedPlace& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryFolder folder;
    const fs::path place = c.make(folder.path());
    const std::optional<std::string> problem = RecordingPlaceProblem(place);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->rfind(c.because, 0), 0u) << *problem;
  }
  TemporaryFolder folder;
  std::ofstream(folder.path() / "target") << "mine\n";
  fs::create_symlink(folder.path() / "target", folder.path() / "link");
  RecordingPlaceProblem(folder.path() / "link");
  EXPECT_EQ(ReadFile(folder.path() / "target"), "mine\n");
  EXPECT_TRUE(fs::is_symlink(folder.path() / "link"));
}

TEST(RecordingPlace, TheRecordingBeingPlayedIsRefusedAndAnyOtherFileTaken) {
  TemporaryFolder folder;
  const fs::path played = folder.path() / "played.script";
  std::ofstream(played) << "@1 key a\n";
  fs::create_hard_link(played, folder.path() / "same.script");
  EXPECT_EQ(RecordingPlaceProblem(played, played),
            "it is the recording being played, which the new recording would replace");
  EXPECT_TRUE(RecordingPlaceProblem(folder.path() / "same.script", played));
  EXPECT_FALSE(RecordingPlaceProblem(folder.path() / "other.script", played));
  std::ofstream(folder.path() / "older.script") << "an older recording\n";
  EXPECT_FALSE(RecordingPlaceProblem(folder.path() / "older.script", played));
  EXPECT_FALSE(fs::exists(folder.path() / "other.script"));
}

}  // namespace
}  // namespace glidebox
