#pragma once
// The one channel through which every operation reports failure.
//
// An operation that fails calls RaiseError(number). Whoever installed the current
// sink decides what happens: the run-time frame reports the error and ends the
// program (RaiseError then never returns), or ignores it while its error guard is
// set (RaiseError returns and the operation must carry on without harm, e.g. by
// clamping, skipping the drawing, or returning a neutral value).

#include <stdexcept>
#include <string>

namespace glidebox {

namespace error {
inline constexpr int kBadArgument = 5;  // argument or operation outside what is accepted
inline constexpr int kOverflow = 6;     // result too large for its destination
inline constexpr int kOutOfMemory = 7;
inline constexpr int kIndexOutOfRange = 9;
inline constexpr int kArrayCreatedTwice = 10;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kNoWindow = 1000;    // the window no longer exists
inline constexpr int kNotAWindow = 1002;  // a reference that names no window
}  // namespace error

class RunTimeErrorSink {
 public:
  virtual ~RunTimeErrorSink() = default;
  // Either does not return (the error ends the program) or returns to let the
  // failing operation go on (the error is ignored).
  virtual void Raise(int number) = 0;
};

// Thrown by RaiseError when no sink is installed, so that a stray error in a
// tool or test is never silently lost.
class UnhandledRunTimeError : public std::runtime_error {
 public:
  explicit UnhandledRunTimeError(int number);
  int number() const { return number_; }

 private:
  int number_;
};

void RaiseError(int number);

// Installs a sink for its lifetime and restores the previous one afterwards.
class ScopedErrorSink {
 public:
  explicit ScopedErrorSink(RunTimeErrorSink& sink);
  ~ScopedErrorSink();
  ScopedErrorSink(const ScopedErrorSink&) = delete;
  ScopedErrorSink& operator=(const ScopedErrorSink&) = delete;

 private:
  RunTimeErrorSink* previous_;
};

}  // namespace glidebox
