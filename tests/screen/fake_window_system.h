/*
 * Plays the platform for the form without a real window, clock or clipboard. A test queues
 * messages and sets the scripted results; the form takes messages from the same queue, and most of
 * what it asks for is written to public members that the test reads afterwards. Creating and
 * destroying the window change the existence flag and the borrowed picture together, and a posted
 * quit comes back as an ordinary message. Messages must be queued before the form waits, since a
 * wait on an empty queue throws.
 */
#pragma once
// A window system that the test drives by hand: messages are queued by the test,
// everything the form asks of the platform is recorded.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "screen/window_system/window_system.h"

namespace glidebox::testing {

// The form blocked for a message and the test queued none.
struct NothingToWaitFor : std::runtime_error {
  NothingToWaitFor() : std::runtime_error("WaitMessage with no message queued") {}
};

class FakeWindowSystem : public WindowSystem {
 public:
  // --- scripted by the test ---
  std::deque<Message> queue;
  std::deque<std::optional<BoxAnswer>> box_answers;  // nullopt: the box fails to open
  // Returned by both clipboard calls; with anything but kOk they leave the earlier contents as
  // they were.
  ClipboardResult clipboard_result = ClipboardResult::kOk;
  bool fail_creation = false;

  // --- recorded ---
  std::optional<WindowSpec> window_spec;
  // Borrowed from the caller of CreateMainWindow, not owned, and null whenever no window exists.
  PictureSource* picture = nullptr;
  bool exists = false;
  int destroyed = 0;
  int quits_posted = 0;
  std::vector<PixelRect> invalidated;
  std::vector<int> sleeps;
  int beeps = 0;
  int waits = 0;
  std::vector<MessageBoxRequest> boxes;
  std::vector<bool> end_session_answers;
  std::optional<std::string> clipboard_text;
  std::vector<std::uint32_t> clipboard_picture;
  int clipboard_width = 0;
  int clipboard_height = 0;
  std::function<void(const Message&)> sent_handler;
  struct Cursor {
    bool visible;
    int column;
    int row;
  };
  std::vector<Cursor> cursors;

  void Post(const Message& message) { queue.push_back(message); }

  bool CreateMainWindow(const WindowSpec& s, PictureSource& p) override {
    // A failed creation records nothing, so window_spec and picture stay as they were.
    if (fail_creation) return false;
    window_spec = s;
    picture = &p;
    exists = true;
    return true;
  }
  void DestroyMainWindow() override {
    // Counts every call, even one made with no window, so a test that finds 1 knows the form asked
    // just once.
    ++destroyed;
    exists = false;
    picture = nullptr;
    // Pending messages go with the window. A quit survives only if it is posted after this call;
    // one posted before would be dropped although quits_posted had counted it.
    queue.clear();
  }
  bool MainWindowExists() const override { return exists; }
  void Invalidate(const PixelRect& changed) override { invalidated.push_back(changed); }
  bool IsMainWindowEnabled() const override { return enabled; }
  void SetMainWindowEnabled(bool e) override { enabled = e; }
  void FocusMainWindow() override {}
  void SetTextCursor(bool visible, int column, int row) override { cursors.push_back({visible, column, row}); }

  std::optional<Message> PeekMessage(bool keyboard_only) override {
    // With keyboard_only set, other messages are passed over but keep their place, so a key queued
    // behind a close is found first and the close is still there later.
    for (const Message& m : queue) {
      if (!keyboard_only || m.IsKeyboard()) return m;
    }
    return std::nullopt;
  }
  std::optional<Message> TakeMessage(bool keyboard_only) override {
    for (auto it = queue.begin(); it != queue.end(); ++it) {
      if (!keyboard_only || it->IsKeyboard()) {
        // Copied out first, because erase ends the life of the element that the iterator points
        // to.
        Message m = *it;
        queue.erase(it);
        return m;
      }
    }
    return std::nullopt;
  }
  void WaitMessage() override {
    ++waits;
    // Nothing else could fill the queue during the call, so a real wait would hang the test;
    // throwing makes it fail at once.
    if (queue.empty()) throw NothingToWaitFor();
  }
  void PostQuit() override {
    ++quits_posted;
    Message quit;
    quit.kind = MessageKind::kQuit;
    queue.push_back(quit);
  }
  bool IsKeyHeld(VirtualKey) const override { return false; }
  void SetSentMessageHandler(std::function<void(const Message&)> handler) override {
    sent_handler = std::move(handler);
  }
  void AnswerEndSession(bool agree) override { end_session_answers.push_back(agree); }

  void Sleep(int milliseconds) override { sleeps.push_back(milliseconds); }
  void Beep() override { ++beeps; }
  std::int64_t NowMilliseconds() const override { return 0; }

  std::optional<BoxAnswer> ShowMessageBox(const MessageBoxRequest& request) override {
    boxes.push_back(request);
    // Tests that don't care which button is pressed need script nothing: the box then answers kOk.
    // Scripted answers are used up in order, one per box.
    if (box_answers.empty()) return BoxAnswer::kOk;
    auto answer = box_answers.front();
    box_answers.pop_front();
    return answer;
  }

  ClipboardResult SetClipboardText(const std::string& utf8) override {
    if (clipboard_result == ClipboardResult::kOk) clipboard_text = utf8;
    return clipboard_result;
  }
  ClipboardResult SetClipboardPicture(const std::uint32_t* pixels, int width, int height) override {
    if (clipboard_result != ClipboardResult::kOk) return clipboard_result;
    // Copies the pixels, so the record stays valid after the caller's buffer changes. The cast
    // makes the product a size_t rather than an int.
    clipboard_picture.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
    clipboard_width = width;
    clipboard_height = height;
    return clipboard_result;
  }

 private:
  bool enabled = true;
};

}  // namespace glidebox::testing
