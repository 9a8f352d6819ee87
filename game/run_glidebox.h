#pragma once
// Runs glidebox on a window system: start-up, the game's main routine, the end.

#include <filesystem>
#include <optional>
#include <string>

#include "game/game_observer.h"
#include "game/game_state.h"
#include "screen/text/text_rasteriser.h"
#include "screen/window_system/window_system.h"

namespace glidebox {

struct ProgramOptions {
  // The program's file; its base name is the window title and module name.
  std::string executable_path = "glidebox";
  ShowState show = ShowState::kNormal;
  // Where the error catalogue is read from (default: ErrorCatalogue::DefaultFolder).
  std::optional<std::filesystem::path> data_dir;
  // Where the error record is kept (default: $XDG_STATE_HOME/glidebox, else ~/.local/state/glidebox).
  std::optional<std::filesystem::path> state_dir;
  // False: no error record is kept anywhere (state_dir is not used).
  bool keep_error_record = true;
  // True for a program whose player sees no standard error (one started from
  // the desktop): an error catalogue that cannot be read is told in a message
  // box before the window opens, as well.
  bool tell_unreadable_catalogue = false;
};

// Returns the process exit code: 0 after every orderly end, non-zero when the
// window cannot be made. Exceptions that are not the program's own end (such as a
// headless run running out of events, or an observer stopping the run) pass
// through after everything has been released.
int RunGlidebox(WindowSystem& windows, TextRasteriser& text, const ProgramOptions& options, GameState& state,
                GameObserver* observer = nullptr);

}  // namespace glidebox
