// A small X session manager for the desktop tests, on libSM's and libICE's
// manager side, with no display and no user interface.
//
//   test_session_manager AUTHORITY_FILE
//
// It listens on a local socket only and accepts clients that present the
// cookie it writes to AUTHORITY_FILE (point ICEAUTHORITY at it). Its first line
// on standard output is "listening NETWORK_ID", the value for SESSION_MANAGER;
// then one line for each protocol event it sees:
//   registered ID | properties NAME... | InteractRequest Normal|Error |
//   InteractDone cancel=True|False | SaveYourselfDone success=True|False |
//   SaveYourselfRequest | CloseConnection | lost (the connection broke)
// and "sent MESSAGE" for each message it sends. Commands, one a line on
// standard input, go to every registered client:
//   logoff      SaveYourself(both, shutdown, interact any)
//   logoff errors | logoff none   the same, letting clients interact only for
//               errors, or not at all
//   checkpoint  SaveYourself(local, no shutdown, no interaction)
//   hold        InteractRequests from now on wait (for a cancel)
//   die         Die
//   cancel      ShutdownCancelled
//   quit        (or the end of standard input) ends the manager
// Like a real manager it sends each new client a checkpoint as soon as it has
// registered, grants every InteractRequest at once (until told to hold) and,
// when an InteractDone cancels the shutdown, sends ShutdownCancelled to every
// client.

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <X11/ICE/ICElib.h>
#include <X11/ICE/ICEutil.h>
#include <X11/SM/SMlib.h>

namespace {

struct Peer {
  IceConn ice = nullptr;
  SmsConn sms = nullptr;
  bool registered = false;
  bool closing = false;  // CloseConnection seen: closed once libICE has returned
};

std::vector<std::unique_ptr<Peer>> g_peers;
bool g_hold_interaction = false;

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

const char* TrueFalse(Bool value) { return value ? "True" : "False"; }

Peer* PeerOf(SmPointer data) { return static_cast<Peer*>(data); }

void ForEachClient(void (*send)(SmsConn), const char* what) {
  for (const auto& peer : g_peers) {
    if (peer->registered && !peer->closing) send(peer->sms);
  }
  Say(std::string("sent ") + what);
}

// --- what clients send ---

Status RegisterClient(SmsConn sms, SmPointer data, char* previous_id) {
  std::free(previous_id);
  char* id = SmsGenerateClientID(sms);
  const std::string client_id = id != nullptr ? id : "1glidebox-test";
  std::free(id);
  if (!SmsRegisterClientReply(sms, const_cast<char*>(client_id.c_str()))) return 0;
  PeerOf(data)->registered = true;
  Say("registered " + client_id);
  SmsSaveYourself(sms, SmSaveLocal, False, SmInteractStyleNone, False);
  Say("sent SaveYourself checkpoint");
  return 1;
}

void InteractRequest(SmsConn sms, SmPointer, int dialog_type) {
  Say(std::string("InteractRequest ") + (dialog_type == SmDialogError ? "Error" : "Normal"));
  if (g_hold_interaction) return;
  SmsInteract(sms);
  Say("sent Interact");
}

void InteractDone(SmsConn, SmPointer, Bool cancel_shutdown) {
  Say(std::string("InteractDone cancel=") + TrueFalse(cancel_shutdown));
  if (cancel_shutdown) ForEachClient(SmsShutdownCancelled, "ShutdownCancelled");
}

void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) { Say("SaveYourselfRequest"); }

void SaveYourselfPhase2Request(SmsConn sms, SmPointer) {
  Say("SaveYourselfPhase2Request");
  SmsSaveYourselfPhase2(sms);
}

void SaveYourselfDone(SmsConn, SmPointer, Bool success) {
  Say(std::string("SaveYourselfDone success=") + TrueFalse(success));
}

void CloseConnection(SmsConn, SmPointer data, int count, char** reasons) {
  SmFreeReasons(count, reasons);
  PeerOf(data)->closing = true;
  Say("CloseConnection");
}

void SetProperties(SmsConn, SmPointer, int count, SmProp** properties) {
  std::string line = "properties";
  for (int i = 0; i < count; ++i) {
    line += std::string(" ") + properties[i]->name;
    SmFreeProperty(properties[i]);
  }
  std::free(properties);
  Say(line);
}

void DeleteProperties(SmsConn, SmPointer, int count, char** names) {
  for (int i = 0; i < count; ++i) std::free(names[i]);
  std::free(names);
}

void GetProperties(SmsConn sms, SmPointer) { SmsReturnProperties(sms, 0, nullptr); }

Status NewClient(SmsConn sms, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
  Peer* peer = nullptr;
  for (const auto& p : g_peers) {
    if (p->ice == SmsGetIceConnection(sms)) peer = p.get();
  }
  if (peer == nullptr) return 0;
  peer->sms = sms;
  *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
          SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
          SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
          SmsGetPropertiesProcMask;
  callbacks->register_client = {RegisterClient, peer};
  callbacks->interact_request = {InteractRequest, peer};
  callbacks->interact_done = {InteractDone, peer};
  callbacks->save_yourself_request = {SaveYourselfRequest, peer};
  callbacks->save_yourself_phase2_request = {SaveYourselfPhase2Request, peer};
  callbacks->save_yourself_done = {SaveYourselfDone, peer};
  callbacks->close_connection = {CloseConnection, peer};
  callbacks->set_properties = {SetProperties, peer};
  callbacks->delete_properties = {DeleteProperties, peer};
  callbacks->get_properties = {GetProperties, peer};
  return 1;
}

// libICE's default ends the process; a broken client is only dropped.
void IgnoreIoError(IceConn) {}

void Drop(Peer& peer) {
  if (peer.sms != nullptr) SmsCleanUp(peer.sms);
  IceSetShutdownNegotiation(peer.ice, False);
  IceCloseConnection(peer.ice);
}

void SaveYourselfLogOff(SmsConn sms) { SmsSaveYourself(sms, SmSaveBoth, True, SmInteractStyleAny, False); }
void SaveYourselfLogOffErrors(SmsConn sms) { SmsSaveYourself(sms, SmSaveBoth, True, SmInteractStyleErrors, False); }
void SaveYourselfLogOffNone(SmsConn sms) { SmsSaveYourself(sms, SmSaveBoth, True, SmInteractStyleNone, False); }
void SaveYourselfCheckpoint(SmsConn sms) { SmsSaveYourself(sms, SmSaveLocal, False, SmInteractStyleNone, False); }

// Runs a command line; false for quit.
bool Command(const std::string& command) {
  if (command == "logoff") {
    ForEachClient(SaveYourselfLogOff, "SaveYourself shutdown");
  } else if (command == "logoff errors") {
    ForEachClient(SaveYourselfLogOffErrors, "SaveYourself shutdown errors");
  } else if (command == "logoff none") {
    ForEachClient(SaveYourselfLogOffNone, "SaveYourself shutdown none");
  } else if (command == "hold") {
    g_hold_interaction = true;
    Say("holding InteractRequests");
  } else if (command == "checkpoint") {
    ForEachClient(SaveYourselfCheckpoint, "SaveYourself checkpoint");
  } else if (command == "die") {
    ForEachClient(SmsDie, "Die");
  } else if (command == "cancel") {
    ForEachClient(SmsShutdownCancelled, "ShutdownCancelled");
  } else if (command == "quit") {
    return false;
  } else if (!command.empty()) {
    Say("unknown command " + command);
  }
  return true;
}

// Writes a fresh cookie for every network id, for the ICE connection and for
// XSMP, into the authority file and into libICE's own table.
bool SetUpAuthentication(const char* file, const std::vector<std::string>& network_ids) {
  static char protocols[][5] = {"ICE", "XSMP"};
  static char auth_name[] = "MIT-MAGIC-COOKIE-1";
  static std::vector<std::string> ids_kept;  // libICE keeps pointers to the entries' texts
  ids_kept = network_ids;
  char* cookie = IceGenerateMagicCookie(16);
  if (cookie == nullptr) return false;
  static std::string cookie_kept;
  cookie_kept.assign(cookie, 16);
  std::free(cookie);

  FILE* out = std::fopen(file, "wb");
  if (out == nullptr) return false;
  std::vector<IceAuthDataEntry> entries;
  bool written = true;
  for (std::string& id : ids_kept) {
    for (char* protocol : protocols) {
      IceAuthFileEntry file_entry{protocol, 0, const_cast<char*>(""), id.data(), auth_name, 16, cookie_kept.data()};
      written = IceWriteAuthFileEntry(out, &file_entry) != 0 && written;
      entries.push_back(IceAuthDataEntry{protocol, id.data(), auth_name, 16, cookie_kept.data()});
    }
  }
  written = std::fclose(out) == 0 && written;
  IceSetPaAuthData(static_cast<int>(entries.size()), entries.data());
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s AUTHORITY_FILE\n", argv[0]);
    return 2;
  }
  IceSetIOErrorHandler(IgnoreIoError);
  char error[256] = "";
  if (!SmsInitialize(const_cast<char*>("glidebox-tests"), const_cast<char*>("1.0"), NewClient, nullptr, nullptr,
                     sizeof error, error)) {
    std::fprintf(stderr, "SmsInitialize: %s\n", error);
    return 1;
  }
  int count = 0;
  IceListenObj* listeners = nullptr;
  if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
    std::fprintf(stderr, "IceListenForConnections: %s\n", error);
    return 1;
  }
  // Only the local socket is used: nobody on the network can reach the manager.
  std::vector<IceListenObj> local;
  std::vector<std::string> ids;
  for (int i = 0; i < count; ++i) {
    char* id = IceGetListenConnectionString(listeners[i]);
    if (id != nullptr && std::strncmp(id, "local/", 6) == 0) {
      local.push_back(listeners[i]);
      ids.push_back(id);
    }
    std::free(id);
  }
  if (local.empty() || !SetUpAuthentication(argv[1], ids)) {
    std::fprintf(stderr, "no local socket to listen on, or the authority file cannot be written\n");
    return 1;
  }
  Say("listening " + ids.front());

  std::string input;
  for (bool running = true; running;) {
    std::vector<pollfd> fds;
    fds.push_back({STDIN_FILENO, POLLIN, 0});
    for (IceListenObj listener : local) fds.push_back({IceGetListenConnectionNumber(listener), POLLIN, 0});
    for (const auto& peer : g_peers) fds.push_back({IceConnectionNumber(peer->ice), POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) continue;

    std::size_t next = 1;
    for (IceListenObj listener : local) {
      if (fds[next++].revents == 0) continue;
      IceAcceptStatus status = IceAcceptSuccess;
      IceConn ice = IceAcceptConnection(listener, &status);
      if (ice != nullptr) g_peers.push_back(std::make_unique<Peer>(Peer{ice}));
    }
    // Callbacks look through the list while a peer is read: it changes only afterwards.
    const std::size_t peers_polled = fds.size() - next;
    std::vector<Peer*> gone;
    for (std::size_t i = 0; i < peers_polled; ++i) {
      if (fds[next + i].revents == 0) continue;
      Peer& peer = *g_peers[i];
      const IceProcessMessagesStatus status = IceProcessMessages(peer.ice, nullptr, nullptr);
      if (status == IceProcessMessagesIOError) {
        if (peer.registered && !peer.closing) Say("lost");
        Drop(peer);
        gone.push_back(&peer);
      } else if (status == IceProcessMessagesConnectionClosed) {
        gone.push_back(&peer);  // libICE has freed it
      } else if (peer.closing || IceConnectionStatus(peer.ice) == IceConnectRejected) {
        Drop(peer);
        gone.push_back(&peer);
      }
    }
    std::erase_if(g_peers, [&](const std::unique_ptr<Peer>& p) {
      return std::find(gone.begin(), gone.end(), p.get()) != gone.end();
    });

    if (fds[0].revents != 0) {
      char buffer[256];
      const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
      if (got <= 0) break;
      input.append(buffer, static_cast<std::size_t>(got));
      for (std::size_t end; running && (end = input.find('\n')) != std::string::npos;) {
        running = Command(input.substr(0, end));
        input.erase(0, end + 1);
      }
    }
  }
  for (const auto& peer : g_peers) Drop(*peer);
  IceFreeListenObjs(count, listeners);
  return 0;
}
