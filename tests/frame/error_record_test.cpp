/*
 * Writes error records into temporary folders and checks what ends up on disk: the exact text, the
 * permissions, how an earlier record is replaced and which leftover files are cleared away. Write
 * answers with a bool and reports trouble on standard error, so the failure tests check both. A
 * store that keeps nothing on purpose succeeds silently, while one that has no folder fails with a
 * message. The fixture at the end covers the choice of the default folder, which depends on
 * environment variables.
 */
#include "frame/error_record.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "tests/frame/temporary_folder.h"
#include "tests/support/read_file.h"

namespace glidebox {
namespace {

using testing::ReadFile;

using testing::TemporaryFolder;

// Masks off the file type and keeps the permission bits along with setuid, setgid and sticky, so a
// stray special bit also breaks a comparison with 0600. If stat fails, the expectation reports it
// and the zeroed struct gives 0.
mode_t ModeOf(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(ErrorRecordTime, IsYearMonthDayAndTimeWithLeadingZeros) {
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 stand for January 2024. Month, day,
  // hour, minute and second all print as one digit unless padded.
  local.tm_year = 2024 - 1900;
  local.tm_mon = 0;
  local.tm_mday = 5;
  local.tm_hour = 9;
  local.tm_min = 3;
  local.tm_sec = 7;
  EXPECT_EQ(FormatRecordTime(local), "2024/01/05 09:03:07");
}

TEST(ErrorRecordStore, WritesOneKeyValuePerLineInAFolderOnlyTheUserCanRead) {
  TemporaryFolder temporary;
  const auto folder = temporary.path() / "state" / "glidebox";  // neither exists yet
  ErrorRecordStore store(folder);

  ASSERT_TRUE(store.Write({"glidebox", 321, 5, "2024/05/01 12:34:56"}));

  EXPECT_EQ(ReadFile(folder / ErrorRecordStore::kFileName),
            "module=glidebox\nstatement=321\nerror=5\ntime=2024/05/01 12:34:56\n");
  EXPECT_EQ(ModeOf(folder), 0700u);
  // The parent folder that had to be made on the way is private too, not just the last one.
  EXPECT_EQ(ModeOf(temporary.path() / "state"), 0700u);
  EXPECT_EQ(ModeOf(folder / ErrorRecordStore::kFileName), 0600u);
}

TEST(ErrorRecordStore, ReplacesThePreviousRecordAndLeavesNoTemporaryFileBehind) {
  TemporaryFolder temporary;
  ErrorRecordStore store(temporary.path());
  ASSERT_TRUE(store.Write({"glidebox", 1, 5, "2024/05/01 12:00:00"}));
  // A hard link keeps the first file alive: an atomic replace gives the name a
  // new file instead of rewriting the old one in place.
  const auto record = temporary.path() / ErrorRecordStore::kFileName;
  const auto earlier = temporary.path() / "earlier";
  std::filesystem::create_hard_link(record, earlier);

  ASSERT_TRUE(store.Write({"glidebox", 65535, 1002, "2024/05/02 08:00:00"}));

  EXPECT_EQ(ReadFile(record), "module=glidebox\nstatement=65535\nerror=1002\ntime=2024/05/02 08:00:00\n");
  EXPECT_EQ(ReadFile(earlier), "module=glidebox\nstatement=1\nerror=5\ntime=2024/05/01 12:00:00\n");
  // Checked again because the replacement is a new file with permissions of its own, not those of
  // the first record.
  EXPECT_EQ(ModeOf(record), 0600u);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(temporary.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // Comparing the whole listing makes any forgotten temporary file show up as an extra name. The
  // expected names must stand in sorted order, as the listing was sorted.
  EXPECT_EQ(names, (std::vector<std::string>{"earlier", ErrorRecordStore::kFileName}));
}

// What a program killed while writing the record leaves behind is removed by the
// next record written; the user's own files, whatever their names and age, and
// anything that is not surely such a leftover stay.
TEST(ErrorRecordStore, TheNextRecordRemovesOnlyTemporaryFilesThatAKilledWriteLeft) {
  TemporaryFolder temporary;
  const auto& folder = temporary.path();
  // Makes a file and sets its time back 48 hours, so the files that must stay are as old as the
  // leftovers and cannot be spared for being recent. The stream closes at the end of its
  // statement, before the time is changed; a later flush would make the file new again.
  const auto make = [&](const std::filesystem::path& path) {
    std::ofstream(path) << "partial";
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(48));
  };
  make(folder / ".last_error.glidebox-a8Zk3Q");  // left by a killed write
  make(folder / ".last_error.glidebox-Q0x9yT");
  // Near misses of the leftover pattern, which ends in six letters or digits: no leading dot,
  // seven characters (a8Zk3Q7), a hyphen among the six (a8-k3Q), another base name. The last two
  // names fit the pattern fully, so only their file type can save them.
  const std::vector<std::string> kept = {
      "last_error.backup",
      "last_error.2024v1",
      "last_error.a8Zk3Q",  // the user's own
      ".last_error.glidebox-a8Zk3Q7",
      ".last_error.glidebox-a8-k3Q",
      ".other.glidebox-a8Zk3Q",
      ".last_error.glidebox-d1r3ct",  // a folder
      ".last_error.glidebox-l1nk0K",  // a link
  };
  // These two are made below as a folder and a link; a plain file made here first would be in
  // their way.
  for (const std::string& name : kept) {
    if (name.find("d1r3ct") == std::string::npos && name.find("l1nk0K") == std::string::npos) make(folder / name);
  }
  std::filesystem::create_directory(folder / ".last_error.glidebox-d1r3ct");
  // The link's target is itself an old plain file, so a cleanup that looked through the link would
  // take it for a leftover.
  make(folder / "elsewhere");
  std::filesystem::create_symlink(folder / "elsewhere", folder / ".last_error.glidebox-l1nk0K");
  std::filesystem::create_directory(folder / "sub");
  make(folder / "sub" / ".last_error.glidebox-a8Zk3Q");  // not the record's folder

  ErrorRecordStore store(folder);
  ASSERT_TRUE(store.Write({"glidebox", 1, 5, "2024/05/01 12:00:00"}));

  std::vector<std::string> names;
  // The iterator does not descend, so "sub" counts as one name and the file inside it is checked
  // separately below.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // The two leftovers are absent from this list, so a single comparison proves both that they went
  // and that everything else stayed.
  std::vector<std::string> wanted = kept;
  wanted.insert(wanted.end(), {"elsewhere", "sub", ErrorRecordStore::kFileName});
  std::sort(names.begin(), names.end());
  std::sort(wanted.begin(), wanted.end());
  EXPECT_EQ(names, wanted);
  EXPECT_EQ(ReadFile(folder / "last_error.backup"), "partial");
  EXPECT_TRUE(std::filesystem::exists(folder / "sub" / ".last_error.glidebox-a8Zk3Q"));
}

TEST(ErrorRecordStore, AStoreKeepingNothingWritesAndSaysNothing) {
  const ErrorRecordStore store = ErrorRecordStore::KeepingNothing();
  ::testing::internal::CaptureStderr();
  // True although nothing is stored: keeping no record is a choice here, not a failure.
  EXPECT_TRUE(store.Write({"glidebox", 1, 5, "2024/05/01 12:00:00"}));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(store.file());
}

TEST(ErrorRecordStore, AFolderThatCannotBeMadeIsReportedOnceAndLosesNothing) {
  TemporaryFolder temporary;
  const auto blocker = temporary.path() / "a-file";
  std::ofstream(blocker) << "not a folder";
  // A path below a plain file cannot be created by any user, root included, whereas a folder
  // closed by permissions would not stop root.
  ErrorRecordStore store(blocker / "glidebox");

  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(store.Write({"glidebox", 1, 5, "2024/05/01 12:00:00"}));
  const std::string said = ::testing::internal::GetCapturedStderr();

  EXPECT_NE(said.find("error record"), std::string::npos) << said;
  // The message has to name the path, so that the user can tell which folder was refused.
  EXPECT_NE(said.find(blocker.string()), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(ReadFile(blocker), "not a folder");
}

TEST(ErrorRecordStore, WithoutAFolderNothingIsWritten) {
  ErrorRecordStore store(std::nullopt);
  ::testing::internal::CaptureStderr();
  // Unlike KeepingNothing, a store given nullopt treats the record as lost: it returns false and
  // says so.
  EXPECT_FALSE(store.Write({"glidebox", 1, 5, "2024/05/01 12:00:00"}));
  EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
}

// The environment belongs to the whole process, so both variables are saved before each test and
// put back after it; otherwise later tests in the same program would see the made-up folders.
class DefaultFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    Save("XDG_STATE_HOME", saved_state_);
    Save("HOME", saved_home_);
  }
  void TearDown() override {
    Restore("XDG_STATE_HOME", saved_state_);
    Restore("HOME", saved_home_);
  }

 private:
  static void Save(const char* name, std::optional<std::string>& into) {
    // Copies the text, since the pointer from getenv may no longer be valid once setenv changes
    // the variable. An unset variable leaves the optional empty.
    if (const char* value = std::getenv(name)) into = value;
  }
  static void Restore(const char* name, const std::optional<std::string>& value) {
    // A variable that was unset is removed again, because unset and set to an empty string are
    // different states.
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  std::optional<std::string> saved_state_;
  std::optional<std::string> saved_home_;
};

TEST_F(DefaultFolder, FollowsXdgStateHomeElseTheHomeFolder) {
  ::setenv("HOME", "/home/player", 1);
  ::setenv("XDG_STATE_HOME", "/var/state/player", 1);
  EXPECT_EQ(ErrorRecordStore::DefaultFolder(), std::filesystem::path("/var/state/player/glidebox"));

  ::unsetenv("XDG_STATE_HOME");
  // With XDG_STATE_HOME gone, the folder comes from HOME with .local/state added, and the
  // program's own name is still appended.
  EXPECT_EQ(ErrorRecordStore::DefaultFolder(), std::filesystem::path("/home/player/.local/state/glidebox"));

  // A relative XDG_STATE_HOME would put the record wherever the program was started.
  ::setenv("XDG_STATE_HOME", "relative/state", 1);
  EXPECT_EQ(ErrorRecordStore::DefaultFolder(), std::filesystem::path("/home/player/.local/state/glidebox"));
}

}  // namespace
}  // namespace glidebox
