// The built-in glyph table's rasteriser on any bytes, at any cell size and place
// (the table's own sizes favoured): see text_rasteriser_check.h.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "screen/text/built_in_glyph_table.h"
#include "screen/text/glyph_table_text_rasteriser.h"
#include "tests/fuzz/text_rasteriser_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace glidebox;
  // Missing characters and sizes are reported once each; of no interest here.
  static GlyphTableTextRasteriser rasteriser(BuiltInGlyphTable(), [](const std::string&) {});
  static const std::vector<fuzz::CellSize> sizes = [] {
    std::vector<fuzz::CellSize> own;
    const GlyphTable& table = BuiltInGlyphTable();
    for (std::size_t k = 0; k < table.count; ++k)
      own.push_back({table.sizes[k].cell_width, table.sizes[k].cell_height});
    return own;
  }();
  int largest = 1;
  for (const fuzz::CellSize& cell : sizes) largest = std::max({largest, cell.width, cell.height});
  fuzz::CheckDraw(rasteriser, data, size, largest, sizes);
  return 0;
}
