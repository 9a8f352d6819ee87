#include "errors/run_time_error.h"

namespace glidebox {

namespace {
// The program has one thread; the sink is plain process state.
RunTimeErrorSink* current_sink = nullptr;
}  // namespace

UnhandledRunTimeError::UnhandledRunTimeError(int number)
    : std::runtime_error("run-time error " + std::to_string(number)), number_(number) {}

void RaiseError(int number) {
  if (current_sink == nullptr) throw UnhandledRunTimeError(number);
  current_sink->Raise(number);
}

ScopedErrorSink::ScopedErrorSink(RunTimeErrorSink& sink) : previous_(current_sink) { current_sink = &sink; }

ScopedErrorSink::~ScopedErrorSink() { current_sink = previous_; }

}  // namespace glidebox
