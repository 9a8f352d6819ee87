#include "script/text_identity.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "game/texts.h"
#include "screen/main_form.h"
#include "script/expect_lines.h"

namespace glidebox::replay {
namespace {

struct Drawn {
  std::string_view cp932;
  int scale_x;
  int scale_y;
};

}  // namespace

std::string TextIdentity(TextRasteriser& text) {
  // The texts of the listing at the scales its DrawText calls give them, and
  // every digit a score is shown with.
  const Drawn drawn[] = {
      {texts::kTitle, 2, 3}, {texts::kKeyHelp, 1, 2}, {texts::kScoreLabel, 10, 10}, {"0123456789", 10, 10},
      {texts::kTitle, 1, 1}, {texts::kKeyHelp, 1, 1}, {texts::kScoreLabel, 1, 1},   {"0123456789", 1, 1},
  };
  const ScreenConfig cell;
  std::uint64_t hash = 0xcbf29ce484222325ULL;  // FNV-1a, 64 bits
  std::vector<std::uint32_t> pixels;
  for (const Drawn& d : drawn) {
    const int cell_width = d.scale_x * cell.cell_width;
    const int cell_height = d.scale_y * cell.cell_height;
    const int width = static_cast<int>(d.cp932.size()) * cell_width;
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(cell_height), 0);
    text.Draw(pixels.data(), width, cell_height, 0, 0, d.cp932, cell_width, cell_height, 0xFFFFFFFFu);
    for (const std::uint32_t pixel : pixels) {
      hash ^= pixel != 0 ? 1u : 0u;
      hash *= 0x100000001b3ULL;
    }
  }
  return HashDigits(hash);
}

}  // namespace glidebox::replay
