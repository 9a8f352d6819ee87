#pragma once
// The game's own program: its main routine (title screen, round set-up, play
// steps, game over, and round again) and the close-request handler of MainForm.
//
// It is written as a listing: one statement a line, each beginning with
// Statement(__LINE__), so the statement numbers that the frame shows in its
// reports are line numbers of glidebox_game.cpp. Game variables are the Single
// numbers of GameState under their own names.

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/run_time.h"
#include "game/game_observer.h"
#include "game/game_state.h"
#include "game/number.h"
#include "game/random.h"
#include "screen/main_form.h"

namespace glidebox {

class GlideboxGame {
 public:
  // `observer` may be null.
  GlideboxGame(GameState& state, MainForm& form, RunTime& frame, GameObserver* observer = nullptr);

  // Never returns: the program ends by unwinding out of it (RunTime::Run).
  [[noreturn]] void MainRoutine();

  // MainForm's QUERYCLOSE handler: asks before the window closes; a nonzero
  // Cancel refuses. CloseMode is 0 for a close request, 2 before a log-off.
  void MainForm_QueryClose(short& Cancel, short CloseMode);

 private:
  void TitleScreen();
  void RoundSetUp();
  // One play step; false when the ball was lost.
  bool PlayStep();
  void GameOver();
  // Lets the observer see the step that has just ended.
  bool StepEnded(bool survived);

  void Statement(std::uint16_t line) { frame_.Statement(line); }

  // The operations of the form as the game calls them: computed coordinates are
  // stored to single precision first, whole numbers rounded half away from zero.
  void SetColours(int foreground, int background) { form_.SetColours(foreground, background); }
  void ClearScreen() { form_.ClearScreen(); }
  void FillBox(Ext x1, Ext y1, Ext x2, Ext y2, int colour, int fill_colour);
  void DrawText(Ext x, Ext y, std::string_view cp932, int scale_x, int scale_y, int colour);
  void DrawCircle(Ext x, Ext y, Ext radius, int colour);
  Ext PointColour(int window, Ext x, Ext y, int mode);
  std::string WaitKeys(std::int64_t count) { return form_.WaitKeys(count); }
  std::string PollKey() { return form_.PollKey(); }
  void Pause(std::int32_t units) { form_.Pause(units); }
  int MessageDialog(int form, std::string_view caption, std::string_view text, int button_set, int icon_code) {
    return form_.MessageDialog(form, caption, text, button_set, icon_code);
  }
  Ext Random(Ext argument);
  // The one-character text of a code (0 to 255).
  static std::string Chr(int code);

  GameState& state_;
  MainForm& form_;
  RunTime& frame_;
  GameObserver* observer_;
  RandomSequence random_;  // one sequence for the whole run, never reseeded

  // The game's variables.
  Single& BallX;
  Single& BallY;
  Single& Score;
  Single& VerticalMode;
  Single& HorizontalMode;
  Single& PauseLevel;
  Single& DegToRad;
  Single& ProbeAngle;
  Single& ProbeDX;
  Single& ProbeDY;
  Single& ProbeColour;
  Single& i;
  GameArray& PillarX;
  GameArray& GapTop;
  std::string& KeyText;
  std::string AnyKey;  // the key that ends the title and score screens; not used
};

}  // namespace glidebox
