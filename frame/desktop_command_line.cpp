#include "frame/desktop_command_line.h"

#include "frame/program_version.h"

namespace glidebox {

DesktopCommandLine ParseDesktopCommandLine(const std::vector<std::string>& arguments) {
  DesktopCommandLine parsed;
  for (const std::string& argument : arguments) {
    if (argument == "--help") {
      parsed.action = DesktopAction::kHelp;
      return parsed;
    }
    if (argument == "--version") {
      parsed.action = DesktopAction::kVersion;
      return parsed;
    }
    // Anything else is not the program's business: the game opens as without it.
  }
  return parsed;
}

std::string DesktopUsage() {
  return "usage: glidebox [--help] [--version]\n"
         "Steer a ball through a corridor of scrolling pillars: 8 or cursor up climbs,\n"
         "2 or cursor down falls, 4 or cursor left stops, 6 or cursor right goes forward.\n"
         "Ctrl+C breaks off; closing the window asks first. The manual is glidebox(6).\n"
         "\n"
         "  --help     show this help and exit\n"
         "  --version  show the version and exit\n";
}

std::string DesktopVersion() {
  return std::string("glidebox ") + kProgramVersion + "\n" + kProgramCopyright + "\n";
}

}  // namespace glidebox
