// The browser: the program is the page, its state lives in the page's local
// storage (one item per file, named by the file's path), and temporary folders
// are in the C library's file system. Outside a page (the unit tests under
// node) there is no storage, and files are kept in that file system instead.
#include <emscripten.h>
#include <stdlib.h>
#include <time.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/platform.h"

namespace {

// clang-format off
EM_JS(int, web_storage_exists, (), { return typeof localStorage !== "undefined" ? 1 : 0; });

// Stores the bytes (each one a character U+0000-U+00FF) under `key`; 0 when the
// page has no storage or refuses (private mode, full).
EM_JS(int, web_storage_set, (const char* key, const char* bytes, int size), {
  try {
    if (typeof localStorage === "undefined") return 0;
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

}  // namespace

namespace glidebox::platform {

std::filesystem::path ExecutableFile() {
  char* raw = web_script_file();
  std::filesystem::path file(raw);
  std::free(raw);
  return file;
}

std::optional<std::filesystem::path> StateFolder(std::string_view app) {
  return std::filesystem::path("/local-storage") / std::string(app);
}

std::error_code MakePrivateFolders(const std::filesystem::path& folder) {
  if (web_storage_exists()) return {};  // storage has no folders
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!error && !std::filesystem::is_directory(folder, error) && !error) {
    error = std::make_error_code(std::errc::not_a_directory);
  }
  return error;
}

std::optional<ReplaceFailure> ReplaceFile(const std::filesystem::path& file, std::string_view bytes) {
  if (!web_storage_exists()) {
    // Hidden, with the program's name: no name a player would give a file.
    const std::filesystem::path temporary = (file.has_parent_path() ? file.parent_path() : std::filesystem::path(".")) /
                                            ("." + file.filename().string() + ".glidebox-new");
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      if (!out) return ReplaceFailure{"creating a temporary file", std::make_error_code(std::errc::permission_denied)};
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      out.flush();
      if (!out) {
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
  // One storage item is replaced whole, so a reader never sees half of it.
  const std::string key = "glidebox:" + file.generic_string();
  if (web_storage_set(key.c_str(), bytes.data(), static_cast<int>(bytes.size())) == 0) {
    return ReplaceFailure{"writing the file", std::make_error_code(std::errc::no_space_on_device)};
  }
  return std::nullopt;
}

std::error_code TryMakingFileBeside(const std::filesystem::path& file) {
  if (web_storage_exists()) return {};  // storage has no folders to refuse a file
  const std::filesystem::path probe = (file.has_parent_path() ? file.parent_path() : std::filesystem::path(".")) /
                                      ("." + file.filename().string() + ".glidebox-probe");
  std::ofstream out(probe, std::ios::binary | std::ios::trunc);
  if (!out) return std::make_error_code(std::errc::permission_denied);
  out.close();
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
  std::ifstream in(file, std::ios::binary);
  if (!in) return ReadFailure{ReadFailure::Kind::kSystem, std::make_error_code(std::errc::permission_denied)};
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    if (bytes.size() + static_cast<std::size_t>(in.gcount()) > max_bytes) {
      bytes.clear();
      return ReadFailure{ReadFailure::Kind::kTooLarge, {}};
    }
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) {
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

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  return local;
}

}  // namespace glidebox::platform
