#!/usr/bin/env python3
"""End-to-end tests of the desktop program under a virtual X display.

  desktop_test.py end-to-end GLIDEBOX [--screens DIR]
      Starts Xvfb and openbox, runs the real program, drives it with xdotool
      and wmctrl, reads window geometry and state with xwininfo and xprop, and
      checks what it shows through ImageMagick screenshots.
      Exits 77 (skipped) when Xvfb is not installed. --screens keeps
      screenshots of the title screen and of play in DIR.
  desktop_test.py recorded GLIDEBOX GLIDEBOX_REPLAY
      Records a game played in the real window by xdotool (three rounds,
      steering, a close question answered No, keys typed while a score is
      shown) with glidebox --record, and checks that glidebox-replay --verify
      replays it headless with the same scores, final state and picture; then
      plays it back with glidebox --play (the player's keys and close question
      change nothing, Ctrl+C still interrupts).
  desktop_test.py wayland GLIDEBOX GLIDEBOX_REPLAY
      The same on Wayland: weston (x11 backend, pixman) inside Xvfb, the game
      with QT_QPA_PLATFORM=wayland, its window found by its pixels. The title
      screen is pixel for pixel the replay's picture; steering; Qt's title-bar
      close button asks the close question (No goes on, Yes ends); Ctrl+C; a
      game recorded there verifies headless. Exits 77 without Xvfb or weston.
  desktop_test.py shows-the-picture GLIDEBOX GLIDEBOX_REPLAY [--no-shared-memory]
      After drawing, after a scroll, a restore from minimised, with a message
      box open and at the interrupt prompt, the window shows exactly the
      picture that the replay tool's PNG of the same moment holds.
      --no-shared-memory: on an X server without MIT-SHM (as a remote display
      is), where Qt paints the window instead of the server filling it from
      shared memory.
  desktop_test.py no-display GLIDEBOX
      Without any display the program says so plainly and exits non-zero.
  desktop_test.py lost-display GLIDEBOX [GLIDEBOX_REPLAY]
      The X server goes away under the running program: it says so in a line
      of its own and exits with code 1. With GLIDEBOX_REPLAY, again while a
      round is recorded: the recording holds the round's keys and ends with the
      display's loss, and glidebox-replay --verify says so. Exits 77 when Xvfb
      is not installed.

Only the Python standard library is used.
"""

import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
TIMEOUT = 20.0  # seconds for anything the program should do promptly

# Colours of the palette as they appear on a 24-bit display.
GREEN = (0, 128, 0)
MAROON = (128, 0, 0)
MAGENTA = (255, 0, 255)
YELLOW = (255, 255, 0)
CYAN = (0, 255, 255)
BLACK = (0, 0, 0)
# Every colour the game's picture can hold; black only before the first clearing.
PALETTE = {(0, 0, 0), (128, 128, 128), (0, 0, 128), (0, 0, 255), (128, 0, 0), (255, 0, 0), (128, 0, 128),
           (255, 0, 255), (0, 128, 0), (0, 255, 0), (0, 128, 128), (0, 255, 255), (128, 128, 0), (255, 255, 0),
           (192, 192, 192), (255, 255, 255)}


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def poll(what, predicate, timeout=TIMEOUT, interval=0.05):
    """Calls predicate until it returns something true; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(interval)


def settle(what, read, wanted, timeout=TIMEOUT):
    """Reads until read() gives wanted; fails with the last value after timeout."""
    seen = []

    def reached():
        seen[:] = [read()]
        return seen[0] == wanted
    try:
        poll(what, reached, timeout)
    except Failure:
        raise Failure("%s: %r, not %r" % (what, seen[0] if seen else None, wanted))


class Picture:
    """An RGB screenshot of one window (parsed from a binary PPM)."""

    def __init__(self, data):
        # P6 <width> <height> <maxval> then width*height*3 bytes.
        fields = []
        pos = 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos) + 1
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        check(fields[0] == b"P6" and fields[3] == b"255", "unexpected screenshot format")
        self.width = int(fields[1])
        self.height = int(fields[2])
        self.pixels = data[pos + 1:pos + 1 + self.width * self.height * 3]
        check(len(self.pixels) == self.width * self.height * 3, "short screenshot")

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def count(self, colour, x0, y0, x1, y1):
        """Pixels of the colour in the box x0..x1, y0..y1 (inclusive)."""
        n = 0
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if self.at(x, y) == colour:
                    n += 1
        return n

    def crop(self, x, y, width, height):
        """The part of the picture at (x, y), width x height pixels."""
        rows = [self.pixels[((y + r) * self.width + x) * 3:((y + r) * self.width + x + width) * 3]
                for r in range(height)]
        return Picture(b"P6 %d %d 255\n" % (width, height) + b"".join(rows))

    def find(self, other):
        """Where other lies in this picture, pixel for pixel: (x, y), or None.
        Found by its first row that is one colour across its whole width."""
        for anchor in range(other.height):
            row = other.pixels[anchor * other.width * 3:(anchor + 1) * other.width * 3]
            if row == row[:3] * other.width:
                break
        else:
            return None
        at = self.pixels.find(row)
        while at >= 0:
            if at % 3 == 0:
                x, y = (at // 3) % self.width, (at // 3) // self.width - anchor
                if (0 <= y and x + other.width <= self.width and y + other.height <= self.height
                        and self.crop(x, y, other.width, other.height).pixels == other.pixels):
                    return (x, y)
            at = self.pixels.find(row, at + 1)
        return None

    def row(self, y, x0=0, x1=None):
        x1 = self.width - 1 if x1 is None else x1
        return [self.at(x, y) for x in range(x0, x1 + 1)]


def start_logged(command, log_path, **options):
    """Starts command with its standard error in log_path."""
    with open(log_path, "w") as log:
        return subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=log, **options)


class Desktop:
    """Xvfb with openbox on a display of its own."""

    def __init__(self, workdir, server_options=()):
        self.processes = []
        try:
            self.start(workdir, server_options)
        except BaseException:
            self.close()  # nothing started here outlives a failed start
            raise

    def start(self, workdir, server_options):
        read_end, write_end = os.pipe()
        try:
            self.processes.append(start_logged(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                 *server_options],
                os.path.join(workdir, "xvfb.log"), pass_fds=(write_end,)))
        finally:
            os.close(write_end)
        try:
            number = self.read_display_number(read_end)
        finally:
            os.close(read_end)
        self.display = ":" + number
        self.env = dict(os.environ)
        self.env["DISPLAY"] = self.display
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER"):
            self.env.pop(name, None)
        self.processes.append(start_logged(["openbox"], os.path.join(workdir, "openbox.log"), env=self.env))
        poll("the window manager", lambda: self.run(["wmctrl", "-m"], check_status=False).returncode == 0)

    def read_display_number(self, read_end):
        """The display number Xvfb writes once it is ready; never waits past TIMEOUT."""
        xvfb = self.processes[0]
        number = b""
        deadline = time.monotonic() + TIMEOUT
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            check(left > 0 and xvfb.poll() is None, "Xvfb did not start")
            readable, _, _ = select.select([read_end], [], [], min(left, 0.5))
            if not readable:
                continue
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        check(number.strip().isdigit(), "Xvfb did not report its display")
        return number.strip().decode()

    def run(self, command, check_status=True):
        result = subprocess.run(command, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=TIMEOUT)
        if check_status and result.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(command), result.stderr.decode(errors="replace").strip()))
        return result

    def windows(self):
        """(id, title) of every managed window, as wmctrl lists them."""
        out = self.run(["wmctrl", "-l"], check_status=False).stdout.decode("utf-8", errors="replace")
        found = []
        for line in out.splitlines():
            parts = line.split(None, 3)
            if len(parts) >= 3:
                found.append((parts[0], parts[3] if len(parts) == 4 else ""))
        return found

    def window_titled(self, title):
        for window, name in self.windows():
            if name == title:
                return window
        return None

    def xwininfo(self, window):
        """xwininfo's fields of a window, by name ("Absolute upper-left X", "Width", ...)."""
        out = self.run(["xwininfo", "-id", window]).stdout.decode(errors="replace")
        fields = {}
        for line in out.splitlines():
            name, colon, value = line.strip().partition(":")
            if colon and value.strip().lstrip("-").isdigit():
                fields[name] = int(value)
        return fields

    def viewable(self, window):
        """Whether a window is mapped and shown (not minimised)."""
        return b"IsViewable" in self.run(["xwininfo", "-id", window], check_status=False).stdout

    def client_rect(self, window):
        """(x, y, width, height) of a client window on the screen."""
        info = self.xwininfo(window)
        return (info["Absolute upper-left X"], info["Absolute upper-left Y"], info["Width"], info["Height"])

    def property(self, window, name):
        """A window property as xprop prints its value ("" when unset)."""
        out = self.run(["xprop", "-id", window, name]).stdout.decode(errors="replace")
        return out.partition("=")[2].strip()

    def frame_origin(self, window):
        """Where the window manager's frame around a client window begins."""
        extents = self.property(window, "_NET_FRAME_EXTENTS")
        if not extents:
            return None
        left, _, top, _ = (int(v) for v in extents.split(","))
        x, y, _, _ = self.client_rect(window)
        return (x - left, y - top)

    def screenshot(self, window):
        data = self.run(["import", "-window", window, "-depth", "8", "ppm:-"]).stdout
        return Picture(data)

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


class Program:
    """The real glidebox on the desktop, with a private home."""

    def __init__(self, desktop, executable, workdir, name, extra_env=None, arguments=()):
        self.desktop = desktop
        home = os.path.join(workdir, name + "-home")
        runtime = os.path.join(workdir, name + "-runtime")
        os.makedirs(home, exist_ok=True)
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env = dict(desktop.env)
        env.update({
            "HOME": home,
            "XDG_STATE_HOME": os.path.join(home, "state"),
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "XDG_RUNTIME_DIR": runtime,
            "QT_QPA_PLATFORM": "xcb",
            "LC_ALL": "C.UTF-8",  # Qt's own button texts in English: "&No" answers to N
            "LANGUAGE": "",
        })
        env.update(extra_env or {})
        self.log_path = os.path.join(workdir, name + ".log")
        self.process = start_logged([executable] + list(arguments), self.log_path, env=env, cwd=home)
        try:
            self.window = poll("the glidebox window", self.find_window)
            # The client window (what import captures) is the one xdotool finds visible.
            self.client = poll("the glidebox client window", self.find_client)
        except BaseException:
            self.stop()
            raise

    def find_window(self):
        check(self.process.poll() is None, "glidebox ended early: " + self.log())
        return self.desktop.window_titled("glidebox")

    def find_client(self):
        out = self.desktop.run(["xdotool", "search", "--onlyvisible", "--name", "^glidebox$"],
                               check_status=False).stdout.split()
        return out[0].decode() if out else None

    def log(self):
        with open(self.log_path, errors="replace") as f:
            return f.read().strip()

    def activate(self):
        self.desktop.run(["xdotool", "windowactivate", "--sync", self.client])
        poll("focus on glidebox", lambda: self.desktop.run(["xdotool", "getactivewindow"],
                                                             check_status=False).stdout.strip() == self.client.encode())

    def key(self, *keys):
        self.desktop.run(["xdotool", "key", "--clearmodifiers"] + list(keys))

    def screenshot(self):
        return self.desktop.screenshot(self.client)

    def wait_exit(self, timeout=TIMEOUT, after="it was told to"):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("glidebox did not end after " + after)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def is_title_screen(picture):
    return (picture.width >= 640 and picture.height >= 371
            and picture.count(YELLOW, 50, 0, 561, 47) > 200
            and picture.at(320, 200) == MAROON)


def is_score_screen(picture):
    """The score over the last picture of the round: "スコア" in cyan, the digits in yellow."""
    return (picture.width >= 640 and picture.height >= 260
            and picture.count(CYAN, 0, 100, 320, 259) > 300 and picture.count(YELLOW, 150, 100, 639, 259) > 100)


def check_title_screen(picture):
    check(picture.width == 640 and picture.height == 384,
          "the client area is %dx%d, not 640x384" % (picture.width, picture.height))
    for y in (0, 50, 54, 371, 379):
        check(picture.at(5, y) == GREEN, "row %d is not the green background: %s" % (y, picture.at(5, y)))
    for y in (55, 60, 75, 350, 360, 370):
        for x in (0, 320, 639):
            check(picture.at(x, y) == MAGENTA, "wall pixel (%d, %d) is %s, not magenta" % (x, y, picture.at(x, y)))
    for y in (76, 200, 349):
        for x in (0, 320, 639):
            check(picture.at(x, y) == MAROON, "corridor pixel (%d, %d) is %s, not maroon" % (x, y, picture.at(x, y)))
    check(picture.count(YELLOW, 50, 0, 561, 47) > 500, "no yellow title in the title area")
    check(picture.count(YELLOW, 0, 48, 639, 383) == 0, "yellow outside the title area")


def pillar_edges(picture, y=90):
    """x of the left edge of every pillar crossing row y of the corridor."""
    row = picture.row(y)
    return [x for x in range(len(row)) if row[x] == MAGENTA and (x == 0 or row[x - 1] != MAGENTA)]


def end_to_end(executable, screens):
    if shutil.which("Xvfb") is None:
        print("SKIPPED: Xvfb is not installed (scripts/install-deps.sh installs it)")
        return SKIP
    for tool in ("openbox", "xdotool", "wmctrl", "import", "xwininfo", "xprop"):
        check(shutil.which(tool) is not None, tool + " is not installed (scripts/install-deps.sh installs it)")
    workdir = tempfile.mkdtemp(prefix="glidebox-desktop-")
    desktop = None
    programs = []
    try:
        desktop = Desktop(workdir)
        # --- the title screen, play, the close question ---
        game = Program(desktop, executable, workdir, "game")
        programs.append(game)
        title = poll("the title screen", lambda: (lambda p: p if is_title_screen(p) else None)(game.screenshot()))
        check_title_screen(title)
        if screens:
            desktop.run(["import", "-window", game.client, os.path.join(screens, "title.png")])
        print("title screen: colours in place")

        # The window opens at the top-left and cannot be maximised beyond its first size.
        settle("the frame's top-left corner", lambda: desktop.frame_origin(game.window), (0, 0))
        desktop.run(["wmctrl", "-i", "-r", game.window, "-b", "add,maximized_vert,maximized_horz"])
        poll("the window manager to maximise the window",
             lambda: "_NET_WM_STATE_MAXIMIZED_VERT" in desktop.property(game.window, "_NET_WM_STATE"))
        time.sleep(0.3)
        check(desktop.client_rect(game.window)[2:] == (640, 384),
              "maximised, the client area is %dx%d" % desktop.client_rect(game.window)[2:])
        desktop.run(["wmctrl", "-i", "-r", game.window, "-b", "remove,maximized_vert,maximized_horz"])
        poll("the window manager to restore the window",
             lambda: "_NET_WM_STATE_MAXIMIZED" not in desktop.property(game.window, "_NET_WM_STATE"))
        print("window: at the top-left, maximising keeps 640x384")

        game.activate()
        game.key("space")
        poll("the round to start", lambda: not is_title_screen(game.screenshot()))
        game.key("8")  # up: keeps the ball off the bottom wall for a while
        first = poll("a pillar in the corridor", lambda: (lambda p: p if pillar_edges(p) else None)(game.screenshot()))
        time.sleep(0.2)
        second = game.screenshot()
        check(pillar_edges(second) and pillar_edges(second)[0] < pillar_edges(first)[0],
              "the pillars did not move: %s then %s" % (pillar_edges(first), pillar_edges(second)))
        check(first.pixels != second.pixels, "the corridor did not change")
        if screens:
            desktop.run(["import", "-window", game.client, os.path.join(screens, "play.png")])
        print("play: pillars moved from x %d to x %d" % (pillar_edges(first)[0], pillar_edges(second)[0]))

        # Closing asks "終了"; No keeps the game.
        desktop.run(["wmctrl", "-i", "-c", game.window])
        box = poll("the close question", lambda: desktop.window_titled("終了"))
        if screens:
            time.sleep(0.3)
            desktop.run(["import", "-window", "root", "-crop", "660x420+0+0", os.path.join(screens, "close-question.png")])
        # While it is open the window's events are still handled: moved away,
        # the box leaves the picture where it was, not a hole.
        box_x, box_y, box_width, box_height = desktop.client_rect(box)
        game_x, game_y, _, _ = desktop.client_rect(game.window)
        covered = (min(max(box_x + box_width // 2 - game_x, 0), 639), min(max(box_y + box_height // 2 - game_y, 0), 383))
        desktop.run(["xdotool", "windowmove", box, "700", "500"])
        shown = poll("the part the box covered to be repainted",
                     lambda: (lambda c: c if c in PALETTE - {BLACK} else None)(game.screenshot().at(*covered)))
        print("close question: the picture shows again where the box was (%s at %s)" % (shown, covered))
        desktop.run(["xdotool", "windowactivate", "--sync", box])
        game.key("n")
        poll("the question to go", lambda: desktop.window_titled("終了") is None)
        time.sleep(0.5)
        check(game.process.poll() is None, "No ended the game: " + game.log())
        check(desktop.window_titled("glidebox") is not None, "No closed the window")
        print("close question: No keeps the game running")

        # Asking again asks again; Enter answers Yes and the program ends with 0.
        desktop.run(["wmctrl", "-i", "-c", game.window])
        box = poll("the close question again", lambda: desktop.window_titled("終了"))
        desktop.run(["xdotool", "windowactivate", "--sync", box])
        game.key("Return")
        status = game.wait_exit()
        check(status == 0, "Yes ended the program with exit code %s: %s" % (status, game.log()))
        print("close question: Yes ends the program with exit code 0")

        # --- Ctrl+C: the prompt, then any key ends the program ---
        interrupted = Program(desktop, executable, workdir, "interrupt")
        programs.append(interrupted)
        poll("the second title screen", lambda: is_title_screen(interrupted.screenshot()))
        interrupted.activate()
        check(interrupted.screenshot().count(BLACK, 0, 0, 639, 120) == 0, "black text before the interrupt")
        interrupted.key("ctrl+c")
        prompt = poll("the interrupt prompt",
                      lambda: (lambda p: p if p.count(BLACK, 0, 0, 639, 120) > 100 else None)(interrupted.screenshot()))
        if screens:
            desktop.run(["import", "-window", interrupted.client, os.path.join(screens, "interrupt.png")])
        time.sleep(0.3)
        check(interrupted.process.poll() is None, "the program ended before a key")
        interrupted.key("Shift_L")  # a modifier alone does not end the prompt
        time.sleep(0.3)
        check(interrupted.process.poll() is None, "Shift alone ended the prompt")
        interrupted.key("a")
        status = interrupted.wait_exit()
        check(status == 0, "the interrupt ended with exit code %s: %s" % (status, interrupted.log()))
        print("Ctrl+C: the prompt shows (%d text pixels); a key ends the program with exit code 0"
              % prompt.count(BLACK, 0, 0, 639, 120))

        # --- minimised: what is drawn meanwhile is there once it is restored ---
        hidden = Program(desktop, executable, workdir, "minimised")
        programs.append(hidden)
        poll("the third title screen", lambda: is_title_screen(hidden.screenshot()))
        hidden.activate()
        hidden.key("space")  # nothing steers: the ball soon falls onto the bottom wall
        desktop.run(["xdotool", "windowminimize", "--sync", hidden.client])
        # Under load the window manager may unmap the window a moment after xdotool returns.
        poll("the window to be minimised", lambda: not desktop.viewable(hidden.client))
        time.sleep(3)  # the round ends and the score is drawn while nothing is shown
        check(hidden.process.poll() is None, "the minimised game ended: " + hidden.log())
        desktop.run(["wmctrl", "-i", "-a", hidden.window])
        poll("the window to be restored", lambda: desktop.viewable(hidden.client))
        # The window manager may animate the restore: wait until it is back in place.
        settle("the restored frame's top-left corner", lambda: desktop.frame_origin(hidden.window), (0, 0))
        poll("the score drawn while minimised",
             lambda: is_score_screen(hidden.screenshot()), timeout=TIMEOUT)
        print("minimised: the score drawn meanwhile shows once the window is restored")
        return 0
    finally:
        for program in programs:
            program.stop()
        if desktop is not None:
            desktop.close()
        shutil.rmtree(workdir, ignore_errors=True)


def wait_for_score(program, what):
    return poll(what, lambda: (lambda p: p if is_score_screen(p) else None)(program.screenshot()), timeout=60)


def answer_close_question(desktop, program, key):
    desktop.run(["wmctrl", "-i", "-c", program.window])
    box = poll("the close question", lambda: desktop.window_titled("終了"))
    desktop.run(["xdotool", "windowactivate", "--sync", box])
    program.key(key)


def recorded(executable, replay):
    if shutil.which("Xvfb") is None:
        print("SKIPPED: Xvfb is not installed (scripts/install-deps.sh installs it)")
        return SKIP
    for tool in ("openbox", "xdotool", "wmctrl", "import", "xwininfo", "xprop"):
        check(shutil.which(tool) is not None, tool + " is not installed (scripts/install-deps.sh installs it)")
    workdir = tempfile.mkdtemp(prefix="glidebox-recorded-")
    desktop = None
    game = None
    recording = os.path.join(workdir, "game.script")
    try:
        desktop = Desktop(workdir)
        game = Program(desktop, executable, workdir, "recorded", arguments=["--record", recording])
        poll("the title screen", lambda: is_title_screen(game.screenshot()))
        game.activate()
        # Round 1: up, then nothing until the ball meets the top wall.
        game.key("space")
        poll("the first round to start", lambda: not is_title_screen(game.screenshot()))
        game.key("8")
        wait_for_score(game, "the first score")
        # Two keys typed while the score shows: one leaves it, the other the title.
        game.key("a", "b")
        poll("the second round to start", lambda: not is_score_screen(game.screenshot()))
        # Round 2: a close question during play, answered No; then down.
        answer_close_question(desktop, game, "n")
        poll("the question to go", lambda: desktop.window_titled("終了") is None)
        game.activate()
        game.key("2")
        wait_for_score(game, "the second score")
        # Round 3: forward, then the end.
        game.key("space")
        poll("the title screen again", lambda: is_title_screen(game.screenshot()))
        game.key("space")
        poll("the third round to start", lambda: not is_title_screen(game.screenshot()))
        game.key("6")
        wait_for_score(game, "the third score")
        answer_close_question(desktop, game, "Return")
        status = game.wait_exit()
        check(status == 0, "the recorded game ended with exit code %s: %s" % (status, game.log()))
        with open(recording, encoding="utf-8") as f:
            lines = f.read().splitlines()
        scores = [line.split()[-1] for line in lines if " expect score " in line]
        check(len(scores) == 3, "the recording holds %d rounds, not 3" % len(scores))
        for needed in (" answer no", " answer yes", " expect exit 0", " expect state ", " expect picture "):
            check(any(needed in line for line in lines), "the recording holds no line with %r" % needed.strip())
        print("recorded: %d lines, scores %s" % (len(lines), ", ".join(scores)))

        result = subprocess.run([replay, "--verify", recording], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=120, cwd=workdir)
        verdict = (result.stdout + result.stderr).decode(errors="replace").strip()
        check(result.returncode == 0, "the recording does not verify headless (exit code %d): %s"
              % (result.returncode, verdict))
        check("agrees" in verdict and "3 rounds" in verdict, "unexpected verdict: " + verdict)
        print("verified headless: " + verdict.partition(": ")[2])

        # Played back in the window (and recorded again): the recording's keys
        # drive the game, the player's do not; the player's own close question,
        # answered No, changes nothing; the recorded Yes ends it.
        shown = os.path.join(workdir, "shown.script")
        played = Program(desktop, executable, workdir, "played", arguments=["--play", recording, "--record", shown])
        try:
            poll("the played title screen", lambda: is_title_screen(played.screenshot()))
            played.activate()
            played.key("2", "2", "6", "4", "space")
            answer_close_question(desktop, played, "n")
            status = played.wait_exit(timeout=60)
            check(status == 0, "the played game ended with exit code %s: %s" % (status, played.log()))
        finally:
            played.stop()
        with open(shown, encoding="utf-8") as f:
            shown_scores = [line.split()[-1] for line in f.read().splitlines() if " expect score " in line]
        check(shown_scores == scores, "played back, the scores were %s, not %s" % (shown_scores, scores))
        result = subprocess.run([replay, "--verify", shown], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=120, cwd=workdir)
        check(result.returncode == 0, "what was played back does not verify: %s"
              % (result.stdout + result.stderr).decode(errors="replace").strip())
        print("played back: the same scores %s, the player's keys and close question left it alone"
              % ", ".join(shown_scores))

        # Ctrl+C still interrupts a playback; a key then ends it.
        interrupted = Program(desktop, executable, workdir, "played-interrupted", arguments=["--play", recording])
        try:
            poll("the title screen of the playback", lambda: is_title_screen(interrupted.screenshot()))
            interrupted.activate()
            interrupted.key("ctrl+c")
            poll("the interrupt prompt",
                 lambda: interrupted.screenshot().count(BLACK, 0, 0, 639, 120) > 100)
            interrupted.key("a")
            status = interrupted.wait_exit()
            check(status == 0, "the interrupted playback ended with exit code %s" % status)
        finally:
            interrupted.stop()
        print("played back: Ctrl+C shows the prompt; a key ends the program with exit code 0")
        return 0
    finally:
        if game is not None:
            game.stop()
        if desktop is not None:
            desktop.close()
        shutil.rmtree(workdir, ignore_errors=True)


class WaylandDesktop:
    """weston (its X11 backend, drawing with pixman) in a window of Xvfb. Input
    goes in through xdotool on the X display, pictures come out of it through
    ImageMagick; the game talks Wayland to weston."""

    SIZE = (1024, 768)
    POINTER_AWAY = (1010, 750)  # inside weston's output, where no window is placed

    def __init__(self, workdir):
        self.processes = []
        try:
            self.start(workdir)
        except BaseException:
            self.close()
            raise

    def start(self, workdir):
        read_end, write_end = os.pipe()
        try:
            self.processes.append(start_logged(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % self.SIZE, "-nolisten", "tcp"],
                os.path.join(workdir, "xvfb.log"), pass_fds=(write_end,)))
        finally:
            os.close(write_end)
        try:
            number = Desktop.read_display_number(self, read_end)
        finally:
            os.close(read_end)
        self.runtime = os.path.join(workdir, "weston-runtime")
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        self.socket = os.path.join(self.runtime, "wayland-glidebox")
        self.env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER"):
            self.env.pop(name, None)
        self.env.update({"DISPLAY": ":" + number, "XDG_RUNTIME_DIR": self.runtime})
        self.processes.append(start_logged(
            ["weston", "--backend=x11-backend.so", "--use-pixman", "--width=%d" % self.SIZE[0],
             "--height=%d" % self.SIZE[1], "--socket=" + os.path.basename(self.socket), "--idle-time=0"],
            os.path.join(workdir, "weston.log"), env=self.env))
        poll("weston's socket", lambda: self.processes[1].poll() is None and os.path.exists(self.socket))
        poll("weston's window", lambda: b"Weston Compositor" in self.run(["xwininfo", "-root", "-tree"]).stdout)
        self.point(*self.POINTER_AWAY)

    run = Desktop.run

    def point(self, x, y, click=False):
        # weston's x11 backend follows the pointer by its moves, not by where it
        # is, and stops it at its edges: a trip to a far corner first puts both
        # pointers at the same place again.
        for corner in ((0, 0), (self.SIZE[0] - 1, self.SIZE[1] - 1), (x, y)):
            self.run(["xdotool", "mousemove", "--sync", str(corner[0]), str(corner[1])])
        if click:
            time.sleep(0.2)
            self.run(["xdotool", "click", "1"])
            time.sleep(0.1)

    def screenshot(self):
        return Picture(self.run(["import", "-window", "root", "-depth", "8", "ppm:-"]).stdout)

    def close(self):
        Desktop.close(self)


class WaylandProgram(Program):
    """The real glidebox on weston, found by its pixels."""

    def __init__(self, desktop, executable, workdir, name, arguments, title):
        self.desktop = desktop
        home = os.path.join(workdir, name + "-home")
        runtime = os.path.join(workdir, name + "-runtime")
        os.makedirs(home, exist_ok=True)
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env = {k: v for k, v in desktop.env.items() if k != "DISPLAY"}
        env.update({
            "HOME": home,
            "XDG_STATE_HOME": os.path.join(home, "state"),
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "XDG_RUNTIME_DIR": runtime,
            "WAYLAND_DISPLAY": desktop.socket,  # an absolute path: no need to share the runtime folder
            "QT_QPA_PLATFORM": "wayland",
            "LC_ALL": "C.UTF-8",
            "LANGUAGE": "",
        })
        self.log_path = os.path.join(workdir, name + ".log")
        self.process = start_logged([executable] + list(arguments), self.log_path, env=env, cwd=home)
        try:
            self.origin = poll("the glidebox window showing the title screen", lambda: self.find(title))
        except BaseException:
            self.stop()
            raise

    def find(self, title):
        check(self.process.poll() is None, "glidebox ended early: " + self.log())
        return self.desktop.screenshot().find(title)

    def screenshot(self):
        x, y = self.origin
        return self.desktop.screenshot().crop(x, y, 640, 384)

    def key(self, *keys):
        # No --clearmodifiers: nothing holds a modifier here, and weston would
        # take the modifier dance around each key for a shortcut of its own.
        self.desktop.run(["xdotool", "key"] + list(keys))

    def activate(self):
        """A click into the picture gives the window weston's keyboard focus."""
        self.desktop.point(self.origin[0] + 320, self.origin[1] + 200, click=True)
        self.desktop.point(*WaylandDesktop.POINTER_AWAY)

    def close_button(self):
        """Qt's own title-bar close button: the rightmost dark glyph above the picture."""
        picture = self.desktop.screenshot()
        x0, y0 = self.origin
        dark = [(x, y) for y in range(max(y0 - 32, 0), y0) for x in range(x0 + 600, x0 + 640)
                if sum(picture.at(x, y)) < 200]
        check(dark, "no close button above the window")
        rightmost = max(x for x, _ in dark)
        glyph = [(x, y) for x, y in dark if x > rightmost - 14]
        return (sum(x for x, _ in glyph) // len(glyph), sum(y for _, y in glyph) // len(glyph))

    def outside(self):
        """The desktop around the window (below weston's panel), and whether
        something covers the picture: where the close question appears."""
        picture = self.desktop.screenshot()
        x0, y0 = self.origin
        rows = []
        for y in range(40, WaylandDesktop.SIZE[1] - 30):
            line = picture.pixels[y * picture.width * 3:(y + 1) * picture.width * 3]
            if y0 - 40 <= y < y0 + 390:
                line = line[:max(x0 - 10, 0) * 3] + line[(x0 + 650) * 3:980 * 3]
            else:
                line = line[:980 * 3]
            rows.append(line)
        covered = any(picture.at(x, y) not in PALETTE
                      for y in range(y0, y0 + 384, 4) for x in range(x0, x0 + 640, 4))
        return (b"".join(rows), covered)

    def ask_to_close(self, answer_key):
        """Clicks the title bar's close button, waits for the question, answers it."""
        before = self.outside()
        self.desktop.point(*self.close_button(), click=True)
        self.desktop.point(*WaylandDesktop.POINTER_AWAY)
        poll("the close question", lambda: self.outside() != before)
        # weston gives the new box the keyboard a moment after it shows; a key
        # that came too early went to the disabled game window and is lost.
        for _ in range(5):
            time.sleep(0.5)
            self.key(answer_key)
            try:
                poll("the question to go", lambda: self.outside() == before or self.process.poll() is not None,
                     timeout=3)
                return
            except Failure:
                continue
        raise Failure("the close question did not take the key " + answer_key)


def wayland(executable, replay):
    for tool in ("Xvfb", "weston"):
        if shutil.which(tool) is None:
            print("SKIPPED: %s is not installed (scripts/install-deps.sh installs it)" % tool)
            return SKIP
    for tool in ("xdotool", "import", "convert"):
        check(shutil.which(tool) is not None, tool + " is not installed (scripts/install-deps.sh installs it)")
    workdir = tempfile.mkdtemp(prefix="glidebox-wayland-")
    desktop = None
    programs = []
    recording = os.path.join(workdir, "wayland.script")
    try:
        # The title screen as the headless replay draws it.
        reference = os.path.join(workdir, "title.png")
        subprocess.run([replay, "--png", reference], input=b"", stdout=subprocess.DEVNULL, check=True,
                       timeout=60, cwd=workdir)
        title = Picture(subprocess.run(["convert", reference, "-depth", "8", "ppm:-"], stdout=subprocess.PIPE,
                                       check=True, timeout=TIMEOUT).stdout)
        check((title.width, title.height) == (640, 384), "the replay's picture is %dx%d" % (title.width, title.height))

        desktop = WaylandDesktop(workdir)
        game = WaylandProgram(desktop, executable, workdir, "wayland", ["--record", recording], title)
        programs.append(game)
        print("title screen: pixel for pixel the replay's picture, at %s on weston" % (game.origin,))

        game.activate()
        game.key("space")
        poll("the round to start", lambda: not is_title_screen(game.screenshot()))
        game.key("8")
        first = poll("a pillar in the corridor", lambda: (lambda p: p if pillar_edges(p) else None)(game.screenshot()))
        time.sleep(0.2)
        second = game.screenshot()
        check(pillar_edges(second) and pillar_edges(second)[0] < pillar_edges(first)[0],
              "the pillars did not move: %s then %s" % (pillar_edges(first), pillar_edges(second)))
        print("play: pillars moved from x %d to x %d" % (pillar_edges(first)[0], pillar_edges(second)[0]))
        wait_for_score(game, "the first score")
        game.key("a", "b")
        poll("the second round to start", lambda: not is_score_screen(game.screenshot()))

        # The title bar's close button asks; No goes on.
        game.ask_to_close("n")
        time.sleep(0.3)
        check(game.process.poll() is None, "No ended the game: " + game.log())
        print("close question (title-bar button): No keeps the game running")
        game.activate()
        game.key("2")
        wait_for_score(game, "the second score")
        game.key("space")
        poll("the title screen again", lambda: is_title_screen(game.screenshot()))
        game.key("space")
        poll("the third round to start", lambda: not is_title_screen(game.screenshot()))
        game.key("6")
        wait_for_score(game, "the third score")
        # Yes ends the program.
        game.ask_to_close("Return")
        status = game.wait_exit(after="Yes to the close question")
        check(status == 0, "Yes ended the program with exit code %s: %s" % (status, game.log()))
        print("close question (title-bar button): Yes ends the program with exit code 0")

        result = subprocess.run([replay, "--verify", recording], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=120, cwd=workdir)
        verdict = (result.stdout + result.stderr).decode(errors="replace").strip()
        check(result.returncode == 0 and "3 rounds" in verdict,
              "the Wayland recording does not verify headless (exit code %d): %s" % (result.returncode, verdict))
        print("recorded on Wayland, verified headless: " + verdict.partition(": ")[2])

        # Ctrl+C: the prompt, then a key ends the program.
        interrupted = WaylandProgram(desktop, executable, workdir, "wayland-interrupt", [], title)
        programs.append(interrupted)
        interrupted.activate()
        interrupted.key("ctrl+c")
        poll("the interrupt prompt", lambda: interrupted.screenshot().count(BLACK, 0, 0, 639, 120) > 100)
        interrupted.key("a")
        status = interrupted.wait_exit(after="a key at the interrupt prompt")
        check(status == 0, "the interrupt ended with exit code %s: %s" % (status, interrupted.log()))
        print("Ctrl+C: the prompt shows; a key ends the program with exit code 0")
        return 0
    finally:
        for program in programs:
            program.stop()
        if desktop is not None:
            desktop.close()
        shutil.rmtree(workdir, ignore_errors=True)


def replay_picture(replay, workdir, name, script):
    """The picture the program holds at the end of a headless replay of script."""
    png = os.path.join(workdir, name + ".png")
    result = subprocess.run([replay, "--png", png], input=script.encode(), stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, timeout=TIMEOUT)
    check(result.returncode == 0, "glidebox-replay failed on %r: %s" % (script, result.stderr.decode(errors="replace")))
    ppm = subprocess.run(["convert", png, "-depth", "8", "ppm:-"], stdout=subprocess.PIPE, timeout=TIMEOUT)
    check(ppm.returncode == 0, "convert cannot read " + png)
    return Picture(ppm.stdout)


def differing(shown, expected, dx=0, dy=0, width=None, height=None):
    """Pixels of shown (from its top-left) unlike expected (from dx, dy)."""
    width = shown.width if width is None else width
    height = shown.height if height is None else height
    wrong = 0
    for y in range(height):
        start = ((y + dy) * expected.width + dx) * 3
        row = expected.pixels[start:start + width * 3]
        mine = shown.pixels[y * shown.width * 3:(y * shown.width + width) * 3]
        if row != mine:
            wrong += sum(1 for x in range(width) if row[3 * x:3 * x + 3] != mine[3 * x:3 * x + 3])
    return wrong


def scrolled_offset(shown, picture):
    """The whole-cell offset, past the first column, from which a 300x200 part
    of the view shows `picture` exactly (None when there is none)."""
    for dy in range(0, 384 - 200, 16):
        for dx in range(8, 640 - 300, 8):
            if differing(shown, picture, dx, dy, 300, 200) == 0:
                return (dx, dy)
    return None


def shows_exactly(program, expected, what):
    """Waits until the client area is the expected picture, pixel for pixel."""
    last = []

    def same():
        picture = program.screenshot()
        if (picture.width, picture.height) != (expected.width, expected.height):
            last[:] = ["a %dx%d client area" % (picture.width, picture.height)]
            return False
        wrong = differing(picture, expected)
        last[:] = ["%d pixels differ" % wrong]
        return wrong == 0
    try:
        poll(what, same)
    except Failure:
        raise Failure("%s: %s" % (what, last[0] if last else "nothing seen"))
    print("%s: the window shows exactly the program's picture" % what)


def shows_the_picture(executable, replay, shared_memory=True):
    if shutil.which("Xvfb") is None:
        print("SKIPPED: Xvfb is not installed (scripts/install-deps.sh installs it)")
        return SKIP
    for tool in ("openbox", "xdotool", "wmctrl", "import", "convert", "xwininfo", "xprop"):
        check(shutil.which(tool) is not None, tool + " is not installed (scripts/install-deps.sh installs it)")
    workdir = tempfile.mkdtemp(prefix="glidebox-shown-")
    desktop = None
    program = None
    try:
        title = replay_picture(replay, workdir, "title", "")
        score = replay_picture(replay, workdir, "score", "0 key space\n")  # a quiet round: the ball falls
        prompt = replay_picture(replay, workdir, "interrupt", "100 ctrl+c\n")  # at the title screen's key wait
        desktop = Desktop(workdir, () if shared_memory else ("-extension", "MIT-SHM"))
        program = Program(desktop, executable, workdir, "shown")
        shows_exactly(program, title, "the title screen")

        # Scrolled: the view shows the picture from whole cells in.
        desktop.run(["xdotool", "windowsize", "--sync", program.client, "400", "300"])
        poll("the smaller window", lambda: desktop.client_rect(program.window)[2:] == (400, 300))
        bar_y = 300 - 8  # the horizontal bar along the bottom, the vertical one on the right
        for _ in range(3):
            desktop.run(["xdotool", "mousemove", "--window", program.client, "380", str(bar_y), "click", "1"])
        desktop.run(["xdotool", "mousemove", "--window", program.client, "392", "150", "click", "1"])

        # The view is the client area less the bars; find the cell offset it shows.
        offset = poll("the scrolled view to show the picture from whole cells in",
                      lambda: scrolled_offset(program.screenshot(), title))
        print("scrolled: the view shows the picture exactly from (%d, %d)" % offset)
        desktop.run(["xdotool", "windowsize", "--sync", program.client, "640", "384"])
        shows_exactly(program, title, "back at full size")

        # Minimised: the round is played and the score drawn while nothing is shown.
        program.activate()
        program.key("space")
        desktop.run(["xdotool", "windowminimize", "--sync", program.client])
        time.sleep(3)
        desktop.run(["wmctrl", "-i", "-a", program.window])
        poll("the window to be restored", lambda: desktop.viewable(program.client))
        settle("the restored frame's top-left corner", lambda: desktop.frame_origin(program.window), (0, 0))
        shows_exactly(program, score, "restored from minimised at the score")

        # A message box open over the window, moved off it: the window is the picture.
        desktop.run(["wmctrl", "-i", "-c", program.window])
        box = poll("the close question", lambda: desktop.window_titled("終了"))
        desktop.run(["xdotool", "windowmove", "--sync", box, "700", "500"])
        shows_exactly(program, score, "with the close question open")
        desktop.run(["xdotool", "windowactivate", "--sync", box])
        program.key("n")
        poll("the question to go", lambda: desktop.window_titled("終了") is None)
        shows_exactly(program, score, "the question answered No")

        # A key leads to the title screen; Ctrl+C there brings the prompt.
        program.activate()
        program.key("space")
        shows_exactly(program, title, "the title screen again")
        program.key("ctrl+c")
        shows_exactly(program, prompt, "the interrupt prompt")
        program.key("a")
        status = program.wait_exit()
        check(status == 0, "the interrupt ended with exit code %s: %s" % (status, program.log()))
        return 0
    finally:
        if program is not None:
            program.stop()
        if desktop is not None:
            desktop.close()
        shutil.rmtree(workdir, ignore_errors=True)


def no_display(executable):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    with tempfile.TemporaryDirectory(prefix="glidebox-nodisplay-") as home:
        env.update({"HOME": home, "XDG_STATE_HOME": os.path.join(home, "state")})
        cases = [("no display at all", env, "display"),
                 ("an X display nobody serves", dict(env, DISPLAY=":64999"),
                  'the window cannot be opened on the X display ":64999"')]
        for name, case_env, expected in cases:
            result = subprocess.run([executable], env=case_env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                    timeout=TIMEOUT, cwd=home)
            stderr = result.stderr.decode(errors="replace")
            check(result.returncode > 0, "%s: exit code %d (a signal when negative)" % (name, result.returncode))
            check(expected in stderr, "%s: standard error does not say so: %r" % (name, stderr))
            check("core dumped" not in stderr and "Aborted" not in stderr, "%s: %r" % (name, stderr))
            check(not any(f.startswith("core") for f in os.listdir(home)), name + ": a core file")
            print("%s: exit code %d, %s" % (name, result.returncode, stderr.strip().splitlines()[-1]))
    return 0


def lost_display(executable, replay=None):
    if shutil.which("Xvfb") is None:
        print("SKIPPED: Xvfb is not installed (scripts/install-deps.sh installs it)")
        return SKIP
    lose_the_display(executable)
    if replay is not None:
        lose_the_display(executable, replay)
    return 0


def lose_the_display(executable, replay=None):
    """The X server killed under the game (with replay: while it is recorded,
    in the middle of a round, which glidebox-replay then verifies)."""
    workdir = tempfile.mkdtemp(prefix="glidebox-lost-display-")
    desktop = None
    game = None
    recording = os.path.join(workdir, "game.script")
    try:
        desktop = Desktop(workdir)
        game = Program(desktop, executable, workdir, "lost", arguments=["--record", recording] if replay else [])
        poll("the title screen", lambda: is_title_screen(game.screenshot()))
        if replay:
            game.activate()
            game.key("space")
            poll("the round to start", lambda: not is_title_screen(game.screenshot()))
            game.key("8")
            time.sleep(0.3)  # the key is taken and recorded
        desktop.processes[0].kill()  # Xvfb, without a chance to say goodbye
        desktop.processes[0].wait()
        status = game.wait_exit()
        said = game.log()
        check(status == 1, "exit code %s after the display went away: %r" % (status, said))
        line = 'glidebox: lost the connection to the display (the X display "%s")' % desktop.display
        check(line in said, "standard error lacks %r: %r" % (line, said))
        check("core dumped" not in said and "Aborted" not in said, said)
        print("lost display: exit code 1, %s" % [l for l in said.splitlines() if line in l][0])
        if not replay:
            return
        with open(recording, encoding="utf-8") as f:
            lines = f.read().splitlines()
        check(lines and lines[-1].endswith(" expect end display-lost"),
              "the recording does not end with the display's loss: %r" % lines[-3:])
        for needed in (" char 32", " char 56"):  # the space that started the round, the 8 in it
            check(any(l.endswith(needed) for l in lines), "the recording lacks %r: %r" % (needed.strip(), lines))
        result = subprocess.run([replay, "--verify", recording], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=120, cwd=workdir)
        verdict = (result.stdout + result.stderr).decode(errors="replace").strip()
        check(result.returncode == 0 and "the display was lost" in verdict,
              "the recording of the lost display does not verify as such (exit code %d): %s"
              % (result.returncode, verdict))
        print("recorded up to the display's loss: %d lines; %s" % (len(lines), verdict.partition(": ")[2]))
    finally:
        if game is not None:
            game.stop()
        if desktop is not None:
            desktop.close()
        shutil.rmtree(workdir, ignore_errors=True)


def main(argv):
    if len(argv) < 3 or argv[1] not in ("end-to-end", "shows-the-picture", "no-display", "lost-display", "recorded",
                                        "wayland") or (
            argv[1] in ("recorded", "wayland", "shows-the-picture") and len(argv) < 4):
        print(__doc__, file=sys.stderr)
        return 2
    executable = os.path.abspath(argv[2])
    try:
        if argv[1] == "no-display":
            return no_display(executable)
        if argv[1] == "lost-display":
            return lost_display(executable, os.path.abspath(argv[3]) if len(argv) > 3 else None)
        if argv[1] == "recorded":
            return recorded(executable, os.path.abspath(argv[3]))
        if argv[1] == "wayland":
            return wayland(executable, os.path.abspath(argv[3]))
        if argv[1] == "shows-the-picture":
            return shows_the_picture(executable, os.path.abspath(argv[3]), "--no-shared-memory" not in argv[4:])
        screens = None
        if len(argv) >= 5 and argv[3] == "--screens":
            screens = os.path.abspath(argv[4])
            os.makedirs(screens, exist_ok=True)
        return end_to_end(executable, screens)
    except Failure as failure:
        print("FAILED: %s" % failure, file=sys.stderr)
        return 1


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main(sys.argv))
