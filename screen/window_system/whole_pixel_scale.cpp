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

int DevicePixelsPerPicturePixelToFit(int width, int height, double logical_width, double logical_height,
                                     double device_pixel_ratio) {
  if (!(device_pixel_ratio > 0) || width <= 0 || height <= 0) return 1;
  const auto fits = [&](double logical, int pixels) {
    return std::floor(logical * device_pixel_ratio / pixels + 1e-6);
  };
  const double across = fits(logical_width, width);
  const double down = fits(logical_height, height);
  if (!(across >= 1 && down >= 1)) return 1;  // too small for one device pixel each, or no number at all
  return static_cast<int>(std::fmin(std::fmin(across, down), kLargestScale));
}

double LogicalPixelsPerPicturePixel(double device_pixel_ratio) {
  return DevicePixelsPerPicturePixel(device_pixel_ratio) / device_pixel_ratio;
}

int PicturePixelsIn(double logical_pixels, double logical_per_picture) {
  return static_cast<int>(std::floor(logical_pixels / logical_per_picture + 1e-6));
}

}  // namespace glidebox
