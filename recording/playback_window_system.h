#pragma once
// A window system that plays a recorded game into the program, on the real
// window: the demo of glidebox --play.
//
// The recording's events reach the program at their positions (the count of
// its message processings), exactly as a headless replay delivers them, so the
// game on the screen is the game recorded. Where the program waits for input,
// the next events come when as much time has passed since the last one as had
// passed in the recording. The player's keys do not reach the program; the
// player's close requests, copy commands and the interrupt (Ctrl+C) do, and
// processing them does not count: the recording goes on at its own positions.
// After an interrupt the recording stops and every key of the player counts
// again (the interrupt's prompt waits for one).

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "recording/forwarding_window_system.h"
#include "screen/window_system/message_queue.h"
#include "script/replay_script.h"

namespace glidebox {

// The recording `file` as glidebox --play reads it (replay::ReadScriptFile,
// for ScriptUse::kPlay); nothing when it cannot be played, with the line that
// says why (without the program's name) in `problem`.
std::optional<replay::Script> ReadRecordingToPlay(const std::filesystem::path& file, std::string& problem);

class PlaybackWindowSystem final : public ForwardingWindowSystem {
 public:
  // `recording`: a script of the position form.
  PlaybackWindowSystem(WindowSystem& inner, const replay::Script& recording);
  ~PlaybackWindowSystem() override;
  PlaybackWindowSystem(const PlaybackWindowSystem&) = delete;
  PlaybackWindowSystem& operator=(const PlaybackWindowSystem&) = delete;

  // The program's message processings counted so far (the player's not among them).
  std::int64_t message_processings() const { return processings_; }

  void DestroyMainWindow() override;
  std::optional<Message> PeekMessage(bool keyboard_only) override;
  std::optional<Message> TakeMessage(bool keyboard_only) override;
  void WaitMessage() override;
  void SetSentMessageHandler(std::function<void(const Message&)> handler) override;
  std::optional<BoxAnswer> ShowMessageBox(const MessageBoxRequest& request) override;

 private:
  struct Placed {
    std::int64_t position = 0;
    std::int64_t at_ms = 0;
    std::optional<Message> message;  // else a log-off query sent at once
  };
  // Takes what the player did from the real window system: the messages that
  // may reach the program wait in players_.
  void TakeFromPlayer();
  // A counted message processing begins.
  void Count();
  void Deliver(const Placed& event);
  std::optional<Message> Look(bool keyboard_only, bool take);

  std::deque<Placed> placed_;
  std::deque<BoxAnswer> answers_;
  MessageQueue recorded_;  // delivered, not yet taken
  MessageQueue players_;   // the player's close requests, copy commands, interrupt; the quit message
  std::int64_t processings_ = 0;
  bool players_turn_ = false;            // the message last taken was the player's
  bool interrupted_ = false;             // the player's Ctrl+C: the recording has stopped
  std::int64_t anchor_real_ms_ = 0;      // when the last recorded event was delivered
  std::int64_t anchor_recorded_ms_ = 0;  // and when it had happened
  std::function<void(const Message&)> sent_handler_;
};

}  // namespace glidebox
