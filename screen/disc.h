#pragma once
// The footprint of a filled disc of whole-pixel radius r around a centre pixel:
// every pixel (dx, dy) from the centre with dx*dx + dy*dy <= r*r + r, that is
// every pixel whose centre lies inside the circle of radius r + 1/2. For r = 5 it
// stays inside the 11 x 11 square, reaches (+-5, 0) and (0, +-5), covers every
// pixel within distance 5 and leaves the square's corners free; it is symmetric
// about its centre row and column.

#include <cstdint>
#include <optional>

namespace glidebox {

// The largest dx covered on the row dy away from the centre (the row spans
// -dx..dx), or nullopt when the row lies outside the disc. radius >= 0 and at
// most 2^31.
std::optional<std::int64_t> DiscHalfWidth(std::int64_t radius, std::int64_t dy);

}  // namespace glidebox
