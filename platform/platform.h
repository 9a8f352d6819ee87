#pragma once
// What differs between the systems the program runs on: its own file, the folder
// where it keeps its state, the safe replacement of a file, temporary folders and
// the local time. One implementation per system (posix/, windows/), chosen by the
// build; the game, the frame and the tools call these plain functions and nothing
// of the system themselves. Every function may be called from any thread.
//
// A Windows source that includes <windows.h> as well undoes its ReplaceFile macro
// (#undef ReplaceFile) after it and before this header's ReplaceFile is declared
// or called: the macro would rename it to the system's ReplaceFileW.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace glidebox::platform {

// The running program's own file as an absolute path; empty when the system
// cannot tell.
std::filesystem::path ExecutableFile();

// The per-user folder for the program's state (`app` names the program):
// $XDG_STATE_HOME/app when XDG_STATE_HOME is absolute, else ~/.local/state/app on
// Linux; %LOCALAPPDATA%\app on Windows. Nothing when no such folder is known for
// the user. The folder itself may not exist yet.
std::optional<std::filesystem::path> StateFolder(std::string_view app);

// Creates `folder` and every missing folder above it, for the user alone where
// the system has permissions of its own (mode 0700). Succeeds when `folder`
// already is a folder; fails with "not a directory" when it is something else.
std::error_code MakePrivateFolders(const std::filesystem::path& folder);

// Why a replacement failed: the step ("creating a temporary file", "writing the
// file", "replacing the file") and the system's error.
struct ReplaceFailure {
  std::string step;
  std::error_code error;
};

// Gives `file` the contents `bytes` so that a reader sees either the old file
// whole or the new one whole, even after a power cut: a temporary file beside it
// (for the user alone, mode 0600) is written, flushed to the disk and moved over
// `file`. The folder must exist. On failure `file` is untouched, the temporary
// file is removed and the failure says which step went wrong.
//
// The temporary file's name is hidden and carries the program's name, a name no
// player would give a file of their own: ".FILE.glidebox-" and a unique ending.
// After a success the temporary files of earlier replacements of `file` that
// were left behind (a program killed while writing) are removed: only names of
// that form, only beside `file`, only regular files that no program is writing
// (a replacement in progress holds its temporary file locked; where the file
// system has no locks, only those more than a minute old).
std::optional<ReplaceFailure> ReplaceFile(const std::filesystem::path& file, std::string_view bytes);

// Whether a file can be made beside `file` (in its folder), as ReplaceFile
// makes its temporary file: one is made and removed at once. The system's error
// when it cannot be (a folder without write permission, a read-only file system).
std::error_code TryMakingFileBeside(const std::filesystem::path& file);

// Why a file could not be read whole.
struct ReadFailure {
  enum class Kind : std::uint8_t {
    kSystem,    // the system's error (no such file, no permission, an I/O error)
    kFolder,    // it is a folder
    kDevice,    // it is a device (a character or block special file)
    kPipe,      // it is a named pipe (FIFO)
    kSocket,    // it is a socket
    kTooLarge,  // it holds more than the bytes asked for
  };
  Kind kind = Kind::kSystem;
  std::error_code error;  // kSystem
};

// What may be read as a file besides regular files: named pipes (and the pipe
// of a shell's process substitution), whose reading waits for the writer.
enum class PipesAre : std::uint8_t { kRefused, kRead };

// Reads `file` whole into `bytes`: a regular file of at most `max_bytes` bytes
// (or, with PipesAre::kRead, a pipe that gives at most that many). Whatever it
// is, opening it never waits (not for a pipe's writer, not for a device); a
// folder, device, socket or refused pipe is refused by what it is, before
// anything is read, and a regular file larger than `max_bytes` by its size; a
// file that grows while it is read is refused after max_bytes + 1 bytes.
// `bytes` holds what was read, and is empty on failure.
std::optional<ReadFailure> ReadWholeFile(const std::filesystem::path& file, std::size_t max_bytes, PipesAre pipes,
                                         std::string& bytes);

// A new, empty folder for the user alone inside the system's temporary folder,
// its name `prefix` followed by a unique ending. Nothing on failure, with the
// reason in `error`. The caller removes it.
std::optional<std::filesystem::path> MakeTemporaryFolder(std::string_view prefix, std::error_code& error);

// The local calendar time (with the user's time zone) of `when`.
std::tm LocalTime(std::time_t when);

// Makes standard output take bytes as they are: no line-end translation.
void MakeStandardOutputBinary();

// The program's arguments after its own name, as UTF-8. On Windows they are
// read from the system's own (UTF-16) command line, not from `argv`, whose
// narrow code page cannot hold every name.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// std::fopen for a file named as a path (PathFromUtf8), through the system's
// wide names on Windows; errno tells why it failed.
std::FILE* OpenFile(const std::filesystem::path& file, const char* mode);

// Paths and UTF-8 text: the program keeps file names as UTF-8 strings; a
// std::string given straight to std::filesystem::path is read in the system's
// narrow code page on Windows, which is not UTF-8.
inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string PathToUtf8(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace glidebox::platform
