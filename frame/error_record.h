#pragma once
// The record of the last run-time error, kept in a small per-user file so that a
// report survives the window that showed it. Nothing in the program reads it.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace glidebox {

struct ErrorRecord {
  std::string module;
  std::uint16_t statement = 0;
  int error = 0;
  std::string time;  // local time, "2024/05/01 09:03:07"
};

// "%d/%02d/%02d %02d:%02d:%02d": year, month, day, hour, minute, second.
std::string FormatRecordTime(const std::tm& local);
// Plain text, one key=value per line.
std::string FormatRecord(const ErrorRecord& record);

class ErrorRecordStore {
 public:
  static constexpr const char* kFileName = "last_error";

  // No folder: nowhere to keep the record (every Write reports that and fails).
  explicit ErrorRecordStore(std::optional<std::filesystem::path> folder);
  // A store that is asked to keep nothing (a replay outside any session of the
  // user's): Write does nothing, says nothing and succeeds.
  static ErrorRecordStore KeepingNothing();

  // $XDG_STATE_HOME/glidebox when XDG_STATE_HOME is an absolute path, else
  // ~/.local/state/glidebox; nothing when no home folder is known.
  static std::optional<std::filesystem::path> DefaultFolder();

  // Replaces the record atomically: a temporary file (mode 0600) in the same
  // folder is written, flushed to disk and renamed over the old one. Missing
  // folders are created with mode 0700. On failure the old record stays, one line
  // goes to standard error and the result is false. Temporary files that an
  // earlier write left behind (a program killed while writing) go with the next
  // record written; nothing else in the folder is touched (see
  // platform::ReplaceFile).
  bool Write(const ErrorRecord& record) const;

  const std::optional<std::filesystem::path>& folder() const { return folder_; }
  std::optional<std::filesystem::path> file() const;

 private:
  std::optional<std::filesystem::path> folder_;
  bool keeps_nothing_ = false;
};

}  // namespace glidebox
