#include "screen/window_system/win32/win32_window_system.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "screen/screen_texts.h"
#include "screen/window_system/scroll_layout.h"
#include "screen/window_system/whole_pixel_scale.h"
#include "screen/window_system/win32/win32_text.h"

namespace glidebox {
namespace {

constexpr wchar_t kClassName[] = L"glidebox";
// The scroll bars come and go with ShowScrollBar, by the scroll rule.
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
// System commands must leave the low four bits to the system.
constexpr UINT kCopyTextCommand = 0x0100;
constexpr UINT kCopyPictureCommand = 0x0110;
constexpr int kCursorHeight = 2;
constexpr int kIconResource = 1;
constexpr UINT kShowLargestMessage = WM_APP + 1;  // the window's own: maximise it

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The system's Sleep, in whole milliseconds (kept by the program's 1 ms timer resolution).
void SleepUntil(std::chrono::steady_clock::time_point end) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
  if (left > 0) ::Sleep(static_cast<DWORD>(left));
}

BITMAPINFO TopDownBitmap(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // rows from the top, as the picture keeps them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;  // 0xFFRRGGBB words are BGRA bytes
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace

Win32WindowSystem::Win32WindowSystem(HINSTANCE instance) : instance_(instance) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = &Win32WindowSystem::WindowProcedure;
  window_class.hInstance = instance_;
  window_class.hIcon = ::LoadIconW(instance_, MAKEINTRESOURCEW(kIconResource));
  window_class.hIconSm = window_class.hIcon;
  window_class.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  window_class.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
  window_class.lpszClassName = kClassName;
  ::RegisterClassExW(&window_class);
}

Win32WindowSystem::~Win32WindowSystem() {
  // The picture source may be gone already: nothing more is presented.
  changed_.Clear();
  DestroyMainWindow();
  ::UnregisterClassW(kClassName, instance_);
}

// --- the main window ---

int Win32WindowSystem::Scale() const {
  const UINT dpi = window_ != nullptr ? ::GetDpiForWindow(window_) : 96;
  return DevicePixelsPerPicturePixel(dpi / 96.0);
}

SIZE Win32WindowSystem::WindowSizeForClient(int width, int height) const {
  RECT rect{0, 0, width, height};
  const UINT dpi = window_ != nullptr ? ::GetDpiForWindow(window_) : 96;
  ::AdjustWindowRectExForDpi(&rect, kStyle, FALSE, 0, dpi);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

bool Win32WindowSystem::CreateMainWindow(const WindowSpec& window_spec, PictureSource& picture) {
  if (window_ != nullptr || window_spec.client_width <= 0 || window_spec.client_height <= 0) return false;
  spec_ = window_spec;
  picture_ = &picture;
  scroll_x_ = scroll_y_ = 0;
  const int width = picture.Width(), height = picture.Height();
  shown_.Reset(width > 0 && height > 0 ? picture.Pixels() : nullptr, width, height);
  changed_.Clear();
  // The window's top-left corner at the top-left corner of the primary screen's
  // work area (beside a task bar placed at the left or the top, not under it).
  POINT corner{0, 0};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (::GetMonitorInfoW(::MonitorFromPoint(corner, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
    corner = {monitor.rcWork.left, monitor.rcWork.top};
  }
  window_ = ::CreateWindowExW(0, kClassName, WideFromUtf8(window_spec.title).c_str(), kStyle, corner.x, corner.y,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance_, this);
  if (window_ == nullptr) {
    picture_ = nullptr;
    return false;
  }
  // The display's refresh rate; 0 or 1 mean the hardware's default, which it does not tell.
  if (HDC dc = ::GetDC(window_)) {
    pace_.Reset(::GetDeviceCaps(dc, VREFRESH));
    ::ReleaseDC(window_, dc);
  } else {
    pace_.Reset(0);
  }
  const SIZE size = WindowSizeForClient(spec_.client_width * Scale(), spec_.client_height * Scale());
  ::SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  AddCopyMenu();
  UpdateScrollBars();
  // Maximised is the window at its largest size, which is its first (see ShowLargest).
  ::ShowWindow(window_, window_spec.show == ShowState::kMinimised ? SW_SHOWMINIMIZED : SW_SHOWNORMAL);
  ::UpdateWindow(window_);
  return true;
}

void Win32WindowSystem::ShowLargest() {
  // Maximising gives the window its largest size in the normal state, moved
  // only as far as it must be to lie inside the screen's work area. In the
  // maximised state a window manager told by Wine would make the frame fill
  // the screen around the smaller window, whatever its largest size.
  if (::IsIconic(window_) || ::IsZoomed(window_)) ::ShowWindow(window_, SW_RESTORE);
  const SIZE size = WindowSizeForClient(spec_.client_width * Scale(), spec_.client_height * Scale());
  RECT now;
  ::GetWindowRect(window_, &now);
  POINT corner{now.left, now.top};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (::GetMonitorInfoW(::MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor)) {
    corner.x = std::max(monitor.rcWork.left, std::min<LONG>(corner.x, monitor.rcWork.right - size.cx));
    corner.y = std::max(monitor.rcWork.top, std::min<LONG>(corner.y, monitor.rcWork.bottom - size.cy));
  }
  ::SetWindowPos(window_, nullptr, corner.x, corner.y, size.cx, size.cy, SWP_NOZORDER | SWP_FRAMECHANGED);
}

void Win32WindowSystem::AddCopyMenu() {
  HMENU system = ::GetSystemMenu(window_, FALSE);
  HMENU copy = ::CreatePopupMenu();
  if (system == nullptr || copy == nullptr) return;
  ::AppendMenuW(copy, MF_STRING, kCopyTextCommand, WideFromCp932(texts::kCopyText).c_str());
  ::AppendMenuW(copy, MF_STRING, kCopyPictureCommand, WideFromCp932(texts::kCopyTextAndPicture).c_str());
  ::AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuW(system, MF_POPUP, reinterpret_cast<UINT_PTR>(copy), WideFromCp932(texts::kCopyMenu).c_str());
}

void Win32WindowSystem::DestroyMainWindow() {
  if (window_ == nullptr) return;
  // The last picture is shown, however briefly, before the window goes.
  try {
    Present();
  } catch (...) {
    // A picture that cannot be read any more is simply not shown.
  }
  HWND window = std::exchange(window_, nullptr);
  ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);  // nothing more reaches this object
  ::DestroyWindow(window);
  picture_ = nullptr;
  changed_.Clear();
  // Messages for the window go with it; the quit message is the thread's own.
  KeepOnlyQuit(waiting_);
}

bool Win32WindowSystem::MainWindowExists() const { return window_ != nullptr; }

void Win32WindowSystem::Invalidate(const PixelRect& changed) {
  if (window_ == nullptr || changed.Empty()) return;
  changed_.Add(changed);
}

void Win32WindowSystem::Present() {
  if (window_ == nullptr || picture_ == nullptr || changed_.Empty()) return;
  const std::vector<PixelRect> changed = changed_.rects();
  changed_.Clear();
  // Only pixels that differ from what is shown go to the display; a
  // presentation that changes nothing is no frame.
  const std::vector<PixelRect> differing = shown_.Take(picture_->Pixels(), changed);
  if (differing.empty()) return;
  pace_.Framed(FramePace::Clock::now());
  const int scale = Scale();
  const int left = scroll_x_ * spec_.cell_width, top = scroll_y_ * spec_.cell_height;
  for (const PixelRect& box : differing) {
    const RECT on_screen{(box.x - left) * scale, (box.y - top) * scale, (box.x + box.width - left) * scale,
                         (box.y + box.height - top) * scale};
    ::InvalidateRect(window_, &on_screen, FALSE);
  }
  ::UpdateWindow(window_);  // painted now, from the snapshot just taken
  RethrowCaught();
}

void Win32WindowSystem::PresentIfDue() {
  if (!changed_.Empty() && pace_.Due(FramePace::Clock::now())) Present();
}

void Win32WindowSystem::Paint() {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(window_, &paint);
  if (picture_ != nullptr) {
    // The snapshot, never the live picture: the program may be half-way through drawing.
    const std::uint32_t* pixels = shown_.pixels();
    const int width = shown_.width(), height = shown_.height();
    const BITMAPINFO info = TopDownBitmap(width, height);
    const int scale = Scale();
    const int left = scroll_x_ * spec_.cell_width, top = scroll_y_ * spec_.cell_height;
    if (scale == 1) {
      ::SetDIBitsToDevice(dc, -left, -top, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                          static_cast<UINT>(height), pixels, &info, DIB_RGB_COLORS);
    } else {
      ::SetStretchBltMode(dc, COLORONCOLOR);
      ::StretchDIBits(dc, -left * scale, -top * scale, width * scale, height * scale, 0, 0, width, height, pixels,
                      &info, DIB_RGB_COLORS, SRCCOPY);
    }
    // Beyond the picture (a maximised window on a larger screen): black.
    RECT client;
    ::GetClientRect(window_, &client);
    const RECT right{(width - left) * scale, 0, client.right, client.bottom};
    const RECT below{0, (height - top) * scale, client.right, client.bottom};
    if (!Empty(right)) ::FillRect(dc, &right, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    if (!Empty(below)) ::FillRect(dc, &below, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  }
  ::EndPaint(window_, &paint);
}

void Win32WindowSystem::UpdateScrollBars() {
  if (window_ == nullptr) return;
  // The rule applies to the view beside the bars; the window's inside is the
  // client area with the room of the bars shown now.
  RECT client;
  ::GetClientRect(window_, &client);
  const LONG_PTR style = ::GetWindowLongPtrW(window_, GWL_STYLE);
  const UINT dpi = ::GetDpiForWindow(window_);
  const int bar_width = ::GetSystemMetricsForDpi(SM_CXVSCROLL, dpi);
  const int bar_height = ::GetSystemMetricsForDpi(SM_CYHSCROLL, dpi);
  const int inside_width = client.right + ((style & WS_VSCROLL) != 0 ? bar_width : 0);
  const int inside_height = client.bottom + ((style & WS_HSCROLL) != 0 ? bar_height : 0);
  const int scale = Scale();
  const ScrollLayout layout = LayOutScrollBars(
      spec_.client_width / spec_.cell_width, spec_.client_height / spec_.cell_height, spec_.cell_width * scale,
      spec_.cell_height * scale, inside_width, inside_height, bar_width, bar_height);
  scroll_x_ = layout.horizontal.Clamp(scroll_x_);
  scroll_y_ = layout.vertical.Clamp(scroll_y_);
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_POS | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 0, 1, 0, 0};
  info.nMax = layout.horizontal.max_position;
  info.nPos = scroll_x_;
  if (layout.horizontal.shown) ::SetScrollInfo(window_, SB_HORZ, &info, TRUE);
  info.nMax = layout.vertical.max_position;
  info.nPos = scroll_y_;
  if (layout.vertical.shown) ::SetScrollInfo(window_, SB_VERT, &info, TRUE);
  // Showing or hiding a bar resizes the client area, which comes back here
  // through WM_SIZE and settles at the same layout.
  ::ShowScrollBar(window_, SB_HORZ, layout.horizontal.shown);
  ::ShowScrollBar(window_, SB_VERT, layout.vertical.shown);
  ::InvalidateRect(window_, nullptr, FALSE);
}

void Win32WindowSystem::Scroll(int bar, WPARAM request) {
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  ::GetScrollInfo(window_, bar, &info);
  int position = info.nPos;
  switch (LOWORD(request)) {
    case SB_LINEUP:
    case SB_PAGEUP: --position; break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN: ++position; break;
    case SB_TOP: position = info.nMin; break;
    case SB_BOTTOM: position = info.nMax; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = info.nTrackPos; break;
    default: return;
  }
  position = std::clamp(position, info.nMin, info.nMax);
  (bar == SB_HORZ ? scroll_x_ : scroll_y_) = position;
  info.fMask = SIF_POS;
  info.nPos = position;
  ::SetScrollInfo(window_, bar, &info, TRUE);
  ::InvalidateRect(window_, nullptr, FALSE);
  if (cursor_visible_) SetTextCursor(true, cursor_column_, cursor_row_);  // the caret moves with the view
}

bool Win32WindowSystem::IsMainWindowEnabled() const { return window_ != nullptr && ::IsWindowEnabled(window_); }

void Win32WindowSystem::SetMainWindowEnabled(bool enabled) {
  if (window_ != nullptr) ::EnableWindow(window_, enabled ? TRUE : FALSE);
}

void Win32WindowSystem::FocusMainWindow() {
  if (window_ == nullptr) return;
  ::SetForegroundWindow(window_);
  ::SetFocus(window_);
}

void Win32WindowSystem::SetTextCursor(bool visible, int column, int row) {
  if (window_ == nullptr) return;
  if (cursor_visible_) ::DestroyCaret();
  cursor_visible_ = visible;
  cursor_column_ = column;
  cursor_row_ = row;
  if (!visible) return;
  // A blinking bar over the bottom of the cell.
  const int scale = Scale();
  ::CreateCaret(window_, nullptr, spec_.cell_width * scale, kCursorHeight * scale);
  ::SetCaretPos((column - scroll_x_) * spec_.cell_width * scale,
                ((row - scroll_y_ + 1) * spec_.cell_height - kCursorHeight) * scale);
  ::ShowCaret(window_);
}

// --- the window procedure ---

LRESULT CALLBACK Win32WindowSystem::WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32WindowSystem*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr || (self->window_ != nullptr && self->window_ != window)) {
    return ::DefWindowProcW(window, message, wparam, lparam);
  }
  if (self->window_ == nullptr) self->window_ = window;  // messages sent while it is being made
  try {
    return self->Handle(message, wparam, lparam);
  } catch (...) {
    // No exception crosses the system's frames: it is rethrown once they have returned.
    if (!self->caught_) self->caught_ = std::current_exception();
    return 0;
  }
}

bool Win32WindowSystem::HandleKey(UINT message, WPARAM wparam, LPARAM lparam) {
  const bool alt = (lparam & (1 << 29)) != 0;
  const bool extended = (lparam & (1 << 24)) != 0;
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // Combinations with Alt belong to the desktop (Alt+F4, Alt+Space); Alt alone and F10 are keys.
      if (message == WM_SYSKEYDOWN && alt && wparam != VK_MENU) return false;
      const VirtualKey key = VirtualKeyForWin32(wparam, extended);
      Push(Message{MessageKind::kKeyDown, key});
      // Ctrl+Break types the interrupt code whether or not the layout makes a character of it.
      cancel_typed_ = key == VirtualKey::kCancel;
      if (cancel_typed_) Push(Message{MessageKind::kChar, VirtualKey::kNone, 3});
      return message == WM_KEYDOWN;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (message == WM_SYSKEYUP && alt && wparam != VK_MENU) return false;
      Push(Message{MessageKind::kKeyUp, VirtualKeyForWin32(wparam, extended)});
      return message == WM_KEYUP;
    case WM_CHAR: {
      if (cancel_typed_ && wparam == 3) {
        cancel_typed_ = false;
        return true;
      }
      for (const char byte : chars_.Take(static_cast<wchar_t>(wparam))) {
        Push(Message{MessageKind::kChar, VirtualKey::kNone, static_cast<std::uint8_t>(byte)});
      }
      return true;
    }
    default: return false;
  }
}

LRESULT Win32WindowSystem::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
      if (HandleKey(message, wparam, lparam)) return 0;
      break;
    case WM_CLOSE:  // the close button, the system menu's Close, Alt+F4, the taskbar
      Push(Message{MessageKind::kClose});
      return 0;
    case WM_QUERYENDSESSION: {
      if (!sent_handler_) return TRUE;
      end_session_agreed_ = true;  // a handler that does not answer lets the log-off go ahead
      sent_handler_(Message{MessageKind::kQueryEndSession});
      return end_session_agreed_ ? TRUE : FALSE;
    }
    case WM_ENDSESSION:
      // Sent once the session really ends; Windows may end the process soon after
      // this returns, so the program's end begins here (the window goes, the quit
      // is posted). A log-off that was cancelled after all changes nothing.
      if (wparam != FALSE && sent_handler_) sent_handler_(Message{MessageKind::kEndSession});
      return 0;
    case WM_SYSCOMMAND:
      if ((wparam & 0xFFF0) == SC_MAXIMIZE) {
        // Later, outside the message: Wine sends SC_MAXIMIZE while it takes the
        // window manager's maximising in, and passes a change made inside it on.
        ::PostMessageW(window_, kShowLargestMessage, 0, 0);
        return 0;
      }
      if ((wparam & 0xFFF0) == kCopyTextCommand) {
        Push(Message{MessageKind::kCopyText});
        return 0;
      }
      if ((wparam & 0xFFF0) == kCopyPictureCommand) {
        Push(Message{MessageKind::kCopyPicture});
        return 0;
      }
      break;
    case WM_CONTEXTMENU: {
      // Right-click or the Menu key: the system menu, with the copy commands, where the pointer is.
      POINT at{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      if (at.x == -1 && at.y == -1) {
        at = {0, 0};
        ::ClientToScreen(window_, &at);
      }
      const UINT command = static_cast<UINT>(::TrackPopupMenu(
          ::GetSystemMenu(window_, FALSE), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr));
      if (command != 0) ::PostMessageW(window_, WM_SYSCOMMAND, command, 0);
      return 0;
    }
    case WM_GETMINMAXINFO: {
      // Never larger than the picture: maximised it is its full size.
      auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
      const SIZE largest = WindowSizeForClient(spec_.client_width * Scale(), spec_.client_height * Scale());
      info->ptMaxTrackSize = {largest.cx, largest.cy};
      info->ptMaxSize = {largest.cx, largest.cy};
      return 0;
    }
    case kShowLargestMessage: ShowLargest(); return 0;
    case WM_SIZE: UpdateScrollBars(); return 0;
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      ::SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      UpdateScrollBars();
      return 0;
    }
    case WM_HSCROLL: Scroll(SB_HORZ, wparam); return 0;
    case WM_VSCROLL: Scroll(SB_VERT, wparam); return 0;
    case WM_SETFOCUS:  // the caret belongs to the window with the focus
      if (cursor_visible_) SetTextCursor(true, cursor_column_, cursor_row_);
      break;
    case WM_KILLFOCUS:
      if (cursor_visible_) ::DestroyCaret();
      break;
    case WM_ERASEBKGND: return 1;  // the picture covers the client area
    case WM_PAINT: Paint(); return 0;
    default: break;
  }
  return ::DefWindowProcW(window_, message, wparam, lparam);
}

// --- the message queue ---

void Win32WindowSystem::RethrowCaught() {
  if (caught_) std::rethrow_exception(std::exchange(caught_, nullptr));
}

void Win32WindowSystem::Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;  // the program's quit is its own message
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
    RethrowCaught();
  }
}

std::optional<Message> Win32WindowSystem::PeekMessage(bool keyboard_only) {
  Pump();
  const std::optional<std::size_t> first = FirstWaiting(waiting_, keyboard_only);
  if (!first) return std::nullopt;
  return waiting_[*first];
}

std::optional<Message> Win32WindowSystem::TakeMessage(bool keyboard_only) {
  std::optional<std::size_t> first = FirstWaiting(waiting_, keyboard_only);
  if (!first) {
    Pump();
    first = FirstWaiting(waiting_, keyboard_only);
  }
  if (!first) return std::nullopt;
  const Message message = waiting_[*first];
  waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(*first));
  return message;
}

void Win32WindowSystem::WaitMessage() {
  PresentIfDue();
  Pump();
  // Blocks in the system until something arrives: no processor time. A
  // presentation held back for the display's pace ends the wait when due.
  while (waiting_.empty()) {
    if (!changed_.Empty() && window_ != nullptr) {
      const auto wait =
          std::chrono::ceil<std::chrono::milliseconds>(pace_.NextFrame() - FramePace::Clock::now()).count();
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::max<decltype(wait)>(wait, 0)),
                                  QS_ALLINPUT);
    } else {
      ::WaitMessage();
    }
    PresentIfDue();
    Pump();
  }
}

void Win32WindowSystem::PostQuit() { Push(Message{MessageKind::kQuit}); }

bool Win32WindowSystem::IsKeyHeld(VirtualKey key) const {
  const int vk = Win32KeyFor(key);
  return vk != 0 && (::GetKeyState(vk) & 0x8000) != 0;
}

void Win32WindowSystem::SetSentMessageHandler(std::function<void(const Message&)> handler) {
  sent_handler_ = std::move(handler);
}

void Win32WindowSystem::AnswerEndSession(bool agree) { end_session_agreed_ = agree; }

// --- time and sound ---

void Win32WindowSystem::Sleep(int milliseconds) {
  // No message is handled during a pause, but what was drawn reaches the
  // screen: at once when a display refresh has passed since the last frame,
  // else as soon as one has, part-way through the pause. The pause lasts as
  // long either way; one of no length presents only what is due.
  using Clock = FramePace::Clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
  if (!changed_.Empty()) {
    const Clock::time_point due = pace_.NextFrame();
    if (due < end) {
      SleepUntil(due);
      Present();
    }
  }
  SleepUntil(end);
}

void Win32WindowSystem::Beep() { ::MessageBeep(MB_OK); }

std::int64_t Win32WindowSystem::NowMilliseconds() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

// --- modal message box ---

std::optional<BoxAnswer> Win32WindowSystem::ShowMessageBox(const MessageBoxRequest& request) {
  Present();                  // whatever is pending, before the box's own loop takes over
  UINT type = MB_DEFBUTTON1;  // the first button of the set is the default one
  switch (request.buttons) {
    case ButtonSet::kOk: type |= MB_OK; break;
    case ButtonSet::kOkCancel: type |= MB_OKCANCEL; break;
    case ButtonSet::kAbortRetryIgnore: type |= MB_ABORTRETRYIGNORE; break;
    case ButtonSet::kYesNoCancel: type |= MB_YESNOCANCEL; break;
    case ButtonSet::kYesNo: type |= MB_YESNO; break;
    case ButtonSet::kRetryCancel: type |= MB_RETRYCANCEL; break;
  }
  switch (request.icon) {
    case BoxIcon::kStop: type |= MB_ICONSTOP; break;
    case BoxIcon::kQuestion: type |= MB_ICONQUESTION; break;
    case BoxIcon::kExclamation: type |= MB_ICONEXCLAMATION; break;
    case BoxIcon::kInformation: type |= MB_ICONINFORMATION; break;
    case BoxIcon::kNone: break;
  }
  HWND owner = request.owned_by_main_window ? window_ : nullptr;
  if (owner == nullptr) type |= MB_TASKMODAL;
  const int answer =
      ::MessageBoxW(owner, WideFromCp932(request.text).c_str(), WideFromCp932(request.caption).c_str(), type);
  RethrowCaught();
  switch (answer) {
    case IDOK: return BoxAnswer::kOk;
    // A Yes/No box has no Cancel button, yet Wine's answers IDCANCEL for Esc
    // and its close button: that is No, as Esc is in the other backends' boxes.
    case IDCANCEL: return request.buttons == ButtonSet::kYesNo ? BoxAnswer::kNo : BoxAnswer::kCancel;
    case IDABORT: return BoxAnswer::kAbort;
    case IDRETRY: return BoxAnswer::kRetry;
    case IDIGNORE: return BoxAnswer::kIgnore;
    case IDYES: return BoxAnswer::kYes;
    case IDNO: return BoxAnswer::kNo;
    default: return std::nullopt;
  }
}

}  // namespace glidebox
