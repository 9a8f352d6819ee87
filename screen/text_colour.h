#pragma once
// The colour in which the text layer shows its characters: the full-intensity
// form of base colour (foreground mod 8), in the order black, blue, red,
// magenta, green, cyan, yellow, white.

#include <cstdint>

#include "screen/colour_table.h"

namespace glidebox {

inline constexpr std::uint32_t TextLayerColour(int foreground) {
  constexpr std::uint32_t kFullIntensity[8] = {
      PackRgb(0, 0, 0),   PackRgb(0, 0, 255),   PackRgb(255, 0, 0),   PackRgb(255, 0, 255),
      PackRgb(0, 255, 0), PackRgb(0, 255, 255), PackRgb(255, 255, 0), PackRgb(255, 255, 255),
  };
  const int base = ((foreground % 8) + 8) % 8;
  return kFullIntensity[base];
}

}  // namespace glidebox
