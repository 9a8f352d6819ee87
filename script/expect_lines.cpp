#include "script/expect_lines.h"

#include <array>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "script/json_text.h"
#include "script/single_decimal.h"
#include "script/script_reading.h"

namespace glidebox::replay {
namespace {

std::string Seven(const std::array<float, 7>& values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ',';
    out += JsonNumber(values[i]);
  }
  return out;
}

}  // namespace

std::string HashDigits(std::uint64_t hash) {
  char hex[24];
  std::snprintf(hex, sizeof hex, "%016" PRIx64, hash);
  return hex;
}

std::string ExpectScore(float score) { return "expect score " + JsonNumber(score); }

std::string ExpectExit(int exit_code) { return "expect exit " + std::to_string(exit_code); }

std::string ExpectState(const StateSnapshot& s) {
  return "expect state BallX " + JsonNumber(s.BallX) + " BallY " + JsonNumber(s.BallY) + " Score " +
         JsonNumber(s.Score) + " VerticalMode " + JsonNumber(s.VerticalMode) + " HorizontalMode " +
         JsonNumber(s.HorizontalMode) + " PauseLevel " + JsonNumber(s.PauseLevel) + " PillarX " + Seven(s.PillarX) +
         " GapTop " + Seven(s.GapTop);
}

std::string ExpectPicture(const PictureCheck& picture) {
  std::string line = "expect picture " + std::to_string(picture.width) + " " + std::to_string(picture.height) + " " +
                     HashDigits(picture.hash);
  if (picture.pixels) line += " pixels " + HashDigits(*picture.pixels);
  return line;
}

std::string ExpectCheckpoint(const Checkpoint& c) {
  return "expect checkpoint round " + std::to_string(c.round) + (c.round_end ? " end " : " step ") +
         std::to_string(c.step) + " ball " + JsonNumber(c.ball_x) + " " + JsonNumber(c.ball_y) + " speed " +
         JsonNumber(c.speed_x) + " " + JsonNumber(c.speed_y) + " score " + JsonNumber(c.score) + " pixels " +
         HashDigits(c.pixels);
}

std::string ExpectEarlyEnd(EarlyEnd end) {
  return std::string("expect end ") + (end == EarlyEnd::kDisplayLost ? "display-lost" : "full");
}

namespace reading {
namespace {

float Number(std::string_view name, std::string_view token) {
  const std::optional<float> value = SingleFromText(token);
  if (!value) throw BadLine{std::string(name) + " takes a number, not " + Quote(token)};
  return *value;
}

std::uint64_t Hash(std::string_view what, std::string_view hex) {
  std::uint64_t hash = 0;
  const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), hash, 16);
  if (hex.size() != 16 || error != std::errc{} || end != hex.data() + hex.size()) {
    throw BadLine{std::string(what) + " is 16 hexadecimal digits, not " + Quote(hex)};
  }
  return hash;
}

// The words of a line, each with what it must be, in their order.
void Word(std::string_view expected, std::string_view token, std::string_view line) {
  if (token != expected) {
    throw BadLine{std::string(line) + ": " + std::string(expected) + " expected, not " + Quote(token)};
  }
}

Checkpoint ReadCheckpoint(const std::vector<std::string_view>& t, std::size_t at) {
  // round R step|end S ball X Y speed DX DY score C pixels HASH
  constexpr std::string_view kLine = "expect checkpoint";
  Checkpoint c;
  Word("round", t[at], kLine);
  bool too_large = false;
  const auto round = WholeNumber(t[at + 1], 1'000'000'000, too_large);
  if (!round || *round < 1) throw BadLine{"a checkpoint's round is a whole number from 1, not " + Quote(t[at + 1])};
  c.round = static_cast<int>(*round);
  if (t[at + 2] != "step" && t[at + 2] != "end") {
    throw BadLine{"expect checkpoint: step or end expected, not " + Quote(t[at + 2])};
  }
  c.round_end = t[at + 2] == "end";
  const auto step = WholeNumber(t[at + 3], kMaxPosition, too_large);
  if (!step || *step < 1) throw BadLine{"a checkpoint's step is a whole number from 1, not " + Quote(t[at + 3])};
  c.step = *step;
  Word("ball", t[at + 4], kLine);
  c.ball_x = Number("ball", t[at + 5]);
  c.ball_y = Number("ball", t[at + 6]);
  Word("speed", t[at + 7], kLine);
  c.speed_x = Number("speed", t[at + 8]);
  c.speed_y = Number("speed", t[at + 9]);
  Word("score", t[at + 10], kLine);
  c.score = Number("score", t[at + 11]);
  Word("pixels", t[at + 12], kLine);
  c.pixels = Hash("the pixels' hash", t[at + 13]);
  return c;
}

void SevenNumbers(std::string_view name, std::string_view token, std::array<float, 7>& out) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::size_t comma = token.find(',', at);
    const bool last = i + 1 == out.size();
    if ((comma == std::string_view::npos) != last) {
      throw BadLine{std::string(name) + " takes seven numbers joined by commas, not " + Quote(token)};
    }
    out[i] = Number(name, token.substr(at, last ? std::string_view::npos : comma - at));
    at = comma + 1;
  }
}

}  // namespace

void ReadExpectation(const std::vector<std::string_view>& tokens, std::size_t at, Expectations& expected) {
  if (at >= tokens.size()) throw BadLine{"expect needs score, checkpoint, exit, state, picture or end"};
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
  } else if (what == "checkpoint") {
    arguments(14, "round, step or end, ball, speed, score and pixels, each with its values");
    expected.checkpoints.push_back(ReadCheckpoint(tokens, at + 1));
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
      const std::string_view name = tokens[at + 1 + 2 * i];
      const std::string_view value = tokens[at + 2 + 2 * i];
      if (name != kNames[i]) throw BadLine{"expect state: " + std::string(kNames[i]) + " expected, not " + Quote(name)};
      if (i < 6) {
        *singles[i] = Number(name, value);
      } else {
        SevenNumbers(name, value, i == 6 ? s.PillarX : s.GapTop);
      }
    }
    expected.state = s;
  } else if (what == "picture") {
    // A recording from before the game's pixels were kept has the hash alone.
    if (given != 3) arguments(5, "a width, a height and a hash (and pixels with the hash of the game's pixels)");
    PictureCheck picture;
    picture.width = Side("width", tokens[at + 1]);
    picture.height = Side("height", tokens[at + 2]);
    picture.hash = Hash("the picture hash", tokens[at + 3]);
    if (given == 5) {
      Word("pixels", tokens[at + 4], "expect picture");
      picture.pixels = Hash("the pixels' hash", tokens[at + 5]);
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
    throw BadLine{"expect takes score, checkpoint, exit, state, picture or end, not " + Quote(what)};
  }
}

}  // namespace reading

}  // namespace glidebox::replay
