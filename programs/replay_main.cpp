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
#include "tools/replay/replay_verify.h"

namespace {

constexpr const char* kTool = "glidebox-replay";

// The whole of a file, or of standard input for an empty name; false with a
// message on failure, and for a script larger than kMaxScriptBytes, which is
// refused after reading one byte more than that.
bool ReadAll(const std::string& file, std::string& text) {
  using glidebox::replay::kMaxScriptBytes;
  std::FILE* in = file.empty() ? stdin : glidebox::platform::OpenFile(glidebox::platform::PathFromUtf8(file), "rb");
  const char* shown = file.empty() ? "standard input" : file.c_str();
  if (in == nullptr) {
    std::fprintf(stderr, "%s: cannot read script %s: %s\n", kTool, shown, std::strerror(errno));
    return false;
  }
  char buffer[65536];
  std::size_t got = 0;
  while (text.size() <= kMaxScriptBytes && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    text.append(buffer, got);
  }
  const bool failed = std::ferror(in) != 0;
  const int error = errno;
  if (in != stdin) std::fclose(in);
  if (failed) {
    std::fprintf(stderr, "%s: cannot read script %s: %s\n", kTool, shown, std::strerror(error));
    return false;
  }
  if (text.size() > kMaxScriptBytes) {
    std::fprintf(stderr, "%s: script %s is larger than %zu bytes (16 MiB), the most a script may hold\n", kTool, shown,
                 kMaxScriptBytes);
    return false;
  }
  return true;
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
                scores.empty() ? "none" : scores.c_str(),
                expected.HasEnd() ? ", the exit, the final state and the picture"
                                  : "; the recording ends there, without its end (the program was stopped)");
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

  std::string text;
  if (!ReadAll(options.verify_file ? *options.verify_file : options.script_file.value_or(""), text)) return 2;
  const Script script = ParseScript(text);
  if (script.problem) {
    std::fprintf(stderr, "%s: script line %lld: %s\n", kTool, static_cast<long long>(script.problem->line),
                 script.problem->what.c_str());
    return 2;
  }
  if (options.verify_file && script.expected.scores.empty() && !script.expected.HasEnd()) {
    std::fprintf(stderr, "%s: %s holds nothing to verify (no expect lines)\n", kTool, options.verify_file->c_str());
    return 2;
  }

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
