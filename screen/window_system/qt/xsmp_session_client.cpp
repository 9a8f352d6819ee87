/*
 * Forks a helper process that talks to the session manager, and exchanges text lines with it over
 * a socket pair. Once Listen has made the notifier, Qt wakes ReadLines, which cuts the stream into
 * lines; Heard turns them into state changes or calls on the listener, and AnswerQuery sends the
 * reply back. Gone and the destructor both close the socket before Reap waits for the child, since
 * that closing is what tells the child to leave.
 */
#include "screen/window_system/qt/xsmp_session_client.h"

#include <QObject>
#include <QSocketNotifier>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "screen/window_system/qt/xsmp_session_process.h"

namespace glidebox {

namespace {

constexpr const char* kProgramName = "glidebox";

void Tell(const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", kProgramName, line.c_str());
  std::fflush(stderr);
}

}  // namespace

std::optional<std::string> TakeSessionManagerAddress() {
  const char* value = std::getenv("SESSION_MANAGER");
  if (value == nullptr) return std::nullopt;
  // Copied first: unsetenv may invalidate the pointer getenv returned.
  std::string address = value;
  unsetenv("SESSION_MANAGER");
  if (address.empty()) return std::nullopt;
  return address;
}

std::unique_ptr<XsmpSessionClient> XsmpSessionClient::Start(const std::string& address, const std::string& program) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    Tell(std::string("the session manager cannot be reached (") + std::strerror(errno) + "); the game runs without it");
    return nullptr;
  }
  // Taken before the fork, since in the child getpid would give the child's own number.
  const pid_t player = ::getpid();
  const pid_t process = ::fork();
  if (process < 0) {
    // The closes below may overwrite errno.
    const int error = errno;
    ::close(ends[0]);
    ::close(ends[1]);
    Tell(std::string("the session manager cannot be reached (") + std::strerror(error) + "); the game runs without it");
    return nullptr;
  }
  if (process == 0) {
    ::close(ends[0]);
    xsmp::RunSessionProcess(ends[1], address, program, player);
  }
  ::close(ends[1]);
  // With the child's end closed on this side, the child's exit reads as end of file here.
  return std::unique_ptr<XsmpSessionClient>(new XsmpSessionClient(process, ends[0]));
}

XsmpSessionClient::XsmpSessionClient(pid_t process, int socket) : process_(process), socket_(socket) {}

XsmpSessionClient::~XsmpSessionClient() {
  notifier_.reset();
  if (socket_ >= 0) ::close(socket_);  // the session process leaves the session and ends
  Reap();
}

int XsmpSessionClient::Reap() {
  int status = 0;
  // Gone may have reaped already and left -1, which kill and waitpid would take as a whole group
  // of processes.
  if (process_ <= 0) return status;
  // It leaves within a second whatever the manager does; a little more, and it is stopped.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  // Zero means still running; the child's number or an error ends the loop.
  while (::waitpid(process_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > give_up) {
      ::kill(process_, SIGKILL);
      ::waitpid(process_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  process_ = -1;
  return status;
}

void XsmpSessionClient::Listen(Listener& listener) {
  listener_ = &listener;
  if (socket_ < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(socket_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { ReadLines(); });
}

void XsmpSessionClient::Send(const char* line) {
  if (socket_ < 0) return;
  const std::string text = std::string(line) + "\n";
  // The session process reads at once; MSG_NOSIGNAL: one that has died is no signal for the program.
  ::send(socket_, text.data(), text.size(), MSG_NOSIGNAL);
}

void XsmpSessionClient::AnswerQuery(bool agree) {
  // One answer for each query: a second one, or one after a withdrawal, finds asking_ cleared and
  // sends nothing.
  if (!connected() || !asking_) return;
  asking_ = false;
  Send(agree ? "yes" : "no");
}

void XsmpSessionClient::ReadLines() {
  char chunk[512];
  const ssize_t got = ::read(socket_, chunk, sizeof chunk);
  // Nothing is lost by returning: the notifier fires again while bytes wait.
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (got <= 0) {
    Gone("");
    return;
  }
  input_.append(chunk, static_cast<std::size_t>(got));
  // A chunk may end inside a line: after "query\nwith", "query" is handled and "with" stays for
  // the next read. Heard may close the socket through Gone, hence the check before each line.
  for (std::size_t end; socket_ >= 0 && (end = input_.find('\n')) != std::string::npos;) {
    const std::string line = input_.substr(0, end);
    input_.erase(0, end + 1);
    Heard(line);
  }
}

void XsmpSessionClient::Heard(const std::string& line) {
  // Without a space, find gives npos and the whole line is the word.
  const std::string word = line.substr(0, line.find(' '));
  const std::string rest = line.size() > word.size() ? line.substr(word.size() + 1) : std::string();
  if (word == "connected") {
    state_ = State::kConnected;
  } else if (word == "failed") {
    Gone(rest);
  } else if (word == "note") {
    Tell(rest);
  } else if (word == "lost") {
    Gone("");
  } else if (state_ != State::kConnected || listener_ == nullptr) {
    return;
  } else if (word == "query") {
    // Set before the call, so that the listener may answer from inside it.
    asking_ = true;
    listener_->QueryEndSession();
  } else if (word == "withdraw") {
    if (std::exchange(asking_, false)) listener_->WithdrawQuery();
  } else if (word == "end") {
    asking_ = false;
    listener_->EndSession();
  }
}

void XsmpSessionClient::Gone(const std::string& why) {
  const State was = state_;
  state_ = State::kGone;
  notifier_.reset();
  ::close(socket_);
  socket_ = -1;
  // Reaped before the message is chosen, as the wait status tells a crash from a plain end.
  const int status = Reap();
  if (was == State::kConnecting) {
    std::string reason = why;
    if (reason.empty()) {
      // libICE failed on what the peer sent, in the session process alone.
      reason = WIFSIGNALED(status) ? "what it sent made the session client fail" : "the connection broke";
    }
    Tell("the session manager cannot be reached (" + reason + "); the game runs without it");
    return;
  }
  Tell("the connection to the session manager is lost; the game goes on without it");
  // The player's answer has nowhere to go now, so an open question is taken back.
  if (std::exchange(asking_, false) && listener_ != nullptr) listener_->WithdrawQuery();
}

}  // namespace glidebox
