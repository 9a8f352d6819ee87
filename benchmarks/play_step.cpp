// The cost of the game's play steps on the headless window system: the drawing
// of seven pillar pairs with their walls and key help, the key poll, the ball and
// the 25-probe ring, plus the check points' message processing. The pause itself
// costs nothing here (virtual time), so the figure is what a step adds to its pace.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "game/run_glidebox.h"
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

}  // namespace
}  // namespace glidebox
