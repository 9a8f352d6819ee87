#include "screen/text/glyph_table_text_rasteriser.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "screen/text/cp932.h"

namespace glidebox {

namespace {

bool Bit(const std::uint8_t* row, int column) { return (row[column >> 3] & (0x80u >> (column & 7))) != 0; }

}  // namespace

GlyphTableTextRasteriser::GlyphTableTextRasteriser(const GlyphTable& table,
                                                   std::function<void(const std::string&)> report)
    : table_(table), report_(std::move(report)) {}

PixelRect GlyphTableTextRasteriser::Draw(std::uint32_t* pixels, int width, int height, long long x, long long y,
                                         std::string_view cp932, int cell_width, int cell_height, std::uint32_t rgb) {
  if (pixels == nullptr || width <= 0 || height <= 0 || cp932.empty()) return {};
  if (cell_width <= 0 || cell_height <= 0) return {};
  // Every cell lies right of x, so nothing at or beyond the right edge shows;
  // this also keeps the sums below from overflowing.
  if (x >= width || y >= height || y + cell_height <= 0) return {};
  SizeState* state = StateFor(cell_width, cell_height);
  if (state == nullptr) return {};

  long long left = width, top = height, right = 0, bottom = 0;  // painted pixels, half-open
  const int first_row = static_cast<int>(std::max<long long>(-y, 0));
  const int end_row = static_cast<int>(std::min<long long>(height - y, cell_height));
  long long cell_x = x;
  std::size_t i = 0;
  while (i < cp932.size() && cell_x < width) {
    const std::size_t length = Cp932CharLengthAt(cp932, i);
    const std::string_view character = cp932.substr(i, length);
    const int box_width = static_cast<int>(length) * cell_width;
    if (cell_x + box_width > 0) {
      if (const auto index = FindGlyph(*state->size, GlyphCode(character))) {
        const Ink& ink = InkOf(*state, *index);
        if (ink.left < ink.right) {
          const std::uint8_t* bits = GlyphBits(*state->size, *index);
          const std::size_t row_bytes = GlyphRowBytes(static_cast<int>(length), cell_width);
          const int first_column = static_cast<int>(std::max<long long>(-cell_x, ink.left));
          const int end_column = static_cast<int>(std::min<long long>(width - cell_x, ink.right));
          for (int row = std::max(first_row, ink.top); row < std::min(end_row, ink.bottom); ++row) {
            const std::uint8_t* row_bits = bits + static_cast<std::size_t>(row) * row_bytes;
            std::uint32_t* out = pixels + static_cast<std::size_t>(y + row) * static_cast<std::size_t>(width);
            for (int column = first_column; column < end_column; ++column) {
              if (Bit(row_bits, column)) out[cell_x + column] = rgb;
            }
          }
          // The painted part of the glyph's ink, for the changed rectangle.
          const long long from_x = std::max<long long>(cell_x + ink.left, 0);
          const long long to_x = std::min<long long>(cell_x + ink.right, width);
          const long long from_y = std::max<long long>(y + ink.top, 0);
          const long long to_y = std::min<long long>(y + ink.bottom, height);
          if (from_x < to_x && from_y < to_y) {
            left = std::min(left, from_x);
            right = std::max(right, to_x);
            top = std::min(top, from_y);
            bottom = std::max(bottom, to_y);
          }
        }
      } else {
        ReportMissing(character);
      }
    }
    cell_x += box_width;
    i += length;
  }
  if (left >= right || top >= bottom) return {};
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top)};
}

GlyphTableTextRasteriser::SizeState* GlyphTableTextRasteriser::StateFor(int cell_width, int cell_height) {
  for (SizeState& state : sizes_) {
    if (state.size->cell_width == cell_width && state.size->cell_height == cell_height) return &state;
  }
  const GlyphTableSize* size = FindGlyphSize(table_, cell_width, cell_height);
  if (size == nullptr) {
    if (reported_sizes_.emplace(cell_width, cell_height).second) {
      Report("glidebox: the built-in glyph table has no glyphs for cells of " + std::to_string(cell_width) + "x" +
             std::to_string(cell_height) + " pixels; such text is not drawn");
    }
    return nullptr;
  }
  sizes_.push_back({size, std::vector<Ink>(size->count), std::vector<bool>(size->count, false)});
  return &sizes_.back();
}

const GlyphTableTextRasteriser::Ink& GlyphTableTextRasteriser::InkOf(SizeState& state, std::size_t index) {
  Ink& ink = state.ink[index];
  if (state.ink_known[index]) return ink;
  state.ink_known[index] = true;
  const GlyphTableSize& size = *state.size;
  const int cells = index < size.one_byte_count ? 1 : 2;
  const int box_width = cells * size.cell_width;
  const std::size_t row_bytes = GlyphRowBytes(cells, size.cell_width);
  const std::uint8_t* bits = GlyphBits(size, index);
  ink = {box_width, size.cell_height, 0, 0};
  for (int row = 0; row < size.cell_height; ++row) {
    for (int column = 0; column < box_width; ++column) {
      if (!Bit(bits + static_cast<std::size_t>(row) * row_bytes, column)) continue;
      ink.left = std::min(ink.left, column);
      ink.right = std::max(ink.right, column + 1);
      ink.top = std::min(ink.top, row);
      ink.bottom = row + 1;
    }
  }
  if (ink.left >= ink.right) ink = {};
  return ink;
}

void GlyphTableTextRasteriser::ReportMissing(std::string_view character) {
  const auto code_point = Cp932CharToCodePoint(character);
  if (!code_point || *code_point < 0x20 || *code_point == 0x7F) return;  // no character, or a control code
  if (!reported_codes_.insert(GlyphCode(character)).second) return;
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(*code_point));
  Report(std::string("glidebox: the built-in glyph table has no glyph for ") + name + "; the character is not drawn");
}

void GlyphTableTextRasteriser::Report(const std::string& message) {
  if (report_) {
    report_(message);
  } else {
    std::cerr << message << std::endl;
  }
}

}  // namespace glidebox
