#pragma once
// A game recorded as a replay script: the line that names its format and the
// program's identities, the events the window system showed the program (see
// recording_window_system.h), the game's checkpoints and each round's score as
// it appeared, and at the end the exit code, the game's variables and the
// hashes of the last picture. The file is written as the game goes: once the window is shown (the
// recording has started; until then a file already there stays as it was), at
// the end of every round and at the end, each time replaced whole and
// atomically, so a killed program leaves a recording that is whole up to its
// last round.
//
// Faults lose nothing that can be kept. A write that fails is told once (a line
// on standard error, and the window's title says so until a write succeeds
// again) and tried again at the next of those moments, with everything
// recorded meanwhile. When the display goes away, what was recorded since the
// last round is written with an end that says so. A recording never grows
// beyond what the readers take (replay::kMaxScriptBytes): one that would is
// kept up to the last round that fits, with an end that says so, and the game
// goes on unrecorded.
//
// Everything is called on the program's thread, except DisplayLost, which may
// come from the toolkit's own thread as it gives up: the recording is guarded
// for it.

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "game/game_observer.h"
#include "game/game_state.h"
#include "recording/recording_window_system.h"
#include "script/checkpoints.h"
#include "script/replay_result.h"
#include "script/replay_script.h"

namespace glidebox {

class SessionRecording : public GameObserver {
 public:
  // `program` says what made the recording, for the comment at its top;
  // `text_identity` is the identity of the program's text (replay::TextIdentity);
  // `max_bytes` is the most the file may hold.
  SessionRecording(std::filesystem::path file, WindowSystem& inner, const std::string& program,
                   const std::string& text_identity, std::size_t max_bytes = replay::kMaxScriptBytes);

  // The window system the program runs on while it is recorded.
  WindowSystem& windows() { return windows_; }

  // The window is shown: the recording has started and takes the file's place.
  void OnWindowOpened(MainForm& form) override;
  void OnWindowClosing(const MainForm& form) override;
  void OnPlayStep(const GameState& state) override;
  void OnGameOver(const GameState& state) override;
  // The program has ended with `exit_code`; `state` is the game's at the end.
  void Finish(int exit_code, const GameState& state);
  // The display has gone away and the program ends with it: what was recorded
  // is written, with an end that says so. Nothing is recorded afterwards.
  void DisplayLost();

 private:
  // Adds `lines` to the recording unless it has ended; false when it has
  // (called with the lock held).
  bool Keep(const std::string& lines);
  void Line(const std::string& line);
  // The lines that end the recording; nothing is recorded after them.
  void End(const std::string& lines);
  // Puts what is recorded so far in the file's place, unless it is there
  // already (called with the lock held).
  void Write();
  // The recording would grow beyond max_bytes_: it keeps what it held at the
  // last write, ended by a line that says so.
  void BecomeFull();
  void Title(const std::string& note);

  std::mutex lock_;
  std::filesystem::path file_;
  RecordingWindowSystem windows_;
  replay::CheckpointWatch checkpoints_;
  std::optional<std::uint64_t> closing_pixels_;  // the game's pixels when the window closed
  const std::size_t max_bytes_;
  std::string text_;             // the whole recording so far
  std::size_t rounds_ = 0;       // rounds recorded
  std::size_t flush_bytes_ = 0;  // the size of text_ at the last moment it was written (or tried), and its rounds
  std::size_t flush_rounds_ = 0;
  bool started_ = false;   // the window was shown
  bool unwritten_ = true;  // text_ has changed since the file last took it
  bool ended_ = false;     // the end lines are in text_: nothing more comes
  bool full_ = false;
  bool failing_ = false;  // the last write failed (told once; the game goes on)
  bool display_lost_ = false;
};

// Why a recording cannot go to `file`, if it cannot: its folder is missing or
// takes no new file; `file` is a folder, a device, a named pipe, a socket or a
// symbolic link (a recording is written whole beside the name and moved over
// it, which would put a plain file in their place), or it is `played`, the
// recording being played.
std::optional<std::string> RecordingPlaceProblem(const std::filesystem::path& file,
                                                 const std::optional<std::filesystem::path>& played = std::nullopt);

}  // namespace glidebox
