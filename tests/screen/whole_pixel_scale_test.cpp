// The whole-pixel scale that Qt, Win32 and the browser's page show the picture at.
#include "screen/window_system/whole_pixel_scale.h"

#include <gtest/gtest.h>

#include <limits>

namespace glidebox {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(WholePixelScale, EachPicturePixelTakesTheMostWholeDevicePixelsTheDisplayAllows) {
  struct Case {
    double ratio;
    int device_pixels;
  };
  // Qt's and the browser's ratios (2.9999999 from a zoom, a hair below 3),
  // Windows' DPI over 96, and ratios no display gives.
  const Case cases[] = {
      {1.0, 1},        {1.25, 1}, {1.5, 1}, {1.75, 1},       {2.0, 2},        {2.9999999, 3},
      {2.99, 2},       {3.0, 3},  {4.5, 4}, {120.0 / 96, 1}, {192.0 / 96, 2}, {287.0 / 96, 2},
      {288.0 / 96, 3}, {0.5, 1},  {0.0, 1}, {-2.0, 1},       {kNaN, 1},       {kInfinity, 1024},
  };
  for (const Case& c : cases) EXPECT_EQ(DevicePixelsPerPicturePixel(c.ratio), c.device_pixels) << c.ratio;
}

TEST(WholePixelScale, APictureThatShouldFillItsSpaceTakesTheMostWholeDevicePixelsThatFit) {
  struct Case {
    double width, height, ratio;
    int device_pixels;
  };
  // 640 x 384 on phones and tablets in portrait and landscape (the space the
  // page leaves for it), a space a hair short of a whole number, spaces too
  // small for one device pixel each, and ratios no display gives.
  const Case cases[] = {
      {374, 600, 3.0, 1},   {374, 600, 2.75, 1},
      {640, 384, 3.0, 3},   {639, 384, 3.0, 2},
      {600, 330, 3.0, 2},   {800, 1000, 2.0, 2},
      {1100, 700, 2.0, 3},  {426.6666666, 400, 3.0, 2},
      {300, 300, 2.0, 1},   {300, 300, 1.0, 1},
      {1280, 768, 1.0, 2},  {1280, 768, 0.0, 1},
      {1280, 768, kNaN, 1}, {kInfinity, kInfinity, 1.0, 1024},
      {kNaN, 768, 1.0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DevicePixelsPerPicturePixelToFit(640, 384, c.width, c.height, c.ratio), c.device_pixels)
        << c.width << " x " << c.height << " at " << c.ratio;
  }
  EXPECT_EQ(DevicePixelsPerPicturePixelToFit(0, 384, 1000, 1000, 1.0), 1) << "no picture";
}

TEST(WholePixelScale, LogicalPixelsAreTheWholeDevicePixelsOverTheRatio) {
  EXPECT_DOUBLE_EQ(LogicalPixelsPerPicturePixel(1.0), 1.0);
  EXPECT_DOUBLE_EQ(LogicalPixelsPerPicturePixel(1.5), 1.0 / 1.5);
  EXPECT_DOUBLE_EQ(LogicalPixelsPerPicturePixel(2.0), 1.0);
  EXPECT_DOUBLE_EQ(LogicalPixelsPerPicturePixel(2.5), 2.0 / 2.5);
  EXPECT_DOUBLE_EQ(LogicalPixelsPerPicturePixel(3.0), 1.0);
}

TEST(WholePixelScale, PicturePixelsInAWindowAreWholeAndAHairShortCountsAsWhole) {
  const double at_1_5 = LogicalPixelsPerPicturePixel(1.5);  // two thirds of a logical pixel each
  EXPECT_EQ(PicturePixelsIn(640, 1.0), 640);
  EXPECT_EQ(PicturePixelsIn(400, at_1_5), 600) << "400 / (2/3) is 600 less a rounding error";
  EXPECT_EQ(PicturePixelsIn(401, at_1_5), 601);
  EXPECT_EQ(PicturePixelsIn(16, 0.8), 20);
  EXPECT_EQ(PicturePixelsIn(15.9, 0.8), 19);
  EXPECT_EQ(PicturePixelsIn(0, at_1_5), 0);
}

}  // namespace
}  // namespace glidebox
