/*
 * Checks how boxes of colour are stored in a pixel surface and how coordinates given as doubles
 * become pixel numbers. A fill takes inclusive corners, cuts them to the surface and returns the
 * rectangle it painted; the tests compare that rectangle first and then go over the surface pixel
 * by pixel. The revision number must rise with a change and stay put when a fill paints nothing.
 * MapToPixel is tested apart from the surface, at its rounding ties and at the limits of 32 bits.
 */
#include "screen/drawing_surface.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <utility>

#include "screen/colour_table.h"
#include "screen/pixel_mapping.h"
#include "tests/support/error_recorder.h"

namespace glidebox {
namespace {

using testing::ErrorRaisedBy;

TEST(DrawingSurface, StartsBlackAndFillsEverything) {
  DrawingSurface surface(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(surface.At(x, y), kColourTable[colour::kBlack]);
  surface.FillAll(kColourTable[colour::kGreen]);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(surface.At(x, y), kColourTable[colour::kGreen]);
}

TEST(DrawingSurface, FillInclusiveClipsToTheSurface) {
  struct Case {
    // Corners are 64 bits wide and may lie far off the surface. Between the halved limits x2 - x1
    // is exactly LLONG_MAX, so a width of x2 - x1 + 1 taken before clipping would overflow.
    long long x1, y1, x2, y2;
    // Position and size after clipping. On the 10 by 6 surface the corners 2,1 and 100,100 leave
    // columns 2 to 9 and rows 1 to 5, which is 8 by 5.
    PixelRect painted;
  };
  const Case cases[] = {
      {1, 1, 2, 2, {1, 1, 2, 2}},
      {3, 2, 3, 2, {3, 2, 1, 1}},      // one pixel
      {-5, -5, 1, 0, {0, 0, 2, 1}},    // partly above and left
      {2, 1, 100, 100, {2, 1, 8, 5}},  // partly right and below
      {10, 0, 20, 5, {0, 0, 0, 0}},    // wholly right
      {LLONG_MIN / 2, LLONG_MIN / 2, LLONG_MAX / 2, LLONG_MAX / 2, {0, 0, 10, 6}},
  };
  for (const Case& c : cases) {
    DrawingSurface surface(10, 6);
    const PixelRect painted = surface.FillInclusive(c.x1, c.y1, c.x2, c.y2, kColourTable[colour::kRed]);
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    EXPECT_EQ(painted.x, c.painted.x);
    EXPECT_EQ(painted.y, c.painted.y);
    EXPECT_EQ(painted.width, c.painted.width);
    EXPECT_EQ(painted.height, c.painted.height);
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 10; ++x) {
        // For a box wholly outside, the painted width is 0, so no pixel counts as inside and the
        // surface must still be black.
        const bool inside =
            x >= painted.x && x < painted.x + painted.width && y >= painted.y && y < painted.y + painted.height;
        EXPECT_EQ(surface.At(x, y), inside ? kColourTable[colour::kRed] : kColourTable[colour::kBlack])
            << x << "," << y;
      }
    }
  }
}

// Narrow boxes (the pillars' edges) and wide ones are stored by different
// loops: every width stores exactly its columns and rows, nothing beside them.
TEST(DrawingSurface, FillInclusiveStoresExactlyItsBoxAtEveryWidth) {
  constexpr int kW = 16, kH = 7;
  for (int width = 1; width <= 9; ++width) {
    // Steps of 3 give both even and odd left edges. Width 1 also reaches the last column, starting
    // at 15.
    for (int left = 0; left + width <= kW; left += 3) {
      // One row, a band with rows free above and below it, and the full height.
      for (const auto& [top, height] : {std::pair{0, 1}, std::pair{1, 5}, std::pair{0, kH}}) {
        SCOPED_TRACE(::testing::Message() << width << " wide from " << left << ", " << height << " high from " << top);
        DrawingSurface surface(kW, kH);
        // A green ground differs from the black that a new surface starts with, so a pixel wrongly
        // left or set black would show.
        surface.FillAll(kColourTable[colour::kGreen]);
        // The last column and row are included, hence the - 1: width 3 from column 6 ends at
        // column 8.
        const PixelRect changed =
            surface.FillInclusive(left, top, left + width - 1, top + height - 1, kColourTable[colour::kMagenta]);
        EXPECT_EQ(changed.x, left);
        EXPECT_EQ(changed.y, top);
        EXPECT_EQ(changed.width, width);
        EXPECT_EQ(changed.height, height);
        for (int y = 0; y < kH; ++y) {
          for (int x = 0; x < kW; ++x) {
            const bool inside = x >= left && x < left + width && y >= top && y < top + height;
            ASSERT_EQ(surface.At(x, y), kColourTable[inside ? colour::kMagenta : colour::kGreen]) << x << "," << y;
          }
        }
      }
    }
  }
}

// Only a rise is required, not a step of exactly one.
TEST(DrawingSurface, RevisionCountsChanges) {
  DrawingSurface surface(2, 2);
  const auto start = surface.revision();
  surface.FillInclusive(5, 5, 6, 6, 0);  // paints nothing
  EXPECT_EQ(surface.revision(), start);
  surface.FillInclusive(0, 0, 0, 0, 0);
  EXPECT_GT(surface.revision(), start);
  const auto after_fill = surface.revision();
  surface.Set(1, 1, 0);
  EXPECT_GT(surface.revision(), after_fill);
}

TEST(PixelMapping, NearestWithTiesToEven) {
  // A half goes to the even neighbour: 1.5 and 2.5 both give 2, and 10.5 gives 10. The range
  // applies to the rounded value, so 2147483647.4 still fits.
  const std::pair<double, int> cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {-0.5, 0},
      {-1.5, -2},
      {10.5, 10},
      {11.5, 12},
      {0.49, 0},
      {0.51, 1},
      {-0.51, -1},
      {640, 640},
      {-2147483648.0, INT32_MIN},
      {2147483647.0, INT32_MAX},
      {2147483647.4, INT32_MAX},
  };
  testing::ErrorRecorder errors;
  for (const auto& [v, pixel] : cases) EXPECT_EQ(MapToPixel(v), pixel) << v;
}

TEST(PixelMapping, OutsideThirtyTwoBitsIsError6) {
  // 2147483647.5 is a tie whose even neighbour is 2147483648, one past the largest 32-bit value.
  // Infinity and NaN raise the same error.
  const double cases[] = {
      2147483647.5, 2147483648.0, -2147483648.6, 1e30, -1e30, std::numeric_limits<double>::infinity(), std::nan("")};
  for (double v : cases) EXPECT_EQ(ErrorRaisedBy([&] { MapToPixel(v); }), 6) << v;

  testing::ErrorRecorder ignoring(testing::ErrorRecorder::Mode::kIgnore);
  // When the error is ignored there is no pixel to return, so the caller gets nullopt and must
  // allow for it.
  EXPECT_EQ(MapToPixel(1e30), std::nullopt);
}

}  // namespace
}  // namespace glidebox
