#pragma once
// The fixed 16-colour palette of every drawing operation and of the pixel read-back.

#include <array>
#include <cstdint>

namespace glidebox {

// 0xFFRRGGBB: the word a drawing operation puts into the surface.
constexpr std::uint32_t PackRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return 0xFF000000u | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

inline constexpr int kColourCount = 16;

// Dark and bright shades of black, blue, red, magenta, green, cyan, yellow, white.
inline constexpr std::array<std::uint32_t, kColourCount> kColourTable = {
    PackRgb(0, 0, 0),     PackRgb(128, 128, 128), PackRgb(0, 0, 128),     PackRgb(0, 0, 255),
    PackRgb(128, 0, 0),   PackRgb(255, 0, 0),     PackRgb(128, 0, 128),   PackRgb(255, 0, 255),
    PackRgb(0, 128, 0),   PackRgb(0, 255, 0),     PackRgb(0, 128, 128),   PackRgb(0, 255, 255),
    PackRgb(128, 128, 0), PackRgb(255, 255, 0),   PackRgb(192, 192, 192), PackRgb(255, 255, 255),
};

// Colour codes the game uses by name.
namespace colour {
inline constexpr int kBlack = 0;
inline constexpr int kMaroon = 4;   // the corridor
inline constexpr int kRed = 5;      // the ball
inline constexpr int kMagenta = 7;  // walls and pillars: the only colour that ends a round
inline constexpr int kGreen = 8;    // the background
inline constexpr int kLime = 9;     // the key help
inline constexpr int kCyan = 11;    // the score label
inline constexpr int kYellow = 13;  // the title and the score
}  // namespace colour

}  // namespace glidebox
