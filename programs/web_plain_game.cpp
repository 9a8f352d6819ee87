#include "programs/web_game.h"

namespace glidebox {

// The page hands this program no command line.
int PlayInPage(int /*argc*/, char** /*argv*/, WindowSystem& windows, TextRasteriser& text,
               const ProgramOptions& options, GameState& state) {
  return RunGlidebox(windows, text, options, state);
}

}  // namespace glidebox
