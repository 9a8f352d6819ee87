// Windows: GetModuleFileNameW, the user's local application data folder,
// CreateFileW + FlushFileBuffers + MoveFileExW (and the removal of what a killed
// write left), CreateFileW + GetFileType for reading a file whole, GetTempPathW,
// localtime_s.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
#undef ReplaceFile  // the system's macro for ReplaceFileW, not ours

#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace glidebox::platform {

namespace {

std::error_code LastError() { return {static_cast<int>(::GetLastError()), std::system_category()}; }

// The last error in the C library's words where it has them ("No such file or
// directory"), as the POSIX systems say it: a reader's messages read the same.
std::error_code LastErrorInGenericWords() {
  const std::error_code error = LastError();
  const std::error_condition generic = error.default_error_condition();
  if (generic.category() == std::generic_category()) return {generic.value(), std::generic_category()};
  return error;
}

// False both for a missing path and for something that is not a folder; MakePrivateFolders tells
// the two apart.
bool IsFolder(const std::filesystem::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A name no other call of this process has used: the process id, a counter and
// the time, so that two programs writing beside each other do not collide.
std::wstring UniqueEnding() {
  // Shared by ReplaceFile and MakeTemporaryFolder; the atomic increment gives threads that call at
  // the same moment different numbers.
  static std::atomic<unsigned> counter{0};
  return std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(counter++) + L"-" +
         std::to_wstring(::GetTickCount64());
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile takes a 32-bit count, so large data goes out in pieces of at most 1 GiB: 2.5 GiB
    // needs at least three calls. The view advances by what was really written, not by the chunk
    // asked for.
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr)) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// The temporary file of `file`: hidden (by the convention of most tools), with
// the program's name, then the writer's process id, a counter and the time.
constexpr std::wstring_view kTemporaryMark = L".glidebox-";
constexpr std::wstring_view kTemporaryEnd = L".tmp";

std::wstring TemporaryPrefix(const std::filesystem::path& file) {
  return L"." + file.filename().wstring() + std::wstring(kTemporaryMark);
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(L".");
}

// The process id in a temporary file's name, when the name is of the form.
std::optional<DWORD> WriterOf(const std::wstring& name, const std::wstring& prefix) {
  if (name.size() <= prefix.size() + kTemporaryEnd.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - kTemporaryEnd.size(), kTemporaryEnd.size(), kTemporaryEnd) != 0) {
    return std::nullopt;
  }
  const std::wstring ending = name.substr(prefix.size(), name.size() - prefix.size() - kTemporaryEnd.size());
  const std::size_t dash = ending.find(L'-');
  if (dash == 0 || dash == std::wstring::npos) return std::nullopt;
  DWORD id = 0;
  for (std::size_t i = 0; i < ending.size(); ++i) {
    const wchar_t c = ending[i];
    if (c == L'-') continue;
    if (c < L'0' || c > L'9') return std::nullopt;
    if (i < dash) id = id * 10 + static_cast<DWORD>(c - L'0');
  }
  return id;
}

bool IsRunning(DWORD process) {
  HANDLE handle = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
  if (handle == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;  // someone else's, running
  DWORD code = 0;
  const bool running = ::GetExitCodeProcess(handle, &code) && code == STILL_ACTIVE;
  ::CloseHandle(handle);
  return running;
}

// Removes what earlier replacements of `file` left behind: temporary files of
// its form whose writer is no longer running. A file still open for writing
// cannot be deleted either (it is opened for nobody else).
void RemoveStaleTemporaries(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  const std::wstring prefix = TemporaryPrefix(file);
  std::error_code error;
  for (fs::directory_iterator entry(FolderOf(file), error), end; !error && entry != end; entry.increment(error)) {
    const std::optional<DWORD> writer = WriterOf(entry->path().filename().wstring(), prefix);
    if (!writer || *writer == ::GetCurrentProcessId() || IsRunning(*writer)) continue;
    const DWORD attributes = ::GetFileAttributesW(entry->path().c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      continue;
    }
    ::DeleteFileW(entry->path().c_str());
  }
}

std::optional<ReadFailure> Refusal(ReadFailure::Kind kind) { return ReadFailure{kind, {}}; }

}  // namespace

std::filesystem::path ExecutableFile() {
  std::wstring name(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    if (length < name.size()) {
      name.resize(length);
      return std::filesystem::path(name);
    }
    if (name.size() >= 32768) return {};  // longer than any path Windows accepts
    name.resize(name.size() * 2);         // cut off: try again with more room
  }
}

std::optional<std::filesystem::path> StateFolder(std::string_view app) {
  PWSTR local = nullptr;
  const HRESULT result = ::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &local);
  std::optional<std::filesystem::path> folder;
  if (SUCCEEDED(result) && local != nullptr && local[0] != L'\0') {
    // The path copies the text, so the system's buffer can be freed right after; that free also
    // accepts null.
    folder = std::filesystem::path(local) / std::filesystem::path(std::string(app));
  }
  ::CoTaskMemFree(local);
  return folder;
}

std::error_code MakePrivateFolders(const std::filesystem::path& folder) {
  // Folders below the user's profile inherit its permissions: the user's alone.
  std::filesystem::path partial;
  for (const auto& part : folder) {
    partial /= part;
    if (!partial.has_relative_path()) continue;  // "C:", "C:\" or a share's root
    // A plain file of the same name gives this error too, which is why the whole path is checked
    // after the loop.
    if (!::CreateDirectoryW(partial.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
      return LastError();
    }
  }
  if (!IsFolder(folder)) {
    // Asks again so that a failed query reports the system's own error, while an existing
    // non-folder gets "not a directory".
    if (::GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) return LastError();
    return std::make_error_code(std::errc::not_a_directory);
  }
  return {};
}

std::optional<ReplaceFailure> ReplaceFile(const std::filesystem::path& file, std::string_view bytes) {
  const std::filesystem::path temporary =
      FolderOf(file) / (TemporaryPrefix(file) + UniqueEnding() + std::wstring(kTemporaryEnd));
  HANDLE handle = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return ReplaceFailure{"creating a temporary file", LastError()};
  bool ok = WriteAll(handle, bytes) && ::FlushFileBuffers(handle);
  std::error_code error = ok ? std::error_code() : LastError();
  if (!::CloseHandle(handle) && ok) {
    ok = false;
    error = LastError();
  }
  const char* step = "writing the file";
  if (ok) {
    // The temporary attribute only served while writing.
    ::SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!::MoveFileExW(temporary.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      ok = false;
      error = LastError();
      step = "replacing the file";
    }
  }
  if (!ok) {
    ::DeleteFileW(temporary.c_str());
    return ReplaceFailure{step, error};
  }
  RemoveStaleTemporaries(file);
  return std::nullopt;
}

std::error_code TryMakingFileBeside(const std::filesystem::path& file) {
  const std::filesystem::path probe =
      FolderOf(file) / (TemporaryPrefix(file) + UniqueEnding() + std::wstring(kTemporaryEnd));
  HANDLE handle = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  ::CloseHandle(handle);
  return {};
}

std::optional<ReadFailure> ReadWholeFile(const std::filesystem::path& file, std::size_t max_bytes, PipesAre pipes,
                                         std::string& bytes) {
  bytes.clear();
  const DWORD attributes = ::GetFileAttributesW(file.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return Refusal(ReadFailure::Kind::kFolder);
  }
  HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return ReadFailure{ReadFailure::Kind::kSystem, LastErrorInGenericWords()};
  const DWORD type = ::GetFileType(handle);
  const bool pipe = type == FILE_TYPE_PIPE && pipes == PipesAre::kRead;
  std::optional<ReadFailure> failure;
  LARGE_INTEGER size{};
  if (type == FILE_TYPE_CHAR) {
    failure = Refusal(ReadFailure::Kind::kDevice);
  } else if (type == FILE_TYPE_PIPE && !pipe) {
    failure = Refusal(ReadFailure::Kind::kPipe);
  } else if (type != FILE_TYPE_DISK && !pipe) {
    failure = Refusal(ReadFailure::Kind::kDevice);
  } else if (!pipe && ::GetFileSizeEx(handle, &size) && static_cast<unsigned long long>(size.QuadPart) > max_bytes) {
    failure = Refusal(ReadFailure::Kind::kTooLarge);
  }
  char buffer[65536];
  while (!failure) {
    DWORD got = 0;
    if (!::ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) {
      if (::GetLastError() == ERROR_BROKEN_PIPE) break;  // the pipe's writer has finished
      failure = ReadFailure{ReadFailure::Kind::kSystem, LastErrorInGenericWords()};
    } else if (got == 0) {
      break;
    } else if (bytes.size() + got > max_bytes) {
      failure = Refusal(ReadFailure::Kind::kTooLarge);
    } else {
      bytes.append(buffer, got);
    }
  }
  ::CloseHandle(handle);
  if (failure) bytes.clear();
  return failure;
}

std::optional<std::filesystem::path> MakeTemporaryFolder(std::string_view prefix, std::error_code& error) {
  error.clear();
  wchar_t base[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, base);
  if (length == 0 || length > MAX_PATH) {
    error = LastError();
    return std::nullopt;
  }
  const std::wstring wide_prefix = std::filesystem::path(std::string(prefix)).wstring();
  // A taken name is tried again with a new ending, up to 100 times. Any other error ends the loop
  // at once, since another name would not help.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path folder = std::filesystem::path(base) / (wide_prefix + UniqueEnding());
    if (::CreateDirectoryW(folder.c_str(), nullptr)) return folder;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  error = LastError();
  return std::nullopt;
}

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  ::localtime_s(&local, &when);
  return local;
}

void MakeStandardOutputBinary() {
  // Text already buffered must go out under the old mode before the switch, or its line ends would
  // be written untranslated.
  std::fflush(stdout);
  ::_setmode(::_fileno(stdout), _O_BINARY);
}

std::vector<std::string> ProgramArguments(int /*argc*/, char** /*argv*/) {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (words == nullptr) return arguments;
  for (int i = 1; i < count; ++i) {
    // A lone surrogate, which UTF-8 cannot hold, becomes U+FFFD.
    const int length = static_cast<int>(std::wcslen(words[i]));
    std::string utf8(
        static_cast<std::size_t>(::WideCharToMultiByte(CP_UTF8, 0, words[i], length, nullptr, 0, nullptr, nullptr)),
        '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, words[i], length, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
    arguments.push_back(std::move(utf8));
  }
  ::LocalFree(words);
  return arguments;
}

std::FILE* OpenFile(const std::filesystem::path& file, const char* mode) {
  const std::wstring wide_mode(mode, mode + std::strlen(mode));
  return ::_wfopen(file.c_str(), wide_mode.c_str());
}

}  // namespace glidebox::platform
