#include "screen/window_system/qt/xsmp_session_process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

namespace glidebox::xsmp {

namespace {

int g_socket = -1;
// Said when the connection takes too long: made before the alarm can ring, as
// its handler may only write.
char g_no_answer[96] = "";

void WriteAll(const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(g_socket, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the program has gone: nobody to tell
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

void Say(const std::string& line) {
  const std::string text = line + "\n";
  WriteAll(text.data(), text.size());
}

void NoAnswer(int /*signal*/) {
  WriteAll(g_no_answer, std::strlen(g_no_answer));
  ::_exit(0);
}

// Where the client stands in a save of the session.
enum class SaveStep : std::uint8_t {
  kNone,              // no save in progress, or answered
  kAwaitingInteract,  // a log-off: leave to ask the player was requested
  kAsking,            // the program was asked; its answer is awaited
};

struct Session {
  SmcConn smc = nullptr;
  IceConn ice = nullptr;
  SaveStep save = SaveStep::kNone;
  bool connected = false;
  bool broken = false;
  std::string reason;  // a protocol error met while connecting
};

Session g_session;

void Interact(SmcConn /*smc*/, SmPointer /*data*/) {
  if (g_session.save != SaveStep::kAwaitingInteract) return;
  g_session.save = SaveStep::kAsking;
  Say("query");
}

void SaveYourself(SmcConn smc, SmPointer data, int /*save_type*/, Bool shutdown, int interact_style, Bool /*fast*/) {
  // A log-off that lets us interact: the question waits for the manager's turn.
  if (shutdown && interact_style == SmInteractStyleAny && g_session.save == SaveStep::kNone &&
      SmcInteractRequest(smc, SmDialogNormal, &Interact, data)) {
    g_session.save = SaveStep::kAwaitingInteract;
    return;
  }
  // A checkpoint, or a log-off that lets nobody be asked (an error dialog is
  // no place for the question): nothing to save, agreed at once.
  SmcSaveYourselfDone(smc, True);
}

void Die(SmcConn /*smc*/, SmPointer /*data*/) {
  g_session.save = SaveStep::kNone;
  Say("end");
}

void SaveComplete(SmcConn /*smc*/, SmPointer /*data*/) {}

// Another client refused the log-off, or the manager called it off.
void ShutdownCancelled(SmcConn smc, SmPointer /*data*/) {
  const SaveStep step = g_session.save;
  if (step == SaveStep::kNone) return;
  g_session.save = SaveStep::kNone;
  if (step == SaveStep::kAsking) Say("withdraw");
  SmcSaveYourselfDone(smc, True);
}

void Answer(bool agree) {
  if (g_session.save != SaveStep::kAsking) return;
  g_session.save = SaveStep::kNone;
  // No cancels the whole log-off; the save itself, with nothing to save, succeeded.
  SmcInteractDone(g_session.smc, agree ? False : True);
  SmcSaveYourselfDone(g_session.smc, True);
}

// libICE's default handlers end the process; ours note the fault, and the
// connection is given up once libICE has returned.
void IoError(IceConn /*ice*/) { g_session.broken = true; }

void ProtocolError(const char* protocol, int opcode, int error_class, int severity) {
  char text[160];
  std::snprintf(text, sizeof text, "the session manager reports an %s error (class %d, message %d)", protocol,
                error_class, opcode);
  if (g_session.connected) {
    Say(std::string("note ") + text);
  } else {
    g_session.reason = text;
  }
  if (severity != IceCanContinue) g_session.broken = true;
}

void IceError(IceConn /*ice*/, Bool /*swap*/, int opcode, unsigned long /*sequence*/, int error_class, int severity,
              IcePointer /*values*/) {
  ProtocolError("ICE", opcode, error_class, severity);
}

void SmcError(SmcConn /*smc*/, Bool /*swap*/, int opcode, unsigned long /*sequence*/, int error_class, int severity,
              SmPointer /*values*/) {
  ProtocolError("XSMP", opcode, error_class, severity);
}

SmPropValue ValueOf(std::string& text) { return SmPropValue{static_cast<int>(text.size()), text.data()}; }

std::string UserName() {
  const passwd* user = getpwuid(geteuid());
  return user != nullptr && user->pw_name != nullptr ? std::string(user->pw_name) : std::to_string(geteuid());
}

// What the manager records of this client. The game keeps no state that a
// restart could bring back, so the manager is asked not to restart it.
void SetProperties(SmcConn smc, std::string program, pid_t player) {
  std::string user = UserName();
  std::string process = std::to_string(player);
  char restart_never = SmRestartNever;
  SmPropValue program_value = ValueOf(program);
  SmPropValue user_value = ValueOf(user);
  SmPropValue process_value = ValueOf(process);
  SmPropValue hint_value{1, &restart_never};
  SmProp properties[] = {
      {const_cast<char*>(SmProgram), const_cast<char*>(SmARRAY8), 1, &program_value},
      {const_cast<char*>(SmRestartCommand), const_cast<char*>(SmLISTofARRAY8), 1, &program_value},
      {const_cast<char*>(SmCloneCommand), const_cast<char*>(SmLISTofARRAY8), 1, &program_value},
      {const_cast<char*>(SmUserID), const_cast<char*>(SmARRAY8), 1, &user_value},
      {const_cast<char*>(SmProcessID), const_cast<char*>(SmARRAY8), 1, &process_value},
      {const_cast<char*>(SmRestartStyleHint), const_cast<char*>(SmCARD8), 1, &hint_value},
  };
  std::vector<SmProp*> list;
  for (SmProp& property : properties) list.push_back(&property);
  SmcSetProperties(smc, static_cast<int>(list.size()), list.data());
}

// Nothing of the program's stays open here but the socket (moved to 3), and
// nothing this process or libICE says reaches the program's terminal.
void StandAlone(int& socket) {
  if (socket != 3) {
    ::dup2(socket, 3);
    socket = 3;
  }
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  for (int fd = 0; fd <= 2; ++fd) {
    if (null >= 0) ::dup2(null, fd);
  }
  if (::close_range(4, ~0U, 0) != 0) {
    for (int fd = 4; fd < 1024; ++fd) ::close(fd);
  }
  const rlimit no_core{0, 0};  // a fault in libICE leaves no core file behind
  ::setrlimit(RLIMIT_CORE, &no_core);
  std::signal(SIGPIPE, SIG_IGN);  // a manager that has gone is an I/O error, not the end
}

bool Connect(const std::string& address, const std::string& program, pid_t player) {
  IceSetIOErrorHandler(&IoError);
  IceSetErrorHandler(&IceError);
  SmcSetErrorHandler(&SmcError);
  SmcCallbacks callbacks{};
  callbacks.save_yourself.callback = &SaveYourself;
  callbacks.die.callback = &Die;
  callbacks.save_complete.callback = &SaveComplete;
  callbacks.shutdown_cancelled.callback = &ShutdownCancelled;
  const unsigned long mask =
      SmcSaveYourselfProcMask | SmcDieProcMask | SmcSaveCompleteProcMask | SmcShutdownCancelledProcMask;
  std::vector<char> ids(address.begin(), address.end());
  ids.push_back('\0');
  char* client_id = nullptr;
  char error[256] = "";
  g_session.smc = SmcOpenConnection(ids.data(), nullptr, SmProtoMajor, SmProtoMinor, mask, &callbacks, nullptr,
                                    &client_id, sizeof error, error);
  std::free(client_id);
  if (g_session.smc == nullptr || g_session.broken) {
    std::string reason = error[0] != '\0' ? std::string(error) : g_session.reason;
    if (reason.empty()) reason = "no reason given";
    Say("failed " + reason);
    return false;
  }
  g_session.ice = SmcGetIceConnection(g_session.smc);
  SetProperties(g_session.smc, program, player);
  g_session.connected = true;
  return true;
}

// The program has gone: leave the session (within a second, whatever the manager does).
[[noreturn]] void Leave() {
  std::signal(SIGALRM, SIG_DFL);
  ::alarm(1);
  SmcCloseConnection(g_session.smc, 0, nullptr);
  ::_exit(0);
}

// The program's answers, a line each.
void ReadAnswers(std::string& input) {
  char chunk[256];
  const ssize_t got = ::read(g_socket, chunk, sizeof chunk);
  if (got < 0 && errno == EINTR) return;
  if (got <= 0) Leave();
  input.append(chunk, static_cast<std::size_t>(got));
  for (std::size_t end; (end = input.find('\n')) != std::string::npos; input.erase(0, end + 1)) {
    const std::string line = input.substr(0, end);
    if (line == "yes" || line == "no") Answer(line == "yes");
  }
}

}  // namespace

void RunSessionProcess(int socket, const std::string& address, const std::string& program, pid_t player) {
  StandAlone(socket);
  g_socket = socket;
  std::snprintf(g_no_answer, sizeof g_no_answer, "failed it did not answer within %u seconds\n", kConnectSeconds);
  std::signal(SIGALRM, &NoAnswer);
  ::alarm(kConnectSeconds);
  if (!Connect(address, program, player)) ::_exit(0);
  ::alarm(0);
  std::signal(SIGALRM, SIG_DFL);
  Say("connected");

  std::string input;
  for (;;) {
    if (g_session.broken) {
      Say("lost");
      ::_exit(0);
    }
    pollfd fds[] = {{IceConnectionNumber(g_session.ice), POLLIN, 0}, {g_socket, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents != 0) ReadAnswers(input);
    if (fds[0].revents != 0) {
      const IceProcessMessagesStatus status = IceProcessMessages(g_session.ice, nullptr, nullptr);
      if (status != IceProcessMessagesSuccess) g_session.broken = true;
    }
  }
}

}  // namespace glidebox::xsmp
