// The cost of the game's play steps on the headless window system: the drawing
// of seven pillar pairs with their walls and key help, the key poll, the ball and
// the 25-probe ring, plus the check points' message processing. The pause itself
// costs nothing here (virtual time), so the figure is what a step adds to its pace.
//
// BM_StepsAgainstPlainStores sets the steps of the long steered round beside
// plain std::fill stores of every rectangle those steps ask for (every box, the
// rectangle of the key help and the rows of the two discs, worked out
// beforehand, with no checks at all), measured in the same run: `ratio` below 1
// means a step costs less than storing its pixels would.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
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
#include "screen/window_system/pixel_rect.h"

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

// A box the step asks to fill, clipped to the picture: rows top to bottom,
// columns left to right (inclusive), all of one colour.
struct PlainBox {
  int left, top, right, bottom;
  std::uint32_t rgb;
};

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 384;

void AddBox(std::vector<PlainBox>& boxes, long long x1, long long y1, long long x2, long long y2, int colour) {
  const long long left = std::max(x1, 0LL), top = std::max(y1, 0LL);
  const long long right = std::min(x2, kPictureWidth - 1LL), bottom = std::min(y2, kPictureHeight - 1LL);
  if (left > right || top > bottom) return;
  boxes.push_back({static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom),
                   kColourTable[colour]});
}

void AddDisc(std::vector<PlainBox>& boxes, long long cx, long long cy, int colour) {
  for (long long dy = -5; dy <= 5; ++dy)
    if (const auto half = DiscHalfWidth(5, dy)) AddBox(boxes, cx - *half, cy + dy, cx + *half, cy + dy, colour);
}

// Every box of one step as the game asks for it (the key help as the
// rectangle its text covers), in the game's order.
void AddStep(std::vector<PlainBox>& boxes, const bench::StepRecord& step, float old_x, float old_y,
             const PixelRect& key_help) {
  for (int i = 1; i <= 7; ++i) {
    const auto x = static_cast<long long>(step.pillar_x[i]);
    const auto g = static_cast<long long>(step.gap_top[i]);
    if (x == 700) AddBox(boxes, 0, 75, 10, 350, colour::kMaroon);
    AddBox(boxes, 0, 55, 650, 75, colour::kMagenta);
    AddBox(boxes, x, 75, x + 10, g, colour::kMagenta);
    AddBox(boxes, x, g + 1, x + 10, g + 50, colour::kMaroon);
    AddBox(boxes, x, g + 51, x + 10, 350, colour::kMagenta);
    AddBox(boxes, x + 10, 76, x + 20, 349, colour::kMaroon);
    AddBox(boxes, 0, 350, 650, 370, colour::kMagenta);
    AddBox(boxes, key_help.x, key_help.y, key_help.x + key_help.width - 1LL, key_help.y + key_help.height - 1LL,
           colour::kLime);
  }
  AddDisc(boxes, static_cast<long long>(old_x), static_cast<long long>(old_y), colour::kMaroon);
  AddDisc(boxes, static_cast<long long>(step.ball_x), static_cast<long long>(step.ball_y), colour::kRed);
}

// The boxes of the round's steps after the first (the first one follows the
// title screen), worked out before anything is timed.
std::vector<PlainBox> RoundBoxes(const bench::LongRound& round, TextRasteriser& text) {
  std::vector<std::uint32_t> scratch(static_cast<std::size_t>(kPictureWidth) * kPictureHeight);
  const PixelRect key_help = text.Draw(scratch.data(), kPictureWidth, kPictureHeight, 0, 380, texts::kKeyHelp, 8, 32,
                                       kColourTable[colour::kLime]);
  std::vector<PlainBox> boxes;
  for (std::size_t s = 1; s < round.steps.size(); ++s) {
    AddStep(boxes, round.steps[s], round.steps[s - 1].ball_x, round.steps[s - 1].ball_y, key_help);
  }
  return boxes;
}

// Stores every pixel of the boxes with a plain std::fill a row; returns the seconds taken.
double PlainFills(const std::vector<PlainBox>& boxes, std::vector<std::uint32_t>& picture) {
  const Clock::time_point start = Clock::now();
  std::uint32_t* const pixels = picture.data();
  for (const PlainBox& box : boxes) {
    for (int y = box.top; y <= box.bottom; ++y) {
      std::uint32_t* const row = pixels + static_cast<std::ptrdiff_t>(y) * kPictureWidth;
      std::fill(row + box.left, row + box.right + 1, box.rgb);
    }
  }
  benchmark::DoNotOptimize(pixels);
  benchmark::ClobberMemory();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_StepsAgainstPlainStores(benchmark::State& bench) {
  FreeTypeTextRasteriser text;
  const bench::LongRound round = bench::RecordLongRound();
  const std::vector<PlainBox> boxes = RoundBoxes(round, text);
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(kPictureWidth) * kPictureHeight);
  double step_seconds = 0, plain_seconds = 0;
  int steps = 0;
  for (auto _ : bench) {
    step_seconds += RunLongRound(text, steps);
    plain_seconds += PlainFills(boxes, picture);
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
