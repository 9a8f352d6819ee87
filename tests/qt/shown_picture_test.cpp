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

TEST(ShownPictureRegion, PresentedBoxesBecomeOneRegionAndEmptyOnesAddNothing) {
  EXPECT_EQ(ShownPicture::RegionOf({PixelRect{0, 0, 4, 2}, PixelRect{2, 1, 4, 2}, PixelRect{9, 9, 0, 5}}),
            QRegion(0, 0, 4, 2) + QRegion(2, 1, 4, 2));
  EXPECT_TRUE(ShownPicture::RegionOf({}).isEmpty());
}

}  // namespace
}  // namespace glidebox
