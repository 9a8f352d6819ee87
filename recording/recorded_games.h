#pragma once
// The recorded games a program's command line asks for (--record FILE, --play
// FILE), made ready before the window opens and the game run with them: what
// every entry point (the desktop, Windows, the browser) does alike.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "frame/desktop_command_line.h"
#include "game/game_state.h"
#include "game/run_glidebox.h"
#include "recording/session_recording.h"
#include "screen/text/text_rasteriser.h"
#include "screen/window_system/window_system.h"
#include "script/replay_script.h"

namespace glidebox {

class RecordedGames {
 public:
  // Checks the file --record names (RecordingPlaceProblem) and reads the
  // recording --play names (ReadRecordingToPlay). Nothing when the game
  // cannot start with them, with the line that says why (without the
  // program's name) in `problem`: a game that plainly cannot be kept is not
  // started.
  static std::optional<RecordedGames> Prepare(const std::optional<std::filesystem::path>& record,
                                              const std::optional<std::filesystem::path>& play, std::string& problem);
  // The same for the files of a command line (UTF-8 names); a mistake of the
  // command line itself is the problem too.
  static std::optional<RecordedGames> Prepare(const DesktopCommandLine& command_line, std::string& problem);

  // A line for the player, or empty: the recording played comes from a
  // glidebox whose game differs, and may play differently.
  const std::string& note() const { return note_; }
  bool recording() const { return record_.has_value(); }

  // Runs the program (RunGlidebox) on `windows`, the recording played into
  // it and the game recorded, and ends the recording with the program's end.
  // `program` says what made the recording, for its comment. While the game
  // is recorded, `recorded` is called with the recording (and with nullptr
  // once it has ended).
  int Run(WindowSystem& windows, TextRasteriser& text, const ProgramOptions& options, GameState& state,
          const std::string& program, const std::function<void(SessionRecording*)>& recorded = {});

 private:
  std::optional<std::filesystem::path> record_;
  std::optional<replay::Script> playback_;
  std::string note_;
};

}  // namespace glidebox
