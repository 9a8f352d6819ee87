// The replay script reader on any bytes: a refused script keeps no events and
// names one of its own non-blank lines in one printable line of text; an
// accepted one holds events in line order whose times never go back.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/fuzz_check.h"
#include "script/replay_script.h"

namespace {

using glidebox::fuzz::Check;

// The lines of `text` as the reader splits them: at each line feed, the last
// one only when something follows the last line feed.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool Blank(std::string_view line) {
  line = line.substr(0, line.find('#'));
  return line.find_first_not_of(" \t\r\v\f") == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace glidebox::replay;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> line_texts = Lines(text);
  const auto lines = static_cast<std::int64_t>(line_texts.size());
  const auto Line = [&](std::int64_t number) { return line_texts[static_cast<std::size_t>(number - 1)]; };

  const Script script = ParseScript(text);
  if (script.problem) {
    Check(script.events.empty(), "a refused script keeps events");
    Check(script.problem->line >= 1 && script.problem->line <= lines, "the refused line is not in the script");
    Check(!Blank(Line(script.problem->line)), "a blank line is named as the bad one");
    Check(!script.problem->what.empty(), "a refusal without a reason");
    for (const char c : script.problem->what) {
      Check(c >= 0x20 && c < 0x7F, "the reason is not one line of printable text");
    }
    return 0;
  }
  std::int64_t previous_line = 0;
  std::int64_t previous_ms = 0;
  for (const ScriptEvent& event : script.events) {
    Check(event.line > previous_line && event.line <= lines, "events out of line order");
    Check(event.at_ms >= previous_ms, "an accepted script's time goes back");
    Check(!Blank(Line(event.line)), "an event from a blank line");
    if (event.type == EventType::kResize) {
      Check(event.width >= 1 && event.width <= kMaxResizeSide && event.height >= 1 && event.height <= kMaxResizeSide,
            "a resize beyond the sides a window may have");
    }
    previous_line = event.line;
    previous_ms = event.at_ms;
  }
  return 0;
}
