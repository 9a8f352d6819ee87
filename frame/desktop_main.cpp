// glidebox on the desktop: the Qt window system, the FreeType text, the game.
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "game/game_state.h"
#include "game/run_glidebox.h"
#include "platform/platform.h"
#include "screen/text/freetype_text_rasteriser.h"
#include "screen/window_system/qt/qt_desktop_start.h"
#include "screen/window_system/qt/qt_window_system.h"

namespace {

// The program's own file: its name is the window's title, and its data lies
// at ../share/glidebox beside it, in the build tree as when installed.
std::string ExecutablePath(const char* argv0) {
  if (const std::filesystem::path self = glidebox::platform::ExecutableFile(); !self.empty()) return self.string();
  return argv0 != nullptr ? std::string(argv0) : std::string("glidebox");
}

QIcon WindowIcon(const std::filesystem::path& executable) {
  const std::filesystem::path icon =
      executable.parent_path() / ".." / "share" / "icons" / "hicolor" / "128x128" / "apps" / "glidebox.png";
  std::error_code error;
  if (std::filesystem::exists(icon, error)) return QIcon(QString::fromStdString(icon.string()));
  return QIcon::fromTheme(QStringLiteral("glidebox"));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = "glidebox";
  if (const std::optional<std::string> problem = glidebox::DesktopDisplayProblem()) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), problem->c_str());
    return 1;
  }
  glidebox::InstallPlainFatalQtMessages(program);

  // The program takes no command line: Qt sees the program's name only.
  int qt_argc = 1;
  char* qt_argv[] = {argc > 0 ? argv[0] : const_cast<char*>("glidebox"), nullptr};
  QApplication application(qt_argc, qt_argv);
  QApplication::setApplicationName(QStringLiteral("glidebox"));
  QGuiApplication::setDesktopFileName(QStringLiteral("glidebox"));

  const std::string executable = ExecutablePath(argc > 0 ? argv[0] : nullptr);
  QApplication::setWindowIcon(WindowIcon(executable));
  // The message boxes' buttons in the desktop's language where Qt has it.
  QTranslator translator;
  if (translator.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&translator);
  }

  try {
    glidebox::QtWindowSystem windows;
    glidebox::FreeTypeTextRasteriser text;
    glidebox::GameState state;
    glidebox::ProgramOptions options;
    options.executable_path = executable;
    return glidebox::RunGlidebox(windows, text, options, state);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), error.what());
  } catch (...) {
    std::fprintf(stderr, "%s: stopped by an unexpected failure\n", program.c_str());
  }
  return 1;
}
