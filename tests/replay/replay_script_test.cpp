/*
 * Checks the path of a replay script from text to window messages. The parser turns lines into
 * events and expectations, or into one problem with its line number and wording; the scheduler
 * then feeds the events to a headless window system. Scripts come in two kinds, placed by time
 * alone or by position (@n), and one script cannot mix them. Later tests cover recordings with
 * their expect lines, byte-order marks, what running, verifying and playing each ask of a script,
 * and the picture hash that recordings are compared by.
 */
#include "script/replay_script.h"
#include "script/script_file.h"
#include "tools/replay/script_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include <string>
#include <vector>

namespace glidebox::replay {
namespace {

// A script that must be refused, the line to blame, counted from 1, and the wording. Most tests
// compare the wording in full; the one for long tokens treats it as the beginning of the message.
struct BadScript {
  const char* script;
  int line;
  const char* what;
};

TEST(ReplayScript, BadLinesAreNamedWithWhatIsWrong) {
  const BadScript cases[] = {
      {"100 jump\n", 1, "unknown event \"jump\""},
      {"100 Key a\n", 1, "unknown event \"Key\""},
      {"# fine\n\n100 key a\n200 key nosuch\n", 4, "unknown key \"nosuch\""},
      {"100 key \xC3\xA9\n", 1, "unknown key \"\\xC3\\xA9\""},
      {"100 key\n", 1, "key needs a key name"},
      {"100 key a b\n", 1, "unexpected \"b\" after key"},
      {"100 close now\n", 1, "unexpected \"now\" after close"},
      {"100 ctrl+c x\n", 1, "unexpected \"x\" after ctrl+c"},
      {"abc key a\n", 1, "bad time \"abc\": a line starts with whole milliseconds"},
      {"-5 key a\n", 1, "bad time \"-5\": a line starts with whole milliseconds"},
      {"1.5 key a\n", 1, "bad time \"1.5\": a line starts with whole milliseconds"},
      {"+5 key a\n", 1, "bad time \"+5\": a line starts with whole milliseconds"},
      {"99999999999999999999999 key a\n", 1, "time 99999999999999999999999 out of range (0 to 1000000000000)"},
      {"1000000000001 key a\n", 1, "time 1000000000001 out of range (0 to 1000000000000)"},
      {"100 key a\n50 key b\n", 2, "time 50 is before the previous event's time 100"},
      {"100\n", 1, "missing event after the time"},
      {"100 # only a time\n", 1, "missing event after the time"},
      {"100 numlock\n", 1, "numlock needs on or off"},
      {"100 numlock maybe\n", 1, "numlock takes on or off, not \"maybe\""},
      {"100 answer\n", 1, "answer needs yes, no, ok, cancel, abort, retry or ignore"},
      {"100 answer maybe\n", 1, "unknown answer \"maybe\" (yes, no, ok, cancel, abort, retry or ignore)"},
      {"100 resize 320\n", 1, "resize needs a width and a height"},
      {"100 resize 320 200 1\n", 1, "unexpected \"1\" after resize"},
      {"100 resize wide 200\n", 1, "width \"wide\" is not a whole number"},
      {"100 resize 320 -1\n", 1, "height \"-1\" is not a whole number"},
      {"100 resize 0 200\n", 1, "width 0 out of range (1 to 32767)"},
      {"100 resize 320 32768\n", 1, "height 32768 out of range (1 to 32767)"},
      {"100 resize 320 99999999999999999999\n", 1, "height 99999999999999999999 out of range (1 to 32767)"},
      {"100 copy\n", 1, "copy needs text or picture"},
      {"100 copy all\n", 1, "copy takes text or picture, not \"all\""},
      {"100 key a\r\n200 key \x1B[2J\r\n", 2, "unknown key \"\\x1B[2J\""},
  };
  for (const BadScript& c : cases) {
    SCOPED_TRACE(c.script);
    const Script script = ParseScript(c.script);
    ASSERT_TRUE(script.problem);
    EXPECT_EQ(script.problem->line, c.line);
    EXPECT_EQ(script.problem->what, c.what);
    // A problem leaves no events at all, even when good lines came before it, as in the row where
    // time 50 follows time 100. A caller cannot run half a script by mistake.
    EXPECT_TRUE(script.events.empty());
  }
}

TEST(ReplayScript, CommentsBlankLinesAndLineEndsAreSkipped) {
  const Script script = ParseScript(
      "# a round\n"
      "\n"
      "   \t\n"
      "0 key 8   # up\r\n"
      "0 key 2\n"
      "10\tclose");  // no final newline
  ASSERT_FALSE(script.problem) << script.problem->what;
  ASSERT_EQ(script.events.size(), 3u);
  EXPECT_EQ(script.events[0].line, 4);
  EXPECT_EQ(script.events[0].press.characters, "8");
  EXPECT_EQ(script.events[1].at_ms, 0);  // equal times are fine
  EXPECT_EQ(script.events[2].line, 6);
  EXPECT_EQ(script.events[2].type, EventType::kClose);
  EXPECT_EQ(script.events[2].at_ms, 10);
  // An empty script is no problem to the parser; the uses that need content refuse it in
  // CheckScriptText.
  EXPECT_FALSE(ParseScript("").problem);
}

// A script of 2^31 blank lines and a bad one (2 GiB, too big for a test) must
// name line 2147483649: the counters have the room for it.
static_assert(std::numeric_limits<decltype(ScriptProblem::line)>::max() > (std::int64_t{1} << 40));
static_assert(std::numeric_limits<decltype(ScriptEvent::line)>::max() > (std::int64_t{1} << 40));

TEST(ReplayScript, LinesAreCountedPastLongRunsOfBlankLines) {
  const Script script = ParseScript(std::string(100'000, '\n') + "5 key a\n" + std::string(70'000, '\n') + "6 jump\n");
  ASSERT_TRUE(script.problem);
  EXPECT_EQ(script.problem->line, 170'002);
  EXPECT_TRUE(script.events.empty());
}

// One key name and the press it must give. A row names either a key with its characters or a
// keypad number, not both.
struct KeyCase {
  const char* name;
  VirtualKey key;
  const char* characters;
  // -1 marks a key outside the keypad; 0 to 9 are the keypad digits and 10 is its decimal point.
  int keypad = -1;
};

TEST(ReplayScript, KeyNamesGiveTheirKeysAndCharacters) {
  // The # key is spelled "hash" because a # starts a comment. Letters keep their case in the
  // characters but share one key, so "Q" gives kQ and "Q" without setting the shift flag.
  const KeyCase cases[] = {
      {"a", VirtualKey::kA, "a"},
      {"z", VirtualKey::kZ, "z"},
      {"Q", VirtualKey::kQ, "Q"},
      {"0", VirtualKey::kDigit0, "0"},
      {"8", VirtualKey::kDigit8, "8"},
      {"+", VirtualKey::kOther, "+"},
      {"~", VirtualKey::kOther, "~"},
      {"hash", VirtualKey::kOther, "#"},
      {"up", VirtualKey::kUp, ""},
      {"down", VirtualKey::kDown, ""},
      {"left", VirtualKey::kLeft, ""},
      {"right", VirtualKey::kRight, ""},
      {"home", VirtualKey::kHome, ""},
      {"end", VirtualKey::kEnd, ""},
      {"pgup", VirtualKey::kPageUp, ""},
      {"pgdn", VirtualKey::kPageDown, ""},
      {"insert", VirtualKey::kInsert, ""},
      {"delete", VirtualKey::kDelete, ""},
      {"clear", VirtualKey::kClear, ""},
      {"enter", VirtualKey::kEnter, "\r"},
      {"esc", VirtualKey::kEscape, "\x1B"},
      {"tab", VirtualKey::kTab, "\t"},
      {"backspace", VirtualKey::kBackspace, "\b"},
      {"space", VirtualKey::kSpace, " "},
      {"f1", VirtualKey::kF1, ""},
      {"f10", VirtualKey::kF10, ""},
      {"f12", VirtualKey::kF12, ""},
      {"shift", VirtualKey::kShift, ""},
      {"kp0", VirtualKey::kNone, "", 0},
      {"kp9", VirtualKey::kNone, "", 9},
      {"kpdot", VirtualKey::kNone, "", 10},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Script script = ParseScript(std::string("5 key ") + c.name + "\n");
    ASSERT_FALSE(script.problem) << script.problem->what;
    ASSERT_EQ(script.events.size(), 1u);
    const KeyPress& press = script.events[0].press;
    EXPECT_EQ(script.events[0].type, EventType::kKey);
    EXPECT_EQ(press.keypad, c.keypad);
    // For a keypad name only the number is checked, because the key it gives depends on Num Lock
    // at the time it is pressed. The scheduling test below turns Num Lock off and gets kUp from
    // kp8.
    if (c.keypad < 0) {
      EXPECT_EQ(press.key, c.key);
      EXPECT_EQ(press.characters, c.characters);
    }
    EXPECT_FALSE(press.ctrl);
    EXPECT_FALSE(press.shift);
  }
  // Both names are one past the end of their range. Keypad number 10 does exist, but only under
  // the name kpdot.
  EXPECT_TRUE(ParseScript("5 key f13\n").problem);
  EXPECT_TRUE(ParseScript("5 key kp10\n").problem);
}

TEST(ReplayScript, OtherEventsCarryTheirArguments) {
  const Script script = ParseScript(
      "1 ctrl+c\n2 ctrl+break\n3 numlock off\n4 numlock on\n5 close\n6 logoff\n7 answer no\n"
      "8 answer ignore\n9 resize 320 200\n10 copy text\n11 copy picture\n12 endsession\n");
  ASSERT_FALSE(script.problem) << script.problem->what;
  ASSERT_EQ(script.events.size(), 12u);
  const auto& e = script.events;
  EXPECT_EQ(e[0].press.key, VirtualKey::kC);
  // Ctrl+C and Ctrl+Break differ in their key but type the same character, code 3.
  EXPECT_EQ(e[0].press.characters, "\x03");
  EXPECT_TRUE(e[0].press.ctrl);
  EXPECT_EQ(e[1].press.key, VirtualKey::kCancel);
  EXPECT_EQ(e[1].press.characters, "\x03");
  EXPECT_TRUE(e[1].press.ctrl);
  EXPECT_EQ(e[2].type, EventType::kNumLock);
  EXPECT_FALSE(e[2].num_lock);
  EXPECT_TRUE(e[3].num_lock);
  EXPECT_EQ(e[4].type, EventType::kClose);
  EXPECT_EQ(e[5].type, EventType::kLogOff);
  EXPECT_EQ(e[6].type, EventType::kAnswer);
  EXPECT_EQ(e[6].answer, BoxAnswer::kNo);
  EXPECT_EQ(e[7].answer, BoxAnswer::kIgnore);
  EXPECT_EQ(e[8].type, EventType::kResize);
  EXPECT_EQ(e[8].width, 320);
  EXPECT_EQ(e[8].height, 200);
  EXPECT_EQ(e[9].type, EventType::kCopyText);
  EXPECT_EQ(e[10].type, EventType::kCopyPicture);
  EXPECT_EQ(e[11].type, EventType::kEndSession);
  EXPECT_TRUE(ParseScript("5 endsession now\n").problem);
}

// The script drives the headless window system as written.
TEST(ReplayScript, ScheduledScriptReachesTheWindowSystem) {
  // A blank picture of the same size as the window's client area. It is declared before the window
  // system, so it is destroyed after it.
  class Picture : public PictureSource {
   public:
    int Width() const override { return 640; }
    int Height() const override { return 384; }
    const std::uint32_t* Pixels() override { return pixels_.data(); }
    std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(640 * 384);
  } picture;
  HeadlessWindowSystem windows;
  WindowSpec window_spec;
  window_spec.client_width = 640;
  window_spec.client_height = 384;
  ASSERT_TRUE(windows.CreateMainWindow(window_spec, picture));
  // Several lines share a time on purpose: Num Lock must be off before kp8 is pressed at 10, so
  // events with equal times have to keep their order in the script.
  const Script script = ParseScript(
      "10 numlock off\n10 key kp8\n20 ctrl+c\n30 resize 320 200\n40 close\n40 answer no\n50 logoff\n55 endsession\n60 "
      "copy text\n");
  ASSERT_FALSE(script.problem);
  // This only queues the events; they take effect as the loop below waits for messages.
  ScheduleScript(script, windows);

  std::vector<MessageKind> kinds;
  std::vector<VirtualKey> downs;
  std::string typed;
  // The outer loop lets the virtual clock run to the next event and the inner one empties the
  // message queue. HeadlessIdle is the way out: it is thrown once waiting can bring no further
  // message, even though the answer is still pending.
  for (;;) {
    try {
      windows.WaitMessage();
    } catch (const HeadlessIdle&) {
      break;
    }
    while (auto m = windows.TakeMessage(false)) {
      kinds.push_back(m->kind);
      if (m->kind == MessageKind::kKeyDown) downs.push_back(m->key);
      if (m->kind == MessageKind::kChar) typed += static_cast<char>(m->character);
    }
  }
  // With Num Lock off kp8 arrives as kUp, which types nothing. Ctrl+C arrives as two key-downs,
  // Control first, and types the single character 3.
  EXPECT_EQ(downs, (std::vector<VirtualKey>{VirtualKey::kUp, VirtualKey::kControl, VirtualKey::kC}));
  EXPECT_EQ(typed, "\x03");
  // The window was narrowed to 320 while the picture is 640 wide, so it needs a horizontal scroll
  // bar.
  EXPECT_TRUE(windows.scroll().horizontal_shown);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), MessageKind::kClose), 1);
  // The logoff and endsession lines together must give exactly one query and one end message,
  // neither lost nor doubled.
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), MessageKind::kQueryEndSession), 1);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), MessageKind::kEndSession), 1);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), MessageKind::kCopyText), 1);
  // The virtual clock stops at the time of the last event instead of running on.
  EXPECT_EQ(windows.now_ms(), 60);
  // The answer waits for a box.
  EXPECT_TRUE(windows.HasPendingEvents());
  MessageBoxRequest box;
  box.buttons = ButtonSet::kYesNo;
  // The answer was due at 40 and the clock is already at 60, yet it is kept until a box asks for
  // it and is then used up by this one.
  EXPECT_EQ(windows.ShowMessageBox(box), BoxAnswer::kNo);
}

}  // namespace
}  // namespace glidebox::replay

namespace glidebox::replay {
namespace {

TEST(ReplayScriptPositions, BadPlacedAndRecordedLinesAreNamed) {
  // The first event decides the kind of the script, and the message names its line. Times and
  // positions are ordered separately: "50 @6" after "100 @5" is refused for its time although its
  // position rises. The fields of expect state must come in one fixed order and none may be left
  // out.
  const BadScript cases[] = {
      {"@5 key a\n100 key b\n", 2, "a time alone, but line 1 placed this script's events by position (@n)"},
      {"100 key a\n@5 key b\n", 2, "a position, but line 1 placed this script's events by time alone"},
      {"@5 key a\n@4 key b\n", 2, "position @4 is before the previous event's position @5"},
      {"100 @5 key a\n50 @6 key b\n", 2, "time 50 is before the previous event's time 100"},
      {"@x key a\n", 1, "bad position \"@x\": @ is followed by a whole number"},
      {"@ key a\n", 1, "bad position \"@\": @ is followed by a whole number"},
      {"@1000000000000001 key a\n", 1, "position @1000000000000001 out of range (@0 to @1000000000000000)"},
      {"@5\n", 1, "missing event after the time"},
      {"@5 keydown\n", 1, "keydown needs a key name"},
      {"@5 keyup nosuch\n", 1, "unknown key \"nosuch\""},
      {"@5 char 256\n", 1, "char takes a byte from 0 to 255, not \"256\""},
      {"@5 logoff now\n", 1, "unexpected \"now\" after logoff"},
      {"@5 expect\n", 1, "expect needs score, exit, state, picture or end"},
      {"@5 expect scores 1\n", 1, "expect takes score, exit, state, picture or end, not \"scores\""},
      {"@5 expect score\n", 1, "expect score needs a number"},
      {"@5 expect score nan\n", 1, "score takes a number, not \"nan\""},
      {"@5 expect score 1 2\n", 1, "unexpected \"2\" after expect score"},
      {"@5 expect exit 256\n", 1, "expect exit takes an exit code from 0 to 255, not \"256\""},
      {"@5 expect picture 640 384 123\n", 1, "the picture hash is 16 hexadecimal digits, not \"123\""},
      {"@5 expect picture 0 384 0123456789abcdef\n", 1, "width 0 out of range (1 to 32767)"},
      {"@5 expect state BallX 1\n", 1,
       "expect state needs BallX, BallY, Score, VerticalMode, HorizontalMode, PauseLevel, PillarX and GapTop, each "
       "with its value"},
      {"@5 expect state BallY 1 BallX 2 Score 0 VerticalMode 0 HorizontalMode 0 PauseLevel 2 PillarX 1,2,3,4,5,6,7 "
       "GapTop 1,2,3,4,5,6,7\n",
       1, "expect state: BallX expected, not \"BallY\""},
      {"@5 expect state BallX 1 BallY 2 Score 0 VerticalMode 0 HorizontalMode 0 PauseLevel 2 PillarX 1,2,3,4,5,6 "
       "GapTop 1,2,3,4,5,6,7\n",
       1, "PillarX takes seven numbers joined by commas, not \"1,2,3,4,5,6\""},
  };
  for (const BadScript& c : cases) {
    SCOPED_TRACE(c.script);
    const Script script = ParseScript(c.script);
    ASSERT_TRUE(script.problem);
    EXPECT_EQ(script.problem->line, c.line);
    EXPECT_EQ(script.problem->what, c.what);
    EXPECT_TRUE(script.events.empty());
    // Expectations are dropped along with the events, so a refused script gives nothing to compare
    // against either.
    EXPECT_TRUE(script.expected.scores.empty());
  }
}

TEST(ReplayScriptPositions, ARecordingReadsBackAsPlacedMessagesAndWhatTheGameShowed) {
  // A recorded line is a time, a position and an event. Positions may repeat, as @10 does for the
  // close and the answer to its box, but they may not go back.
  const Script script = ParseScript(
      "# recorded\n"
      "2038 @4 keydown kp8\n"
      "@6 char 56\n"  // no time: the one before
      "2040 @8 keyup kp8\n"
      "2041 @9 logoff sent\n"
      "2041 @9 logoff\n"
      "3000 @10 close\n"
      "3100 @10 answer no\n"
      "3200 @11 resize 320 200\n"
      "5179 @2838 expect score 28\n"
      "5179 @2838 expect score 0.5\n"
      "6000 @3000 expect exit 0\n"
      "6000 @3000 expect state BallX 210 BallY 80 Score 27 VerticalMode 1 HorizontalMode 0 PauseLevel 1.8899949 "
      "PillarX 480,580,680,780,880,980,1080 GapTop 225,218,181,167,140,156,118\n"
      "6000 @3000 expect picture 640 384 c53726e19ab1812a\n");
  ASSERT_FALSE(script.problem) << script.problem->line << ": " << script.problem->what;
  EXPECT_TRUE(script.positioned);
  // Only eight of the thirteen lines are events. The five expect lines go to script.expected and
  // are not scheduled.
  ASSERT_EQ(script.events.size(), 8u);
  EXPECT_EQ(script.events[0].position, 4);
  EXPECT_EQ(script.events[0].at_ms, 2038);
  EXPECT_EQ(script.events[0].message.kind, MessageKind::kKeyDown);
  // A recorded keydown names the message itself, so kp8 is kNumpad8 here, with no Num Lock to
  // consult as there is for a "key" line.
  EXPECT_EQ(script.events[0].message.key, VirtualKey::kNumpad8);
  // This line has only a position, so it takes the time 2038 from the line before it.
  EXPECT_EQ(script.events[1].at_ms, 2038);
  EXPECT_EQ(script.events[1].message.kind, MessageKind::kChar);
  EXPECT_EQ(script.events[1].message.character, 56);
  EXPECT_EQ(script.events[2].message.kind, MessageKind::kKeyUp);
  // The word "sent" after logoff sets this flag; the same line without it, next in the script,
  // leaves it clear.
  EXPECT_TRUE(script.events[3].sent);
  EXPECT_FALSE(script.events[4].sent);
  EXPECT_EQ(script.events[5].type, EventType::kClose);
  EXPECT_EQ(script.events[6].answer, BoxAnswer::kNo);
  EXPECT_EQ(script.events[7].width, 320);

  // Scores are kept in the order of their lines, one for each expect score.
  EXPECT_EQ(script.expected.scores, (std::vector<float>{28, 0.5f}));
  EXPECT_EQ(script.expected.exit_code, 0);
  ASSERT_TRUE(script.expected.state);
  // The comparison is exact: the decimal text in the recording must read back as the very same
  // single.
  EXPECT_EQ(script.expected.state->PauseLevel, 1.8899949f);
  EXPECT_EQ(script.expected.state->PillarX[6], 1080);
  EXPECT_EQ(script.expected.state->GapTop[0], 225);
  ASSERT_TRUE(script.expected.picture);
  EXPECT_EQ(script.expected.picture->width, 640);
  EXPECT_EQ(script.expected.picture->hash, 0xc53726e19ab1812aULL);
}

TEST(ReplayScriptPositions, ARecordingEndedEarlySaysWhy) {
  for (const auto& [line, end] : {std::pair{"5179 @2838 expect end display-lost\n", EarlyEnd::kDisplayLost},
                                  std::pair{"5179 @2838 expect end full\n", EarlyEnd::kFull}}) {
    SCOPED_TRACE(line);
    const Script script = ParseScript(std::string("2038 @4 keydown kp8\n") + line);
    ASSERT_FALSE(script.problem) << script.problem->what;
    EXPECT_EQ(script.expected.early_end, end);
    // An early end says why the recording stops; it does not count as the game's own end.
    EXPECT_FALSE(script.expected.HasEnd());
  }
  const Script bad = ParseScript("@4 expect end now\n");
  ASSERT_TRUE(bad.problem);
  EXPECT_EQ(bad.problem->what, "expect end takes display-lost or full, not \"now\"");
}

// A message quotes a long token in part and tells its length: an 8 MiB line is
// no 8 MiB message.
TEST(ReplayScript, LongTokensAreQuotedInPartWithTheirLength) {
  // A zero byte is neither a separator nor an end of text to the parser, so the whole run is one
  // token. Quoted in full, with four characters for each byte, it would make a message of 32 MiB.
  const std::string token(8 * 1024 * 1024, '\0');
  const BadScript cases[] = {
      {"", 1, "bad time \"\\x00\\x00"},
      {"100 key ", 1, "unknown key \"\\x00"},
      {"@", 1, "bad position \"@\\x00"},
  };
  for (const BadScript& c : cases) {
    // Only the short beginning is traced, not the 8 MiB script built from it.
    SCOPED_TRACE(c.script);
    const Script script = ParseScript(c.script + token + "\n");
    ASSERT_TRUE(script.problem);
    EXPECT_EQ(script.problem->what.rfind(c.what, 0), 0u) << script.problem->what.substr(0, 200);
    EXPECT_LT(script.problem->what.size(), 300u);
    // The length given is that of the whole token. For a position the @ belongs to it, so the
    // third row expects 8388609 bytes where the others expect 8388608.
    EXPECT_NE(
        script.problem->what.find("...\" (" + std::to_string(token.size() + (c.script[0] == '@' ? 1 : 0)) + " bytes)"),
        std::string::npos)
        << script.problem->what.substr(0, 300);
  }
  const Script digits = ParseScript(std::string(5000, '9') + " key a\n");
  ASSERT_TRUE(digits.problem);
  // An overlong number is cut after 40 digits and its length is told in digits, not bytes.
  EXPECT_EQ(digits.problem->what,
            "time " + std::string(40, '9') + "... (5000 digits) out of range (0 to 1000000000000)");
}

// The text is a std::string because UTF-16 and UTF-32 put zero bytes in it, which a plain C string
// would be cut at. An empty problem means that the script must parse.
struct MarkCase {
  std::string text;
  std::optional<std::string> problem;  // at line 1
};

// A UTF-8 byte-order mark is skipped; the mark of another encoding is named.
TEST(ReplayScript, ByteOrderMarksAreSkippedOrNamed) {
  // The UTF-32 mark FF FE 00 00 begins with the UTF-16 mark FF FE, so the longer one has to be
  // tried first or the last row would be named wrongly. The literals are split so that an escape
  // does not swallow the digit after it: "\xBF0" would be read as one number.
  const MarkCase cases[] = {
      {"\xEF\xBB\xBF"
       "0 key a\n",
       std::nullopt},
      {"\xEF\xBB\xBF"
       "# a comment\n0 key a\n",
       std::nullopt},
      {std::string("\xFF\xFE"
                   "0\0 \0k\0",
                   8),
       "the file begins with the byte-order mark of UTF-16: a script is plain text, in ASCII or UTF-8"},
      {std::string("\xFE\xFF\0"
                   "0",
                   4),
       "the file begins with the byte-order mark of UTF-16: a script is plain text, in ASCII or UTF-8"},
      {std::string("\xFF\xFE\0\0"
                   "0\0\0\0",
                   8),
       "the file begins with the byte-order mark of UTF-32: a script is plain text, in ASCII or UTF-8"},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.text);
    const Script script = ParseScript(c.text);
    if (!c.problem) {
      ASSERT_FALSE(script.problem) << script.problem->what;
      ASSERT_EQ(script.events.size(), 1u);
      EXPECT_EQ(script.events[0].press.characters, "a");
      continue;
    }
    ASSERT_TRUE(script.problem);
    EXPECT_EQ(script.problem->line, 1);
    EXPECT_EQ(script.problem->what, *c.problem);
  }
}

// A script text, what it is wanted for, and the reason for refusing it, empty when it will do.
struct UseCase {
  const char* text;
  ScriptUse use;
  std::optional<std::string> problem;
};

// What each use asks of a script beyond its lines.
TEST(ScriptFile, EachUseAsksWhatItNeeds) {
  // A recording with its heading but no events, as one that stopped before the first round leaves
  // it.
  const std::string header = std::string(kRecordingHeader) + "glidebox 1.0 on Qt.\n# Replay it.\n";
  // Running accepts anything that parses, even nothing. Verifying needs at least one expect line,
  // and an early end is enough. Playing needs events placed by position but no expect lines.
  const UseCase cases[] = {
      {"", ScriptUse::kRun, std::nullopt},
      {"", ScriptUse::kVerify, "it is empty"},
      {"", ScriptUse::kPlay, "it is empty"},
      {"# nothing\n\n", ScriptUse::kPlay, "it holds no events, only comments and blank lines"},
      {"0 key a\n", ScriptUse::kRun, std::nullopt},
      {"0 key a\n", ScriptUse::kVerify, "it holds nothing to verify (no expect lines)"},
      {"0 key a\n", ScriptUse::kPlay, "it is not a recording (its events are placed by time)"},
      {"0 @1 keydown a\n", ScriptUse::kPlay, std::nullopt},
      {"0 @1 keydown a\n900 @2 expect end display-lost\n", ScriptUse::kVerify, std::nullopt},
  };
  for (const UseCase& c : cases) {
    SCOPED_TRACE(c.text);
    const ScriptFile read = CheckScriptText(c.text, c.use);
    if (!c.problem) {
      EXPECT_FALSE(read.problem) << read.problem->what;
      continue;
    }
    ASSERT_TRUE(read.problem);
    EXPECT_EQ(read.problem->kind, ScriptFileProblem::Kind::kUnusable);
    EXPECT_EQ(read.problem->what, *c.problem);
  }
  // The heading alone must get its own explanation, not the general one about a script with only
  // comments.
  for (const ScriptUse use : {ScriptUse::kVerify, ScriptUse::kPlay}) {
    const ScriptFile read = CheckScriptText(header, use);
    ASSERT_TRUE(read.problem);
    EXPECT_EQ(read.problem->what.rfind("it ended before its first round", 0), 0u) << read.problem->what;
  }
  // A line that does not parse is reported as such, with its number, before the question of use
  // comes up.
  const ScriptFile bad = CheckScriptText("0 @1 jump\n", ScriptUse::kPlay);
  ASSERT_TRUE(bad.problem);
  EXPECT_EQ(bad.problem->kind, ScriptFileProblem::Kind::kBadLine);
  EXPECT_EQ(bad.problem->line, 1);
}

TEST(ReplayScriptPositions, PictureHashIsFnv1aOverTheRedGreenAndBlueBytes) {
  // FNV-1a 64 of no bytes is its offset basis; one black pixel hashes three zero bytes.
  EXPECT_EQ(PictureHash({}), 0xcbf29ce484222325ULL);
  // FNV-1a first XORs a byte into the hash and then multiplies by the prime. XOR with zero changes
  // nothing, so three zero bytes come down to three multiplications, wrapping at 64 bits.
  std::uint64_t three_zeros = 0xcbf29ce484222325ULL;
  for (int i = 0; i < 3; ++i) three_zeros *= 0x100000001b3ULL;
  EXPECT_EQ(PictureHash({0xFF000000u}), three_zeros);
  EXPECT_EQ(PictureHash({0xFF000000u}), PictureHash({0x00000000u}));  // alpha is not hashed
  // The two pixels hold the same three bytes with red and blue exchanged, so the order of the
  // colours must matter to the hash.
  EXPECT_NE(PictureHash({0xFF010203u}), PictureHash({0xFF030201u}));
}

}  // namespace
}  // namespace glidebox::replay
