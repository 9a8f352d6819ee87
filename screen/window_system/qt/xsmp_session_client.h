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
// The manager's messages are read when the connection's socket becomes
// readable, that is inside Qt's event processing at the program's message
// processing points. When the connection breaks (the manager exits or
// crashes, or a protocol error ends it) the client closes it and the program
// goes on without session management: libICE's own handlers, which would end
// the process, are replaced by ours.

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
  // Registers with the manager at `address`; `program` (the executable's path)
  // is what the manager records as this client's command. nullptr, with a
  // line on standard error, when the manager cannot be reached: the game then
  // runs without session management.
  static std::unique_ptr<XsmpSessionClient> Connect(const std::string& address, const std::string& program,
                                                    Listener& listener);
  ~XsmpSessionClient() override;  // leaves the session
  XsmpSessionClient(const XsmpSessionClient&) = delete;
  XsmpSessionClient& operator=(const XsmpSessionClient&) = delete;

  void AnswerQuery(bool agree) override;
  bool connected() const;

  // What the manager's messages do (called from libSM's callbacks).
  class Callbacks;

 private:
  struct Connection;
  explicit XsmpSessionClient(Listener& listener);
  void ReadMessages();
  // Closes the connection if it broke, unless libICE is still working on it.
  void CloseIfBroken();
  void Close();

  Listener& listener_;
  std::unique_ptr<Connection> connection_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace glidebox
