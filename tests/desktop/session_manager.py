"""The desktop program registered with a real session manager.

  python3 -m tests.desktop.session_manager GLIDEBOX TEST_SESSION_MANAGER

Starts Xvfb and openbox and the tests' own session manager (built from
test_session_manager.cpp), runs the real program with SESSION_MANAGER set,
logs off through the manager and checks what the player sees and what the
manager hears:
  - log-off, No: one question, one InteractDone that cancels the log-off, and
    the game goes on;
  - log-off, Yes: one question, the game goes on; ShutdownCancelled changes
    nothing; after a second Yes the manager's Die ends the program with exit
    code 0 and no second question;
  - the manager killed while the question is open, and during play: the game
    goes on;
  - peers that are no session manager (silent, echoing what they hear, sending
    junk, closing half-way through the handshake), a real manager stopped with
    SIGSTOP, and addresses that name nothing: the window opens at once, the
    game plays, and standard error holds one line about it and nothing else.
Exits 77 (skipped) when a tool it needs is missing.

Only the Python standard library is used.
"""

import os
import random
import select
import signal
import socket
import subprocess
import tempfile
import threading
import time

from tests.desktop.harness import (TIMEOUT, Desktop, Failure, Program, check, end_all, is_title_screen, pillar_edges,
                                   poll, require, run_on_paths)

QUESTION = "終了"  # the caption of the close question
QUIET = 1.0  # seconds in which nothing more may happen


class Manager:
    """The test session manager, its events read line by line."""

    def __init__(self, executable, workdir, name):
        self.authority = os.path.join(workdir, name + ".ICEauthority")
        self.log_path = os.path.join(workdir, name + "-manager.log")
        with open(self.log_path, "w") as log:
            self.process = subprocess.Popen([executable, self.authority], stdin=subprocess.PIPE,
                                            stdout=subprocess.PIPE, stderr=log)
        self.buffer = b""
        self.seen = []
        first = self.next_line(TIMEOUT)
        check(first is not None and first.startswith("listening "),
              "the session manager did not start: %r %s" % (first, self.log()))
        self.address = first.split(" ", 1)[1]

    def log(self):
        with open(self.log_path, errors="replace") as f:
            return f.read().strip()

    def environment(self):
        return {"SESSION_MANAGER": self.address, "ICEAUTHORITY": self.authority}

    def next_line(self, timeout):
        """The next event line, or None when none comes within timeout seconds."""
        deadline = time.monotonic() + timeout
        while b"\n" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            readable, _, _ = select.select([self.process.stdout], [], [], left)
            if not readable:
                return None
            chunk = os.read(self.process.stdout.fileno(), 4096)
            if not chunk:
                return None
            self.buffer += chunk
        line, _, self.buffer = self.buffer.partition(b"\n")
        line = line.decode(errors="replace")
        self.seen.append(line)
        return line

    def until(self, wanted, timeout=TIMEOUT):
        """The events up to and including the first that starts with wanted."""
        got = []
        deadline = time.monotonic() + timeout
        while True:
            line = self.next_line(max(deadline - time.monotonic(), 0))
            if line is None:
                raise Failure("the session manager did not see %r; it saw %r" % (wanted, got))
            got.append(line)
            if line.startswith(wanted):
                return got

    def quiet(self, seconds=QUIET):
        """The events of the next few seconds."""
        got = []
        deadline = time.monotonic() + seconds
        while True:
            line = self.next_line(max(deadline - time.monotonic(), 0))
            if line is None:
                return got
            got.append(line)

    def send(self, command):
        self.process.stdin.write((command + "\n").encode())
        self.process.stdin.flush()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def interactions(events):
    """The client's interaction messages among the manager's events."""
    return [e for e in events if e.startswith("InteractRequest") or e.startswith("InteractDone")]


def register(desktop, executable, workdir, manager, name):
    """The game started in the manager's session, past its first checkpoint."""
    game = Program(desktop, executable, workdir, name, extra_env=manager.environment())
    manager.until("registered")
    events = manager.until("SaveYourselfDone")
    check(events[-1] == "SaveYourselfDone success=True", "the first checkpoint: %r" % events)
    poll("the title screen", lambda: is_title_screen(game.screenshot()))
    return game


def ask_log_off(desktop, manager, game):
    """Logs off and waits for the question; the manager's events until then."""
    manager.send("logoff")
    events = manager.until("InteractRequest")
    box = poll("the log-off question", lambda: desktop.window_titled(QUESTION))
    return box, events


def answer(desktop, game, box, key):
    desktop.run(["xdotool", "windowactivate", "--sync", box])
    game.key(key)
    poll("the question to go", lambda: desktop.window_titled(QUESTION) is None)


def no_question_and_running(desktop, game, manager, what):
    """Nothing asks and the game runs on for a while; the manager's events meanwhile."""
    deadline = time.monotonic() + QUIET
    events = []
    while time.monotonic() < deadline:
        check(desktop.window_titled(QUESTION) is None, what + ": a second question")
        check(game.process.poll() is None, what + ": the game ended (exit code %s): %s"
              % (game.process.returncode, game.log()))
        events += manager.quiet(0.1)
    check(desktop.window_titled("glidebox") is not None, what + ": the window is gone")
    return events


def plays(game):
    """A key starts the round, and the pillars move."""
    game.activate()
    game.key("space")
    poll("the round to start", lambda: not is_title_screen(game.screenshot()))
    poll("a pillar in the corridor", lambda: pillar_edges(game.screenshot()))


CONNECT_SECONDS = 5  # how long the game's session client waits for a manager (xsmp_session_process.h)


class Peer:
    """A Unix socket that takes connections and answers them as `kind` says:
    silent (never a byte), echo (every byte back), junk (random bytes), close
    (closes once the client has begun its handshake)."""

    def __init__(self, workdir, kind):
        self.kind = kind
        self.path = os.path.join(workdir, "peer-" + kind)
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(self.path)
        self.listener.listen(8)
        self.connections = []
        self.running = True
        threading.Thread(target=self.serve, daemon=True).start()

    def address(self):
        return "local/%s:%s" % (socket.gethostname(), self.path)

    def serve(self):
        while self.running:
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            self.connections.append(connection)
            threading.Thread(target=self.answer, args=(connection,), daemon=True).start()

    def answer(self, connection):
        try:
            if self.kind == "junk":
                connection.sendall(random.Random(22).randbytes(4096))
            while self.running:
                data = connection.recv(4096)
                if not data:
                    return
                if self.kind == "echo":
                    connection.sendall(data)
                elif self.kind == "close":
                    connection.close()
                    return
        except OSError:
            return

    def close(self):
        self.running = False
        self.listener.close()
        for connection in self.connections:
            connection.close()


def start_unanswered(desktop, executable, workdir, name, address, authority):
    """The game started with SESSION_MANAGER at an address that never makes a
    session: its window opens at once, it plays, and one line says so."""
    started = time.monotonic()
    game = Program(desktop, executable, workdir, name,
                   extra_env={"SESSION_MANAGER": address, "ICEAUTHORITY": authority})
    try:
        poll(name + ": the title screen", lambda: is_title_screen(game.screenshot()))
        shown = time.monotonic() - started
        poll(name + ": the line about the session manager", lambda: "session manager" in game.log(),
             timeout=CONNECT_SECONDS + TIMEOUT)
        check(game.process.poll() is None, "%s: the game ended (exit code %s): %s"
              % (name, game.process.returncode, game.log()))
        plays(game)
        said = game.log().splitlines()
        check(len(said) == 1 and said[0].startswith("glidebox: the session manager cannot be reached ("),
              "%s: standard error is not one line of the game's own: %r" % (name, said))
        print("%s: the title screen after %.2f s; %s" % (name, shown, said[0]))
    finally:
        game.stop()


def unanswered(desktop, executable, manager_executable, workdir, managers):
    authority = os.path.join(workdir, "no.ICEauthority")
    open(authority, "w").close()
    for kind in ("silent", "echo", "junk", "close"):
        peer = Peer(workdir, kind)
        try:
            start_unanswered(desktop, executable, workdir, "peer-" + kind, peer.address(), authority)
        finally:
            peer.close()
    stopped = Manager(manager_executable, workdir, "stopped")
    managers.append(stopped)
    os.kill(stopped.process.pid, signal.SIGSTOP)
    try:
        start_unanswered(desktop, executable, workdir, "stopped-manager", stopped.address, stopped.authority)
    finally:
        os.kill(stopped.process.pid, signal.SIGCONT)
        stopped.kill()
    nowhere = ",".join("tcp/host%d.invalid:%d" % (i, 7000 + i) for i in range(50))
    for name, address in (("garbage", "garbage"), ("commas", ",,,,,"), ("fifty-hosts", nowhere)):
        start_unanswered(desktop, executable, workdir, "address-" + name, address, authority)


def session(executable, manager_executable):
    require("Xvfb", "openbox", "xdotool", "wmctrl", "import", "xwininfo", "xprop")
    workdir = tempfile.mkdtemp(prefix="glidebox-session-")
    desktop = None
    managers = []
    programs = []
    try:
        desktop = Desktop(workdir)
        manager = Manager(manager_executable, workdir, "first")
        managers.append(manager)
        game = register(desktop, executable, workdir, manager, "session")
        programs.append(game)
        print("registered: the first checkpoint asked nothing")

        # --- No: one question, the log-off cancelled, the game goes on ---
        box, events = ask_log_off(desktop, manager, game)
        answer(desktop, game, box, "n")
        events += manager.until("SaveYourselfDone")
        events += no_question_and_running(desktop, game, manager, "No")
        check(interactions(events) == ["InteractRequest Normal", "InteractDone cancel=True"],
              "No: the interaction was %r" % interactions(events))
        check(events.count("sent ShutdownCancelled") == 1, "No: the log-off was not cancelled: %r" % events)
        print("log-off, No: one question, %s" % ", ".join(interactions(events)))

        # --- Yes: one question, the game goes on; ShutdownCancelled changes nothing ---
        box, events = ask_log_off(desktop, manager, game)
        answer(desktop, game, box, "Return")
        events += manager.until("SaveYourselfDone")
        check(events[-1] == "SaveYourselfDone success=True", "Yes: %r" % events)
        events += no_question_and_running(desktop, game, manager, "Yes")
        check(interactions(events) == ["InteractRequest Normal", "InteractDone cancel=False"],
              "Yes: the interaction was %r" % interactions(events))
        manager.send("cancel")
        no_question_and_running(desktop, game, manager, "ShutdownCancelled")
        plays(game)
        print("log-off, Yes: one question, the game goes on; ShutdownCancelled changes nothing")

        # --- Yes during play, then Die: the end, exit code 0, no second question ---
        box, events = ask_log_off(desktop, manager, game)
        answer(desktop, game, box, "Return")
        events += manager.until("SaveYourselfDone")
        events += no_question_and_running(desktop, game, manager, "Yes before Die")
        check(interactions(events) == ["InteractRequest Normal", "InteractDone cancel=False"],
              "Yes before Die: the interaction was %r" % interactions(events))
        manager.send("die")
        deadline = time.monotonic() + TIMEOUT
        while game.process.poll() is None:
            check(desktop.window_titled(QUESTION) is None, "Die: a second question")
            check(time.monotonic() < deadline, "Die: the game did not end")
            time.sleep(0.05)
        check(game.process.returncode == 0, "Die: exit code %s: %s" % (game.process.returncode, game.log()))
        manager.until("CloseConnection")
        print("log-off, Yes, Die: the program ended with exit code 0 without asking again")

        # --- the manager killed while the question is open: the game goes on ---
        manager = Manager(manager_executable, workdir, "second")
        managers.append(manager)
        game = register(desktop, executable, workdir, manager, "killed-asking")
        programs.append(game)
        box, _ = ask_log_off(desktop, manager, game)
        manager.kill()
        time.sleep(QUIET)
        check(game.process.poll() is None, "the manager's death ended the game (exit code %s): %s"
              % (game.process.returncode, game.log()))
        check("session manager" in game.log(), "the lost connection was not reported: %r" % game.log())
        answer(desktop, game, box, "Return")
        no_question_and_running(desktop, game, manager, "answered after the manager's death")
        plays(game)
        no_question_and_running(desktop, game, manager, "playing after the manager's death")
        print("the manager killed with the question open: the game goes on")
        game.stop()  # its window would cover the next one's

        # --- the manager killed during play: the game goes on ---
        manager = Manager(manager_executable, workdir, "third")
        managers.append(manager)
        game = register(desktop, executable, workdir, manager, "killed-playing")
        programs.append(game)
        plays(game)
        manager.kill()
        no_question_and_running(desktop, game, manager, "the manager killed during play")
        print("the manager killed during play: the game goes on")
        game.stop()

        unanswered(desktop, executable, manager_executable, workdir, managers)
        return 0
    finally:
        end_all(workdir, programs, managers, desktop)


if __name__ == "__main__":
    run_on_paths(session, __doc__, 2)
