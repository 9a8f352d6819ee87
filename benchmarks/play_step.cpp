// The cost of the game's play steps on the headless window system: the drawing
// of seven pillar pairs with their walls and key help, the key poll, the ball and
// the 25-probe ring, plus the check points' message processing. The pause itself
// costs nothing here (virtual time), so the figure is what a step adds to its pace.
//
// BM_StepsAgainstPlainStores sets the steps of the long steered round beside
// plainly storing every pixel those steps ask for (every box, the key help and
// the two discs, with no checks at all), measured in the same run: `ratio`
// below 1 means a step costs less than storing its pixels would.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "benchmarks/long_round.h"
#include "game/run_glidebox.h"
#include "game/texts.h"
#include "screen/colour_table.h"
#include "screen/disc.h"
#include "screen/text/freetype_text_rasteriser.h"
#include "screen/window_system/headless/headless_window_system.h"

namespace glidebox {
namespace {

struct StepsDone : std::runtime_error {
  StepsDone() : std::runtime_error("steps done") {}
};

// Stops the run after a number of play steps.
class StepCounter : public GameObserver {
 public:
  explicit StepCounter(int limit) : limit_(limit) {}
  void OnPlayStep(const GameState&) override {
    if (++steps_ == limit_) throw StepsDone();
  }

 private:
  int limit_;
  int steps_ = 0;
};

// Runs the program until `steps` play steps are over. Every round is a quiet
// one (the ball drifts into the bottom wall after 44 steps); a key every 500 ms
// of virtual time passes the score and title screens.
void RunSteps(FreeTypeTextRasteriser& text, const std::filesystem::path& state_dir, int steps) {
  HeadlessWindowSystem windows;
  for (int k = 0; k < 4 * steps; ++k) {
    KeyPress space;
    space.key = VirtualKey::kSpace;
    space.characters = " ";
    windows.ScheduleKey(500LL * k, space);
  }
  GameState state;
  StepCounter counter(steps);
  ProgramOptions options;
  options.state_dir = state_dir;
  try {
    RunGlidebox(windows, text, options, state, &counter);
  } catch (const StepsDone&) {
  }
}

void BM_PlaySteps(benchmark::State& bench) {
  FreeTypeTextRasteriser text;  // one font and glyph cache, as in the program
  const std::filesystem::path state_dir = std::filesystem::temp_directory_path() / "glidebox-bench-state";
  const int steps = static_cast<int>(bench.range(0));
  for (auto _ : bench) RunSteps(text, state_dir, steps);
  bench.SetItemsProcessed(bench.iterations() * steps);
  bench.SetLabel("items = play steps");
  std::filesystem::remove_all(state_dir);
}
BENCHMARK(BM_PlaySteps)->Arg(440)->Unit(benchmark::kMillisecond);

// --- the long round against plain stores ---

using Clock = std::chrono::steady_clock;

// Times the steps after the first (the first one follows the title screen).
class StepTimer : public GameObserver {
 public:
  void OnPlayStep(const GameState&) override {
    const Clock::time_point now = Clock::now();
    if (steps_++ == 0) first_ = now;
    last_ = now;
  }
  void OnGameOver(const GameState&) override { throw bench::RoundOver(); }
  int timed_steps() const { return steps_ - 1; }
  double seconds() const { return std::chrono::duration<double>(last_ - first_).count(); }

 private:
  int steps_ = 0;
  Clock::time_point first_, last_;
};

double RunLongRound(FreeTypeTextRasteriser& text, int& steps) {
  StepTimer timer;
  bench::PlayLongRound(text, timer);
  steps = timer.timed_steps();
  return timer.seconds();
}

// The round's drawing as plain stores into a picture of the same size.
class PlainPicture {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 384;

  void Box(long long x1, long long y1, long long x2, long long y2, int colour) {
    const long long left = std::max(x1, 0LL), top = std::max(y1, 0LL);
    const long long right = std::min(x2, kWidth - 1LL), bottom = std::min(y2, kHeight - 1LL);
    if (left > right) return;
    for (long long y = top; y <= bottom; ++y) {
      std::uint32_t* row = pixels_.data() + y * kWidth;
      std::fill(row + left, row + right + 1, kColourTable[colour]);
    }
  }
  void Disc(long long cx, long long cy, int colour) {
    for (long long dy = -5; dy <= 5; ++dy)
      if (const auto half = DiscHalfWidth(5, dy)) Box(cx - *half, cy + dy, cx + *half, cy + dy, colour);
  }
  void KeyHelp(TextRasteriser& text) {
    text.Draw(pixels_.data(), kWidth, kHeight, 0, 380, texts::kKeyHelp, 8, 32, kColourTable[colour::kLime]);
  }
  // One step as the game asks for it.
  void Step(const bench::StepRecord& step, float old_x, float old_y, TextRasteriser& text) {
    for (int i = 1; i <= 7; ++i) {
      const auto x = static_cast<long long>(step.pillar_x[i]);
      const auto g = static_cast<long long>(step.gap_top[i]);
      if (x == 700) Box(0, 75, 10, 350, colour::kMaroon);
      Box(0, 55, 650, 75, colour::kMagenta);
      Box(x, 75, x + 10, g, colour::kMagenta);
      Box(x, g + 1, x + 10, g + 50, colour::kMaroon);
      Box(x, g + 51, x + 10, 350, colour::kMagenta);
      Box(x + 10, 76, x + 20, 349, colour::kMaroon);
      Box(0, 350, 650, 370, colour::kMagenta);
      KeyHelp(text);
    }
    Disc(static_cast<long long>(old_x), static_cast<long long>(old_y), colour::kMaroon);
    Disc(static_cast<long long>(step.ball_x), static_cast<long long>(step.ball_y), colour::kRed);
  }
  std::uint32_t first() const { return pixels_[0]; }

 private:
  std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(static_cast<std::size_t>(kWidth) * kHeight);
};

// Stores the pixels of the round's steps after the first; returns the seconds taken.
double PlainStores(const bench::LongRound& round, FreeTypeTextRasteriser& text) {
  PlainPicture picture;
  const Clock::time_point start = Clock::now();
  for (std::size_t s = 1; s < round.steps.size(); ++s) {
    picture.Step(round.steps[s], round.steps[s - 1].ball_x, round.steps[s - 1].ball_y, text);
  }
  benchmark::DoNotOptimize(picture.first());
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_StepsAgainstPlainStores(benchmark::State& bench) {
  FreeTypeTextRasteriser text;
  const bench::LongRound round = bench::RecordLongRound();
  double step_seconds = 0, plain_seconds = 0;
  int steps = 0;
  for (auto _ : bench) {
    step_seconds += RunLongRound(text, steps);
    plain_seconds += PlainStores(round, text);
  }
  const double n = static_cast<double>(bench.iterations()) * steps;
  bench.counters["step_us"] = step_seconds / n * 1e6;
  bench.counters["plain_us"] = plain_seconds / n * 1e6;
  bench.counters["ratio"] = step_seconds / plain_seconds;
  bench.counters["steps"] = steps;
}
BENCHMARK(BM_StepsAgainstPlainStores)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glidebox
