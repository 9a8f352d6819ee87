/*
 * Runs the game once without a display and gathers what happened into a ReplayResult. RunReplay
 * schedules the script's input first, then starts the game with an observer that writes steps,
 * scores and text rows into the result as the game calls it. The run ends by a normal return or by
 * one of two exceptions, for idle input and for the step limit. Clock, state, boxes and beeps are
 * read afterwards.
 */
#include "tools/replay/replay_run.h"

#include <cstdlib>
#include <string>

#include "game/game_observer.h"
#include "game/run_glidebox.h"
#include "screen/main_form.h"
#include "screen/text/default_text_rasteriser.h"
#include "script/checkpoints.h"
#include "script/state_snapshot.h"
#include "tools/replay/replay_report.h"
#include "tools/replay/script_schedule.h"

namespace glidebox::replay {
namespace {

// Thrown by the observer to stop the run after the requested number of steps.
struct StepLimitReached {};

std::vector<std::string> TextLayerRows(const MainForm& form) {
  std::vector<std::string> rows;
  for (int row = 0; row < TextLayer::kRows; ++row) rows.emplace_back(form.text_layer().Row(row));
  return NonBlankRows(rows);
}

// Holds references to the result and the window system, so both must outlive it. `form_` is set
// only between the opening and the closing of the window.
class ReplayObserver : public GameObserver {
 public:
  ReplayObserver(ReplayResult& result, std::optional<std::int64_t> max_steps, bool checkpoints,
                 const HeadlessWindowSystem& windows)
      : result_(result), max_steps_(max_steps), checkpoints_(checkpoints), windows_(windows) {}

  void OnWindowOpened(MainForm& form) override {
    form_ = &form;
    watch_.OnWindowOpened(form);
  }
  // The rows and pixels are taken now because the form is no longer used after this call; clearing
  // `form_` keeps a later TakeLastLook from touching it.
  void OnWindowClosing(const MainForm& form) override {
    result_.text_layer = TextLayerRows(form);
    if (checkpoints_) result_.closing_pixels = GamePixelsHash(form);
    watch_.OnWindowClosing();
    form_ = nullptr;
  }
  void OnPlayStep(const GameState& state) override {
    ++result_.steps;
    if (checkpoints_) {
      if (std::optional<Checkpoint> checkpoint = watch_.OnPlayStep(state)) result_.checkpoints.push_back(*checkpoint);
    }
    // Checked after the step is counted and its checkpoint stored, so a limit of 3 keeps the third
    // step. A limit of 0 still lets one step through.
    if (max_steps_ && result_.steps >= *max_steps_) {
      TakeLastLook();
      throw StepLimitReached{};
    }
  }
  void OnGameOver(const GameState& state) override {
    // A round cut short by the step limit or by idle input adds no score here.
    result_.rounds.push_back(state.Score.value());
    if (checkpoints_) result_.checkpoints.push_back(watch_.OnGameOver(state));
  }

  std::int64_t round_steps() const { return watch_.round_steps(); }

  // The text layer as it is now, while the window is still there.
  void TakeLastLook() {
    if (form_ != nullptr && windows_.MainWindowExists()) result_.text_layer = TextLayerRows(*form_);
  }

 private:
  ReplayResult& result_;
  std::optional<std::int64_t> max_steps_;
  bool checkpoints_;
  CheckpointWatch watch_;
  const HeadlessWindowSystem& windows_;
  MainForm* form_ = nullptr;
};

}  // namespace

void ReplayWindowSystem::WaitMessage() {
  try {
    HeadlessWindowSystem::WaitMessage();
  } catch (const HeadlessIdle&) {
    // The hook must run before the rethrow: RunReplay's handler is reached only once RunGlidebox
    // has been unwound.
    if (on_idle) on_idle();
    throw;
  }
}

ReplayResult RunReplay(const Script& script, std::optional<std::int64_t> max_steps, ReplayWindowSystem& windows,
                       bool checkpoints) {
  ReplayResult result;
  ScheduleScript(script, windows);

  // Without XDG_STATE_HOME no record is kept: the user's own record stays as it
  // is, and no temporary folder is made that a killed replay would leave behind.
  ProgramOptions options;
  const char* state_home = std::getenv("XDG_STATE_HOME");
  options.keep_error_record = state_home != nullptr && *state_home != '\0';

  const std::unique_ptr<TextRasteriser> text = MakeTextRasteriser();
  // Declared outside the try block so that the snapshot below can be taken after an exception too.
  GameState state;
  ReplayObserver observer(result, max_steps, checkpoints, windows);
  windows.on_idle = [&observer] { observer.TakeLastLook(); };
  try {
    // When an exception ends the run, this assignment does not take place and no exit code is
    // stored.
    result.exit_code = RunGlidebox(windows, *text, options, state, &observer);
    result.ended = Ending::kExit;
  } catch (const HeadlessIdle&) {
    result.ended = Ending::kWaiting;
  } catch (const StepLimitReached&) {
    result.ended = Ending::kMaxSteps;
  }
  // The hook refers to the local observer, while `windows` belongs to the caller and lives on.
  windows.on_idle = nullptr;
  // The watch is fed play steps only when checkpoints are on, so its count means nothing
  // otherwise.
  if (checkpoints) result.last_round_steps = observer.round_steps();

  result.virtual_ms = windows.now_ms();
  result.state = SnapshotOf(state);
  result.message_boxes = windows.message_boxes();
  result.beeps = windows.beeps();
  return result;
}

}  // namespace glidebox::replay
