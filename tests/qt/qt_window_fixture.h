#pragma once
// A Qt window system with its main window open over a fake picture, and the
// helpers that feed it Qt events and read back the messages they became.

#include <QCoreApplication>
#include <QKeyEvent>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/window_system/qt/qt_main_window.h"
#include "screen/window_system/qt/qt_window_system.h"
#include "tests/qt/fake_picture.h"

namespace glidebox::testing {

// A message in a form that compares and prints well.
inline std::string Describe(const Message& m) {
  switch (m.kind) {
    case MessageKind::kKeyDown: return "down " + std::to_string(static_cast<int>(m.key));
    case MessageKind::kKeyUp: return "up " + std::to_string(static_cast<int>(m.key));
    case MessageKind::kChar: return "char " + std::to_string(m.character);
    case MessageKind::kClose: return "close " + std::to_string(m.close_flag);
    case MessageKind::kQueryEndSession: return "query end session";
    case MessageKind::kEndSession: return "end session";
    case MessageKind::kCopyText: return "copy text";
    case MessageKind::kCopyPicture: return "copy picture";
    case MessageKind::kQuit: return "quit";
  }
  return "?";
}
inline std::string Down(VirtualKey key) { return "down " + std::to_string(static_cast<int>(key)); }
inline std::string Up(VirtualKey key) { return "up " + std::to_string(static_cast<int>(key)); }
inline std::string Char(int code) { return "char " + std::to_string(code); }

class QtWindowTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 384;

  void SetUp() override {
    spec_.title = "glidebox";
    spec_.client_width = kWidth;
    spec_.client_height = kHeight;
    spec_.cell_width = 8;
    spec_.cell_height = 16;
    ASSERT_TRUE(windows_.CreateMainWindow(spec_, picture_));
    window_ = windows_.main_window();
    ASSERT_NE(window_, nullptr);
    Settle();
  }

  // Lets Qt deliver what it has queued (expose, geometry) without taking messages.
  void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  std::vector<std::string> TakeAll() {
    std::vector<std::string> out;
    while (std::optional<Message> m = windows_.TakeMessage(false)) out.push_back(Describe(*m));
    return out;
  }

  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString(),
             bool auto_repeat = false) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text, auto_repeat);
    QCoreApplication::sendEvent(window_, &event);
  }
  void Release(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool auto_repeat = false) {
    QKeyEvent event(QEvent::KeyRelease, key, modifiers, QString(), auto_repeat);
    QCoreApplication::sendEvent(window_, &event);
  }
  // Key events as X11 delivers them, with the physical key's scan code and keysym.
  void PressNative(int key, Qt::KeyboardModifiers modifiers, quint32 scan_code, quint32 keysym,
                   const QString& text = QString()) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, scan_code, keysym, 0, text);
    QCoreApplication::sendEvent(window_, &event);
  }
  void ReleaseNative(int key, Qt::KeyboardModifiers modifiers, quint32 scan_code, quint32 keysym) {
    QKeyEvent event(QEvent::KeyRelease, key, modifiers, scan_code, keysym, 0);
    QCoreApplication::sendEvent(window_, &event);
  }

  WindowSpec spec_;
  FakePicture picture_{kWidth, kHeight};
  QtWindowSystem windows_;
  QtMainWindow* window_ = nullptr;
};

}  // namespace glidebox::testing
