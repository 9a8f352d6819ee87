/*
 * Translates keys, message box answers and window messages into the words of a script line, and
 * keys and answers back again. Two constant tables pair each value with its word, and both
 * directions search the same table, so an entry added there is written and read alike.
 * MessageEvent builds on VirtualKeyName to write a whole event. The returned views point at string
 * literals, so they stay valid for the whole run.
 */
#include "script/script_words.h"

#include <array>
#include <utility>

namespace glidebox::replay {
namespace {

// Every key with a name, in the order of VirtualKey.
// clang-format off
constexpr std::array<std::pair<VirtualKey, std::string_view>, 81> kKeyNames = {{
    {VirtualKey::kBackspace, "backspace"}, {VirtualKey::kTab, "tab"},         {VirtualKey::kClear, "clear"},
    {VirtualKey::kEnter, "enter"},         {VirtualKey::kShift, "shift"},     {VirtualKey::kControl, "ctrl"},
    {VirtualKey::kAlt, "alt"},             {VirtualKey::kPause, "pause"},     {VirtualKey::kCancel, "break"},
    {VirtualKey::kEscape, "esc"},          {VirtualKey::kSpace, "space"},     {VirtualKey::kPageUp, "pgup"},
    {VirtualKey::kPageDown, "pgdn"},       {VirtualKey::kEnd, "end"},         {VirtualKey::kHome, "home"},
    {VirtualKey::kLeft, "left"},           {VirtualKey::kUp, "up"},           {VirtualKey::kRight, "right"},
    {VirtualKey::kDown, "down"},           {VirtualKey::kExecute, "execute"}, {VirtualKey::kInsert, "insert"},
    {VirtualKey::kDelete, "delete"},       {VirtualKey::kDigit0, "0"},        {VirtualKey::kDigit1, "1"},
    {VirtualKey::kDigit2, "2"},            {VirtualKey::kDigit3, "3"},        {VirtualKey::kDigit4, "4"},
    {VirtualKey::kDigit5, "5"},            {VirtualKey::kDigit6, "6"},        {VirtualKey::kDigit7, "7"},
    {VirtualKey::kDigit8, "8"},            {VirtualKey::kDigit9, "9"},        {VirtualKey::kA, "a"},
    {VirtualKey::kB, "b"},                 {VirtualKey::kC, "c"},             {VirtualKey::kD, "d"},
    {VirtualKey::kE, "e"},                 {VirtualKey::kF, "f"},             {VirtualKey::kG, "g"},
    {VirtualKey::kH, "h"},                 {VirtualKey::kI, "i"},             {VirtualKey::kJ, "j"},
    {VirtualKey::kK, "k"},                 {VirtualKey::kL, "l"},             {VirtualKey::kM, "m"},
    {VirtualKey::kN, "n"},                 {VirtualKey::kO, "o"},             {VirtualKey::kP, "p"},
    {VirtualKey::kQ, "q"},                 {VirtualKey::kR, "r"},             {VirtualKey::kS, "s"},
    {VirtualKey::kT, "t"},                 {VirtualKey::kU, "u"},             {VirtualKey::kV, "v"},
    {VirtualKey::kW, "w"},                 {VirtualKey::kX, "x"},             {VirtualKey::kY, "y"},
    {VirtualKey::kZ, "z"},                 {VirtualKey::kNumpad0, "kp0"},     {VirtualKey::kNumpad1, "kp1"},
    {VirtualKey::kNumpad2, "kp2"},         {VirtualKey::kNumpad3, "kp3"},     {VirtualKey::kNumpad4, "kp4"},
    {VirtualKey::kNumpad5, "kp5"},         {VirtualKey::kNumpad6, "kp6"},     {VirtualKey::kNumpad7, "kp7"},
    {VirtualKey::kNumpad8, "kp8"},         {VirtualKey::kNumpad9, "kp9"},     {VirtualKey::kNumpadDecimal, "kpdot"},
    {VirtualKey::kF1, "f1"},               {VirtualKey::kF2, "f2"},           {VirtualKey::kF3, "f3"},
    {VirtualKey::kF4, "f4"},               {VirtualKey::kF5, "f5"},           {VirtualKey::kF6, "f6"},
    {VirtualKey::kF7, "f7"},               {VirtualKey::kF8, "f8"},           {VirtualKey::kF9, "f9"},
    {VirtualKey::kF10, "f10"},             {VirtualKey::kF11, "f11"},         {VirtualKey::kF12, "f12"},
}};
// clang-format on

constexpr std::array<std::pair<BoxAnswer, std::string_view>, 7> kAnswerNames = {{
    {BoxAnswer::kOk, "ok"},
    {BoxAnswer::kCancel, "cancel"},
    {BoxAnswer::kAbort, "abort"},
    {BoxAnswer::kRetry, "retry"},
    {BoxAnswer::kIgnore, "ignore"},
    {BoxAnswer::kYes, "yes"},
    {BoxAnswer::kNo, "no"},
}};

}  // namespace

// The two keys tested first are not in kKeyNames, so VirtualKeyNamed has to test for them as well.
// A key found nowhere gives "none", a word VirtualKeyNamed does not know, so it does not read back
// as a key.
std::string_view VirtualKeyName(VirtualKey key) {
  if (key == VirtualKey::kMenu) return "menu";
  if (key == VirtualKey::kOther) return "other";
  for (const auto& [k, name] : kKeyNames) {
    if (k == key) return name;
  }
  return "none";
}

// Matches the whole word, case included: "a" gives kA, "A" gives nothing, and "5" and "kp5" are
// different keys. The words in the table are unique, so the first match is the only one.
std::optional<VirtualKey> VirtualKeyNamed(std::string_view name) {
  if (name == "menu") return VirtualKey::kMenu;
  if (name == "other") return VirtualKey::kOther;
  for (const auto& [key, n] : kKeyNames) {
    if (n == name) return key;
  }
  return std::nullopt;
}

std::string_view AnswerName(BoxAnswer answer) {
  for (const auto& [a, name] : kAnswerNames) {
    if (a == answer) return name;
  }
  // Only a value without a table entry gets here, and its word reads back as kOk.
  return "ok";
}

// An unknown or empty word gives nothing, not the "ok" that AnswerName falls back on, so the
// caller can tell a bad word from a real answer.
std::optional<BoxAnswer> AnswerNamed(std::string_view name) {
  for (const auto& [answer, n] : kAnswerNames) {
    if (n == name) return answer;
  }
  return std::nullopt;
}

std::optional<std::string> MessageEvent(const Message& message) {
  switch (message.kind) {
    case MessageKind::kKeyDown: return "keydown " + std::string(VirtualKeyName(message.key));
    case MessageKind::kKeyUp: return "keyup " + std::string(VirtualKeyName(message.key));
    // Widened to unsigned so that the decimal code is written, not the character itself: '8'
    // becomes "char 56". The braces refuse to compile a narrowing conversion, such as one from a
    // signed type.
    case MessageKind::kChar: return "char " + std::to_string(unsigned{message.character});
    case MessageKind::kClose:
      // The word "close" has no place for the flag, so a nonzero one would be lost in the script.
      if (message.close_flag != 0) return std::nullopt;
      return std::string("close");
    case MessageKind::kCopyText: return std::string("copy text");
    case MessageKind::kCopyPicture: return std::string("copy picture");
    // This is the queued form; "logoff sent" is not one message and cannot come from here.
    case MessageKind::kQueryEndSession: return std::string("logoff");
    case MessageKind::kEndSession: return std::string("endsession");
    case MessageKind::kQuit: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace glidebox::replay
