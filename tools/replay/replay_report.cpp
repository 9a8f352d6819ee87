/*
 * Turns the result of a replay into a JSON object by joining strings by hand. ReportJson first
 * turns rows and message boxes into finished JSON items, then writes the keys in a fixed order,
 * with small helpers for names, number lists and nested objects. Text from the program is code
 * page 932 and is converted to UTF-8 before it is quoted. NonBlankRows stands apart: it trims rows
 * of the text layer and is not applied by ReportJson itself.
 */
#include "tools/replay/replay_report.h"

#include "screen/text/cp932.h"
#include "script/json_text.h"

namespace glidebox::replay {
namespace {

const char* EndingName(Ending ending) {
  switch (ending) {
    case Ending::kWaiting: return "waiting";
    case Ending::kMaxSteps: return "max-steps";
    case Ending::kExit: return "exit";
  }
  // Reached only by a value outside the enumerators; the switch has no default, so compilers can
  // warn when a new enumerator is left out. The other name functions follow the same pattern.
  return "waiting";
}

const char* ButtonsName(ButtonSet buttons) {
  switch (buttons) {
    case ButtonSet::kOk: return "ok";
    case ButtonSet::kOkCancel: return "ok-cancel";
    case ButtonSet::kAbortRetryIgnore: return "abort-retry-ignore";
    case ButtonSet::kYesNoCancel: return "yes-no-cancel";
    case ButtonSet::kYesNo: return "yes-no";
    case ButtonSet::kRetryCancel: return "retry-cancel";
  }
  return "ok";
}

const char* IconName(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::kStop: return "stop";
    case BoxIcon::kQuestion: return "question";
    case BoxIcon::kExclamation: return "exclamation";
    case BoxIcon::kInformation: return "information";
    case BoxIcon::kNone: return "none";
  }
  return "none";
}

const char* AnswerName(BoxAnswer answer) {
  switch (answer) {
    case BoxAnswer::kOk: return "ok";
    case BoxAnswer::kCancel: return "cancel";
    case BoxAnswer::kAbort: return "abort";
    case BoxAnswer::kRetry: return "retry";
    case BoxAnswer::kIgnore: return "ignore";
    case BoxAnswer::kYes: return "yes";
    case BoxAnswer::kNo: return "no";
  }
  return "ok";
}

// A template because it serves both the list of round scores and the arrays in the state; it needs
// just size() and indexing. An empty list gives "[]".
template <typename Numbers>
std::string NumberArray(const Numbers& numbers) {
  std::string out = "[";
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) out += ", ";
    out += JsonNumber(numbers[i]);
  }
  return out + "]";
}

std::string State(const StateSnapshot& s) {
  return "{\"BallX\": " + JsonNumber(s.BallX) + ", \"BallY\": " + JsonNumber(s.BallY) +
         ", \"Score\": " + JsonNumber(s.Score) + ", \"VerticalMode\": " + JsonNumber(s.VerticalMode) +
         ", \"HorizontalMode\": " + JsonNumber(s.HorizontalMode) + ", \"PauseLevel\": " + JsonNumber(s.PauseLevel) +
         ",\n    \"PillarX\": " + NumberArray(s.PillarX) + ",\n    \"GapTop\": " + NumberArray(s.GapTop) + "}";
}

// Items one a line, or [] when there are none.
std::string Lines(const std::vector<std::string>& items) {
  if (items.empty()) return "[]";
  std::string out = "[\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The last item gets no comma, because JSON does not allow a trailing one. Items are copied as
    // they are, so they must already be valid JSON.
    out += "    " + items[i] + (i + 1 < items.size() ? ",\n" : "\n");
  }
  return out + "  ]";
}

std::string Box(const RecordedMessageBox& box) {
  // Conversion has to come before quoting: the second byte of a code page 932 character can be
  // 0x5C, the backslash, and escaping the raw bytes would tear such a character apart. The names
  // for buttons, icon and answer are fixed plain words and need no escaping. A box without an
  // answer gets a bare null, not a quoted one.
  return "{\"caption\": " + JsonString(Cp932ToUtf8(box.request.caption)) +
         ", \"text\": " + JsonString(Cp932ToUtf8(box.request.text)) + ", \"buttons\": \"" +
         ButtonsName(box.request.buttons) + "\", \"icon\": \"" + IconName(box.request.icon) +
         "\", \"answer\": " + (box.answer ? std::string("\"") + AnswerName(*box.answer) + "\"" : "null") + "}";
}

}  // namespace

std::vector<std::string> NonBlankRows(const std::vector<std::string>& rows) {
  std::vector<std::string> kept;
  for (const std::string& row : rows) {
    const std::size_t last = row.find_last_not_of(' ');
    // Leading blanks stay and trailing ones go: " ab  " has its last non-blank at index 2 and
    // becomes " ab". Blank rows vanish, so an index in the result is not a row number on the
    // screen.
    if (last != std::string::npos) kept.push_back(row.substr(0, last + 1));
  }
  return kept;
}

std::string ReportJson(const ReplayResult& r) {
  std::vector<std::string> rows;
  for (const std::string& row : r.text_layer) rows.push_back(JsonString(Cp932ToUtf8(row)));
  std::vector<std::string> boxes;
  for (const RecordedMessageBox& box : r.message_boxes) boxes.push_back(Box(box));

  std::string out = "{\n";
  out += "  \"ended\": \"" + std::string(EndingName(r.ended)) + "\",\n";
  out += "  \"exit_code\": " + (r.exit_code ? std::to_string(*r.exit_code) : std::string("null")) + ",\n";
  out += "  \"virtual_ms\": " + std::to_string(r.virtual_ms) + ",\n";
  out += "  \"steps\": " + std::to_string(r.steps) + ",\n";
  out += "  \"rounds\": " + NumberArray(r.rounds) + ",\n";
  out += "  \"state\": " + State(r.state) + ",\n";
  out += "  \"text_layer\": " + Lines(rows) + ",\n";
  out += "  \"message_boxes\": " + Lines(boxes) + ",\n";
  // The last key, hence no comma; a key added after it needs one here.
  out += "  \"beeps\": " + std::to_string(r.beeps) + "\n";
  return out + "}\n";
}

}  // namespace glidebox::replay
