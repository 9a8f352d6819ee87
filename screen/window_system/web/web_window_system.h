#pragma once
// The window system of the browser build: the page draws the window (title bar,
// close button, the picture on a canvas, the copy menu, the message boxes) and
// hands its events over; the program's one thread blocks in Sleep, WaitMessage
// and ShowMessageBox through Asyncify, which gives the page back to the browser
// meanwhile. The page's side is web_page.js.
//
// Presentation: the shared presenter (picture_presenter.h) takes the changed
// pixels as a snapshot where the program rests (Sleep, also Sleep(0),
// WaitMessage), before a box opens and before the window goes, and hands over
// the boxes that changed at every rest; the page puts them on the canvas at
// most once per animation frame (a second hand-over within a frame waits for
// the next), and asks for no animation frame while nothing is handed over.
//
// The copy menu: while it is open, the program's looks at its messages (the
// check points, the key waits) wait until it has closed, as a desktop's menu
// loop holds the program that opened it.

#include <cstdint>
#include <set>
#include <vector>

#include "screen/window_system/message_queue.h"
#include "screen/window_system/picture_presenter.h"
#include "screen/window_system/window_system.h"

namespace glidebox {

class WebWindowSystem final : public WindowSystem, private PicturePresenter::Platform {
 public:
  WebWindowSystem();

  bool CreateMainWindow(const WindowSpec& window_spec, PictureSource& picture) override;
  void DestroyMainWindow() override;
  bool MainWindowExists() const override { return presenter_.open(); }
  void Invalidate(const PixelRect& changed) override;
  bool IsMainWindowEnabled() const override { return enabled_; }
  void SetMainWindowEnabled(bool enabled) override { enabled_ = enabled; }
  void FocusMainWindow() override {}
  void SetTextCursor(bool visible, int column, int row) override;

  std::optional<Message> PeekMessage(bool keyboard_only) override;
  std::optional<Message> TakeMessage(bool keyboard_only) override;
  void WaitMessage() override;
  void PostQuit() override;
  bool IsKeyHeld(VirtualKey key) const override { return held_.count(key) != 0; }
  void SetSentMessageHandler(std::function<void(const Message&)>) override {}  // the browser asks nothing synchronously
  void AnswerEndSession(bool) override {}

  void Sleep(int milliseconds) override;
  void Beep() override;
  std::int64_t NowMilliseconds() const override;

  std::optional<BoxAnswer> ShowMessageBox(const MessageBoxRequest& request) override;

  ClipboardResult SetClipboardText(const std::string& utf8) override;
  ClipboardResult SetClipboardPicture(const std::uint32_t* pixels, int width, int height) override;

 private:
  void TakePageEvents();
  // Returns once the page's copy menu is closed.
  void HoldWhileMenuOpen();
  // --- PicturePresenter::Platform ---
  PicturePresenter::Clock::time_point Now() const override;
  // Converts the boxes for the canvas and hands them over in one.
  void PutOnScreen(const PictureSnapshot& shown, const std::vector<PixelRect>& boxes, bool at_once) override;
  void SleepUntil(PicturePresenter::Clock::time_point end) override;
  // Takes the page's events once its copy menu is closed: every look at the
  // messages starts here.
  void HandleEvents() override;
  void WaitForEvent(std::optional<PicturePresenter::Clock::time_point> deadline) override;
  // Gives the browser a turn (painting, input) when the program has run for a
  // frame's time without one.
  void YieldWhenDue();

  PicturePresenter presenter_;
  bool enabled_ = true;
  std::vector<std::uint8_t> rgba_;  // the snapshot as the canvas takes it
  MessageQueue queue_;
  std::set<VirtualKey> held_;
  double last_yield_ = 0;
};

}  // namespace glidebox
