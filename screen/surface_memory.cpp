#include "screen/surface_memory.h"

#include <algorithm>
#include <bit>

namespace glidebox {
namespace {

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return !a.Empty() && !b.Empty() && a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
         b.y < a.y + a.height;
}

bool Inside(const PixelRect& inner, const PixelRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// The lowest slot of a set that is not empty; `slots &= slots - 1` takes it out.
std::size_t Lowest(std::uint64_t slots) { return static_cast<std::size_t>(std::countr_zero(slots)); }

}  // namespace

int SurfaceMemory::NotYet(const PixelRect& box, std::uint32_t rgb, PixelRect parts[2]) {
  if (box.Empty()) return 0;
  Known* best = nullptr;
  long long best_covered = 0;
  for (Slots slots = SolidOf(rgb); slots != 0; slots &= slots - 1) {
    Known& known = known_[Lowest(slots)];
    if (!Overlap(known.box, box)) continue;
    if (Inside(box, known.box)) {
      known.last_used = ++uses_;
      return 0;
    }
    // A known rectangle across the whole height (or width) of the box leaves
    // at most two bands of it to store.
    const bool rows = known.box.y <= box.y && known.box.y + known.box.height >= box.y + box.height;
    const bool columns = known.box.x <= box.x && known.box.x + known.box.width >= box.x + box.width;
    if (!rows && !columns) continue;
    const long long covered = Area(Intersection(known.box, box));
    if (covered > best_covered) {
      best = &known;
      best_covered = covered;
    }
  }
  if (best == nullptr) {
    parts[0] = box;
    return 1;
  }
  best->last_used = ++uses_;
  const PixelRect& k = best->box;
  int count = 0;
  if (k.y <= box.y && k.y + k.height >= box.y + box.height) {
    if (box.x < k.x) parts[count++] = {box.x, box.y, k.x - box.x, box.height};
    if (box.x + box.width > k.x + k.width) {
      parts[count++] = {k.x + k.width, box.y, box.x + box.width - (k.x + k.width), box.height};
    }
  } else {
    if (box.y < k.y) parts[count++] = {box.x, box.y, box.width, k.y - box.y};
    if (box.y + box.height > k.y + k.height) {
      parts[count++] = {box.x, k.y + k.height, box.width, box.y + box.height - (k.y + k.height)};
    }
  }
  return count;
}

void SurfaceMemory::Filled(const PixelRect& box, std::uint32_t rgb) {
  if (box.Empty()) return;
  for (Known& known : known_) {
    if (known.ticket == 0 || !Overlap(known.box, box)) continue;
    if (Inside(known.box, box) || !known.solid) {
      Forget(known);  // covered by the new one, or no longer untouched
    } else if (known.rgb != rgb) {
      Cut(known, box);
    }
    // A rectangle of the same colour stays solid.
  }
  if (Area(box) < kSmallestRemembered) return;
  // A box that extends a known rectangle of its colour to a larger rectangle
  // (a pillar moved on) grows that one rather than taking a slot of its own.
  for (Slots slots = SolidOf(rgb); slots != 0; slots &= slots - 1) {
    Known& known = known_[Lowest(slots)];
    const PixelRect& k = known.box;
    const bool same_rows = k.y == box.y && k.height == box.height && k.x <= box.x + box.width && box.x <= k.x + k.width;
    const bool same_columns =
        k.x == box.x && k.width == box.width && k.y <= box.y + box.height && box.y <= k.y + k.height;
    if (same_rows || same_columns) {
      known.box = BoundingBox(k, box);
      known.last_used = ++uses_;
      return;
    }
  }
  Occupy(FreeSlot(), Known{box, true, rgb, next_ticket_++, ++uses_});
}

void SurfaceMemory::Cut(Known& known, const PixelRect& box) {
  // The largest rectangle of what is left: the part left of the box, right
  // of it, above it or below it.
  const PixelRect k = known.box;
  const int left = std::max(box.x, k.x), right = std::min(box.x + box.width, k.x + k.width);
  const int top = std::max(box.y, k.y), bottom = std::min(box.y + box.height, k.y + k.height);
  const PixelRect rest[] = {{k.x, k.y, left - k.x, k.height},
                            {right, k.y, k.x + k.width - right, k.height},
                            {k.x, k.y, k.width, top - k.y},
                            {k.x, bottom, k.width, k.y + k.height - bottom}};
  const PixelRect* largest = nullptr;
  for (const PixelRect& r : rest) {
    if (!r.Empty() && (largest == nullptr || Area(r) > Area(*largest))) largest = &r;
  }
  if (largest == nullptr) {
    Forget(known);
  } else {
    known.box = *largest;
  }
}

void SurfaceMemory::Touched(const PixelRect& box) {
  for (Known& known : known_) {
    if (known.ticket == 0 || !Overlap(known.box, box)) continue;
    if (known.solid) {
      Cut(known, box);  // what lies outside the box is as it was
    } else {
      Forget(known);
    }
  }
}

void SurfaceMemory::ForgetAll() {
  for (Known& known : known_) known.ticket = 0;
  colour_count_ = 0;
}

std::uint64_t SurfaceMemory::Watch(const PixelRect& box) {
  Known& slot = FreeSlot();
  Occupy(slot, Known{box, false, 0, next_ticket_++, ++uses_});
  return slot.ticket;
}

bool SurfaceMemory::Untouched(std::uint64_t ticket) {
  if (ticket == 0) return false;
  for (Known& known : known_) {
    if (known.ticket == ticket) {
      known.last_used = ++uses_;
      return true;
    }
  }
  return false;
}

SurfaceMemory::Known& SurfaceMemory::FreeSlot() {
  // A free slot, or else the one used longest ago.
  Known* oldest = &known_[0];
  for (Known& known : known_) {
    if (known.ticket == 0) return known;
    if (known.last_used < oldest->last_used) oldest = &known;
  }
  return *oldest;
}

void SurfaceMemory::Occupy(Known& slot, const Known& known) {
  Forget(slot);
  slot = known;
  if (!known.solid) return;
  const Slots bit = Slots{1} << static_cast<std::size_t>(&slot - known_.data());
  for (std::size_t i = 0; i < colour_count_; ++i) {
    if (colours_[i].rgb == known.rgb) {
      colours_[i].slots |= bit;
      return;
    }
  }
  colours_[colour_count_++] = Colour{known.rgb, bit};
}

void SurfaceMemory::Forget(Known& known) {
  if (known.ticket != 0 && known.solid) {
    const Slots bit = Slots{1} << static_cast<std::size_t>(&known - known_.data());
    for (std::size_t i = 0; i < colour_count_; ++i) {
      if (colours_[i].rgb != known.rgb) continue;
      colours_[i].slots &= ~bit;
      // A colour without rectangles gives its place to the last one.
      if (colours_[i].slots == 0) colours_[i] = colours_[--colour_count_];
      break;
    }
  }
  known.ticket = 0;
}

SurfaceMemory::Slots SurfaceMemory::SolidOf(std::uint32_t rgb) const {
  for (std::size_t i = 0; i < colour_count_; ++i) {
    if (colours_[i].rgb == rgb) return colours_[i].slots;
  }
  return 0;
}

}  // namespace glidebox
