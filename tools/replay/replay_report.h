#pragma once
// The JSON report of a replay.

#include <string>
#include <vector>

#include "script/replay_result.h"

namespace glidebox::replay {

// The non-blank rows of a text layer row list, with trailing blanks removed.
std::vector<std::string> NonBlankRows(const std::vector<std::string>& rows);

// One JSON object, a key a line, texts converted to UTF-8, ending in a newline.
std::string ReportJson(const ReplayResult& result);

}  // namespace glidebox::replay
