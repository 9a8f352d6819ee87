/*
 * Turns a script's text into a list of timed events and the results it expects, and maps events to
 * window messages. ParseScript cuts the text into lines and the lines into tokens; ParseEvent
 * reads the moment first, then hands an expect line to ReadExpectation and any other to
 * ParseEventAfter. Moments carries the last time, the last position and the form of the script
 * from line to line, so the lines must be read in order. The helpers reject input by throwing
 * BadLine, which ParseScript catches and stores with the line number as the script's problem.
 */
#include "script/replay_script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

#include "script/script_reading.h"
#include "script/script_words.h"

namespace glidebox::replay {

namespace reading {

// A script's own text, quoted for a message: bytes that are not printable
// ASCII are shown as \xNN so nothing reaches the terminal as a control code, and
// a long token is cut, with its length told.
std::string Quote(std::string_view token) {
  const bool cut = token.size() > kQuotedBytes;
  std::string quoted = "\"";
  for (const char c : token.substr(0, kQuotedBytes)) {
    const auto byte = static_cast<unsigned char>(c);
    // Quotes and backslashes are escaped as well, as \x22 and \x5C, so that the closing quote and
    // the escapes in a message can't be mistaken for the script's own bytes.
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      quoted += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      quoted += escaped;
    }
  }
  if (!cut) return quoted + "\"";
  return quoted + "...\" (" + std::to_string(token.size()) + " bytes)";
}

// For tokens already known to be all digits, which need no quoting or escaping; a very long one is
// still cut, with its length told.
std::string Digits(std::string_view digits) {
  if (digits.size() <= kQuotedBytes) return std::string(digits);
  return std::string(digits.substr(0, kQuotedBytes)) + "... (" + std::to_string(digits.size()) + " digits)";
}

// A whole number of decimal digits from 0 to `max`; nothing otherwise.
std::optional<std::int64_t> WholeNumber(std::string_view token, std::int64_t max, bool& too_large) {
  too_large = false;
  // from_chars would take a minus sign, so anything but digits is refused first. That leaves
  // `too_large` to tell the two failures apart: with a max of 255, both 256 and a number of thirty
  // digits set it, while -1 and an empty token don't.
  if (token.empty() || token.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (error == std::errc::result_out_of_range || (error == std::errc{} && value > max)) {
    too_large = true;
    return std::nullopt;
  }
  if (error != std::errc{} || end != token.data() + token.size()) return std::nullopt;
  return value;
}

int Side(std::string_view what, std::string_view token) {
  bool too_large = false;
  const auto value = WholeNumber(token, kMaxResizeSide, too_large);
  // Only a token that isn't a number is quoted as such. Both 0 and a side above kMaxResizeSide
  // reach the range message below, where the token is known to be digits.
  if (!value && !too_large) throw BadLine{std::string(what) + " " + Quote(token) + " is not a whole number"};
  if (!value || *value < 1) {
    throw BadLine{std::string(what) + " " + Digits(token) + " out of range (1 to " + std::to_string(kMaxResizeSide) +
                  ")"};
  }
  return static_cast<int>(*value);
}

}  // namespace reading

namespace {

using namespace reading;

// Times beyond this (about 31 years) are surely a mistake, and keeping them
// small keeps the virtual clock far from overflowing.
constexpr std::int64_t kMaxTimeMs = 1'000'000'000'000;

// Splits a line at blanks, after dropping everything from the first # on. The carriage return
// counts as a blank, so lines ending in CR LF read like others. No token is ever empty, which lets
// callers look at front() without a check. The tokens are views into the script's text and must
// not outlive it.
std::vector<std::string_view> Tokens(std::string_view line) {
  if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  constexpr std::string_view kBlanks = " \t\r\v\f";
  std::vector<std::string_view> tokens;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(kBlanks, at)) != std::string_view::npos) {
    // The last token has no blank after it; the search then gives npos, which min turns into the
    // end of the line.
    const std::size_t end = std::min(line.find_first_of(kBlanks, at), line.size());
    tokens.push_back(line.substr(at, end - at));
    at = end;
  }
  return tokens;
}

KeyPress Press(VirtualKey key, std::string characters = "") { return KeyPress{key, std::move(characters)}; }

// Only the keypad number is set: 0 to 9 for the digits and 10 for kpdot. The key and its
// characters keep their defaults.
KeyPress KeypadPress(int n) {
  KeyPress press;
  press.keypad = n;
  return press;
}

// The table is built once, at the first call, and shared from then on. It holds the keys that a
// single character can't name in a script: blanks separate tokens, and # starts a comment, hence
// the names space and hash.
const std::map<std::string_view, KeyPress>& NamedKeys() {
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
    static const char* const kFunctionKeys[] = {"f1", "f2", "f3", "f4",  "f5",  "f6",
                                                "f7", "f8", "f9", "f10", "f11", "f12"};
    // This relies on VirtualKey numbering kF1 to kF12 without gaps: f5 is kF1 + 4.
    for (int i = 0; i < 12; ++i) {
      k[kFunctionKeys[i]] = Press(static_cast<VirtualKey>(static_cast<int>(VirtualKey::kF1) + i));
    }
    static const char* const kKeypad[] = {"kp0", "kp1", "kp2", "kp3", "kp4", "kp5", "kp6", "kp7", "kp8", "kp9"};
    for (int i = 0; i < 10; ++i) k[kKeypad[i]] = KeypadPress(i);
    return k;
  }();
  return keys;
}

// One printable character names itself, and anything else is looked up in NamedKeys. Letters share
// a virtual key whatever their case and differ only in the character they give: a and A are both
// kA. Punctuation has no key of its own here and goes out as kOther with its character.
KeyPress KeyNamed(std::string_view name) {
  if (name.size() == 1) {
    const char c = name[0];
    if (c >= 'a' && c <= 'z')
      return Press(static_cast<VirtualKey>(static_cast<int>(VirtualKey::kA) + (c - 'a')), std::string(1, c));
    if (c >= 'A' && c <= 'Z')
      return Press(static_cast<VirtualKey>(static_cast<int>(VirtualKey::kA) + (c - 'A')), std::string(1, c));
    if (c >= '0' && c <= '9') {
      return Press(static_cast<VirtualKey>(static_cast<int>(VirtualKey::kDigit0) + (c - '0')), std::string(1, c));
    }
    if (c > ' ' && c < 0x7F) return Press(VirtualKey::kOther, std::string(1, c));
  }
  const auto named = NamedKeys().find(name);
  if (named == NamedKeys().end()) throw BadLine{"unknown key " + Quote(name)};
  return named->second;
}

BoxAnswer Answer(std::string_view name) {
  const std::optional<BoxAnswer> answer = AnswerNamed(name);
  if (!answer) throw BadLine{"unknown answer " + Quote(name) + " (yes, no, ok, cancel, abort, retry or ignore)"};
  return *answer;
}

// What each event takes after its name.
struct EventShape {
  EventType type;
  std::size_t arguments;
  const char* needs;  // what is missing when the arguments are
};

// ParseEventAfter checks the count of arguments against this table before it reads any, so an
// event added here also needs its branch there if it takes arguments. The type given for copy is
// provisional, as the argument decides between text and picture.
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
      {"keydown", {EventType::kMessage, 1, "a key name"}},
      {"keyup", {EventType::kMessage, 1, "a key name"}},
      {"char", {EventType::kMessage, 1, "a byte from 0 to 255"}},
  };
  return events;
}

// Where a line's moment stands: what came before it, and the form of the script.
struct Moments {
  std::int64_t previous_ms = 0;
  std::int64_t previous_position = 0;
  std::optional<bool> positioned;  // decided by the first event line
  std::int64_t first_line = 0;
};

// A time equal to the previous one is allowed, so several events can share a millisecond; only
// going back is refused.
std::int64_t Time(std::string_view token, std::int64_t previous_ms) {
  bool too_large = false;
  const auto at = WholeNumber(token, kMaxTimeMs, too_large);
  if (too_large) {
    throw BadLine{"time " + Digits(token) + " out of range (0 to " + std::to_string(kMaxTimeMs) + ")"};
  }
  if (!at) throw BadLine{"bad time " + Quote(token) + ": a line starts with whole milliseconds"};
  if (*at < previous_ms) {
    throw BadLine{"time " + std::to_string(*at) + " is before the previous event's time " +
                  std::to_string(previous_ms)};
  }
  return *at;
}

std::int64_t Position(std::string_view token, std::int64_t previous_position) {
  bool too_large = false;
  // The caller has seen the @, which is dropped here. A lone @ leaves an empty token, which
  // WholeNumber refuses, so it's reported as a bad position.
  const auto at = WholeNumber(token.substr(1), kMaxPosition, too_large);
  if (too_large) {
    throw BadLine{"position @" + Digits(token.substr(1)) + " out of range (@0 to @" + std::to_string(kMaxPosition) +
                  ")"};
  }
  if (!at) throw BadLine{"bad position " + Quote(token) + ": @ is followed by a whole number"};
  if (*at < previous_position) {
    throw BadLine{"position @" + std::to_string(*at) + " is before the previous event's position @" +
                  std::to_string(previous_position)};
  }
  return *at;
}

// The moment a line begins with; returns how many tokens it took.
std::size_t ParseMoment(const std::vector<std::string_view>& tokens, const Moments& moments, ScriptEvent& event) {
  // A moment is a time, a position, or a time and then a position. For "100 @5 key a" two tokens
  // are used; for "@5 key a" one is, and the event takes over the previous event's time.
  std::size_t used = 0;
  event.at_ms = moments.previous_ms;
  if (tokens[0].front() != '@') {
    event.at_ms = Time(tokens[0], moments.previous_ms);
    used = 1;
  }
  if (used < tokens.size() && tokens[used].front() == '@') {
    event.position = Position(tokens[used], moments.previous_position);
    ++used;
  }
  const bool positioned = event.position.has_value();
  // A script places its events either all by position or all by time alone. The first line with a
  // moment sets the form, and its number is kept so that the message can point to it.
  if (moments.positioned && *moments.positioned != positioned) {
    throw BadLine{positioned ? "a position, but line " + std::to_string(moments.first_line) +
                                   " placed this script's events by time alone"
                             : "a time alone, but line " + std::to_string(moments.first_line) +
                                   " placed this script's events by position (@n)"};
  }
  return used;
}

std::uint8_t Byte(std::string_view token) {
  bool too_large = false;
  const auto value = WholeNumber(token, 255, too_large);
  if (!value) throw BadLine{"char takes a byte from 0 to 255, not " + Quote(token)};
  return static_cast<std::uint8_t>(*value);
}

// The event named at tokens[at] with its arguments.
ScriptEvent ParseEventAfter(const std::vector<std::string_view>& tokens, std::size_t at, ScriptEvent event) {
  const std::string_view name = tokens[at];
  const auto shape = Events().find(name);
  if (shape == Events().end()) throw BadLine{"unknown event " + Quote(name)};
  const std::size_t given = tokens.size() - at - 1;
  // This is the one event with an optional argument. It has to be handled before the count check,
  // because the table gives logoff no arguments and would refuse sent as unexpected.
  if (name == "logoff" && given == 1 && tokens[at + 1] == "sent") {
    event.type = EventType::kLogOff;
    event.sent = true;
    return event;
  }
  if (given < shape->second.arguments) throw BadLine{std::string(name) + " needs " + shape->second.needs};
  if (given > shape->second.arguments) {
    throw BadLine{"unexpected " + Quote(tokens[at + 1 + shape->second.arguments]) + " after " + std::string(name)};
  }
  // The event's arguments, as they follow its name.
  const auto argument = [&](std::size_t i) { return tokens[at + 1 + i]; };
  event.type = shape->second.type;

  if (name == "key") {
    event.press = KeyNamed(argument(0));
  } else if (name == "ctrl+c" || name == "ctrl+break") {
    // Both give the character 0x03 and differ only in the virtual key. Press knows nothing of
    // Ctrl, so the flag is set afterwards.
    event.press = Press(name == "ctrl+c" ? VirtualKey::kC : VirtualKey::kCancel, "\x03");
    event.press.ctrl = true;
  } else if (name == "numlock") {
    if (argument(0) != "on" && argument(0) != "off")
      throw BadLine{"numlock takes on or off, not " + Quote(argument(0))};
    event.num_lock = argument(0) == "on";
  } else if (name == "answer") {
    event.answer = Answer(argument(0));
  } else if (name == "resize") {
    event.width = Side("width", argument(0));
    event.height = Side("height", argument(1));
  } else if (name == "copy") {
    if (argument(0) == "text") {
      event.type = EventType::kCopyText;
    } else if (argument(0) == "picture") {
      event.type = EventType::kCopyPicture;
    } else {
      throw BadLine{"copy takes text or picture, not " + Quote(argument(0))};
    }
  } else if (name == "keydown" || name == "keyup") {
    // These stand for single window messages, so the name yields only a virtual key, without the
    // characters that KeyNamed would attach. A character message is written with char.
    const std::optional<VirtualKey> key = VirtualKeyNamed(argument(0));
    if (!key) throw BadLine{"unknown key " + Quote(argument(0))};
    event.message.kind = name == "keydown" ? MessageKind::kKeyDown : MessageKind::kKeyUp;
    event.message.key = *key;
  } else if (name == "char") {
    event.message.kind = MessageKind::kChar;
    event.message.character = Byte(argument(0));
  }
  return event;
}

// One event line; an `expect` line goes to `expected` and gives no event.
std::optional<ScriptEvent> ParseEvent(const std::vector<std::string_view>& tokens, const Moments& moments,
                                      Expectations& expected) {
  ScriptEvent event;
  const std::size_t used = ParseMoment(tokens, moments, event);
  // A line may hold nothing but its moment, and tokens[used] would then be past the end.
  if (tokens.size() <= used) throw BadLine{"missing event after the time"};
  if (tokens[used] == "expect") {
    ReadExpectation(tokens, used + 1, expected);
    return std::nullopt;
  }
  return ParseEventAfter(tokens, used, std::move(event));
}
}  // namespace

namespace {

// The byte-order marks of the Unicode encodings a script is not written in.
constexpr std::pair<std::string_view, const char*> kForeignMarks[] = {
    {std::string_view("\xFF\xFE\x00\x00", 4), "UTF-32"},
    {std::string_view("\x00\x00\xFE\xFF", 4), "UTF-32"},
    {"\xFF\xFE", "UTF-16"},
    {"\xFE\xFF", "UTF-16"},
};

}  // namespace

Script ParseScript(std::string_view text) {
  Script script;
  // A UTF-8 byte-order mark, as some editors write, is no part of the first line.
  if (text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) text.remove_prefix(kUtf8ByteOrderMark.size());
  // The order of the marks matters: the little-endian UTF-32 mark begins with the UTF-16 one, so
  // the longer has to be tried first for the message to name the right encoding.
  for (const auto& [mark, encoding] : kForeignMarks) {
    if (text.substr(0, mark.size()) != mark) continue;
    script.problem = ScriptProblem{1, std::string("the file begins with the byte-order mark of ") + encoding +
                                          ": a script is plain text, in ASCII or UTF-8"};
    return script;
  }
  Moments moments;
  std::int64_t line_number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    // After a last line without a newline, start ends up one past the size, which ends the loop.
    start = end + 1;
    ++line_number;
    const std::vector<std::string_view> tokens = Tokens(line);
    // Blank lines and pure comments have been counted by now, so the numbers in messages match
    // those in an editor.
    if (tokens.empty()) continue;
    try {
      std::optional<ScriptEvent> event = ParseEvent(tokens, moments, script.expected);
      // This mirrors the two places where ParseMoment accepts a position: the first token, or the
      // second after a time.
      const bool positioned = tokens[0].front() == '@' || (tokens.size() > 1 && tokens[1].front() == '@');
      if (!moments.positioned) {
        moments.positioned = positioned;
        moments.first_line = line_number;
      }
      // An expect line that comes first has settled the form of the script, but its own time isn't
      // kept. After a key at 100 and an expect at 500, an event at 200 is still accepted.
      if (!event) continue;
      event->line = line_number;
      moments.previous_ms = event->at_ms;
      if (event->position) moments.previous_position = *event->position;
      script.events.push_back(std::move(*event));
    } catch (const BadLine& bad) {
      // One bad line rejects the whole script: what was read before it is thrown away, so a caller
      // gets no events or expectations along with a problem.
      script.events.clear();
      script.expected = Expectations{};
      script.problem = ScriptProblem{line_number, bad.what};
      return script;
    }
  }
  script.positioned = moments.positioned.value_or(false);
  return script;
}

// Each pixel adds three bytes, bits 16 to 23 first and bits 0 to 7 last. The top byte is left out,
// so 0xFF000000 and 0 hash alike. Width and height aren't part of the hash either: the same pixels
// in the same order give the same value as 2 by 3 or 3 by 2. Zero pixels give the starting value.
std::uint64_t PictureHash(const std::uint32_t* pixels, std::size_t count) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;  // the FNV-1a offset basis and prime, 64 bits
  for (std::size_t i = 0; i < count; ++i) {
    for (const int shift : {16, 8, 0}) {
      hash ^= (pixels[i] >> shift) & 0xFFu;
      hash *= 0x100000001b3ULL;
    }
  }
  return hash;
}

std::uint64_t PictureHash(const std::vector<std::uint32_t>& pixels) {
  return PictureHash(pixels.data(), pixels.size());
}

// Gives the message an event puts in the window's queue, or nothing for an event that isn't
// delivered that way, such as a key press, an answer or a resize. For kMessage it's the message
// ParseEventAfter filled in.
std::optional<Message> EventMessage(const ScriptEvent& event) {
  switch (event.type) {
    case EventType::kMessage: return event.message;
    case EventType::kClose: return Message{MessageKind::kClose};
    case EventType::kCopyText: return Message{MessageKind::kCopyText};
    case EventType::kCopyPicture: return Message{MessageKind::kCopyPicture};
    case EventType::kLogOff:
      if (event.sent) return std::nullopt;  // sent to the window at once, not queued
      return Message{MessageKind::kQueryEndSession};
    case EventType::kEndSession: return Message{MessageKind::kEndSession};
    default: return std::nullopt;
  }
}

}  // namespace glidebox::replay
