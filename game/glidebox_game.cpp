// glidebox: steer the ball through the gaps of the scrolling pillars.
// clang-format off
// The listing of the game, laid out by hand. Every statement begins with
// Statement(__LINE__): its check point, then its number, which is its line in
// this file. A loop's repetition (its step and its test) is a statement of its
// own, on the line that closes the loop; so is an action that a condition selects.

#include "game/glidebox_game.h"

#include <algorithm>

#include "errors/run_time_error.h"
#include "game/number_text.h"
#include "game/texts.h"

namespace glidebox {

GlideboxGame::GlideboxGame(GameState& state, MainForm& form, RunTime& frame, GameObserver* observer)
    : state_(state), form_(form), frame_(frame), observer_(observer),
      BallX(state.BallX), BallY(state.BallY), Score(state.Score), VerticalMode(state.VerticalMode),
      HorizontalMode(state.HorizontalMode), PauseLevel(state.PauseLevel), DegToRad(state.DegToRad),
      ProbeAngle(state.ProbeAngle), ProbeDX(state.ProbeDX), ProbeDY(state.ProbeDY),
      ProbeColour(state.ProbeColour), i(state.i), PillarX(state.PillarX), GapTop(state.GapTop),
      KeyText(state.KeyText) {}

// ---------------------------------------------------------------------------
// The main routine: the arrays once, then title, round and play for ever.

void GlideboxGame::MainRoutine() {
  Statement(__LINE__); PillarX.Create();
  Statement(__LINE__); GapTop.Create();
  for (;;) {
    TitleScreen();
    RoundSetUp();
    while (PlayStep()) {
      Statement(__LINE__);  // the next play step
    }
    GameOver();
    Statement(__LINE__);  // back to the title screen
  }
}

// ---------------------------------------------------------------------------
// The title screen: title, corridor, walls and key help; then one key.

void GlideboxGame::TitleScreen() {
  Statement(__LINE__); SetColours(0, 8);
  Statement(__LINE__); ClearScreen();
  Statement(__LINE__); DrawText(50, 0, texts::kTitle, 2, 3, 13);
  Statement(__LINE__); FillBox(0, 75, 640, 350, 4, 4);
  Statement(__LINE__); FillBox(0, 350, 650, 370, 7, 7);
  Statement(__LINE__); FillBox(0, 55, 650, 75, 7, 7);
  Statement(__LINE__); DrawText(0, 380, texts::kKeyHelp, 1, 2, 9);
  Statement(__LINE__); AnyKey = WaitKeys(1);
}

// ---------------------------------------------------------------------------
// The round set-up: the empty corridor, the ball, the pace and the pillars.

void GlideboxGame::RoundSetUp() {
  Statement(__LINE__); SetColours(0, 8);
  Statement(__LINE__); ClearScreen();
  Statement(__LINE__); FillBox(0, 75, 640, 349, 4, 4);
  Statement(__LINE__); BallX = 100;
  Statement(__LINE__); BallY = 300;
  Statement(__LINE__); PauseLevel = 2;
  Statement(__LINE__); DegToRad = 0.01745329238474369;
  Statement(__LINE__); PillarX(1) = 700;
  Statement(__LINE__); PillarX(2) = 800;
  Statement(__LINE__); PillarX(3) = 900;
  Statement(__LINE__); PillarX(4) = 1000;
  Statement(__LINE__); PillarX(5) = 1100;
  Statement(__LINE__); PillarX(6) = 1200;
  Statement(__LINE__); PillarX(7) = 1300;
  Statement(__LINE__); for (i = 1; i <= 7;) {  // For i = 1 To 7
    Statement(__LINE__); GapTop(i) = Floor(Random(1) * 200) + 100;
  Statement(__LINE__); i = i + 1; }  // Next i
}

// ---------------------------------------------------------------------------
// One play step: the pace, the pillars, the key, the ball's move; then the
// bounds, the ball, the probe ring and the score.

bool GlideboxGame::PlayStep() {
  Statement(__LINE__); PauseLevel = PauseLevel - 0.001f;
  // From step 1500 of a round on the rounded level is 0 or less: no pause then,
  // rather than the refusal of a negative pause that would end the game.
  Statement(__LINE__); Pause(std::max(RoundToInt32(PauseLevel), 0));
  Statement(__LINE__); for (i = 1; i <= 7;) {  // For i = 1 To 7
    Statement(__LINE__); if (PillarX(i) < 0) {
      Statement(__LINE__); FillBox(0, 75, 10, 350, 4, 4);
      Statement(__LINE__); GapTop(i) = Floor(Random(1) * 200) + 100;
      Statement(__LINE__); PillarX(i) = 700;
    } else {
      Statement(__LINE__); PillarX(i) = PillarX(i) - 2;
    }
    Statement(__LINE__); FillBox(0, 55, 650, 75, 7, 7);
    Statement(__LINE__); FillBox(PillarX(i), 75, PillarX(i) + 10, GapTop(i), 7, 7);
    Statement(__LINE__); FillBox(PillarX(i), GapTop(i) + 1, PillarX(i) + 10, GapTop(i) + 50, 4, 4);
    Statement(__LINE__); FillBox(PillarX(i), GapTop(i) + 51, PillarX(i) + 10, 350, 7, 7);
    Statement(__LINE__); FillBox(PillarX(i) + 10, 76, PillarX(i) + 20, 349, 4, 4);
    Statement(__LINE__); FillBox(0, 350, 650, 370, 7, 7);
    Statement(__LINE__); DrawText(0, 380, texts::kKeyHelp, 1, 2, 9);
  Statement(__LINE__); i = i + 1; }  // Next i
  Statement(__LINE__); KeyText = PollKey();
  Statement(__LINE__); DrawCircle(BallX, BallY, 5, 4);
  Statement(__LINE__); if (KeyText == Chr(30) || KeyText == "8") {
    Statement(__LINE__); VerticalMode = 1;
  }
  Statement(__LINE__); if (KeyText == Chr(29) || KeyText == "4") {
    Statement(__LINE__); HorizontalMode = 4;
  }
  Statement(__LINE__); if (KeyText == Chr(28) || KeyText == "6") {
    Statement(__LINE__); HorizontalMode = 6;
  }
  Statement(__LINE__); if (KeyText == Chr(31) || KeyText == "2") {
    Statement(__LINE__); VerticalMode = 2;
  }
  Statement(__LINE__); if (VerticalMode == 1) {
    Statement(__LINE__); BallY = BallY - 3;
  }
  Statement(__LINE__); if (VerticalMode == 2) {
    Statement(__LINE__); BallY = BallY + 1;
  }
  Statement(__LINE__); if (HorizontalMode == 4) {
    Statement(__LINE__); BallX = BallX - 3;
  }
  Statement(__LINE__); if (HorizontalMode == 6) {
    Statement(__LINE__); BallX = BallX + 1;
  }
  Statement(__LINE__); BallY = BallY + 1;
  Statement(__LINE__); BallX = BallX + 1;

  Statement(__LINE__); if (BallX < 0 || BallY < 0 || BallX > 650 || BallY > 450) {
    Statement(__LINE__); return StepEnded(false);  // GoTo GameOver
  }
  Statement(__LINE__); DrawCircle(BallX, BallY, 5, 5);
  Statement(__LINE__); for (ProbeAngle = 0; ProbeAngle <= 360;) {  // For ProbeAngle = 0 To 360 Step 15
    Statement(__LINE__); ProbeDX = 6 * Sin(ProbeAngle * DegToRad);
    Statement(__LINE__); ProbeDY = 6 * Cos(ProbeAngle * DegToRad);
    Statement(__LINE__); ProbeColour = PointColour(0, BallX + ProbeDX, BallY + ProbeDY, 1);
    Statement(__LINE__); if (ProbeColour == 7) {
      Statement(__LINE__); return StepEnded(false);  // GoTo GameOver
    }
  Statement(__LINE__); ProbeAngle = ProbeAngle + 15; }  // Next ProbeAngle
  Statement(__LINE__); Score = Score + 1;
  return StepEnded(true);
}

// ---------------------------------------------------------------------------
// Game over: a fifth of the steps survived, shown in large digits; one key.

void GlideboxGame::GameOver() {
  Statement(__LINE__); Score = Score / 5;
  Statement(__LINE__); Score = Floor(Score);
  Statement(__LINE__); DrawText(0, 100, texts::kScoreLabel, 10, 10, 11);
  Statement(__LINE__); DrawText(150, 100, NumberText(Score.value()), 10, 10, 13);
  if (observer_ != nullptr) observer_->OnGameOver(state_);
  Statement(__LINE__); AnyKey = WaitKeys(1);
  Statement(__LINE__); ClearScreen();
}

// ---------------------------------------------------------------------------
// MainForm's QUERYCLOSE handler: only Yes (5) lets the window close.

void GlideboxGame::MainForm_QueryClose(short& Cancel, short /*CloseMode*/) {
  Statement(__LINE__); if (MessageDialog(0, texts::kCloseCaption, texts::kCloseQuestion, 4, 0) != 5) {
    Statement(__LINE__); Cancel = -1;
  }
}

// ---------------------------------------------------------------------------
// The operations as the listing calls them.

bool GlideboxGame::StepEnded(bool survived) {
  if (observer_ != nullptr) observer_->OnPlayStep(state_);
  return survived;
}

void GlideboxGame::FillBox(Ext x1, Ext y1, Ext x2, Ext y2, int colour, int fill_colour) {
  const float sx1 = RoundToSingle(x1);
  const float sy1 = RoundToSingle(y1);
  const float sx2 = RoundToSingle(x2);
  const float sy2 = RoundToSingle(y2);
  form_.FillBox(sx1, sy1, sx2, sy2, colour, fill_colour);
}

void GlideboxGame::DrawText(Ext x, Ext y, std::string_view cp932, int scale_x, int scale_y, int colour) {
  const float sx = RoundToSingle(x);
  const float sy = RoundToSingle(y);
  form_.DrawText(sx, sy, cp932, scale_x, scale_y, colour);
}

void GlideboxGame::DrawCircle(Ext x, Ext y, Ext radius, int colour) {
  const float sx = RoundToSingle(x);
  const float sy = RoundToSingle(y);
  const float sr = RoundToSingle(radius);
  form_.DrawCircle(sx, sy, sr, colour);
}

Ext GlideboxGame::PointColour(int window, Ext x, Ext y, int mode) {
  // The y coordinate is converted first; a negative one arrives as 65536 plus
  // its value, beyond every surface.
  const std::int16_t py = RoundToInt16(y);
  const std::int16_t px = RoundToInt16(x);
  const int code = form_.PointColour(window, static_cast<std::uint16_t>(px), static_cast<std::uint16_t>(py), mode);
  return Ext(static_cast<int>(static_cast<std::int16_t>(code)));
}

Ext GlideboxGame::Random(Ext argument) { return Ext(random_.Next(RoundToSingle(argument))); }

std::string GlideboxGame::Chr(int code) {
  if (code < 0 || code > 255) {
    RaiseError(error::kBadArgument);
    return {};
  }
  return std::string(1, static_cast<char>(code));
}

}  // namespace glidebox
