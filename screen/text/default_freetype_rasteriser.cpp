/*
 * Builds the program's text rasteriser on FreeType, a new one for each call.
 */
#include "screen/text/default_text_rasteriser.h"
#include "screen/text/freetype_text_rasteriser.h"

namespace glidebox {

std::unique_ptr<TextRasteriser> MakeTextRasteriser() { return std::make_unique<FreeTypeTextRasteriser>(); }

}  // namespace glidebox
