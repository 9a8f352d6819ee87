#include "recording/session_recording.h"

#include <cstdio>
#include <system_error>

#include "platform/platform.h"

#include "script/expect_lines.h"
#include "script/state_snapshot.h"

namespace glidebox {

std::optional<std::string> RecordingPlaceProblem(const std::filesystem::path& file) {
  if (file.empty() || !file.has_filename()) return "a recording needs a file name";
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return "the folder " + folder.string() + " does not exist";
  if (std::filesystem::is_directory(file, error)) return file.string() + " is a folder";
  return std::nullopt;
}

SessionRecording::SessionRecording(std::filesystem::path file, WindowSystem& inner, const std::string& program)
    : file_(std::move(file)), windows_(inner, [this](const std::string& line) { Line(line); }) {
  text_ = "# A game of glidebox recorded by " + program +
          ".\n# Replay it with glidebox-replay --script FILE, check it with glidebox-replay --verify FILE.\n";
}

void SessionRecording::Line(const std::string& line) { text_ += line + "\n"; }

void SessionRecording::Write() {
  if (!started_ || failed_) return;
  if (const std::optional<platform::ReplaceFailure> failure = platform::ReplaceFile(file_, text_)) {
    std::fprintf(stderr, "glidebox: cannot write the recording %s (%s: %s); the game goes on unrecorded\n",
                 file_.string().c_str(), failure->step.c_str(), failure->error.message().c_str());
    failed_ = true;
  }
}

void SessionRecording::OnWindowOpened(MainForm& /*form*/) {
  started_ = true;
  Write();
}

void SessionRecording::OnGameOver(const GameState& state) {
  Line(windows_.Moment() + " " + replay::ExpectScore(state.Score.value()));
  Write();
}

void SessionRecording::Finish(int exit_code, const GameState& state) {
  const std::string moment = windows_.Moment() + " ";
  Line(moment + replay::ExpectExit(exit_code));
  Line(moment + replay::ExpectState(replay::SnapshotOf(state)));
  if (const std::optional<RecordedPicture> picture = windows_.LastPicture()) {
    Line(moment + replay::ExpectPicture(replay::PictureCheck{picture->width, picture->height, picture->hash}));
  }
  Write();
}

}  // namespace glidebox
