/*
 * Draws text by copying glyph bits from a table straight into a pixel buffer. Draw lets a CellWalk
 * step over the characters, looks each one up in the table's data for the requested cell size and
 * sets a pixel to the colour wherever the glyph has a bit. StateFor and InkOf fill caches on first
 * use, and two sets remember what has been reported, so the object gathers state from call to
 * call.
 */
#include "screen/text/glyph_table_text_rasteriser.h"

#include <algorithm>
#include <cstdio>

#include "screen/text/cell_walk.h"
#include "screen/text/cp932.h"

namespace glidebox {

// Keeps a reference to the table, not a copy, so the table must outlive the rasteriser.
GlyphTableTextRasteriser::GlyphTableTextRasteriser(const GlyphTable& table,
                                                   std::function<void(const std::string&)> report)
    : table_(table), report_(std::move(report)) {}

PixelRect GlyphTableTextRasteriser::Draw(std::uint32_t* pixels, int width, int height, long long x, long long y,
                                         std::string_view cp932, int cell_width, int cell_height, std::uint32_t rgb) {
  CellWalk walk(pixels, width, height, x, y, cp932, cell_width, cell_height);
  // Leaving here comes before StateFor, so such a call neither builds size state nor reports a
  // missing size.
  if (!walk.Shows()) return {};
  SizeState* state = StateFor(cell_width, cell_height);
  if (state == nullptr) return {};
  while (walk.Next()) {
    const std::string_view character = walk.character();
    const auto index = FindGlyph(*state->size, GlyphCode(character));
    if (!index) {
      ReportMissing(character);
      continue;
    }
    // The loops below check no bounds themselves; they write exactly the rows and columns of the
    // box returned here.
    const CellBox shown = walk.Paint(InkOf(*state, *index));
    const std::uint8_t* bits = GlyphBits(*state->size, *index);
    for (int row = shown.top; row < shown.bottom; ++row) {
      std::uint32_t* out = pixels + static_cast<std::size_t>(walk.cell_y() + row) * static_cast<std::size_t>(width);
      for (int column = shown.left; column < shown.right; ++column) {
        if (GlyphPixel(bits, cell_height, column, row)) out[walk.cell_x() + column] = rgb;
      }
    }
  }
  return walk.Painted();
}

// The pointer leads into sizes_, and adding another size may move the elements, so use it only
// until the next call.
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
  sizes_.push_back({size, std::vector<CellBox>(size->count), std::vector<bool>(size->count, false)});
  return &sizes_.back();
}

const CellBox& GlyphTableTextRasteriser::InkOf(SizeState& state, std::size_t index) {
  CellBox& ink = state.ink[index];
  if (state.ink_known[index]) return ink;
  // Marked before the scan because the result is final either way, even for a glyph without ink.
  state.ink_known[index] = true;
  const GlyphTableSize& size = *state.size;
  const int cells = index < size.one_byte_count ? 1 : 2;
  const int box_width = cells * size.cell_width;
  const std::uint8_t* bits = GlyphBits(size, index);
  // Starts inside out, so the first ink pixel sets every edge. Ink in columns 2 to 5 and rows 3 to
  // 12 ends as left 2, right 6, top 3, bottom 13: right and bottom are exclusive.
  ink = {box_width, size.cell_height, 0, 0};
  for (int row = 0; row < size.cell_height; ++row) {
    for (int column = 0; column < box_width; ++column) {
      if (!GlyphPixel(bits, size.cell_height, column, row)) continue;
      ink.left = std::min(ink.left, column);
      ink.right = std::max(ink.right, column + 1);
      ink.top = std::min(ink.top, row);
      ink.bottom = row + 1;
    }
  }
  // Without ink, left is still box_width and right still 0; the inverted box becomes an empty one.
  if (ink.left >= ink.right) ink = {};
  return ink;
}

void GlyphTableTextRasteriser::ReportMissing(std::string_view character) {
  const auto code_point = Cp932CharToCodePoint(character);
  if (!code_point || *code_point < 0x20 || *code_point == 0x7F) return;  // no character, or a control code
  // Keyed by character alone, so one missing at two cell sizes is reported once.
  if (!reported_codes_.insert(GlyphCode(character)).second) return;
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(*code_point));
  Report(std::string("glidebox: the built-in glyph table has no glyph for ") + name + "; the character is not drawn");
}

void GlyphTableTextRasteriser::Report(const std::string& message) {
  if (report_) {
    report_(message);
  } else {
    std::fprintf(stderr, "%s\n", message.c_str());
  }
}

}  // namespace glidebox
