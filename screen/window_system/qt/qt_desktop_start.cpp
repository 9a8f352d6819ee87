/*
 * Puts the program's own words beside or in place of Qt's when the display is missing, refuses to
 * open or goes away. InstallPlainFatalQtMessages hooks PlainFatalHandler into Qt; the handler
 * words a message with LostDisplayLine or PlainFatalQtMessage, prints it after g_program and, for
 * a lost display, runs the action stored by SetDisplayLostAction. A fatal message ends the process
 * there. DesktopDisplayProblem stands apart: it reads environment variables and touches no shared
 * state.
 */
#include "screen/window_system/qt/qt_desktop_start.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace glidebox {
namespace {

const char* Read(const std::function<const char*(const char*)>& environment, const char* name) {
  return environment ? environment(name) : std::getenv(name);
}

// A variable set to an empty string counts as unset.
bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

// Qt's handler is a plain function pointer that carries no state, so what it needs lives in these
// globals.
std::string g_program = "glidebox";
QtMessageHandler g_previous = nullptr;
std::mutex g_display_lost_lock;
std::function<void()> g_display_lost;

// The action is taken out under the lock but called after it is released, so it may itself call
// SetDisplayLostAction without a deadlock. A second call finds it empty and does nothing.
void RunDisplayLostAction() {
  std::function<void()> action;
  {
    const std::lock_guard<std::mutex> hold(g_display_lost_lock);
    action.swap(g_display_lost);  // once
  }
  if (action) action();
}

void PlainFatalHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (g_previous != nullptr) {
      g_previous(type, context, message);
    } else {
      std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
    if (const std::optional<std::string> lost = LostDisplayLine(message.toStdString())) {
      std::fprintf(stderr, "%s: %s\n", g_program.c_str(), lost->c_str());
      std::fflush(stderr);
      RunDisplayLostAction();
    }
    return;
  }
  const std::string line = PlainFatalQtMessage(message.toStdString());
  std::fprintf(stderr, "%s: %s\n", g_program.c_str(), line.c_str());
  std::fflush(stderr);
  if (LostDisplayLine(message.toStdString())) RunDisplayLostAction();
  // _Exit runs no static destructors or atexit handlers, and Qt does not get to its own abort.
  std::_Exit(1);
}

}  // namespace

std::optional<std::string> DesktopDisplayProblem(const std::function<const char*(const char*)>& environment) {
  // A platform the user names is the user's choice; Qt reports on it.
  if (IsSet(Read(environment, "QT_QPA_PLATFORM"))) return std::nullopt;
  if (IsSet(Read(environment, "DISPLAY")) || IsSet(Read(environment, "WAYLAND_DISPLAY"))) return std::nullopt;
  return std::string(
      "no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set "
      "(start glidebox from a desktop session)");
}

std::optional<std::string> LostDisplayLine(const std::string& qt_message,
                                           const std::function<const char*(const char*)>& environment) {
  // Qt's words when the X server or the Wayland compositor goes away.
  const bool lost = qt_message.find("X11 connection broke") != std::string::npos ||
                    qt_message.find("Wayland connection broke") != std::string::npos ||
                    qt_message.find("Wayland connection experienced a fatal error") != std::string::npos;
  if (!lost) return std::nullopt;
  std::string which;
  if (qt_message.find("Wayland") != std::string::npos) {
    if (const char* wayland = Read(environment, "WAYLAND_DISPLAY"); IsSet(wayland)) {
      which = std::string(" (the Wayland display \"") + wayland + "\")";
    }
  } else if (const char* display = Read(environment, "DISPLAY"); IsSet(display)) {
    which = std::string(" (the X display \"") + display + "\")";
  }
  // With DISPLAY ":0", a broken X11 connection gives: lost the connection to the display (the X
  // display ":0"); the game has ended. With the variable unset, the part in brackets is left out.
  return "lost the connection to the display" + which + "; the game has ended";
}

std::string PlainFatalQtMessage(const std::string& qt_message,
                                const std::function<const char*(const char*)>& environment) {
  // A lost connection is tested first, so its wording wins over the two below.
  if (std::optional<std::string> lost = LostDisplayLine(qt_message, environment)) return *lost;
  if (qt_message.find("platform plugin") != std::string::npos) {
    std::string where;
    if (const char* platform = Read(environment, "QT_QPA_PLATFORM"); IsSet(platform)) {
      where = std::string("the Qt platform \"") + platform + "\"";
    } else if (const char* wayland = Read(environment, "WAYLAND_DISPLAY"); IsSet(wayland)) {
      where = std::string("the Wayland display \"") + wayland + "\"";
    } else if (const char* display = Read(environment, "DISPLAY"); IsSet(display)) {
      where = std::string("the X display \"") + display + "\"";
    } else {
      where = "any display";
    }
    return "the window cannot be opened on " + where + " (no Qt platform plugin could start there)";
  }
  // Any other fatal message: its first line as Qt wrote it.
  const std::string first_line = qt_message.substr(0, qt_message.find('\n'));
  // Without a line break, find returns npos and substr keeps the whole message.
  return "the desktop toolkit stopped: " + first_line;
}

void SetDisplayLostAction(std::function<void()> action) {
  const std::lock_guard<std::mutex> hold(g_display_lost_lock);
  g_display_lost = std::move(action);
}

void InstallPlainFatalQtMessages(const std::string& program) {
  g_program = program;
  QtMessageHandler previous = qInstallMessageHandler(PlainFatalHandler);
  // A second installation gets PlainFatalHandler itself back; storing that would make the handler
  // call itself without end.
  if (previous != PlainFatalHandler) g_previous = previous;
}

}  // namespace glidebox
