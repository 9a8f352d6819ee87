#include <gtest/gtest.h>

#include "game/random.h"
#include "tests/game/game_run.h"

namespace glidebox::testing {
namespace {

TEST(Round, FirstRoundGapsAreTheSameOnEveryRun) {
  GameRun run;
  run.windows.ScheduleKey(0, Letter('a'));
  run.recorder.stop_after_steps = 1;
  run.Run();
  ASSERT_EQ(run.ending, Ending::kStopped);
  const StepSnapshot& first = run.recorder.steps.at(0);
  EXPECT_EQ(first.GapTop, (std::array<float, 8>{0, 114, 285, 117, 137, 128, 186, 239}));
  EXPECT_EQ(first.PillarX, (std::array<float, 8>{0, 698, 798, 898, 998, 1098, 1198, 1298}));
  EXPECT_EQ(first.BallX, 101);
  EXPECT_EQ(first.BallY, 301);
  EXPECT_EQ(first.Score, 1);
  EXPECT_EQ(first.at_ms, StepTime(1));
}

}  // namespace
}  // namespace glidebox::testing
