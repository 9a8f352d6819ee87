#!/usr/bin/env python3
"""End-to-end tests of the desktop program under a virtual X display.

  desktop_test.py end-to-end GLIDEBOX [--screens DIR]
      Starts Xvfb and openbox, runs the real program, drives it with xdotool
      and wmctrl, reads window geometry and state with xwininfo and xprop, and
      checks what it shows through ImageMagick screenshots.
      Exits 77 (skipped) when Xvfb is not installed. --screens keeps
      screenshots of the title screen and of play in DIR.
  desktop_test.py no-display GLIDEBOX
      Without any display the program says so plainly and exits non-zero.
  desktop_test.py lost-display GLIDEBOX
      The X server goes away under the running program: it says so in a line
      of its own and exits with code 1. Exits 77 when Xvfb is not installed.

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

    def row(self, y, x0=0, x1=None):
        x1 = self.width - 1 if x1 is None else x1
        return [self.at(x, y) for x in range(x0, x1 + 1)]


def start_logged(command, log_path, **options):
    """Starts command with its standard error in log_path."""
    with open(log_path, "w") as log:
        return subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=log, **options)


class Desktop:
    """Xvfb with openbox on a display of its own."""

    def __init__(self, workdir):
        self.processes = []
        try:
            self.start(workdir)
        except BaseException:
            self.close()  # nothing started here outlives a failed start
            raise

    def start(self, workdir):
        read_end, write_end = os.pipe()
        try:
            self.processes.append(start_logged(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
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

    def __init__(self, desktop, executable, workdir, name, extra_env=None):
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
        self.process = start_logged([executable], self.log_path, env=env, cwd=home)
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

    def wait_exit(self, timeout=TIMEOUT):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("glidebox did not end")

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
        check(not desktop.viewable(hidden.client), "the window is still shown after minimising")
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


def lost_display(executable):
    if shutil.which("Xvfb") is None:
        print("SKIPPED: Xvfb is not installed (scripts/install-deps.sh installs it)")
        return SKIP
    workdir = tempfile.mkdtemp(prefix="glidebox-lost-display-")
    desktop = None
    game = None
    try:
        desktop = Desktop(workdir)
        game = Program(desktop, executable, workdir, "lost")
        poll("the title screen", lambda: is_title_screen(game.screenshot()))
        desktop.processes[0].kill()  # Xvfb, without a chance to say goodbye
        desktop.processes[0].wait()
        status = game.wait_exit()
        said = game.log()
        check(status == 1, "exit code %s after the display went away: %r" % (status, said))
        line = 'glidebox: lost the connection to the display (the X display "%s")' % desktop.display
        check(line in said, "standard error lacks %r: %r" % (line, said))
        check("core dumped" not in said and "Aborted" not in said, said)
        print("lost display: exit code 1, %s" % [l for l in said.splitlines() if line in l][0])
        return 0
    finally:
        if game is not None:
            game.stop()
        if desktop is not None:
            desktop.close()
        shutil.rmtree(workdir, ignore_errors=True)


def main(argv):
    if len(argv) < 3 or argv[1] not in ("end-to-end", "no-display", "lost-display"):
        print(__doc__, file=sys.stderr)
        return 2
    executable = os.path.abspath(argv[2])
    try:
        if argv[1] == "no-display":
            return no_display(executable)
        if argv[1] == "lost-display":
            return lost_display(executable)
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
