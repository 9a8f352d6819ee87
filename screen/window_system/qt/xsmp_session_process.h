#pragma once
// The session client's own process: the program's XSMP connection (libSM and
// libICE) lives here, apart from the game, so that nothing a session manager
// does or sends (silence, a stop, a stream that makes libICE fail or crash)
// can hold up or end the game. The process speaks to the program in lines over
// a socket (see xsmp_session_client.h for the program's side):
//
//   to the program   connected | failed REASON | note TEXT | query | withdraw |
//                    end | lost
//   from it          yes | no      (the answer to the last query)
//
// "failed" and "lost" are its last words: it exits after them. When the
// program's end of the socket closes, it leaves the session and exits.

#include <string>

#include <sys/types.h>

namespace glidebox::xsmp {

// How long the connection may take before the process gives up.
inline constexpr unsigned kConnectSeconds = 5;

// Runs the session client on `socket` (the process's end) and never returns.
// `player` is the program's process, which the manager is told of.
[[noreturn]] void RunSessionProcess(int socket, const std::string& address, const std::string& program, pid_t player);

}  // namespace glidebox::xsmp
