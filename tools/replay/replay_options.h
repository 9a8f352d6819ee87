#pragma once
// The command line of glidebox-replay.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glidebox::replay {

struct ReplayOptions {
  std::optional<std::string> script_file;  // standard input when absent
  std::optional<std::string> verify_file;  // a recording to replay and check
  std::optional<std::string> png_file;
  std::optional<std::int64_t> max_steps;
  bool help = false;
  bool version = false;
};

struct ParsedOptions {
  ReplayOptions options;
  std::optional<std::string> error;  // what is wrong with the command line
};

// `arguments` without the program name. Options take their value as the next
// argument or after "=": --script FILE, --verify FILE, --png FILE, --max-steps N;
// --help, --version. --script and --verify exclude each other.
ParsedOptions ParseOptions(const std::vector<std::string>& arguments);

inline constexpr const char* kUsage =
    "usage: glidebox-replay [--script FILE] [--png FILE] [--max-steps N]\n"
    "       glidebox-replay --verify FILE [--png FILE]\n"
    "       glidebox-replay --help | --version\n"
    "Runs glidebox without a display on the timed input of a script (standard\n"
    "input without --script) and prints what happened as JSON. --verify replays a\n"
    "recording (glidebox --record FILE) and tells whether the game showed the same\n"
    "scores, final state and picture, or where it first departs (exit code 1).\n"
    "The manual is glidebox-replay(6).\n";

// The text printed for --version.
std::string VersionText();

}  // namespace glidebox::replay
