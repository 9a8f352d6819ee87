#pragma once
// The long steered round of the replay regression cases (a round that lives
// into the pause-free phase), as the benchmarks need it: its script, a run of
// it on the headless window system, the key each play step takes and what
// each step drew.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/game_observer.h"
#include "game/game_state.h"
#include "screen/text/text_rasteriser.h"
#include "script/replay_script.h"

namespace glidebox::bench {

// What one play step of the round left behind.
struct StepRecord {
  std::string key;         // the key text the step took ("" for none)
  float pillar_x[8] = {};  // elements 1 to 7 after the step
  float gap_top[8] = {};
  float ball_x = 0, ball_y = 0;  // after the move
};

struct LongRound {
  std::vector<StepRecord> steps;  // step 1 at index 0
};

// An observer throws it from OnGameOver to end the run where the round ends.
struct RoundOver : std::runtime_error {
  RoundOver() : std::runtime_error("round over") {}
};

// The round's script, read from the source tree and parsed once; throws
// std::runtime_error when it cannot be read or has a bad line.
const replay::Script& LongRoundScript();

// Plays the round on a headless window system of its own, from the start of
// the program until `observer` throws RoundOver (as it must at the game over).
void PlayLongRound(TextRasteriser& text, GameObserver& observer);

// Plays the round headless and records it.
LongRound RecordLongRound();

}  // namespace glidebox::bench
