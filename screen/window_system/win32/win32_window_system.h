#pragma once
// The window system on Win32, for glidebox.exe: a top-level window of its own
// class showing the picture through GDI, the thread's message queue, MessageBoxW,
// the clipboard, MessageBeep and Sleep. Unicode (W) functions only.
//
// The window procedure never calls into the program: it turns key, close and
// menu messages into Messages in a queue of this backend, which the program
// reads at its message processing points. Windows pumps the thread's queue only
// inside PeekMessage, TakeMessage, WaitMessage and a message box's modal loop.
// The one exception is the log-off query (WM_QUERYENDSESSION), which Windows
// sends synchronously and which goes to the sent-message handler; an exception
// thrown there is kept and rethrown once the window procedure has returned.
//
// Presentation: Invalidate only collects the changed rectangles. They are
// presented (copied from the picture into the window's snapshot and painted at
// once) at most once per display refresh, and only where the program rests: in
// Sleep and WaitMessage, before a message box and before the window goes.
// WM_PAINT paints only from the snapshot, so whatever Windows repaints on its
// own (uncovered, restored, scrolled) is one state the picture really had.

#include <windows.h>

#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "screen/window_system/changed_area.h"
#include "screen/window_system/frame_pace.h"
#include "screen/window_system/picture_snapshot.h"
#include "screen/window_system/win32/win32_keys.h"
#include "screen/window_system/window_system.h"

namespace glidebox {

class Win32WindowSystem final : public WindowSystem {
 public:
  explicit Win32WindowSystem(HINSTANCE instance);
  ~Win32WindowSystem() override;
  Win32WindowSystem(const Win32WindowSystem&) = delete;
  Win32WindowSystem& operator=(const Win32WindowSystem&) = delete;

  bool CreateMainWindow(const WindowSpec& window_spec, PictureSource& picture) override;
  void DestroyMainWindow() override;
  bool MainWindowExists() const override;
  void Invalidate(const PixelRect& changed) override;
  bool IsMainWindowEnabled() const override;
  void SetMainWindowEnabled(bool enabled) override;
  void FocusMainWindow() override;
  void SetTextCursor(bool visible, int column, int row) override;

  std::optional<Message> PeekMessage(bool keyboard_only) override;
  std::optional<Message> TakeMessage(bool keyboard_only) override;
  void WaitMessage() override;
  void PostQuit() override;
  bool IsKeyHeld(VirtualKey key) const override;
  void SetSentMessageHandler(std::function<void(const Message&)> handler) override;
  void AnswerEndSession(bool agree) override;

  void Sleep(int milliseconds) override;
  void Beep() override;
  std::int64_t NowMilliseconds() const override;

  std::optional<BoxAnswer> ShowMessageBox(const MessageBoxRequest& request) override;

  ClipboardResult SetClipboardText(const std::string& utf8) override;
  ClipboardResult SetClipboardPicture(const std::uint32_t* pixels, int width, int height) override;

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  bool HandleKey(UINT message, WPARAM wparam, LPARAM lparam);
  void Pump();
  // Takes what changed into the snapshot and paints the pixels that differ
  // before returning.
  void Present();
  // Presents when something changed and a display refresh has passed since the last frame.
  void PresentIfDue();
  void Paint();
  void UpdateScrollBars();
  void Scroll(int bar, WPARAM request);
  void AddCopyMenu();
  void ShowLargest();
  int Scale() const;
  SIZE WindowSizeForClient(int width, int height) const;
  void Push(const Message& message) { waiting_.push_back(message); }
  void RethrowCaught();

  HINSTANCE instance_;
  HWND window_ = nullptr;
  PictureSource* picture_ = nullptr;
  WindowSpec spec_;
  std::deque<Message> waiting_;
  PictureSnapshot shown_;  // what the window shows
  ChangedArea changed_;    // picture pixels changed since they were last presented
  FramePace pace_;
  int scroll_x_ = 0, scroll_y_ = 0;  // the view's start, in cells
  bool cursor_visible_ = false;
  int cursor_column_ = 0, cursor_row_ = 0;
  bool cancel_typed_ = false;  // Ctrl+Break's key-down typed the interrupt code already
  Win32CharDecoder chars_;
  std::function<void(const Message&)> sent_handler_;
  bool end_session_agreed_ = true;
  std::exception_ptr caught_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace glidebox
