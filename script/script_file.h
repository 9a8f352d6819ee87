#pragma once
// A script or a recording read from its file and checked, the one way every
// program reads one (glidebox-replay --script and --verify, glidebox --play):
// at most kMaxScriptBytes, from a regular file (glidebox-replay also reads a
// pipe, glidebox never waits for one), every line read by ParseScript, and
// what the use needs of it checked. The problem, when there is one, is told in
// the same words by every program.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "script/replay_script.h"

namespace glidebox::replay {

enum class ScriptUse : std::uint8_t {
  kRun,     // a script to run headless: any script; pipes are read
  kVerify,  // a recording to check: it must say what the game showed; pipes are read
  kPlay,    // a recording to show in the window: a file, never a pipe, with its events placed by position
};

struct ScriptFileProblem {
  enum class Kind : std::uint8_t {
    kUnreadable,  // the file cannot be read (what: the reason)
    kBadLine,     // a line is refused (line, what: ParseScript's problem)
    kUnusable,    // read, but not for this use (what: a sentence about the file, "it is empty")
  };
  Kind kind = Kind::kUnreadable;
  std::int64_t line = 0;
  std::string what;
};

struct ScriptFile {
  Script script;
  std::optional<ScriptFileProblem> problem;
};

// The first line of every recording the game writes begins with this.
inline constexpr std::string_view kRecordingHeader = "# A game of glidebox recorded by ";

ScriptFile ReadScriptFile(const std::filesystem::path& file, ScriptUse use);
// The same checks of a script already read (standard input).
ScriptFile CheckScriptText(std::string_view text, ScriptUse use);

// The reason a read of at most kMaxScriptBytes that stopped there gives.
std::string TooLargeReason();

}  // namespace glidebox::replay
