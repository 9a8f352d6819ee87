#pragma once
// The text rasteriser that the build chose for the programs: FreeType over the
// face that fontconfig finds where there is FreeType, else the built-in glyph
// table.

#include <memory>

#include "screen/text/text_rasteriser.h"

namespace glidebox {

std::unique_ptr<TextRasteriser> MakeTextRasteriser();

}  // namespace glidebox
