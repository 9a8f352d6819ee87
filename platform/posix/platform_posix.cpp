// Linux (and other POSIX systems): /proc/self/exe, the XDG state folder, mkostemp
// + fsync + rename (and the removal of what a killed write left), mkdtemp,
// localtime_r.
#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/platform.h"

namespace glidebox::platform {

namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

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

// mkostemp's unique ending: six letters or digits.
constexpr std::size_t kUniqueLength = 6;

bool IsTemporaryOf(const std::string& name, const std::string& file_name) {
  if (name.size() != file_name.size() + 1 + kUniqueLength || name.compare(0, file_name.size(), file_name) != 0 ||
      name[file_name.size()] != '.') {
    return false;
  }
  for (std::size_t i = file_name.size() + 1; i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// Removes what earlier replacements of `file` left behind; see ReplaceFile.
void RemoveStaleTemporaries(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  const std::string file_name = file.filename().string();
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const auto old_enough = fs::file_time_type::clock::now() - std::chrono::minutes(1);
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    if (!IsTemporaryOf(entry->path().filename().string(), file_name)) continue;
    std::error_code ignored;
    if (!entry->is_regular_file(ignored) || entry->is_symlink(ignored)) continue;
    const auto written = fs::last_write_time(entry->path(), ignored);
    if (!ignored && written < old_enough) fs::remove(entry->path(), ignored);
  }
}

}  // namespace

std::filesystem::path ExecutableFile() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self;
}

std::optional<std::filesystem::path> StateFolder(std::string_view app) {
  // A relative XDG_STATE_HOME is invalid and ignored, as the base directory rules say.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
    return std::filesystem::path(state) / app;
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    const passwd* user = ::getpwuid(::getuid());
    home = (user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/') ? user->pw_dir : nullptr;
  }
  if (home == nullptr) return std::nullopt;
  return std::filesystem::path(home) / ".local" / "state" / app;
}

std::error_code MakePrivateFolders(const std::filesystem::path& folder) {
  std::filesystem::path partial;
  for (const auto& part : folder) {
    partial /= part;
    if (partial == partial.root_path()) continue;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return LastError();
  }
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return LastError();
  if (!S_ISDIR(info.st_mode)) return std::make_error_code(std::errc::not_a_directory);
  return {};
}

std::optional<ReplaceFailure> ReplaceFile(const std::filesystem::path& file, std::string_view bytes) {
  std::string temporary = file.string() + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) return ReplaceFailure{"creating a temporary file", LastError()};
  bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  std::error_code error = ok ? std::error_code() : LastError();
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = LastError();
  }
  const char* step = "writing the file";
  if (ok && ::rename(temporary.c_str(), file.c_str()) != 0) {
    ok = false;
    error = LastError();
    step = "replacing the file";
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    return ReplaceFailure{step, error};
  }
  // Make the rename itself durable; the new file is already in place if this fails.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  RemoveStaleTemporaries(file);
  return std::nullopt;
}

std::optional<std::filesystem::path> MakeTemporaryFolder(std::string_view prefix, std::error_code& error) {
  error.clear();
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return std::nullopt;
  std::string pattern = (base / (std::string(prefix) + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {  // mode 0700
    error = LastError();
    return std::nullopt;
  }
  return std::filesystem::path(pattern);
}

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  return local;
}

void MakeStandardOutputBinary() {}  // POSIX streams never translate

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

std::FILE* OpenFile(const std::filesystem::path& file, const char* mode) { return std::fopen(file.c_str(), mode); }

}  // namespace glidebox::platform
