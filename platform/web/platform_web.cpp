// The browser: the program is the page, its state lives in the page's local
// storage (one item per file, named by the file's path), and temporary folders
// are in the in-memory file system of the C library.
#include <emscripten.h>
#include <stdlib.h>
#include <time.h>

#include <cerrno>
#include <string>

#include "platform/platform.h"

namespace {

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

}  // namespace

namespace glidebox::platform {

std::filesystem::path ExecutableFile() { return "/glidebox"; }

std::optional<std::filesystem::path> StateFolder(std::string_view app) {
  return std::filesystem::path("/local-storage") / std::string(app);
}

std::error_code MakePrivateFolders(const std::filesystem::path&) { return {}; }  // storage has no folders

std::optional<ReplaceFailure> ReplaceFile(const std::filesystem::path& file, std::string_view bytes) {
  // One storage item is replaced whole, so a reader never sees half of it.
  const std::string key = "glidebox:" + file.generic_string();
  if (web_storage_set(key.c_str(), bytes.data(), static_cast<int>(bytes.size())) == 0) {
    return ReplaceFailure{"writing the file", std::make_error_code(std::errc::no_space_on_device)};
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
