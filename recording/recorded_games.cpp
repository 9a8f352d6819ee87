/*
 * Recorded games are set up in two stages: Prepare settles the files and reports problems as text,
 * then Run plays with what it accepted. Run layers the window systems from the inside out: the
 * real one, the playback over it if a game is to be played, and the recording outermost.
 */
#include "recording/recorded_games.h"

#include <utility>

#include "platform/platform.h"
#include "recording/playback_window_system.h"
#include "script/text_identity.h"

namespace glidebox {

// An empty result means refusal, with the reason in `problem`. With neither file given the result
// still holds a value, and Run then plays an ordinary game.
std::optional<RecordedGames> RecordedGames::Prepare(const std::optional<std::filesystem::path>& record,
                                                    const std::optional<std::filesystem::path>& play,
                                                    std::string& problem) {
  RecordedGames games;
  if (record) {
    if (const std::optional<std::string> cannot = RecordingPlaceProblem(*record, play)) {
      problem = "cannot record to " + platform::PathToUtf8(*record) + ": " + *cannot;
      return std::nullopt;
    }
    games.record_ = *record;
  }
  if (play) {
    games.playback_ = ReadRecordingToPlay(*play, problem);
    if (!games.playback_) return std::nullopt;
    // A recording of another game is still accepted; the caller only gets a note to show.
    if (const std::optional<std::string> other = replay::OtherGame(games.playback_->format)) {
      games.note_ = platform::PathToUtf8(*play) + " was " + *other + ": it may play differently";
    }
  }
  return games;
}

std::optional<RecordedGames> RecordedGames::Prepare(const DesktopCommandLine& command_line, std::string& problem) {
  if (command_line.error) {
    problem = *command_line.error;
    return std::nullopt;
  }
  std::optional<std::filesystem::path> record, play;
  if (command_line.record_file) record = platform::PathFromUtf8(*command_line.record_file);
  if (command_line.play_file) play = platform::PathFromUtf8(*command_line.play_file);
  return Prepare(record, play, problem);
}

int RecordedGames::Run(WindowSystem& windows, TextRasteriser& text, const ProgramOptions& options, GameState& state,
                       const std::string& program, const std::function<void(SessionRecording*)>& recorded) {
  std::optional<PlaybackWindowSystem> player;
  if (playback_) player.emplace(windows, *playback_);
  WindowSystem& shown = player ? static_cast<WindowSystem&>(*player) : windows;
  // Without a file to record to, `recorded` is not called at all.
  if (!record_) return RunGlidebox(shown, text, options, state);
  SessionRecording recording(*record_, shown, program, replay::TextIdentity(text));
  if (recorded) recorded(&recording);
  // Declared after `recording`, so it is destroyed first: the callback gets its nullptr while the
  // recording still exists, even when RunGlidebox throws.
  struct Ended {
    const std::function<void(SessionRecording*)>& recorded;
    ~Ended() {
      if (recorded) recorded(nullptr);
    }
  } ended{recorded};
  const int exit_code = RunGlidebox(recording.windows(), text, options, state, &recording);
  // Reached only when the game returns normally; an exception skips it.
  recording.Finish(exit_code, state);
  return exit_code;
}

}  // namespace glidebox
