#pragma once
// A window system that records what the program takes from the real one.
//
// It wraps the window system the program runs on and counts the program's
// message processings (every PeekMessage, TakeMessage and WaitMessage call).
// Each message is written once, at the position of the first call that showed
// it to the program; so are the answers of message boxes, the resizes the
// backend makes by itself and the log-off queries it sends. Played back at the
// same positions (the headless window system does so), the program meets every
// message exactly where it met it here, whatever the backend's own timing was.
// Messages are written raw (key-down, character, key-up), so Num Lock and the
// keyboard layout are already decided. An event at the same millisecond as the
// event before it is written with its position alone ("@<n> <event>"), which
// says the same in fewer bytes: a flood of keys is recorded compactly.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "recording/forwarding_window_system.h"

namespace glidebox {

struct RecordedPicture {
  int width = 0;
  int height = 0;
  std::uint64_t hash = 0;  // see replay::PictureHash
};

class RecordingWindowSystem final : public ForwardingWindowSystem {
 public:
  // Each event as a script line without its newline: "<ms> @<n> <event>".
  using LineSink = std::function<void(const std::string& line)>;

  RecordingWindowSystem(WindowSystem& inner, LineSink sink);
  ~RecordingWindowSystem() override;
  RecordingWindowSystem(const RecordingWindowSystem&) = delete;
  RecordingWindowSystem& operator=(const RecordingWindowSystem&) = delete;

  // The moment now, "<ms> @<n>", for lines of the recorder's own.
  std::string Moment() const;
  // The window's title as the program gave it.
  const std::string& title() const { return title_; }
  // The last picture the window showed, taken when it was destroyed (or now,
  // while it still exists).
  std::optional<RecordedPicture> LastPicture() const;

  bool CreateMainWindow(const WindowSpec& window_spec, PictureSource& picture) override;
  void DestroyMainWindow() override;
  std::optional<Message> PeekMessage(bool keyboard_only) override;
  std::optional<Message> TakeMessage(bool keyboard_only) override;
  void WaitMessage() override;
  void SetSentMessageHandler(std::function<void(const Message&)> handler) override;
  void SetResizeHandler(std::function<void(int client_width, int client_height)> handler) override;
  std::optional<BoxAnswer> ShowMessageBox(const MessageBoxRequest& request) override;

 private:
  void Write(const std::string& event);
  // A message the program was shown: written when it is new to the program.
  void Saw(const Message& message, bool keyboard_only, bool taken);
  void Resized(int client_width, int client_height);
  RecordedPicture PictureNow() const;

  LineSink sink_;
  std::int64_t processings_ = 0;
  std::optional<std::int64_t> last_event_ms_;  // the time of the last event written
  std::string title_;
  // Messages shown to the program and not taken yet (oldest first).
  std::deque<Message> shown_;
  PictureSource* picture_ = nullptr;
  std::optional<RecordedPicture> last_picture_;
  int client_width_ = 0;
  int client_height_ = 0;
  std::function<void(int, int)> resize_handler_;
};

}  // namespace glidebox
