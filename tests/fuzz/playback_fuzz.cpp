// glidebox --play on any bytes, the desktop's way: the bytes are a file, read
// by the reader --play uses (ReadRecordingToPlay), and a recording it accepts
// is played into the program through the playback window system (here on the
// headless window system, for a bounded stretch of virtual time and steps).
// Whatever the bytes, a refusal is one line of bounded length; an accepted
// recording is of the position form with positions that never go back; the
// played program ends in one of its ways and leaves no window behind.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "game/run_glidebox.h"
#include "recording/playback_window_system.h"
#include "screen/text/default_text_rasteriser.h"
#include "screen/window_system/headless/headless_window_system.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using glidebox::fuzz::Check;

constexpr std::int64_t kMaxSteps = 600;
constexpr std::int64_t kMaxVirtualMs = 120'000;

// Thrown to end a playback that has run long enough.
struct Enough {};

// The headless window system whose clock stops the run past kMaxVirtualMs:
// a recording may wait as long as its player did, which a fuzz run cannot.
class BoundedWindows : public glidebox::HeadlessWindowSystem {
 public:
  void Sleep(int milliseconds) override {
    HeadlessWindowSystem::Sleep(milliseconds);
    if (now_ms() > kMaxVirtualMs) throw Enough{};
  }
};

class StepLimit : public glidebox::GameObserver {
 public:
  void OnPlayStep(const glidebox::GameState& /*state*/) override {
    if (++steps_ >= kMaxSteps) throw Enough{};
  }

 private:
  std::int64_t steps_ = 0;
};

// The file the bytes go to, in the build tree (beside bin/), one a process,
// removed when the process ends.
const std::filesystem::path& InputFile() {
  static const std::filesystem::path file = [] {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    Check(!error, "cannot find the fuzz target's own file");
    const std::filesystem::path folder = program.parent_path().parent_path() / "fuzz";
    std::filesystem::create_directories(folder, error);
    Check(!error, "cannot make the fuzz folder");
    return folder / ("playback-input-" + std::to_string(::getpid()) + ".script");
  }();
  static const int removed_at_exit = std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove(InputFile(), ignored);
  });
  (void)removed_at_exit;
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(InputFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Check(static_cast<bool>(out), "cannot write the input file");
  }
  std::string problem;
  const std::optional<glidebox::replay::Script> recording = glidebox::ReadRecordingToPlay(InputFile(), problem);
  if (!recording) {
    Check(!problem.empty() && problem.find('\n') == std::string::npos, "a refusal that is not one line");
    Check(problem.size() < 1024, "a refusal that quotes too much of the input");
    return 0;
  }
  Check(recording->positioned || recording->events.empty(), "a recording to play placed by time");
  std::int64_t previous = 0;
  for (const glidebox::replay::ScriptEvent& event : recording->events) {
    Check(event.position.has_value(), "an event of a recording without its position");
    Check(*event.position >= previous, "positions of a recording go back");
    previous = *event.position;
  }

  BoundedWindows screen;
  glidebox::PlaybackWindowSystem playback(screen, *recording);
  const std::unique_ptr<glidebox::TextRasteriser> text = glidebox::MakeTextRasteriser();
  glidebox::ProgramOptions options;
  options.keep_error_record = false;
  glidebox::GameState state;
  StepLimit limit;
  try {
    const int exit_code = glidebox::RunGlidebox(playback, *text, options, state, &limit);
    Check(exit_code == 0, "a played recording ended with an exit code other than 0");
  } catch (const glidebox::HeadlessIdle&) {
  } catch (const Enough&) {
  }
  Check(!screen.MainWindowExists(), "the window outlives the playback");
  return 0;
}
