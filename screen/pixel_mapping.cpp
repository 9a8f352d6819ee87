#include "screen/pixel_mapping.h"

#include <cmath>

#include "errors/run_time_error.h"

namespace glidebox {

std::optional<std::int32_t> MapToPixel(double v) {
  // A whole number in range is its own pixel (what the game passes nearly always).
  if (v >= -2147483648.0 && v <= 2147483647.0) {
    const auto whole = static_cast<std::int32_t>(v);
    if (static_cast<double>(whole) == v) return whole;
  }
  // Rounded by hand so that the result does not depend on the floating-point
  // environment's rounding mode.
  double nearest = std::nan("");
  if (std::isfinite(v)) {
    const double below = std::floor(v);
    const double above_by = v - below;  // exact for every double
    if (above_by > 0.5) {
      nearest = below + 1;
    } else if (above_by < 0.5) {
      nearest = below;
    } else {
      nearest = std::fmod(below, 2.0) == 0 ? below : below + 1;
    }
  }
  if (!(nearest >= -2147483648.0 && nearest <= 2147483647.0)) {
    RaiseError(error::kOverflow);
    return std::nullopt;
  }
  return static_cast<std::int32_t>(nearest);
}

}  // namespace glidebox
