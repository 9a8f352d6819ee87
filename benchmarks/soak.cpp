// A soak run: a million play steps of the real program on the headless window
// system, round after round in one run, so that a leak or a slowdown shows as a
// figure. Prints the steps per second and the peak memory after the first
// 100,000 steps and at the end.
//
//   build/release/bin/soak_run [STEPS]

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "game/run_glidebox.h"
#include "screen/text/freetype_text_rasteriser.h"
#include "screen/window_system/headless/headless_window_system.h"

namespace glidebox {
namespace {

using Clock = std::chrono::steady_clock;

struct StepsDone {};

// The peak resident memory of the process so far, in MiB.
double PeakMemoryMiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
}

KeyPress Key(VirtualKey key, const char* characters) {
  KeyPress press;
  press.key = key;
  press.characters = characters;
  return press;
}

// Plays round after round: each game over schedules the keys that pass the
// score and the title screen, and a steering key that alternates between up
// and down from round to round, so the ball meets the top and the bottom wall
// in turn. Keys are scheduled as they are needed, so the schedule stays short.
class Soak : public GameObserver {
 public:
  Soak(HeadlessWindowSystem& windows, long long steps, long long window)
      : windows_(windows), steps_(steps), window_(window) {}

  void OnPlayStep(const GameState&) override {
    ++done_;
    if (done_ == window_) Report("first", window_, started_);
    if (done_ == steps_ - window_) last_window_started_ = Clock::now();
    if (done_ == steps_) {
      Report("last", window_, last_window_started_);
      throw StepsDone();
    }
  }
  void OnGameOver(const GameState&) override {
    ++rounds_;
    const std::int64_t now = windows_.now_ms();
    windows_.ScheduleKey(now, Key(VirtualKey::kSpace, " "));  // the score screen
    windows_.ScheduleKey(now, Key(VirtualKey::kSpace, " "));  // the title screen
    windows_.ScheduleKey(now + 100, rounds_ % 2 == 0 ? Key(VirtualKey::kDigit8, "8") : Key(VirtualKey::kDigit2, "2"));
  }

  void Start() { started_ = Clock::now(); }
  long long rounds() const { return rounds_; }

 private:
  void Report(const char* which, long long steps, Clock::time_point since) {
    const double seconds = std::chrono::duration<double>(Clock::now() - since).count();
    std::printf("%s %lld steps: %.0f steps/s, peak memory %.1f MiB (after %lld steps, %lld rounds)\n", which, steps,
                static_cast<double>(steps) / seconds, PeakMemoryMiB(), done_, rounds_);
    std::fflush(stdout);
  }

  HeadlessWindowSystem& windows_;
  long long steps_;
  long long window_;
  long long done_ = 0;
  long long rounds_ = 0;
  Clock::time_point started_;
  Clock::time_point last_window_started_;
};

int Run(long long steps) {
  const long long window = std::min(100'000LL, steps / 2);
  HeadlessWindowSystem windows;
  windows.ScheduleKey(0, Key(VirtualKey::kSpace, " "));
  FreeTypeTextRasteriser text;
  GameState state;
  ProgramOptions options;
  options.keep_error_record = false;
  Soak soak(windows, steps, window);
  std::printf("soak: %lld play steps, peak memory %.1f MiB before the first\n", steps, PeakMemoryMiB());
  const Clock::time_point started = Clock::now();
  soak.Start();
  try {
    RunGlidebox(windows, text, options, state, &soak);
  } catch (const StepsDone&) {
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf("all %lld steps: %.1f s, %.0f steps/s, %lld rounds\n", steps, seconds,
                static_cast<double>(steps) / seconds, soak.rounds());
    return 0;
  } catch (const HeadlessIdle&) {
  }
  std::fprintf(stderr, "soak_run: the program stopped before %lld steps\n", steps);
  return 1;
}

}  // namespace
}  // namespace glidebox

int main(int argc, char** argv) {
  long long steps = 1'000'000;
  if (argc > 1) {
    char* end = nullptr;
    steps = std::strtoll(argv[1], &end, 10);
    if (end == argv[1] || *end != '\0' || steps < 2) {
      std::fprintf(stderr, "usage: soak_run [STEPS]   (STEPS: a whole number of at least 2; default 1000000)\n");
      return 2;
    }
  }
  return glidebox::Run(steps);
}
