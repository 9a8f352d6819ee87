// glidebox in the browser: the page's window system, the built-in glyphs, the game
// (alone, or with its recorded games: web_game.h).
#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "game/game_state.h"
#include "game/run_glidebox.h"
#include "platform/platform.h"
#include "programs/web_game.h"
#include "screen/text/default_text_rasteriser.h"
#include "screen/window_system/web/web_window_system.h"

// The page says that the game has ended and offers to start it again.
// clang-format off
EM_JS(void, page_program_ended, (int exit_code), { glideboxPage.programEnded(exit_code); });
// clang-format on

int main(int argc, char** argv) {
  int exit_code = 1;
  try {
    glidebox::WebWindowSystem windows;
    const std::unique_ptr<glidebox::TextRasteriser> text = glidebox::MakeTextRasteriser();
    glidebox::GameState state;
    glidebox::ProgramOptions options;
    options.executable_path = glidebox::platform::ExecutableFile().string();
    exit_code = glidebox::PlayInPage(argc, argv, windows, *text, options, state);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "glidebox: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "glidebox: stopped by an unexpected failure\n");
  }
  page_program_ended(exit_code);
  return exit_code;
}
