#include "tools/replay/replay_verify.h"

#include "script/expect_lines.h"
#include "script/json_text.h"

namespace glidebox::replay {
namespace {

// Two singles agree when they are the same value (so 0 and -0 differ, as the
// report would show them differently).
bool Same(float a, float b) { return JsonNumber(a) == JsonNumber(b); }

std::string PictureText(const PictureCheck& picture) { return ExpectPicture(picture).substr(15); }

}  // namespace

std::optional<Departure> FirstDeparture(const Expectations& expected, const ReplayResult& result,
                                        const std::optional<PictureCheck>& picture) {
  const std::size_t rounds = std::max(expected.scores.size(), expected.HasEnd() ? result.rounds.size() : 0);
  for (std::size_t i = 0; i < rounds; ++i) {
    const std::string where = "round " + std::to_string(i + 1);
    const bool recorded = i < expected.scores.size();
    const bool replayed = i < result.rounds.size();
    if (recorded && replayed && Same(expected.scores[i], result.rounds[i])) continue;
    return Departure{where, "score", recorded ? JsonNumber(expected.scores[i]) : "none",
                     replayed ? JsonNumber(result.rounds[i]) : "none"};
  }
  if (!expected.HasEnd()) return std::nullopt;

  const std::string end = "the end";
  if (expected.exit_code) {
    const std::optional<int> found = result.ended == Ending::kExit ? result.exit_code : std::nullopt;
    if (found != expected.exit_code) {
      return Departure{end, "exit", std::to_string(*expected.exit_code),
                       found ? std::to_string(*found) : "none (the program did not end)"};
    }
  }
  if (expected.state) {
    const StateSnapshot& e = *expected.state;
    const StateSnapshot& f = result.state;
    const std::pair<const char*, std::pair<float, float>> singles[] = {
        {"BallX", {e.BallX, f.BallX}},
        {"BallY", {e.BallY, f.BallY}},
        {"Score", {e.Score, f.Score}},
        {"VerticalMode", {e.VerticalMode, f.VerticalMode}},
        {"HorizontalMode", {e.HorizontalMode, f.HorizontalMode}},
        {"PauseLevel", {e.PauseLevel, f.PauseLevel}},
    };
    for (const auto& [name, values] : singles) {
      if (!Same(values.first, values.second)) {
        return Departure{end, name, JsonNumber(values.first), JsonNumber(values.second)};
      }
    }
    for (const auto& [name, arrays] : {std::pair{"PillarX", std::pair{&e.PillarX, &f.PillarX}},
                                       std::pair{"GapTop", std::pair{&e.GapTop, &f.GapTop}}}) {
      for (std::size_t i = 0; i < 7; ++i) {
        if (!Same((*arrays.first)[i], (*arrays.second)[i])) {
          return Departure{end, std::string(name) + "(" + std::to_string(i + 1) + ")", JsonNumber((*arrays.first)[i]),
                           JsonNumber((*arrays.second)[i])};
        }
      }
    }
  }
  if (expected.picture) {
    const bool same = picture && picture->width == expected.picture->width &&
                      picture->height == expected.picture->height && picture->hash == expected.picture->hash;
    if (!same)
      return Departure{end, "picture", PictureText(*expected.picture), picture ? PictureText(*picture) : "none"};
  }
  return std::nullopt;
}

std::string Describe(const Departure& d) {
  return d.where + ": " + d.field + " expected " + d.expected + ", found " + d.found;
}

}  // namespace glidebox::replay
