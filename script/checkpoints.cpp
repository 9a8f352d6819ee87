/*
 * Samples a running game so that two runs can be compared: the ball, the score and a hash of the
 * picture with its text blackened. OnPlayStep must be called once per step, because the speeds are
 * differences between successive calls. A checkpoint comes out every kCheckpointSteps steps, and
 * OnGameOver gives one more before the counters start the next round.
 */
#include "script/checkpoints.h"

#include <algorithm>
#include <vector>

#include "screen/main_form.h"
#include "script/replay_script.h"

namespace glidebox::replay {

std::uint64_t GamePixelsHash(const MainForm& form) {
  const DrawingSurface& surface = form.surface();
  const auto width = static_cast<std::size_t>(surface.width());
  const std::vector<PixelRect>& boxes = form.text_boxes();
  std::vector<std::uint32_t> row(width);
  std::uint64_t hash = kPictureHashStart;
  for (int y = 0; y < surface.height(); ++y) {
    const std::uint32_t* pixels = surface.data() + static_cast<std::size_t>(y) * width;
    bool masked = false;
    for (const PixelRect& box : boxes) masked = masked || (y >= box.y && y < box.y + box.height);
    if (!masked) {
      hash = ContinuePictureHash(hash, pixels, width);
      continue;
    }
    // The surface is read-only here, so the text is blackened in a copy of the row and the hash
    // carries on over that copy.
    std::copy(pixels, pixels + width, row.begin());
    for (const PixelRect& box : boxes) {
      if (y < box.y || y >= box.y + box.height) continue;
      std::fill(row.begin() + box.x, row.begin() + box.x + box.width, 0xFF000000u);
    }
    hash = ContinuePictureHash(hash, row.data(), width);
  }
  return hash;
}

Checkpoint CheckpointWatch::Now(const GameState& state, bool round_end) const {
  Checkpoint c;
  c.round = round_;
  c.step = step_;
  c.round_end = round_end;
  c.ball_x = state.BallX.value();
  c.ball_y = state.BallY.value();
  c.speed_x = speed_x_;
  c.speed_y = speed_y_;
  c.score = state.Score.value();
  // With no window open the hash stays 0.
  if (form_ != nullptr) c.pixels = GamePixelsHash(*form_);
  return c;
}

std::optional<Checkpoint> CheckpointWatch::OnPlayStep(const GameState& state) {
  ++step_;
  const float x = state.BallX.value();
  const float y = state.BallY.value();
  // In a round's first step last_x_ still holds an older round's position, so the speed is set to
  // 0. Later, x going from 40 to 43 gives 3.
  speed_x_ = step_ == 1 ? 0.0f : x - last_x_;
  speed_y_ = step_ == 1 ? 0.0f : y - last_y_;
  last_x_ = x;
  last_y_ = y;
  if (step_ % kCheckpointSteps != 0) return std::nullopt;
  return Now(state, false);
}

Checkpoint CheckpointWatch::OnGameOver(const GameState& state) {
  // Taken before the counters move on, so it carries the finished round's number and its last
  // step.
  const Checkpoint last = Now(state, true);
  ++round_;
  step_ = 0;
  return last;
}

}  // namespace glidebox::replay
