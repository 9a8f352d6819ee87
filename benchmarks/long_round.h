#pragma once
// The long steered round of the replay regression cases (a round that lives
// into the pause-free phase), as the benchmarks need it: the key each play step
// takes, and what each step drew.

#include <filesystem>
#include <string>
#include <vector>

#include "game/game_state.h"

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

// The script of the round, in the source tree.
std::filesystem::path LongRoundScript();

// Plays the round headless and records it; throws std::runtime_error when the
// script cannot be read.
LongRound RecordLongRound();

}  // namespace glidebox::bench
