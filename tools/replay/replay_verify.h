#pragma once
// Whether a replay showed what its recording says the game showed.

#include <optional>
#include <string>
#include <vector>

#include "script/replay_result.h"
#include "script/replay_script.h"

namespace glidebox::replay {

// The first point where a replay departs from its recording.
struct Departure {
  std::string where;     // "round 2", "the end"
  std::string field;     // "score", "exit", "BallX", "PillarX(3)", "picture"
  std::string expected;  // as the recording has it ("none" when it has nothing there)
  std::string found;     // as the replay showed it
};

// Compares in the order the game showed things: each round's score, then, when
// the recording holds its end, the exit, the state variables and the picture.
// A recording without its end (the program was killed) agrees with a replay
// that showed at least its rounds, the same.
std::optional<Departure> FirstDeparture(const Expectations& expected, const ReplayResult& result,
                                        const std::optional<PictureCheck>& picture);

// "round 2: score expected 40, found 41".
std::string Describe(const Departure& departure);

}  // namespace glidebox::replay
