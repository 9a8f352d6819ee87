#pragma once
// A whole copy of the picture, taken at the last presentation, for backends
// that show the picture: the window paints from this copy, never from the live
// picture, so whatever the platform repaints on its own (an expose, a scroll,
// a restore) shows one state the picture really had, even while the program
// is half-way through drawing the next one.
//
// Taking changed boxes into the copy also tells which pixels really differ
// from what was shown, so pixels drawn again in their own colours cost no trip
// to the display.

#include <cstdint>
#include <vector>

#include "screen/window_system/pixel_rect.h"

namespace glidebox {

class PictureSnapshot {
 public:
  PictureSnapshot() = default;
  PictureSnapshot(const PictureSnapshot&) = delete;
  PictureSnapshot& operator=(const PictureSnapshot&) = delete;

  // Starts over with the whole picture (black where `pixels` is null).
  void Reset(const std::uint32_t* pixels, int width, int height);
  // Copies `box` (clipped to the picture) from `pixels` into the snapshot;
  // returns the bounding box of its pixels that differed (empty when none did).
  PixelRect TakeBox(const std::uint32_t* pixels, const PixelRect& box);
  // The same for a list of boxes, which may overlap: the non-empty results.
  std::vector<PixelRect> Take(const std::uint32_t* pixels, const std::vector<PixelRect>& changed);
  // width() x height() words 0xFFRRGGBB, row after row; valid until Reset,
  // Lend or Reclaim.
  const std::uint32_t* pixels() const { return pixels_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // The snapshot moves into `memory` (width() x height() words, lent by the
  // platform: an image the display reads from) and is kept there from now on,
  // so that taking boxes puts them straight where the display reads them.
  // The lender must keep anyone from reading it while the snapshot changes.
  void Lend(std::uint32_t* memory);
  // Before lent memory goes: the snapshot moves back into memory of its own
  // (nothing when it is not kept in `memory`, or no longer).
  void Reclaim(const std::uint32_t* memory);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> own_;
  std::uint32_t* pixels_ = nullptr;  // own_'s, or lent
};

}  // namespace glidebox
