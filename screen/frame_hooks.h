#pragma once
// What the window and its keyboard operations need from the run-time frame.

namespace glidebox {

class FrameHooks {
 public:
  virtual ~FrameHooks() = default;
  // A character code 3 (Ctrl+C, Ctrl+Break) was dispatched: the interrupt is pending.
  virtual void MarkInterrupt() = 0;
  // A key read took the code 3 from the queue: the interrupt takes effect now.
  [[noreturn]] virtual void TakeInterrupt() = 0;
  // The window is gone, or a wait met the quit message: the program ends.
  [[noreturn]] virtual void EndProgram() = 0;
  // True while a key prompt waits or the program is ending: a close request
  // then proceeds without asking.
  virtual bool CloseWithoutAsking() const = 0;
  // Runs the form's close-request handler as an event in progress;
  // close_mode 0 for a close request, 2 before a log-off. Returns Cancel.
  virtual short QueryClose(short close_mode) = 0;
};

}  // namespace glidebox
