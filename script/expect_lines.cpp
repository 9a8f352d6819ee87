/*
 * Writes the expect lines of a recording and reads them back into an Expectations. The two halves
 * must agree on words, order and number format, since whatever an Expect function writes is later
 * split at blanks and handed to ReadExpectation as tokens. Reading checks the number of arguments
 * first and then each value, and throws BadLine with a message for the script's author at the
 * first mismatch.
 */
#include "script/expect_lines.h"

#include <array>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "script/json_text.h"
#include "script/script_reading.h"

namespace glidebox::replay {
namespace {

// Joined by commas without blanks, so that the seven values stay one token when the line is split.
std::string Seven(const std::array<float, 7>& values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ',';
    out += JsonNumber(values[i]);
  }
  return out;
}

}  // namespace

std::string ExpectScore(float score) { return "expect score " + JsonNumber(score); }

std::string ExpectExit(int exit_code) { return "expect exit " + std::to_string(exit_code); }

// The names and their order must match kNames in ReadExpectation, which accepts them in no other
// order.
std::string ExpectState(const StateSnapshot& s) {
  return "expect state BallX " + JsonNumber(s.BallX) + " BallY " + JsonNumber(s.BallY) + " Score " +
         JsonNumber(s.Score) + " VerticalMode " + JsonNumber(s.VerticalMode) + " HorizontalMode " +
         JsonNumber(s.HorizontalMode) + " PauseLevel " + JsonNumber(s.PauseLevel) + " PillarX " + Seven(s.PillarX) +
         " GapTop " + Seven(s.GapTop);
}

std::string ExpectPicture(const PictureCheck& picture) {
  char hash[24];
  // Padded with zeros to 16 digits, because the reader refuses a shorter hash: 0x1f is written as
  // 000000000000001f. With the closing null that takes 17 of the 24 bytes.
  std::snprintf(hash, sizeof hash, "%016" PRIx64, picture.hash);
  return "expect picture " + std::to_string(picture.width) + " " + std::to_string(picture.height) + " " + hash;
}

std::string ExpectEarlyEnd(EarlyEnd end) {
  return std::string("expect end ") + (end == EarlyEnd::kDisplayLost ? "display-lost" : "full");
}

namespace reading {
namespace {

float Number(std::string_view name, std::string_view token) {
  float value = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  // from_chars stops at the first character it can't use, so the end is compared too: 94x would
  // otherwise pass as 94. It also accepts inf and nan, which isfinite turns away.
  if (error != std::errc{} || end != token.data() + token.size() || !std::isfinite(value)) {
    throw BadLine{std::string(name) + " takes a number, not " + Quote(token)};
  }
  return value;
}

void SevenNumbers(std::string_view name, std::string_view token, std::array<float, 7>& out) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::size_t comma = token.find(',', at);
    const bool last = i + 1 == out.size();
    // A comma must follow each of the first six numbers and none the seventh. With 1,2,3 the
    // search fails at i = 2, which is too early; with eight numbers a comma is still found at i =
    // 6. An empty place, as in 1,,3, passes here and is refused by Number.
    if ((comma == std::string_view::npos) != last) {
      throw BadLine{std::string(name) + " takes seven numbers joined by commas, not " + Quote(token)};
    }
    out[i] = Number(name, token.substr(at, last ? std::string_view::npos : comma - at));
    at = comma + 1;
  }
}

}  // namespace

// Here `at` is the index of the word after expect. Scores add up in the order of their lines,
// while a later exit, state, picture or end line replaces an earlier one.
void ReadExpectation(const std::vector<std::string_view>& tokens, std::size_t at, Expectations& expected) {
  // This has to come before the subtraction below, which is unsigned and would wrap round if
  // nothing followed expect.
  if (at >= tokens.size()) throw BadLine{"expect needs score, exit, state, picture or end"};
  const std::string_view what = tokens[at];
  const std::size_t given = tokens.size() - at - 1;
  auto arguments = [&](std::size_t wanted, const char* needs) {
    if (given < wanted) throw BadLine{"expect " + std::string(what) + " needs " + needs};
    if (given > wanted)
      throw BadLine{"unexpected " + Quote(tokens[at + 1 + wanted]) + " after expect " + std::string(what)};
  };
  if (what == "score") {
    arguments(1, "a number");
    expected.scores.push_back(Number("score", tokens[at + 1]));
  } else if (what == "exit") {
    arguments(1, "an exit code");
    bool too_large = false;
    const auto code = WholeNumber(tokens[at + 1], 255, too_large);
    if (!code) throw BadLine{"expect exit takes an exit code from 0 to 255, not " + Quote(tokens[at + 1])};
    expected.exit_code = static_cast<int>(*code);
  } else if (what == "state") {
    static constexpr const char* kNames[] = {"BallX",          "BallY",      "Score",   "VerticalMode",
                                             "HorizontalMode", "PauseLevel", "PillarX", "GapTop"};
    arguments(16,
              "BallX, BallY, Score, VerticalMode, HorizontalMode, PauseLevel, PillarX and GapTop, each with its value");
    StateSnapshot s;
    float* singles[] = {&s.BallX, &s.BallY, &s.Score, &s.VerticalMode, &s.HorizontalMode, &s.PauseLevel};
    for (std::size_t i = 0; i < 8; ++i) {
      // Names and values alternate after the word state: for i = 6, PillarX is at at + 13 and its
      // seven numbers at at + 14.
      const std::string_view name = tokens[at + 1 + 2 * i];
      const std::string_view value = tokens[at + 2 + 2 * i];
      if (name != kNames[i]) throw BadLine{"expect state: " + std::string(kNames[i]) + " expected, not " + Quote(name)};
      if (i < 6) {
        *singles[i] = Number(name, value);
      } else {
        SevenNumbers(name, value, i == 6 ? s.PillarX : s.GapTop);
      }
    }
    // Stored only once all eight pairs have been read, so a line that fails halfway leaves no
    // partial state behind.
    expected.state = s;
  } else if (what == "picture") {
    arguments(3, "a width, a height and a hash");
    PictureCheck picture;
    picture.width = Side("width", tokens[at + 1]);
    picture.height = Side("height", tokens[at + 2]);
    const std::string_view hex = tokens[at + 3];
    const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), picture.hash, 16);
    // from_chars would accept fewer digits, so the length is checked on its own. Sixteen
    // hexadecimal digits fill the 64 bits exactly and can't overflow them.
    if (hex.size() != 16 || error != std::errc{} || end != hex.data() + hex.size()) {
      throw BadLine{"the picture hash is 16 hexadecimal digits, not " + Quote(hex)};
    }
    expected.picture = picture;
  } else if (what == "end") {
    arguments(1, "display-lost or full");
    if (tokens[at + 1] == "display-lost") {
      expected.early_end = EarlyEnd::kDisplayLost;
    } else if (tokens[at + 1] == "full") {
      expected.early_end = EarlyEnd::kFull;
    } else {
      throw BadLine{"expect end takes display-lost or full, not " + Quote(tokens[at + 1])};
    }
  } else {
    throw BadLine{"expect takes score, exit, state, picture or end, not " + Quote(what)};
  }
}

}  // namespace reading

}  // namespace glidebox::replay
