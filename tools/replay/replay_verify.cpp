/*
 * Finds the earliest difference between a recording's expectations and a replay's result, and
 * words it for a person. FirstDeparture calls Departs, which goes round by round through the
 * checkpoints and then the score, and turns to EndDeparture once the rounds agree and the
 * recording holds its end. An empty optional means agreement and the first filled one ends the
 * search, so the order of the checks decides what is reported. Checkpoints are paired by index
 * within a round, so both lists must keep the order in which they were shown.
 */
#include "tools/replay/replay_verify.h"

#include <algorithm>
#include <bit>
#include <initializer_list>
#include <utility>

#include "script/expect_lines.h"
#include "script/json_text.h"

namespace glidebox::replay {
namespace {

// Two singles agree when they are the same value (so 0 and -0 differ, as the
// report would show them differently).
bool Same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// Works on a copy so that the pixels stay out of the text. The cut of 15 characters depends on how
// ExpectPicture starts its line and has to change with it; substr throws if the line is shorter.
std::string PictureText(const PictureCheck& picture) {
  PictureCheck hash_alone = picture;
  hash_alone.pixels.reset();
  return ExpectPicture(hash_alone).substr(15);
}

// Leaves `note` empty, which is how Describe knows to print the field and its two values.
Departure Differs(std::string where, std::string field, std::string expected, std::string found) {
  Departure d;
  d.where = std::move(where);
  d.field = std::move(field);
  d.expected = std::move(expected);
  d.found = std::move(found);
  return d;
}

Departure Said(std::string where, std::string note) {
  Departure d;
  d.where = std::move(where);
  d.note = std::move(note);
  return d;
}

// The first of the named singles (recorded, replayed) that differ.
std::optional<Departure> FirstDiffering(
    const std::string& where, std::initializer_list<std::pair<const char*, std::pair<float, float>>> singles) {
  // The order of the list matters: when several values differ, the one named first is reported.
  for (const auto& [name, values] : singles) {
    if (!Same(values.first, values.second))
      return Differs(where, name, JsonNumber(values.first), JsonNumber(values.second));
  }
  return std::nullopt;
}

// The pointers lead into `checkpoints`, which must outlive the result and stay unchanged
// meanwhile. A round without checkpoints gives an empty list.
std::vector<const Checkpoint*> OfRound(const std::vector<Checkpoint>& checkpoints, int round) {
  std::vector<const Checkpoint*> of;
  for (const Checkpoint& c : checkpoints) {
    if (c.round == round) of.push_back(&c);
  }
  return of;
}

// Looks at the last checkpoint alone, as a round's end can have none after it. A round cut short
// gives "none".
std::string AtStep(const std::vector<const Checkpoint*>& round) {
  if (!round.empty() && round.back()->round_end) return "at step " + std::to_string(round.back()->step);
  return "none";
}

// The first checkpoint of `round` where the replay departs from the recording.
// `stopped`: the steps of that round when the replay ended in it, if it did.
std::optional<Departure> RoundDeparture(int round, const std::vector<const Checkpoint*>& recorded,
                                        const std::vector<const Checkpoint*>& replayed,
                                        std::optional<std::int64_t> stopped) {
  for (std::size_t j = 0; j < recorded.size(); ++j) {
    const Checkpoint& r = *recorded[j];
    const std::string where = "round " + std::to_string(round) + ", step " + std::to_string(r.step);
    // Running out of replayed checkpoints is a departure, but extra ones after the last recorded
    // one are not: the recording may simply stop earlier.
    if (j >= replayed.size()) {
      // The replay ended the game in this round (or before it), without this checkpoint.
      if (!stopped) return Said(where, "the game ended before this round");
      const std::string steps = std::to_string(*stopped);
      // The replay passed the step where the recorded round ended. With a recorded end at step 300
      // and a replay stopped at 420, the end itself is missing; stopped at 250, it merely fell
      // short, and the message below names step 250.
      if (r.round_end && *stopped >= r.step) {
        return Differs(where, "the round's end", "at step " + std::to_string(r.step),
                       "none (the round went on to step " + steps + ", where the game ended)");
      }
      return Said("round " + std::to_string(round) + ", step " + steps,
                  "the game ended here, where the recording goes on to step " + std::to_string(r.step));
    }
    const Checkpoint& p = *replayed[j];
    // This must come before the values are compared, since checkpoints at different steps show
    // different moments. If the recording has step 300 and the replay ended the round at 280, the
    // departure is placed at step 280.
    if (r.round_end != p.round_end || r.step != p.step) {
      // One of them ended the round here.
      const std::int64_t first = std::min(r.step, p.step);
      return Differs("round " + std::to_string(round) + ", step " + std::to_string(first), "the round's end",
                     AtStep(recorded), AtStep(replayed));
    }
    if (std::optional<Departure> differs = FirstDiffering(where, {{"ball x", {r.ball_x, p.ball_x}},
                                                                  {"ball y", {r.ball_y, p.ball_y}},
                                                                  {"ball speed x", {r.speed_x, p.speed_x}},
                                                                  {"ball speed y", {r.speed_y, p.speed_y}},
                                                                  {"score", {r.score, p.score}}})) {
      return differs;
    }
    // Pixels come last because a differing number says more than two hashes.
    if (r.pixels != p.pixels) return Differs(where, "the game's pixels", HashDigits(r.pixels), HashDigits(p.pixels));
  }
  return std::nullopt;
}

std::optional<Departure> EndDeparture(const Expectations& expected, const ReplayResult& result,
                                      const std::optional<PictureCheck>& picture) {
  const std::string end = "the end";
  if (expected.exit_code) {
    // An exit code counts only when the program ended by itself; any other ending leaves `found`
    // empty, which differs from every expected code.
    const std::optional<int> found = result.ended == Ending::kExit ? result.exit_code : std::nullopt;
    if (found != expected.exit_code) {
      return Differs(end, "exit", std::to_string(*expected.exit_code),
                     found ? std::to_string(*found) : "none (the program did not end)");
    }
  }
  if (expected.state) {
    const StateSnapshot& e = *expected.state;
    const StateSnapshot& f = result.state;
    if (std::optional<Departure> differs =
            FirstDiffering(end, {{"BallX", {e.BallX, f.BallX}},
                                 {"BallY", {e.BallY, f.BallY}},
                                 {"Score", {e.Score, f.Score}},
                                 {"VerticalMode", {e.VerticalMode, f.VerticalMode}},
                                 {"HorizontalMode", {e.HorizontalMode, f.HorizontalMode}},
                                 {"PauseLevel", {e.PauseLevel, f.PauseLevel}}})) {
      return differs;
    }
    // Pointers keep the arrays from being copied into the list. Elements are reported counting
    // from 1, so index 2 of PillarX reads "PillarX(3)".
    for (const auto& [name, arrays] : {std::pair{"PillarX", std::pair{&e.PillarX, &f.PillarX}},
                                       std::pair{"GapTop", std::pair{&e.GapTop, &f.GapTop}}}) {
      for (std::size_t i = 0; i < 7; ++i) {
        if (!Same((*arrays.first)[i], (*arrays.second)[i])) {
          return Differs(end, std::string(name) + "(" + std::to_string(i + 1) + ")", JsonNumber((*arrays.first)[i]),
                         JsonNumber((*arrays.second)[i]));
        }
      }
    }
  }
  if (expected.picture) {
    const PictureCheck& e = *expected.picture;
    const bool same = picture && picture->width == e.width && picture->height == e.height && picture->hash == e.hash;
    if (same) return std::nullopt;
    // A recording that kept the game's pixels tells a picture whose text alone
    // differs from one whose game does.
    if (picture && e.pixels && result.closing_pixels) {
      // Reached only when the whole pictures differ. Equal game pixels still make a departure, but
      // one that points at the text.
      if (*e.pixels == *result.closing_pixels) {
        return Said(end, "the same game; the text is drawn differently: another font?");
      }
      return Differs(end, "the game's pixels", HashDigits(*e.pixels), HashDigits(*result.closing_pixels));
    }
    return Differs(end, "picture", PictureText(e), picture ? PictureText(*picture) : "none");
  }
  return std::nullopt;
}

std::optional<Departure> Departs(const Expectations& expected, const ReplayResult& result,
                                 const std::optional<PictureCheck>& picture) {
  int checkpoint_rounds = 0;
  for (const Checkpoint& c : expected.checkpoints) checkpoint_rounds = std::max(checkpoint_rounds, c.round);
  // Replayed rounds count only if the recording holds its end. With 2 recorded scores, checkpoints
  // up to round 3 and 5 replayed rounds, 3 rounds are compared without an end and 5 with one, so
  // that surplus rounds show up.
  const std::size_t rounds = std::max({expected.scores.size(), expected.HasEnd() ? result.rounds.size() : 0,
                                       static_cast<std::size_t>(checkpoint_rounds)});
  for (std::size_t i = 0; i < rounds; ++i) {
    const int round = static_cast<int>(i + 1);
    // The replay ended in this round when it ended after the rounds before it.
    std::optional<std::int64_t> stopped;
    // With 2 finished rounds and 150 steps after them, round 3 (i = 2) gets 150. Zero steps leave
    // it empty, so round 3 counts as never begun.
    if (result.rounds.size() == i && result.last_round_steps > 0) stopped = result.last_round_steps;
    if (std::optional<Departure> inside =
            RoundDeparture(round, OfRound(expected.checkpoints, round), OfRound(result.checkpoints, round), stopped)) {
      return inside;
    }
    const bool recorded = i < expected.scores.size();
    const bool replayed = i < result.rounds.size();
    // A round that ended in neither (the program ended in it, or was stopped
    // there) is over as far as its checkpoints go.
    if (!recorded && (!replayed || !expected.HasEnd())) continue;
    if (recorded && replayed && Same(expected.scores[i], result.rounds[i])) continue;
    // Either the scores differ or just one side has one; the missing side reads "none".
    return Differs("round " + std::to_string(round), "score", recorded ? JsonNumber(expected.scores[i]) : "none",
                   replayed ? JsonNumber(result.rounds[i]) : "none");
  }
  if (!expected.HasEnd()) return std::nullopt;
  return EndDeparture(expected, result, picture);
}

}  // namespace

std::optional<Departure> FirstDeparture(const Expectations& expected, const ReplayResult& result,
                                        const std::optional<PictureCheck>& picture, const RecordingFormat& format) {
  std::optional<Departure> departure = Departs(expected, result, picture);
  // A different game is no departure by itself; it only helps to explain one already found.
  if (departure) departure->recorded_by = OtherGame(format).value_or("");
  return departure;
}

// A note replaces the field and values entirely, while `recorded_by` is appended in both cases.
std::string Describe(const Departure& d) {
  std::string said =
      d.where + ": " + (d.note.empty() ? d.field + " expected " + d.expected + ", found " + d.found : d.note);
  if (!d.recorded_by.empty()) said += "; " + d.recorded_by;
  return said;
}

}  // namespace glidebox::replay
