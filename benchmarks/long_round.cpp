#include "benchmarks/long_round.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "game/run_glidebox.h"
#include "screen/text/freetype_text_rasteriser.h"
#include "screen/window_system/headless/headless_window_system.h"
#include "script/replay_script.h"
#include "tools/replay/script_schedule.h"

namespace glidebox::bench {
namespace {

struct RoundOver : std::runtime_error {
  RoundOver() : std::runtime_error("round over") {}
};

class Recorder : public GameObserver {
 public:
  explicit Recorder(LongRound& round) : round_(round) {}
  void OnPlayStep(const GameState& state) override {
    StepRecord step;
    step.key = state.KeyText;
    for (int i = 1; i <= 7; ++i) {
      step.pillar_x[i] = state.PillarX.elements()[static_cast<std::size_t>(i)].value();
      step.gap_top[i] = state.GapTop.elements()[static_cast<std::size_t>(i)].value();
    }
    step.ball_x = state.BallX.value();
    step.ball_y = state.BallY.value();
    round_.steps.push_back(step);
  }
  void OnGameOver(const GameState&) override { throw RoundOver(); }

 private:
  LongRound& round_;
};

}  // namespace

std::filesystem::path LongRoundScript() {
  return std::filesystem::path(GLIDEBOX_SOURCE_DIR) / "tests" / "replay" / "cases" / "long.script";
}

LongRound RecordLongRound() {
  std::ifstream in(LongRoundScript());
  if (!in) throw std::runtime_error("cannot read " + LongRoundScript().string());
  std::stringstream text;
  text << in.rdbuf();
  const replay::Script script = replay::ParseScript(text.str());
  if (script.problem) throw std::runtime_error("bad line " + std::to_string(script.problem->line) + " in the script");

  HeadlessWindowSystem windows;
  replay::ScheduleScript(script, windows);
  FreeTypeTextRasteriser font;
  GameState state;
  LongRound round;
  Recorder recorder(round);
  ProgramOptions options;
  options.state_dir = std::filesystem::temp_directory_path() / "glidebox-bench-state";
  try {
    RunGlidebox(windows, font, options, state, &recorder);
  } catch (const RoundOver&) {
  } catch (const HeadlessIdle&) {
  }
  std::filesystem::remove_all(*options.state_dir);
  return round;
}

}  // namespace glidebox::bench
