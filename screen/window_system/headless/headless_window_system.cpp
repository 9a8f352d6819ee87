/*
 * Runs the window system without a screen, from scripted events and a simulated clock. Events wait
 * in schedule_, ordered by time, or in placed_, ordered by the count of queue calls; each Peek,
 * Take or Wait call raises that count and delivers what is due. Deliver turns an event into queued
 * messages, a direct handler call or a state change. The clock moves only through Sleep, a wait
 * with an empty queue or a scripted box answer. Pictures, boxes and clipboard contents are kept in
 * memory.
 */
#include "screen/window_system/headless/headless_window_system.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "screen/window_system/box_buttons.h"
#include "screen/window_system/scroll_rule.h"
#include "screen/window_system/headless/key_press_messages.h"
#include "screen/window_system/headless/png_file.h"
#include "platform/platform.h"

namespace glidebox {
namespace {

Message SimpleMessage(MessageKind kind) {
  Message message;
  message.kind = kind;
  return message;
}

}  // namespace

HeadlessWindowSystem::HeadlessWindowSystem() = default;
HeadlessWindowSystem::~HeadlessWindowSystem() = default;

// --- the schedule ---

void HeadlessWindowSystem::Schedule(std::int64_t at_ms, EventKind kind, Scheduled event) {
  // Callers fill in just the data their kind of event needs; time and kind are set here.
  event.at_ms = at_ms;
  event.kind = kind;
  // Kept in time order; events of the same time keep the order they were given in.
  const auto after = std::upper_bound(schedule_.begin(), schedule_.end(), at_ms,
                                      [](std::int64_t at, const Scheduled& e) { return at < e.at_ms; });
  // With events at 10, 20 and 30, a new one at 20 goes in just before 30.
  schedule_.insert(after, std::move(event));
}

// Orders by position alone. The time plays no part in the order; it is used when DeliverNextPlaced
// moves the clock forward.
void HeadlessWindowSystem::Place(std::int64_t position, std::int64_t at_ms, EventKind kind, Scheduled event) {
  event.position = position;
  event.at_ms = at_ms;
  event.kind = kind;
  const auto after = std::upper_bound(placed_.begin(), placed_.end(), position,
                                      [](std::int64_t at, const Scheduled& e) { return at < e.position; });
  placed_.insert(after, std::move(event));
}

void HeadlessWindowSystem::ScheduleMessage(std::int64_t at_ms, const Message& message) {
  Scheduled event;
  event.message = message;
  Schedule(at_ms, EventKind::kMessage, std::move(event));
}

void HeadlessWindowSystem::ScheduleMessageAt(std::int64_t position, std::int64_t at_ms, const Message& message) {
  Scheduled event;
  event.message = message;
  Place(position, at_ms, EventKind::kMessage, std::move(event));
}

void HeadlessWindowSystem::ScheduleKeyAt(std::int64_t position, std::int64_t at_ms, const KeyPress& press) {
  Scheduled event;
  event.press = press;
  Place(position, at_ms, EventKind::kKey, std::move(event));
}

void HeadlessWindowSystem::ScheduleLogOffAt(std::int64_t position, std::int64_t at_ms) {
  Scheduled event;
  // Goes directly to the handler if one is set, as ScheduleLogOff does with sent true.
  event.sent = true;
  Place(position, at_ms, EventKind::kLogOff, std::move(event));
}

void HeadlessWindowSystem::ScheduleResizeAt(std::int64_t position, std::int64_t at_ms, int client_width,
                                            int client_height) {
  Scheduled event;
  event.width = client_width;
  event.height = client_height;
  Place(position, at_ms, EventKind::kResize, std::move(event));
}

void HeadlessWindowSystem::ScheduleNumLockAt(std::int64_t position, std::int64_t at_ms, bool on) {
  Scheduled event;
  event.on = on;
  Place(position, at_ms, EventKind::kNumLock, std::move(event));
}

void HeadlessWindowSystem::ScheduleKey(std::int64_t at_ms, const KeyPress& press) {
  Scheduled event;
  event.press = press;
  Schedule(at_ms, EventKind::kKey, std::move(event));
}

void HeadlessWindowSystem::ScheduleClose(std::int64_t at_ms) { Schedule(at_ms, EventKind::kClose, Scheduled{}); }

void HeadlessWindowSystem::ScheduleLogOff(std::int64_t at_ms, bool sent) {
  Scheduled event;
  event.sent = sent;
  Schedule(at_ms, EventKind::kLogOff, std::move(event));
}

void HeadlessWindowSystem::ScheduleEndSession(std::int64_t at_ms) {
  Schedule(at_ms, EventKind::kEndSession, Scheduled{});
}

void HeadlessWindowSystem::ScheduleAnswer(std::int64_t at_ms, BoxAnswer answer) {
  // Answers have a list of their own because ShowMessageBox consumes them, not the event delivery.
  const auto after =
      std::upper_bound(answers_.begin(), answers_.end(), at_ms,
                       [](std::int64_t at, const std::pair<std::int64_t, BoxAnswer>& a) { return at < a.first; });
  answers_.insert(after, {at_ms, answer});
}

void HeadlessWindowSystem::ScheduleResize(std::int64_t at_ms, int client_width, int client_height) {
  Scheduled event;
  event.width = client_width;
  event.height = client_height;
  Schedule(at_ms, EventKind::kResize, std::move(event));
}

void HeadlessWindowSystem::ScheduleNumLock(std::int64_t at_ms, bool on) {
  Scheduled event;
  event.on = on;
  Schedule(at_ms, EventKind::kNumLock, std::move(event));
}

void HeadlessWindowSystem::ScheduleCopyText(std::int64_t at_ms) { Schedule(at_ms, EventKind::kCopyText, Scheduled{}); }

void HeadlessWindowSystem::ScheduleCopyPicture(std::int64_t at_ms) {
  Schedule(at_ms, EventKind::kCopyPicture, Scheduled{});
}

void HeadlessWindowSystem::FailNextClipboard(ClipboardResult result) { clipboard_failure_ = result; }

// Looks at the script alone: messages already queued do not count, but box answers not yet used
// do.
bool HeadlessWindowSystem::HasPendingEvents() const {
  return !schedule_.empty() || !placed_.empty() || !answers_.empty();
}

void HeadlessWindowSystem::BeginProcessing() {
  ++processings_;
  DeliverDueEvents();
}

// The window description stays set after DestroyMainWindow, so later events are still taken off
// the lists, and Deliver drops those that need a window. Timed events go before placed ones.
void HeadlessWindowSystem::DeliverDueEvents() {
  // Until the window first exists there is nobody to receive input: events wait.
  if (!spec_) return;
  while (!schedule_.empty() && schedule_.front().at_ms <= now_ms_) {
    // Taken off the list before delivery, because Deliver can call a handler, and a handler that
    // processes messages again must not meet the same event twice.
    const Scheduled event = std::move(schedule_.front());
    schedule_.pop_front();
    Deliver(event);
  }
  while (!placed_.empty() && placed_.front().position <= processings_) {
    const Scheduled event = std::move(placed_.front());
    placed_.pop_front();
    Deliver(event);
  }
}

// Brings the earliest position forward without waiting for the count to reach it, and leaves the
// count as it is. With events at positions 5, 5 and 9, both at 5 are delivered and 9 stays.
bool HeadlessWindowSystem::DeliverNextPlaced() {
  if (placed_.empty()) return false;
  const std::int64_t position = placed_.front().position;
  // The larger value is taken so that the clock never runs backwards when the event's time has
  // already passed.
  now_ms_ = std::max(now_ms_, placed_.front().at_ms);
  while (!placed_.empty() && placed_.front().position == position) {
    const Scheduled event = std::move(placed_.front());
    placed_.pop_front();
    Deliver(event);
  }
  return true;
}

void HeadlessWindowSystem::Deliver(const Scheduled& event) {
  // Num Lock belongs to the keyboard, not the window, so it changes even when the window is gone.
  // Later key presses are translated with the new state.
  if (event.kind == EventKind::kNumLock) {
    num_lock_ = event.on;
    return;
  }
  // Input for a window that is gone reaches no one.
  if (!MainWindowExists()) return;
  switch (event.kind) {
    case EventKind::kKey:
      for (const Message& message : KeyPressMessages(event.press, num_lock_)) Enqueue(message);
      break;
    case EventKind::kClose: {
      Message close = SimpleMessage(MessageKind::kClose);
      close.close_flag = 0;
      Enqueue(close);
      break;
    }
    case EventKind::kLogOff:
      // A sent message reaches the handler at once, ahead of everything in the queue; without a
      // handler it is queued like a posted one.
      if (event.sent && sent_handler_) {
        sent_handler_(SimpleMessage(MessageKind::kQueryEndSession));
      } else {
        Enqueue(SimpleMessage(MessageKind::kQueryEndSession));
      }
      break;
    case EventKind::kMessage: Enqueue(event.message); break;
    case EventKind::kEndSession: Enqueue(SimpleMessage(MessageKind::kEndSession)); break;
    case EventKind::kResize: ApplyResize(event.width, event.height); break;
    case EventKind::kCopyText: Enqueue(SimpleMessage(MessageKind::kCopyText)); break;
    case EventKind::kCopyPicture: Enqueue(SimpleMessage(MessageKind::kCopyPicture)); break;
    // Already handled at the top; listed so that the switch names this kind too.
    case EventKind::kNumLock: break;
  }
}

void HeadlessWindowSystem::Enqueue(const Message& message) {
  // A key counts as held from the moment its press is queued until its release is taken. This is a
  // count, so with two presses queued the key stays held after the first release.
  if (message.kind == MessageKind::kKeyDown) ++held_[message.key];
  pending_.Post(message);
}

void HeadlessWindowSystem::ReleaseIfKeyUp(const Message& message) {
  if (message.kind != MessageKind::kKeyUp) return;
  const auto held = held_.find(message.key);
  // The entry is erased at zero because IsKeyHeld tests only whether one exists. A release without
  // a counted press is ignored.
  if (held != held_.end() && --held->second <= 0) held_.erase(held);
}

void HeadlessWindowSystem::ApplyResize(int client_width, int client_height) {
  // The client area can shrink but never grow beyond its first size.
  client_width_ = std::clamp(client_width, 0, spec_->client_width);
  client_height_ = std::clamp(client_height, 0, spec_->client_height);
  // At least 1, since both sizes are divisors below.
  const int cell_width = std::max(spec_->cell_width, 1);
  const int cell_height = std::max(spec_->cell_height, 1);
  // The content size comes from the first client size and the visible part from the current one:
  // 640 pixels with cells 8 wide are 80 columns, whatever the window has shrunk to.
  const ScrollAxis horizontal = ScrollAxisFor(spec_->client_width / cell_width, cell_width, client_width_);
  const ScrollAxis vertical = ScrollAxisFor(spec_->client_height / cell_height, cell_height, client_height_);
  scroll_.horizontal_shown = horizontal.shown;
  scroll_.horizontal_max = horizontal.max_position;
  // The old position may lie beyond the new maximum, so it is clamped again after each resize.
  scroll_.horizontal_position = horizontal.Clamp(scroll_.horizontal_position);
  scroll_.vertical_shown = vertical.shown;
  scroll_.vertical_max = vertical.max_position;
  scroll_.vertical_position = vertical.Clamp(scroll_.vertical_position);
  // Called last, so the handler finds the new client size and scroll state in place.
  if (resize_handler_) resize_handler_(client_width_, client_height_);
}

// --- the main window ---

bool HeadlessWindowSystem::CreateMainWindow(const WindowSpec& window_spec, PictureSource& picture) {
  // Fails before anything is stored, so the earlier state stays as it was.
  if (fail_window_creation_) return false;
  spec_ = window_spec;
  // Only the address is kept: the picture source must stay alive until DestroyMainWindow lets go
  // of it.
  picture_ = &picture;
  picture_width_ = picture.Width();
  picture_height_ = picture.Height();
  client_width_ = window_spec.client_width;
  client_height_ = window_spec.client_height;
  scroll_ = ScrollState{};
  enabled_ = true;
  return true;
}

void HeadlessWindowSystem::DestroyMainWindow() {
  // Makes a second call, or one before any window, do nothing.
  if (picture_ == nullptr) return;
  LastPicture();  // keeps the copy of what was shown last
  picture_ = nullptr;
  // Messages for the window go with it; a key whose release goes with them is up.
  for (const Message& message : pending_.KeepOnlyQuit()) ReleaseIfKeyUp(message);
}

void HeadlessWindowSystem::Invalidate(const PixelRect& /*changed*/) {
  // Nothing is on a screen: the picture is read from its source when asked for.
}

void HeadlessWindowSystem::SetTextCursor(bool visible, int column, int row) {
  text_cursor_visible_ = visible;
  text_cursor_column_ = column;
  text_cursor_row_ = row;
}

void HeadlessWindowSystem::SetMainWindowTitle(const std::string& utf8) {
  if (MainWindowExists() && spec_) spec_->title = utf8;
}

// While a source is attached, each call copies its pixels and size afresh; afterwards the last
// copy is returned. The reference is to that shared copy, so a later call can change what it
// shows.
const std::vector<std::uint32_t>& HeadlessWindowSystem::LastPicture() const {
  if (picture_ != nullptr) {
    picture_width_ = picture_->Width();
    picture_height_ = picture_->Height();
    const std::uint32_t* pixels = picture_->Pixels();
    // Negative sizes count as 0; converted directly to an unsigned type they would become huge.
    const std::size_t count =
        static_cast<std::size_t>(std::max(picture_width_, 0)) * static_cast<std::size_t>(std::max(picture_height_, 0));
    if (pixels == nullptr) {
      last_picture_.clear();
    } else {
      last_picture_.assign(pixels, pixels + count);
    }
  }
  return last_picture_;
}

bool HeadlessWindowSystem::WritePng(const std::filesystem::path& file) const {
  // Must run before the width and height are used, as it refreshes them along with the pixels.
  const std::vector<std::uint32_t>& pixels = LastPicture();
  std::string error;
  if (pixels.empty()) {
    error = "no window was ever shown, so there is no picture";
  } else if (WriteRgbPng(file, pixels.data(), picture_width_, picture_height_, error)) {
    return true;
  }
  std::fprintf(stderr, "cannot write the picture to %s: %s\n", platform::PathToUtf8(file).c_str(), error.c_str());
  return false;
}

// --- the message queue ---

std::optional<Message> HeadlessWindowSystem::PeekMessage(bool keyboard_only) {
  BeginProcessing();
  return pending_.Peek(keyboard_only);
}

std::optional<Message> HeadlessWindowSystem::TakeMessage(bool keyboard_only) {
  BeginProcessing();
  const std::optional<Message> message = pending_.Take(keyboard_only);
  // Only taking a release lets the key go; peeking at it leaves the key held.
  if (message) ReleaseIfKeyUp(*message);
  return message;
}

// Instead of blocking, moves the script forward until a message is queued. Placed events go first,
// even if a timed one is earlier; with none left, the clock jumps to the next timed event, so at
// 100 with an event at 250 it becomes 250. The whole wait counts as one processing, however often
// it loops.
void HeadlessWindowSystem::WaitMessage() {
  BeginProcessing();
  for (;;) {
    if (!pending_.Empty()) return;
    // Without a window (never made yet, or gone) no event can reach the queue.
    if (!spec_) throw HeadlessIdle();
    if (!DeliverNextPlaced()) {
      // Nothing is left that could ever end the wait, so it throws rather than loop for ever.
      if (schedule_.empty()) throw HeadlessIdle();
      now_ms_ = std::max(now_ms_, schedule_.front().at_ms);
    }
    DeliverDueEvents();
  }
}

// A quit message is the kind that DestroyMainWindow leaves in the queue.
void HeadlessWindowSystem::PostQuit() { pending_.Post(SimpleMessage(MessageKind::kQuit)); }

bool HeadlessWindowSystem::IsKeyHeld(VirtualKey key) const { return held_.count(key) != 0; }

void HeadlessWindowSystem::SetSentMessageHandler(std::function<void(const Message&)> handler) {
  sent_handler_ = std::move(handler);
}

void HeadlessWindowSystem::AnswerEndSession(bool agree) { end_session_answers_.push_back(agree); }

// --- time ---

void HeadlessWindowSystem::Sleep(int milliseconds) {
  // Only the clock moves. Events that fall due meanwhile are delivered at the next queue call or
  // message box.
  if (milliseconds > 0) now_ms_ += milliseconds;
}

// --- modal message box ---

void HeadlessWindowSystem::SpendTimeInBox(std::int64_t until_ms) {
  // The list is in time order, so the scan can stop at the first event at or after until_ms; an
  // event at exactly that time is kept.
  for (auto event = schedule_.begin(); event != schedule_.end() && event->at_ms < until_ms;) {
    // Keys pressed while the box is open are dropped and never reach the main window's queue.
    if (event->kind == EventKind::kKey) {
      event = schedule_.erase(event);
    } else if (event->kind == EventKind::kNumLock) {
      num_lock_ = event->on;
      event = schedule_.erase(event);
    } else {
      // Other kinds stay listed and, being overdue by then, are delivered in order at the next
      // chance.
      ++event;
    }
  }
  now_ms_ = until_ms;
}

std::optional<BoxAnswer> HeadlessWindowSystem::ShowMessageBox(const MessageBoxRequest& request) {
  // Whatever was typed before the box opened waits in the queue for later.
  DeliverDueEvents();
  RecordedMessageBox box;
  box.at_ms = now_ms_;
  box.request = request;
  BoxAnswer answer = BoxButtons(request.buttons).front();  // the default button
  if (!answers_.empty()) {
    // The earliest answer is used up by this box even if its time has passed, in which case the
    // box closes without spending time.
    const auto [at_ms, scripted] = answers_.front();
    answers_.pop_front();
    if (at_ms > now_ms_) SpendTimeInBox(at_ms);
    // An answer the box has no button for is ignored: a scripted kYes on an OK/Cancel box gives
    // kOk, the default.
    if (Offers(request.buttons, scripted)) answer = scripted;
  }
  box.answer = answer;
  boxes_.push_back(std::move(box));
  return answer;
}

// --- clipboard ---

ClipboardResult HeadlessWindowSystem::SetClipboardText(const std::string& utf8) {
  // The exchange clears the failure as it is returned, so it spoils one clipboard call, text or
  // picture, and the earlier contents stay.
  if (clipboard_failure_) return *std::exchange(clipboard_failure_, std::nullopt);
  clipboard_text_ = utf8;
  return ClipboardResult::kOk;
}

ClipboardResult HeadlessWindowSystem::SetClipboardPicture(const std::uint32_t* pixels, int width, int height) {
  if (clipboard_failure_) return *std::exchange(clipboard_failure_, std::nullopt);
  // An empty picture clears the stored one and still counts as success.
  if (pixels == nullptr || width <= 0 || height <= 0) {
    clipboard_picture_.clear();
  } else {
    clipboard_picture_.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  }
  return ClipboardResult::kOk;
}

}  // namespace glidebox
