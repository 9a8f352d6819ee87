// The surface's memory of solid and untouched rectangles: what it skips must be
// exactly what would have changed no pixel.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "screen/colour_table.h"
#include "screen/drawing_surface.h"

namespace glidebox {
namespace {

constexpr int kW = 64;
constexpr int kH = 40;
const std::uint32_t kWall = kColourTable[colour::kMagenta];
const std::uint32_t kCorridor = kColourTable[colour::kMaroon];
const std::uint32_t kGreen = kColourTable[colour::kGreen];

// The right and bottom edges are outside: {3, 7, 1, 1} holds only (3, 7), and a rectangle without
// size holds nothing.
bool Inside(int x, int y, const PixelRect& r) {
  return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

// Both corners belong to the fill. Column 70 is past the surface, so the wall is clipped to
// columns 0 to 63 of rows 5 to 9. The result is the rectangle that was stored, empty when the fill
// was skipped.
PixelRect FillWall(DrawingSurface& surface) { return surface.FillInclusive(0, 5, 70, 9, kWall); }

TEST(SurfaceMemory, AWallDrawnOverItselfChangesNothingUntilSomethingElseTouchesIt) {
  struct Case {
    const char* what;
    std::function<void(DrawingSurface&)> touch;
    bool wall_redrawn;  // the next wall fill has pixels to store again
  };
  // The wall ends at row 9, so a fill from row 10 leaves it whole, while one from row 9 breaks it.
  // A pillar of the wall's colour crosses it without changing a pixel of it. What is written
  // through data() is out of the surface's sight, so handing the pointer out has to count as a
  // touch.
  const Case cases[] = {
      {"nothing", [](DrawingSurface&) {}, false},
      {"a fill beside it", [](DrawingSurface& s) { s.FillInclusive(0, 10, 63, 20, kCorridor); }, false},
      {"a pillar of its own colour across it", [](DrawingSurface& s) { s.FillInclusive(30, 0, 40, 30, kWall); }, false},
      {"a strip of another colour over its last row",
       [](DrawingSurface& s) { s.FillInclusive(0, 9, 10, 30, kCorridor); }, true},
      {"one pixel set", [](DrawingSurface& s) { s.Set(63, 5, kGreen); }, true},
      {"a painter over one pixel",
       [](DrawingSurface& s) {
         s.Paint([](std::uint32_t* p, int w, int) {
           p[7 * w + 3] = kGreen;
           return PixelRect{3, 7, 1, 1};
         });
       },
       true},
      {"writable pixels handed out", [](DrawingSurface& s) { s.data()[6 * kW + 1] = kGreen; }, true},
      {"the whole surface cleared", [](DrawingSurface& s) { s.FillAll(kGreen); }, true},
      {"a disc row of another colour", [](DrawingSurface& s) { s.FillInclusive(20, 9, 24, 9, kCorridor); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawingSurface surface(kW, kH);
    EXPECT_FALSE(FillWall(surface).Empty());
    EXPECT_TRUE(FillWall(surface).Empty());  // known: nothing to store
    c.touch(surface);
    // Read after the touch, which may move the revision itself, so that only the last fill is
    // judged. The revision must move exactly when that fill stores something.
    const auto revision = surface.revision();
    const PixelRect again = FillWall(surface);
    EXPECT_EQ(!again.Empty(), c.wall_redrawn);
    EXPECT_EQ(surface.revision() != revision, c.wall_redrawn);
    // A fill skipped wrongly would leave the touched pixel standing in the wall, whatever the
    // returned rectangle says.
    for (int y = 5; y <= 9; ++y)
      for (int x = 0; x < kW; ++x) ASSERT_EQ(surface.At(x, y), kWall) << x << "," << y;
  }
}

TEST(SurfaceMemory, ABoxPartlyOutsideWhatIsKnownIsDrawn) {
  DrawingSurface surface(kW, kH);
  surface.FillInclusive(10, 10, 20, 20, kWall);
  EXPECT_TRUE(surface.FillInclusive(12, 12, 18, 18, kWall).Empty());       // inside
  // This fill is drawn, so column 21 becomes wall in rows 12 to 18. The next one stops at column
  // 18, which is why (21, 15) is still wall at the end.
  EXPECT_FALSE(surface.FillInclusive(12, 12, 21, 18, kWall).Empty());      // one column beyond
  EXPECT_FALSE(surface.FillInclusive(12, 12, 18, 18, kCorridor).Empty());  // another colour
  EXPECT_EQ(surface.At(15, 15), kCorridor);
  EXPECT_EQ(surface.At(21, 15), kWall);
}

TEST(SurfaceMemory, APillarMovedOnStoresOnlyTheColumnsItDidNotHoldBefore) {
  DrawingSurface surface(kW, kH);
  surface.FillAll(kCorridor);
  surface.FillInclusive(12, 5, 22, 30, kWall);
  surface.FillInclusive(23, 6, 33, 29, kCorridor);  // the strip right of it touches its last column
  // Takes column 22 from the pillar in rows 6 to 29 only; its ends in rows 5 and 30 stay wall.
  surface.FillInclusive(22, 6, 22, 29, kCorridor);
  // Of columns 10 to 20, those from 12 on are still known to be wall, so only 10 and 11 are
  // stored, over rows 5 to 30: 26 rows.
  const PixelRect moved = surface.FillInclusive(10, 5, 20, 30, kWall);  // two pixels to the left
  EXPECT_EQ(moved.x, 10);
  EXPECT_EQ(moved.width, 2);
  EXPECT_EQ(moved.y, 5);
  EXPECT_EQ(moved.height, 26);
  for (int x = 9; x <= 23; ++x) {
    // Column 21 is left over from the old pillar, as the new one ends at 20. Column 22 is corridor
    // in row 15 but still wall in row 5, which the strip did not reach.
    EXPECT_EQ(surface.At(x, 15), x >= 10 && x <= 21 ? kWall : kCorridor) << x;
    EXPECT_EQ(surface.At(x, 5), x >= 10 && x <= 22 ? kWall : kCorridor) << x;
  }
}

TEST(SurfaceMemory, AWatchedRectangleStaysUntouchedUntilADrawingReachesIt) {
  DrawingSurface surface(kW, kH);
  surface.FillAll(kGreen);
  // Covers columns 0 to 39 and rows 30 to 39. The number returned is what Untouched() is asked
  // with later.
  const std::uint64_t text = surface.Watch({0, 30, 40, 10});
  surface.FillInclusive(0, 30, 63, 39, kGreen);    // over it, but storing nothing new
  surface.FillInclusive(0, 0, 63, 29, kCorridor);  // just above it
  EXPECT_TRUE(surface.Untouched(text));
  surface.FillInclusive(39, 39, 50, 39, kCorridor);  // its last pixel
  EXPECT_FALSE(surface.Untouched(text));
  // Zero stands for no watch and counts as touched.
  EXPECT_FALSE(surface.Untouched(0));
}

// Whatever the surface skips or reports, its pixels are those of plain stores,
// and the rectangle it returns holds every pixel that changed: with the game's
// few colours, and with more colours than the memory has slots.
void RandomRunAgainstPlainStores(int colours) {
  // The fixed seed makes a failing step come back on every run. The generator's output is set by
  // the standard, and pick() takes a plain remainder because the library's distributions may
  // differ between implementations.
  std::mt19937 random(7);
  std::vector<std::uint32_t> palette = {kWall, kCorridor, kGreen};
  for (int i = 3; i < colours; ++i) palette.push_back(0xFF000000u | static_cast<std::uint32_t>(i * 0x010307));
  // A few boxes come back again and again, as the game's walls and strips do.
  const PixelRect favourites[] = {{0, 5, 64, 5}, {0, 30, 64, 5}, {0, 10, 10, 20}, {20, 8, 11, 25}};
  DrawingSurface surface(kW, kH);
  // The model has to start like a new surface, which is black, since every pixel is compared from
  // the first step on.
  std::vector<std::uint32_t> plain(static_cast<std::size_t>(kW) * kH, kColourTable[colour::kBlack]);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int step = 0; step < 20000; ++step) {
    const std::vector<std::uint32_t> before = plain;
    const std::uint32_t rgb = palette[static_cast<std::size_t>(pick(colours))];
    PixelRect box;
    if (pick(2) == 0) {
      box = favourites[pick(4)];
    } else {
      // The corner runs from -5 to 68 across and from -5 to 44 down, so some boxes hang over an
      // edge and some lie wholly outside. A braced list is evaluated from left to right, which
      // keeps the order of the random numbers fixed.
      box = {pick(kW + 10) - 5, pick(kH + 10) - 5, pick(20) + 1, pick(20) + 1};
    }
    PixelRect changed;
    // One step in twenty each clears, sets a pixel or paints; the other seventeen fill a box.
    const int action = pick(20);
    if (action == 0) {
      surface.FillAll(rgb);
      std::fill(plain.begin(), plain.end(), rgb);
      changed = {0, 0, kW, kH};
    } else if (action == 1) {
      const int x = pick(kW), y = pick(kH);
      surface.Set(x, y, rgb);
      plain[static_cast<std::size_t>(y) * kW + x] = rgb;
      changed = {x, y, 1, 1};
    } else if (action == 2) {
      // A painter that sets every other pixel of its box, like a glyph's strokes.
      changed = surface.Paint([&](std::uint32_t* pixels, int width, int height) {
        PixelRect painted;
        for (int y = std::max(box.y, 0); y < std::min(box.y + box.height, height); ++y)
          for (int x = std::max(box.x, 0); x < std::min(box.x + box.width, width); ++x)
            if ((x + y) % 2 == 0) pixels[static_cast<std::size_t>(y) * width + x] = rgb;
        // The rectangle is the clipped box, though only half of its pixels are set. For a box
        // outside the surface a size can be negative: x = 68 gives a width of 64 - 68 = -4.
        painted = {std::max(box.x, 0), std::max(box.y, 0), 0, 0};
        painted.width = std::min(box.x + box.width, width) - painted.x;
        painted.height = std::min(box.y + box.height, height) - painted.y;
        return painted;
      });
      for (int y = std::max(box.y, 0); y < std::min(box.y + box.height, kH); ++y)
        for (int x = std::max(box.x, 0); x < std::min(box.x + box.width, kW); ++x)
          if ((x + y) % 2 == 0) plain[static_cast<std::size_t>(y) * kW + x] = rgb;
    } else {
      changed = surface.FillInclusive(box.x, box.y, box.x + box.width - 1, box.y + box.height - 1, rgb);
      for (int y = std::max(box.y, 0); y < std::min(box.y + box.height, kH); ++y)
        for (int x = std::max(box.x, 0); x < std::min(box.x + box.width, kW); ++x)
          plain[static_cast<std::size_t>(y) * kW + x] = rgb;
    }
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * kW + x;
        ASSERT_EQ(surface.At(x, y), plain[i]) << "step " << step << " at " << x << "," << y;
        // The check goes one way: a changed pixel must lie in the rectangle, but the rectangle may
        // hold pixels that kept their colour.
        if (plain[i] != before[i]) {
          ASSERT_TRUE(Inside(x, y, changed)) << "step " << step << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(SurfaceMemory, ARandomRunGivesThePixelsOfPlainStores) {
  // With 3 the palette is just the three named colours; with 50 the loop adds 47 more.
  for (const int colours : {3, 50}) {
    SCOPED_TRACE(::testing::Message() << colours << " colours");
    RandomRunAgainstPlainStores(colours);
  }
}

}  // namespace
}  // namespace glidebox
