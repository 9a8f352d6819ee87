#pragma once
// What the built-in glyph table holds, and the C++ source that holds it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glidebox::glyph_table {

// The characters (one or two code page 932 bytes each) wanted at one cell size.
struct SizeRequest {
  int cell_width = 0;
  int cell_height = 0;
  std::vector<std::string> characters;
};

// What the program draws: every character of code page 932 at the base cell (the
// text layer shows any report or catalogue text), the title, the key help and
// the score at the cell sizes the game draws them.
std::vector<SizeRequest> ProgramRequests();

// The pixels of one character at one size, row after row (true for ink), or
// nothing when the font has no glyph for it.
using Render =
    std::function<std::optional<std::vector<bool>>(std::string_view character, int cell_width, int cell_height)>;

// Statistics of a generated table.
struct Summary {
  std::size_t glyphs = 0;
  std::size_t missing = 0;
  std::size_t bit_bytes = 0;
};

// The C++ source that defines BuiltInGlyphTable() with every requested glyph
// that `render` gives (each size's characters sorted and without repeats).
// `origin` is named in the source's first comment.
std::string TableSource(const std::vector<SizeRequest>& requests, const Render& render, std::string_view origin,
                        Summary& summary);

}  // namespace glidebox::glyph_table
