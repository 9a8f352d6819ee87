// glidebox on Windows: the Win32 window system, the built-in glyphs, the game.
#include <windows.h>
#include <timeapi.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "game/game_state.h"
#include "game/run_glidebox.h"
#include "platform/platform.h"
#include "screen/text/default_text_rasteriser.h"
#include "screen/window_system/win32/win32_window_system.h"

namespace {

// Windows hands the program the show state it was started with (a shortcut set
// to "Minimised", start /max, ...).
glidebox::ShowState StartupShowState() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  ::GetStartupInfoW(&startup);
  if ((startup.dwFlags & STARTF_USESHOWWINDOW) == 0) return glidebox::ShowState::kNormal;
  switch (startup.wShowWindow) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE: return glidebox::ShowState::kMinimised;
    case SW_SHOWMAXIMIZED: return glidebox::ShowState::kMaximised;
    default: return glidebox::ShowState::kNormal;
  }
}

// The pauses are counted in 10 ms units: the system's timer must tick every
// millisecond while the program runs, not every 15.6.
class FineTimer {
 public:
  FineTimer() : on_(::timeBeginPeriod(1) == TIMERR_NOERROR) {}
  ~FineTimer() {
    if (on_) ::timeEndPeriod(1);
  }
  FineTimer(const FineTimer&) = delete;
  FineTimer& operator=(const FineTimer&) = delete;

 private:
  bool on_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*command_line*/, int /*show*/) {
  // The program takes no command line.
  const FineTimer timer;
  try {
    glidebox::Win32WindowSystem windows(instance);
    const std::unique_ptr<glidebox::TextRasteriser> text = glidebox::MakeTextRasteriser();
    glidebox::GameState state;
    glidebox::ProgramOptions options;
    options.executable_path = glidebox::platform::PathToUtf8(glidebox::platform::ExecutableFile());
    if (options.executable_path.empty()) options.executable_path = "glidebox";
    options.show = StartupShowState();
    return glidebox::RunGlidebox(windows, *text, options, state);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "glidebox: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "glidebox: stopped by an unexpected failure\n");
  }
  return 1;
}
