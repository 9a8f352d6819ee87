/*
 * Exercises the platform layer against real files and folders, then checks the program's own path,
 * its state folder and local time. The file tests share a fixture that gives each test a new
 * temporary folder and deletes it afterwards, and NamesIn lists that folder to show that nothing
 * stray remains. Calls that report a failure return something that is false on success, so
 * EXPECT_FALSE there means the call worked; MakeTemporaryFolder and StateFolder instead return a
 * value that is true on success.
 */
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/support/read_file.h"

namespace glidebox::platform {
namespace {

using glidebox::testing::ReadFile;

namespace fs = std::filesystem;

std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class PlatformFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::error_code error;
    const auto made = MakeTemporaryFolder("glidebox-platform-test-", error);
    ASSERT_TRUE(made) << error.message();
    folder_ = *made;
  }
  // GoogleTest runs this even when the assertion in SetUp failed, and folder_ is then still empty.
  // The error_code overload reports a failed removal without throwing.
  void TearDown() override {
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }
  fs::path folder_;
};

TEST_F(PlatformFiles, TemporaryFoldersAreNewEmptyAndDistinct) {
  std::error_code error;
  const auto other = MakeTemporaryFolder("glidebox-platform-test-", error);
  ASSERT_TRUE(other) << error.message();
  EXPECT_NE(*other, folder_);
  EXPECT_TRUE(fs::is_directory(*other));
  EXPECT_TRUE(fs::is_empty(*other));
  // Searching backwards from position 0 can match only there, so this tests for a prefix.
  EXPECT_EQ(other->filename().string().rfind("glidebox-platform-test-", 0), 0u) << *other;
  EXPECT_TRUE(other->is_absolute()) << *other;
  // TearDown removes only folder_, so this second folder has to go here.
  fs::remove_all(*other);
}

TEST_F(PlatformFiles, ReplaceFileCreatesAndReplacesAndLeavesNoTemporaryFile) {
  const fs::path file = folder_ / "record";
  ASSERT_FALSE(ReplaceFile(file, "first\n"));
  EXPECT_EQ(ReadFile(file), "first\n");

  // Bytes go in unchanged: no line-end translation, embedded zeros kept.
  const std::string second("second\r\n\0end", 12);
  // The explicit length 12 keeps the bytes after the embedded zero; without it the string would
  // end after 8.
  ASSERT_FALSE(ReplaceFile(file, second));
  EXPECT_EQ(ReadFile(file), second);
  ASSERT_FALSE(ReplaceFile(file, ""));
  EXPECT_EQ(ReadFile(file), "");
  EXPECT_EQ(NamesIn(folder_), std::set<std::string>{"record"});
}

TEST_F(PlatformFiles, ReplaceFileInAMissingFolderFailsAndNamesTheStep) {
  const auto failure = ReplaceFile(folder_ / "missing" / "record", "text");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->step, "creating a temporary file");
  EXPECT_TRUE(failure->error);
  EXPECT_TRUE(NamesIn(folder_).empty());
}

// The failure comes at the replacing step, when the temporary file has already been made, so the
// final listing shows that it was cleaned up. The file inside shows that the folder was not
// emptied.
TEST_F(PlatformFiles, ReplacingAFolderFailsAndKeepsItAndRemovesTheTemporaryFile) {
  fs::create_directory(folder_ / "record");
  std::ofstream(folder_ / "record" / "inside") << "kept";
  const auto failure = ReplaceFile(folder_ / "record", "text");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->step, "replacing the file");
  EXPECT_EQ(ReadFile(folder_ / "record" / "inside"), "kept");
  EXPECT_EQ(NamesIn(folder_), std::set<std::string>{"record"});
}

// The player's own files beside the one replaced stay, however old and whatever
// their names look like: only the replacement's own hidden temporaries go.
TEST_F(PlatformFiles, ReplaceFileLeavesThePlayersOwnFilesBesideItAlone) {
  const fs::path file = folder_ / "game.script";
  const std::set<std::string> players = {"game.script.backup", "game.script.2024v1", "game.script.sunday",
                                         "game.script.a8Zk3Q", ".game.script.swp",   "game.script.tmp"};
  for (const std::string& name : players) {
    std::ofstream(folder_ / name) << "mine";
    // Made two days old, so a cleanup that went by age alone would delete these files and fail the
    // test.
    fs::last_write_time(folder_ / name, fs::last_write_time(folder_ / name) - std::chrono::hours(48));
  }
  ASSERT_FALSE(ReplaceFile(file, "recording\n"));
  ASSERT_FALSE(ReplaceFile(file, "recording, longer\n"));
  std::set<std::string> wanted = players;
  wanted.insert("game.script");
  EXPECT_EQ(NamesIn(folder_), wanted);
  for (const std::string& name : players) EXPECT_EQ(ReadFile(folder_ / name), "mine") << name;
}

TEST_F(PlatformFiles, TryMakingFileBesideMakesNothingThatStays) {
  EXPECT_FALSE(TryMakingFileBeside(folder_ / "game.script"));
  EXPECT_TRUE(NamesIn(folder_).empty());
  EXPECT_TRUE(TryMakingFileBeside(folder_ / "missing" / "game.script"));
}

TEST_F(PlatformFiles, ReadWholeFileReadsARegularFileUpToItsLimit) {
  const fs::path file = folder_ / "script";
  // Seven characters, CR, LF, a zero and 0xFF make 11 bytes. A limit of 11 passes and 10 is
  // refused, so the limit is inclusive.
  const std::string bytes("0 key a\r\n\0\xFF", 11);
  std::ofstream(file, std::ios::binary) << bytes;
  std::string read = "old";
  EXPECT_FALSE(ReadWholeFile(file, bytes.size(), PipesAre::kRefused, read));
  EXPECT_EQ(read, bytes);

  const auto too_large = ReadWholeFile(file, bytes.size() - 1, PipesAre::kRefused, read);
  ASSERT_TRUE(too_large);
  EXPECT_EQ(too_large->kind, ReadFailure::Kind::kTooLarge);
  // The buffer still held the bytes of the first call, so the refusal itself must have cleared it.
  EXPECT_TRUE(read.empty());
}

TEST_F(PlatformFiles, ReadWholeFileRefusesAFolderAndNamesTheSystemsError) {
  std::string read;
  const auto folder = ReadWholeFile(folder_, 100, PipesAre::kRead, read);
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->kind, ReadFailure::Kind::kFolder);
  const auto missing = ReadWholeFile(folder_ / "missing", 100, PipesAre::kRead, read);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->kind, ReadFailure::Kind::kSystem);
  // Comparing with std::errc goes through the portable error condition, so a platform's own error
  // code can match.
  EXPECT_EQ(missing->error, std::errc::no_such_file_or_directory);
}

TEST_F(PlatformFiles, MakePrivateFoldersMakesEveryMissingLevelAndAcceptsAnExistingOne) {
  const fs::path deep = folder_ / "a" / "b" / "c";
  EXPECT_FALSE(MakePrivateFolders(deep));
  EXPECT_TRUE(fs::is_directory(deep));
  EXPECT_FALSE(MakePrivateFolders(deep));
}

// The file blocks the path once as its last level and once as a parent, and must survive both
// attempts unchanged.
TEST_F(PlatformFiles, MakePrivateFoldersRefusesAFileInTheWay) {
  std::ofstream(folder_ / "a-file") << "not a folder";
  EXPECT_TRUE(MakePrivateFolders(folder_ / "a-file"));
  EXPECT_TRUE(MakePrivateFolders(folder_ / "a-file" / "below"));
  EXPECT_EQ(ReadFile(folder_ / "a-file"), "not a folder");
}

TEST(PlatformProgram, ExecutableFileIsThisTestProgram) {
  const fs::path self = ExecutableFile();
  ASSERT_FALSE(self.empty());
  EXPECT_TRUE(self.is_absolute()) << self;
  EXPECT_TRUE(fs::is_regular_file(self)) << self;
  // Ties the test to the name of the built executable; stem() drops an extension such as .exe.
  EXPECT_EQ(self.stem().string(), "platform_tests") << self;
}

TEST(PlatformProgram, StateFolderEndsInTheProgramsName) {
  const auto folder = StateFolder("glidebox");
  ASSERT_TRUE(folder);  // the test account has a home
  EXPECT_TRUE(folder->is_absolute()) << *folder;
  EXPECT_EQ(folder->filename().string(), "glidebox");
}

TEST(PlatformTime, LocalTimeIsACalendarTimeThatMapsBackToTheSameInstant) {
  // The first instant is one day after the epoch because instant 0 falls in 1969 in zones west of
  // Greenwich, where tm_year, counted from 1900, would be 69 and fail the check.
  for (const std::time_t when : {std::time_t{0} + 86400, std::time_t{951782400}, std::time_t{1714563187}}) {
    std::tm local = LocalTime(when);
    EXPECT_GE(local.tm_year, 70);
    EXPECT_GE(local.tm_mday, 1);
    // mktime may normalize the tm it is given, so the fields are checked before this call.
    EXPECT_EQ(std::mktime(&local), when);
  }
}

}  // namespace
}  // namespace glidebox::platform
