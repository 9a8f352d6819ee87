/*
 * Plays the scripted round through RunGlidebox without a display and keeps a record of each step.
 * The script's keys are scheduled before the program starts, and the observer is then called back
 * from inside the run. Control returns by exception: RoundOver is the normal end, and anything
 * else passes on to the caller of PlayLongRound.
 */
#include "benchmarks/long_round.h"

#include <fstream>
#include <sstream>

#include "game/run_glidebox.h"
#include "screen/text/freetype_text_rasteriser.h"
#include "screen/window_system/headless/headless_window_system.h"
#include "tools/replay/script_schedule.h"

namespace glidebox::bench {
namespace {

class Recorder : public GameObserver {
 public:
  explicit Recorder(LongRound& round) : round_(round) {}
  void OnPlayStep(const GameState& state) override {
    StepRecord step;
    step.key = state.KeyText;
    // Slot 0 is skipped here, so it keeps its initial 0 in both arrays.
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

replay::Script ReadLongRoundScript() {
  const std::filesystem::path path =
      std::filesystem::path(GLIDEBOX_SOURCE_DIR) / "tests" / "replay" / "cases" / "long.script";
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::stringstream text;
  text << in.rdbuf();
  replay::Script script = replay::ParseScript(text.str());
  if (script.problem) throw std::runtime_error("bad line " + std::to_string(script.problem->line) + " in the script");
  return script;
}

}  // namespace

const replay::Script& LongRoundScript() {
  // If reading throws, the static stays uninitialised and the next call tries again.
  static const replay::Script script = ReadLongRoundScript();
  return script;
}

void PlayLongRound(TextRasteriser& text, GameObserver& observer) {
  HeadlessWindowSystem windows;
  replay::ScheduleScript(LongRoundScript(), windows);
  GameState state;
  ProgramOptions options;
  options.state_dir = std::filesystem::temp_directory_path() / "glidebox-bench-state";
  try {
    RunGlidebox(windows, text, options, state, &observer);
  } catch (const RoundOver&) {
  } catch (...) {
    // Removed here too, so a run ended by another exception, such as HeadlessIdle, leaves no state
    // for the next.
    std::filesystem::remove_all(*options.state_dir);
    throw;
  }
  std::filesystem::remove_all(*options.state_dir);
}

LongRound RecordLongRound() {
  FreeTypeTextRasteriser font;
  LongRound round;
  Recorder recorder(round);
  // Running out of input is not an error here: the steps recorded so far are returned, possibly
  // none.
  try {
    PlayLongRound(font, recorder);
  } catch (const HeadlessIdle&) {
  }
  return round;
}

}  // namespace glidebox::bench
