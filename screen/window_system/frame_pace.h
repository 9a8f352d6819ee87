#pragma once
// The display's pace for backends that present the picture: at most one frame
// per display refresh (see the presentation contract in window_system.h).

#include <chrono>
#include <optional>

namespace glidebox {

class FramePace {
 public:
  using Clock = std::chrono::steady_clock;

  // One refresh of a display at `hertz`, within what a desktop plausibly has;
  // 60 Hz when the display does not tell (0, 1 or nonsense).
  static Clock::duration RefreshInterval(double hertz) {
    if (!(hertz >= 24.0 && hertz <= 480.0)) hertz = 60.0;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hertz));
  }

  // Starts over at a display of `hertz`, with no frame shown yet.
  void Reset(double hertz) { Reset(RefreshInterval(hertz)); }
  // Starts over with frames at least `interval` apart (zero: no limit), with no frame shown yet.
  void Reset(Clock::duration interval) {
    interval_ = interval;
    last_frame_.reset();
  }
  // Starts over at the same pace, with no frame shown yet.
  void Restart() { last_frame_.reset(); }
  // When the next frame may be shown (at once before the first).
  Clock::time_point NextFrame() const { return last_frame_ ? *last_frame_ + interval_ : Clock::time_point::min(); }
  bool Due(Clock::time_point now) const { return now >= NextFrame(); }
  void Framed(Clock::time_point now) { last_frame_ = now; }

 private:
  Clock::duration interval_ = RefreshInterval(0);
  std::optional<Clock::time_point> last_frame_;
};

}  // namespace glidebox
