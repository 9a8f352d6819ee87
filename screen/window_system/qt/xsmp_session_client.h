#pragma once
// The program as a client of an X session manager (the X Session Management
// Protocol, through libSM and libICE), on Linux desktops.
//
// A log-off reaches the program as one query inside the manager's interaction
// phase: the player's No cancels the log-off (one InteractDone with the
// shutdown cancelled), Yes lets it go ahead and the program plays on; the
// manager's Die then ends the session. A checkpoint, or a log-off that allows
// no interaction, is agreed to at once: there is nothing to save and nobody
// to ask.
//
// The connection lives in a process of its own (xsmp_session_process.h), so
// whatever the manager does costs the game nothing: the window opens at once,
// however long the manager takes to answer (it is given up after
// kConnectSeconds) and whatever it sends (libICE may fail or crash there, not
// here). Any failure is told in one line on standard error, libICE's own
// messages kept out, and the game goes on without session management. The
// process's lines are read when its socket becomes readable, that is inside
// Qt's event processing at the program's message processing points.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "screen/window_system/qt/desktop_session.h"

class QSocketNotifier;

namespace glidebox {

// The session manager's address from SESSION_MANAGER, removed from the
// environment so that Qt's own session management stays out (it would ask the
// player twice and end the program with the manager). Call it before the
// QApplication is made. nullopt when no session manager is named.
std::optional<std::string> TakeSessionManagerAddress();

class XsmpSessionClient final : public DesktopSession {
 public:
  enum class State : std::uint8_t {
    kConnecting,  // the session process is registering with the manager
    kConnected,
    kGone,  // it could not, or the connection is lost: the game goes on without it
  };

  // Starts registering with the manager at `address`; `program` (the
  // executable's path) is what the manager records as this client's command.
  // Call it while the program has one thread only (before the QApplication is
  // made): it starts the session process. nullptr, with a line on standard
  // error, when not even that can be done.
  static std::unique_ptr<XsmpSessionClient> Start(const std::string& address, const std::string& program);
  ~XsmpSessionClient() override;  // leaves the session
  XsmpSessionClient(const XsmpSessionClient&) = delete;
  XsmpSessionClient& operator=(const XsmpSessionClient&) = delete;

  // From now on the manager's messages reach `listener`, inside Qt's event
  // processing (a QCoreApplication must exist).
  void Listen(Listener& listener);
  void AnswerQuery(bool agree) override;
  State state() const { return state_; }
  bool connected() const { return state_ == State::kConnected; }

 private:
  XsmpSessionClient(pid_t process, int socket);
  void ReadLines();
  void Heard(const std::string& line);
  // The session process has said its last (or died): it is waited for.
  void Gone(const std::string& why);
  void Send(const char* line);
  // Waits for the session process to end; its wait status.
  int Reap();

  pid_t process_;
  int socket_;
  State state_ = State::kConnecting;
  bool asking_ = false;  // a query was passed on and not answered or withdrawn
  Listener* listener_ = nullptr;
  std::string input_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace glidebox
