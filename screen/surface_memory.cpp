#include "screen/surface_memory.h"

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

}  // namespace

bool SurfaceMemory::KnownSolid(const PixelRect& box, std::uint32_t rgb) {
  if (box.Empty()) return false;
  for (Known& known : known_) {
    if (known.ticket != 0 && known.solid && known.rgb == rgb && Inside(box, known.box)) {
      known.last_used = ++uses_;
      return true;
    }
  }
  return false;
}

void SurfaceMemory::Filled(const PixelRect& box, std::uint32_t rgb) {
  if (box.Empty()) return;
  for (Known& known : known_) {
    if (known.ticket == 0 || !Overlap(known.box, box)) continue;
    // A rectangle of the same colour stays solid; it is dropped when the new
    // one covers it anyway.
    if (known.solid && known.rgb == rgb && !Inside(known.box, box)) continue;
    known.ticket = 0;
  }
  if (static_cast<long long>(box.width) * box.height < kSmallestRemembered) return;
  Known& slot = FreeSlot();
  slot = Known{box, true, rgb, next_ticket_++, ++uses_};
}

void SurfaceMemory::Touched(const PixelRect& box) {
  for (Known& known : known_) {
    if (known.ticket != 0 && Overlap(known.box, box)) known.ticket = 0;
  }
}

void SurfaceMemory::ForgetAll() {
  for (Known& known : known_) known.ticket = 0;
}

std::uint64_t SurfaceMemory::Watch(const PixelRect& box) {
  Known& slot = FreeSlot();
  slot = Known{box, false, 0, next_ticket_++, ++uses_};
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

}  // namespace glidebox
