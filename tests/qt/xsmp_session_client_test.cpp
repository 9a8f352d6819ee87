// The session client against a real session manager (the tests' own, run as a
// child process): what the manager hears for each answer, what the program
// hears for each of the manager's messages, and the manager's death.
#include <QCoreApplication>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "screen/window_system/qt/xsmp_session_client.h"
#include "tests/frame/temporary_folder.h"

extern char** environ;

namespace glidebox::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr auto kPatience = std::chrono::seconds(20);

// The manager as a child process: commands on its standard input, its event
// lines read while Qt's events (the client's socket) are processed.
class Manager {
 public:
  explicit Manager(const std::filesystem::path& authority) {
    int to_child[2];
    int from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, to_child[1]);
    posix_spawn_file_actions_addclose(&actions, from_child[0]);
    const std::string program = GLIDEBOX_TEST_SESSION_MANAGER;
    const std::string file = authority.string();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(file.c_str()), nullptr};
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);
    input_ = to_child[1];
    output_ = from_child[0];
    const std::vector<std::string> first = Until("listening ");
    if (!first.empty() && first.back().rfind("listening ", 0) == 0) address_ = first.back().substr(10);
  }
  ~Manager() {
    Kill();
    close(input_);
    close(output_);
  }
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;

  const std::string& address() const { return address_; }

  void Send(const std::string& command) {
    const std::string line = command + "\n";
    ASSERT_EQ(write(input_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }

  // The event lines up to and including the first that starts with `wanted`
  // (all of them, when it never comes).
  std::vector<std::string> Until(const std::string& wanted) {
    std::vector<std::string> lines;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      if (NextLine(lines) && lines.back().rfind(wanted, 0) == 0) return lines;
    }
    ADD_FAILURE() << "the manager never said " << wanted;
    return lines;
  }

  // The event lines of the next half second, while Qt's events are processed.
  std::vector<std::string> Quiet() {
    std::vector<std::string> lines;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < end) NextLine(lines);
    return lines;
  }

  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  // Processes Qt's events and reads what the manager wrote; true when a line was added.
  bool NextLine(std::vector<std::string>& lines) {
    QCoreApplication::processEvents();
    const std::size_t end = buffer_.find('\n');
    if (end != std::string::npos) {
      lines.push_back(buffer_.substr(0, end));
      buffer_.erase(0, end + 1);
      return true;
    }
    pollfd fd{output_, POLLIN, 0};
    if (poll(&fd, 1, 10) > 0) {
      char chunk[512];
      const ssize_t got = read(output_, chunk, sizeof chunk);
      if (got > 0) buffer_.append(chunk, static_cast<std::size_t>(got));
    }
    return false;
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string buffer_;
  std::string address_;
};

class Heard : public DesktopSession::Listener {
 public:
  std::vector<std::string> what;
  void QueryEndSession() override { what.push_back("query"); }
  void WithdrawQuery() override { what.push_back("withdrawn"); }
  void EndSession() override { what.push_back("end"); }
};

std::vector<std::string> Interactions(const std::vector<std::string>& lines) {
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    if (line.rfind("InteractRequest", 0) == 0 || line.rfind("InteractDone", 0) == 0) found.push_back(line);
  }
  return found;
}

// Processes Qt's events while the client is still registering.
void WhileConnecting(const XsmpSessionClient& client) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (client.state() == XsmpSessionClient::State::kConnecting && std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents();
    poll(nullptr, 0, 5);
  }
}

class SessionClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ICEAUTHORITY", (folder_.path() / "ICEauthority").c_str(), 1);
    ASSERT_FALSE(manager_.address().empty());
    client_ = XsmpSessionClient::Start(manager_.address(), "/usr/games/glidebox");
    ASSERT_NE(client_, nullptr);
    client_->Listen(heard_);
    manager_.Until("registered");
    // The manager's first checkpoint is agreed to without a word to the program.
    EXPECT_EQ(manager_.Until("SaveYourselfDone").back(), "SaveYourselfDone success=True");
    WhileConnecting(*client_);
    ASSERT_TRUE(client_->connected());
  }

  // Logs off and processes events until the program is asked.
  void AskLogOff() {
    manager_.Send("logoff");
    const std::vector<std::string> lines = manager_.Until("sent Interact");
    EXPECT_THAT(Interactions(lines), ElementsAre("InteractRequest Normal"));
    manager_.Quiet();
    ASSERT_THAT(heard_.what, ElementsAre("query"));
  }

  TemporaryFolder folder_;
  Manager manager_{folder_.path() / "ICEauthority"};
  Heard heard_;
  std::unique_ptr<XsmpSessionClient> client_;
};

TEST_F(SessionClientTest, ALogOffWithoutLeaveToAskIsAgreedToAtOnce) {
  for (const char* command : {"logoff none", "logoff errors", "checkpoint"}) {
    SCOPED_TRACE(command);
    manager_.Send(command);
    const std::vector<std::string> lines = manager_.Until("SaveYourselfDone");
    EXPECT_EQ(lines.back(), "SaveYourselfDone success=True");
    EXPECT_THAT(Interactions(lines), IsEmpty());
  }
  EXPECT_THAT(heard_.what, IsEmpty());
}

TEST_F(SessionClientTest, NoCancelsTheLogOffWithOneInteractDone) {
  AskLogOff();
  client_->AnswerQuery(false);
  std::vector<std::string> lines = manager_.Until("SaveYourselfDone");
  EXPECT_THAT(Interactions(lines), ElementsAre("InteractDone cancel=True"));
  const std::vector<std::string> after = manager_.Quiet();  // the manager's ShutdownCancelled arrives
  EXPECT_THAT(Interactions(after), IsEmpty());
  EXPECT_THAT(heard_.what, ElementsAre("query"));
  EXPECT_TRUE(client_->connected());
}

TEST_F(SessionClientTest, YesLetsTheLogOffGoAheadAndDieEndsTheSession) {
  AskLogOff();
  client_->AnswerQuery(true);
  client_->AnswerQuery(false);  // one answer per query: this one goes nowhere
  std::vector<std::string> lines = manager_.Until("SaveYourselfDone");
  EXPECT_EQ(lines.back(), "SaveYourselfDone success=True");
  EXPECT_THAT(Interactions(lines), ElementsAre("InteractDone cancel=False"));
  EXPECT_THAT(Interactions(manager_.Quiet()), IsEmpty());
  manager_.Send("die");
  manager_.Quiet();
  EXPECT_THAT(heard_.what, ElementsAre("query", "end"));
  client_.reset();  // the program ends: it leaves the session
  manager_.Until("CloseConnection");
}

TEST_F(SessionClientTest, ACancelWhileThePlayerIsAskedWithdrawsTheQuery) {
  AskLogOff();
  manager_.Send("cancel");
  EXPECT_EQ(manager_.Until("SaveYourselfDone").back(), "SaveYourselfDone success=True");
  EXPECT_THAT(heard_.what, ElementsAre("query", "withdrawn"));
  client_->AnswerQuery(false);  // the player's late answer goes nowhere
  EXPECT_THAT(Interactions(manager_.Quiet()), IsEmpty());
}

TEST_F(SessionClientTest, ACancelBeforeTheTurnToAskAsksNobody) {
  manager_.Send("hold");
  manager_.Send("logoff");
  manager_.Until("InteractRequest");
  manager_.Send("cancel");
  EXPECT_EQ(manager_.Until("SaveYourselfDone").back(), "SaveYourselfDone success=True");
  EXPECT_THAT(heard_.what, IsEmpty());
}

// libICE's default I/O error handler would end this test process here.
TEST_F(SessionClientTest, TheManagersDeathClosesTheConnectionAndWithdrawsTheQuery) {
  AskLogOff();
  manager_.Kill();
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (client_->connected() && std::chrono::steady_clock::now() < deadline) QCoreApplication::processEvents();
  EXPECT_FALSE(client_->connected());
  EXPECT_THAT(heard_.what, ElementsAre("query", "withdrawn"));
  client_->AnswerQuery(true);  // nothing left to answer
}

// Each is told in one line of the program's own, whatever libICE says.
TEST(SessionClient, AManagerThatCannotBeReachedIsReportedInOneLineAndLeftAlone) {
  for (const char* address :
       {"local/nowhere:/nonexistent/glidebox-no-manager", "garbage", ",,,,,", "tcp/256.256.256.256:1,unix/:"}) {
    SCOPED_TRACE(address);
    Heard heard;
    ::testing::internal::CaptureStderr();
    std::unique_ptr<XsmpSessionClient> client = XsmpSessionClient::Start(address, "glidebox");
    ASSERT_NE(client, nullptr);
    client->Listen(heard);
    WhileConnecting(*client);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(client->state(), XsmpSessionClient::State::kGone);
    EXPECT_THAT(heard.what, IsEmpty());
    EXPECT_EQ(said.rfind("glidebox: the session manager cannot be reached (", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    client->AnswerQuery(true);  // nothing to answer
  }
}

TEST(SessionClient, TheManagersAddressIsTakenFromTheEnvironment) {
  setenv("SESSION_MANAGER", "local/host:/tmp/.ICE-unix/1", 1);
  EXPECT_EQ(TakeSessionManagerAddress(), "local/host:/tmp/.ICE-unix/1");
  EXPECT_EQ(std::getenv("SESSION_MANAGER"), nullptr);  // Qt will not see it
  EXPECT_EQ(TakeSessionManagerAddress(), std::nullopt);
  setenv("SESSION_MANAGER", "", 1);
  EXPECT_EQ(TakeSessionManagerAddress(), std::nullopt);
}

}  // namespace
}  // namespace glidebox::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
