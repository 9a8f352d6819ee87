// The browser: the program is the page, its state (the files under the state
// folder, /local-storage) lives in the page's local storage, one item per file
// named by the file's path; every other file, such as a recording the page
// hands to the player, and temporary folders are in the C library's file
// system. Outside a page (the unit tests under node) there is no storage, and
// every file is kept in that file system.
#include <emscripten.h>
#include <stdlib.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace {

// clang-format off
// 1 when the page has its local storage, 0 outside a page (node), -1 when the
// browser blocks the page's site data: merely naming localStorage throws then.
EM_JS(int, web_storage_state, (), {
  try {
    return typeof localStorage !== "undefined" && localStorage !== null ? 1 : 0;
  } catch (e) {
    return -1;
  }
});

// Stores the bytes (each one a character U+0000-U+00FF) under `key`; 0 when the
// page has no storage or refuses (private mode, full, blocked).
EM_JS(int, web_storage_set, (const char* key, const char* bytes, int size), {
  try {
    if (typeof localStorage === "undefined" || localStorage === null) return 0;
    let text = "";
    for (let i = 0; i < size; ++i) text += String.fromCharCode(HEAPU8[bytes + i]);
    localStorage.setItem(UTF8ToString(key), text);
    return 1;
  } catch (e) {
    return 0;
  }
});

// Under node, the script being run; in a page, /glidebox (its data is packed
// into the program's file system at /share/glidebox).
EM_JS(char*, web_script_file, (), {
  const path = (typeof process !== "undefined" && process.argv && process.argv[1]) ? require("path").resolve(process.argv[1]) : "/glidebox";
  const size = lengthBytesUTF8(path) + 1;
  const buffer = _malloc(size);
  stringToUTF8(path, buffer, size);
  return buffer;
});
// clang-format on

// The state folder's root, whose files are storage items.
constexpr std::string_view kStorageRoot = "/local-storage";

// Whether `file` is kept in the page's storage (where the browser blocks the
// page's storage, such a file is not kept at all).
bool InStorage(const std::filesystem::path& file) {
  if (web_storage_state() == 0) return false;  // outside a page
  const std::string normal = file.lexically_normal().generic_string();
  return normal.size() > kStorageRoot.size() + 1 && normal.compare(0, kStorageRoot.size(), kStorageRoot) == 0 &&
         normal[kStorageRoot.size()] == '/';
}

// A file of the C library's file system, closed when it goes.
using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
File Open(const std::filesystem::path& file, const char* mode) {
  return File(std::fopen(file.c_str(), mode), &std::fclose);
}

}  // namespace

namespace glidebox::platform {

std::filesystem::path ExecutableFile() {
  char* raw = web_script_file();
  std::filesystem::path file(raw);
  std::free(raw);
  return file;
}

std::optional<std::filesystem::path> StateFolder(std::string_view app) {
  return std::filesystem::path(kStorageRoot) / std::string(app);
}

std::error_code MakePrivateFolders(const std::filesystem::path& folder) {
  if (InStorage(folder)) return {};  // storage has no folders
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!error && !std::filesystem::is_directory(folder, error) && !error) {
    error = std::make_error_code(std::errc::not_a_directory);
  }
  return error;
}

std::optional<ReplaceFailure> ReplaceFile(const std::filesystem::path& file, std::string_view bytes) {
  if (!InStorage(file)) {
    // Hidden, with the program's name: no name a player would give a file.
    const std::filesystem::path temporary = (file.has_parent_path() ? file.parent_path() : std::filesystem::path(".")) /
                                            ("." + file.filename().string() + ".glidebox-new");
    {
      const File out = Open(temporary, "wb");
      if (!out) return ReplaceFailure{"creating a temporary file", std::make_error_code(std::errc::permission_denied)};
      const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out.get()) == bytes.size();
      if (!written || std::fflush(out.get()) != 0) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return ReplaceFailure{"writing the file", std::make_error_code(std::errc::io_error)};
      }
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return ReplaceFailure{"replacing the file", error};
    }
    return std::nullopt;
  }
  // One storage item is replaced whole, so a reader never sees half of it. A
  // page whose storage is blocked keeps nothing, and says so.
  if (web_storage_state() < 0) {
    return ReplaceFailure{"writing the file", std::make_error_code(std::errc::operation_not_permitted)};
  }
  const std::string key = "glidebox:" + file.generic_string();
  if (web_storage_set(key.c_str(), bytes.data(), static_cast<int>(bytes.size())) == 0) {
    return ReplaceFailure{"writing the file", std::make_error_code(std::errc::no_space_on_device)};
  }
  return std::nullopt;
}

std::error_code TryMakingFileBeside(const std::filesystem::path& file) {
  if (InStorage(file)) return {};  // storage has no folders to refuse a file
  const std::filesystem::path probe = (file.has_parent_path() ? file.parent_path() : std::filesystem::path(".")) /
                                      ("." + file.filename().string() + ".glidebox-probe");
  if (!Open(probe, "wb")) return std::make_error_code(std::errc::permission_denied);
  std::error_code ignored;
  std::filesystem::remove(probe, ignored);
  return {};
}

std::optional<ReadFailure> ReadWholeFile(const std::filesystem::path& file, std::size_t max_bytes, PipesAre pipes,
                                         std::string& bytes) {
  namespace fs = std::filesystem;
  bytes.clear();
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  if (error) return ReadFailure{ReadFailure::Kind::kSystem, error};
  switch (status.type()) {
    case fs::file_type::regular: break;
    case fs::file_type::directory: return ReadFailure{ReadFailure::Kind::kFolder, {}};
    case fs::file_type::fifo:
      if (pipes == PipesAre::kRead) break;
      return ReadFailure{ReadFailure::Kind::kPipe, {}};
    case fs::file_type::socket: return ReadFailure{ReadFailure::Kind::kSocket, {}};
    default: return ReadFailure{ReadFailure::Kind::kDevice, {}};
  }
  if (status.type() == fs::file_type::regular && fs::file_size(file, error) > max_bytes && !error) {
    return ReadFailure{ReadFailure::Kind::kTooLarge, {}};
  }
  const File in = Open(file, "rb");
  if (!in) return ReadFailure{ReadFailure::Kind::kSystem, std::make_error_code(std::errc::permission_denied)};
  char buffer[65536];
  while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, in.get())) {
    if (bytes.size() + got > max_bytes) {
      bytes.clear();
      return ReadFailure{ReadFailure::Kind::kTooLarge, {}};
    }
    bytes.append(buffer, got);
  }
  if (std::ferror(in.get()) != 0) {
    bytes.clear();
    return ReadFailure{ReadFailure::Kind::kSystem, std::make_error_code(std::errc::io_error)};
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> MakeTemporaryFolder(std::string_view prefix, std::error_code& error) {
  error.clear();
  std::string pattern = "/tmp/" + std::string(prefix) + "XXXXXX";
  std::filesystem::create_directories("/tmp", error);
  if (error) return std::nullopt;
  if (::mkdtemp(pattern.data()) == nullptr) {
    error = std::error_code(errno, std::generic_category());
    return std::nullopt;
  }
  return std::filesystem::path(pattern);
}

std::FILE* OpenFile(const std::filesystem::path& file, const char* mode) { return std::fopen(file.c_str(), mode); }

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  return local;
}

}  // namespace glidebox::platform
