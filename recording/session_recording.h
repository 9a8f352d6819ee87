#pragma once
// A game recorded as a replay script: the events the window system showed the
// program (see recording_window_system.h), each round's score as it appeared,
// and at the end the exit code, the game's variables and a hash of the last
// picture. The file is written as the game goes: once the window is shown (the
// recording has started; until then a file already there stays as it was), at
// the end of every round and at the end, each time replaced whole and
// atomically, so a killed program leaves a recording that is whole up to its
// last round.

#include <filesystem>
#include <optional>
#include <string>

#include "game/game_observer.h"
#include "game/game_state.h"
#include "recording/recording_window_system.h"
#include "script/replay_result.h"

namespace glidebox {

class SessionRecording : public GameObserver {
 public:
  // `program` says what made the recording, for the comment at its top.
  SessionRecording(std::filesystem::path file, WindowSystem& inner, const std::string& program);

  // The window system the program runs on while it is recorded.
  WindowSystem& windows() { return windows_; }

  // The window is shown: the recording has started and takes the file's place.
  void OnWindowOpened(MainForm& form) override;
  void OnGameOver(const GameState& state) override;
  // The program has ended with `exit_code`; `state` is the game's at the end.
  void Finish(int exit_code, const GameState& state);

 private:
  void Line(const std::string& line);
  // Puts what is recorded so far in the file's place.
  void Write();

  std::filesystem::path file_;
  RecordingWindowSystem windows_;
  std::string text_;      // the whole recording so far
  bool started_ = false;  // the window was shown
  bool failed_ = false;   // a failure is told once; the game goes on
};

// Why a recording cannot go to `file` (its folder is missing), if it cannot.
std::optional<std::string> RecordingPlaceProblem(const std::filesystem::path& file);

}  // namespace glidebox
