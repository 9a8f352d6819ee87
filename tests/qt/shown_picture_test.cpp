// The copy of what the window shows: only pixels that really differ are shown again.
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
  void SetUp() override { shown_.Reset(kWidth, kHeight); }
  std::uint32_t& At(int x, int y) { return pixels_[static_cast<std::size_t>(y) * kWidth + x]; }

  std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(kWidth * kHeight, kBlack);
  ShownPicture shown_;
  const QRegion everything_ = QRegion(0, 0, kWidth, kHeight);
};

TEST_F(ShownPictureTest, NothingPaintedYetDiffersEverywhere) {
  EXPECT_EQ(shown_.Differing(pixels_.data(), QRegion(2, 3, 4, 1)), QRegion(2, 3, 4, 1));
}

TEST_F(ShownPictureTest, PixelsDrawnAgainInTheSameColoursDifferNowhere) {
  shown_.Painted(pixels_.data(), everything_);
  EXPECT_TRUE(shown_.Differing(pixels_.data(), everything_).isEmpty());
}

TEST_F(ShownPictureTest, EachChangedBoxShrinksToItsDifferingPixels) {
  shown_.Painted(pixels_.data(), everything_);
  At(5, 2) = kRed;
  At(7, 4) = kRed;
  At(14, 6) = kRed;
  const QRegion changed = QRegion(0, 0, 10, 6) + QRegion(12, 6, 4, 2);
  EXPECT_EQ(shown_.Differing(pixels_.data(), changed), QRegion(QRect(QPoint(5, 2), QPoint(7, 4))) + QRegion(14, 6, 1, 1));
  // A change outside the boxes asked about is not looked at; nor is anything beyond the picture.
  EXPECT_TRUE(shown_.Differing(pixels_.data(), QRegion(8, 0, 4, 2) + QRegion(20, 20, 5, 5)).isEmpty());
}

TEST_F(ShownPictureTest, OnlyWhatWasPaintedCountsAsShown) {
  At(1, 1) = kRed;
  At(10, 1) = kRed;
  shown_.Painted(pixels_.data(), QRegion(0, 0, 8, kHeight));  // the left half only
  EXPECT_EQ(shown_.Differing(pixels_.data(), everything_), QRegion(QRect(QPoint(8, 0), QPoint(15, 7))));
  // A picture that goes back to what was shown before the last paint differs from the screen.
  At(1, 1) = kBlack;
  EXPECT_EQ(shown_.Differing(pixels_.data(), QRegion(0, 0, 8, kHeight)), QRegion(1, 1, 1, 1));
}

}  // namespace
}  // namespace glidebox
