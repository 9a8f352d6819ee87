#include "recording/playback_window_system.h"

#include <algorithm>
#include <utility>

#include "platform/platform.h"
#include "screen/keyboard_codes.h"
#include "script/script_file.h"

namespace glidebox {
namespace {

// How long a wait sleeps before it looks at the window again.
constexpr std::int64_t kLookEveryMs = 10;

// What the player may still do while a recording plays: close, copy, interrupt.
bool PlayerMayDo(const Message& message) {
  switch (message.kind) {
    case MessageKind::kChar: return message.character == key_code::kInterrupt;
    case MessageKind::kKeyDown:
    case MessageKind::kKeyUp: return false;
    default: return true;
  }
}

}  // namespace

std::optional<replay::Script> ReadRecordingToPlay(const std::filesystem::path& file, std::string& problem) {
  replay::ScriptFile read = replay::ReadScriptFile(file, replay::ScriptUse::kPlay);
  if (!read.problem) return std::move(read.script);
  const std::string name = platform::PathToUtf8(file);
  switch (read.problem->kind) {
    case replay::ScriptFileProblem::Kind::kUnreadable:
      problem = "cannot read the recording " + name + ": " + read.problem->what;
      break;
    case replay::ScriptFileProblem::Kind::kBadLine:
      problem = "cannot play " + name + ": line " + std::to_string(read.problem->line) + ": " + read.problem->what;
      break;
    case replay::ScriptFileProblem::Kind::kUnusable: problem = "cannot play " + name + ": " + read.problem->what; break;
  }
  return std::nullopt;
}

PlaybackWindowSystem::PlaybackWindowSystem(WindowSystem& inner, const replay::Script& recording)
    : ForwardingWindowSystem(inner) {
  for (const replay::ScriptEvent& event : recording.events) {
    if (!event.position) continue;
    if (event.type == replay::EventType::kAnswer) {
      answers_.push_back(event.answer);
    } else if (event.type == replay::EventType::kLogOff && event.sent) {
      placed_.push_back(Placed{*event.position, event.at_ms, std::nullopt});
    } else if (std::optional<Message> message = replay::EventMessage(event)) {
      // Resizes and Num Lock changes leave the game as it is; the real window keeps its size.
      placed_.push_back(Placed{*event.position, event.at_ms, message});
    }
  }
}

PlaybackWindowSystem::~PlaybackWindowSystem() = default;

void PlaybackWindowSystem::DestroyMainWindow() {
  recorded_.Clear();
  players_.KeepOnlyQuit();
  inner_.DestroyMainWindow();
}

void PlaybackWindowSystem::SetSentMessageHandler(std::function<void(const Message&)> handler) {
  sent_handler_ = handler;
  inner_.SetSentMessageHandler(std::move(handler));  // the player's own log-off is asked as always
}

void PlaybackWindowSystem::TakeFromPlayer() {
  if (!inner_.PeekMessage(false)) return;
  while (const std::optional<Message> message = inner_.TakeMessage(false)) {
    if (interrupted_ || PlayerMayDo(*message)) players_.Post(*message);
    if (message->kind == MessageKind::kChar && message->character == key_code::kInterrupt) interrupted_ = true;
  }
}

void PlaybackWindowSystem::Deliver(const Placed& event) {
  anchor_real_ms_ = inner_.NowMilliseconds();
  anchor_recorded_ms_ = event.at_ms;
  if (!inner_.MainWindowExists()) return;
  if (event.message) {
    recorded_.Post(*event.message);
  } else if (sent_handler_) {
    Message query;
    query.kind = MessageKind::kQueryEndSession;
    sent_handler_(query);
  }
}

void PlaybackWindowSystem::Count() {
  ++processings_;
  if (interrupted_) return;
  while (!placed_.empty() && placed_.front().position <= processings_) {
    const Placed event = std::move(placed_.front());
    placed_.pop_front();
    Deliver(event);
  }
}

std::optional<Message> PlaybackWindowSystem::Look(bool keyboard_only, bool take) {
  TakeFromPlayer();
  // The player's messages come first and are not counted: the recording's
  // positions are those of a game without them.
  if (const std::optional<Message> message = take ? players_.Take(keyboard_only) : players_.Peek(keyboard_only)) {
    if (take) players_turn_ = true;
    return message;
  }
  Count();
  const std::optional<Message> message = take ? recorded_.Take(keyboard_only) : recorded_.Peek(keyboard_only);
  if (message && take) players_turn_ = false;
  return message;
}

std::optional<Message> PlaybackWindowSystem::PeekMessage(bool keyboard_only) { return Look(keyboard_only, false); }

std::optional<Message> PlaybackWindowSystem::TakeMessage(bool keyboard_only) { return Look(keyboard_only, true); }

void PlaybackWindowSystem::WaitMessage() {
  Count();
  for (;;) {
    TakeFromPlayer();
    if (!players_.Empty() || !recorded_.Empty()) return;
    if (interrupted_ || placed_.empty()) {
      inner_.WaitMessage();  // the recording is over: only the player can go on
      continue;
    }
    // The program waited here in the recording until the next events came.
    const std::int64_t due = anchor_real_ms_ + (placed_.front().at_ms - anchor_recorded_ms_);
    const std::int64_t left = due - inner_.NowMilliseconds();
    if (left > 0) {
      inner_.Sleep(static_cast<int>(std::min(left, kLookEveryMs)));
      continue;
    }
    const std::int64_t position = placed_.front().position;
    while (!placed_.empty() && placed_.front().position == position) {
      const Placed event = std::move(placed_.front());
      placed_.pop_front();
      Deliver(event);
    }
  }
}

std::optional<BoxAnswer> PlaybackWindowSystem::ShowMessageBox(const MessageBoxRequest& request) {
  // A box the player's own request opened is the player's to answer.
  if (players_turn_ || interrupted_ || answers_.empty()) return inner_.ShowMessageBox(request);
  const BoxAnswer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

}  // namespace glidebox
