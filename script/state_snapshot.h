#pragma once
// The game's variables as a report and a recording show them.

#include "game/game_state.h"
#include "script/replay_result.h"

namespace glidebox::replay {

inline StateSnapshot SnapshotOf(const GameState& s) {
  StateSnapshot out;
  out.BallX = s.BallX.value();
  out.BallY = s.BallY.value();
  out.Score = s.Score.value();
  out.VerticalMode = s.VerticalMode.value();
  out.HorizontalMode = s.HorizontalMode.value();
  out.PauseLevel = s.PauseLevel.value();
  for (int i = 1; i <= 7; ++i) {
    out.PillarX[i - 1] = s.PillarX.elements()[i].value();
    out.GapTop[i - 1] = s.GapTop.elements()[i].value();
  }
  return out;
}

}  // namespace glidebox::replay
