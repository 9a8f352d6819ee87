#pragma once
// One headless run of the program on a replay script.

#include <cstdint>
#include <functional>
#include <optional>

#include "screen/window_system/headless/headless_window_system.h"
#include "script/replay_result.h"
#include "script/replay_script.h"

namespace glidebox::replay {

// The headless window system with a hook for the moment the program blocks
// with no scripted input left, while its window is still there to look at.
class ReplayWindowSystem : public HeadlessWindowSystem {
 public:
  void WaitMessage() override;
  std::function<void()> on_idle;
};

// Runs the program on `script` until it ends, blocks with nothing left to
// read, or has played `max_steps` steps. What the window showed stays in
// `windows` (the picture for a PNG). With `checkpoints` the result holds the
// game's checkpoints and its pixels when the window closed, as a recording has
// them. Without XDG_STATE_HOME in the environment no error record is kept.
ReplayResult RunReplay(const Script& script, std::optional<std::int64_t> max_steps, ReplayWindowSystem& windows,
                       bool checkpoints = false);

}  // namespace glidebox::replay
