#pragma once
// What the drawing surface knows about rectangles of its pixels without
// looking at them: that every pixel of one is of a single colour, or that
// nothing has been drawn into one since it began to be watched.
//
// The game redraws the same walls and key help many times a step; knowing
// that a fill would store only pixels already of its colour lets the surface
// skip it (and show nothing again). The memory is conservative: whatever
// touches a rectangle it knows makes it forget that rectangle, so a skipped
// drawing is always one that would have changed no pixel.

#include <array>
#include <cstddef>
#include <cstdint>

#include "screen/window_system/pixel_rect.h"

namespace glidebox {

class SurfaceMemory {
 public:
  // The parts of `box` (none, one or two rectangles, in `parts`) whose pixels
  // are not known to be `rgb` already; returns how many there are.
  int NotYet(const PixelRect& box, std::uint32_t rgb, PixelRect parts[2]);
  // Every pixel of `box` has just been set to `rgb`.
  void Filled(const PixelRect& box, std::uint32_t rgb);
  // Pixels inside `box` have changed in ways not known.
  void Touched(const PixelRect& box);
  // Any pixel may have changed.
  void ForgetAll();

  // Starts watching `box`; the ticket stays good while nothing touches it.
  std::uint64_t Watch(const PixelRect& box);
  bool Untouched(std::uint64_t ticket);

 private:
  // A fill smaller than this costs less than remembering it would save.
  static constexpr long long kSmallestRemembered = 64;
  // Enough for the walls and the four boxes of each of seven pillar pairs.
  static constexpr std::size_t kCapacity = 40;

  struct Known {
    PixelRect box;
    bool solid = false;  // all of `rgb`; otherwise only watched
    std::uint32_t rgb = 0;
    std::uint64_t ticket = 0;  // 0: the slot is free
    std::uint64_t last_used = 0;
  };
  // The slots of the solid rectangles of one colour, one bit a slot: a fill
  // looks for what it may skip or extend among those alone.
  using Slots = std::uint64_t;
  static_assert(kCapacity <= 64);
  struct Colour {
    std::uint32_t rgb = 0;
    Slots slots = 0;
  };

  Known& FreeSlot();
  // `known` loses what `box` covers: it shrinks to the largest rectangle of
  // the rest (forgotten when nothing is left).
  void Cut(Known& known, const PixelRect& box);
  // Puts `known` into `slot`, in place of what the slot held.
  void Occupy(Known& slot, const Known& known);
  void Forget(Known& known);
  Slots SolidOf(std::uint32_t rgb) const;

  std::array<Known, kCapacity> known_{};
  // The colours that have solid rectangles, in no particular order.
  std::array<Colour, kCapacity> colours_{};
  std::size_t colour_count_ = 0;
  std::uint64_t next_ticket_ = 1;
  std::uint64_t uses_ = 0;
};

}  // namespace glidebox
