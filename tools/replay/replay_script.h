#pragma once
// The replay script: timed input for a headless run of the program.
//
// One event a line: `<ms> <event> [argument...]`, ms the virtual milliseconds
// since program start, never decreasing. `#` starts a comment; blank lines are
// skipped. Events:
//   key NAME        a press of one key (names below)
//   ctrl+c          Ctrl held, C, character 3
//   ctrl+break      Ctrl held, Break, character 3
//   numlock on|off  Num Lock state for the keypad keys that follow (on at start)
//   close           the window's close button
//   logoff          the desktop asks before a log-off
//   endsession      the desktop session ends (after a log-off it was let go ahead)
//   answer A        the player answers the next message box (A: yes no ok
//                   cancel abort retry ignore) at that time
//   resize W H      the client area is dragged to W x H pixels
//   copy text|picture  the window menu's copy commands
// Key names: one printable ASCII character (types itself; "hash" for '#'),
// up down left right home end pgup pgdn insert delete clear, enter esc tab
// backspace space, f1 to f12, shift, kp0 to kp9 and kpdot (the keypad).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/window_system/headless/headless_window_system.h"

namespace glidebox::replay {

enum class EventType : std::uint8_t { kKey, kNumLock, kClose, kLogOff, kEndSession, kAnswer, kResize, kCopyText, kCopyPicture };

// Line numbers count in 64 bits: a script's lines are limited only by its size.
struct ScriptEvent {
  std::int64_t line = 0;
  std::int64_t at_ms = 0;
  EventType type = EventType::kKey;
  KeyPress press;                       // kKey
  bool num_lock = true;                 // kNumLock
  BoxAnswer answer = BoxAnswer::kOk;    // kAnswer
  int width = 0;                        // kResize
  int height = 0;
};

// The largest width or height a resize may name.
inline constexpr int kMaxResizeSide = 32767;

// The largest script the tool reads (16 MiB): a hand-written or generated
// script stays far below it, and the events of one fit easily in memory.
inline constexpr std::size_t kMaxScriptBytes = 16 * 1024 * 1024;

struct ScriptProblem {
  std::int64_t line = 0;  // from 1
  std::string what;       // what is wrong, for a person to read
};

struct Script {
  std::vector<ScriptEvent> events;
  std::optional<ScriptProblem> problem;  // set when the script is refused
};

// Reads a whole script. The first bad line refuses the script: `problem` names
// it and `events` is empty.
Script ParseScript(std::string_view text);

// Puts every event of a good script on the window system's schedule.
void ScheduleScript(const Script& script, HeadlessWindowSystem& windows);

}  // namespace glidebox::replay
