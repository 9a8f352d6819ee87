/*
 * Reads a timed input script and hands its events to the headless window system. ParseScript cuts
 * the text into lines, Tokens cuts a line into words, and ParseEvent checks time, event name and
 * argument count before it reads the arguments. Helpers report a fault by throwing BadLine, which
 * ParseScript turns into a problem with a line number, so it does not leave this code.
 * ScheduleScript then makes one scheduling call per event, in script order.
 */
#include "tools/replay/replay_script.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

namespace glidebox::replay {
namespace {

// Times beyond this (about 31 years) are surely a mistake, and keeping them
// small keeps the virtual clock far from overflowing.
constexpr std::int64_t kMaxTimeMs = 1'000'000'000'000;

// Carries only the message; ParseScript, which knows the line number, adds it when catching.
struct BadLine {
  std::string what;
};

// A script's own text, quoted for a message: bytes that are not printable
// ASCII are shown as \xNN so nothing reaches the terminal as a control code.
std::string Quote(std::string_view token) {
  std::string quoted = "\"";
  for (const char c : token) {
    // Plain char may be signed, so without the cast a byte such as 0x82 could be negative and
    // print as more than two hex digits.
    const auto byte = static_cast<unsigned char>(c);
    // The quote and the backslash are escaped as well, which keeps the end of the quoted text and
    // the \x forms unambiguous.
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      quoted += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      quoted += escaped;
    }
  }
  return quoted + "\"";
}

std::vector<std::string_view> Tokens(std::string_view line) {
  // A '#' starts a comment anywhere, even inside a word, so "key #" loses its argument; the key
  // name "hash" stands in for it.
  if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  // The carriage return counts as a blank, so scripts with Windows line ends read the same.
  constexpr std::string_view kBlanks = " \t\r\v\f";
  std::vector<std::string_view> tokens;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(kBlanks, at)) != std::string_view::npos) {
    // When no blank follows, find_first_of gives npos, and the minimum turns that into the end of
    // the line. The tokens are views into the script text and are valid only as long as it is.
    const std::size_t end = std::min(line.find_first_of(kBlanks, at), line.size());
    tokens.push_back(line.substr(at, end - at));
    at = end;
  }
  return tokens;
}

// A whole number of decimal digits from 0 to `max`; nothing otherwise.
std::optional<std::int64_t> WholeNumber(std::string_view token, std::int64_t max, bool& too_large) {
  too_large = false;
  // Checked first because from_chars would accept a minus sign and would stop quietly at a
  // trailing letter. Leading zeros are fine: "007" is 7.
  if (token.empty() || token.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  // Both a number too big for 64 bits and one merely above `max` set the flag, so callers can say
  // "out of range" instead of "not a number".
  if (error == std::errc::result_out_of_range || (error == std::errc{} && value > max)) {
    too_large = true;
    return std::nullopt;
  }
  if (error != std::errc{} || end != token.data() + token.size()) return std::nullopt;
  return value;
}

KeyPress Press(VirtualKey key, std::string characters = "") { return KeyPress{key, std::move(characters)}; }

KeyPress KeypadPress(int n) {
  KeyPress press;
  // 0 to 9 stand for the digit keys and 10 for the decimal key; the virtual key is left at its
  // default.
  press.keypad = n;
  return press;
}

const std::map<std::string_view, KeyPress>& NamedKeys() {
  // Built once, on first use. The keys are views of string literals, which last as long as the
  // program.
  static const std::map<std::string_view, KeyPress> keys = [] {
    std::map<std::string_view, KeyPress> k = {
        {"up", Press(VirtualKey::kUp)},
        {"down", Press(VirtualKey::kDown)},
        {"left", Press(VirtualKey::kLeft)},
        {"right", Press(VirtualKey::kRight)},
        {"home", Press(VirtualKey::kHome)},
        {"end", Press(VirtualKey::kEnd)},
        {"pgup", Press(VirtualKey::kPageUp)},
        {"pgdn", Press(VirtualKey::kPageDown)},
        {"insert", Press(VirtualKey::kInsert)},
        {"delete", Press(VirtualKey::kDelete)},
        {"clear", Press(VirtualKey::kClear)},
        {"enter", Press(VirtualKey::kEnter, "\r")},
        {"esc", Press(VirtualKey::kEscape, "\x1B")},
        {"tab", Press(VirtualKey::kTab, "\t")},
        {"backspace", Press(VirtualKey::kBackspace, "\b")},
        {"space", Press(VirtualKey::kSpace, " ")},
        {"shift", Press(VirtualKey::kShift)},
        {"hash", Press(VirtualKey::kOther, "#")},
        {"kpdot", KeypadPress(10)},
    };
    static const char* const kFunctionKeys[] = {"f1", "f2", "f3", "f4", "f5", "f6",
                                                "f7", "f8", "f9", "f10", "f11", "f12"};
    for (int i = 0; i < 12; ++i) {
      // Relies on the function keys having consecutive values in VirtualKey: "f12" becomes kF1 +
      // 11.
      k[kFunctionKeys[i]] = Press(static_cast<VirtualKey>(static_cast<int>(VirtualKey::kF1) + i));
    }
    static const char* const kKeypad[] = {"kp0", "kp1", "kp2", "kp3", "kp4", "kp5", "kp6", "kp7", "kp8", "kp9"};
    for (int i = 0; i < 10; ++i) k[kKeypad[i]] = KeypadPress(i);
    return k;
  }();
  return keys;
}

// A single character is taken as the key that types it, and longer words are looked up by name.
// Names are case-sensitive, so "Up" is unknown although "up" is a key.
KeyPress KeyNamed(std::string_view name) {
  if (name.size() == 1) {
    const char c = name[0];
    if (c >= 'a' && c <= 'z') return Press(static_cast<VirtualKey>(static_cast<int>(VirtualKey::kA) + (c - 'a')), std::string(1, c));
    // Both cases give the same virtual key and differ in the character typed: "q" and "Q" are both
    // kA + 16. No shift state is set.
    if (c >= 'A' && c <= 'Z') return Press(static_cast<VirtualKey>(static_cast<int>(VirtualKey::kA) + (c - 'A')), std::string(1, c));
    if (c >= '0' && c <= '9') {
      return Press(static_cast<VirtualKey>(static_cast<int>(VirtualKey::kDigit0) + (c - '0')), std::string(1, c));
    }
    // Bytes outside printable ASCII fail this test whether char is signed or not. They fall
    // through to the name lookup, which holds no one-character names, and are reported as unknown.
    if (c > ' ' && c < 0x7F) return Press(VirtualKey::kOther, std::string(1, c));
  }
  const auto named = NamedKeys().find(name);
  if (named == NamedKeys().end()) throw BadLine{"unknown key " + Quote(name)};
  return named->second;
}

BoxAnswer AnswerNamed(std::string_view name) {
  static const std::map<std::string_view, BoxAnswer> answers = {
      {"yes", BoxAnswer::kYes},     {"no", BoxAnswer::kNo},       {"ok", BoxAnswer::kOk},
      {"cancel", BoxAnswer::kCancel}, {"abort", BoxAnswer::kAbort}, {"retry", BoxAnswer::kRetry},
      {"ignore", BoxAnswer::kIgnore},
  };
  const auto found = answers.find(name);
  if (found == answers.end()) {
    throw BadLine{"unknown answer " + Quote(name) + " (yes, no, ok, cancel, abort, retry or ignore)"};
  }
  return found->second;
}

int Side(std::string_view what, std::string_view token) {
  bool too_large = false;
  const auto value = WholeNumber(token, kMaxResizeSide, too_large);
  // Two different faults: "12x" is not a number at all, while 0 or a value above kMaxResizeSide is
  // out of range.
  if (!value && !too_large) throw BadLine{std::string(what) + " " + Quote(token) + " is not a whole number"};
  if (!value || *value < 1) {
    // The token can be shown unquoted here, since by now it is known to consist of digits.
    throw BadLine{std::string(what) + " " + std::string(token) + " out of range (1 to " +
                  std::to_string(kMaxResizeSide) + ")"};
  }
  return static_cast<int>(*value);
}

// What each event takes after its name.
struct EventShape {
  EventType type;
  std::size_t arguments;
  const char* needs;  // what is missing when the arguments are
};

// The argument counts are what lets ParseEvent index the tokens without further checks, so an
// event that reads more arguments needs a higher count here. Both ctrl entries are ordinary key
// events whose press ParseEvent fills in.
const std::map<std::string_view, EventShape>& Events() {
  static const std::map<std::string_view, EventShape> events = {
      {"key", {EventType::kKey, 1, "a key name"}},
      {"ctrl+c", {EventType::kKey, 0, ""}},
      {"ctrl+break", {EventType::kKey, 0, ""}},
      {"numlock", {EventType::kNumLock, 1, "on or off"}},
      {"close", {EventType::kClose, 0, ""}},
      {"logoff", {EventType::kLogOff, 0, ""}},
      {"endsession", {EventType::kEndSession, 0, ""}},
      {"answer", {EventType::kAnswer, 1, "yes, no, ok, cancel, abort, retry or ignore"}},
      {"resize", {EventType::kResize, 2, "a width and a height"}},
      {"copy", {EventType::kCopyText, 1, "text or picture"}},
  };
  return events;
}

// `tokens` must not be empty; ParseScript skips lines without any.
ScriptEvent ParseEvent(const std::vector<std::string_view>& tokens, std::int64_t previous_ms) {
  ScriptEvent event;
  bool too_large = false;
  const auto at = WholeNumber(tokens[0], kMaxTimeMs, too_large);
  if (too_large) {
    throw BadLine{"time " + std::string(tokens[0]) + " out of range (0 to " + std::to_string(kMaxTimeMs) + ")"};
  }
  if (!at) throw BadLine{"bad time " + Quote(tokens[0]) + ": a line starts with whole milliseconds"};
  // Equal times are allowed, so several events can share a millisecond, but time never runs
  // backwards.
  if (*at < previous_ms) {
    throw BadLine{"time " + std::to_string(*at) + " is before the previous event's time " +
                  std::to_string(previous_ms)};
  }
  event.at_ms = *at;
  if (tokens.size() < 2) throw BadLine{"missing event after the time"};

  const std::string_view name = tokens[1];
  const auto shape = Events().find(name);
  if (shape == Events().end()) throw BadLine{"unknown event " + Quote(name)};
  // Time and name are not arguments: "500 resize 640 480" has four tokens and gives 2.
  const std::size_t given = tokens.size() - 2;
  if (given < shape->second.arguments) throw BadLine{std::string(name) + " needs " + shape->second.needs};
  if (given > shape->second.arguments) {
    // Names the first surplus word: in "500 close now" the event takes 0 arguments, so tokens[2],
    // "now", is shown.
    throw BadLine{"unexpected " + Quote(tokens[2 + shape->second.arguments]) + " after " + std::string(name)};
  }
  event.type = shape->second.type;

  if (name == "key") {
    event.press = KeyNamed(tokens[2]);
  } else if (name == "ctrl+c" || name == "ctrl+break") {
    // Both combinations type the same character, 0x03, and differ only in the virtual key.
    event.press = Press(name == "ctrl+c" ? VirtualKey::kC : VirtualKey::kCancel, "\x03");
    event.press.ctrl = true;
  } else if (name == "numlock") {
    if (tokens[2] != "on" && tokens[2] != "off") throw BadLine{"numlock takes on or off, not " + Quote(tokens[2])};
    event.num_lock = tokens[2] == "on";
  } else if (name == "answer") {
    event.answer = AnswerNamed(tokens[2]);
  } else if (name == "resize") {
    event.width = Side("width", tokens[2]);
    event.height = Side("height", tokens[3]);
  } else if (name == "copy") {
    if (tokens[2] == "text") {
      event.type = EventType::kCopyText;
    } else if (tokens[2] == "picture") {
      // The table lists "copy" as a text copy; the argument decides the final type.
      event.type = EventType::kCopyPicture;
    } else {
      throw BadLine{"copy takes text or picture, not " + Quote(tokens[2])};
    }
  }
  return event;
}

}  // namespace

Script ParseScript(std::string_view text) {
  Script script;
  std::int64_t previous_ms = 0;
  std::int64_t line_number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The last line may lack a newline. `start` then becomes size + 1, which ends the loop.
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++line_number;
    const std::vector<std::string_view> tokens = Tokens(line);
    // Blank and comment lines have already been counted, so reported line numbers match the script
    // as an editor shows it.
    if (tokens.empty()) continue;
    try {
      ScriptEvent event = ParseEvent(tokens, previous_ms);
      event.line = line_number;
      previous_ms = event.at_ms;
      script.events.push_back(std::move(event));
    } catch (const BadLine& bad) {
      // One bad line voids the whole script: the events read so far are dropped, so scheduling the
      // result does nothing, and later lines are not examined.
      script.events.clear();
      script.problem = ScriptProblem{line_number, bad.what};
      return script;
    }
  }
  return script;
}

void ScheduleScript(const Script& script, HeadlessWindowSystem& windows) {
  for (const ScriptEvent& event : script.events) {
    // There is no default case, so a new event type needs its own branch here, or it would be
    // parsed and then silently not scheduled.
    switch (event.type) {
      case EventType::kKey:
        windows.ScheduleKey(event.at_ms, event.press);
        break;
      case EventType::kNumLock:
        windows.ScheduleNumLock(event.at_ms, event.num_lock);
        break;
      case EventType::kClose:
        windows.ScheduleClose(event.at_ms);
        break;
      case EventType::kLogOff:
        windows.ScheduleLogOff(event.at_ms);
        break;
      case EventType::kEndSession:
        windows.ScheduleEndSession(event.at_ms);
        break;
      case EventType::kAnswer:
        windows.ScheduleAnswer(event.at_ms, event.answer);
        break;
      case EventType::kResize:
        windows.ScheduleResize(event.at_ms, event.width, event.height);
        break;
      case EventType::kCopyText:
        windows.ScheduleCopyText(event.at_ms);
        break;
      case EventType::kCopyPicture:
        windows.ScheduleCopyPicture(event.at_ms);
        break;
    }
  }
}

}  // namespace glidebox::replay
