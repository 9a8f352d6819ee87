#pragma once
// What the desktop program checks and arranges before it builds its
// QApplication: a display to open the window on, and plain words instead of a
// toolkit abort when Qt cannot start its platform.

#include <functional>
#include <optional>
#include <string>

namespace glidebox {

// nullopt when a display may be reachable (or the user chose a Qt platform);
// otherwise the reason, in plain words. `environment` reads a variable (null
// when unset); the default reads the process's environment.
std::optional<std::string> DesktopDisplayProblem(const std::function<const char*(const char*)>& environment = nullptr);

// From now on a fatal Qt message (a platform plugin that cannot start, a
// display that cannot be reached) prints one plain line on standard error,
// prefixed with `program`, and exits with code 1: no abort, no core dump.
// Other Qt messages go where they went before; when one says that the display
// connection broke, the program's own plain line follows it.
void InstallPlainFatalQtMessages(const std::string& program);

// `action` runs once when the display's connection breaks, after the plain
// line and before the program exits: the last moment to keep what it has. Qt
// may tell of it on a thread of its own. An empty action removes it.
void SetDisplayLostAction(std::function<void()> action);

// The fatal message's plain line (without the program's name).
std::string PlainFatalQtMessage(const std::string& qt_message,
                                const std::function<const char*(const char*)>& environment = nullptr);

// For Qt's message that the display's server went away (after which Qt ends the
// program with exit code 1), the program's own plain line (without its name):
// "lost the connection to the display ..."; nothing for any other message.
std::optional<std::string> LostDisplayLine(const std::string& qt_message,
                                           const std::function<const char*(const char*)>& environment = nullptr);

}  // namespace glidebox
