#include "screen/text/freetype_text_rasteriser.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <iostream>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "screen/text/cp932.h"
#include "screen/text/font_locator.h"

namespace glidebox {
namespace {

// Unscaled, unhinted outlines: the scaling is ours, and no hinting (whose result
// depends on FreeType's configuration) takes part.
constexpr FT_Int32 kLoadFlags =
    FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO | FT_LOAD_IGNORE_TRANSFORM;

// The cache is dropped when it grows beyond this many glyphs (the game uses a few
// dozen characters at three cell sizes).
constexpr std::size_t kMaxCachedGlyphs = 4096;

// A horizontal stretch of ink, relative to the top-left corner of the glyph's cells.
struct Run {
  int x;
  int y;
  int length;
};

struct Glyph {
  std::vector<Run> runs;  // top to bottom, left to right
};

struct GlyphKey {
  std::uint32_t character;  // the character's bytes, lead byte first
  int cell_width;
  int cell_height;
  bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
  std::size_t operator()(const GlyphKey& key) const {
    std::size_t h = key.character;
    h = h * 1000003u ^ static_cast<std::size_t>(key.cell_width);
    h = h * 1000003u ^ static_cast<std::size_t>(key.cell_height);
    return h;
  }
};

std::uint32_t PackCharacter(std::string_view character) {
  std::uint32_t packed = 0;
  for (char c : character) packed = (packed << 8) | static_cast<unsigned char>(c);
  return packed;
}

std::string CodePointName(char32_t code_point) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code_point));
  return name;
}

// The ink of a monochrome bitmap (top row first) as runs.
std::vector<Run> RunsOf(const FT_Bitmap& bitmap) {
  std::vector<Run> runs;
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const unsigned char* bits = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    int start = -1;
    for (unsigned column = 0; column <= bitmap.width; ++column) {
      const bool ink = column < bitmap.width && (bits[column >> 3] & (0x80u >> (column & 7))) != 0;
      if (ink && start < 0) {
        start = static_cast<int>(column);
      } else if (!ink && start >= 0) {
        runs.push_back({start, static_cast<int>(row), static_cast<int>(column) - start});
        start = -1;
      }
    }
  }
  return runs;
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
    if (face_ == nullptr || pixels == nullptr || width <= 0 || height <= 0 || cp932.empty()) return {};
    if (cell_width <= 0 || cell_height <= 0) return {};
    if (cell_width > kMaxCellSide || cell_height > kMaxCellSide) {
      ReportOnce(reported_cell_size_, "glidebox: text cells larger than " + std::to_string(kMaxCellSide) +
                                          " pixels are not drawn");
      return {};
    }
    // Every cell lies right of x, so nothing at or beyond the right edge shows;
    // this also keeps x + offset below from overflowing.
    if (x >= width || y >= height || y + cell_height <= 0) return {};

    long long left = width, top = height, right = 0, bottom = 0;  // painted pixels, half-open
    long long cell_x = x;
    std::size_t i = 0;
    while (i < cp932.size() && cell_x < width) {
      std::size_t length = static_cast<std::size_t>(Cp932CharLength(static_cast<unsigned char>(cp932[i])));
      if (i + length > cp932.size()) length = 1;  // a lone lead byte at the end takes one cell
      const std::string_view character = cp932.substr(i, length);
      const long long box_width = static_cast<long long>(length) * cell_width;
      if (cell_x + box_width > 0) {
        const Glyph& glyph = GlyphFor(character, cell_width, cell_height);
        for (const Run& run : glyph.runs) {
          const long long row = y + run.y;
          if (row < 0 || row >= height) continue;
          const long long from = std::max<long long>(cell_x + run.x, 0);
          const long long to = std::min<long long>(cell_x + run.x + run.length, width);
          if (from >= to) continue;
          std::uint32_t* line = pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
          std::fill(line + from, line + to, rgb);
          left = std::min(left, from);
          right = std::max(right, to);
          top = std::min(top, row);
          bottom = std::max(bottom, row + 1);
        }
      }
      cell_x += box_width;
      i += length;
    }
    if (left >= right || top >= bottom) return {};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
  }

 private:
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
      Report("glidebox: no text font: fontconfig offers no face (wanted IPAMincho or another Japanese face); "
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

  const Glyph& GlyphFor(std::string_view character, int cell_width, int cell_height) {
    const GlyphKey key{PackCharacter(character), cell_width, cell_height};
    if (auto found = cache_.find(key); found != cache_.end()) return found->second;
    if (cache_.size() >= kMaxCachedGlyphs) cache_.clear();
    return cache_.emplace(key, Render(character, cell_width, cell_height)).first->second;
  }

  Glyph Render(std::string_view character, int cell_width, int cell_height) {
    const auto code_point = Cp932CharToCodePoint(character);
    if (!code_point) return {};  // not a character of code page 932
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
    return Glyph{RunsOf(bitmap)};
  }

  FreeTypeTextRasteriserOptions options_;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  std::string font_file_;
  long ascent_ = 0;   // font units above the baseline
  long descent_ = 0;  // font units below the baseline (positive)
  std::unordered_map<GlyphKey, Glyph, GlyphKeyHash> cache_;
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
