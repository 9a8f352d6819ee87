// Rounds played through on the headless window system: the set-up, the play
// step, the probes, the game over and the next round.

#include <gtest/gtest.h>

#include <cmath>

#include "game/number.h"
#include "game/random.h"
#include "screen/colour_table.h"
#include "tests/game/game_run.h"

namespace glidebox::testing {
namespace {

int CountPixels(const std::vector<std::uint32_t>& surface, int x0, int y0, int x1, int y1, int colour) {
  int count = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (surface[static_cast<std::size_t>(y) * 640 + x] == kColourTable[colour]) ++count;
    }
  }
  return count;
}

// The title screen as it waits for its key: yellow title at the top, the maroon
// corridor between its magenta walls (each wall's edge row covering the
// corridor's), the lime key help cut off at the bottom edge, green elsewhere.
TEST(TitleScreen, ShowsTheTitleTheCorridorBetweenItsWallsAndTheKeyHelp) {
  GameRun run;
  run.Run();  // no key: the title screen waits for ever
  ASSERT_EQ(run.ending, Ending::kIdle);
  const auto& surface = run.recorder.last_surface;
  ASSERT_EQ(surface.size(), 640u * 384u);
  auto row_is = [&](int y, int colour) { return CountPixels(surface, 0, y, 640, y + 1, colour) == 640; };
  for (int y = 55; y <= 75; ++y) EXPECT_TRUE(row_is(y, colour::kMagenta)) << "row " << y;
  for (int y = 76; y <= 349; ++y) EXPECT_TRUE(row_is(y, colour::kMaroon)) << "row " << y;
  for (int y = 350; y <= 370; ++y) EXPECT_TRUE(row_is(y, colour::kMagenta)) << "row " << y;
  for (int y : {48, 54, 371, 379}) EXPECT_TRUE(row_is(y, colour::kGreen)) << "row " << y;

  // The title's glyphs lie in its 32 cells of 16 x 48 at (50, 0), the key help's
  // in its 66 cells of 8 x 32 at (0, 380); between the strokes the green stays.
  const int title = CountPixels(surface, 50, 0, 562, 48, colour::kYellow);
  EXPECT_GT(title, 1000);
  EXPECT_LT(title, 512 * 48 / 2);
  EXPECT_EQ(CountPixels(surface, 0, 0, 640, 384, colour::kYellow), title);
  const int help = CountPixels(surface, 0, 380, 528, 384, colour::kLime);
  EXPECT_GT(help, 0);
  EXPECT_EQ(CountPixels(surface, 0, 0, 640, 384, colour::kLime), help);
  EXPECT_EQ(CountPixels(surface, 0, 0, 640, 384, colour::kBlack), 0);

  EXPECT_TRUE(run.recorder.steps.empty());
  for (const std::string& row : run.recorder.last_text_rows) EXPECT_EQ(row, "");
}

TEST(Round, FirstRoundGapsAreTheSameOnEveryRun) {
  for (int run_number = 0; run_number < 2; ++run_number) {
    GameRun run;
    run.windows.ScheduleKey(0, Letter('a'));
    run.recorder.stop_after_steps = 1;
    run.Run();
    ASSERT_EQ(run.ending, Ending::kStopped);
    EXPECT_TRUE(run.recorder.black_when_opened);
    const StepSnapshot& first = run.recorder.steps.at(0);
    EXPECT_EQ(first.GapTop, (std::array<float, 8>{0, 114, 285, 117, 137, 128, 186, 239}));
    EXPECT_EQ(first.PillarX, (std::array<float, 8>{0, 698, 798, 898, 998, 1098, 1198, 1298}));
    EXPECT_EQ(first.BallX, 101);
    EXPECT_EQ(first.BallY, 301);
    EXPECT_EQ(first.Score, 1);
    EXPECT_EQ(first.PauseLevel, RoundToSingle(Ext(2.0f) - Ext(0.001f)));
    EXPECT_EQ(first.at_ms, StepTime(1));
    EXPECT_EQ(run.windows.window_spec()->title, "glidebox");
  }
}

// With no key the ball drifts one pixel right and one down per step from
// (100, 300). In step 44 it reaches y 344 and the first probe, 6 pixels straight
// below it, lands on row 350, the bottom wall: steps 1 to 43 count, so the
// score shown is floor(43 / 5) = 8.
TEST(Round, WithoutAKeyTheBallSinksOntoTheBottomWallInStep44AndScores8) {
  GameRun run;
  run.windows.ScheduleKey(0, Letter('a'));
  run.Run();
  EXPECT_EQ(run.ending, Ending::kIdle);  // the score screen waits for a key
  ASSERT_EQ(run.recorder.steps.size(), 44u);
  const StepSnapshot& last = run.recorder.steps.back();
  EXPECT_EQ(last.BallX, 144);
  EXPECT_EQ(last.BallY, 344);
  EXPECT_EQ(last.Score, 43);      // the losing step does not count
  EXPECT_EQ(last.ProbeAngle, 0);  // the very first probe hit
  EXPECT_EQ(run.recorder.steps[42].Score, 43);
  EXPECT_EQ(run.recorder.scores_shown, std::vector<float>{8});
  EXPECT_EQ(run.state.Score.value(), 8);

  // " 8" in yellow at (150, 100), ten cells high and wide per character: the
  // blank's cell stays as it was, the digit's cell has yellow in it, and the
  // label "ｽｺｱ" in cyan lies to the left.
  const auto& surface = run.recorder.last_surface;
  ASSERT_EQ(surface.size(), 640u * 384u);
  EXPECT_EQ(CountPixels(surface, 150, 100, 230, 260, colour::kYellow), 0);
  EXPECT_GT(CountPixels(surface, 230, 100, 310, 260, colour::kYellow), 100);
  EXPECT_GT(CountPixels(surface, 0, 100, 150, 260, colour::kCyan), 100);
}

// A ball pinned at the right edge of the field: every probe lies beyond the
// 640-pixel surface and reads 0, so nothing there ever ends the round.
TEST(Round, ProbesBeyondTheSurfaceNeverEndARound) {
  GameRun run;
  run.windows.ScheduleKey(0, Letter('a'));
  run.PinBall();
  run.recorder.stop_after_steps = 400;
  run.Run();
  ASSERT_EQ(run.ending, Ending::kStopped);
  EXPECT_TRUE(run.recorder.scores_shown.empty());
  EXPECT_EQ(run.recorder.steps.back().Score, 400);
}

// Where the ball arrives in step 2 decides: inside the field it is drawn and
// probed, outside it is lost without either.
TEST(Round, TheFieldBoundsAreInclusive) {
  struct Case {
    float x, y;
    bool inside;
  };
  const Case cases[] = {
      {650, 200, true}, {651, 200, false}, {0, 200, true}, {-1, 200, false},
      {300, 450, true}, {300, 451, false}, {300, 0, true}, {300, -1, false},
  };
  for (const Case& c : cases) {
    GameRun run;
    run.windows.ScheduleKey(0, Letter('a'));
    int red_at_arrival = -1;
    run.recorder.after_step = [&](GameState& s, std::size_t step) {
      if (step == 1) {
        s.BallX = Single(c.x - 1);  // the drift adds one to each
        s.BallY = Single(c.y - 1);
        return;
      }
      red_at_arrival = 0;
      const DrawingSurface& surface = run.recorder.form->surface();
      for (int y = static_cast<int>(c.y) - 5; y <= static_cast<int>(c.y) + 5; ++y) {
        for (int x = static_cast<int>(c.x) - 5; x <= static_cast<int>(c.x) + 5; ++x) {
          if (surface.Contains(x, y) && surface.At(x, y) == kColourTable[colour::kRed]) ++red_at_arrival;
        }
      }
    };
    run.recorder.stop_after_steps = 2;
    run.Run();
    SCOPED_TRACE(::testing::Message() << "ball at (" << c.x << ", " << c.y << ")");
    ASSERT_EQ(run.recorder.steps.size(), 2u);
    const StepSnapshot& step2 = run.recorder.steps[1];
    EXPECT_EQ(step2.BallX, c.x);
    EXPECT_EQ(step2.BallY, c.y);
    EXPECT_EQ(step2.Score, c.inside ? 2 : 1);
    const bool on_surface = c.x >= -5 && c.x < 645 && c.y >= -5 && c.y < 389;
    if (on_surface) {
      EXPECT_EQ(red_at_arrival > 0, c.inside);
    }
  }
}

// The top wall's last row is 75. A ball arriving at (300, y) in step 2 touches it
// with the first probe whose point, the centre plus (6 sin a, 6 cos a) rounded,
// lies on row 75 or above; the ring goes from angle 0 (below the ball) through
// 90 (right) to 180 (above). One row lower, no probe reaches the wall.
TEST(Round, TheProbeRingTouchesTheWallAtTheFirstAngleThatReachesIt) {
  struct Case {
    float y;
    float first_hit;  // the angle, or 375 after a full ring without a hit
  };
  const Case cases[] = {{77, 105}, {78, 120}, {79, 135}, {80, 150}, {81, 165}, {82, 375}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "ball at y " << c.y);
    GameRun run;
    run.windows.ScheduleKey(0, Letter('a'));
    run.recorder.after_step = [&](GameState& s, std::size_t step) {
      if (step != 1) return;
      s.BallX = Single(299.0f);
      s.BallY = Single(c.y - 1);
    };
    run.recorder.stop_after_steps = 2;
    run.Run();
    ASSERT_EQ(run.recorder.steps.size(), 2u);
    const StepSnapshot& step2 = run.recorder.steps[1];
    ASSERT_EQ(step2.BallY, c.y);
    EXPECT_EQ(step2.ProbeAngle, c.first_hit);
    EXPECT_EQ(step2.Score, c.first_hit == 375 ? 2 : 1);  // a touch does not count the step
  }
}

struct Steering {
  const char* name;
  KeyPress press;
  bool num_lock;
  std::string key_text;
  float vertical, horizontal;  // the modes after the step
  float dx, dy;                // the ball's move in that step
};

TEST(Round, EveryFormOfTheSteeringKeysLatchesItsMode) {
  const Steering cases[] = {
      {"digit 8", Digit(8), true, "8", 1, 0, 1, -2},
      {"digit 2", Digit(2), true, "2", 2, 0, 1, 2},
      {"digit 4", Digit(4), true, "4", 0, 4, -2, 1},
      {"digit 6", Digit(6), true, "6", 0, 6, 2, 1},
      {"cursor up", Cursor(VirtualKey::kUp), true, "\x1e", 1, 0, 1, -2},
      {"cursor down", Cursor(VirtualKey::kDown), true, "\x1f", 2, 0, 1, 2},
      {"cursor left", Cursor(VirtualKey::kLeft), true, "\x1d", 0, 4, -2, 1},
      {"cursor right", Cursor(VirtualKey::kRight), true, "\x1c", 0, 6, 2, 1},
      {"keypad 8, Num Lock on", Keypad(8), true, "8", 1, 0, 1, -2},
      {"keypad 2, Num Lock on", Keypad(2), true, "2", 2, 0, 1, 2},
      {"keypad 4, Num Lock on", Keypad(4), true, "4", 0, 4, -2, 1},
      {"keypad 6, Num Lock on", Keypad(6), true, "6", 0, 6, 2, 1},
      {"keypad 8, Num Lock off", Keypad(8), false, "\x1e", 1, 0, 1, -2},
      {"keypad 2, Num Lock off", Keypad(2), false, "\x1f", 2, 0, 1, 2},
      {"keypad 4, Num Lock off", Keypad(4), false, "\x1d", 0, 4, -2, 1},
      {"keypad 6, Num Lock off", Keypad(6), false, "\x1c", 0, 6, 2, 1},
      {"a letter", Letter('x'), true, "x", 0, 0, 1, 1},
      {"digit 5", Digit(5), true, "5", 0, 0, 1, 1},
      {"Delete", Cursor(VirtualKey::kDelete), true, "\x7f", 0, 0, 1, 1},
  };
  for (const Steering& c : cases) {
    SCOPED_TRACE(c.name);
    GameRun run;
    run.windows.ScheduleNumLock(0, c.num_lock);
    run.windows.ScheduleKey(0, Letter('a'));
    run.windows.ScheduleKey(StepTime(3), c.press);
    run.recorder.stop_after_steps = 3;
    run.Run();
    ASSERT_EQ(run.recorder.steps.size(), 3u);
    const StepSnapshot& before = run.recorder.steps[1];
    const StepSnapshot& step = run.recorder.steps[2];
    EXPECT_EQ(before.KeyText, "");
    EXPECT_EQ(step.KeyText, c.key_text);
    EXPECT_EQ(step.VerticalMode, c.vertical);
    EXPECT_EQ(step.HorizontalMode, c.horizontal);
    EXPECT_EQ(step.BallX - before.BallX, c.dx);
    EXPECT_EQ(step.BallY - before.BallY, c.dy);
  }
}

TEST(Round, OneKeyIsTakenPerStepAndTheModesStayLatched) {
  GameRun run;
  run.windows.ScheduleKey(0, Letter('a'));
  run.windows.ScheduleKey(StepTime(3), Digit(4));
  run.windows.ScheduleKey(StepTime(3), Digit(6));
  run.windows.ScheduleKey(StepTime(3), Digit(8));
  run.recorder.stop_after_steps = 7;
  run.Run();
  const auto& steps = run.recorder.steps;
  ASSERT_EQ(steps.size(), 7u);
  EXPECT_EQ(steps[2].KeyText, "4");
  EXPECT_EQ(steps[2].HorizontalMode, 4);
  EXPECT_EQ(steps[3].KeyText, "6");
  EXPECT_EQ(steps[3].HorizontalMode, 6);
  EXPECT_EQ(steps[4].KeyText, "8");
  EXPECT_EQ(steps[4].VerticalMode, 1);
  for (std::size_t k = 5; k < 7; ++k) {
    EXPECT_EQ(steps[k].KeyText, "");
    EXPECT_EQ(steps[k].VerticalMode, 1);
    EXPECT_EQ(steps[k].HorizontalMode, 6);
    EXPECT_EQ(steps[k].BallX - steps[k - 1].BallX, 2);
    EXPECT_EQ(steps[k].BallY - steps[k - 1].BallY, -2);
  }
}

// Pair 1 starts at 700 and moves 2 px a step: 0 after step 350, -2 after 351;
// in step 352 it is cleared, gets a new gap (the eighth number of the sequence)
// and comes back at 700 without moving, 104 px behind pair 7.
TEST(Round, APillarPairComesRoundEvery352StepsWithANewGap) {
  GameRun run;
  run.windows.ScheduleKey(0, Letter('a'));
  run.PinBall();
  std::uint32_t upper_pillar_at_351 = 0, strip_at_352 = 0, wall_at_352 = 0;
  auto pin = run.recorder.after_step;
  run.recorder.after_step = [&](GameState& s, std::size_t step) {
    pin(s, step);
    const DrawingSurface& surface = run.recorder.form->surface();
    if (step == 351) upper_pillar_at_351 = surface.At(5, 100);
    if (step == 352) {
      strip_at_352 = surface.At(5, 100);
      wall_at_352 = surface.At(5, 75);
    }
  };
  run.recorder.stop_after_steps = 353;
  run.Run();
  const auto& steps = run.recorder.steps;
  ASSERT_EQ(steps.size(), 353u);

  RandomSequence sequence;
  for (int k = 0; k < 7; ++k) sequence.Next(1);
  const float new_gap = static_cast<float>(std::floor(static_cast<long double>(sequence.Next(1)) * 200) + 100);

  EXPECT_EQ(steps[349].PillarX[1], 0);
  EXPECT_EQ(steps[350].PillarX[1], -2);
  EXPECT_EQ(steps[350].GapTop[1], 114);
  EXPECT_EQ(steps[351].PillarX[1], 700);
  EXPECT_EQ(steps[351].GapTop[1], new_gap);
  EXPECT_EQ(steps[351].PillarX[7], 596);
  EXPECT_EQ(steps[351].PillarX[1] - steps[351].PillarX[7], 104);
  for (int pair = 3; pair <= 7; ++pair) EXPECT_EQ(steps[351].PillarX[pair] - steps[351].PillarX[pair - 1], 100);
  EXPECT_EQ(steps[352].PillarX[1], 698);

  EXPECT_EQ(upper_pillar_at_351, kColourTable[colour::kMagenta]);  // x -2 to 7, rows 75 to 114
  EXPECT_EQ(strip_at_352, kColourTable[colour::kMaroon]);          // cleared by the left-edge strip
  EXPECT_EQ(wall_at_352, kColourTable[colour::kMagenta]);          // and the wall drawn again over it
}

// After step 40 pair 1 stands at x 620 with its gap top at 114: a pillar of ten
// columns (620 to 629) with the gap on rows 115 to 164, and the strip right of
// it (from column 630) wiping out what the pair left behind.
TEST(Round, APillarPairShowsTenColumnsAroundItsGapWithTheCorridorBehindIt) {
  GameRun run;
  run.windows.ScheduleKey(0, Letter('a'));
  run.PinBall();
  std::vector<std::uint32_t> picture;
  auto pin = run.recorder.after_step;
  run.recorder.after_step = [&](GameState& s, std::size_t step) {
    pin(s, step);
    if (step != 40) return;
    const DrawingSurface& surface = run.recorder.form->surface();
    picture.assign(surface.data(), surface.data() + static_cast<std::size_t>(surface.width()) * surface.height());
  };
  run.recorder.stop_after_steps = 40;
  run.Run();
  ASSERT_EQ(run.recorder.steps.size(), 40u);
  ASSERT_EQ(run.recorder.steps.back().PillarX[1], 620);
  ASSERT_EQ(run.recorder.steps.back().GapTop[1], 114);
  ASSERT_EQ(picture.size(), 640u * 384u);

  auto column_is = [&](int x, int y0, int y1, int colour) {
    return CountPixels(picture, x, y0, x + 1, y1 + 1, colour) == y1 - y0 + 1;
  };
  for (int x = 620; x <= 629; ++x) {
    SCOPED_TRACE(::testing::Message() << "column " << x);
    EXPECT_TRUE(column_is(x, 55, 114, colour::kMagenta));   // top wall and upper pillar
    EXPECT_TRUE(column_is(x, 115, 164, colour::kMaroon));   // the gap, 50 rows
    EXPECT_TRUE(column_is(x, 165, 370, colour::kMagenta));  // lower pillar and bottom wall
  }
  for (int x : {619, 630, 631, 639}) {
    SCOPED_TRACE(::testing::Message() << "column " << x);
    EXPECT_TRUE(column_is(x, 55, 75, colour::kMagenta));
    EXPECT_TRUE(column_is(x, 76, 349, colour::kMaroon));
    EXPECT_TRUE(column_is(x, 350, 370, colour::kMagenta));
  }
}

// The ball is erased after the pillars have been drawn: where pair 1 has just
// moved into the old disc, its pixels turn to the corridor colour for the rest
// of the step, and the probes find the pillar only beyond them. Pair 1 goes from
// 620 to 618 in step 41 while the ball goes from (614, 260) to (612, 258): the
// probes at 75 and 90 degrees land on erased pillar pixels, the one at 105 on the
// pillar.
TEST(Round, TheBallIsErasedAfterThePillarsAreDrawn) {
  GameRun run;
  run.windows.ScheduleKey(0, Letter('a'));
  run.PinBall();
  std::uint32_t erased = 0, beyond = 0;
  auto pin = run.recorder.after_step;
  run.recorder.after_step = [&](GameState& s, std::size_t step) {
    if (step < 40) pin(s, step);
    if (step == 40) {
      s.BallX = Single(614.0f);
      s.BallY = Single(260.0f);
      s.VerticalMode = Single(1.0f);    // 3 up, the drift 1 down
      s.HorizontalMode = Single(4.0f);  // 3 back, the drift 1 forward
    }
    if (step == 41) {
      erased = run.recorder.form->surface().At(618, 257);
      beyond = run.recorder.form->surface().At(618, 256);
    }
  };
  run.recorder.stop_after_steps = 41;
  run.Run();
  ASSERT_EQ(run.recorder.steps.size(), 41u);
  const StepSnapshot& step = run.recorder.steps.back();
  ASSERT_EQ(step.PillarX[1], 618);
  ASSERT_EQ(step.BallX, 612);
  ASSERT_EQ(step.BallY, 258);
  EXPECT_EQ(step.ProbeAngle, 105);
  EXPECT_EQ(step.Score, 40);
  EXPECT_EQ(erased, kColourTable[colour::kMaroon]);
  EXPECT_EQ(beyond, kColourTable[colour::kMagenta]);
}

// The pause shortens over a round: 20 ms up to step 499, 10 ms up to 1499, none
// from 1500 on. Step 2500, where the rounded pace first falls below zero, runs
// like any other.
TEST(Round, ARoundRunsOnPastStep2500WithoutAPause) {
  GameRun run;
  run.windows.ScheduleKey(0, Letter('a'));
  run.PinBall();
  run.recorder.stop_after_steps = 2600;
  run.Run();
  ASSERT_EQ(run.ending, Ending::kStopped);
  const auto& steps = run.recorder.steps;
  ASSERT_EQ(steps.size(), 2600u);
  auto at = [&](int step) { return steps[static_cast<std::size_t>(step - 1)].at_ms; };
  EXPECT_EQ(at(499), 9980);
  EXPECT_EQ(at(500), 9990);
  EXPECT_EQ(at(1499), 19980);
  EXPECT_EQ(at(1500), 19980);
  EXPECT_EQ(at(2600), 19980);
  EXPECT_EQ(RoundToInt32(Ext(steps[2498].PauseLevel)), 0);
  EXPECT_EQ(RoundToInt32(Ext(steps[2499].PauseLevel)), -1);
  EXPECT_EQ(steps.back().Score, 2600);
  EXPECT_FALSE(run.Record());  // no error was reported
}

// Keys not yet polled when a round ends satisfy the score screen and then the
// title screen, and the next round starts at once.
TEST(Round, KeysLeftInTheQueuePassTheScoreAndTitleScreens) {
  GameRun run;
  run.windows.ScheduleKey(0, Letter('a'));
  for (char c : {'x', 'y', 'z'}) run.windows.ScheduleKey(StepTime(44), Letter(c));
  run.Run();
  EXPECT_EQ(run.ending, Ending::kIdle);
  const auto& steps = run.recorder.steps;
  ASSERT_EQ(run.recorder.game_over_after, (std::vector<std::size_t>{44, 88}));
  EXPECT_EQ(steps[43].KeyText, "x");              // the losing step polled one
  EXPECT_EQ(steps[44].at_ms, StepTime(44) + 20);  // round 2 began without waiting
  EXPECT_EQ(steps[44].BallX, 101);
}

// Each game over shows floor((the score shown before + the steps survived) / 5).
TEST(Round, TheScoreCarriesOverIntoTheNextRound) {
  GameRun run;
  run.windows.ScheduleKey(0, Letter('a'));
  for (int round = 1; round <= 2; ++round) {
    run.windows.ScheduleKey(10000 * round, Letter('s'));        // the score screen
    run.windows.ScheduleKey(10000 * round + 500, Letter('t'));  // the title screen
  }
  run.Run();
  EXPECT_EQ(run.ending, Ending::kIdle);
  EXPECT_EQ(run.recorder.scores_shown, (std::vector<float>{8, 10, 10}));  // 43/5, (8+43)/5, (10+43)/5
  ASSERT_EQ(run.recorder.steps.size(), 132u);
  EXPECT_EQ(run.recorder.steps[44].Score, 9);  // round 2 counts on from 8
  EXPECT_EQ(run.recorder.steps[44].at_ms, 10500 + 20);
}

}  // namespace
}  // namespace glidebox::testing
