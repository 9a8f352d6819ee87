// The snapshot the window shows: taken from the picture only when presented,
// and only pixels that really differ are shown again.
#include "screen/window_system/qt/shown_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace glidebox {
namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 8;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF008000u;

class ShownPictureTest : public ::testing::Test {
 protected:
  void SetUp() override { shown_.Reset(pixels_.data(), kWidth, kHeight); }
  std::uint32_t& At(int x, int y) { return pixels_[static_cast<std::size_t>(y) * kWidth + x]; }
  QRgb Shown(int x, int y) const { return shown_.image().pixel(x, y); }

  std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(kWidth * kHeight, kBlack);
  ShownPicture shown_;
  const QRegion everything_ = QRegion(0, 0, kWidth, kHeight);
};

TEST_F(ShownPictureTest, StartsAsThePictureWasAndBlackWithoutOne) {
  At(3, 4) = kRed;
  shown_.Reset(pixels_.data(), kWidth, kHeight);
  EXPECT_EQ(Shown(3, 4), kRed);
  EXPECT_EQ(Shown(4, 4), kBlack);
  shown_.Reset(nullptr, kWidth, kHeight);
  EXPECT_EQ(Shown(3, 4), kBlack);
  EXPECT_EQ(shown_.image().format(), QImage::Format_RGB32);
}

TEST_F(ShownPictureTest, PixelsDrawnAgainInTheSameColoursDifferNowhere) {
  EXPECT_TRUE(shown_.Take(pixels_.data(), everything_).isEmpty());
}

TEST_F(ShownPictureTest, EachChangedBoxShrinksToItsDifferingPixelsAndIsTaken) {
  At(5, 2) = kRed;
  At(7, 4) = kRed;
  At(14, 6) = kRed;
  const QRegion changed = QRegion(0, 0, 10, 6) + QRegion(12, 6, 4, 2);
  EXPECT_EQ(shown_.Take(pixels_.data(), changed), QRegion(QRect(QPoint(5, 2), QPoint(7, 4))) + QRegion(14, 6, 1, 1));
  EXPECT_EQ(Shown(5, 2), kRed);
  EXPECT_EQ(Shown(14, 6), kRed);
  // Taken once, the same pixels differ no more.
  EXPECT_TRUE(shown_.Take(pixels_.data(), changed).isEmpty());
}

TEST_F(ShownPictureTest, OnlyWhatIsTakenChangesTheSnapshot) {
  At(1, 1) = kRed;
  At(10, 1) = kRed;
  // A change outside the boxes asked about is not looked at; nor is anything beyond the picture.
  EXPECT_EQ(shown_.Take(pixels_.data(), QRegion(0, 0, 8, kHeight) + QRegion(20, 20, 5, 5)), QRegion(1, 1, 1, 1));
  EXPECT_EQ(Shown(1, 1), kRed);
  EXPECT_EQ(Shown(10, 1), kBlack);  // what the screen shows until it is presented
  // A picture that goes back to what it was before the last presentation differs from the snapshot.
  At(1, 1) = kBlack;
  At(2, 1) = kGreen;
  EXPECT_EQ(shown_.Take(pixels_.data(), everything_), QRegion(QRect(QPoint(1, 1), QPoint(10, 1))));
  EXPECT_EQ(Shown(1, 1), kBlack);
  EXPECT_EQ(Shown(2, 1), kGreen);
  EXPECT_EQ(Shown(10, 1), kRed);
}

}  // namespace
}  // namespace glidebox
