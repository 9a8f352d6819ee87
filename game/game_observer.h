#pragma once
// Watches the game from outside: play steps and game overs (replay tool, tests).

#include "frame/program_observer.h"
#include "game/game_state.h"

namespace glidebox {

class GameObserver : public ProgramObserver {
 public:
  // A play step has run to its end: survived, or lost (the game-over sequence
  // follows). The observer may throw to stop the run (e.g. after N steps).
  virtual void OnPlayStep(const GameState& /*state*/) {}
  // The score is on the screen; state.Score holds the number shown.
  virtual void OnGameOver(const GameState& /*state*/) {}
};

}  // namespace glidebox
