/*
 * Hands each caller its own new rasteriser, constructed over the glyph table that
 * BuiltInGlyphTable returns.
 */
#include "screen/text/built_in_glyph_table.h"
#include "screen/text/default_text_rasteriser.h"
#include "screen/text/glyph_table_text_rasteriser.h"

namespace glidebox {

std::unique_ptr<TextRasteriser> MakeTextRasteriser() {
  return std::make_unique<GlyphTableTextRasteriser>(BuiltInGlyphTable());
}

}  // namespace glidebox
