#pragma once
// The scaled text of the drawing surface: code page 932 characters rendered by
// FreeType in monochrome and stretched to their cells.
//
// Each character is decoded to Unicode and its outline scaled on its own so that
// the face's em box fills the character's cells (one cell for a one-byte
// character, two for a two-byte one, so a cell is half an em wide) and the face's
// ascent-to-descent height fills the cell height, the ascent at the cell's top.
// Outlines are used unhinted, so the bits depend only on the font file and the
// cell size, never on the user's font settings. Ink outside a character's cells is
// cut off. Rasterised glyphs are kept per (character, cell size), so redrawing a
// line costs only the copying of its pixels.
//
// Without a usable face, or for a character the face has no glyph for, nothing is
// drawn; each such fault is reported once.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "screen/text/text_rasteriser.h"

namespace glidebox {

struct FreeTypeTextRasteriserOptions {
  // The font file to use instead of the face that fontconfig chooses.
  std::optional<std::string> font_file;
  int face_index = 0;
  // Receives each report of a missing face or glyph (one line, no newline);
  // standard error when empty.
  std::function<void(const std::string&)> report;
};

class FreeTypeTextRasteriser : public TextRasteriser {
 public:
  // The largest cell side that is rendered; larger cells draw nothing.
  static constexpr int kMaxCellSide = 4096;

  explicit FreeTypeTextRasteriser(FreeTypeTextRasteriserOptions options = {});
  ~FreeTypeTextRasteriser() override;
  FreeTypeTextRasteriser(const FreeTypeTextRasteriser&) = delete;
  FreeTypeTextRasteriser& operator=(const FreeTypeTextRasteriser&) = delete;

  PixelRect Draw(std::uint32_t* pixels, int width, int height, long long x, long long y, std::string_view cp932,
                 int cell_width, int cell_height, std::uint32_t rgb) override;

  // Whether a face was loaded; without one every Draw paints nothing.
  bool HasFace() const;
  // The font file in use (empty without a face).
  const std::string& FontFile() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace glidebox
