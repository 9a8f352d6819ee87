#pragma once
// How the page's program plays: the game alone (web_plain_game.cpp, the
// program every page loads) or with the recorded games its command line asks
// for (web_recorded_games.cpp, the program the page loads to record or play a
// recording). Each build of the page's program links one.

#include "game/game_state.h"
#include "game/run_glidebox.h"
#include "screen/text/text_rasteriser.h"
#include "screen/window_system/window_system.h"

namespace glidebox {

// Runs the program on `windows` (`argc` and `argv`: the command line the page
// hands over, the program's name first); returns its exit code.
int PlayInPage(int argc, char** argv, WindowSystem& windows, TextRasteriser& text, const ProgramOptions& options,
               GameState& state);

}  // namespace glidebox
