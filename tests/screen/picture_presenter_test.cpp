// The presentation schedule every backend that shows the picture shares,
// driven by a fake platform with a clock of its own: at most one frame per
// display refresh, a pause shows what was drawn before it, a key wait presents
// before it blocks, message processing and drawing present nothing, the screen
// gets whole snapshots of what differs, and what waits is shown before a box
// and before the window goes.
#include "screen/window_system/picture_presenter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/pixel_picture.h"

namespace glidebox {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::PictureFailed;
using Clock = PicturePresenter::Clock;

constexpr int kWidth = 64;
constexpr int kHeight = 32;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr double kHertz = 50;  // a frame every 20 ms

std::string Box(const PixelRect& b) {
  return std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.width) + "x" +
         std::to_string(b.height);
}

// A platform whose clock moves only when the presenter sleeps or waits (or
// the test says so), and which writes down what it was asked to do, with when.
class FakePlatform final : public PicturePresenter::Platform {
 public:
  int now_ms = 0;
  std::vector<std::string> log;
  // Messages the platform's events post when it handles them, by when they come.
  std::multimap<int, Message> events;
  MessageQueue* queue = nullptr;
  // The snapshot's pixel (0, 0) at each put: what the screen got there.
  std::vector<std::uint32_t> put_corner;

  Clock::time_point Now() const override { return At(now_ms); }
  void PutOnScreen(const PictureSnapshot& shown, const std::vector<PixelRect>& boxes, bool at_once) override {
    // Top to bottom, left to right: the order of the boxes means nothing.
    std::vector<PixelRect> sorted = boxes;
    std::sort(sorted.begin(), sorted.end(),
              [](const PixelRect& a, const PixelRect& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    std::string entry = "put";
    for (const PixelRect& box : sorted) entry.append(" ").append(Box(box));
    log.push_back(entry + (at_once ? " now" : " later") + " at " + std::to_string(now_ms));
    put_corner.push_back(shown.pixels()[0]);
  }
  void SleepUntil(Clock::time_point end) override {
    now_ms = std::max(now_ms, Ms(end));
    log.push_back("sleep to " + std::to_string(now_ms));
  }
  void HandleEvents() override {
    while (!events.empty() && events.begin()->first <= now_ms) {
      queue->Post(events.begin()->second);
      events.erase(events.begin());
    }
  }
  void WaitForEvent(std::optional<Clock::time_point> deadline) override {
    if (!deadline && events.empty()) throw std::logic_error("a wait that nothing ends");
    int until = events.empty() ? Ms(*deadline) : events.begin()->first;
    if (deadline) until = std::min(until, Ms(*deadline));
    log.push_back(std::string(deadline ? "wait at most to " + std::to_string(Ms(*deadline)) : "wait") + ", woken at " +
                  std::to_string(until));
    now_ms = std::max(now_ms, until);
  }

  static Clock::time_point At(int ms) { return Clock::time_point{} + std::chrono::milliseconds(ms); }
  static int Ms(Clock::time_point t) {
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(t.time_since_epoch()).count());
  }
};

class PicturePresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_.queue = &queue_;
    presenter_.SetRefreshRate(kHertz);
    presenter_.Open(picture_);
  }
  // What the program does in a step: draws a box and says so.
  void Draw(const PixelRect& box, std::uint32_t rgb) {
    picture_.Fill(box, rgb);
    presenter_.Invalidate(box);
  }
  // A frame at `ms`: the far corner is drawn anew and presented then.
  void FrameAt(int ms) {
    platform_.now_ms = ms;
    corner_red_ = !corner_red_;
    Draw({kWidth - 1, kHeight - 1, 1, 1}, corner_red_ ? kRed : kGreen);
    presenter_.Sleep(0);
    ASSERT_FALSE(platform_.log.empty());
    ASSERT_EQ(platform_.log.back().substr(0, 3), "put");
    platform_.log.clear();
  }

  testing::PixelPicture picture_{kWidth, kHeight};
  bool corner_red_ = false;
  FakePlatform platform_;
  MessageQueue queue_;
  PicturePresenter presenter_{platform_};
};

TEST_F(PicturePresenterTest, AtMostOneFrameADisplayRefreshAndAChangeThatShowsNothingIsNoFrame) {
  FrameAt(0);
  // Rests between steps, each after drawing something new: only those a
  // refresh after the last frame present, and then all that waits.
  struct Rest {
    int at_ms;
    const char* put;  // nullptr: held back
  };
  const Rest rests[] = {{5, nullptr},  {19, nullptr}, {20, "put 1,1 1x1 now at 20"},
                        {25, nullptr}, {39, nullptr}, {41, "put 1,1 1x1 now at 41"}};
  for (const Rest& rest : rests) {
    platform_.now_ms = rest.at_ms;
    Draw({1, 1, 1, 1}, rest.at_ms % 2 == 0 ? kRed : kGreen);
    presenter_.Sleep(0);
    if (rest.put == nullptr) {
      EXPECT_THAT(platform_.log, IsEmpty()) << "at " << rest.at_ms;
    } else {
      EXPECT_THAT(platform_.log, ElementsAre(rest.put)) << "at " << rest.at_ms;
    }
    platform_.log.clear();
  }

  // Pixels drawn again in their own colours put nothing on the screen and
  // count as no frame: a real change just after is not held back for them.
  platform_.now_ms = 61;
  presenter_.Invalidate({0, 0, kWidth, kHeight});
  presenter_.Sleep(0);
  EXPECT_THAT(platform_.log, IsEmpty());
  platform_.now_ms = 62;
  Draw({3, 3, 1, 1}, kRed);
  presenter_.Sleep(0);
  EXPECT_THAT(platform_.log, ElementsAre("put 3,3 1x1 now at 62"));
}

TEST_F(PicturePresenterTest, APauseShowsWhatWasDrawnBeforeItPartWayThroughAndLastsItsLength) {
  FrameAt(0);
  platform_.now_ms = 5;
  Draw({2, 2, 1, 1}, kRed);
  presenter_.Sleep(100);
  EXPECT_THAT(platform_.log, ElementsAre("sleep to 20", "put 2,2 1x1 now at 20", "sleep to 105"));

  // Due already: at once, then the whole pause.
  platform_.log.clear();
  platform_.now_ms = 130;
  Draw({2, 2, 1, 1}, kGreen);
  presenter_.Sleep(10);
  EXPECT_THAT(platform_.log, ElementsAre("put 2,2 1x1 now at 130", "sleep to 140"));

  // A pause that ends before the next refresh leaves the change waiting for the next rest.
  platform_.log.clear();
  platform_.now_ms = 141;
  Draw({2, 2, 1, 1}, kRed);
  presenter_.Sleep(3);
  EXPECT_THAT(platform_.log, ElementsAre("sleep to 144"));
  platform_.log.clear();
  platform_.now_ms = 150;
  presenter_.Sleep(0);
  EXPECT_THAT(platform_.log, ElementsAre("put 2,2 1x1 now at 150"));
}

TEST_F(PicturePresenterTest, AKeyWaitPresentsBeforeItBlocksOrAsSoonAsTheRefreshAllows) {
  // Due: presented (painted by the event handling that follows), then blocked.
  platform_.now_ms = 100;
  Draw({4, 4, 1, 1}, kRed);
  platform_.events.emplace(300, Message{MessageKind::kKeyDown, VirtualKey::kSpace});
  presenter_.WaitForMessage(queue_);
  EXPECT_THAT(platform_.log, ElementsAre("put 4,4 1x1 later at 100", "wait, woken at 300"));
  EXPECT_EQ(queue_.Peek(false)->kind, MessageKind::kKeyDown);
  queue_.Clear();

  // Held back: the wait wakes for it when the refresh has passed, long before the key.
  FrameAt(400);
  platform_.now_ms = 405;
  Draw({4, 4, 1, 1}, kGreen);
  platform_.events.emplace(700, Message{MessageKind::kKeyDown, VirtualKey::kSpace});
  presenter_.WaitForMessage(queue_);
  EXPECT_THAT(platform_.log,
              ElementsAre("wait at most to 420, woken at 420", "put 4,4 1x1 later at 420", "wait, woken at 700"));

  // A message that waits already: nothing blocks.
  platform_.log.clear();
  presenter_.WaitForMessage(queue_);
  EXPECT_THAT(platform_.log, IsEmpty());
}

TEST_F(PicturePresenterTest, TellingWhatChangedPresentsNothingAndReadsNoPicture) {
  platform_.now_ms = 1000;  // long due
  const int reads = picture_.reads();
  for (int i = 0; i < 10; ++i) Draw({i, 0, 1, 1}, kRed);
  EXPECT_EQ(picture_.reads(), reads);
  EXPECT_THAT(platform_.log, IsEmpty());
  EXPECT_EQ(presenter_.shown().pixels()[0], kBlack);
}

TEST_F(PicturePresenterTest, TheScreenGetsWholeSnapshotsOfOnlyThePixelsThatDiffer) {
  FrameAt(0);
  // One step draws two boxes far apart and a wall over itself; held back.
  platform_.now_ms = 5;
  Draw({0, 0, 1, 1}, kGreen);
  Draw({60, 28, 2, 2}, kGreen);
  presenter_.Invalidate({0, 10, kWidth, 4});  // drawn again as it was
  presenter_.Sleep(0);
  // Half-way through the next step: the snapshot is still what was presented.
  Draw({0, 0, 1, 1}, kRed);
  EXPECT_EQ(presenter_.shown().pixels()[0], kBlack);
  // At the next rest the screen gets both steps in one put, and only what differs.
  platform_.now_ms = 20;
  Draw({10, 20, 3, 1}, kRed);
  presenter_.Sleep(0);
  EXPECT_THAT(platform_.log, ElementsAre("put 0,0 1x1 10,20 3x1 60,28 2x2 now at 20"));
  EXPECT_EQ(platform_.put_corner.back(), kRed);
  EXPECT_EQ(presenter_.shown().pixels()[29 * kWidth + 61], kGreen);
}

TEST_F(PicturePresenterTest, WhatWaitsIsShownBeforeABoxAndBeforeTheWindowGoesAndNothingAfter) {
  FrameAt(0);
  platform_.now_ms = 1;
  Draw({5, 5, 1, 1}, kRed);
  presenter_.PresentBeforeBox();  // held back for the pace, yet shown
  Draw({6, 6, 1, 1}, kRed);
  presenter_.Close();
  EXPECT_THAT(platform_.log, ElementsAre("put 5,5 1x1 later at 1", "put 6,6 1x1 now at 1"));
  EXPECT_FALSE(presenter_.open());

  platform_.log.clear();
  platform_.now_ms = 100;
  Draw({7, 7, 1, 1}, kRed);
  presenter_.Sleep(5);
  presenter_.PresentBeforeBox();
  presenter_.Close();
  EXPECT_THAT(platform_.log, ElementsAre("sleep to 105"));
}

TEST_F(PicturePresenterTest, APictureThatFailsFailsTheCallThatPresentsButNotTheWindowsEnd) {
  platform_.now_ms = 100;
  Draw({1, 1, 1, 1}, kRed);
  picture_.set_fail(true);
  EXPECT_THROW(presenter_.Sleep(0), PictureFailed);
  Draw({1, 1, 1, 1}, kGreen);
  EXPECT_NO_THROW(presenter_.Close());
  EXPECT_FALSE(presenter_.open());
  EXPECT_THAT(platform_.log, IsEmpty());

  // A picture source that may be gone is never read again.
  picture_.set_fail(false);
  presenter_.Open(picture_);
  Draw({1, 1, 1, 1}, kRed);
  presenter_.Forget();
  const int reads = picture_.reads();
  presenter_.Close();
  EXPECT_EQ(picture_.reads(), reads);
}

TEST_F(PicturePresenterTest, ANewWindowStartsFromTheWholePictureWithNoFrameToWaitFor) {
  FrameAt(0);
  presenter_.Close();
  picture_.Fill({0, 0, kWidth, kHeight}, kGreen);
  presenter_.Open(picture_);
  EXPECT_EQ(presenter_.shown().pixels()[kWidth * kHeight - 1], kGreen);
  platform_.now_ms = 1;  // within the last window's refresh
  Draw({8, 8, 1, 1}, kRed);
  presenter_.Sleep(0);
  EXPECT_THAT(platform_.log, ElementsAre("put 8,8 1x1 now at 1"));
}

TEST_F(PicturePresenterTest, APlatformThatKeepsThePaceItselfGetsEveryRest) {
  presenter_.PresentAtEveryRest();
  FrameAt(0);
  Draw({9, 9, 1, 1}, kRed);
  presenter_.Sleep(0);  // no time at all since the last frame
  Draw({9, 9, 1, 1}, kGreen);
  platform_.events.emplace(0, Message{MessageKind::kClose});
  presenter_.WaitForMessage(queue_);
  EXPECT_THAT(platform_.log, ElementsAre("put 9,9 1x1 now at 0", "put 9,9 1x1 later at 0"));
}

}  // namespace
}  // namespace glidebox
