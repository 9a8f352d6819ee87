#pragma once
// Keys as the window system reports them in key-down and key-up messages.
// Backends map their native key events onto these; the platform-free window
// procedure decides which queue code each one gives.

#include <cstdint>

namespace glidebox {

// clang-format off
enum class VirtualKey : std::uint16_t {
  kNone = 0,
  kBackspace, kTab, kClear, kEnter, kShift, kControl, kAlt, kPause, kCancel /* Ctrl+Break */,
  kEscape, kSpace, kPageUp, kPageDown, kEnd, kHome, kLeft, kUp, kRight, kDown,
  kExecute, kInsert, kDelete,
  kDigit0, kDigit1, kDigit2, kDigit3, kDigit4, kDigit5, kDigit6, kDigit7, kDigit8, kDigit9,
  kA, kB, kC, kD, kE, kF, kG, kH, kI, kJ, kK, kL, kM,
  kN, kO, kP, kQ, kR, kS, kT, kU, kV, kW, kX, kY, kZ,
  // Keypad keys while Num Lock is on (with Num Lock off the backend reports the
  // key the keypad key is marked with instead: kUp for keypad 8, and so on).
  kNumpad0, kNumpad1, kNumpad2, kNumpad3, kNumpad4,
  kNumpad5, kNumpad6, kNumpad7, kNumpad8, kNumpad9, kNumpadDecimal,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kMenu,       // the context-menu key
  kOther,      // any key without a name here (signs, OEM keys, ...)
};
// clang-format on

// The key `by` places after `first` in a run of the list (A to Z, 0 to 9,
// keypad 0 to 9, F1 to F12).
constexpr VirtualKey KeyAfter(VirtualKey first, int by) {
  return static_cast<VirtualKey>(static_cast<int>(first) + by);
}

}  // namespace glidebox
