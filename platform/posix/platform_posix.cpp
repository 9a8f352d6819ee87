// Linux (and other POSIX systems): /proc/self/exe, the XDG state folder, mkostemp
// + flock + fsync + rename (and the removal of what a killed write left), a
// non-blocking open for reading a file whole, mkdtemp, localtime_r.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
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

// Reads errno at once, so call it before any further system call can overwrite the value.
std::error_code LastError() { return {errno, std::generic_category()}; }

// One write may take only part of the data: if 4 of 10 bytes go out, the view shrinks to the
// remaining 6 and the loop runs again. Empty input succeeds without a call. On false, errno still
// holds the cause for LastError.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      // A signal arrived before anything was written, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The temporary file of `file`: hidden, with the program's name, then
// mkostemp's unique ending of six letters or digits.
constexpr std::string_view kTemporaryMark = ".glidebox-";
// mkostemp's unique ending: six letters or digits.
constexpr std::size_t kUniqueLength = 6;

std::string TemporaryPrefix(const std::string& file_name) { return "." + file_name + std::string(kTemporaryMark); }

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

bool IsTemporaryOf(const std::string& name, const std::string& file_name) {
  const std::string prefix = TemporaryPrefix(file_name);
  if (name.size() != prefix.size() + kUniqueLength || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// A new temporary file beside `file`, locked for as long as it stays open:
// its descriptor, with its name in `temporary`; -1 with errno set on failure.
// A sweep of another program that found it between its creation and the lock
// has removed it; then another is made.
int MakeLockedTemporary(const std::filesystem::path& file, std::string& temporary) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    temporary =
        (FolderOf(file) / (TemporaryPrefix(file.filename().string()) + std::string(kUniqueLength, 'X'))).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // mode 0600
    if (fd < 0) return -1;
    // Without locks on this file system the sweep goes by age instead.
    if (::flock(fd, LOCK_EX) != 0) return fd;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_nlink > 0) return fd;
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

// Removes the temporary file at `path` if no program is writing it: it is a
// regular file (not a link) and its lock is free (or, on a file system without
// locks, it is more than a minute old).
void RemoveIfLeftBehind(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened {};
  if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
    bool left_behind = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!left_behind && errno != EWOULDBLOCK) {
      const auto age = std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(opened.st_mtime);
      left_behind = age > std::chrono::minutes(1);
    }
    // Still the file that was looked at, not one that took its name meanwhile.
    struct stat named {};
    if (left_behind && ::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino) {
      ::unlink(path.c_str());
    }
  }
  ::close(fd);
}

// Removes what earlier replacements of `file` left behind; see ReplaceFile.
void RemoveStaleTemporaries(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  const std::string file_name = file.filename().string();
  std::error_code error;
  for (fs::directory_iterator entry(FolderOf(file), error), end; !error && entry != end; entry.increment(error)) {
    if (IsTemporaryOf(entry->path().filename().string(), file_name)) RemoveIfLeftBehind(entry->path());
  }
}

std::optional<ReadFailure> Refusal(ReadFailure::Kind kind) { return ReadFailure{kind, {}}; }

// What a file that is not a regular one is, for ReadWholeFile.
std::optional<ReadFailure> RefusalOfType(mode_t mode) {
  if (S_ISDIR(mode)) return Refusal(ReadFailure::Kind::kFolder);
  if (S_ISCHR(mode) || S_ISBLK(mode)) return Refusal(ReadFailure::Kind::kDevice);
  if (S_ISFIFO(mode)) return Refusal(ReadFailure::Kind::kPipe);
  if (S_ISSOCK(mode)) return Refusal(ReadFailure::Kind::kSocket);
  return std::nullopt;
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
    // HOME is unset or relative, so the user's entry in the password database decides, under the
    // same rule that the path must be absolute.
    const passwd* user = ::getpwuid(::getuid());
    home = (user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/') ? user->pw_dir : nullptr;
  }
  if (home == nullptr) return std::nullopt;
  return std::filesystem::path(home) / ".local" / "state" / app;
}

std::error_code MakePrivateFolders(const std::filesystem::path& folder) {
  std::filesystem::path partial;
  for (const auto& part : folder) {
    // Grows the path one part at a time: "/a/b" gives "/", "/a", "/a/b". The root is skipped, and
    // an existing part is accepted whatever it is.
    partial /= part;
    if (partial == partial.root_path()) continue;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return LastError();
  }
  // EEXIST above is also reported for a plain file, so the finished path is checked here.
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return LastError();
  if (!S_ISDIR(info.st_mode)) return std::make_error_code(std::errc::not_a_directory);
  return {};
}

std::optional<ReplaceFailure> ReplaceFile(const std::filesystem::path& file, std::string_view bytes) {
  std::string temporary;
  const int fd = MakeLockedTemporary(file, temporary);
  if (fd < 0) return ReplaceFailure{"creating a temporary file", LastError()};
  bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  std::error_code error = ok ? std::error_code() : LastError();
  const char* step = "writing the file";
  // Renamed while still locked, so that no sweep takes it for a leftover.
  if (ok && ::rename(temporary.c_str(), file.c_str()) != 0) {
    ok = false;
    error = LastError();
    step = "replacing the file";
  }
  if (!ok) ::unlink(temporary.c_str());
  ::close(fd);  // the bytes are on the disk (fsync) before the rename: nothing is left to fail
  if (!ok) return ReplaceFailure{step, error};
  // Make the rename itself durable; the new file is already in place if this fails.
  if (const int dir = ::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  RemoveStaleTemporaries(file);
  return std::nullopt;
}

std::error_code TryMakingFileBeside(const std::filesystem::path& file) {
  std::string temporary =
      (FolderOf(file) / (TemporaryPrefix(file.filename().string()) + std::string(kUniqueLength, 'X'))).string();
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return LastError();
  ::unlink(temporary.c_str());
  ::close(fd);
  return {};
}

std::optional<ReadFailure> ReadWholeFile(const std::filesystem::path& file, std::size_t max_bytes, PipesAre pipes,
                                         std::string& bytes) {
  bytes.clear();
  // Non-blocking: opening a named pipe does not wait for its writer, nor a device for its line.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return ReadFailure{ReadFailure::Kind::kSystem, LastError()};
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const std::error_code error = LastError();
    ::close(fd);
    return ReadFailure{ReadFailure::Kind::kSystem, error};
  }
  const bool pipe = S_ISFIFO(info.st_mode) && pipes == PipesAre::kRead;
  if (!S_ISREG(info.st_mode) && !pipe) {
    ::close(fd);
    return RefusalOfType(info.st_mode).value_or(ReadFailure{ReadFailure::Kind::kDevice, {}});
  }
  if (!pipe && static_cast<std::uintmax_t>(info.st_size) > max_bytes) {
    ::close(fd);
    return Refusal(ReadFailure::Kind::kTooLarge);
  }
  // A pipe is read through the descriptor that opened it: a writer may already
  // have written and gone, and what it wrote lives only while a reader holds
  // the pipe open. Each read waits in poll, which on Linux reports the pipe's
  // end only once a writer has come and gone, so the first wait lasts until a
  // writer comes, and every later one until it writes or closes.
  char buffer[65536];
  std::optional<ReadFailure> failure;
  while (!failure) {
    if (pipe) {
      pollfd ready{fd, POLLIN, 0};
      if (::poll(&ready, 1, -1) < 0) {
        if (errno == EINTR) continue;
        failure = ReadFailure{ReadFailure::Kind::kSystem, LastError()};
        break;
      }
    }
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || (pipe && errno == EAGAIN))) continue;
    if (got < 0) {
      failure = ReadFailure{ReadFailure::Kind::kSystem, LastError()};
    } else if (got == 0) {
      break;
    } else if (bytes.size() + static_cast<std::size_t>(got) > max_bytes) {
      failure = Refusal(ReadFailure::Kind::kTooLarge);
    } else {
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(fd);
  if (failure) bytes.clear();
  return failure;
}

std::optional<std::filesystem::path> MakeTemporaryFolder(std::string_view prefix, std::error_code& error) {
  error.clear();
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return std::nullopt;
  // mkdtemp fills in the X in place, so the pattern becomes the path that is returned.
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
