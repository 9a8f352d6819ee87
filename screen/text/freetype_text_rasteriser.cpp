#include "screen/text/freetype_text_rasteriser.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <iostream>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "screen/text/cell_walk.h"
#include "screen/text/cp932.h"
#include "screen/text/font_locator.h"

namespace glidebox {
namespace {

// Unscaled, unhinted outlines: the scaling is ours, and no hinting (whose result
// depends on FreeType's configuration) takes part.
constexpr FT_Int32 kLoadFlags =
    FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO | FT_LOAD_IGNORE_TRANSFORM;

// The cache is dropped when texts come in more cell sizes than this (the game uses
// three).
constexpr std::size_t kMaxCachedCellSizes = 16;

// A horizontal stretch of ink, relative to the top-left corner of the glyph's cells.
struct Run {
  int x;
  int y;
  int length;
};

struct Glyph {
  std::vector<Run> runs;       // top to bottom, left to right
  std::vector<int> row_start;  // runs of row r: [row_start[r], row_start[r + 1]); empty without ink
  CellBox ink;                 // bounds of the ink; empty without ink
};

// The glyphs of one cell size, looked up directly by their bytes.
struct GlyphTable {
  using Row = std::array<std::unique_ptr<Glyph>, 256>;
  int cell_width = 0;
  int cell_height = 0;
  Row one_byte;                                 // by the byte (a lone lead byte included)
  std::array<std::unique_ptr<Row>, 256> pairs;  // by lead byte, then by trail byte
};

std::string CodePointName(char32_t code_point) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code_point));
  return name;
}

// The ink of a monochrome bitmap (top row first) as runs, indexed by row.
Glyph GlyphOf(const FT_Bitmap& bitmap) {
  Glyph glyph;
  glyph.row_start.reserve(bitmap.rows + 1);
  glyph.ink.left = static_cast<int>(bitmap.width);
  glyph.ink.top = static_cast<int>(bitmap.rows);
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    glyph.row_start.push_back(static_cast<int>(glyph.runs.size()));
    const unsigned char* bits = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    int start = -1;
    for (unsigned column = 0; column <= bitmap.width; ++column) {
      const bool ink = column < bitmap.width && (bits[column >> 3] & (0x80u >> (column & 7))) != 0;
      if (ink && start < 0) {
        start = static_cast<int>(column);
      } else if (!ink && start >= 0) {
        glyph.runs.push_back({start, static_cast<int>(row), static_cast<int>(column) - start});
        glyph.ink.left = std::min(glyph.ink.left, start);
        glyph.ink.right = std::max(glyph.ink.right, static_cast<int>(column));
        glyph.ink.top = std::min(glyph.ink.top, static_cast<int>(row));
        glyph.ink.bottom = static_cast<int>(row) + 1;
        start = -1;
      }
    }
  }
  glyph.row_start.push_back(static_cast<int>(glyph.runs.size()));
  if (glyph.runs.empty()) return {};
  return glyph;
}

}  // namespace

class FreeTypeTextRasteriser::Impl {
 public:
  explicit Impl(FreeTypeTextRasteriserOptions options) : options_(std::move(options)) { LoadFace(); }

  ~Impl() {
    if (face_ != nullptr) FT_Done_Face(face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }

  bool HasFace() const { return face_ != nullptr; }
  const std::string& FontFile() const { return font_file_; }

  PixelRect Draw(std::uint32_t* pixels, int width, int height, long long x, long long y, std::string_view cp932,
                 int cell_width, int cell_height, std::uint32_t rgb) {
    if (face_ == nullptr) return {};
    CellWalk walk(pixels, width, height, x, y, cp932, cell_width, cell_height);
    if (!walk.Drawable()) return {};
    if (cell_width > kMaxCellSide || cell_height > kMaxCellSide) {
      ReportOnce(reported_cell_size_,
                 "glidebox: text cells larger than " + std::to_string(kMaxCellSide) + " pixels are not drawn");
      return {};
    }
    if (!walk.Shows()) return {};
    GlyphTable& table = TableFor(cell_width, cell_height);
    while (walk.Next()) {
      const Glyph& glyph = GlyphFor(table, walk.character());
      const CellBox shown = walk.Paint(glyph.ink);
      if (!shown.Empty()) Paint(glyph, shown, pixels, width, walk.cell_x(), walk.cell_y(), rgb);
    }
    return walk.Painted();
  }

 private:
  // Fills the glyph's runs inside `shown` (the part of its ink in the buffer)
  // with its cells' top-left corner at (cell_x, cell_y).
  static void Paint(const Glyph& glyph, const CellBox& shown, std::uint32_t* pixels, int width, long long cell_x,
                    long long cell_y, std::uint32_t rgb) {
    const auto row_pointer = [&](long long row) {
      return pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
    };
    if (shown == glyph.ink) {
      for (const Run& run : glyph.runs) {
        std::uint32_t* start = row_pointer(cell_y + run.y) + (cell_x + run.x);
        std::fill(start, start + run.length, rgb);
      }
      return;
    }
    // Partly outside: only the rows shown, each run cut to the columns shown.
    const auto runs_begin = glyph.runs.begin() + glyph.row_start[static_cast<std::size_t>(shown.top)];
    const auto runs_end = glyph.runs.begin() + glyph.row_start[static_cast<std::size_t>(shown.bottom)];
    for (auto run = runs_begin; run != runs_end; ++run) {
      const int from = std::max(run->x, shown.left);
      const int to = std::min(run->x + run->length, shown.right);
      std::uint32_t* row = row_pointer(cell_y + run->y);
      if (from < to) std::fill(row + (cell_x + from), row + (cell_x + to), rgb);
    }
  }

  void Report(const std::string& message) {
    if (options_.report) {
      options_.report(message);
    } else {
      std::cerr << message << std::endl;
    }
  }

  void ReportOnce(bool& reported, const std::string& message) {
    if (reported) return;
    reported = true;
    Report(message);
  }

  void LoadFace() {
    if (FT_Init_FreeType(&library_) != 0) {
      library_ = nullptr;
      Report("glidebox: no text font: FreeType cannot be started; texts are not drawn");
      return;
    }
    int index = options_.face_index;
    if (options_.font_file) {
      font_file_ = *options_.font_file;
    } else if (auto located = LocateTextFont()) {
      font_file_ = located->file;
      index = located->index;
    } else {
      Report(
          "glidebox: no text font: fontconfig offers no face (wanted IPAMincho or another Japanese face); "
          "texts are not drawn");
      return;
    }
    const FT_Error error = FT_New_Face(library_, font_file_.c_str(), index, &face_);
    if (error != 0) {
      face_ = nullptr;
      Report("glidebox: no text font: cannot open face " + std::to_string(index) + " of '" + font_file_ +
             "' (FreeType error " + std::to_string(error) + "); texts are not drawn");
      font_file_.clear();
      return;
    }
    if (!FT_IS_SCALABLE(face_) || face_->units_per_EM == 0 || FT_Select_Charmap(face_, FT_ENCODING_UNICODE) != 0) {
      Report("glidebox: no text font: '" + font_file_ + "' has no scalable Unicode face; texts are not drawn");
      FT_Done_Face(face_);
      face_ = nullptr;
      font_file_.clear();
      return;
    }
    // The height that fills a cell: ascent to descent, or the em box when the face
    // gives no sensible pair.
    ascent_ = face_->ascender;
    descent_ = -face_->descender;
    if (ascent_ <= 0 || descent_ < 0) {
      ascent_ = face_->units_per_EM;
      descent_ = 0;
    }
  }

  GlyphTable& TableFor(int cell_width, int cell_height) {
    for (const auto& table : tables_)
      if (table->cell_width == cell_width && table->cell_height == cell_height) return *table;
    if (tables_.size() >= kMaxCachedCellSizes) tables_.clear();
    auto table = std::make_unique<GlyphTable>();
    table->cell_width = cell_width;
    table->cell_height = cell_height;
    tables_.push_back(std::move(table));
    return *tables_.back();
  }

  const Glyph& GlyphFor(GlyphTable& table, std::string_view character) {
    const auto lead = static_cast<unsigned char>(character[0]);
    std::unique_ptr<Glyph>* slot = &table.one_byte[lead];
    if (character.size() == 2) {
      auto& row = table.pairs[lead];
      if (!row) row = std::make_unique<GlyphTable::Row>();
      slot = &(*row)[static_cast<unsigned char>(character[1])];
    }
    if (!*slot) *slot = std::make_unique<Glyph>(Render(character, table.cell_width, table.cell_height));
    return **slot;
  }

  Glyph Render(std::string_view character, int cell_width, int cell_height) {
    const auto code_point = Cp932CharToCodePoint(character);
    if (!code_point) return {};                                // not a character of code page 932
    if (*code_point < 0x20 || *code_point == 0x7F) return {};  // control codes have no glyph
    const FT_UInt glyph_index = FT_Get_Char_Index(face_, *code_point);
    if (glyph_index == 0 || FT_Load_Glyph(face_, glyph_index, kLoadFlags) != 0 ||
        face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
      if (reported_missing_.insert(*code_point).second)
        Report("glidebox: text font '" + font_file_ + "' has no glyph for " + CodePointName(*code_point) +
               "; the character is not drawn");
      return {};
    }

    // Half an em to a cell across; ascent plus descent to the cell height, with
    // the baseline the descent above the bottom. Outline units are 26.6 pixels
    // after the transform.
    const int cells = static_cast<int>(character.size());
    const int box_width = cells * cell_width;
    const double scale_x = 2.0 * cell_width / face_->units_per_EM;
    const double scale_y = static_cast<double>(cell_height) / (ascent_ + descent_);
    FT_Outline* outline = &face_->glyph->outline;
    FT_Matrix matrix;
    matrix.xx = static_cast<FT_Fixed>(std::lround(scale_x * 64.0 * 65536.0));
    matrix.xy = 0;
    matrix.yx = 0;
    matrix.yy = static_cast<FT_Fixed>(std::lround(scale_y * 64.0 * 65536.0));
    FT_Outline_Transform(outline, &matrix);
    FT_Outline_Translate(outline, 0, static_cast<FT_Pos>(std::lround(descent_ * scale_y * 64.0)));

    // Rendered straight into a bitmap of exactly the character's cells (its
    // origin is the bottom-left corner), which also cuts off ink beyond them.
    const int pitch = (box_width + 7) / 8;
    std::vector<unsigned char> bits(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(cell_height), 0);
    FT_Bitmap bitmap{};
    bitmap.rows = static_cast<unsigned>(cell_height);
    bitmap.width = static_cast<unsigned>(box_width);
    bitmap.pitch = pitch;
    bitmap.buffer = bits.data();
    bitmap.num_grays = 2;
    bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
    if (outline->n_points == 0) return {};  // a blank
    if (FT_Outline_Get_Bitmap(library_, outline, &bitmap) != 0) {
      if (reported_missing_.insert(*code_point).second)
        Report("glidebox: text font '" + font_file_ + "': the glyph for " + CodePointName(*code_point) +
               " cannot be rendered; the character is not drawn");
      return {};
    }
    return GlyphOf(bitmap);
  }

  FreeTypeTextRasteriserOptions options_;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  std::string font_file_;
  long ascent_ = 0;   // font units above the baseline
  long descent_ = 0;  // font units below the baseline (positive)
  std::vector<std::unique_ptr<GlyphTable>> tables_;
  std::unordered_set<char32_t> reported_missing_;
  bool reported_cell_size_ = false;
};

FreeTypeTextRasteriser::FreeTypeTextRasteriser(FreeTypeTextRasteriserOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

FreeTypeTextRasteriser::~FreeTypeTextRasteriser() = default;

PixelRect FreeTypeTextRasteriser::Draw(std::uint32_t* pixels, int width, int height, long long x, long long y,
                                       std::string_view cp932, int cell_width, int cell_height, std::uint32_t rgb) {
  return impl_->Draw(pixels, width, height, x, y, cp932, cell_width, cell_height, rgb);
}

bool FreeTypeTextRasteriser::HasFace() const { return impl_->HasFace(); }

const std::string& FreeTypeTextRasteriser::FontFile() const { return impl_->FontFile(); }

}  // namespace glidebox
