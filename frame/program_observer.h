#pragma once
// Lets a tool or test watch a run of the program from outside (the replay tool,
// scenario tests). The desktop program watches nothing.

namespace glidebox {

class MainForm;

class ProgramObserver {
 public:
  virtual ~ProgramObserver() = default;
  // The window is shown; the form lives until OnWindowClosing returns.
  virtual void OnWindowOpened(MainForm& /*form*/) {}
  // A last look at the form before its window is destroyed.
  virtual void OnWindowClosing(const MainForm& /*form*/) {}
};

}  // namespace glidebox
