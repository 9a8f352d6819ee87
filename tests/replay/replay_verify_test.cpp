// --verify's comparison: where a replay first departs from its recording, said
// by round and step, and what it says of a recording from another game and of
// a picture whose text alone differs.
#include "tools/replay/replay_verify.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "script/game_identity.h"

namespace glidebox::replay {
namespace {

// The step feeds every field except the ball's height, so two checkpoints at different steps
// differ in ball x, score and pixels as well. At step 300 the pixels are 0x1234 + 300 = 0x1360,
// the value that the pixel case below expects to read.
Checkpoint At(int round, std::int64_t step, float ball_y, bool end = false) {
  Checkpoint c;
  c.round = round;
  c.step = step;
  c.round_end = end;
  c.ball_x = 100 + static_cast<float>(step);
  c.ball_y = ball_y;
  c.speed_x = 1;
  c.speed_y = 2;
  c.score = static_cast<float>(step);
  c.pixels = 0x1234 + static_cast<std::uint64_t>(step);
  return c;
}

// A recording of two rounds (ended at steps 150 and 340) and its end, and the
// replay that agrees with it; each case changes one of them.
struct Game {
  Expectations expected;
  ReplayResult result;
  // The replay's picture carries no game pixels of its own; those of the replay's last frame are
  // in result.closing_pixels.
  std::optional<PictureCheck> picture = PictureCheck{640, 384, 0xabc, std::nullopt};
  Game() {
    expected.checkpoints = {At(1, 100, 200), At(1, 150, 210, true), At(2, 100, 187),
                            At(2, 200, 180), At(2, 300, 170),       At(2, 340, 160, true)};
    expected.scores = {30, 98};
    expected.exit_code = 0;
    expected.state = StateSnapshot{};
    expected.picture = PictureCheck{640, 384, 0xabc, 0xdef};
    result.ended = Ending::kExit;
    result.exit_code = 0;
    // Copied from the expectations, so an unchanged Game agrees and whatever a case reports comes
    // from its own change.
    result.checkpoints = expected.checkpoints;
    result.rounds = expected.scores;
    result.closing_pixels = 0xdef;
  }
  std::string Said(const RecordingFormat& format = {}) const {
    const std::optional<Departure> d = FirstDeparture(expected, result, picture, format);
    return d ? Describe(*d) : "agrees";
  }
};

TEST(ReplayVerify, TheFirstDepartureIsNamedByRoundAndStep) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; each gets the Game
    // it is to alter.
    void (*change)(Game&);
    const char* said;
  };
  const Case cases[] = {
      {"the same game", [](Game&) {}, "agrees"},
      {"the ball lower at a checkpoint, the score too at the end",
       [](Game& g) {
         // Index 3 is round 2, step 200. The score of that round is wrong too, but the checkpoint
         // comes earlier in the game, so only the ball is reported.
         g.result.checkpoints[3].ball_y = 182;
         g.result.rounds[1] = 97;
       },
       "round 2, step 200: ball y expected 180, found 182"},
      {"the ball's speed", [](Game& g) { g.result.checkpoints[0].speed_y = -2; },
       "round 1, step 100: ball speed y expected 2, found -2"},
      {"the game's pixels", [](Game& g) { g.result.checkpoints[4].pixels = 0x99; },
       "round 2, step 300: the game's pixels expected 0000000000001360, found 0000000000000099"},
      {"the replay's round ends sooner",
       [](Game& g) {
         // Keeps the checkpoints up to round 2, step 200, then ends the round at 250. The
         // recording's next checkpoint is at 300, so the departure is named at the earlier step,
         // 250, with the recorded end, 340, as what was expected.
         g.result.checkpoints.erase(g.result.checkpoints.begin() + 4, g.result.checkpoints.end());
         g.result.checkpoints.push_back(At(2, 250, 160, true));
       },
       "round 2, step 250: the round's end expected at step 340, found at step 250"},
      {"the replay's round goes on",
       [](Game& g) {
         // The replay passes step 340 without ending. The departure is named at the recorded end,
         // and the step found is that of the replay's round end, 420, not of the plain checkpoint
         // at 400.
         g.result.checkpoints.back() = At(2, 400, 150);
         g.result.checkpoints.push_back(At(2, 420, 150, true));
       },
       "round 2, step 340: the round's end expected at step 340, found at step 420"},
      {"the replay's game ends inside the round, past its recorded end",
       [](Game& g) {
         // With no end checkpoint for round 2, last_round_steps tells how far the round got. As
         // 360 lies past the recorded end at 340, the missing end is the departure.
         g.result.checkpoints.pop_back();
         g.result.rounds.pop_back();
         g.result.last_round_steps = 360;
       },
       "round 2, step 340: the round's end expected at step 340, found none (the round went on to step 360, where "
       "the game ended)"},
      {"the replay's game ends inside the round, before a checkpoint",
       [](Game& g) {
         // Leaves round 2 at its step 200 checkpoint. The game stops at 260, before the next
         // recorded checkpoint at 300, so the step named is the one where the game ended.
         g.result.checkpoints.resize(4);
         g.result.rounds.pop_back();
         g.result.last_round_steps = 260;
       },
       "round 2, step 260: the game ended here, where the recording goes on to step 300"},
      {"the replay's game ends before the round",
       [](Game& g) {
         // Only the two checkpoints of round 1 remain, so the place named is round 2's first
         // recorded checkpoint.
         g.result.checkpoints.resize(2);
         g.result.rounds.resize(1);
       },
       "round 2, step 100: the game ended before this round"},
      {"a score alone (a recording without checkpoints)",
       [](Game& g) {
         // With nothing recorded to compare them with, the replay's own checkpoints are no
         // departure. The scores decide, and the message has a round but no step.
         g.expected.checkpoints.clear();
         g.result.rounds[1] = 97;
       },
       "round 2: score expected 98, found 97"},
      {"the picture's text alone", [](Game& g) { g.picture->hash = 0xabd; },
       "the end: the same game; the text is drawn differently: another font?"},
      {"the picture's game pixels",
       [](Game& g) {
         // The picture's hash differs here as in the case before, but now the game's pixels differ
         // as well, so the message blames the game and not the text.
         g.picture->hash = 0xabd;
         g.result.closing_pixels = 0xdee;
       },
       "the end: the game's pixels expected 0000000000000def, found 0000000000000dee"},
      {"the picture of a recording without the game's pixels",
       [](Game& g) {
         // Without recorded game pixels a difference in the text can't be told from one in the
         // game, so size and hash of the whole picture are reported.
         g.expected.picture->pixels.reset();
         g.picture->hash = 0xabd;
       },
       "the end: picture expected 640 384 0000000000000abc, found 640 384 0000000000000abd"},
      {"a game closed inside a round, past a checkpoint",
       [](Game& g) {
         // Round 3 has a checkpoint on both sides but no end and no score on either, and the steps
         // played after step 100 don't count as a departure.
         g.expected.checkpoints.push_back(At(3, 100, 150));
         g.result.checkpoints.push_back(At(3, 100, 150));
         g.result.last_round_steps = 130;
       },
       "agrees"},
      {"a recording stopped inside a round agrees as far as it goes",
       [](Game& g) {
         // The recording stops after round 2, step 200, with one score and no exit code, state or
         // picture. What the replay has beyond that is left uncompared.
         g.expected.checkpoints.resize(4);
         g.expected.scores.resize(1);
         g.expected.exit_code.reset();
         g.expected.state.reset();
         g.expected.picture.reset();
       },
       "agrees"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew for each case, since the changes can't be undone.
    Game game;
    c.change(game);
    EXPECT_EQ(game.Said(), c.said);
  }
}

TEST(ReplayVerify, ADepartureOfARecordingFromAnotherGameSaysSo) {
  Game game;
  game.result.checkpoints[2].ball_y = 189;
  RecordingFormat format;
  format.version = 1;
  // The same game identity as this build, so the departure is reported without a note about its
  // origin.
  format.game = std::string(GameIdentity());
  format.text = "0123456789abcdef";
  EXPECT_EQ(game.Said(format), "round 2, step 100: ball y expected 187, found 189");
  // Only the game identity changes between this call and the one before, so the added note depends
  // on it alone.
  format.game = "0123456789abcdef";
  EXPECT_EQ(game.Said(format),
            "round 2, step 100: ball y expected 187, found 189; recorded by a glidebox whose "
            "game differs (identity 0123456789abcdef, this one " +
                std::string(GameIdentity()) + ")");
  EXPECT_EQ(game.Said(RecordingFormat{}), "round 2, step 100: ball y expected 187, found 189");  // no format line
  Game agreeing;
  EXPECT_EQ(agreeing.Said(format), "agrees");  // another game that plays the same says nothing of it
}

}  // namespace
}  // namespace glidebox::replay
