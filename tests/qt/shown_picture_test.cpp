// The snapshot as the window paints it: a QImage over the presenter's
// snapshot that follows it without a copy, and presented boxes as a region.
#include "screen/window_system/qt/shown_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace glidebox {
namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 8;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;

class ShownPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    snapshot_.Reset(pixels_.data(), kWidth, kHeight);
    shown_.Wrap();
  }
  std::uint32_t& At(int x, int y) { return pixels_[static_cast<std::size_t>(y) * kWidth + x]; }
  QRgb Shown(int x, int y) const { return shown_.image().pixel(x, y); }

  std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(kWidth * kHeight, kBlack);
  PictureSnapshot snapshot_;
  ShownPicture shown_{snapshot_};
};

TEST_F(ShownPictureTest, StartsAsThePictureWasAndBlackWithoutOne) {
  At(3, 4) = kRed;
  snapshot_.Reset(pixels_.data(), kWidth, kHeight);
  shown_.Wrap();
  EXPECT_EQ(Shown(3, 4), kRed);
  EXPECT_EQ(Shown(4, 4), kBlack);
  EXPECT_EQ(shown_.image().format(), QImage::Format_RGB32);
  snapshot_.Reset(nullptr, kWidth, kHeight);
  shown_.Wrap();
  EXPECT_EQ(Shown(3, 4), kBlack);
  snapshot_.Reset(nullptr, 0, 0);
  shown_.Wrap();
  EXPECT_TRUE(shown_.image().isNull());
}

TEST_F(ShownPictureTest, WhatTheSnapshotTakesIsWhatTheImageShowsAndNothingElse) {
  At(5, 2) = kRed;
  At(10, 1) = kRed;
  snapshot_.Take(pixels_.data(), {PixelRect{0, 0, 8, kHeight}});
  EXPECT_EQ(Shown(5, 2), kRed);
  EXPECT_EQ(Shown(10, 1), kBlack);  // changed, but not presented
}

// The view's pixels as DrawView writes them into a buffer of the view's size:
// the snapshot from the origin, black beyond it, the cursor inverted, and
// nothing outside the region asked for.
TEST_F(ShownPictureTest, TheViewIsTheSnapshotFromTheOriginBlackBeyondWithTheCursorInverted) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) At(x, y) = 0xFF000000u | static_cast<std::uint32_t>(x * 0x0701 + y * 0x1F0503);
  }
  snapshot_.Take(pixels_.data(), {PixelRect{0, 0, kWidth, kHeight}});
  constexpr int kViewWidth = kWidth + 4;  // wider and taller than the picture
  constexpr int kViewHeight = kHeight + 3;
  constexpr std::uint32_t kUntouched = 0xFF123456u;
  struct Case {
    const char* name;
    QPoint origin;
    QRegion region;
    QRegion inverted;
  };
  const Case cases[] = {
      {"the whole view", {0, 0}, QRegion(0, 0, kViewWidth, kViewHeight), {}},
      {"a narrow column and a box", {0, 0}, QRegion(3, 0, 2, kHeight) + QRegion(8, 2, 5, 3), {}},
      {"scrolled", {4, 2}, QRegion(0, 0, kViewWidth, kViewHeight), {}},
      {"a cursor partly inside", {0, 0}, QRegion(0, 0, 8, kHeight), QRegion(6, 6, 4, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint32_t> view(kViewWidth * kViewHeight, kUntouched);
    shown_.DrawView(c.origin, c.region, c.inverted, view.data(), kViewWidth);
    for (int y = 0; y < kViewHeight; ++y) {
      for (int x = 0; x < kViewWidth; ++x) {
        const QPoint p(x + c.origin.x(), y + c.origin.y());
        std::uint32_t expected = kUntouched;
        if (c.region.contains(QPoint(x, y))) {
          expected = p.x() < kWidth && p.y() < kHeight ? Shown(p.x(), p.y()) : 0u;
          if (c.inverted.contains(QPoint(x, y))) expected ^= 0xFFFFFFu;
        }
        ASSERT_EQ(view[static_cast<std::size_t>(y) * kViewWidth + x] & 0xFFFFFFu, expected & 0xFFFFFFu)
            << "view pixel (" << x << ", " << y << ")";
      }
    }
  }
}

TEST(ShownPictureRegion, PresentedBoxesBecomeOneRegionAndEmptyOnesAddNothing) {
  EXPECT_EQ(ShownPicture::RegionOf({PixelRect{0, 0, 4, 2}, PixelRect{2, 1, 4, 2}, PixelRect{9, 9, 0, 5}}),
            QRegion(0, 0, 4, 2) + QRegion(2, 1, 4, 2));
  EXPECT_TRUE(ShownPicture::RegionOf({}).isEmpty());
}

}  // namespace
}  // namespace glidebox
