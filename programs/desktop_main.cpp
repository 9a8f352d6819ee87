// glidebox on the desktop: the Qt window system, the FreeType text, the game.
#include <QApplication>
#include <QIcon>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "frame/desktop_command_line.h"
#include "frame/install_layout.h"
#include "frame/program_version.h"
#include "game/game_state.h"
#include "game/run_glidebox.h"
#include "platform/platform.h"
#include "recording/playback_window_system.h"
#include "recording/session_recording.h"
#include "screen/text/freetype_text_rasteriser.h"
#include "screen/window_system/qt/qt_desktop_start.h"
#include "screen/window_system/qt/qt_translations.h"
#include "screen/window_system/qt/qt_window_icon.h"
#include "screen/window_system/qt/qt_window_system.h"
#include "screen/window_system/qt/xsmp_session_client.h"

namespace {

// The program's own file: its name is the window's title, and its data lies
// beside it (kDataFolderFromPrograms), in the build tree as when installed.
std::string ExecutablePath(const char* argv0) {
  if (const std::filesystem::path self = glidebox::platform::ExecutableFile(); !self.empty()) return self.string();
  return argv0 != nullptr ? std::string(argv0) : std::string("glidebox");
}

// The icons installed beside the program, each size read when it is asked
// for; else the desktop's icon theme, which finds them by the application ID
// once installed.
QIcon WindowIcon(const std::filesystem::path& executable) {
  const QIcon icon = glidebox::LazyThemeFolderIcon(executable.parent_path() / glidebox::kIconThemeFromPrograms,
                                                   glidebox::kApplicationId);
  return icon.isNull() ? QIcon::fromTheme(QString::fromUtf8(glidebox::kApplicationId)) : icon;
}

// While it lives, a recording is written with its end when the display goes.
class KeptWhenTheDisplayGoes {
 public:
  explicit KeptWhenTheDisplayGoes(glidebox::SessionRecording& recording) {
    glidebox::SetDisplayLostAction([&recording] { recording.DisplayLost(); });
  }
  ~KeptWhenTheDisplayGoes() { glidebox::SetDisplayLostAction(nullptr); }
  KeptWhenTheDisplayGoes(const KeptWhenTheDisplayGoes&) = delete;
  KeptWhenTheDisplayGoes& operator=(const KeptWhenTheDisplayGoes&) = delete;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string program = "glidebox";
  const glidebox::DesktopCommandLine command_line =
      glidebox::ParseDesktopCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  if (command_line.action != glidebox::DesktopAction::kPlay) {
    const std::string text =
        command_line.action == glidebox::DesktopAction::kHelp ? glidebox::DesktopUsage() : glidebox::DesktopVersion();
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
      std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program.c_str(), std::strerror(errno));
      return 1;
    }
    return 0;
  }
  if (command_line.error) {
    std::fprintf(stderr, "%s: %s\n%s", program.c_str(), command_line.error->c_str(), glidebox::DesktopUsage().c_str());
    return 2;
  }
  // A game that plainly cannot be kept is not started.
  if (command_line.record_file) {
    std::optional<std::filesystem::path> played;
    if (command_line.play_file) played = *command_line.play_file;
    if (const std::optional<std::string> problem = glidebox::RecordingPlaceProblem(*command_line.record_file, played)) {
      std::fprintf(stderr, "%s: cannot record to %s: %s\n", program.c_str(), command_line.record_file->c_str(),
                   problem->c_str());
      return 2;
    }
  }
  std::optional<glidebox::replay::Script> playback;
  if (command_line.play_file) {
    std::string problem;
    playback = glidebox::ReadRecordingToPlay(*command_line.play_file, problem);
    if (!playback) {
      std::fprintf(stderr, "%s: %s\n", program.c_str(), problem.c_str());
      return 2;
    }
  }

  if (const std::optional<std::string> problem = glidebox::DesktopDisplayProblem()) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), problem->c_str());
    return 1;
  }
  glidebox::InstallPlainFatalQtMessages(program);

  // The game joins the desktop session with a client of its own; Qt is not
  // told of the session manager, so that it manages no session itself. The
  // client's process starts while the program has one thread only.
  const std::string executable = ExecutablePath(argc > 0 ? argv[0] : nullptr);
  std::unique_ptr<glidebox::XsmpSessionClient> session;
  if (const std::optional<std::string> manager = glidebox::TakeSessionManagerAddress()) {
    session = glidebox::XsmpSessionClient::Start(*manager, executable);
  }

  // Qt sees the program's name only: the game's command line is its own.
  int qt_argc = 1;
  char* qt_argv[] = {argc > 0 ? argv[0] : const_cast<char*>("glidebox"), nullptr};
  QApplication application(qt_argc, qt_argv);
  QApplication::setApplicationName(QStringLiteral("glidebox"));
  QApplication::setApplicationVersion(QString::fromUtf8(glidebox::kProgramVersion));
  QGuiApplication::setDesktopFileName(QString::fromUtf8(glidebox::kApplicationId));

  QApplication::setWindowIcon(WindowIcon(executable));
  // The message boxes' buttons in the desktop's language where Qt has it.
  glidebox::InstallQtTranslations(application);

  int exit_code = 1;
  try {
    glidebox::QtWindowSystem windows;
    if (session) {
      session->Listen(windows);
      windows.JoinSession(std::move(session));
    }
    glidebox::FreeTypeTextRasteriser text;
    glidebox::GameState state;
    glidebox::ProgramOptions options;
    options.executable_path = executable;
    options.tell_unreadable_catalogue = true;  // started from the desktop, standard error goes unseen
    std::optional<glidebox::PlaybackWindowSystem> player;
    if (playback) player.emplace(windows, *playback);
    glidebox::WindowSystem& shown = player ? static_cast<glidebox::WindowSystem&>(*player) : windows;
    if (command_line.record_file) {
      glidebox::SessionRecording recording(*command_line.record_file, shown,
                                           "glidebox " + std::string(glidebox::kProgramVersion) + " on Qt " +
                                               qVersion() + " (" + QGuiApplication::platformName().toStdString() + ")");
      // When the display goes, the game ends with it: what is recorded is kept.
      const KeptWhenTheDisplayGoes kept(recording);
      exit_code = glidebox::RunGlidebox(recording.windows(), text, options, state, &recording);
      recording.Finish(exit_code, state);
    } else {
      exit_code = glidebox::RunGlidebox(shown, text, options, state);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), error.what());
  } catch (...) {
    std::fprintf(stderr, "%s: stopped by an unexpected failure\n", program.c_str());
  }
  // Qt 6.4's Wayland client may wait for ever on its event thread while the
  // application is torn down. Everything of the program's own is released and
  // written by now, so on Wayland the process leaves without that teardown.
  if (QGuiApplication::platformName() == QStringLiteral("wayland")) {
    std::fflush(nullptr);
    std::_Exit(exit_code);
  }
  return exit_code;
}
