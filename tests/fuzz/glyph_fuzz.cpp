// The FreeType glyph path (code page 932 bytes to stretched cells) on any bytes,
// at any cell size and place: see text_rasteriser_check.h.

#include <cstddef>
#include <cstdint>

#include "screen/text/freetype_text_rasteriser.h"
#include "tests/fuzz/text_rasteriser_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One rasteriser for the whole run, so its glyph cache is fuzzed too. Missing
  // glyphs are reported once each; the reports are of no interest here.
  static glidebox::FreeTypeTextRasteriser rasteriser(
      {.font_file = std::nullopt, .face_index = 0, .report = [](const std::string&) {}});
  static const bool has_face = [] {
    glidebox::fuzz::Check(rasteriser.HasFace(), "no text font: the glyph path cannot be fuzzed");
    return true;
  }();
  (void)has_face;
  glidebox::fuzz::CheckDraw(rasteriser, data, size, glidebox::FreeTypeTextRasteriser::kMaxCellSide);
  return 0;
}
