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
};

}  // namespace glidebox::replay
