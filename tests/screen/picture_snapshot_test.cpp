// The snapshot a window shows: it changes only where boxes are taken, and each
// taken box tells the bounding box of the pixels that really differed.
#include "screen/window_system/picture_snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace glidebox {
namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 8;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;

bool operator==(const PixelRect& a, const PixelRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

class PictureSnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override { snapshot_.Reset(pixels_.data(), kWidth, kHeight); }
  std::uint32_t& At(int x, int y) { return pixels_[static_cast<std::size_t>(y) * kWidth + x]; }
  std::uint32_t Shown(int x, int y) const { return snapshot_.pixels()[static_cast<std::size_t>(y) * kWidth + x]; }

  std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(kWidth * kHeight, kBlack);
  PictureSnapshot snapshot_;
};

TEST_F(PictureSnapshotTest, StartsAsThePictureWasAndBlackWithoutOne) {
  At(3, 4) = kRed;
  snapshot_.Reset(pixels_.data(), kWidth, kHeight);
  EXPECT_EQ(Shown(3, 4), kRed);
  EXPECT_EQ(Shown(4, 4), kBlack);
  snapshot_.Reset(nullptr, kWidth, kHeight);
  EXPECT_EQ(Shown(3, 4), kBlack);
  EXPECT_EQ(snapshot_.width(), kWidth);
  EXPECT_EQ(snapshot_.height(), kHeight);
}

TEST_F(PictureSnapshotTest, ATakenBoxShrinksToItsDifferingPixelsClippedToThePicture) {
  struct Case {
    const char* what;
    PixelRect box;
    PixelRect differing;
  };
  // Red at (2, 1), (5, 3) and (15, 7).
  const Case cases[] = {
      {"both red pixels", {0, 0, 8, 8}, {2, 1, 4, 3}},
      {"one red pixel", {4, 2, 4, 4}, {5, 3, 1, 1}},
      {"no red pixel", {8, 0, 4, 4}, {}},
      {"past the right and bottom edges", {12, 4, 100, 100}, {15, 7, 1, 1}},
      {"from before the left and top edges", {-5, -5, 8, 7}, {2, 1, 1, 1}},
      {"wholly outside", {kWidth, 0, 4, 4}, {}},
      {"of no size", {2, 1, 0, 5}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    snapshot_.Reset(pixels_.data(), kWidth, kHeight);
    At(2, 1) = At(5, 3) = At(15, 7) = kRed;
    EXPECT_TRUE(snapshot_.TakeBox(pixels_.data(), c.box) == c.differing);
    At(2, 1) = At(5, 3) = At(15, 7) = kBlack;
  }
}

TEST_F(PictureSnapshotTest, OnlyWhatIsTakenChangesTheSnapshotAndTakingAgainFindsNothing) {
  At(1, 1) = kRed;
  At(10, 6) = kRed;
  const std::vector<PixelRect> differing = snapshot_.Take(pixels_.data(), {{0, 0, 4, 4}, {0, 0, 2, 2}});
  ASSERT_EQ(differing.size(), 1u);  // the overlapping second box found it shown already
  EXPECT_TRUE(differing[0] == (PixelRect{1, 1, 1, 1}));
  EXPECT_EQ(Shown(1, 1), kRed);
  EXPECT_EQ(Shown(10, 6), kBlack);  // drawn, but not yet taken
  EXPECT_TRUE(snapshot_.Take(pixels_.data(), {{0, 0, kWidth, kHeight}}).size() == 1u);
  EXPECT_EQ(Shown(10, 6), kRed);
  EXPECT_TRUE(snapshot_.Take(pixels_.data(), {{0, 0, kWidth, kHeight}}).empty());
  EXPECT_TRUE(snapshot_.Take(nullptr, {{0, 0, kWidth, kHeight}}).empty());
}

TEST_F(PictureSnapshotTest, LentMemoryHoldsTheSnapshotUntilItIsReclaimed) {
  At(3, 4) = kRed;
  snapshot_.Reset(pixels_.data(), kWidth, kHeight);
  std::vector<std::uint32_t> lent(kWidth * kHeight, 0x12345678u);
  snapshot_.Lend(lent.data());
  EXPECT_EQ(snapshot_.pixels(), lent.data());
  EXPECT_EQ(lent[4 * kWidth + 3], kRed) << "what was shown moves in with it";
  EXPECT_EQ(lent[0], kBlack);
  // Taking boxes writes straight into the lent memory.
  At(10, 6) = kRed;
  EXPECT_TRUE(snapshot_.TakeBox(pixels_.data(), {8, 4, 8, 4}) == (PixelRect{10, 6, 1, 1}));
  EXPECT_EQ(lent[6 * kWidth + 10], kRed);
  // Memory it is not kept in changes nothing; its own memory takes it back.
  std::vector<std::uint32_t> other(kWidth * kHeight, 0u);
  snapshot_.Reclaim(other.data());
  EXPECT_EQ(snapshot_.pixels(), lent.data());
  snapshot_.Reclaim(lent.data());
  std::fill(lent.begin(), lent.end(), 0u);  // gone, as far as the snapshot knows
  EXPECT_NE(snapshot_.pixels(), lent.data());
  EXPECT_EQ(Shown(3, 4), kRed);
  EXPECT_EQ(Shown(10, 6), kRed);
  EXPECT_EQ(Shown(0, 0), kBlack);
  // Starting over while lent leaves the lent memory alone from then on.
  snapshot_.Lend(lent.data());
  snapshot_.Reset(nullptr, kWidth, kHeight);
  EXPECT_NE(snapshot_.pixels(), lent.data());
  snapshot_.Reclaim(lent.data());
  EXPECT_EQ(Shown(3, 4), kBlack);
}

TEST(PictureSnapshotRows, NarrowAndWideRowsFindTheSameDifferingPixels) {
  // Narrow rows are compared word by word, wide ones by the library: the same
  // answers on both sides of the switch, wherever in its row the change lies.
  constexpr int kWide = 40;
  constexpr int kRows = 3;
  for (const int width : {1, 2, 15, 16, 17, kWide}) {
    for (const int column : {0, width / 2, width - 1}) {
      SCOPED_TRACE(::testing::Message() << "a box " << width << " wide, red at its column " << column);
      std::vector<std::uint32_t> pixels(kWide * kRows, kBlack);
      PictureSnapshot snapshot;
      snapshot.Reset(pixels.data(), kWide, kRows);
      const int x0 = kWide - width;  // the box ends at the picture's right edge
      pixels[1 * kWide + x0 + column] = kRed;
      pixels[2 * kWide + x0 + width - 1] = kRed;
      EXPECT_TRUE(snapshot.TakeBox(pixels.data(), {x0, 0, width, 2}) == (PixelRect{x0 + column, 1, 1, 1}));
      EXPECT_EQ(snapshot.pixels()[1 * kWide + x0 + column], kRed);
      EXPECT_EQ(snapshot.pixels()[2 * kWide + x0 + width - 1], kBlack) << "outside the box, not taken";
      EXPECT_TRUE(snapshot.TakeBox(pixels.data(), {x0, 0, width, 2}).Empty()) << "taken already";
    }
  }
}

}  // namespace
}  // namespace glidebox
