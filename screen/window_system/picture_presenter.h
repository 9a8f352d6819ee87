#pragma once
// The presentation contract of window_system.h (see Invalidate), written once
// for every backend that shows the picture (Qt, Win32, the browser): the
// changed area collected, the snapshot the screen shows, the display's pace,
// and when to present: in a pause (part-way through a long one), in a key wait
// (which a presentation held back for the pace wakes when it falls due),
// before a message box and before the window goes. Message processing
// (PeekMessage, TakeMessage) does not come here: it presents nothing.
//
// A backend gives the presenter its platform's primitives (Platform below)
// and calls it from its own WindowSystem calls.

#include <chrono>
#include <optional>
#include <vector>

#include "screen/window_system/changed_area.h"
#include "screen/window_system/frame_pace.h"
#include "screen/window_system/message_queue.h"
#include "screen/window_system/picture_snapshot.h"
#include "screen/window_system/pixel_rect.h"
#include "screen/window_system/window_system.h"

namespace glidebox {

class PicturePresenter {
 public:
  using Clock = FramePace::Clock;

  // What the platform does for the presenter.
  class Platform {
   public:
    virtual Clock::time_point Now() const = 0;
    // Puts the pixels of `boxes` (picture pixels, inside the picture) from
    // `shown` on the screen: before returning when `at_once`, otherwise at
    // the latest when the platform next handles its events.
    virtual void PutOnScreen(const PictureSnapshot& shown, const std::vector<PixelRect>& boxes, bool at_once) = 0;
    // Called before the snapshot changes: a platform that lent it memory the
    // display reads from (PictureSnapshot::Lend) waits here until the display
    // has read what it was last given.
    virtual void BeforeShownChanges() {}
    // Sleeps until `end`, handling no event.
    virtual void SleepUntil(Clock::time_point end) = 0;
    // Handles the platform's waiting events without blocking; they may post messages.
    virtual void HandleEvents() = 0;
    // Blocks, burning no processor time, until the platform has an event to
    // handle or, when there is a deadline, until it has come.
    virtual void WaitForEvent(std::optional<Clock::time_point> deadline) = 0;

   protected:
    ~Platform() = default;
  };

  explicit PicturePresenter(Platform& platform) : platform_(platform) {}
  PicturePresenter(const PicturePresenter&) = delete;
  PicturePresenter& operator=(const PicturePresenter&) = delete;

  // --- the window ---
  // The window shows `picture` from now on: the snapshot starts as the whole
  // picture (the backend shows it when its window first paints), nothing is
  // pending and no frame has been shown yet. `picture` stays valid until Close.
  void Open(PictureSource& picture);
  // Before the window goes: whatever is pending is shown at once (a picture
  // that cannot be read any more is simply not shown); nothing is shown after.
  void Close();
  bool open() const { return picture_ != nullptr; }
  // Drops what is pending unshown: the picture source may be gone already.
  void Forget() { changed_.Clear(); }
  // What the screen shows; valid until the next Open. (The backend may lend
  // it memory of the display's: see PictureSnapshot::Lend.)
  const PictureSnapshot& shown() const { return shown_; }
  PictureSnapshot& shown() { return shown_; }

  // --- the pace ---
  // At most one frame per refresh of a display of `hertz` (60 Hz when the
  // display does not tell: 0, 1 or nonsense). The first window starts at 60 Hz.
  void SetRefreshRate(double hertz) { pace_.Reset(hertz); }
  // A frame at every rest, for a platform that itself holds frames back to its
  // refresh (the browser's animation frames).
  void PresentAtEveryRest() { pace_.Reset(Clock::duration::zero()); }

  // --- the program's calls ---
  // A rectangle of the picture has changed (nothing while no window is open).
  void Invalidate(const PixelRect& changed);
  // A pause of `milliseconds` (none: a rest between steps) in which no event
  // is handled, but what was drawn reaches the screen: at once when a frame is
  // due, else as soon as one is, part-way through the pause. The pause lasts
  // as long either way; one of no length presents only what is due.
  void Sleep(int milliseconds);
  // The key wait: presents what is due, then handles the platform's events
  // until a message waits in `queue`, blocking meanwhile; a presentation held
  // back for the pace is made when it falls due, before any message arrives.
  void WaitForMessage(const MessageQueue& queue);
  // Whatever is pending, before a message box's own loop takes over.
  void PresentBeforeBox() { Present(false); }

 private:
  // Takes what changed into the snapshot and puts the pixels that differ from
  // what was shown on the screen.
  void Present(bool at_once);
  void PresentIfDue();

  Platform& platform_;
  PictureSource* picture_ = nullptr;  // while the window is open
  PictureSnapshot shown_;
  ChangedArea changed_;  // picture pixels changed since they were last presented
  FramePace pace_;       // counted from the last frame that changed the screen
};

}  // namespace glidebox
