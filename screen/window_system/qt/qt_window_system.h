#pragma once
// The window system on Qt 6 Widgets, for the desktop program.
//
// The program's routine runs on the GUI thread and there is no Qt event loop
// of its own: Qt's events are processed only inside PeekMessage, TakeMessage,
// WaitMessage and a message box's modal loop, that is at the program's message
// processing points. Qt handlers never call into the program: they turn key
// presses, close requests and menu commands into Messages in a queue of this
// backend. The desktop session's log-off query and end arrive the same way
// (from the session client, see JoinSession); the sent-message handler is
// never called. An exception raised inside Qt (a picture source failing while
// painting) is caught there and rethrown once Qt has returned, so no exception
// ever crosses a Qt frame. A window destroyed while Qt is on the stack is
// hidden at once and deleted only once Qt has returned, since one of its own
// handlers (a context menu's loop) may be running.
//
// Presentation: the shared presenter (picture_presenter.h) keeps the schedule
// and the snapshot; the window paints only from that snapshot, so the screen
// always shows a state that the picture really had, and never one half-way
// through a step. A presentation in a pause paints at once; one in a key wait
// or before a box is painted by the event processing that follows.
//
// A QApplication must exist for the whole life of the backend.

#include <QElapsedTimer>
#include <QTimer>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <chrono>
#include <exception>
#include <memory>

#include "screen/window_system/message_queue.h"
#include "screen/window_system/picture_presenter.h"
#include "screen/window_system/qt/desktop_session.h"
#include "screen/window_system/qt/shown_picture.h"
#include "screen/window_system/window_system.h"

namespace glidebox {

class QtMainWindow;

class QtWindowSystem final : public WindowSystem, public DesktopSession::Listener, private PicturePresenter::Platform {
 public:
  QtWindowSystem();
  ~QtWindowSystem() override;
  QtWindowSystem(const QtWindowSystem&) = delete;
  QtWindowSystem& operator=(const QtWindowSystem&) = delete;

  bool CreateMainWindow(const WindowSpec& window_spec, PictureSource& picture) override;
  void DestroyMainWindow() override;
  bool MainWindowExists() const override;
  void Invalidate(const PixelRect& changed) override;
  bool IsMainWindowEnabled() const override;
  void SetMainWindowEnabled(bool enabled) override;
  void FocusMainWindow() override;
  void SetTextCursor(bool visible, int column, int row) override;
  void SetMainWindowTitle(const std::string& utf8) override;

  std::optional<Message> PeekMessage(bool keyboard_only) override;
  std::optional<Message> TakeMessage(bool keyboard_only) override;
  void WaitMessage() override;
  void PostQuit() override;
  bool IsKeyHeld(VirtualKey key) const override;
  void SetSentMessageHandler(std::function<void(const Message&)> handler) override;
  void AnswerEndSession(bool agree) override;
  void SetResizeHandler(std::function<void(int client_width, int client_height)> handler) override;

  void Sleep(int milliseconds) override;
  void Beep() override;
  std::int64_t NowMilliseconds() const override;

  std::optional<BoxAnswer> ShowMessageBox(const MessageBoxRequest& request) override;

  ClipboardResult SetClipboardText(const std::string& utf8) override;
  ClipboardResult SetClipboardPicture(const std::uint32_t* pixels, int width, int height) override;

  // The window while it exists (tests drive it with Qt events).
  QtMainWindow* main_window() const;
  // Joins the desktop session: its log-off query reaches the program as a
  // kQueryEndSession message, and AnswerEndSession's answer goes back to it;
  // its end is a kEndSession message. A query still unanswered when the
  // window is destroyed is agreed to.
  void JoinSession(std::unique_ptr<DesktopSession> session);

  // --- DesktopSession::Listener ---
  void QueryEndSession() override;
  void WithdrawQuery() override;
  void EndSession() override;

 private:
  void ProcessEvents(bool wait);
  // Counts the Qt event processing on the stack; a window closed meanwhile
  // is deleted when the outermost one returns.
  class InsideQt;
  using Clock = PicturePresenter::Clock;
  // --- PicturePresenter::Platform ---
  Clock::time_point Now() const override;
  // Paints the boxes: at once, or at Qt's next event processing.
  void PutOnScreen(const PictureSnapshot& shown, const std::vector<PixelRect>& boxes, bool at_once) override;
  void BeforeShownChanges() override;
  void SleepUntil(Clock::time_point end) override;
  void HandleEvents() override;
  void WaitForEvent(std::optional<Clock::time_point> deadline) override;
  void RethrowCaught();
  void CaptureCurrentException();

  std::unique_ptr<QtMainWindow> window_;
  std::unique_ptr<QtMainWindow> closed_window_;  // hidden, deleted once Qt has returned
  int inside_qt_ = 0;
  PicturePresenter presenter_;
  ShownPicture shown_;  // the presenter's snapshot, as the window paints it
  MessageQueue waiting_;
  QTimer frame_due_;                 // wakes a key wait when a held-back presentation falls due
  Clock::time_point last_events_{};  // when PeekMessage last let Qt process its events
  std::function<void(const Message&)> sent_handler_;  // kept, never called
  std::unique_ptr<DesktopSession> session_;
  bool query_waiting_ = false;  // a log-off query was queued and is not answered yet
  std::function<void(int, int)> resize_handler_;
  std::exception_ptr caught_;
  QElapsedTimer clock_;
};

}  // namespace glidebox
