#pragma once
// The desktop session as the desktop window system sees it: the session may
// ask whether the program agrees to a log-off, withdraw that question, and end
// the session. A session client (XSMP on Linux desktops) reports these to its
// listener and takes the program's answer.
//
// Everything happens on the program's one thread, inside Qt's event
// processing; a listener only records what it hears and never calls into the
// program.

namespace glidebox {

class DesktopSession {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    // The session may ask the player now: answer with AnswerQuery.
    virtual void QueryEndSession() = 0;
    // The log-off was called off before the answer (another program refused
    // it, or the session went away): no answer is expected any more.
    virtual void WithdrawQuery() = 0;
    // The session ends: the program must end.
    virtual void EndSession() = 0;
  };

  virtual ~DesktopSession() = default;
  // The program's answer to the last QueryEndSession; ignored when nothing was
  // asked or the query was withdrawn.
  virtual void AnswerQuery(bool agree) = 0;
};

}  // namespace glidebox
