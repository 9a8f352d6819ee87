/*
 * Collects changed rectangles and turns them into frames. Invalidate only records; Sleep,
 * WaitForMessage and Close lead to Present, which compares the picture with the snapshot and
 * passes on what differs.
 */
#include "screen/window_system/picture_presenter.h"

#include <algorithm>

namespace glidebox {

void PicturePresenter::Open(PictureSource& picture) {
  const int width = picture.Width();
  const int height = picture.Height();
  shown_.Reset(width > 0 && height > 0 ? picture.Pixels() : nullptr, width, height);
  changed_.Clear();
  pace_.Restart();
  picture_ = &picture;
}

void PicturePresenter::Close() {
  if (!open()) return;
  try {
    Present(true);
  } catch (...) {
    // Not shown: the window goes all the same.
  }
  picture_ = nullptr;
  changed_.Clear();
}

void PicturePresenter::Invalidate(const PixelRect& changed) {
  if (open()) changed_.Add(changed);
}

void PicturePresenter::Present(bool at_once) {
  if (!open() || changed_.Empty()) return;
  const std::vector<PixelRect> changed = changed_.rects();
  // Cleared before the pixels are read, so if that throws, the area is not tried again.
  changed_.Clear();
  // Only pixels that differ from what is shown go to the screen; a
  // presentation that changes nothing is no frame.
  platform_.BeforeShownChanges();
  const std::vector<PixelRect> differing = shown_.Take(picture_->Pixels(), changed);
  if (differing.empty()) return;
  // Reached only when pixels differ, so an identical redraw does not delay the next real frame.
  pace_.Framed(platform_.Now());
  platform_.PutOnScreen(shown_, differing, at_once);
}

void PicturePresenter::PresentIfDue() {
  if (!changed_.Empty() && pace_.Due(platform_.Now())) Present(false);
}

void PicturePresenter::Sleep(int milliseconds) {
  const Clock::time_point start = platform_.Now();
  const Clock::time_point end = start + std::chrono::milliseconds(std::max(milliseconds, 0));
  if (!changed_.Empty()) {
    // In a pause of 100 ms with a frame due after 10, it sleeps 10, presents, then sleeps on to
    // the 100 mark; a frame due at the end or later stays pending.
    const Clock::time_point due = pace_.NextFrame();
    if (due <= start) {
      Present(true);
    } else if (due < end) {
      platform_.SleepUntil(due);
      Present(true);
    }
  }
  if (milliseconds > 0) platform_.SleepUntil(end);
}

void PicturePresenter::WaitForMessage(const MessageQueue& queue) {
  PresentIfDue();
  platform_.HandleEvents();
  while (queue.Empty()) {
    std::optional<Clock::time_point> deadline;
    // With nothing pending there is no deadline, and the wait lasts until an event comes.
    if (!changed_.Empty()) deadline = pace_.NextFrame();
    platform_.WaitForEvent(deadline);
    PresentIfDue();
    platform_.HandleEvents();
  }
}

}  // namespace glidebox
