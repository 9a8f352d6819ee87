#pragma once
// A replay script played into the headless window system.

#include "screen/window_system/headless/headless_window_system.h"
#include "script/replay_script.h"

namespace glidebox::replay {

// Puts every event of a good script on the window system's schedule.
void ScheduleScript(const Script& script, HeadlessWindowSystem& windows);

}  // namespace glidebox::replay
