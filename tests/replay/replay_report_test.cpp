/*
 * Pins the text that a replay run leaves behind: first the escaping of strings and the shortest
 * form of single-precision numbers, then the whole JSON report built from them. The report tests
 * fill a result by hand instead of running a game, so they depend only on the formatting. Field
 * order, indentation and line breaks are part of what is compared.
 */
#include "tools/replay/replay_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <regex>

#include "script/json_text.h"

namespace glidebox::replay {
namespace {

TEST(JsonText, StringsAreEscaped) {
  EXPECT_EQ(JsonString("plain"), "\"plain\"");
  EXPECT_EQ(JsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(JsonString("\r\n\t\b\f"), "\"\\r\\n\\t\\b\\f\"");
  EXPECT_EQ(JsonString(std::string("\x01\x1F\x7F", 3)), "\"\\u0001\\u001f\\u007f\"");
  // The explicit length keeps the zero byte in the string; built from the bare literal it would
  // end after the "a".
  EXPECT_EQ(JsonString(std::string("a\0b", 3)), "\"a\\u0000b\"");
  EXPECT_EQ(JsonString("終了"), "\"終了\"");
}

TEST(JsonText, NumbersAreTheShortestTextThatReadsBackAsTheSameSingle) {
  EXPECT_EQ(JsonNumber(0.0f), "0");
  EXPECT_EQ(JsonNumber(700.0f), "700");
  EXPECT_EQ(JsonNumber(-3.0f), "-3");
  EXPECT_EQ(JsonNumber(0.5f), "0.5");
  // Three subtractions leave a value near 1.997 with rounding error in it, which a fixed number of
  // decimals could lose. It must still read back as the same single.
  float level = 2.0f;
  for (int i = 0; i < 3; ++i) level -= 0.001f;
  const std::string text = JsonNumber(level);
  EXPECT_EQ(std::strtof(text.c_str(), nullptr), level) << text;
  EXPECT_LE(text.size(), 9u) << text;  // not the 17 digits of a double
  EXPECT_EQ(JsonNumber(0.01745329238474369f), "0.017453292");
  // JSON has no way to write infinity or NaN, so both become null.
  EXPECT_EQ(JsonNumber(std::numeric_limits<float>::infinity()), "null");
  EXPECT_EQ(JsonNumber(std::nanf("")), "null");
}

TEST(JsonText, ExtremeSinglesReadBackExactlyAndAreJsonNumbers) {
  // JSON's number grammar: no "inf", no leading "+", no bare ".5" or "5.".
  const std::regex json_number(R"(-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?)");
  // 16777216 is 2^24, from where neighbouring singles are 2 apart, so 16777218 is the very next
  // one and must not collapse into it. The limits at the end cover the longest exponents and the
  // subnormal range.
  const float cases[] = {
      -0.0f,
      0.1f,
      1.0f / 3.0f,
      16777216.0f,
      16777218.0f,
      1e10f,
      1e20f,
      -1e-10f,
      std::numeric_limits<float>::max(),
      std::numeric_limits<float>::lowest(),
      std::numeric_limits<float>::min(),
      std::numeric_limits<float>::denorm_min(),
  };
  for (const float value : cases) {
    const std::string text = JsonNumber(value);
    SCOPED_TRACE(text);
    EXPECT_TRUE(std::regex_match(text, json_number));
    const float back = std::strtof(text.c_str(), nullptr);
    // Comparing with == would accept 0 for -0.0f, so the bytes are compared instead.
    EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0);  // bit for bit, the sign of zero too
  }
}

TEST(ReplayReport, RowsKeepOnlyWhatIsWritten) {
  // Trailing spaces go, leading ones stay because they place the text in its row, and rows with
  // nothing left are dropped.
  EXPECT_EQ(NonBlankRows({"    ", "ab  ", "", "  c d  "}), (std::vector<std::string>{"ab", "  c d"}));
}

TEST(ReplayReport, JsonHoldsEveryFieldWithTextsInUtf8) {
  ReplayResult r;
  r.ended = Ending::kExit;
  r.exit_code = 0;
  r.virtual_ms = 1234;
  r.steps = 56;
  r.rounds = {0.0f, 19.0f};
  r.state.BallX = 100;
  r.state.BallY = 300;
  r.state.PauseLevel = 1.5f;
  r.state.PillarX = {700, 800, 900, 1000, 1100, 1200, 1300};
  r.state.GapTop = {114, 285, 117, 137, 128, 186, 239};
  // The game's texts are held as Shift JIS bytes, here twelve bytes for six characters; the report
  // must convert them to UTF-8.
  r.text_layer = {"\x92\x86\x92\x66\x82\xb5\x82\xdc\x82\xb5\x82\xbd"};  // 中断しました
  RecordedMessageBox box;
  box.request.caption = "\x8f\x49\x97\xb9";  // 終了
  box.request.text = "line\r\n\"two\"";
  box.request.buttons = ButtonSet::kYesNo;
  box.request.icon = BoxIcon::kStop;
  box.answer = BoxAnswer::kNo;
  // push_back stores a copy, so the same variable can be altered below for a second box without
  // changing the first.
  r.message_boxes.push_back(box);
  box.request.buttons = ButtonSet::kOk;
  box.request.icon = BoxIcon::kExclamation;
  // A box that was never answered has an empty answer, which the report writes as null.
  box.answer.reset();
  r.message_boxes.push_back(box);
  r.beeps = 2;
  EXPECT_EQ(
      ReportJson(r),
      "{\n"
      "  \"ended\": \"exit\",\n"
      "  \"exit_code\": 0,\n"
      "  \"virtual_ms\": 1234,\n"
      "  \"steps\": 56,\n"
      "  \"rounds\": [0, 19],\n"
      "  \"state\": {\"BallX\": 100, \"BallY\": 300, \"Score\": 0, \"VerticalMode\": 0, \"HorizontalMode\": 0, "
      "\"PauseLevel\": 1.5,\n"
      "    \"PillarX\": [700, 800, 900, 1000, 1100, 1200, 1300],\n"
      "    \"GapTop\": [114, 285, 117, 137, 128, 186, 239]},\n"
      "  \"text_layer\": [\n"
      "    \"中断しました\"\n"
      "  ],\n"
      "  \"message_boxes\": [\n"
      "    {\"caption\": \"終了\", \"text\": \"line\\r\\n\\\"two\\\"\", \"buttons\": \"yes-no\", \"icon\": \"stop\", "
      "\"answer\": \"no\"},\n"
      "    {\"caption\": \"終了\", \"text\": \"line\\r\\n\\\"two\\\"\", \"buttons\": \"ok\", \"icon\": "
      "\"exclamation\", \"answer\": null}\n"
      "  ],\n"
      "  \"beeps\": 2\n"
      "}\n");
}

TEST(ReplayReport, WaitingRunHasNoExitCodeAndEmptyLists) {
  // A result left at its defaults describes a run still waiting. Its empty lists must be written
  // as [] on one line, not opened and closed over two lines as filled ones are.
  ReplayResult r;
  const std::string json = ReportJson(r);
  EXPECT_NE(json.find("\"ended\": \"waiting\",\n"), std::string::npos);
  EXPECT_NE(json.find("\"exit_code\": null,\n"), std::string::npos);
  EXPECT_NE(json.find("\"rounds\": [],\n"), std::string::npos);
  EXPECT_NE(json.find("\"text_layer\": [],\n"), std::string::npos);
  EXPECT_NE(json.find("\"message_boxes\": [],\n"), std::string::npos);
}

}  // namespace
}  // namespace glidebox::replay
