// The POSIX platform's files where only POSIX has them: named pipes, devices and
// sockets to read, locks on temporary files, and a writer killed mid-write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "tests/frame/temporary_folder.h"
#include "tests/support/read_file.h"

namespace glidebox::platform {
namespace {

namespace fs = std::filesystem;
using glidebox::testing::ReadFile;
using glidebox::testing::TemporaryFolder;

std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

std::optional<ReadFailure::Kind> KindOfRefusal(const fs::path& file, PipesAre pipes = PipesAre::kRefused) {
  std::string read;
  const std::optional<ReadFailure> failure = ReadWholeFile(file, 1024, pipes, read);
  if (!failure) return std::nullopt;
  return failure->kind;
}

// None of these is read, and none makes the reader wait: not a named pipe
// nobody writes to, not a device that never ends.
TEST(PosixReadWholeFile, RefusesWhatIsNotAFileWithoutWaiting) {
  TemporaryFolder folder;
  const fs::path fifo = folder.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(KindOfRefusal(fifo), ReadFailure::Kind::kPipe);
  EXPECT_EQ(KindOfRefusal("/dev/zero"), ReadFailure::Kind::kDevice);
  EXPECT_EQ(KindOfRefusal("/dev/null", PipesAre::kRead), ReadFailure::Kind::kDevice);

  const fs::path socket_file = folder.path() / "socket";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket_file.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // A socket cannot even be opened as a file: the system's error says so.
  std::string read;
  const auto failure = ReadWholeFile(socket_file, 1024, PipesAre::kRead, read);
  ::close(listener);
  ASSERT_TRUE(failure);
  EXPECT_TRUE(failure->kind == ReadFailure::Kind::kSocket || failure->kind == ReadFailure::Kind::kSystem);
}

// A sparse file far larger than the limit is refused by its size, unread.
TEST(PosixReadWholeFile, RefusesAHugeSparseFileByItsSize) {
  TemporaryFolder folder;
  const fs::path file = folder.path() / "sparse";
  std::ofstream(file) << "";
  fs::resize_file(file, std::uintmax_t{2} << 30);
  EXPECT_EQ(KindOfRefusal(file), ReadFailure::Kind::kTooLarge);
}

TEST(PosixReadWholeFile, ReadsAPipeWhenPipesAreRead) {
  TemporaryFolder folder;
  const fs::path fifo = folder.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << "0 key a\n"; });
  std::string read;
  EXPECT_FALSE(ReadWholeFile(fifo, 1024, PipesAre::kRead, read));
  writer.join();
  EXPECT_EQ(read, "0 key a\n");
}

// A temporary file that a replacement in progress holds locked is not a
// leftover, however young or old; one that nobody holds is, at once.
TEST(PosixReplaceFile, RemovesOnlyTemporariesThatNobodyIsWriting) {
  TemporaryFolder folder;
  const fs::path file = folder.path() / "game.script";
  const fs::path left = folder.path() / ".game.script.glidebox-a8Zk3Q";
  const fs::path writing = folder.path() / ".game.script.glidebox-Q0x9yT";
  std::ofstream(left) << "partial";
  std::ofstream(writing) << "partial";
  const int held = ::open(writing.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  fs::create_directory(folder.path() / ".game.script.glidebox-d1r3ct");
  fs::create_symlink(file, folder.path() / ".game.script.glidebox-l1nk0K");

  ASSERT_FALSE(ReplaceFile(file, "recording\n"));
  ::close(held);
  EXPECT_EQ(NamesIn(folder.path()),
            (std::set<std::string>{"game.script", ".game.script.glidebox-Q0x9yT", ".game.script.glidebox-d1r3ct",
                                   ".game.script.glidebox-l1nk0K"}));
  ASSERT_FALSE(ReplaceFile(file, "recording\n"));  // now nobody holds it
  EXPECT_FALSE(fs::exists(writing));
}

// A writer killed while its temporary file exists (here while it writes a
// large file) leaves it behind; the next replacement removes it at once.
TEST(PosixReplaceFile, WhatAWriterKilledMidWriteLeftGoesWithTheNextReplacement) {
  TemporaryFolder folder;
  const fs::path file = folder.path() / "game.script";
  ASSERT_FALSE(ReplaceFile(file, "before\n"));
  bool caught = false;
  for (std::size_t size = std::size_t{16} << 20; !caught && size <= (std::size_t{512} << 20); size *= 2) {
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      const std::string bytes(size, 'k');
      ReplaceFile(file, bytes);
      ::_exit(0);
    }
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!caught && std::chrono::steady_clock::now() < give_up) {
      caught = NamesIn(folder.path()).size() > 1;
      int status = 0;
      if (!caught && ::waitpid(writer, &status, WNOHANG) == writer) break;  // it finished first: try larger
    }
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    caught = caught && NamesIn(folder.path()).size() > 1;
  }
  ASSERT_TRUE(caught) << "the writer was never caught with its temporary file";

  ASSERT_FALSE(ReplaceFile(file, "after\n"));
  EXPECT_EQ(NamesIn(folder.path()), std::set<std::string>{"game.script"});
  EXPECT_EQ(ReadFile(file), "after\n");
}

TEST(PosixTryMakingFileBeside, FailsWhereNoFileCanBeMade) {
  // Nobody, not even the superuser, makes files among a process's entries.
  EXPECT_TRUE(TryMakingFileBeside("/proc/self/game.script"));
}

}  // namespace
}  // namespace glidebox::platform
