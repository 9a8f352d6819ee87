/*
 * Looks up a glyph's bitmap in steps: cell size, then code to index, then index to address; a
 * separate helper regroups bitmap bytes stored plane by plane.
 */
#include "screen/text/glyph_table.h"

namespace glidebox {

const GlyphTableSize* FindGlyphSize(const GlyphTable& table, int cell_width, int cell_height) {
  for (std::size_t i = 0; i < table.count; ++i) {
    if (table.sizes[i].cell_width == cell_width && table.sizes[i].cell_height == cell_height) return &table.sizes[i];
  }
  return nullptr;
}

std::optional<std::size_t> FindGlyph(const GlyphTableSize& size, std::uint16_t code) {
  return FindInRuns(size.runs, size.run_count, code);
}

// One-byte glyphs come first, then the wider two-byte ones: with 100 glyphs of 16 bytes before
// those of 32, index 102 starts at 1600 + 64 = 1664.
const std::uint8_t* GlyphBits(const GlyphTableSize& size, std::size_t index) {
  const std::size_t one_byte = GlyphBytes(1, size.cell_width, size.cell_height);
  const std::size_t two_byte = GlyphBytes(2, size.cell_width, size.cell_height);
  if (index < size.one_byte_count) return size.bits + index * one_byte;
  return size.bits + size.one_byte_count * one_byte + (index - size.one_byte_count) * two_byte;
}

std::vector<std::uint8_t> GlyphBitsFromPlanes(const std::uint8_t* planes, std::size_t byte_count, int cell_height) {
  const std::size_t column_bytes = GlyphColumnBytes(cell_height);
  const std::size_t columns = byte_count / column_bytes;
  std::vector<std::uint8_t> bits(columns * column_bytes);
  for (std::size_t plane = 0; plane < column_bytes; ++plane) {
    for (std::size_t column = 0; column < columns; ++column) {
      // With two bytes a column, planes a0 a1 b0 b1 become a0 b0 a1 b1.
      bits[column * column_bytes + plane] = planes[plane * columns + column];
    }
  }
  return bits;
}

}  // namespace glidebox
