#pragma once
// A window system without a display, for tests and the replay tool.
//
// Time is a virtual clock in milliseconds: Sleep advances it; a blocking wait
// with nothing pending jumps it to the next scheduled event. A scheduled event
// reaches the program at the first message processing (PeekMessage, TakeMessage,
// WaitMessage) at which the clock has reached its time. When the program blocks
// and no event remains, WaitMessage throws HeadlessIdle.
//
// Events can also be placed at a position instead of a time: the count of
// message processings so far (every PeekMessage, TakeMessage and WaitMessage
// call counts one, from 1). A placed event is delivered at the start of the
// call of its position, so the program meets it exactly where a recording saw
// it first. A wait that would block with nothing pending takes the next placed
// events at once (and the clock moves on to their time): a recorded program
// blocked there until they came.
//
// It records what a person would have seen and heard: alert sounds, message
// boxes, clipboard contents, the answers to log-off queries, and the picture.
//
// Delivery details:
// - Events are delivered only to a window: before the window is first made they
//   wait; once it is destroyed, those falling due are discarded. Num Lock
//   changes belong to the keyboard and take effect either way.
// - A log-off query arrives through the queue as kQueryEndSession, in order
//   with the other input, unless it is scheduled as sent: then it goes to the
//   sent-message handler at the start of the message processing it falls in.
//   The session's end (kEndSession) arrives through the queue, whatever was
//   answered.
// - A key is held from the delivery of its key-down until its key-up is taken
//   from the queue (or dropped with the window).
// - While a message box waits for a scripted answer that lies ahead, the keys
//   typed meanwhile go to the box and are lost to the program; other events
//   wait in the queue for later. Events at the answer's own time come after it.

#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "screen/window_system/key_press.h"
#include "screen/window_system/message_queue.h"
#include "screen/window_system/recorded_message_box.h"
#include "screen/window_system/window_system.h"

namespace glidebox {

// The program blocked waiting for input and the schedule holds nothing more.
class HeadlessIdle : public std::exception {
 public:
  const char* what() const noexcept override { return "the program waits and no scripted event remains"; }
};

struct ScrollState {
  bool horizontal_shown = false;
  bool vertical_shown = false;
  int horizontal_max = 0;  // positions 0 .. max, in whole cells
  int vertical_max = 0;
  int horizontal_position = 0;
  int vertical_position = 0;
};

class HeadlessWindowSystem : public WindowSystem {
 public:
  HeadlessWindowSystem();
  ~HeadlessWindowSystem() override;

  // --- the schedule (times in virtual ms since start, never decreasing) ---
  void ScheduleKey(std::int64_t at_ms, const KeyPress& press);
  void ScheduleClose(std::int64_t at_ms);
  // sent: asked at once through the sent-message handler (as a desktop's
  // session manager may ask), not through the queue.
  void ScheduleLogOff(std::int64_t at_ms, bool sent = false);
  void ScheduleEndSession(std::int64_t at_ms);
  // The next message box takes the first unused answer; if that answer's time
  // lies ahead, the clock moves on to it (the player took that long). A box
  // with no answer left gets its default (first) button, and so does a box that
  // does not offer the answer it takes.
  void ScheduleAnswer(std::int64_t at_ms, BoxAnswer answer);
  void ScheduleResize(std::int64_t at_ms, int client_width, int client_height);
  void ScheduleNumLock(std::int64_t at_ms, bool on);
  // Copy commands of the window menu, as a person would choose them.
  void ScheduleCopyText(std::int64_t at_ms);
  void ScheduleCopyPicture(std::int64_t at_ms);
  // One message as it is (a recorded key-down, character or key-up, say).
  void ScheduleMessage(std::int64_t at_ms, const Message& message);

  // --- the schedule by position (message processings, never decreasing) ---
  // at_ms is when the event happened; it moves the clock on when the program
  // blocks, and orders the answers.
  void ScheduleMessageAt(std::int64_t position, std::int64_t at_ms, const Message& message);
  void ScheduleKeyAt(std::int64_t position, std::int64_t at_ms, const KeyPress& press);
  // Sent to the sent-message handler, as a desktop asks before a log-off
  // (through the queue when no handler is set).
  void ScheduleLogOffAt(std::int64_t position, std::int64_t at_ms);
  void ScheduleResizeAt(std::int64_t position, std::int64_t at_ms, int client_width, int client_height);
  void ScheduleNumLockAt(std::int64_t position, std::int64_t at_ms, bool on);
  // Message processings so far.
  std::int64_t message_processings() const { return processings_; }

  // Makes the next clipboard call fail with `result` (tests of the failure messages).
  void FailNextClipboard(ClipboardResult result);
  // Makes CreateMainWindow fail (tests of start-up failures).
  void FailWindowCreation() { fail_window_creation_ = true; }
  // Scheduled events not yet delivered, or answers not yet used.
  bool HasPendingEvents() const;

  // --- what was seen and heard ---
  std::int64_t now_ms() const { return now_ms_; }
  int beeps() const { return beeps_; }
  const std::vector<RecordedMessageBox>& message_boxes() const { return boxes_; }
  const std::string& clipboard_text() const { return clipboard_text_; }  // UTF-8
  const std::vector<std::uint32_t>& clipboard_picture() const { return clipboard_picture_; }
  const std::vector<bool>& end_session_answers() const { return end_session_answers_; }
  // As the window was made (its title as it is now).
  const std::optional<WindowSpec>& window_spec() const { return spec_; }
  const ScrollState& scroll() const { return scroll_; }
  bool num_lock() const { return num_lock_; }
  // The picture as it is now, or as it was when the window was destroyed.
  const std::vector<std::uint32_t>& LastPicture() const;
  int picture_width() const { return picture_width_; }
  int picture_height() const { return picture_height_; }
  // Writes LastPicture() as an RGB PNG; false (with a message on standard error) on failure.
  bool WritePng(const std::filesystem::path& file) const;

  // --- WindowSystem ---
  bool CreateMainWindow(const WindowSpec& window_spec, PictureSource& picture) override;
  void DestroyMainWindow() override;
  bool MainWindowExists() const override { return picture_ != nullptr; }
  void Invalidate(const PixelRect& changed) override;
  bool IsMainWindowEnabled() const override { return enabled_; }
  void SetMainWindowEnabled(bool enabled) override { enabled_ = enabled; }
  void FocusMainWindow() override {}
  void SetTextCursor(bool visible, int column, int row) override;
  void SetMainWindowTitle(const std::string& utf8) override;
  std::optional<Message> PeekMessage(bool keyboard_only) override;
  std::optional<Message> TakeMessage(bool keyboard_only) override;
  void WaitMessage() override;
  void PostQuit() override;
  bool IsKeyHeld(VirtualKey key) const override;
  void SetSentMessageHandler(std::function<void(const Message&)> handler) override;
  void AnswerEndSession(bool agree) override;
  void SetResizeHandler(std::function<void(int client_width, int client_height)> handler) override {
    resize_handler_ = std::move(handler);
  }
  void Sleep(int milliseconds) override;
  void Beep() override { ++beeps_; }
  std::int64_t NowMilliseconds() const override { return now_ms_; }
  std::optional<BoxAnswer> ShowMessageBox(const MessageBoxRequest& request) override;
  ClipboardResult SetClipboardText(const std::string& utf8) override;
  ClipboardResult SetClipboardPicture(const std::uint32_t* pixels, int width, int height) override;

 private:
  enum class EventKind : std::uint8_t {
    kKey,
    kClose,
    kLogOff,
    kEndSession,
    kResize,
    kNumLock,
    kCopyText,
    kCopyPicture,
    kMessage
  };
  struct Scheduled {
    std::int64_t at_ms = 0;
    std::int64_t position = 0;  // placed events
    EventKind kind = EventKind::kKey;
    KeyPress press;
    Message message;    // kMessage
    bool sent = false;  // a log-off query sent to the handler
    int width = 0;      // resize
    int height = 0;
    bool on = false;  // Num Lock
  };
  void Schedule(std::int64_t at_ms, EventKind kind, Scheduled event);
  void Place(std::int64_t position, std::int64_t at_ms, EventKind kind, Scheduled event);
  // One message processing begins: counts it and delivers what is due.
  void BeginProcessing();
  void DeliverDueEvents();
  // The program blocks with nothing pending: the next placed events come now.
  bool DeliverNextPlaced();
  void Deliver(const Scheduled& event);
  void Enqueue(const Message& message);
  void ApplyResize(int client_width, int client_height);
  // The player spends until `until_ms` in a message box: keys typed meanwhile go
  // to the box, Num Lock changes take effect, anything else waits for later.
  void SpendTimeInBox(std::int64_t until_ms);
  void ReleaseIfKeyUp(const Message& message);

  std::int64_t now_ms_ = 0;
  std::deque<Scheduled> schedule_;  // in time order
  std::deque<Scheduled> placed_;    // in position order
  std::int64_t processings_ = 0;
  MessageQueue pending_;  // delivered, not yet taken
  std::deque<std::pair<std::int64_t, BoxAnswer>> answers_;
  std::function<void(const Message&)> sent_handler_;
  std::function<void(int, int)> resize_handler_;
  PictureSource* picture_ = nullptr;
  std::optional<WindowSpec> spec_;
  mutable std::vector<std::uint32_t> last_picture_;
  mutable int picture_width_ = 0;
  mutable int picture_height_ = 0;
  int client_width_ = 0;
  int client_height_ = 0;
  bool enabled_ = true;
  bool num_lock_ = true;
  bool fail_window_creation_ = false;
  std::optional<ClipboardResult> clipboard_failure_;
  int beeps_ = 0;
  std::vector<RecordedMessageBox> boxes_;
  std::string clipboard_text_;
  std::vector<std::uint32_t> clipboard_picture_;
  std::vector<bool> end_session_answers_;
  ScrollState scroll_;
  std::map<VirtualKey, int> held_;  // key-downs delivered whose key-up was not taken yet
  bool text_cursor_visible_ = false;
  int text_cursor_column_ = 0;
  int text_cursor_row_ = 0;
};

}  // namespace glidebox
