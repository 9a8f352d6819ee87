#include "screen/window_system/qt/qt_key_translation.h"

#include "screen/keyboard_codes.h"
#include "screen/text/cp932.h"

namespace glidebox {
namespace {

bool LeftToDesktop(int qt_key, Qt::KeyboardModifiers modifiers) {
  if (qt_key == Qt::Key_Alt || qt_key == Qt::Key_Meta || qt_key == Qt::Key_Super_L || qt_key == Qt::Key_Super_R) {
    return false;  // the modifier itself: its own key-down and key-up
  }
  return (modifiers & (Qt::AltModifier | Qt::MetaModifier)) != 0;
}

// Bytes of `text` in code page 932, or nothing for a character it cannot show.
std::string Cp932Of(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  std::optional<std::string> bytes =
      Utf8ToCp932(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
  return bytes ? *bytes : std::string();
}

// Only the control characters of `text` (Ctrl with a sign key types those, if any).
std::string ControlCharactersOf(const QString& text) {
  std::string out;
  for (const QChar c : text) {
    if (c.unicode() < 0x20) out.push_back(static_cast<char>(c.unicode()));
  }
  return out;
}

}  // namespace

int QtKeyOf(int qt_key, quint32 native_virtual_key) {
  constexpr quint32 kX11Break = 0xff6b;  // XK_Break: Pause pressed with Ctrl
  if ((qt_key == 0 || qt_key == Qt::Key_unknown) && native_virtual_key == kX11Break) return Qt::Key_Cancel;
  return qt_key;
}

VirtualKey VirtualKeyFor(int qt_key, bool keypad) {
  if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) return KeyAfter(VirtualKey::kA, qt_key - Qt::Key_A);
  if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) {
    return KeyAfter(keypad ? VirtualKey::kNumpad0 : VirtualKey::kDigit0, qt_key - Qt::Key_0);
  }
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F12) return KeyAfter(VirtualKey::kF1, qt_key - Qt::Key_F1);
  if (keypad && (qt_key == Qt::Key_Period || qt_key == Qt::Key_Comma)) return VirtualKey::kNumpadDecimal;
  switch (qt_key) {
    case Qt::Key_Backspace: return VirtualKey::kBackspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VirtualKey::kTab;
    case Qt::Key_Clear: return VirtualKey::kClear;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VirtualKey::kEnter;
    case Qt::Key_Shift: return VirtualKey::kShift;
    case Qt::Key_Control: return VirtualKey::kControl;
    case Qt::Key_Alt: return VirtualKey::kAlt;
    case Qt::Key_Pause: return VirtualKey::kPause;
    case Qt::Key_Cancel: return VirtualKey::kCancel;
    case Qt::Key_Escape: return VirtualKey::kEscape;
    case Qt::Key_Space: return VirtualKey::kSpace;
    case Qt::Key_PageUp: return VirtualKey::kPageUp;
    case Qt::Key_PageDown: return VirtualKey::kPageDown;
    case Qt::Key_End: return VirtualKey::kEnd;
    case Qt::Key_Home: return VirtualKey::kHome;
    case Qt::Key_Left: return VirtualKey::kLeft;
    case Qt::Key_Up: return VirtualKey::kUp;
    case Qt::Key_Right: return VirtualKey::kRight;
    case Qt::Key_Down: return VirtualKey::kDown;
    case Qt::Key_Execute: return VirtualKey::kExecute;
    case Qt::Key_Insert: return VirtualKey::kInsert;
    case Qt::Key_Delete: return VirtualKey::kDelete;
    case Qt::Key_Menu: return VirtualKey::kMenu;
    default: return VirtualKey::kOther;
  }
}

std::optional<TranslatedKey> TranslateKeyPress(int qt_key, Qt::KeyboardModifiers modifiers, const QString& text) {
  if (qt_key == 0 || qt_key == Qt::Key_unknown) {
    // A key Qt cannot name may still type a character (a dead-key composition).
    if (text.isEmpty() || LeftToDesktop(qt_key, modifiers)) return std::nullopt;
    return TranslatedKey{VirtualKey::kOther, Cp932Of(text)};
  }
  if (LeftToDesktop(qt_key, modifiers)) return std::nullopt;
  const bool ctrl = (modifiers & Qt::ControlModifier) != 0;
  TranslatedKey out;
  out.key = VirtualKeyFor(qt_key, (modifiers & Qt::KeypadModifier) != 0);
  // Ctrl+Break: the Pause key with Ctrl (X11 calls it Break) types the interrupt code.
  if (out.key == VirtualKey::kPause && ctrl) out.key = VirtualKey::kCancel;

  const VirtualKey key = out.key;
  if (key >= VirtualKey::kA && key <= VirtualKey::kZ) {
    if (ctrl) {
      out.characters.push_back(static_cast<char>(static_cast<int>(key) - static_cast<int>(VirtualKey::kA) + 1));
    } else {
      out.characters = Cp932Of(text);
    }
    return out;
  }
  // The keys that type one fixed control code.
  const char fixed = TypedControlCharacter(key);
  if (fixed != 0) {
    out.characters.push_back(fixed);
    return out;
  }
  const bool types_its_text = (key >= VirtualKey::kDigit0 && key <= VirtualKey::kDigit9) ||
                              (key >= VirtualKey::kNumpad0 && key <= VirtualKey::kNumpad9) ||
                              key == VirtualKey::kNumpadDecimal || key == VirtualKey::kOther;
  // Ctrl with a digit or a sign types nothing, unless the layout makes it a
  // control code. Named keys that do not type (cursor keys, Delete, F1..F12,
  // modifiers, ...) give only their key-down: Delete's X11 text (127) is no
  // character here.
  if (types_its_text) out.characters = ctrl ? ControlCharactersOf(text) : Cp932Of(text);
  return out;
}

std::optional<VirtualKey> TranslateKeyRelease(int qt_key, Qt::KeyboardModifiers modifiers) {
  if (qt_key == 0 || qt_key == Qt::Key_unknown) return std::nullopt;
  if (LeftToDesktop(qt_key, modifiers)) return std::nullopt;
  VirtualKey key = VirtualKeyFor(qt_key, (modifiers & Qt::KeypadModifier) != 0);
  if (key == VirtualKey::kPause && (modifiers & Qt::ControlModifier) != 0) key = VirtualKey::kCancel;
  return key;
}

}  // namespace glidebox
