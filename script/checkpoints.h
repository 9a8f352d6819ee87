#pragma once
// The checkpoints of a game (replay_result.h): a recording writes them as the
// game goes, a verifying replay watches for the same ones.

#include <cstdint>
#include <optional>

#include "game/game_state.h"
#include "script/replay_result.h"

namespace glidebox {
class MainForm;
}  // namespace glidebox

namespace glidebox::replay {

// The game's pixels: the drawing surface without the text layer, and with the
// cells that texts were drawn into (MainForm::text_boxes) as if black, hashed
// as PictureHash hashes a picture. Another font, or another rasteriser, leaves
// it as it is; anything else the game draws changes it.
std::uint64_t GamePixelsHash(const MainForm& form);

// Counts a run's rounds and play steps and says when a checkpoint is due.
class CheckpointWatch {
 public:
  void OnWindowOpened(const MainForm& form) { form_ = &form; }
  void OnWindowClosing() { form_ = nullptr; }
  // A play step has run: a checkpoint every kCheckpointSteps steps of a round.
  std::optional<Checkpoint> OnPlayStep(const GameState& state);
  // The round's score is shown: its last checkpoint. The next step begins a round.
  Checkpoint OnGameOver(const GameState& state);
  // The play steps of the round in progress (0 between rounds).
  std::int64_t round_steps() const { return step_; }

 private:
  Checkpoint Now(const GameState& state, bool round_end) const;

  const MainForm* form_ = nullptr;
  int round_ = 1;
  std::int64_t step_ = 0;
  float speed_x_ = 0, speed_y_ = 0;
  float last_x_ = 0, last_y_ = 0;
};

}  // namespace glidebox::replay
