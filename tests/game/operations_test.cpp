// The game's arrays, and the pause as the game calls it.

#include <gtest/gtest.h>

#include "errors/run_time_error.h"
#include "game/game_state.h"
#include "screen/main_form.h"
#include "screen/window_system/headless/headless_window_system.h"
#include "tests/support/error_recorder.h"

namespace glidebox {
namespace {

using testing::ErrorRaisedBy;

// ErrorRaisedBy gives 0 when its lambda raises nothing, so the first Create is expected to succeed
// and the second to fail.
TEST(GameArray, IsCreatedOnceWithEveryElementZero) {
  GameArray array;
  EXPECT_EQ(ErrorRaisedBy([&] { array.Create(); }), 0);
  for (int k = 0; k < GameArray::kSize; ++k) EXPECT_EQ(array(k).value(), 0);
  array(3) = 5;
  EXPECT_EQ(ErrorRaisedBy([&] { array.Create(); }), error::kArrayCreatedTwice);
  EXPECT_EQ(array(3).value(), 5);  // a refused creation changes nothing
}

TEST(GameArray, TakesTheIndexRoundedHalfAwayFromZero) {
  GameArray array;
  array.Create();
  struct Case {
    long double index;
    int element;  // -1: refused with error 9
  };
  // Halves move away from zero: 2.5 becomes 3, where rounding to even would give 2. 7.5 becomes 8,
  // one past the last element, and -0.5 becomes -1, while -0.49 still lands on 0.
  const Case cases[] = {{0, 0}, {7, 7}, {7.49L, 7}, {7.5L, -1}, {-0.49L, 0}, {-0.5L, -1}, {2.5L, 3}, {1e12L, -1}};
  for (const Case& c : cases) {
    // Each element holds its own index, so the value read back tells which element was picked.
    for (int k = 0; k < GameArray::kSize; ++k) array(k) = k;
    float seen = -1;
    const int raised = ErrorRaisedBy([&] { seen = array(Ext(c.index)).value(); });
    // Refused cases ask only for some error, because they differ in kind: 1e12 fails while being
    // rounded, the others fail the range check. The three calls after the loop pin down which is
    // which.
    if (c.element < 0) {
      EXPECT_NE(raised, 0) << static_cast<double>(c.index);
    } else {
      EXPECT_EQ(raised, 0) << static_cast<double>(c.index);
      EXPECT_EQ(seen, c.element) << static_cast<double>(c.index);
    }
  }
  EXPECT_EQ(ErrorRaisedBy([&] { array(-0.5L); }), error::kIndexOutOfRange);
  EXPECT_EQ(ErrorRaisedBy([&] { array(7.5L); }), error::kIndexOutOfRange);
  EXPECT_EQ(ErrorRaisedBy([&] { array(1e12L); }), error::kOverflow);  // the rounding itself fails
}

TEST(GameArray, AnArrayNotCreatedHasNoElements) {
  GameArray array;
  EXPECT_EQ(ErrorRaisedBy([&] { array(1); }), error::kIndexOutOfRange);
  // Through a const reference only the const access operator can be called, so reading is checked
  // apart from writing.
  const GameArray& read_only = array;
  EXPECT_EQ(ErrorRaisedBy([&] { (void)read_only(1); }), error::kIndexOutOfRange);
}

TEST(GameArray, AnIgnoredErrorAnswersWithASpareElement) {
  GameArray array;
  array.Create();
  // In ignore mode execution goes on after the error, so array(9) must still return something that
  // can be assigned to. The loop below shows that the 42 reached no real element.
  testing::ErrorRecorder recorder(testing::ErrorRecorder::Mode::kIgnore);
  array(9) = 42;
  EXPECT_EQ(recorder.raised(), std::vector<int>{error::kIndexOutOfRange});
  for (const Single& element : array.elements()) EXPECT_EQ(element.value(), 0);
}

// MainForm needs hooks, but a pause here should not reach the throwing ones. Those two are
// declared noreturn and may not come back, so they throw, and an unexpected call fails the test.
class NoHooks : public FrameHooks {
 public:
  void MarkInterrupt() override {}
  [[noreturn]] void TakeInterrupt() override { throw std::logic_error("interrupt"); }
  [[noreturn]] void EndProgram() override { throw std::logic_error("end"); }
  bool CloseWithoutAsking() const override { return false; }
  short QueryClose(short) override { return 0; }
};

class NoText : public TextRasteriser {
 public:
  PixelRect Draw(std::uint32_t*, int, int, long long, long long, std::string_view, int, int, std::uint32_t) override {
    return {};
  }
};

// The game clamps its pause argument at 0; the pause itself still refuses a
// negative one, so a caller that passes one hears of it.
TEST(Pause, StillRefusesANegativeArgument) {
  HeadlessWindowSystem windows;
  NoText text;
  NoHooks hooks;
  MainForm form(windows, text, hooks);
  ASSERT_TRUE(form.Open(ShowState::kNormal));
  EXPECT_EQ(ErrorRaisedBy([&] { form.Pause(-1); }), error::kBadArgument);
  EXPECT_EQ(ErrorRaisedBy([&] { form.Pause(65536); }), error::kBadArgument);
  // A refused pause takes no time.
  EXPECT_EQ(windows.now_ms(), 0);
  EXPECT_EQ(ErrorRaisedBy([&] { form.Pause(0); }), 0);
  EXPECT_EQ(ErrorRaisedBy([&] { form.Pause(2); }), 0);
  // Only Pause(2) moves the clock, at 10 ms per unit: 0 * 10 + 2 * 10 = 20.
  EXPECT_EQ(windows.now_ms(), 20);
}

}  // namespace
}  // namespace glidebox
