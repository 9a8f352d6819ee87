// The page's recorded games: --record FILE and --play FILE in the program's
// own file system, where the page's recordings module (web_recording.js) puts
// the recording to play and takes the one recorded.
#include <emscripten.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "frame/desktop_command_line.h"
#include "frame/program_version.h"
#include "programs/web_game.h"
#include "recording/recorded_games.h"

// clang-format off
// A line about the recorded games for the player (a problem, a note).
EM_JS(void, page_tell_recording, (const char* line), { glideboxRecording.tell(UTF8ToString(line)); });
// The recording is whole: the page offers it as a download.
EM_JS(void, page_recording_ended, (), { glideboxRecording.recordingEnded(); });
// clang-format on

namespace glidebox {

int PlayInPage(int argc, char** argv, WindowSystem& windows, TextRasteriser& text, const ProgramOptions& options,
               GameState& state) {
  std::string cannot;
  std::optional<RecordedGames> recorded = RecordedGames::Prepare(
      ParseDesktopCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc)), cannot);
  if (!recorded) {
    std::fprintf(stderr, "glidebox: %s\n", cannot.c_str());
    page_tell_recording(("glidebox: " + cannot).c_str());
    return 2;
  }
  if (!recorded->note().empty()) page_tell_recording(("glidebox: " + recorded->note()).c_str());
  const int exit_code =
      recorded->Run(windows, text, options, state, "glidebox " + std::string(kProgramVersion) + " in the browser");
  if (recorded->recording()) page_recording_ended();
  return exit_code;
}

}  // namespace glidebox
