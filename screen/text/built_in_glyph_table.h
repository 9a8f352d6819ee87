#pragma once
// The glyph table that the build makes from the text font (glidebox-glyph-table):
// every character of code page 932 at the base cell and the characters of the
// program's own texts at the cell sizes it draws them.

#include "screen/text/glyph_table.h"

namespace glidebox {

const GlyphTable& BuiltInGlyphTable();

}  // namespace glidebox
