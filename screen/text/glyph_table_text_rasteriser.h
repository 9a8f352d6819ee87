#pragma once
// The scaled text drawn from a glyph table, without a font engine: the cells,
// clipping and changed rectangle of the FreeType rasteriser (both walk the text
// with CellWalk), and the same pixels for every character and cell size the
// table holds.
//
// A character the table lacks at the size asked for, or a size it lacks, draws
// nothing and is reported once. Bytes that are no character of code page 932 and
// control codes draw nothing without a report, as with a font.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "screen/text/cell_walk.h"
#include "screen/text/glyph_table.h"
#include "screen/text/text_rasteriser.h"

namespace glidebox {

class GlyphTableTextRasteriser : public TextRasteriser {
 public:
  // `report` receives each report (one line, no newline); standard error when empty.
  explicit GlyphTableTextRasteriser(const GlyphTable& table, std::function<void(const std::string&)> report = {});

  PixelRect Draw(std::uint32_t* pixels, int width, int height, long long x, long long y, std::string_view cp932,
                 int cell_width, int cell_height, std::uint32_t rgb) override;

 private:
  struct SizeState {
    const GlyphTableSize* size;
    std::vector<CellBox> ink;  // the bounds of each glyph's ink, by glyph index, found once
    std::vector<bool> ink_known;
  };

  SizeState* StateFor(int cell_width, int cell_height);
  const CellBox& InkOf(SizeState& state, std::size_t index);
  void ReportMissing(std::string_view character);
  void Report(const std::string& message);

  const GlyphTable& table_;
  std::function<void(const std::string&)> report_;
  std::vector<SizeState> sizes_;
  std::set<std::pair<int, int>> reported_sizes_;
  std::set<std::uint16_t> reported_codes_;
};

}  // namespace glidebox
