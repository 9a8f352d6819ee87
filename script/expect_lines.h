#pragma once
// The `expect` lines of a recording, as a recording writes them; they are read
// back here too, for the script reader (script_reading.h).

#include <string>

#include "script/replay_result.h"
#include "script/replay_script.h"

namespace glidebox::replay {

std::string ExpectScore(float score);                    // "expect score 94"
std::string ExpectExit(int exit_code);                   // "expect exit 0"
std::string ExpectState(const StateSnapshot& state);     // "expect state BallX 139 ... GapTop 114,...,239"
std::string ExpectPicture(const PictureCheck& picture);  // "expect picture 640 384 0123456789abcdef"
std::string ExpectEarlyEnd(EarlyEnd end);                // "expect end display-lost"

}  // namespace glidebox::replay
