#pragma once
// The window system as the program sees it: one main window showing a retained
// picture, a queue of messages for it, sleeping, the alert sound, modal message
// boxes and the clipboard. The game and the run-time frame reach the platform only
// through this interface. Four backends live beside it, a folder each: headless/
// (no display: a virtual clock and scripted input, for replays and tests), qt/
// (the desktop, X11 and Wayland), win32/ (Windows) and web/ (the browser's page).
//
// What backends share is written once, platform-free, beside this header; a new
// backend builds on it and keeps only what is its platform's:
// - message_queue.h: the queue of messages (message.h), its keyboard-only look,
//   and the window's end, which keeps only the quit message (every backend);
// - picture_presenter.h: the presentation contract (see Invalidate) with the
//   changed area, the snapshot the screen shows and the display's pace, given
//   the platform's primitives: put pixels on the screen, sleep, wait for an
//   event until a deadline, the clock (every backend that shows the picture);
// - scroll_rule.h and scroll_layout.h: which scroll bars the window shows;
// - whole_pixel_scale.h: how large the picture is shown on a dense display;
// - box_buttons.h: the buttons of each message box's set, as their answers;
// - virtual_key.h: the keys that key events are translated to.
// Their tests (tests/screen) hold for every backend; each backend's own tests
// (tests/headless, qt, windows, web) show its platform's part.
//
// Threading and re-entrancy: everything is called on the program's one thread.
// A backend never calls back into the program while it is not inside one of the
// message calls (PeekMessage, TakeMessage, WaitMessage) or ShowMessageBox; the only
// call-back is the sent-message handler (see SetSentMessageHandler).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "screen/window_system/message.h"
#include "screen/window_system/pixel_rect.h"

namespace glidebox {

// The window's picture: the drawing surface with the text layer drawn over it.
// Pixels are 32-bit words 0xFFRRGGBB, row after row, Width() words a row.
class PictureSource {
 public:
  virtual ~PictureSource() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Valid until the next drawing operation or text-layer change.
  virtual const std::uint32_t* Pixels() = 0;
};

enum class ShowState : std::uint8_t { kNormal, kMinimised, kMaximised };

struct WindowSpec {
  std::string title;     // UTF-8 (the program's base name)
  int client_width = 0;  // first and largest client size, in pixels
  int client_height = 0;
  int cell_width = 8;  // the base cell: the unit of scrolling
  int cell_height = 16;
  ShowState show = ShowState::kNormal;
};

// Button sets, icons and answers, numbered as the program's message-box codes.
enum class ButtonSet : std::uint8_t {
  kOk = 0,
  kOkCancel = 1,
  kAbortRetryIgnore = 2,
  kYesNoCancel = 3,
  kYesNo = 4,
  kRetryCancel = 5
};
enum class BoxIcon : std::uint8_t { kStop = 0, kQuestion = 1, kExclamation = 2, kInformation = 3, kNone = 4 };
enum class BoxAnswer : std::uint8_t { kOk = 0, kCancel = 1, kAbort = 2, kRetry = 3, kIgnore = 4, kYes = 5, kNo = 6 };

struct MessageBoxRequest {
  std::string caption;  // code page 932 bytes
  std::string text;     // code page 932 bytes; "\n" or "\r\n" break lines
  ButtonSet buttons = ButtonSet::kOk;
  BoxIcon icon = BoxIcon::kNone;
  bool owned_by_main_window = true;  // modal to the main window, which is disabled meanwhile
  // The first button of the set is the default one.
};

enum class ClipboardResult : std::uint8_t { kOk, kNoMemory, kSystemFailure, kCannotOpen };

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // --- the main window ---
  // Creates and shows the window; false when it cannot be made. The picture
  // source stays valid until DestroyMainWindow.
  virtual bool CreateMainWindow(const WindowSpec& window_spec, PictureSource& picture) = 0;
  // Destroys the window (nothing more is shown); queued messages for it are dropped.
  virtual void DestroyMainWindow() = 0;
  virtual bool MainWindowExists() const = 0;
  // A rectangle of the picture has changed.
  //
  // The presentation contract. The picture itself is always up to date (every
  // drawing operation has stored its pixels when it returns); Invalidate only
  // says which pixels the screen must catch up with. A backend that shows the
  // picture collects the changed rectangles and presents them (PicturePresenter
  // does all of this for it):
  // - as whole snapshots taken where the program rests: the screen always
  //   shows a state that the picture really had there, never parts of two
  //   states, also when the platform repaints on its own (uncovered,
  //   restored, scrolled);
  // - at most once per display refresh, in Sleep (also Sleep(0), which the
  //   program calls between steps that have no pause) and in WaitMessage: a
  //   pause shows what was drawn before it as soon as the refresh allows, a
  //   key wait before it blocks or as soon as the refresh allows;
  // - before a message box opens and before the window is destroyed: then
  //   whatever is pending.
  // Message processing (PeekMessage, TakeMessage) presents nothing: the
  // program is then half-way through drawing.
  // When exactly a person's eye sees a change is not part of the game; its
  // pace is. A backend without a screen (headless) presents nothing.
  virtual void Invalidate(const PixelRect& changed) = 0;
  // Enabled state and focus, for the key prompt.
  virtual bool IsMainWindowEnabled() const = 0;
  virtual void SetMainWindowEnabled(bool enabled) = 0;
  virtual void FocusMainWindow() = 0;
  // Text cursor of the text layer shown or hidden (cell column and row).
  virtual void SetTextCursor(bool visible, int column, int row) = 0;
  // Gives the main window a new title (UTF-8), outside its picture. The game
  // never calls it; what watches the game (a recording) tells the player of its
  // own troubles there. A backend whose window shows no title may ignore it.
  virtual void SetMainWindowTitle(const std::string& /*utf8*/) {}

  // --- the message queue ---
  // Looks at the oldest waiting message without removing it; keyboard_only
  // skips every message that is not a keyboard message. Also lets the backend
  // handle its own business (repaint, resize, scrolling, menus) first.
  virtual std::optional<Message> PeekMessage(bool keyboard_only) = 0;
  // Removes and returns the oldest waiting message (of the kind PeekMessage looked at).
  virtual std::optional<Message> TakeMessage(bool keyboard_only) = 0;
  // Blocks until a message is waiting, burning no processor time.
  virtual void WaitMessage() = 0;
  // Posts the quit message behind everything that waits.
  virtual void PostQuit() = 0;
  // Whether a key is held down at this moment (for the Ctrl+C test of the
  // message filter while an event handler runs).
  virtual bool IsKeyHeld(VirtualKey key) const = 0;
  // A log-off comes in two steps: kQueryEndSession asks whether the program
  // agrees (answered through AnswerEndSession, once per query), and
  // kEndSession, which comes only once the session really ends, ends the
  // program. Agreeing changes nothing by itself; a log-off that another
  // program refused simply brings no kEndSession. Backends queue both
  // messages; some platforms ask synchronously instead: the backend then
  // calls this handler from inside a message call with the message, and for
  // a query the handler calls AnswerEndSession before it returns.
  virtual void SetSentMessageHandler(std::function<void(const Message&)> handler) = 0;
  virtual void AnswerEndSession(bool agree) = 0;
  // Tells `handler` the new client size, in picture pixels, whenever the user
  // resizes the window (the backend lays the window out itself; this is only
  // news). Called from inside a message call. A backend whose window cannot be
  // resized may ignore it.
  virtual void SetResizeHandler(std::function<void(int client_width, int client_height)> /*handler*/) {}

  // --- time and sound ---
  // Suspends the thread; no message is handled meanwhile. Sleep(0) returns at
  // once: a moment of rest at which the picture may be presented.
  virtual void Sleep(int milliseconds) = 0;
  virtual void Beep() = 0;
  // Milliseconds since an arbitrary start; virtual in the headless backend.
  virtual std::int64_t NowMilliseconds() const = 0;

  // --- modal message box ---
  // Runs the box to its answer (a nested modal loop where the platform has one);
  // nullopt when the box could not be shown.
  virtual std::optional<BoxAnswer> ShowMessageBox(const MessageBoxRequest& request) = 0;

  // --- clipboard ---
  virtual ClipboardResult SetClipboardText(const std::string& utf8) = 0;
  // width x height pixels of 0xFFRRGGBB.
  virtual ClipboardResult SetClipboardPicture(const std::uint32_t* pixels, int width, int height) = 0;
};

}  // namespace glidebox
