/*
 * Turns the desktop program's arguments into a DesktopCommandLine and supplies the help and
 * version texts. The parser only collects: it prints nothing and opens no file, so acting on the
 * result is left to the caller. Unknown arguments are passed over without an error.
 */
#include "frame/desktop_command_line.h"

#include "frame/program_version.h"

namespace glidebox {

DesktopCommandLine ParseDesktopCommandLine(const std::vector<std::string>& arguments) {
  DesktopCommandLine parsed;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    std::string name = argument;
    std::optional<std::string> value;
    // Only an argument starting with "--" is split, at its first '=': "--record=a=b" gives the
    // name "--record" and the value "a=b".
    if (const auto equals = argument.find('='); argument.rfind("--", 0) == 0 && equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    // Once an error is set this branch is closed, which keeps the first message, while the loop
    // runs on so that a later --help or --version still decides.
    if ((name == "--record" || name == "--play") && !parsed.error) {
      // "--record=" has a value, though an empty one, so it does not take the next argument and
      // ends in the error below.
      if (!value && i + 1 < arguments.size()) value = arguments[++i];
      std::optional<std::string>& file = name == "--record" ? parsed.record_file : parsed.play_file;
      if (!value || value->empty()) {
        parsed.error = "option " + name + " needs a file";
      } else if (file) {
        parsed.error = "option " + name + " given twice";
      } else {
        file = *value;
      }
      continue;
    }
    if (argument == "--help") {
      // An error found earlier stays set beside this action.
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
  return "usage: glidebox [--record FILE] [--play FILE] [--help] [--version]\n"
         "Steer a ball through a corridor of scrolling pillars: 8 or cursor up climbs,\n"
         "2 or cursor down falls, 4 or cursor left stops, 6 or cursor right goes forward.\n"
         "Ctrl+C breaks off; closing the window asks first. The manual is glidebox(6).\n"
         "\n"
         "  --record FILE  play as usual and keep the game in FILE (glidebox-replay\n"
         "                 --verify FILE checks it, --play FILE shows it again)\n"
         "  --play FILE    show a recorded game in the window: the recording's keys\n"
         "                 drive it; closing and Ctrl+C still work\n"
         "  --help         show this help and exit\n"
         "  --version      show the version and exit\n";
}

std::string DesktopVersion() { return std::string("glidebox ") + kProgramVersion + "\n" + kProgramCopyright + "\n"; }

}  // namespace glidebox
