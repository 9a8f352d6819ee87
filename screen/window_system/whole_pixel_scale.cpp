#include "screen/window_system/whole_pixel_scale.h"

#include <cmath>

namespace glidebox {
namespace {

// Far beyond any display; keeps the whole number an int.
constexpr double kLargestScale = 1024;

}  // namespace

int DevicePixelsPerPicturePixel(double device_pixel_ratio) {
  const double whole = std::floor(device_pixel_ratio + 1e-6);
  if (!(whole >= 1)) return 1;  // below 1, or no number at all
  return static_cast<int>(std::fmin(whole, kLargestScale));
}

double LogicalPixelsPerPicturePixel(double device_pixel_ratio) {
  return DevicePixelsPerPicturePixel(device_pixel_ratio) / device_pixel_ratio;
}

int PicturePixelsIn(double logical_pixels, double logical_per_picture) {
  return static_cast<int>(std::floor(logical_pixels / logical_per_picture + 1e-6));
}

}  // namespace glidebox
