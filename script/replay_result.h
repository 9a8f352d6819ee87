#pragma once
// What a replay saw, and what a recording says the game showed.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "screen/window_system/recorded_message_box.h"

namespace glidebox::replay {

// How the run ended: the program blocked with no scripted input left, the step
// limit stopped it, or the program itself ended.
enum class Ending : std::uint8_t { kWaiting, kMaxSteps, kExit };

struct StateSnapshot {
  float BallX = 0, BallY = 0, Score = 0, VerticalMode = 0, HorizontalMode = 0, PauseLevel = 0;
  std::array<float, 7> PillarX{};  // elements 1 to 7
  std::array<float, 7> GapTop{};
};

// Where a round stood at one of its play steps: every kCheckpointSteps steps
// of a round, and at its end (when its score is shown).
struct Checkpoint {
  int round = 0;           // from 1
  std::int64_t step = 0;   // the round's play step, from 1
  bool round_end = false;  // the round's last step, its score on the screen
  float ball_x = 0, ball_y = 0;
  float speed_x = 0, speed_y = 0;  // the ball's move in the step (0 in a round's first)
  float score = 0;                 // the game's Score
  std::uint64_t pixels = 0;        // the game's pixels (see GamePixelsHash)
};

inline constexpr std::int64_t kCheckpointSteps = 100;

struct ReplayResult {
  Ending ended = Ending::kWaiting;
  std::optional<int> exit_code;  // only when the program ended
  std::int64_t virtual_ms = 0;
  std::int64_t steps = 0;
  std::vector<float> rounds;  // the score shown at each game over
  StateSnapshot state;
  std::vector<std::string> text_layer;  // code page 932, non-blank rows, trailing blanks trimmed
  std::vector<RecordedMessageBox> message_boxes;
  int beeps = 0;
  // Watched only when asked for (a verifying replay): the checkpoints, and the
  // game's pixels when the window closed.
  std::vector<Checkpoint> checkpoints;
  std::optional<std::uint64_t> closing_pixels;
  std::int64_t last_round_steps = 0;  // the steps of a round the run ended in (0: between rounds)
};

}  // namespace glidebox::replay
