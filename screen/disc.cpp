/*
 * Finds a disc row's half width as a whole-number square root, estimated in floating point and
 * then corrected exactly.
 */
#include "screen/disc.h"

#include <cmath>

namespace glidebox {

std::optional<std::int64_t> DiscHalfWidth(std::int64_t radius, std::int64_t dy) {
  if (radius < 0) return std::nullopt;
  const std::uint64_t r = static_cast<std::uint64_t>(radius);
  const std::uint64_t ady = static_cast<std::uint64_t>(dy < 0 ? -dy : dy);
  if (ady > r) return std::nullopt;
  // Bounded by r*r + r <= 2^62 + 2^31: no overflow in 64 bits.
  const std::uint64_t room = r * r + r - ady * ady;
  // For radius 5 and dy 3, room is 25 + 5 - 9 = 21 and half is 4, since 16 <= 21 < 25.
  auto half = static_cast<std::uint64_t>(std::sqrt(static_cast<long double>(room)));
  while (half * half > room) --half;
  while ((half + 1) * (half + 1) <= room) ++half;
  return static_cast<std::int64_t>(half);
}

}  // namespace glidebox
