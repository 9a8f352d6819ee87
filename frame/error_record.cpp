/*
 * Formats an error record as four "name=value" lines and keeps it in one file, which each
 * successful Write replaces. A store has a folder, lacks one, or keeps nothing on purpose; Write
 * fails with a message in the second case and succeeds silently in the third.
 */
#include "frame/error_record.h"

#include <cstdio>
#include <string_view>

#include "platform/platform.h"

namespace glidebox {

namespace {

void Complain(const std::filesystem::path& folder, std::string_view what, const std::error_code& error) {
  std::fprintf(stderr, "glidebox: the error record cannot be kept in %s: %.*s: %s\n", folder.string().c_str(),
               static_cast<int>(what.size()), what.data(), error.message().c_str());
}

}  // namespace

std::string FormatRecordTime(const std::tm& local) {
  char text[64];
  // tm counts years from 1900 and months from 0: tm_year 124, tm_mon 0 and tm_mday 5 give
  // "2024/01/05".
  std::snprintf(text, sizeof text, "%d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::string FormatRecord(const ErrorRecord& record) {
  return "module=" + record.module + "\n" + "statement=" + std::to_string(record.statement) + "\n" +
         "error=" + std::to_string(record.error) + "\n" + "time=" + record.time + "\n";
}

ErrorRecordStore::ErrorRecordStore(std::optional<std::filesystem::path> folder) : folder_(std::move(folder)) {}

ErrorRecordStore ErrorRecordStore::KeepingNothing() {
  ErrorRecordStore store(std::nullopt);
  // The folder is empty here as well, so this flag alone tells Write that nothing is to be kept
  // and that this is no failure.
  store.keeps_nothing_ = true;
  return store;
}

std::optional<std::filesystem::path> ErrorRecordStore::DefaultFolder() { return platform::StateFolder("glidebox"); }

std::optional<std::filesystem::path> ErrorRecordStore::file() const {
  if (!folder_) return std::nullopt;
  return *folder_ / kFileName;
}

bool ErrorRecordStore::Write(const ErrorRecord& record) const {
  if (keeps_nothing_) return true;
  if (!folder_) {
    std::fprintf(stderr, "glidebox: the error record cannot be kept: no home folder is known\n");
    return false;
  }
  const std::filesystem::path& folder = *folder_;
  // The folder must exist before the file can be put in it. An error_code counts as true when it
  // holds an error.
  if (const std::error_code e = platform::MakePrivateFolders(folder)) {
    Complain(folder, "creating the folder", e);
    return false;
  }
  // file() has a value here because folder_ was checked above. The failure names the step that
  // went wrong, which Complain passes on.
  if (const auto failure = platform::ReplaceFile(*file(), FormatRecord(record))) {
    Complain(folder, failure->step, failure->error);
    return false;
  }
  return true;
}

}  // namespace glidebox
