#pragma once
// The command line of the desktop program. The game itself takes none; the
// conventions every program follows are understood (--help, --version), and the
// recorded games: --record FILE keeps the game played, --play FILE shows a kept
// one. Any other argument is left alone, so the game opens as it always does.

#include <optional>
#include <string>
#include <vector>

namespace glidebox {

enum class DesktopAction {
  kPlay,     // open the window and play
  kHelp,     // print the usage and exit 0
  kVersion,  // print the version and exit 0
};

struct DesktopCommandLine {
  DesktopAction action = DesktopAction::kPlay;
  std::optional<std::string> record_file;  // --record FILE (or --record=FILE)
  std::optional<std::string> play_file;    // --play FILE
  std::optional<std::string> error;        // an option without its file, or given twice
};

// `arguments` without the program name. The first of --help and --version
// decides; arguments after it are not looked at.
DesktopCommandLine ParseDesktopCommandLine(const std::vector<std::string>& arguments);

// The texts printed for --help and --version.
std::string DesktopUsage();
std::string DesktopVersion();

}  // namespace glidebox
