#pragma once
// The command line of the desktop program. The game itself takes none; only the
// conventions every program follows are understood (--help, --version), and any
// other argument is left alone, so the game opens as it always does.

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
};

// `arguments` without the program name. The first of --help and --version
// decides; arguments after it are not looked at.
DesktopCommandLine ParseDesktopCommandLine(const std::vector<std::string>& arguments);

// The texts printed for --help and --version.
std::string DesktopUsage();
std::string DesktopVersion();

}  // namespace glidebox
