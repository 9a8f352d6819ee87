#pragma once
// A MainForm over the fake window system and font, opened, with run-time
// errors thrown as RaisedError and the frame's exits thrown as exceptions.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "screen/colour_table.h"
#include "screen/main_form.h"
#include "tests/screen/fake_text_rasteriser.h"
#include "tests/screen/fake_window_system.h"
#include "tests/support/error_recorder.h"

namespace glidebox::testing {

struct ProgramEnded : std::runtime_error {
  ProgramEnded() : std::runtime_error("EndProgram") {}
};
struct InterruptTaken : std::runtime_error {
  InterruptTaken() : std::runtime_error("TakeInterrupt") {}
};

class FakeHooks : public FrameHooks {
 public:
  int interrupts_marked = 0;
  bool close_without_asking = false;
  std::vector<short> close_modes;  // one per QueryClose call
  short cancel = 0;                // what QueryClose answers

  void MarkInterrupt() override { ++interrupts_marked; }
  [[noreturn]] void TakeInterrupt() override { throw InterruptTaken(); }
  [[noreturn]] void EndProgram() override { throw ProgramEnded(); }
  bool CloseWithoutAsking() const override { return close_without_asking; }
  short QueryClose(short close_mode) override {
    close_modes.push_back(close_mode);
    return cancel;
  }
};

inline Message KeyDown(VirtualKey key) {
  Message m;
  m.kind = MessageKind::kKeyDown;
  m.key = key;
  return m;
}
inline Message KeyUp(VirtualKey key) {
  Message m;
  m.kind = MessageKind::kKeyUp;
  m.key = key;
  return m;
}
inline Message Char(std::uint8_t c) {
  Message m;
  m.kind = MessageKind::kChar;
  m.character = c;
  return m;
}
inline Message Kind(MessageKind kind, int close_flag = 0) {
  Message m;
  m.kind = kind;
  m.close_flag = close_flag;
  return m;
}

class FormTest : public ::testing::Test {
 protected:
  static constexpr int kW = 640;  // 80 x 24 cells of 8 x 16
  static constexpr int kH = 384;

  FormTest() { EXPECT_TRUE(form.Open(ShowState::kNormal)); }

  std::uint32_t At(int x, int y) const { return form.surface().At(x, y); }
  static std::uint32_t Rgb(int code) { return kColourTable[code]; }
  // Every pixel of the surface painted with `code`.
  void Fill(int code) { form.surface().FillAll(Rgb(code)); }

  ErrorRecorder errors;
  FakeWindowSystem windows;
  FakeTextRasteriser font;
  FakeHooks hooks;
  MainForm form{windows, font, hooks};
};

}  // namespace glidebox::testing
