// The browser's platform: the state kept in the page's local storage, other
// files in the program's file system.
#include <emscripten.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace {

// The stored item as its bytes (one per character), or "<none>".
// clang-format off
EM_JS(char*, stored_item, (const char* key), {
  const value = localStorage.getItem(UTF8ToString(key));
  const text = value === null ? "<none>" : value;
  const buffer = _malloc(text.length + 1);
  for (let i = 0; i < text.length; ++i) HEAPU8[buffer + i] = text.charCodeAt(i);
  HEAPU8[buffer + text.length] = 0;
  return buffer;
});
EM_JS(void, refuse_storage, (int refuse), { localStorage.refuse = refuse !== 0; });
EM_JS(void, block_storage, (int block), { fakeStorage.blocked = block !== 0; });
// clang-format on

std::string Stored(const std::string& key) {
  char* raw = stored_item(key.c_str());
  std::string value(raw);
  std::free(raw);
  return value;
}

}  // namespace

namespace glidebox::platform {
namespace {

TEST(WebPlatform, TheStateFolderIsNamedInTheStorage) {
  EXPECT_EQ(StateFolder("glidebox"), std::filesystem::path("/local-storage/glidebox"));
  EXPECT_FALSE(MakePrivateFolders("/local-storage/glidebox"));
}

TEST(WebPlatform, ReplacingAFileReplacesItsItemWhole) {
  const std::filesystem::path file = "/local-storage/glidebox/last_error";
  ASSERT_FALSE(ReplaceFile(file, "module=glidebox\nerror=5\n"));
  // The item's key is "glidebox:" followed by the file's full path.
  EXPECT_EQ(Stored("glidebox:/local-storage/glidebox/last_error"), "module=glidebox\nerror=5\n");
  // Code page 932 bytes are kept byte for byte.
  ASSERT_FALSE(ReplaceFile(file, "\x83\x58\x83\x5E\x81\x5B\x83\x67"));
  // Each byte has to be stored as one character with the same code: 0x83 is kept as character 131,
  // which stored_item writes back as the single byte 0x83.
  EXPECT_EQ(Stored("glidebox:/local-storage/glidebox/last_error"), "\x83\x58\x83\x5E\x81\x5B\x83\x67");
}

// A file outside the state folder (a recording the page hands to the player)
// is a file of the program's file system, never a storage item.
TEST(WebPlatform, AFileOutsideTheStateFolderIsKeptInTheFileSystem) {
  std::error_code error;
  const std::optional<std::filesystem::path> folder = MakeTemporaryFolder("glidebox-web-recordings-", error);
  ASSERT_TRUE(folder) << error.message();
  const std::filesystem::path file = *folder / "game.script";
  EXPECT_FALSE(TryMakingFileBeside(file));
  ASSERT_FALSE(ReplaceFile(file, "@1 keydown space\n"));
  std::string bytes;
  ASSERT_FALSE(ReadWholeFile(file, 1024, PipesAre::kRefused, bytes));
  EXPECT_EQ(bytes, "@1 keydown space\n");
  EXPECT_EQ(Stored("glidebox:" + file.generic_string()), "<none>");
  // Nor is a path that only begins like the state folder's (here the file
  // system refuses it: it has no /local-storage to go up from).
  const std::filesystem::path around = "/local-storage/.." / folder->relative_path() / "other.script";
  ReplaceFile(around, "x");
  EXPECT_EQ(Stored("glidebox:" + around.generic_string()), "<none>");
  EXPECT_EQ(Stored("glidebox:" + (*folder / "other.script").generic_string()), "<none>");
  std::filesystem::remove_all(*folder, error);
}

TEST(WebPlatform, AStorageThatRefusesIsAFailureAndKeepsTheOldItem) {
  const std::filesystem::path file = "/local-storage/glidebox/kept";
  ASSERT_FALSE(ReplaceFile(file, "old"));
  refuse_storage(1);
  const std::optional<ReplaceFailure> failure = ReplaceFile(file, "new");
  // Storage is switched back on before anything is asserted, since a failing ASSERT leaves the
  // test at once and later tests would then meet a refusing storage.
  refuse_storage(0);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->step, "writing the file");
  EXPECT_TRUE(failure->error);
  EXPECT_EQ(Stored("glidebox:/local-storage/glidebox/kept"), "old");
}

TEST(WebPlatform, AStorageTheBrowserBlocksIsAFailureNotACrash) {
  const std::filesystem::path file = "/local-storage/glidebox/blocked";
  ASSERT_FALSE(ReplaceFile(file, "old"));
  block_storage(1);
  EXPECT_FALSE(MakePrivateFolders("/local-storage/glidebox"));
  const std::optional<ReplaceFailure> failure = ReplaceFile(file, "new");
  const std::error_code beside = TryMakingFileBeside(file);
  block_storage(0);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->step, "writing the file");
  EXPECT_EQ(failure->error, std::errc::operation_not_permitted);
  EXPECT_FALSE(beside);
  EXPECT_EQ(Stored("glidebox:/local-storage/glidebox/blocked"), "old");
  EXPECT_FALSE(std::filesystem::exists(file)) << "nothing went to the file system instead";
}

TEST(WebPlatform, TemporaryFoldersAreNewAndEmpty) {
  std::error_code error;
  const std::optional<std::filesystem::path> first = MakeTemporaryFolder("glidebox-test-", error);
  const std::optional<std::filesystem::path> second = MakeTemporaryFolder("glidebox-test-", error);
  ASSERT_TRUE(first && second) << error.message();
  // Both calls use the same prefix, so the difference must come from what is added to it.
  EXPECT_NE(*first, *second);
  EXPECT_TRUE(std::filesystem::is_empty(*first));
  std::filesystem::remove_all(*first);
  std::filesystem::remove_all(*second);
}

}  // namespace
}  // namespace glidebox::platform
