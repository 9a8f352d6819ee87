/*
 * Builds the recording as one growing text in memory and puts it in the file's place at set
 * moments. Lines from the window system and from the game's callbacks enter through Keep, which
 * refuses them once the recording has ended; Write then replaces the file if the text has changed.
 * Finish and DisplayLost add the closing lines before a last Write. The lock is not recursive, so
 * code that holds it calls Keep and never Line.
 */
#include "recording/session_recording.h"

#include <cstdio>
#include <system_error>

#include "platform/platform.h"

#include "script/expect_lines.h"
#include "script/game_identity.h"
#include "script/script_file.h"
#include "script/state_snapshot.h"

namespace glidebox {

std::optional<std::string> RecordingPlaceProblem(const std::filesystem::path& file,
                                                 const std::optional<std::filesystem::path>& played) {
  namespace fs = std::filesystem;
  if (file.empty() || !file.has_filename()) return "a recording needs a file name";
  // A bare name such as "game.txt" has no parent path, so the current folder is checked instead.
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::error_code error;
  if (!fs::is_directory(folder, error)) return "the folder " + platform::PathToUtf8(folder) + " does not exist";
  // symlink_status does not follow links, so a link shows up as one below instead of as the file
  // it points to.
  const fs::file_status status = fs::symlink_status(file, error);
  switch (status.type()) {
    case fs::file_type::not_found:
    case fs::file_type::regular: break;
    case fs::file_type::directory: return std::string("it is a folder");
    case fs::file_type::fifo: return std::string("it is a named pipe, not a file");
    case fs::file_type::socket: return std::string("it is a socket, not a file");
    case fs::file_type::block:
    case fs::file_type::character: return std::string("it is a device, not a file");
    case fs::file_type::symlink: {
      const fs::path target = fs::read_symlink(file, error);
      return "it is a symbolic link (to " + platform::PathToUtf8(target) +
             "), which a recording would replace with a file of its own: name the file itself";
    }
    default:
      if (error) return "it cannot be looked at: " + error.message();
      return std::string("it is not a regular file");
  }
  // equivalent compares the files themselves, so another spelling of the same path is caught too.
  if (played && status.type() == fs::file_type::regular && fs::equivalent(file, *played, error)) {
    return std::string("it is the recording being played, which the new recording would replace");
  }
  // The trial comes last, so a place refused above is not tried at all.
  if (const std::error_code cannot = platform::TryMakingFileBeside(file)) {
    return "no file can be made in the folder " + platform::PathToUtf8(folder) + ": " + cannot.message();
  }
  return std::nullopt;
}

SessionRecording::SessionRecording(std::filesystem::path file, WindowSystem& inner, const std::string& program,
                                   const std::string& text_identity, std::size_t max_bytes)
    : file_(std::move(file)), windows_(inner, [this](const std::string& line) { Line(line); }), max_bytes_(max_bytes) {
  text_ = replay::FormatLine(replay::GameIdentity(), text_identity) + "\n" + std::string(replay::kRecordingHeader) +
          program + ".\n# Replay it with glidebox-replay --script FILE, check it with glidebox-replay --verify FILE.\n";
}

// Returns true even when these lines overflow the limit and BecomeFull cuts them off again. A text
// of exactly max_bytes_ still fits; one byte more ends the recording.
bool SessionRecording::Keep(const std::string& lines) {
  if (ended_) return false;
  text_ += lines;
  unwritten_ = true;
  // Beyond the most the file may hold nothing more can be kept: what the last
  // write held is all the recording will hold.
  if (text_.size() > max_bytes_) BecomeFull();
  return true;
}

void SessionRecording::Line(const std::string& line) {
  const std::lock_guard<std::mutex> hold(lock_);
  Keep(line + "\n");
}

void SessionRecording::End(const std::string& lines) {
  // The first end wins: after DisplayLost or a full recording, Keep refuses and no second set of
  // end lines is added.
  if (Keep(lines)) ended_ = true;
}

void SessionRecording::BecomeFull() {
  if (full_) return;
  full_ = true;
  ended_ = true;
  // With a limit of 1000 bytes and the last Write at 900, a text of 1001 is cut back to 900 and
  // the end line follows. The cut falls where a Write was made, so no half-recorded round stays.
  // The file itself takes this text at the next Write.
  text_.resize(flush_bytes_);
  text_ += windows_.Moment() + " " + replay::ExpectEarlyEnd(replay::EarlyEnd::kFull) + "\n";
  text_.shrink_to_fit();
  unwritten_ = true;
  std::fprintf(stderr,
               "glidebox: the recording %s has grown as large as a recording may be (%zu bytes): it keeps the game up "
               "to round %zu, and the rest of the game is not recorded\n",
               platform::PathToUtf8(file_).c_str(), max_bytes_, flush_rounds_);
  Title("the recording is full: the rest of the game is not recorded");
}

void SessionRecording::Title(const std::string& note) {
  if (display_lost_) return;  // no window to tell it in
  const std::string& title = windows_.title();
  windows_.SetMainWindowTitle(note.empty() ? title : title + " \u2014 " + note);
}

void SessionRecording::Write() {
  if (!started_) return;
  // What is recorded at this moment is whole up to the round just ended.
  if (!full_) {
    // The marks move even if the write below fails, because the text up to here is a good place to
    // cut. Once the recording is full they stay, so the message about it names the right round.
    flush_bytes_ = text_.size();
    flush_rounds_ = rounds_;
  }
  if (!unwritten_) return;
  if (const std::optional<platform::ReplaceFailure> failure = platform::ReplaceFile(file_, text_)) {
    if (!failing_) {
      std::fprintf(stderr,
                   "glidebox: cannot write the recording %s (%s: %s); the game goes on, and the recording is "
                   "written again at the end of the next round\n",
                   platform::PathToUtf8(file_).c_str(), failure->step.c_str(), failure->error.message().c_str());
      // A full recording has its own note in the title, which must not be replaced here or cleared
      // after a later success.
      if (!full_) Title("the recording cannot be written: " + failure->error.message());
    }
    // unwritten_ stays true on this path, which is what makes the next Write try again.
    failing_ = true;
    return;
  }
  if (failing_) {
    failing_ = false;
    std::fprintf(stderr, "glidebox: the recording %s is written again, whole\n", platform::PathToUtf8(file_).c_str());
    if (!full_) Title("");
  }
  unwritten_ = false;
}

void SessionRecording::OnWindowOpened(MainForm& form) {
  checkpoints_.OnWindowOpened(form);
  const std::lock_guard<std::mutex> hold(lock_);
  started_ = true;
  Write();
}

void SessionRecording::OnWindowClosing(const MainForm& form) {
  // Hashed while the form is still at hand and kept for the picture line that Finish writes later.
  closing_pixels_ = replay::GamePixelsHash(form);
  checkpoints_.OnWindowClosing();
}

void SessionRecording::OnPlayStep(const GameState& state) {
  if (const std::optional<replay::Checkpoint> checkpoint = checkpoints_.OnPlayStep(state)) {
    Line(windows_.Moment() + " " + replay::ExpectCheckpoint(*checkpoint));
  }
}

void SessionRecording::OnGameOver(const GameState& state) {
  const replay::Checkpoint last = checkpoints_.OnGameOver(state);
  const std::lock_guard<std::mutex> hold(lock_);
  const std::string moment = windows_.Moment() + " ";
  // Checkpoint and score go in through one Keep with one moment, so they are kept or refused
  // together. If they overflow the limit, rounds_ still goes up, but flush_rounds_, the count that
  // is reported, does not follow it.
  if (Keep(moment + replay::ExpectCheckpoint(last) + "\n" + moment + replay::ExpectScore(state.Score.value()) + "\n")) {
    ++rounds_;
  }
  Write();
}

void SessionRecording::Finish(int exit_code, const GameState& state) {
  const std::lock_guard<std::mutex> hold(lock_);
  // Even when the recording has already ended, the Write below still runs, so text that a failed
  // write left behind gets another try.
  if (!ended_) {
    const std::string moment = windows_.Moment() + " ";
    std::string lines = moment + replay::ExpectExit(exit_code) + "\n";
    lines += moment + replay::ExpectState(replay::SnapshotOf(state)) + "\n";
    // A program that never opened its window has no last picture, and its recording ends with the
    // state line.
    if (const std::optional<RecordedPicture> picture = windows_.LastPicture()) {
      lines +=
          moment +
          replay::ExpectPicture(replay::PictureCheck{picture->width, picture->height, picture->hash, closing_pixels_}) +
          "\n";
    }
    End(lines);
  }
  Write();
}

void SessionRecording::DisplayLost() {
  const std::lock_guard<std::mutex> hold(lock_);
  // Set before End and Write, since both can reach Title, which must not touch a window that is
  // gone.
  display_lost_ = true;
  End(windows_.Moment() + " " + replay::ExpectEarlyEnd(replay::EarlyEnd::kDisplayLost) + "\n");
  Write();
}

}  // namespace glidebox
