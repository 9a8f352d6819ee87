// The game's checkpoints: when they are due, what they hold, and the hash of
// the game's pixels, which another font leaves as it is.
#include "script/checkpoints.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/texts.h"
#include "script/replay_script.h"
#include "script/text_identity.h"
#include "tests/screen/form_fixture.h"

namespace glidebox::replay {
namespace {

using testing::FakeHooks;
using testing::FakeTextRasteriser;
using testing::FakeWindowSystem;

// Another font: it inks every pixel of a character's cells.
class SolidFont : public TextRasteriser {
 public:
  PixelRect Draw(std::uint32_t* pixels, int width, int height, long long x, long long y, std::string_view cp932,
                 int cell_width, int cell_height, std::uint32_t rgb) override {
    const long long right = x + static_cast<long long>(cp932.size()) * cell_width;
    for (long long py = std::max(y, 0LL); py < std::min(y + cell_height, static_cast<long long>(height)); ++py) {
      for (long long px = std::max(x, 0LL); px < std::min(right, static_cast<long long>(width)); ++px) {
        pixels[py * width + px] = rgb;
      }
    }
    return {};
  }
};

// A form drawn the way a round draws it, with `font`; `ball_y` where the ball is.
struct Drawn {
  explicit Drawn(TextRasteriser& font, int ball_y = 300) : form(windows, font, hooks) {
    EXPECT_TRUE(form.Open(ShowState::kNormal));
    form.SetColours(0, 8);
    form.ClearScreen();
    form.FillBox(0, 75, 640, 350, 4, 4);
    form.FillBox(0, 350, 650, 370, 7, 7);
    form.DrawText(0, 380, texts::kKeyHelp, 1, 2, 9);
    form.DrawCircle(100, static_cast<float>(ball_y), 5, 5);
    form.DrawText(0, 100, texts::kScoreLabel, 10, 10, 11);
    form.DrawText(150, 100, "22", 10, 10, 13);
  }
  FakeWindowSystem windows;
  FakeHooks hooks;
  MainForm form;
};

TEST(GamePixels, AnotherFontLeavesThemAsTheyAreAndTheGamesDrawingDoesNot) {
  FakeTextRasteriser marks;
  SolidFont solid;
  const Drawn one(marks), other(solid), moved(marks, 301);
  const auto surface = [](const Drawn& d) {
    return PictureHash(d.form.surface().data(), static_cast<std::size_t>(d.form.Width()) * d.form.Height());
  };
  ASSERT_NE(surface(one), surface(other));  // the fonts draw differently
  EXPECT_EQ(GamePixelsHash(one.form), GamePixelsHash(other.form));
  EXPECT_NE(GamePixelsHash(one.form), GamePixelsHash(moved.form));  // the ball one row lower
  // The text layer (the frame's reports) is not the game's either.
  Drawn reported(marks);
  reported.form.WriteText("error");
  EXPECT_EQ(GamePixelsHash(reported.form), GamePixelsHash(one.form));
}

TEST(GamePixels, TheTextsIdentityTellsFontsApart) {
  FakeTextRasteriser marks;
  SolidFont solid;
  EXPECT_EQ(TextIdentity(marks), TextIdentity(marks));
  EXPECT_NE(TextIdentity(marks), TextIdentity(solid));
  EXPECT_EQ(TextIdentity(solid).size(), 16u);
}

GameState At(float x, float y, float score) {
  GameState s;
  s.BallX = x;
  s.BallY = y;
  s.Score = score;
  return s;
}

// Every 100 steps of a round and at its end, counted again in the next round;
// the speed is the ball's move in the step.
TEST(CheckpointWatch, ACheckpointEveryHundredStepsAndAtEachRoundsEnd) {
  CheckpointWatch watch;
  std::vector<Checkpoint> seen;
  float x = 100, y = 300;
  for (int step = 1; step <= 250; ++step) {
    x += 1;
    y += step <= 200 ? 2.0f : -2.0f;
    if (std::optional<Checkpoint> c = watch.OnPlayStep(At(x, y, static_cast<float>(step)))) seen.push_back(*c);
  }
  seen.push_back(watch.OnGameOver(At(x, y, 50)));
  std::optional<Checkpoint> first_of_next = watch.OnPlayStep(At(101, 301, 51));
  EXPECT_FALSE(first_of_next);
  EXPECT_EQ(watch.round_steps(), 1);
  seen.push_back(watch.OnGameOver(At(101, 301, 10)));

  struct Expected {
    int round;
    std::int64_t step;
    bool end;
    float ball_x, ball_y, speed_x, speed_y, score;
  };
  const Expected expected[] = {
      {1, 100, false, 200, 500, 1, 2, 100},
      {1, 200, false, 300, 700, 1, 2, 200},
      {1, 250, true, 350, 600, 1, -2, 50},  // the score as shown
      {2, 1, true, 101, 301, 0, 0, 10},     // a round's first step has no move to tell
  };
  ASSERT_EQ(seen.size(), std::size(expected));
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    const Checkpoint& c = seen[i];
    const Expected& e = expected[i];
    EXPECT_EQ(c.round, e.round);
    EXPECT_EQ(c.step, e.step);
    EXPECT_EQ(c.round_end, e.end);
    EXPECT_EQ(c.ball_x, e.ball_x);
    EXPECT_EQ(c.ball_y, e.ball_y);
    EXPECT_EQ(c.speed_x, e.speed_x);
    EXPECT_EQ(c.speed_y, e.speed_y);
    EXPECT_EQ(c.score, e.score);
  }
}

}  // namespace
}  // namespace glidebox::replay
