/*
 * Translates between Windows key codes and the program's keys in both directions, and turns typed
 * UTF-16 units into code page 932 bytes. Letters, digits, keypad digits and function keys convert
 * by their distance from the first of their run; the remaining named keys share one table that
 * both directions search. The key functions keep no state, while the decoder remembers a high
 * surrogate between calls, so it must be given the units in the order they arrive.
 */
#include "screen/window_system/win32/win32_keys.h"

#include "screen/window_system/win32/win32_text.h"

namespace glidebox {
namespace {

// Each code and each key stands in the table once, so a lookup gives the same pair from either
// side.
struct Named {
  WPARAM vk;
  VirtualKey key;
};

// clang-format off
constexpr Named kNamed[] = {
    {VK_BACK, VirtualKey::kBackspace},  {VK_TAB, VirtualKey::kTab},          {VK_CLEAR, VirtualKey::kClear},
    {VK_RETURN, VirtualKey::kEnter},    {VK_SHIFT, VirtualKey::kShift},      {VK_CONTROL, VirtualKey::kControl},
    {VK_MENU, VirtualKey::kAlt},        {VK_PAUSE, VirtualKey::kPause},      {VK_CANCEL, VirtualKey::kCancel},
    {VK_ESCAPE, VirtualKey::kEscape},   {VK_SPACE, VirtualKey::kSpace},      {VK_PRIOR, VirtualKey::kPageUp},
    {VK_NEXT, VirtualKey::kPageDown},   {VK_END, VirtualKey::kEnd},          {VK_HOME, VirtualKey::kHome},
    {VK_LEFT, VirtualKey::kLeft},       {VK_UP, VirtualKey::kUp},            {VK_RIGHT, VirtualKey::kRight},
    {VK_DOWN, VirtualKey::kDown},       {VK_EXECUTE, VirtualKey::kExecute},  {VK_INSERT, VirtualKey::kInsert},
    {VK_DELETE, VirtualKey::kDelete},   {VK_DECIMAL, VirtualKey::kNumpadDecimal}, {VK_APPS, VirtualKey::kMenu},
};
// clang-format on

}  // namespace

VirtualKey VirtualKeyForWin32(WPARAM vk, bool /*extended*/) {
  // Windows' letter codes are the ASCII capitals: 'C' is 0x43, 2 past 'A', so it gives the key 2
  // after kA.
  if (vk >= 'A' && vk <= 'Z') return KeyAfter(VirtualKey::kA, static_cast<int>(vk - 'A'));
  if (vk >= '0' && vk <= '9') return KeyAfter(VirtualKey::kDigit0, static_cast<int>(vk - '0'));
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return KeyAfter(VirtualKey::kNumpad0, static_cast<int>(vk - VK_NUMPAD0));
  if (vk >= VK_F1 && vk <= VK_F12) return KeyAfter(VirtualKey::kF1, static_cast<int>(vk - VK_F1));
  // The left and right modifiers, as some keyboards' drivers name them.
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) return VirtualKey::kShift;
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) return VirtualKey::kControl;
  if (vk == VK_LMENU || vk == VK_RMENU) return VirtualKey::kAlt;
  for (const Named& named : kNamed) {
    if (named.vk == vk) return named.key;
  }
  return VirtualKey::kOther;
}

// Sided modifiers don't survive a round trip: VK_RSHIFT becomes kShift, which comes back as
// VK_SHIFT. IsKeyHeld takes 0 as not held.
int Win32KeyFor(VirtualKey key) {
  const int k = static_cast<int>(key);
  if (key >= VirtualKey::kA && key <= VirtualKey::kZ) return 'A' + (k - static_cast<int>(VirtualKey::kA));
  if (key >= VirtualKey::kDigit0 && key <= VirtualKey::kDigit9)
    return '0' + (k - static_cast<int>(VirtualKey::kDigit0));
  if (key >= VirtualKey::kNumpad0 && key <= VirtualKey::kNumpad9) {
    return VK_NUMPAD0 + (k - static_cast<int>(VirtualKey::kNumpad0));
  }
  if (key >= VirtualKey::kF1 && key <= VirtualKey::kF12) return VK_F1 + (k - static_cast<int>(VirtualKey::kF1));
  for (const Named& named : kNamed) {
    if (named.key == key) return static_cast<int>(named.vk);
  }
  return 0;
}

std::string Win32CharDecoder::Take(wchar_t unit) {
  wchar_t units[2] = {unit, 0};
  int count = 1;
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    high_surrogate_ = unit;
    return {};
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    // A low half with no high half before it is dropped.
    if (high_surrogate_ == 0) return {};
    units[0] = high_surrogate_;
    units[1] = unit;
    count = 2;
  }
  // Also forgets a high half that an ordinary unit followed, so it can't pair with a later low
  // half.
  high_surrogate_ = 0;
  // The explicit count keeps a zero unit as one character. For example, U+3042 becomes the two
  // bytes 82 A0.
  const std::optional<std::string> utf8 = Utf8FromWide(std::wstring_view(units, static_cast<std::size_t>(count)));
  if (!utf8) return {};
  return Utf8ToCp932(*utf8).value_or(std::string());
}

}  // namespace glidebox
