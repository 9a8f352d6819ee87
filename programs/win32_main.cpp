// glidebox on Windows: the Win32 window system, the built-in glyphs, the game.
#include <windows.h>
#include <timeapi.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "frame/desktop_command_line.h"
#include "game/game_state.h"
#include "frame/program_version.h"
#include "game/run_glidebox.h"
#include "platform/platform.h"
#include "recording/recorded_games.h"
#include "screen/text/default_text_rasteriser.h"
#include "screen/window_system/win32/win32_text.h"
#include "screen/window_system/win32/win32_window_system.h"

namespace {

bool WriteBytes(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) || written == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

bool WriteToConsole(HANDLE console, const std::wstring& text) {
  DWORD written = 0;
  return ::WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
}

// Tells the player a text of the command line (the help, the version, a
// mistake): where the program's output goes (a file or pipe it was given, as
// UTF-8 bytes, or its console), else in the console of the program that
// started it (a command prompt), else, started from the desktop, in a message
// box. False when it could be told nowhere.
bool Tell(const std::string& utf8, bool mistake) {
  if (HANDLE out = ::GetStdHandle(mistake ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
      out != nullptr && out != INVALID_HANDLE_VALUE) {
    switch (::GetFileType(out)) {
      case FILE_TYPE_CHAR:  // a console; else a terminal, under Wine
        if (WriteToConsole(out, glidebox::WideFromUtf8(utf8)) || WriteBytes(out, utf8)) return true;
        break;
      case FILE_TYPE_DISK:
      case FILE_TYPE_PIPE:
        if (WriteBytes(out, utf8)) return true;
        break;
      default: break;
    }
  }
  if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
    HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
    // The prompt came back when the program started: the text begins on a line of its own.
    const bool told = console != INVALID_HANDLE_VALUE && WriteToConsole(console, L"\n" + glidebox::WideFromUtf8(utf8));
    if (console != INVALID_HANDLE_VALUE) ::CloseHandle(console);
    ::FreeConsole();
    if (told) return true;
  }
  return ::MessageBoxW(nullptr, glidebox::WideFromUtf8(utf8).c_str(), L"glidebox",
                       MB_OK | (mistake ? MB_ICONSTOP : MB_ICONINFORMATION)) != 0;
}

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
  // The command line as on Linux, read from the system's UTF-16 one.
  const glidebox::DesktopCommandLine command_line =
      glidebox::ParseDesktopCommandLine(glidebox::platform::ProgramArguments(0, nullptr));
  if (command_line.action != glidebox::DesktopAction::kPlay) {
    const bool help = command_line.action == glidebox::DesktopAction::kHelp;
    // This build draws its texts from the built-in glyph table, which has a licence of its own.
    const std::string version = glidebox::DesktopVersion() +
                                "The built-in glyph table, derived from IPAmincho, is under the IPA Font License "
                                "v1.0 (licences\\built-in-glyph-table.txt).\n";
    return Tell(help ? glidebox::DesktopUsage() : version, false) ? 0 : 1;
  }
  if (command_line.error) {
    Tell("glidebox: " + *command_line.error + "\n" + glidebox::DesktopUsage(), true);
    return 2;
  }
  // The recorded games asked for, read and checked before the window opens.
  std::string cannot;
  std::optional<glidebox::RecordedGames> recorded = glidebox::RecordedGames::Prepare(command_line, cannot);
  if (!recorded) {
    Tell("glidebox: " + cannot + "\n", true);
    return 2;
  }
  if (!recorded->note().empty()) Tell("glidebox: " + recorded->note() + "\n", true);
  const FineTimer timer;
  try {
    glidebox::Win32WindowSystem windows(instance);
    const std::unique_ptr<glidebox::TextRasteriser> text = glidebox::MakeTextRasteriser();
    glidebox::GameState state;
    glidebox::ProgramOptions options;
    options.executable_path = glidebox::platform::PathToUtf8(glidebox::platform::ExecutableFile());
    if (options.executable_path.empty()) options.executable_path = "glidebox";
    options.show = StartupShowState();
    options.tell_unreadable_catalogue = true;  // standard error goes nowhere a player sees
    return recorded->Run(windows, *text, options, state,
                         "glidebox " + std::string(glidebox::kProgramVersion) + " on Windows");
  } catch (const std::exception& error) {
    Tell(std::string("glidebox: ") + error.what() + "\n", true);
  } catch (...) {
    Tell("glidebox: stopped by an unexpected failure\n", true);
  }
  return 1;
}
