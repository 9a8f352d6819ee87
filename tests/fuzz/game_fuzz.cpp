// The whole program on the headless window system, driven by input decoded from
// the fuzzer's bytes, for at most kMaxSteps play steps. Whatever the input, the
// run ends in one of the replay's three ways, the report is valid JSON that says
// what the run did, the window is gone afterwards, an end of the program exits
// with code 0, and the game's variables keep the values the game gives them.
//
// An input that starts with a digit or '#' is read as a replay script (so the
// replay regression cases are seeds as they are); any other input is decoded
// two bytes an event: a time step and what happens.

#include <stdlib.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_check.h"
#include "tools/replay/replay_report.h"
#include "tools/replay/replay_run.h"
#include "script/replay_script.h"

namespace {

using glidebox::fuzz::ByteReader;
using glidebox::fuzz::Check;
namespace replay = glidebox::replay;

// Past the 2500th step of a round, where the rounded pause level turns
// negative: the game goes on there without a pause (no run-time error), and a
// run must pass that point as any other.
constexpr std::int64_t kMaxSteps = 2600;

// What may happen, as replay script events.
constexpr const char* kEvents[] = {
    "key space", "key 8",         "key 2",      "key 4",       "key 6",   "key up",  "key down",   "key left",
    "key right", "key kp8",       "key kp2",    "key kp4",     "key kp6", "key kp5", "key enter",  "key esc",
    "key a",     "key y",         "key n",      "key shift",   "key f1",  "key tab", "key delete", "key hash",
    "ctrl+c",    "ctrl+break",    "numlock on", "numlock off", "close",   "logoff",  "answer yes", "answer no",
    "answer ok", "answer cancel", "copy text",  "copy picture"};
constexpr std::size_t kEventKinds = sizeof kEvents / sizeof kEvents[0];

// The script that the bytes stand for.
std::string DecodeScript(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  std::string script;
  std::int64_t ms = 0;
  while (!in.empty()) {
    const std::uint8_t step = in.Byte();
    ms += step < 200 ? step : (step - 199) * 500;  // a few ms, or a long wait
    const std::uint8_t kind = in.Byte();
    script += std::to_string(ms) + " ";
    if (kind % (kEventKinds + 1) == kEventKinds) {
      script += "resize " + std::to_string(1 + in.Word() % 1200) + " " + std::to_string(1 + in.Word() % 900);
    } else {
      script += kEvents[kind % (kEventKinds + 1)];
    }
    script += "\n";
  }
  return script;
}

// The error record goes to the build tree (fuzz/state beside bin/), where a
// run that is stopped leaves nothing in the user's folders.
void UseBuildStateFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  Check(!error, "cannot find the fuzz target's own file");
  const std::filesystem::path folder = program.parent_path().parent_path() / "fuzz" / "state";
  std::filesystem::create_directories(folder, error);
  Check(!error, "cannot make the state folder");
  ::setenv("XDG_STATE_HOME", folder.c_str(), 1);
}

bool IsWhole(const nlohmann::json& value) { return value.is_number_integer() || value.is_number_unsigned(); }

void CheckReport(const std::string& text, const replay::ReplayResult& result) {
  const nlohmann::json report = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  Check(!report.is_discarded() && report.is_object(), "the report is not a JSON object");
  const std::set<std::string> wanted = {"ended", "exit_code",  "virtual_ms",    "steps", "rounds",
                                        "state", "text_layer", "message_boxes", "beeps"};
  std::set<std::string> keys;
  for (const auto& [key, value] : report.items()) keys.insert(key);
  Check(keys == wanted, "the report's fields are not the nine it has");

  const std::string ended = report["ended"].is_string() ? report["ended"].get<std::string>() : "";
  Check(ended == "waiting" || ended == "max-steps" || ended == "exit", "the report's ending is none of the three");
  Check(ended == "exit" ? report["exit_code"] == 0 : report["exit_code"].is_null(),
        "an end of the program with an exit code other than 0, or an exit code without an end");
  Check(IsWhole(report["steps"]) && report["steps"] == result.steps && result.steps <= kMaxSteps,
        "the report's steps are wrong or beyond the limit");
  Check(ended != "max_steps" || result.steps == kMaxSteps, "stopped by the limit before reaching it");
  Check(IsWhole(report["virtual_ms"]) && report["virtual_ms"] == result.virtual_ms && result.virtual_ms >= 0,
        "the report's time is wrong");
  Check(IsWhole(report["beeps"]) && report["beeps"] >= 0, "the report's beeps are wrong");
  Check(report["text_layer"].is_array() && report["message_boxes"].is_array(), "the report's lists are not lists");
  for (const auto& row : report["text_layer"]) Check(row.is_string(), "a text row that is not a string");
  for (const auto& box : report["message_boxes"]) {
    Check(box.is_object() && box["caption"].is_string() && box["text"].is_string(), "a message box without its texts");
  }

  // Each round's score is the floor of a fifth of the one before plus the steps
  // survived: a whole number, never below a fifth of the one before.
  Check(report["rounds"].is_array(), "the rounds are not a list");
  double previous = 0;
  for (const auto& score : report["rounds"]) {
    Check(score.is_number(), "a round's score that is not a number");
    const double shown = score.get<double>();
    Check(shown >= 0 && shown == std::floor(shown), "a round's score that is not a whole number");
    Check(shown >= std::floor(previous / 5), "a round's score below a fifth of the one before");
    previous = shown;
  }
  const auto& state = report["state"];
  for (const char* name : {"BallX", "BallY", "Score", "VerticalMode", "HorizontalMode", "PauseLevel"}) {
    Check(state.contains(name) && state[name].is_number(), "a game variable that is not a number");
  }
  const double vertical = state["VerticalMode"].get<double>();
  const double horizontal = state["HorizontalMode"].get<double>();
  Check(vertical == 0 || vertical == 1 || vertical == 2, "a vertical mode the keys do not set");
  Check(horizontal == 0 || horizontal == 4 || horizontal == 6, "a horizontal mode the keys do not set");
  Check(state["PauseLevel"].get<double>() <= 2, "a pause level above its start");
  Check(state["Score"].get<double>() >= 0, "a negative score");
  for (const char* name : {"PillarX", "GapTop"}) {
    Check(state[name].is_array() && state[name].size() == 7, "a pillar array without its seven elements");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool state_folder_set = (UseBuildStateFolder(), true);
  (void)state_folder_set;
  const bool is_script = size > 0 && ((data[0] >= '0' && data[0] <= '9') || data[0] == '#');
  const std::string text =
      is_script ? std::string(reinterpret_cast<const char*>(data), size) : DecodeScript(data, size);
  const replay::Script script = replay::ParseScript(text);
  if (script.problem) {
    Check(is_script, "a decoded script is refused");
    return 0;
  }

  replay::ReplayWindowSystem windows;
  const replay::ReplayResult result = replay::RunReplay(script, kMaxSteps, windows);
  Check(!windows.MainWindowExists(), "the window outlives the run");
  Check(result.ended == replay::Ending::kExit || !result.exit_code, "an exit code without an end of the program");
  CheckReport(replay::ReportJson(result), result);
  return 0;
}
