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
  std::string where;     // "round 2", "round 2, step 300", "the end"
  std::string field;     // "score", "ball y", "the game's pixels", "exit", "BallX", "PillarX(3)", "picture"
  std::string expected;  // as the recording has it ("none" when it has nothing there)
  std::string found;     // as the replay showed it
  // Said instead of the field and its values, when they say too little.
  std::string note;
  // Said after them: the recording comes from a program whose game differs.
  std::string recorded_by;
};

// Compares in the order the game showed things: in each round its checkpoints
// and its score, then, when the recording holds its end, the exit, the state
// variables and the picture. A recording without its end (the program was
// killed) agrees with a replay that showed at least what it holds, the same.
// `result` holds the replay's checkpoints (RunReplay with checkpoints);
// `picture` is the last picture the replay's window showed; `format` the
// recording's, whose game identity is compared with this program's.
std::optional<Departure> FirstDeparture(const Expectations& expected, const ReplayResult& result,
                                        const std::optional<PictureCheck>& picture, const RecordingFormat& format = {});

// "round 2, step 300: ball y expected 187, found 189".
std::string Describe(const Departure& departure);

}  // namespace glidebox::replay
