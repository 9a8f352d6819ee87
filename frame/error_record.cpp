#include "frame/error_record.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace glidebox {

namespace {

void Complain(const std::filesystem::path& folder, std::string_view what, int error_number) {
  std::fprintf(stderr, "glidebox: the error record cannot be kept in %s: %.*s: %s\n", folder.c_str(),
               static_cast<int>(what.size()), what.data(), std::strerror(error_number));
}

// Creates every missing folder of `folder` with mode 0700; errno on failure.
int MakeFolders(const std::filesystem::path& folder) {
  std::filesystem::path partial;
  for (const auto& part : folder) {
    partial /= part;
    if (partial == partial.root_path()) continue;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return errno;
  if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  return 0;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::string FormatRecordTime(const std::tm& local) {
  char text[64];
  std::snprintf(text, sizeof text, "%d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::string FormatRecord(const ErrorRecord& record) {
  return "module=" + record.module + "\n" + "statement=" + std::to_string(record.statement) + "\n" +
         "error=" + std::to_string(record.error) + "\n" + "time=" + record.time + "\n";
}

ErrorRecordStore::ErrorRecordStore(std::optional<std::filesystem::path> folder) : folder_(std::move(folder)) {}

std::optional<std::filesystem::path> ErrorRecordStore::DefaultFolder() {
  // A relative XDG_STATE_HOME is invalid and ignored, as the base directory rules say.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
    return std::filesystem::path(state) / "glidebox";
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    const passwd* user = ::getpwuid(::getuid());
    home = (user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/') ? user->pw_dir : nullptr;
  }
  if (home == nullptr) return std::nullopt;
  return std::filesystem::path(home) / ".local" / "state" / "glidebox";
}

std::optional<std::filesystem::path> ErrorRecordStore::file() const {
  if (!folder_) return std::nullopt;
  return *folder_ / kFileName;
}

bool ErrorRecordStore::Write(const ErrorRecord& record) const {
  if (!folder_) {
    std::fprintf(stderr, "glidebox: the error record cannot be kept: no home folder is known\n");
    return false;
  }
  const std::filesystem::path& folder = *folder_;
  if (const int e = MakeFolders(folder); e != 0) {
    Complain(folder, "creating the folder", e);
    return false;
  }

  std::string temporary = (folder / (std::string(kFileName) + ".XXXXXX")).string();
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) {
    Complain(folder, "creating a temporary file", errno);
    return false;
  }
  const std::string text = FormatRecord(record);
  bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
  int e = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    e = errno;
  }
  if (ok && ::rename(temporary.c_str(), file()->c_str()) != 0) {
    ok = false;
    e = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    Complain(folder, "writing the record", e);
    return false;
  }
  // Make the rename itself durable; the record is already in place if this fails.
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace glidebox
