#pragma once
// The identity of the text as a rasteriser draws it: a digest of the pixels of
// the game's texts, drawn by it at the cell sizes the game draws them (and at
// the base cell, as the text layer shows them). Two rasterisers that draw them
// alike (the built-in glyph table and FreeType over the font it was made from)
// have the same identity; another font, another glyph, another one.

#include <string>

#include "screen/text/text_rasteriser.h"

namespace glidebox::replay {

// 16 lower-case hexadecimal digits. Draws with `text` (a rasteriser that keeps
// what it draws keeps these glyphs too, for the game).
std::string TextIdentity(TextRasteriser& text);

}  // namespace glidebox::replay
