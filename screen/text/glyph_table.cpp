#include "screen/text/glyph_table.h"

#include <algorithm>

namespace glidebox {

const GlyphTableSize* FindGlyphSize(const GlyphTable& table, int cell_width, int cell_height) {
  for (std::size_t i = 0; i < table.count; ++i) {
    if (table.sizes[i].cell_width == cell_width && table.sizes[i].cell_height == cell_height) return &table.sizes[i];
  }
  return nullptr;
}

std::optional<std::size_t> FindGlyph(const GlyphTableSize& size, std::uint16_t code) {
  // The last run that starts at or before `code`.
  const GlyphCodeRun* end = size.runs + size.run_count;
  const GlyphCodeRun* after =
      std::upper_bound(size.runs, end, code, [](std::uint16_t c, const GlyphCodeRun& run) { return c < run.first; });
  if (after == size.runs) return std::nullopt;
  const GlyphCodeRun& run = after[-1];
  if (code - run.first >= run.count) return std::nullopt;
  return static_cast<std::size_t>(run.index) + (code - run.first);
}

const std::uint8_t* GlyphBits(const GlyphTableSize& size, std::size_t index) {
  const std::size_t one_byte = GlyphBytes(1, size.cell_width, size.cell_height);
  const std::size_t two_byte = GlyphBytes(2, size.cell_width, size.cell_height);
  if (index < size.one_byte_count) return size.bits + index * one_byte;
  return size.bits + size.one_byte_count * one_byte + (index - size.one_byte_count) * two_byte;
}

}  // namespace glidebox
