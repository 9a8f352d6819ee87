#pragma once
// The replay script: timed or placed input for a headless run of the program.
//
// One event a line, at a moment given in one of two forms, one form a script:
//   `<ms> <event> [argument...]`  ms the virtual milliseconds since program start;
//   `[<ms>] @<n> <event> [...]`   n the count of message processings (the
//       program's looks at its message queue) so far: the event reaches the
//       program at its n-th look; ms, when given, is when it happened.
// Neither ms nor n ever decreases. `#` starts a comment; blank lines are
// skipped. Events:
//   key NAME        a press of one key (names below)
//   ctrl+c          Ctrl held, C, character 3
//   ctrl+break      Ctrl held, Break, character 3
//   numlock on|off  Num Lock state for the keypad keys that follow (on at start)
//   close           the window's close button
//   logoff          the desktop asks before a log-off (through the message queue)
//   logoff sent     the same, asked at once, as a session manager may ask
//   endsession      the desktop session ends (after a log-off it was let go ahead)
//   answer A        the player answers the next message box (A: yes no ok
//                   cancel abort retry ignore) at that time
//   resize W H      the client area is dragged to W x H pixels
//   copy text|picture  the window menu's copy commands
//   keydown KEY, keyup KEY, char BYTE   one keyboard message as it is (KEY a
//                   key name of script_words.h, BYTE 0 to 255)
// and the lines that say what the game showed (a recording writes them; a
// verifying replay compares them):
//   expect score S                 the score shown at the end of the next round
//   expect exit N                  the program ended with exit code N
//   expect state NAME VALUE ...    the game's variables at the end (every name of
//                                  the report's state, in its order)
//   expect picture W H HASH        the last picture: W x H pixels whose red, green
//                                  and blue bytes hash to HASH (FNV-1a, 64 bits, hex)
//   expect end display-lost|full   the recording ends here, before the program's
//                                  end: the display went away, or the recording
//                                  was as large as a script may be
// Key names: one printable ASCII character (types itself; "hash" for '#'),
// up down left right home end pgup pgdn insert delete clear, enter esc tab
// backspace space, f1 to f12, shift, kp0 to kp9 and kpdot (the keypad).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/window_system/key_press.h"
#include "script/replay_result.h"

namespace glidebox::replay {

enum class EventType : std::uint8_t {
  kKey,
  kNumLock,
  kClose,
  kLogOff,
  kEndSession,
  kAnswer,
  kResize,
  kCopyText,
  kCopyPicture,
  kMessage
};

// Line numbers count in 64 bits: a script's lines are limited only by its size.
struct ScriptEvent {
  std::int64_t line = 0;
  std::int64_t at_ms = 0;                // in the position form: the time given, else the one before
  std::optional<std::int64_t> position;  // the position form's n
  Message message;                       // kMessage
  EventType type = EventType::kKey;
  KeyPress press;                     // kKey
  bool num_lock = true;               // kNumLock
  BoxAnswer answer = BoxAnswer::kOk;  // kAnswer
  bool sent = false;                  // kLogOff: asked at once, not queued
  int width = 0;                      // kResize
  int height = 0;
};

// The largest width or height a resize may name.
inline constexpr int kMaxResizeSide = 32767;

// The largest script the programs read (16 MiB): a hand-written or generated
// script stays far below it, and the events of one fit easily in memory. A
// recording is never written larger (see SessionRecording).
inline constexpr std::size_t kMaxScriptBytes = 16 * 1024 * 1024;

struct ScriptProblem {
  std::int64_t line = 0;  // from 1
  std::string what;       // what is wrong, for a person to read
};

// The last picture, as a recording saw it.
struct PictureCheck {
  int width = 0;
  int height = 0;
  std::uint64_t hash = 0;
};

// Why a recording ends before the program's end, when the recording says so
// (`expect end display-lost`, `expect end full`).
enum class EarlyEnd : std::uint8_t {
  kDisplayLost,  // the display went away, and the program with it
  kFull,         // the recording reached kMaxScriptBytes; the game went on unrecorded
};

// What the game showed, as the `expect` lines of a recording say.
struct Expectations {
  std::vector<float> scores;  // each round's score, in order
  std::optional<int> exit_code;
  std::optional<StateSnapshot> state;
  std::optional<PictureCheck> picture;
  std::optional<EarlyEnd> early_end;
  // Whether the recording holds its end (a killed program leaves none).
  bool HasEnd() const { return exit_code || state || picture; }
  // Whether it says anything of what the game showed.
  bool Any() const { return !scores.empty() || HasEnd() || early_end; }
};

struct Script {
  std::vector<ScriptEvent> events;
  Expectations expected;
  bool positioned = false;               // the position form
  std::optional<ScriptProblem> problem;  // set when the script is refused
};

// The largest position a line may name.
inline constexpr std::int64_t kMaxPosition = 1'000'000'000'000'000;

// FNV-1a (64 bits) over the red, green and blue bytes of every pixel, row after
// row: the hash of `expect picture`.
std::uint64_t PictureHash(const std::uint32_t* pixels, std::size_t count);
std::uint64_t PictureHash(const std::vector<std::uint32_t>& pixels);

// The message the window receives for an event (a key's messages and a sent
// log-off are not one message), if it is one.
std::optional<Message> EventMessage(const ScriptEvent& event);

// Reads a whole script. The first bad line refuses the script: `problem` names
// it and `events` is empty. A UTF-8 byte-order mark at the start is skipped; the
// mark of another encoding (UTF-16, UTF-32) refuses the script at line 1.
Script ParseScript(std::string_view text);

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace glidebox::replay
