#include "screen/window_system/qt/xsmp_session_client.h"

// Qt before X11: libICE's headers define Bool, Status, True and False as macros.
#include <QObject>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <pthread.h>
#include <pwd.h>
#include <unistd.h>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

namespace glidebox {

namespace {

constexpr const char* kProgramName = "glidebox";

// The client that owns the one session connection of the process: libICE's
// error handlers are per process and find it here.
XsmpSessionClient* g_client = nullptr;

// Writing to a manager that has gone away raises SIGPIPE, which would end the
// process. While the client works inside libSM and libICE the signal is held
// back and then discarded; the failed write shows as an I/O error instead.
class BrokenPipeHeldBack {
 public:
  BrokenPipeHeldBack() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  }
  ~BrokenPipeHeldBack() {
    if (!was_pending_) {
      const timespec no_wait{0, 0};
      sigtimedwait(&pipe_, nullptr, &no_wait);
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  BrokenPipeHeldBack(const BrokenPipeHeldBack&) = delete;
  BrokenPipeHeldBack& operator=(const BrokenPipeHeldBack&) = delete;

 private:
  sigset_t pipe_;
  sigset_t previous_;
  bool was_pending_ = false;
};

SmPropValue ValueOf(std::string& text) { return SmPropValue{static_cast<int>(text.size()), text.data()}; }

std::string UserName() {
  const passwd* user = getpwuid(geteuid());
  return user != nullptr && user->pw_name != nullptr ? std::string(user->pw_name) : std::to_string(geteuid());
}

// What the manager records of this client. The game keeps no state that a
// restart could bring back, so the manager is asked not to restart it.
void SetProperties(SmcConn smc, std::string program) {
  std::string user = UserName();
  std::string process = std::to_string(getpid());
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

}  // namespace

std::optional<std::string> TakeSessionManagerAddress() {
  const char* value = std::getenv("SESSION_MANAGER");
  if (value == nullptr) return std::nullopt;
  std::string address = value;
  unsetenv("SESSION_MANAGER");
  if (address.empty()) return std::nullopt;
  return address;
}

// Where the client stands in a save of the session.
enum class SaveStep : std::uint8_t {
  kNone,              // no save in progress, or answered
  kAwaitingInteract,  // a log-off: leave to ask the player was requested
  kAsking,            // the program was asked; its answer is awaited
};

struct XsmpSessionClient::Connection {
  SmcConn smc = nullptr;
  IceConn ice = nullptr;
  SaveStep save = SaveStep::kNone;
  bool broken = false;
  int reading = 0;  // IceProcessMessages calls in progress
};

class XsmpSessionClient::Callbacks {
 public:
  static XsmpSessionClient& Client(SmPointer data) { return *static_cast<XsmpSessionClient*>(data); }

  static void SaveYourself(SmcConn smc, SmPointer data, int /*save_type*/, Bool shutdown, int interact_style,
                           Bool /*fast*/) {
    Connection& connection = *Client(data).connection_;
    // A log-off that lets us interact: the question waits for the manager's turn.
    if (shutdown && interact_style == SmInteractStyleAny && connection.save == SaveStep::kNone &&
        SmcInteractRequest(smc, SmDialogNormal, &Interact, data)) {
      connection.save = SaveStep::kAwaitingInteract;
      return;
    }
    // A checkpoint, or a log-off that lets nobody be asked (an error dialog
    // is no place for the question): nothing to save, agreed at once.
    SmcSaveYourselfDone(smc, True);
  }

  static void Interact(SmcConn /*smc*/, SmPointer data) {
    XsmpSessionClient& client = Client(data);
    if (client.connection_->save != SaveStep::kAwaitingInteract) return;
    client.connection_->save = SaveStep::kAsking;
    client.listener_.QueryEndSession();
  }

  static void Die(SmcConn /*smc*/, SmPointer data) {
    XsmpSessionClient& client = Client(data);
    client.connection_->save = SaveStep::kNone;
    client.listener_.EndSession();
  }

  static void SaveComplete(SmcConn /*smc*/, SmPointer /*data*/) {}

  // Another client refused the log-off, or the manager called it off.
  static void ShutdownCancelled(SmcConn smc, SmPointer data) {
    XsmpSessionClient& client = Client(data);
    const SaveStep step = client.connection_->save;
    if (step == SaveStep::kNone) return;
    client.connection_->save = SaveStep::kNone;
    if (step == SaveStep::kAsking) client.listener_.WithdrawQuery();
    SmcSaveYourselfDone(smc, True);
  }

  // libICE's default handlers end the process; ours mark the connection
  // broken, and the client closes it once libICE has returned.
  static void IoError(IceConn ice) {
    if (g_client != nullptr && g_client->connection_->ice == ice) g_client->connection_->broken = true;
  }

  static void IceError(IceConn ice, Bool /*swap*/, int opcode, unsigned long /*sequence*/, int error_class,
                       int severity, IcePointer /*values*/) {
    if (g_client == nullptr || g_client->connection_->ice != ice) return;
    ReportProtocolError("ICE", opcode, error_class, severity);
  }

  static void SmcError(SmcConn smc, Bool /*swap*/, int opcode, unsigned long /*sequence*/, int error_class,
                       int severity, SmPointer /*values*/) {
    if (g_client == nullptr || g_client->connection_->smc != smc) return;
    ReportProtocolError("XSMP", opcode, error_class, severity);
  }

  static void ReportProtocolError(const char* protocol, int opcode, int error_class, int severity) {
    std::fprintf(stderr, "%s: the session manager reports an %s error (class %d, message %d)\n", kProgramName, protocol,
                 error_class, opcode);
    if (severity != IceCanContinue) g_client->connection_->broken = true;
  }
};

XsmpSessionClient::XsmpSessionClient(Listener& listener)
    : listener_(listener), connection_(std::make_unique<Connection>()) {}

std::unique_ptr<XsmpSessionClient> XsmpSessionClient::Connect(const std::string& address, const std::string& program,
                                                              Listener& listener) {
  IceSetIOErrorHandler(&Callbacks::IoError);
  IceSetErrorHandler(&Callbacks::IceError);
  SmcSetErrorHandler(&Callbacks::SmcError);

  std::unique_ptr<XsmpSessionClient> client(new XsmpSessionClient(listener));
  SmcCallbacks callbacks{};
  callbacks.save_yourself.callback = &Callbacks::SaveYourself;
  callbacks.save_yourself.client_data = client.get();
  callbacks.die.callback = &Callbacks::Die;
  callbacks.die.client_data = client.get();
  callbacks.save_complete.callback = &Callbacks::SaveComplete;
  callbacks.save_complete.client_data = client.get();
  callbacks.shutdown_cancelled.callback = &Callbacks::ShutdownCancelled;
  callbacks.shutdown_cancelled.client_data = client.get();
  const unsigned long mask =
      SmcSaveYourselfProcMask | SmcDieProcMask | SmcSaveCompleteProcMask | SmcShutdownCancelledProcMask;

  std::vector<char> ids(address.begin(), address.end());
  ids.push_back('\0');
  char* client_id = nullptr;
  char error[256] = "";
  SmcConn smc = nullptr;
  {
    const BrokenPipeHeldBack held;
    smc = SmcOpenConnection(ids.data(), client.get(), SmProtoMajor, SmProtoMinor, mask, &callbacks, nullptr, &client_id,
                            sizeof error, error);
    std::free(client_id);
    if (smc == nullptr) {
      std::fprintf(stderr, "%s: the session manager cannot be reached (%s); the game runs without it\n", kProgramName,
                   error[0] != '\0' ? error : "no reason given");
      return nullptr;
    }
    g_client = client.get();
    client->connection_->smc = smc;
    client->connection_->ice = SmcGetIceConnection(smc);
    SetProperties(smc, program);
  }
  client->notifier_ =
      std::make_unique<QSocketNotifier>(IceConnectionNumber(client->connection_->ice), QSocketNotifier::Read);
  XsmpSessionClient* self = client.get();
  QObject::connect(client->notifier_.get(), &QSocketNotifier::activated, client->notifier_.get(),
                   [self] { self->ReadMessages(); });
  client->CloseIfBroken();
  return client;
}

XsmpSessionClient::~XsmpSessionClient() {
  if (connected()) {
    notifier_.reset();
    const BrokenPipeHeldBack held;
    SmcCloseConnection(connection_->smc, 0, nullptr);
  }
  if (g_client == this) g_client = nullptr;
}

bool XsmpSessionClient::connected() const { return connection_->smc != nullptr; }

void XsmpSessionClient::AnswerQuery(bool agree) {
  if (!connected() || connection_->save != SaveStep::kAsking) return;
  connection_->save = SaveStep::kNone;
  {
    const BrokenPipeHeldBack held;
    // No cancels the whole log-off; the save itself, with nothing to save, succeeded.
    SmcInteractDone(connection_->smc, agree ? False : True);
    SmcSaveYourselfDone(connection_->smc, True);
  }
  CloseIfBroken();
}

void XsmpSessionClient::ReadMessages() {
  if (!connected()) return;
  IceProcessMessagesStatus status = IceProcessMessagesSuccess;
  {
    const BrokenPipeHeldBack held;
    ++connection_->reading;
    status = IceProcessMessages(connection_->ice, nullptr, nullptr);
    --connection_->reading;
  }
  if (status == IceProcessMessagesConnectionClosed) {
    // libICE has closed and freed the connection itself.
    notifier_.reset();
    connection_->smc = nullptr;
    connection_->ice = nullptr;
    connection_->save = SaveStep::kNone;
    return;
  }
  if (status == IceProcessMessagesIOError) connection_->broken = true;
  CloseIfBroken();
}

void XsmpSessionClient::CloseIfBroken() {
  if (connected() && connection_->broken && connection_->reading == 0) Close();
}

void XsmpSessionClient::Close() {
  std::fprintf(stderr, "%s: the connection to the session manager is lost; the game goes on without it\n",
               kProgramName);
  notifier_.reset();
  const bool was_asking = connection_->save == SaveStep::kAsking;
  {
    const BrokenPipeHeldBack held;
    SmcCloseConnection(connection_->smc, 0, nullptr);
  }
  connection_->smc = nullptr;
  connection_->ice = nullptr;
  connection_->save = SaveStep::kNone;
  connection_->broken = false;
  if (was_asking) listener_.WithdrawQuery();
}

}  // namespace glidebox
