#pragma once
// A message box as the program showed it and how it was answered, as a window
// system without a screen keeps it for a report.

#include <cstdint>
#include <optional>

#include "screen/window_system/window_system.h"

namespace glidebox {

struct RecordedMessageBox {
  std::int64_t at_ms = 0;  // when it was shown
  MessageBoxRequest request;
  std::optional<BoxAnswer> answer;
};

}  // namespace glidebox
