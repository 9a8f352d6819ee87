#pragma once
// The retained picture of the main window: every drawing operation paints it, and
// the window is repainted from it. Pixels are 0xFFRRGGBB words (the layout a
// desktop image can wrap without conversion), row after row.

#include <cstdint>
#include <vector>

#include "screen/surface_memory.h"
#include "screen/window_system/pixel_rect.h"

namespace glidebox {

class DrawingSurface {
 public:
  // Black at creation.
  DrawingSurface(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::uint32_t* data() const { return pixels_.data(); }
  // Handing out writable pixels counts as a change of any pixel.
  std::uint32_t* data() {
    ++revision_;
    memory_.ForgetAll();
    return pixels_.data();
  }

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  std::uint32_t At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  void Set(int x, int y, std::uint32_t rgb) {
    pixels_[static_cast<std::size_t>(y) * width_ + x] = rgb;
    ++revision_;
    memory_.Touched({x, y, 1, 1});
  }

  // Fills the inclusive pixel box [x1, x2] x [y1, y2] (x1 <= x2, y1 <= y2),
  // clipped to the surface; returns a rectangle holding every pixel that
  // changed. Only the part not known to hold `rgb` already is stored: a box
  // known to be all of `rgb` changes nothing, and nothing is returned.
  PixelRect FillInclusive(long long x1, long long y1, long long x2, long long y2, std::uint32_t rgb);
  void FillAll(std::uint32_t rgb);

  // Lets `paint(pixels, width, height)` draw into the pixels; it returns the
  // rectangle that holds every pixel it may have changed, which is returned.
  template <typename Painter>
  PixelRect Paint(Painter&& paint) {
    ++revision_;
    PixelRect changed;
    try {
      changed = paint(pixels_.data(), width_, height_);
    } catch (...) {
      memory_.ForgetAll();  // how far it got is not known
      throw;
    }
    memory_.Touched(changed);
    return changed;
  }
  // Watches a rectangle: the ticket stays good while no drawing touches it.
  std::uint64_t Watch(const PixelRect& box) { return memory_.Watch(box); }
  bool Untouched(std::uint64_t ticket) { return memory_.Untouched(ticket); }

  // Counts changes, so a composed picture knows when to compose again.
  std::uint64_t revision() const { return revision_; }

 private:
  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
  std::uint64_t revision_ = 0;
  SurfaceMemory memory_;
};

}  // namespace glidebox
