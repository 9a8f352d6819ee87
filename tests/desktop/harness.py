"""The desktop tests' harness: a virtual X display (Xvfb with openbox) or
Wayland (weston inside Xvfb), the real glidebox on it with a private home,
input through xdotool and wmctrl, window state through xwininfo and xprop,
screenshots through ImageMagick, and what the checks need to read them.

The scenarios are modules of their own beside this one, run from the
repository's root as `python3 -m tests.desktop.NAME ...` (the Windows test and
the pace benchmark use this harness the same way):

  end_to_end GLIDEBOX [--screens DIR]
  shows_the_picture GLIDEBOX GLIDEBOX_REPLAY [--no-shared-memory]
  recorded GLIDEBOX GLIDEBOX_REPLAY
  wayland GLIDEBOX GLIDEBOX_REPLAY
  lost_display GLIDEBOX
  no_display GLIDEBOX
  session_manager GLIDEBOX TEST_SESSION_MANAGER

Each exits 0 when it passes, 1 when it fails, 77 (skipped) when a tool it
cannot do without is missing. Only the Python standard library is used.
"""

import os
import select
import shutil
import signal
import subprocess
import sys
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


class Skipped(Exception):
    """The test cannot run here: what it lacks."""


# The Debian package of each tool the tests start.
PACKAGES = {"Xvfb": "xvfb", "weston": "weston", "openbox": "openbox", "xdotool": "xdotool", "wmctrl": "wmctrl",
            "import": "imagemagick", "convert": "imagemagick", "xwininfo": "x11-utils", "xprop": "x11-utils",
            "wine": "wine", "wineserver": "wine"}


def require(*tools):
    """Skips the test when a tool it needs is missing, naming the Debian
    packages that bring them: a test never installs anything."""
    lacking = [tool for tool in tools if shutil.which(tool) is None]
    if lacking:
        raise Skipped("%s not installed (Debian packages %s; scripts/install-deps.sh installs them)"
                      % (", ".join(lacking), ", ".join(sorted({PACKAGES.get(tool, tool) for tool in lacking}))))


def usage(doc):
    print(doc, file=sys.stderr)
    return 2


def run(main):
    """Ends the process with what main(sys.argv) gives: its exit code, 1 when it
    fails, SKIP when it is skipped. A SIGTERM (CTest's time-out) fails it too,
    after the cleaning up of every `finally`."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        status = main(sys.argv)
    except Skipped as skipped:
        print("SKIPPED: %s" % skipped)
        status = SKIP
    except Failure as failure:
        print("FAILED: %s" % failure, file=sys.stderr)
        status = 1
    sys.exit(status)


def run_on_paths(test, doc, count):
    """run() for a test that takes `count` paths (the programs under test) and nothing else."""
    def main(argv):
        if len(argv) != count + 1:
            return usage(doc)
        return test(*(os.path.abspath(path) for path in argv[1:]))
    run(main)


def end_all(workdir, *started):
    """Ends what a test started, in the order given (its programs before their
    desktop), each None where it never started, one thing or a list of them,
    with a stop(), kill() or close(); then removes the test's folder."""
    for item in started:
        for thing in item if isinstance(item, list) else [item]:
            if thing is not None:
                for name in ("stop", "kill", "close"):
                    if hasattr(thing, name):
                        getattr(thing, name)()
                        break
    shutil.rmtree(workdir, ignore_errors=True)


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

    def ask_to_close(self, answer_key):
        """Asks the window to close as the desktop's close command does, and
        answers the question with a key; waits until the question is gone."""
        self.desktop.run(["wmctrl", "-i", "-c", self.window])
        box = poll("the close question", lambda: self.desktop.window_titled("終了"))
        self.desktop.run(["xdotool", "windowactivate", "--sync", box])
        self.key(answer_key)
        poll("the question to go",
             lambda: self.desktop.window_titled("終了") is None or self.process.poll() is not None)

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


def pillars_move(program):
    """Two pictures of the round a moment apart, in which the pillars have moved left."""
    first = poll("a pillar in the corridor", lambda: (lambda p: p if pillar_edges(p) else None)(program.screenshot()))
    time.sleep(0.2)
    second = program.screenshot()
    check(pillar_edges(second) and pillar_edges(second)[0] < pillar_edges(first)[0],
          "the pillars did not move: %s then %s" % (pillar_edges(first), pillar_edges(second)))
    print("play: pillars moved from x %d to x %d" % (pillar_edges(first)[0], pillar_edges(second)[0]))
    return first, second


def interrupt_and_end(program):
    """Ctrl+C brings the interrupt prompt; a key then ends the program with exit code 0."""
    program.activate()
    program.key("ctrl+c")
    poll("the interrupt prompt", lambda: program.screenshot().count(BLACK, 0, 0, 639, 120) > 100)
    program.key("a")
    status = program.wait_exit(after="a key at the interrupt prompt")
    check(status == 0, "the interrupt ended with exit code %s: %s" % (status, program.log()))


def wait_for_score(program, what):
    return poll(what, lambda: (lambda p: p if is_score_screen(p) else None)(program.screenshot()), timeout=60)


def play_three_rounds(game, watch_first_round=lambda: None):
    """The game the recording tests record, on X11 and on Wayland alike: round 1
    up (8) until the ball meets the top wall, watched by watch_first_round; two
    keys typed while the score shows (one leaves it, the other the title);
    round 2 with a close question answered No, then down (2); round 3 forward
    (6); then Yes to the close question, which ends the program with exit code 0."""
    game.activate()
    game.key("space")
    poll("the first round to start", lambda: not is_title_screen(game.screenshot()))
    game.key("8")
    watch_first_round()
    wait_for_score(game, "the first score")
    game.key("a", "b")
    poll("the second round to start", lambda: not is_score_screen(game.screenshot()))
    game.ask_to_close("n")
    time.sleep(0.3)
    check(game.process.poll() is None, "No ended the game: " + game.log())
    print("close question: No keeps the game running")
    game.activate()
    game.key("2")
    wait_for_score(game, "the second score")
    game.key("space")
    poll("the title screen again", lambda: is_title_screen(game.screenshot()))
    game.key("space")
    poll("the third round to start", lambda: not is_title_screen(game.screenshot()))
    game.key("6")
    wait_for_score(game, "the third score")
    game.ask_to_close("Return")
    status = game.wait_exit(after="Yes to the close question")
    check(status == 0, "Yes ended the program with exit code %s: %s" % (status, game.log()))
    print("close question: Yes ends the program with exit code 0")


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
