// glidebox-replay: runs glidebox without a display on a script of timed input
// and prints what happened as one JSON object.
//
// Exit codes: 0 when the program ran (whatever its own exit code), 2 for a bad
// command line or script (nothing runs), 1 when the PNG cannot be written or
// the run itself fails. With --verify: 0 when the replay agrees with the
// recording, 1 when it departs from it.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <iostream>
#include <string>
#include <vector>

#include "script/json_text.h"
#include "platform/platform.h"
#include "tools/replay/replay_options.h"
#include "tools/replay/replay_report.h"
#include "tools/replay/replay_run.h"
#include "script/replay_script.h"
#include "script/script_file.h"
#include "tools/replay/replay_verify.h"

namespace {

constexpr const char* kTool = "glidebox-replay";

// Standard input, read whole; false with a message on failure, and for a
// script larger than kMaxScriptBytes, which is refused after reading one byte
// more than that.
bool ReadStandardInput(std::string& text) {
  using glidebox::replay::kMaxScriptBytes;
  char buffer[65536];
  std::size_t got = 0;
  while (text.size() <= kMaxScriptBytes && (got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
    text.append(buffer, got);
  }
  if (std::ferror(stdin) != 0) {
    std::fprintf(stderr, "%s: cannot read script standard input: %s\n", kTool, std::strerror(errno));
    return false;
  }
  if (text.size() > kMaxScriptBytes) {
    std::fprintf(stderr, "%s: cannot read script standard input: %s\n", kTool,
                 glidebox::replay::TooLargeReason().c_str());
    return false;
  }
  return true;
}

// The script or recording to run, read and checked; nothing, with the reason
// told, when it cannot be used.
std::optional<glidebox::replay::Script> ReadScript(const glidebox::replay::ReplayOptions& options) {
  using namespace glidebox::replay;
  const ScriptUse use = options.verify_file ? ScriptUse::kVerify : ScriptUse::kRun;
  const std::optional<std::string> file = options.verify_file ? options.verify_file : options.script_file;
  ScriptFile read;
  if (file) {
    read = ReadScriptFile(glidebox::platform::PathFromUtf8(*file), use);
  } else {
    std::string text;
    if (!ReadStandardInput(text)) return std::nullopt;
    read = CheckScriptText(text, use);
  }
  if (!read.problem) return std::move(read.script);
  const std::string shown = file ? *file : std::string("standard input");
  switch (read.problem->kind) {
    case ScriptFileProblem::Kind::kUnreadable:
      std::fprintf(stderr, "%s: cannot read script %s: %s\n", kTool, shown.c_str(), read.problem->what.c_str());
      break;
    case ScriptFileProblem::Kind::kBadLine:
      std::fprintf(stderr, "%s: script line %lld: %s\n", kTool, static_cast<long long>(read.problem->line),
                   read.problem->what.c_str());
      break;
    case ScriptFileProblem::Kind::kUnusable:
      std::fprintf(stderr, "%s: cannot verify %s: %s\n", kTool, shown.c_str(), read.problem->what.c_str());
      break;
  }
  return std::nullopt;
}

// How a recording that holds no end of the program's ends, for the verdict.
std::string EndOfRecording(const glidebox::replay::Expectations& expected) {
  using glidebox::replay::EarlyEnd;
  if (expected.HasEnd()) return ", the exit, the final state and the picture";
  if (!expected.early_end) return "; the recording ends there, without its end (the program was stopped)";
  if (*expected.early_end == EarlyEnd::kDisplayLost) {
    return "; the recording ends there: the display was lost, and the game with it";
  }
  return "; the recording ends there: it grew as large as a recording may be (16 MiB), and the game went on "
         "unrecorded";
}

// Tells whether the replay agrees with its recording: 0 when it does, 1 when it
// departs (or the picture cannot be written).
int Verify(const std::string& file, const glidebox::replay::Expectations& expected,
           const glidebox::replay::ReplayResult& result, const glidebox::HeadlessWindowSystem& windows,
           const std::optional<std::string>& png_file) {
  using namespace glidebox::replay;
  std::optional<PictureCheck> picture;
  if (!windows.LastPicture().empty()) {
    picture = PictureCheck{windows.picture_width(), windows.picture_height(), PictureHash(windows.LastPicture())};
  }
  const std::optional<Departure> departure = FirstDeparture(expected, result, picture);
  if (departure) {
    std::printf("%s: the replay departs from the recording at %s\n", file.c_str(), Describe(*departure).c_str());
  } else {
    std::string scores;
    for (const float score : expected.scores) scores += (scores.empty() ? "" : ", ") + JsonNumber(score);
    std::printf("%s: the replay agrees with the recording: %zu round%s (scores %s)%s\n", file.c_str(),
                expected.scores.size(), expected.scores.size() == 1 ? "" : "s",
                scores.empty() ? "none" : scores.c_str(), EndOfRecording(expected).c_str());
  }
  std::fflush(stdout);
  if (png_file && !windows.WritePng(glidebox::platform::PathFromUtf8(*png_file))) return 1;
  return departure ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace glidebox::replay;
  const ParsedOptions parsed = ParseOptions(glidebox::platform::ProgramArguments(argc, argv));
  if (parsed.error) {
    std::fprintf(stderr, "%s: %s\n%s", kTool, parsed.error->c_str(), kUsage);
    return 2;
  }
  const ReplayOptions& options = parsed.options;
  if (options.help || options.version) {
    const std::string text = options.help ? std::string(kUsage) : VersionText();
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
      std::fprintf(stderr, "%s: cannot write to standard output: %s\n", kTool, std::strerror(errno));
      return 1;
    }
    return 0;
  }

  const std::optional<Script> read = ReadScript(options);
  if (!read) return 2;
  const Script& script = *read;

  ReplayWindowSystem windows;
  ReplayResult result;
  try {
    result = RunReplay(script, options.max_steps, windows);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: the run failed: %s\n", kTool, e.what());
    return 1;
  }
  glidebox::platform::MakeStandardOutputBinary();  // the report's bytes are the same everywhere
  if (options.verify_file) return Verify(*options.verify_file, script.expected, result, windows, options.png_file);
  std::cout << ReportJson(result) << std::flush;
  if (!std::cout) {
    std::fprintf(stderr, "%s: cannot write the report to standard output\n", kTool);
    return 1;
  }

  if (options.png_file && !windows.WritePng(glidebox::platform::PathFromUtf8(*options.png_file))) return 1;
  return 0;
}
