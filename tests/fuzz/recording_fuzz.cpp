// The recording reader on any bytes: an accepted recording places its events at
// positions that never go back; what it says the game showed reads back the
// same once written again; and a replay that showed exactly that agrees with
// it, while one round's score changed is found at that round.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_check.h"
#include "script/expect_lines.h"
#include "script/json_text.h"
#include "script/replay_script.h"
#include "tools/replay/replay_verify.h"

namespace {

using glidebox::fuzz::Check;
using namespace glidebox::replay;

bool SameSingle(float a, float b) { return JsonNumber(a) == JsonNumber(b); }

// The expect lines of `expected`, written as a recording writes them.
std::string Written(const Expectations& expected) {
  std::string text;
  for (const float score : expected.scores) text += "@1 " + ExpectScore(score) + "\n";
  if (expected.exit_code) text += "@1 " + ExpectExit(*expected.exit_code) + "\n";
  if (expected.state) text += "@1 " + ExpectState(*expected.state) + "\n";
  if (expected.picture) text += "@1 " + ExpectPicture(*expected.picture) + "\n";
  if (expected.early_end) text += "@1 " + ExpectEarlyEnd(*expected.early_end) + "\n";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Script script = ParseScript(text);
  if (script.problem) return 0;

  std::int64_t previous = 0;
  for (const ScriptEvent& event : script.events) {
    Check(event.position.has_value() == script.positioned, "a script of both forms was accepted");
    if (!event.position) continue;
    Check(*event.position >= previous && *event.position <= kMaxPosition, "positions go back or out of range");
    previous = *event.position;
  }

  const Expectations& expected = script.expected;
  const Script again = ParseScript(Written(expected));
  Check(!again.problem, "expect lines written from a recording are refused");
  Check(again.expected.scores.size() == expected.scores.size(), "scores lost in writing");
  for (std::size_t i = 0; i < expected.scores.size(); ++i) {
    Check(SameSingle(again.expected.scores[i], expected.scores[i]), "a score reads back different");
  }
  Check(again.expected.exit_code == expected.exit_code, "the exit reads back different");
  Check(again.expected.state.has_value() == expected.state.has_value(), "the state lost in writing");
  if (expected.state) {
    Check(ExpectState(*again.expected.state) == ExpectState(*expected.state), "the state reads back different");
  }
  Check(again.expected.picture.has_value() == expected.picture.has_value(), "the picture lost in writing");
  if (expected.picture) Check(again.expected.picture->hash == expected.picture->hash, "the picture hash changes");
  Check(again.expected.early_end == expected.early_end, "the early end reads back different");

  // A replay that showed what the recording says.
  ReplayResult shown;
  shown.rounds = expected.scores;
  if (expected.exit_code) {
    shown.ended = Ending::kExit;
    shown.exit_code = expected.exit_code;
  }
  if (expected.state) shown.state = *expected.state;
  Check(!FirstDeparture(expected, shown, expected.picture), "a replay showing the recording departs from it");
  if (!expected.scores.empty()) {
    ReplayResult changed = shown;
    changed.rounds.back() = changed.rounds.back() == 0 ? 1.0f : 0.0f;
    const auto departure = FirstDeparture(expected, changed, expected.picture);
    Check(departure && departure->where == "round " + std::to_string(expected.scores.size()) &&
              departure->field == "score",
          "a changed score is not found at its round");
  }
  return 0;
}
