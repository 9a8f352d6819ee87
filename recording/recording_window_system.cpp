/*
 * Passes the program's calls through to the wrapped window system and turns what comes back into
 * script lines for the sink. Message calls first raise a shared counter; messages then go through
 * Saw, which tells new ones from repeats, while resizes, box answers and log-off queries go
 * straight to Write. The picture pointer is held only between CreateMainWindow and
 * DestroyMainWindow, and resizes are recorded only while it is set.
 */
#include "recording/recording_window_system.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "script/replay_script.h"
#include "script/script_words.h"

namespace glidebox {

RecordingWindowSystem::RecordingWindowSystem(WindowSystem& inner, LineSink sink)
    : ForwardingWindowSystem(inner), sink_(std::move(sink)) {
  // This takes the backend's resize handler, so the program's own is kept in resize_handler_ and
  // called from Resized. The destructor clears it, since the lambda holds this object's address.
  inner_.SetResizeHandler([this](int width, int height) { Resized(width, height); });
}

RecordingWindowSystem::~RecordingWindowSystem() { inner_.SetResizeHandler({}); }

std::string RecordingWindowSystem::Moment() const {
  return std::to_string(inner_.NowMilliseconds()) + " @" + std::to_string(processings_);
}

void RecordingWindowSystem::Write(const std::string& event) {
  const std::int64_t now = inner_.NowMilliseconds();
  const std::string at = "@" + std::to_string(processings_) + " ";
  // The optional starts empty and equals no time, so the first event carries its milliseconds.
  // Events at 500, 500 and 512 ms during calls 7, 8 and 9 start with "500 @7", "@8" and "512 @9".
  if (last_event_ms_ == now) {
    sink_(at + event);
    return;
  }
  last_event_ms_ = now;
  sink_(std::to_string(now) + " " + at + event);
}

RecordedPicture RecordingWindowSystem::PictureNow() const {
  RecordedPicture shot;
  shot.width = picture_->Width();
  shot.height = picture_->Height();
  const std::uint32_t* pixels = picture_->Pixels();
  if (pixels != nullptr && shot.width > 0 && shot.height > 0) {
    shot.hash = replay::PictureHash(pixels, static_cast<std::size_t>(shot.width) * shot.height);
  }
  return shot;
}

std::optional<RecordedPicture> RecordingWindowSystem::LastPicture() const {
  if (picture_ != nullptr) return PictureNow();
  return last_picture_;
}

bool RecordingWindowSystem::CreateMainWindow(const WindowSpec& window_spec, PictureSource& picture) {
  if (!inner_.CreateMainWindow(window_spec, picture)) return false;
  picture_ = &picture;
  title_ = window_spec.title;
  client_width_ = window_spec.client_width;
  client_height_ = window_spec.client_height;
  return true;
}

void RecordingWindowSystem::DestroyMainWindow() {
  // Taken before the inner window goes and picture_ is cleared; a second call finds no picture and
  // leaves the stored one alone.
  if (picture_ != nullptr) last_picture_ = PictureNow();
  picture_ = nullptr;
  shown_.clear();  // messages for the window go with it
  inner_.DestroyMainWindow();
}

void RecordingWindowSystem::Saw(const Message& message, bool keyboard_only, bool taken) {
  // The oldest message shown and not taken that the filter lets through is the
  // one the backend returns again, if it returns one seen before.
  auto seen = shown_.begin();
  while (seen != shown_.end() && keyboard_only && !seen->IsKeyboard()) ++seen;
  // Say a non-keyboard message was peeked without the filter and then a key with it: shown_ holds
  // them in that order. Taking the key with the filter skips the first, matches the second and
  // erases it without writing it again.
  const bool known = seen != shown_.end() && seen->kind == message.kind && seen->key == message.key &&
                     seen->character == message.character && seen->close_flag == message.close_flag;
  if (known) {
    if (taken) shown_.erase(seen);
    return;
  }
  if (const std::optional<std::string> event = replay::MessageEvent(message)) Write(*event);
  if (taken) return;
  // A message first shown without the filter is older than every one shown with it.
  if (keyboard_only) {
    shown_.push_back(message);
  } else {
    shown_.push_front(message);
  }
}

std::optional<Message> RecordingWindowSystem::PeekMessage(bool keyboard_only) {
  // Counted before the inner call, so a resize the backend reports during it gets the same number
  // as the message it returns.
  ++processings_;
  const std::optional<Message> message = inner_.PeekMessage(keyboard_only);
  if (message) Saw(*message, keyboard_only, false);
  return message;
}

std::optional<Message> RecordingWindowSystem::TakeMessage(bool keyboard_only) {
  ++processings_;
  const std::optional<Message> message = inner_.TakeMessage(keyboard_only);
  if (message) Saw(*message, keyboard_only, true);
  return message;
}

void RecordingWindowSystem::WaitMessage() {
  ++processings_;
  inner_.WaitMessage();
}

void RecordingWindowSystem::SetSentMessageHandler(std::function<void(const Message&)> handler) {
  // An empty handler is passed on empty: wrapped, it would look set and throw
  // std::bad_function_call when called.
  if (!handler) {
    inner_.SetSentMessageHandler({});
    return;
  }
  inner_.SetSentMessageHandler([this, handler = std::move(handler)](const Message& message) {
    if (message.kind == MessageKind::kQueryEndSession) Write("logoff sent");
    handler(message);
  });
}

void RecordingWindowSystem::SetResizeHandler(std::function<void(int, int)> handler) {
  resize_handler_ = std::move(handler);
}

void RecordingWindowSystem::Resized(int client_width, int client_height) {
  // Only a change of size is news (a backend may report the first size too).
  if (picture_ != nullptr && (client_width != client_width_ || client_height != client_height_)) {
    client_width_ = client_width;
    client_height_ = client_height;
    // A side of 0 is written as 1, while the handler below still gets the size as reported.
    Write("resize " + std::to_string(std::max(client_width, 1)) + " " + std::to_string(std::max(client_height, 1)));
  }
  if (resize_handler_) resize_handler_(client_width, client_height);
}

std::optional<BoxAnswer> RecordingWindowSystem::ShowMessageBox(const MessageBoxRequest& request) {
  const std::optional<BoxAnswer> answer = inner_.ShowMessageBox(request);
  if (answer) Write("answer " + std::string(replay::AnswerName(*answer)));
  return answer;
}

}  // namespace glidebox
