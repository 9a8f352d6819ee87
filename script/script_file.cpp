/*
 * Turns a script file, or text already in memory, into a parsed script or one worded problem.
 * ReadScriptFile fetches the bytes and hands them to CheckScriptText, which parses them and then
 * applies the checks of the given use, so the same text gets the same verdict either way. Refusals
 * are built by Refused, and callers must look at the problem before the script.
 */
#include "script/script_file.h"

#include "platform/platform.h"

namespace glidebox::replay {
namespace {

using Kind = ScriptFileProblem::Kind;

ScriptFile Refused(Kind kind, std::string what, std::int64_t line = 0) {
  ScriptFile refused;
  refused.problem = ScriptFileProblem{kind, line, std::move(what)};
  return refused;
}

std::string ReadReason(const platform::ReadFailure& failure) {
  using Failure = platform::ReadFailure::Kind;
  switch (failure.kind) {
    case Failure::kFolder: return "it is a folder, not a file";
    case Failure::kDevice: return "it is a device, not a file";
    case Failure::kPipe: return "it is a named pipe, not a file (give the recording's file itself)";
    case Failure::kSocket: return "it is a socket, not a file";
    case Failure::kTooLarge: return TooLargeReason();
    case Failure::kSystem: break;
  }
  return failure.error.message();
}

}  // namespace

std::string TooLargeReason() {
  // The byte count follows kMaxScriptBytes (16777216), but the MiB figure is plain text and must
  // be changed with it.
  return "it is larger than " + std::to_string(kMaxScriptBytes) + " bytes (16 MiB), the most a script may hold";
}

ScriptFile CheckScriptText(std::string_view text, ScriptUse use) {
  const bool recording = use != ScriptUse::kRun;
  // An empty script runs (the game waits at its title); a recording is never empty.
  if (recording && text.empty()) return Refused(Kind::kUnusable, "it is empty");
  ScriptFile read;
  read.script = ParseScript(text);
  // This test must come before the general one, which would report the same problem as a bad line.
  if (read.script.problem && read.script.problem->unknown_format) {
    return Refused(Kind::kUnusable, read.script.problem->what);
  }
  if (read.script.problem) {
    return Refused(Kind::kBadLine, read.script.problem->what, read.script.problem->line);
  }
  if (!recording) return read;
  const Script& script = read.script;
  const bool expects = script.expected.Any();
  if (script.events.empty() && !expects) {
    std::string_view body = text;
    // ParseScript skips the mark, but text still holds it, and its three bytes would make the
    // header comparison fail.
    if (body.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) body.remove_prefix(kUtf8ByteOrderMark.size());
    // Every line but the format line is blank or a comment here: a recording's
    // header alone is what a game stopped before its first round ended leaves.
    const bool header = script.format.version > 0 || body.substr(0, kRecordingHeader.size()) == kRecordingHeader;
    if (header) {
      return Refused(Kind::kUnusable,
                     "it ended before its first round: it holds the recording's header alone (the game was stopped "
                     "before a round was over)");
    }
    return Refused(Kind::kUnusable, "it holds no events, only comments and blank lines");
  }
  // Reached with events but no expect lines; a text with neither was refused above.
  if (use == ScriptUse::kVerify && !expects) {
    return Refused(Kind::kUnusable, "it holds nothing to verify (no expect lines)");
  }
  if (use == ScriptUse::kPlay && !script.positioned) {
    return Refused(Kind::kUnusable, "it is not a recording (its events are placed by time)");
  }
  return read;
}

ScriptFile ReadScriptFile(const std::filesystem::path& file, ScriptUse use) {
  std::string text;
  const platform::PipesAre pipes = use == ScriptUse::kPlay ? platform::PipesAre::kRefused : platform::PipesAre::kRead;
  if (const std::optional<platform::ReadFailure> failure =
          platform::ReadWholeFile(file, kMaxScriptBytes, pipes, text)) {
    return Refused(Kind::kUnreadable, ReadReason(*failure));
  }
  return CheckScriptText(text, use);
}

}  // namespace glidebox::replay
