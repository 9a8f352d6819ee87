#pragma once
// Runs the whole program on the headless window system, with a script of input
// and an observer that records every play step, every game over and the last
// look at the window.
//
// The virtual clock moves only with the game's pauses and when the program waits
// for input. With the title screen's key at time 0 the first round's step k ends
// at StepTime(k) = 20 k ms (up to step 499), and input scheduled for that time is
// read by step k's key poll.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/run_glidebox.h"
#include "screen/main_form.h"
#include "screen/text/cp932.h"
#include "screen/text/default_text_rasteriser.h"
#include "screen/window_system/headless/headless_window_system.h"
#include "tests/frame/temporary_folder.h"

namespace glidebox::testing {

// What a play step left behind.
struct StepSnapshot {
  float BallX = 0, BallY = 0, Score = 0, VerticalMode = 0, HorizontalMode = 0, PauseLevel = 0, ProbeAngle = 0;
  std::array<float, 8> PillarX{}, GapTop{};
  std::string KeyText;
  std::int64_t at_ms = 0;
  bool operator==(const StepSnapshot&) const = default;
};

inline StepSnapshot Snapshot(const GameState& s, std::int64_t at_ms) {
  StepSnapshot shot;
  shot.BallX = s.BallX.value();
  shot.BallY = s.BallY.value();
  shot.Score = s.Score.value();
  shot.VerticalMode = s.VerticalMode.value();
  shot.HorizontalMode = s.HorizontalMode.value();
  shot.PauseLevel = s.PauseLevel.value();
  shot.ProbeAngle = s.ProbeAngle.value();
  for (int k = 0; k < 8; ++k) {
    shot.PillarX[k] = s.PillarX.elements()[k].value();
    shot.GapTop[k] = s.GapTop.elements()[k].value();
  }
  shot.KeyText = s.KeyText;
  shot.at_ms = at_ms;
  return shot;
}

// The line of the game's listing that holds `text` (the only one), 0 when none.
// Statement numbers are lines of the listing.
inline int ListingLine(std::string_view text) {
  std::ifstream in(GLIDEBOX_GAME_LISTING);
  std::string line;
  int found = 0;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.find(text) == std::string::npos) continue;
    if (found != 0) return -1;  // not unique
    found = number;
  }
  return found;
}

inline std::int64_t StepTime(int step) { return 20 * static_cast<std::int64_t>(step); }

// Thrown by the observer to stop a run after a number of steps.
struct StopRun : std::runtime_error {
  StopRun() : std::runtime_error("stopped by the test") {}
};

inline KeyPress Typed(VirtualKey key, std::string characters) {
  KeyPress press;
  press.key = key;
  press.characters = std::move(characters);
  return press;
}
inline KeyPress Letter(char c) {
  return Typed(static_cast<VirtualKey>(static_cast<int>(VirtualKey::kA) + (c - 'a')), std::string(1, c));
}
inline KeyPress Digit(int d) {
  return Typed(static_cast<VirtualKey>(static_cast<int>(VirtualKey::kDigit0) + d), std::string(1, char('0' + d)));
}
inline KeyPress Cursor(VirtualKey key) { return Typed(key, ""); }
inline KeyPress Keypad(int digit) {
  KeyPress press;
  press.keypad = digit;
  return press;
}
inline KeyPress CtrlC() {
  KeyPress press = Typed(VirtualKey::kC, "\x03");
  press.ctrl = true;
  return press;
}

// The headless window system, with a way to act whenever the picture changes
// (for faults raised in the middle of an error report).
class TestWindows : public HeadlessWindowSystem {
 public:
  std::function<void()> on_invalidate;
  void Invalidate(const PixelRect& changed) override {
    if (on_invalidate) on_invalidate();
    HeadlessWindowSystem::Invalidate(changed);
  }
  // What every box answers instead of its scripted answer, as a real backend
  // may: Cancel, or nothing at all for a box that could not be shown.
  std::optional<std::optional<BoxAnswer>> box_answer;
  std::optional<BoxAnswer> ShowMessageBox(const MessageBoxRequest& request) override {
    const std::optional<BoxAnswer> scripted = HeadlessWindowSystem::ShowMessageBox(request);
    return box_answer ? *box_answer : scripted;
  }
};

class Recorder : public GameObserver {
 public:
  explicit Recorder(HeadlessWindowSystem& windows) : windows_(windows) {}

  std::vector<StepSnapshot> steps;           // every play step of the run
  std::vector<float> scores_shown;           // one per game over
  std::vector<std::size_t> game_over_after;  // steps.size() at each game over
  int windows_opened = 0;
  int windows_closing = 0;
  std::vector<std::string> last_text_rows;  // UTF-8, trailing blanks removed
  std::vector<std::uint32_t> last_surface;
  const MainForm* form = nullptr;  // while the window lives

  // Called after each recorded step with the program's own state, which a test
  // may change (to pin the ball) or use to stop the run.
  std::function<void(GameState&, std::size_t step)> after_step;
  GameState* state = nullptr;
  std::size_t stop_after_steps = 0;  // 0: never

  bool black_when_opened = false;  // the surface, as the window was first shown

  void OnWindowOpened(MainForm& f) override {
    ++windows_opened;
    form = &f;
    const std::uint32_t* pixels = f.surface().data();
    black_when_opened =
        std::all_of(pixels, pixels + static_cast<std::size_t>(f.surface().width()) * f.surface().height(),
                    [](std::uint32_t p) { return p == 0xFF000000u; });
  }
  void OnWindowClosing(const MainForm& f) override {
    ++windows_closing;
    last_text_rows.clear();
    for (int row = 0; row < TextLayer::kRows; ++row) {
      std::string text = Cp932ToUtf8(f.text_layer().Row(row));
      text.erase(text.find_last_not_of(' ') + 1);
      last_text_rows.push_back(text);
    }
    last_surface.assign(f.surface().data(),
                        f.surface().data() + static_cast<std::size_t>(f.surface().width()) * f.surface().height());
    form = nullptr;
  }
  void OnPlayStep(const GameState& s) override {
    steps.push_back(Snapshot(s, windows_.now_ms()));
    if (after_step && state != nullptr) after_step(*state, steps.size());
    if (stop_after_steps != 0 && steps.size() >= stop_after_steps) throw StopRun();
  }
  void OnGameOver(const GameState& s) override {
    scores_shown.push_back(s.Score.value());
    game_over_after.push_back(steps.size());
  }

 private:
  HeadlessWindowSystem& windows_;
};

// The shared font: loading it once keeps the many runs quick.
inline TextRasteriser& Font() {
  static const std::unique_ptr<TextRasteriser> font = MakeTextRasteriser();
  return *font;
}

enum class Ending { kExited, kIdle, kStopped };

struct GameRun {
  GameRun() {
    options.state_dir = state_folder.path() / "state";
    recorder.state = &state;
  }

  // Keeps the ball where nothing can touch it: at the right edge of the field,
  // where every probe lies beyond the surface, and clear of both walls.
  void PinBall() {
    recorder.after_step = [](GameState& s, std::size_t) {
      s.BallX = Single(649.0f);  // the drift takes it to 650, still inside
      s.BallY = Single(199.0f);
    };
  }

  void Run() {
    try {
      exit_code = RunGlidebox(windows, Font(), options, state, &recorder);
      ending = Ending::kExited;
    } catch (const HeadlessIdle&) {
      ending = Ending::kIdle;
    } catch (const StopRun&) {
      ending = Ending::kStopped;
    }
  }

  std::optional<std::string> Record() const {
    const auto file = *options.state_dir / "last_error";
    if (!std::filesystem::exists(file)) return std::nullopt;
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  TestWindows windows;
  TemporaryFolder state_folder;
  ProgramOptions options;
  GameState state;
  Recorder recorder{windows};
  int exit_code = -1;
  Ending ending = Ending::kIdle;
};

}  // namespace glidebox::testing
