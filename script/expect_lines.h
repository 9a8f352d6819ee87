#pragma once
// The `expect` lines of a recording, as a recording writes them; they are read
// back here too, for the script reader (script_reading.h).

#include <cstdint>
#include <string>

#include "script/replay_result.h"
#include "script/replay_script.h"

namespace glidebox::replay {

std::string ExpectScore(float score);                    // "expect score 94"
std::string ExpectExit(int exit_code);                   // "expect exit 0"
std::string ExpectState(const StateSnapshot& state);     // "expect state BallX 139 ... GapTop 114,...,239"
std::string ExpectPicture(const PictureCheck& picture);  // "expect picture 640 384 0123456789abcdef pixels ..."
// "expect checkpoint round 2 step 300 ball 142 344 speed 1 2 score 299 pixels 0123456789abcdef"
std::string ExpectCheckpoint(const Checkpoint& checkpoint);
std::string ExpectEarlyEnd(EarlyEnd end);                // "expect end display-lost"

// A hash as those lines write it: 16 lower-case hexadecimal digits.
std::string HashDigits(std::uint64_t hash);

}  // namespace glidebox::replay
