/*
 * Builds the text of a C++ source file that holds pre-rendered glyph bitmaps. ProgramRequests
 * pairs cell sizes with the characters wanted at them, and TableSource renders those through a
 * callback, packs the pixels into bits and prints them as arrays. A request's position in the list
 * becomes the suffix of its arrays and its index into the generated `bits`, so the three must stay
 * in step. Characters travel as raw code page 932 strings until GlyphCode turns them into sortable
 * numbers.
 */
#include "tools/glyph_table/glyph_table_builder.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "frame/frame_texts.h"
#include "game/texts.h"
#include "screen/screen_texts.h"
#include "screen/text/cp932.h"
#include "screen/text/glyph_table.h"

namespace glidebox::glyph_table {

namespace {

constexpr int kBaseCellWidth = 8;
constexpr int kBaseCellHeight = 16;

// Every printable character of code page 932: the one-byte ones and every
// lead/trail pair that decodes.
std::vector<std::string> AllCharacters() {
  std::vector<std::string> all;
  // Callers may offer any byte sequence: one that does not decode is dropped here, and so are the
  // control characters below 0x20 and 0x7F.
  const auto add = [&](std::string character) {
    const auto code_point = Cp932CharToCodePoint(character);
    if (code_point && *code_point >= 0x20 && *code_point != 0x7F) all.push_back(std::move(character));
  };
  for (int byte = 0; byte < 256; ++byte) {
    if (!IsCp932LeadByte(static_cast<unsigned char>(byte))) add(std::string(1, static_cast<char>(byte)));
  }
  for (int lead = 0; lead < 256; ++lead) {
    if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
    // The range is deliberately loose, since trail bytes that form no character with this lead are
    // weeded out by `add`.
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      add(std::string{static_cast<char>(lead), static_cast<char>(trail)});
    }
  }
  return all;
}

std::vector<std::string> CharactersOf(std::string_view cp932) {
  std::vector<std::string> characters;
  for (const std::string_view character : SplitCp932(cp932)) characters.emplace_back(character);
  return characters;
}

void Append(std::string& out, std::string_view text) { out.append(text.data(), text.size()); }

}  // namespace

std::vector<SizeRequest> ProgramRequests() {
  std::vector<std::string> score = CharactersOf(texts::kScoreLabel);
  // Every character a score can be written with (see NumberText).
  for (const char c : std::string_view(" -+.0123456789EINFA")) score.emplace_back(1, c);
  // Characters that occur both in the label and in the number set may stand twice in `score`;
  // TableSource drops the repeats.
  return {
      {kBaseCellWidth, kBaseCellHeight, AllCharacters()},
      {2 * kBaseCellWidth, 3 * kBaseCellHeight, CharactersOf(texts::kTitle)},
      {1 * kBaseCellWidth, 2 * kBaseCellHeight, CharactersOf(texts::kKeyHelp)},
      {10 * kBaseCellWidth, 10 * kBaseCellHeight, score},
  };
}

std::string TableSource(const std::vector<SizeRequest>& requests, const Render& render, std::string_view origin,
                        Summary& summary) {
  std::string out = "// Made by glidebox-glyph-table from ";
  Append(out, origin);
  out += "; not to be edited.\n#include <cstdint>\n#include <vector>\n\n";
  out += "#include \"screen/text/built_in_glyph_table.h\"\n\n";
  out += "namespace glidebox {\nnamespace {\n\n";
  std::string planes, sizes;
  for (std::size_t s = 0; s < requests.size(); ++s) {
    const SizeRequest& request = requests[s];
    std::map<std::uint16_t, std::vector<bool>> glyphs;  // sorted by code
    for (const std::string& character : request.characters) {
      const std::uint16_t code = GlyphCode(character);
      // A repeat is skipped before rendering, so the first rendering of a code stays. A character
      // without a glyph is not remembered here: if repeated, it is rendered and counted as missing
      // again.
      if (glyphs.count(code) != 0) continue;
      if (auto pixels = render(character, request.cell_width, request.cell_height)) {
        glyphs.emplace(code, std::move(*pixels));
      } else {
        ++summary.missing;
      }
    }
    const std::string n = std::to_string(s);
    const std::size_t column_bytes = GlyphColumnBytes(request.cell_height);
    std::vector<std::uint8_t> columns;  // see GlyphTableSize::bits
    std::size_t one_byte = 0;
    std::vector<CodeRun> runs;  // see GlyphTableSize::runs
    for (const auto& [code, pixels] : glyphs) {
      const int cells = code < 0x100 ? 1 : 2;
      // The map runs in ascending code order, so the one-byte codes come first and this count also
      // marks where the double-width glyphs begin.
      if (cells == 1) ++one_byte;
      AddToRuns(runs, code);
      const int box_width = cells * request.cell_width;
      // Column by column from the left, each from the top.
      for (int column = 0; column < box_width; ++column) {
        for (std::size_t b = 0; b < column_bytes; ++b) {
          unsigned byte = 0;
          for (int bit = 0; bit < 8; ++bit) {
            const int row = static_cast<int>(b) * 8 + bit;
            // `pixels` is row-major over the whole box, so `render` must return box_width *
            // cell_height values. The row check leaves padding bits zero when the height is no
            // multiple of 8. The top pixel goes to the highest bit: b = 1 and bit = 3 is row 11,
            // stored as 0x10 in the column's second byte.
            if (row < request.cell_height && pixels[static_cast<std::size_t>(row * box_width + column)]) {
              byte |= 0x80u >> bit;
            }
          }
          columns.push_back(static_cast<std::uint8_t>(byte));
        }
      }
    }
    // Kept plane by plane (see GlyphBitsFromPlanes).
    const std::size_t bit_bytes = columns.size();
    const std::size_t column_count = bit_bytes / column_bytes;
    std::string bits = "const std::uint8_t kPlanes" + n + "[] = {";
    for (std::size_t i = 0; i < bit_bytes; ++i) {
      // Writes the first byte of all columns, then the second byte of all, and so on. With 3
      // columns of 2 bytes the source indexes run 0, 2, 4, 1, 3, 5. When there are no glyphs
      // column_count is 0, but the loop body, and with it the division, is never reached.
      bits += std::to_string(columns[(i % column_count) * column_bytes + i / column_count]) + ",";
      if ((i + 1) % 32 == 0) bits += "\n";
    }
    std::string codes = "const CodeRun kRuns" + n + "[] = {";
    for (std::size_t r = 0; r < runs.size(); ++r) {
      codes += "{" + std::to_string(runs[r].first) + "," + std::to_string(runs[r].count) + "," +
               std::to_string(runs[r].index) + "},";
      if ((r + 1) % 8 == 0) codes += "\n";
    }
    if (glyphs.empty()) {  // no array may be empty
      codes += "{}";
      bits += "0";
    }
    out += codes + "};\n" + bits + "};\n\n";
    planes += "      GlyphBitsFromPlanes(kPlanes" + n + ", " + std::to_string(bit_bytes) + ", " +
              std::to_string(request.cell_height) + "),\n";
    sizes += "      {" + std::to_string(request.cell_width) + ", " + std::to_string(request.cell_height) + ", kRuns" +
             n + ", " + std::to_string(runs.size()) + ", " + std::to_string(glyphs.size()) + ", " +
             std::to_string(one_byte) + ", bits[" + n + "].data()},\n";
    summary.glyphs += glyphs.size();
    summary.bit_bytes += bit_bytes;
  }
  out += "}  // namespace\n\n";
  // In the generated function `bits` has to be defined before `sizes`, whose entries take pointers
  // from bits[n].data(). Both are static, so those pointers stay good for the table that is
  // returned by reference.
  out += "const GlyphTable& BuiltInGlyphTable() {\n  static const std::vector<std::uint8_t> bits[] = {\n" + planes +
         "  };\n  static const GlyphTableSize sizes[] = {\n" + sizes + "  };\n  static const GlyphTable table{sizes, " +
         std::to_string(requests.size()) + "};\n  return table;\n}\n\n}  // namespace glidebox\n";
  return out;
}

}  // namespace glidebox::glyph_table
