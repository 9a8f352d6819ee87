/*
 * Each override makes the same call on the wrapped window system and returns its answer unchanged,
 * so a derived class starts out behaving just like the one beneath it. Wrappers can be stacked,
 * since the wrapped object may be a wrapper itself. Calls travel inwards only: what the inner
 * object calls on itself does not come back through a derived class's overrides.
 */
#pragma once
// A window system that hands every call on to another one. Wrappers that watch
// or steer the program's traffic with the real window system derive from it and
// override only the calls they change.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "screen/window_system/window_system.h"

namespace glidebox {

class ForwardingWindowSystem : public WindowSystem {
 public:
  // Only a reference is kept, so `inner` must outlive the wrapper.
  explicit ForwardingWindowSystem(WindowSystem& inner) : inner_(inner) {}
  ForwardingWindowSystem(const ForwardingWindowSystem&) = delete;
  ForwardingWindowSystem& operator=(const ForwardingWindowSystem&) = delete;

  bool CreateMainWindow(const WindowSpec& window_spec, PictureSource& picture) override {
    return inner_.CreateMainWindow(window_spec, picture);
  }
  void DestroyMainWindow() override { inner_.DestroyMainWindow(); }
  bool MainWindowExists() const override { return inner_.MainWindowExists(); }
  void Invalidate(const PixelRect& changed) override { inner_.Invalidate(changed); }
  bool IsMainWindowEnabled() const override { return inner_.IsMainWindowEnabled(); }
  void SetMainWindowEnabled(bool enabled) override { inner_.SetMainWindowEnabled(enabled); }
  void FocusMainWindow() override { inner_.FocusMainWindow(); }
  void SetTextCursor(bool visible, int column, int row) override { inner_.SetTextCursor(visible, column, row); }
  void SetMainWindowTitle(const std::string& utf8) override { inner_.SetMainWindowTitle(utf8); }

  // A wrapper that queues messages of its own has to override peek, take and wait together, as
  // PlaybackWindowSystem does; otherwise WaitMessage could block in the inner system while a
  // message sits in the wrapper's queue.
  std::optional<Message> PeekMessage(bool keyboard_only) override { return inner_.PeekMessage(keyboard_only); }
  std::optional<Message> TakeMessage(bool keyboard_only) override { return inner_.TakeMessage(keyboard_only); }
  void WaitMessage() override { inner_.WaitMessage(); }
  void PostQuit() override { inner_.PostQuit(); }
  bool IsKeyHeld(VirtualKey key) const override { return inner_.IsKeyHeld(key); }
  // The handler is moved inwards and no copy stays here. A wrapper that must call it itself has to
  // store one first.
  void SetSentMessageHandler(std::function<void(const Message&)> handler) override {
    inner_.SetSentMessageHandler(std::move(handler));
  }
  void AnswerEndSession(bool agree) override { inner_.AnswerEndSession(agree); }
  void SetResizeHandler(std::function<void(int client_width, int client_height)> handler) override {
    inner_.SetResizeHandler(std::move(handler));
  }

  void Sleep(int milliseconds) override { inner_.Sleep(milliseconds); }
  void Beep() override { inner_.Beep(); }
  std::int64_t NowMilliseconds() const override { return inner_.NowMilliseconds(); }

  std::optional<BoxAnswer> ShowMessageBox(const MessageBoxRequest& request) override {
    return inner_.ShowMessageBox(request);
  }

  ClipboardResult SetClipboardText(const std::string& utf8) override { return inner_.SetClipboardText(utf8); }
  ClipboardResult SetClipboardPicture(const std::uint32_t* pixels, int width, int height) override {
    return inner_.SetClipboardPicture(pixels, width, height);
  }

 protected:
  // Protected so that an override can reach the wrapped system directly, without passing through
  // its own changed calls.
  WindowSystem& inner_;
};

}  // namespace glidebox
