#pragma once
// Observes run-time errors in tests.
//
// In kThrow mode a raised error throws RaisedError (the way the frame's report
// never lets the failing operation resume); in kIgnore mode it is recorded and
// RaiseError returns, as while the frame's error guard is set.

#include <stdexcept>
#include <string>
#include <vector>

#include "errors/run_time_error.h"

namespace glidebox::testing {

struct RaisedError : std::runtime_error {
  explicit RaisedError(int n) : std::runtime_error("run-time error " + std::to_string(n)), number(n) {}
  int number;
};

class ErrorRecorder : public RunTimeErrorSink {
 public:
  enum class Mode { kThrow, kIgnore };
  explicit ErrorRecorder(Mode mode = Mode::kThrow) : mode_(mode), scope_(*this) {}

  void Raise(int number) override {
    raised_.push_back(number);
    if (mode_ == Mode::kThrow) throw RaisedError(number);
  }
  const std::vector<int>& raised() const { return raised_; }
  void set_mode(Mode mode) { mode_ = mode; }

 private:
  Mode mode_;
  std::vector<int> raised_;
  ScopedErrorSink scope_;
};

// The number of the run-time error that `action` raises, or 0 when it raises none.
template <typename Action>
int ErrorRaisedBy(Action&& action) {
  ErrorRecorder recorder;
  try {
    action();
  } catch (const RaisedError& e) {
    return e.number;
  }
  return 0;
}

}  // namespace glidebox::testing
