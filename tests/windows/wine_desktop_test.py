"""End-to-end test of glidebox.exe under Wine on a virtual X display.

  python3 -m tests.windows.wine_desktop_test GLIDEBOX.EXE WINEPREFIX [GLIDEBOX-REPLAY]
      Starts Xvfb and openbox (as the desktop test does), runs the Windows
      program under Wine in the given Wine prefix, drives it with xdotool and
      wmctrl and checks its picture: the title screen's pixels, maximising
      (the window keeps its largest size, its first), steering after a key, the
      close question (No and Esc go on, Yes ends with exit code 0), Ctrl+C
      with its prompt and a key ending with exit code 0, a start minimised and
      one maximised (the show state handed over at start-up). With a (host) replay tool, the
      window must also show exactly the replay's picture at the title screen,
      with the close question open over it and at the interrupt prompt.
      Exits 77 (skipped) when a tool it needs is missing.
"""

import os
import shutil
import subprocess
import shlex
import tempfile
import time

from tests.desktop import harness as d  # the desktop tests' harness: Desktop, Program, pictures

BLACK = d.BLACK


def launcher(workdir, wine, executable, name="glidebox-under-wine", how=""):
    """A program to start in the place of glidebox: Wine running glidebox.exe
    (through `how`, such as Wine's `start /wait /min /unix`) with the
    arguments the launcher is given."""
    path = os.path.join(workdir, name)
    with open(path, "w") as f:
        f.write('#!/bin/sh\nexec %s %s%s "$@"\n' % (shlex.quote(wine), how, shlex.quote(executable)))
    os.chmod(path, 0o755)
    return path


def end_session(programs, desktop, workdir):
    """Stops what a test started: its programs, Wine's own processes in this
    prefix (its server, its desktop), the display and the scratch folder."""
    for started in programs:
        started.stop()
    subprocess.run(["wineserver", "-k"], env=dict(os.environ), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if desktop is not None:
        desktop.close()
    shutil.rmtree(workdir, ignore_errors=True)


def restored_title(desktop, window):
    """Whether the window shows the title screen (it may be still coming back)."""
    if not desktop.viewable(window):
        return False
    try:
        return d.is_title_screen(desktop.screenshot(window))
    except d.Failure:
        return False


def started_as(desktop, workdir, wine, executable, name, option, check_window):
    """Starts glidebox.exe through Wine's `start` with a show state option,
    checks its window and closes it with Yes (exit code 0)."""
    program = launcher(workdir, wine, executable, "glidebox-" + name, "start /wait %s /unix " % option)
    process = d.start_logged([program], os.path.join(workdir, name + ".log"), env=desktop.env)
    try:
        window = d.poll("the window started " + name, lambda: desktop.window_titled("glidebox"), timeout=60)
        check_window(window)
        desktop.run(["wmctrl", "-i", "-c", window])
        box = d.poll("the close question", lambda: desktop.window_titled("終了"))
        desktop.run(["xdotool", "windowactivate", "--sync", box])
        desktop.run(["xdotool", "key", "--clearmodifiers", "Return"])
        status = process.wait(d.TIMEOUT)
        d.check(status == 0, "the start %s ended with exit code %s" % (name, status))
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def end_to_end(executable, prefix, replay=None):
    d.require("Xvfb", "wine", "wineserver", "openbox", "xdotool", "wmctrl", "import", "xwininfo", "xprop",
              *(("convert",) if replay else ()))
    wine = shutil.which("wine")
    os.environ["WINEPREFIX"] = prefix
    os.environ["WINEDEBUG"] = "-all"
    # A Wine server started by a test without a display would keep the prefix's
    # desktop away from ours: start afresh (the test runs alone, see CMakeLists.txt).
    subprocess.run(["wineserver", "-k"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    workdir = tempfile.mkdtemp(prefix="glidebox-wine-")
    program = launcher(workdir, wine, executable)
    desktop = None
    programs = []
    try:
        desktop = d.Desktop(workdir)
        game = d.Program(desktop, program, workdir, "game")
        programs.append(game)
        title = d.poll("the title screen",
                       lambda: (lambda p: p if d.is_title_screen(p) else None)(game.screenshot()), timeout=60)
        d.check_title_screen(title)
        print("title screen: colours in place")

        # Maximised by the window manager (its button, a double click on the
        # title, wmctrl): the window's largest size is its first, and the frame
        # stays around it rather than filling the screen around a smaller window.
        first = desktop.client_rect(game.window)[2:]
        d.check(first == (640, 384), "the window opened at %dx%d, not 640x384" % first)
        desktop.run(["wmctrl", "-i", "-r", game.window, "-b", "add,maximized_vert,maximized_horz"])
        d.poll("the window manager to take the window out of its maximised state again",
               lambda: "_NET_WM_STATE_MAXIMIZED" not in desktop.property(game.window, "_NET_WM_STATE"))
        d.settle("the maximised window's size", lambda: desktop.client_rect(game.window)[2:], (640, 384))
        d.check(d.is_title_screen(game.screenshot()), "the maximised window does not show the title screen")
        print("maximise: the window stays at its largest size, 640x384, in a frame of that size")

        game.activate()
        game.key("space")
        d.poll("the round to start", lambda: not d.is_title_screen(game.screenshot()))
        game.key("8")  # up: keeps the ball off the bottom wall for a while
        d.pillars_move(game)

        # Closing asks "終了"; No keeps the game, and so does Esc (which Wine's
        # Yes/No box answers as Cancel). Asked each time.
        for key, name in (("n", "No"), ("Escape", "Esc")):
            game.ask_to_close(key)
            time.sleep(0.5)
            d.check(game.process.poll() is None, "%s ended the game: %s" % (name, game.log()))
            print("close question: %s keeps the game running" % name)

        # Asking again; Enter answers Yes (the default button) and the program ends with 0.
        game.ask_to_close("Return")
        status = game.wait_exit()
        d.check(status == 0, "Yes ended the program with exit code %s: %s" % (status, game.log()))
        print("close question: Yes ends the program with exit code 0")

        # Ctrl+C: the prompt, then any key ends the program.
        interrupted = d.Program(desktop, program, workdir, "interrupt")
        programs.append(interrupted)
        d.poll("the second title screen", lambda: d.is_title_screen(interrupted.screenshot()), timeout=60)
        if replay is not None:
            # What the window shows is a state the picture really had: the replay's, pixel for pixel.
            title_picture = d.replay_picture(replay, workdir, "title", "")
            d.shows_exactly(interrupted, title_picture, "the title screen")
            # Scrolled (Windows repaints the view on its own): the picture from whole cells in.
            desktop.run(["xdotool", "windowsize", "--sync", interrupted.client, "400", "300"])
            d.poll("the smaller window", lambda: desktop.client_rect(interrupted.client)[2:] == (400, 300))
            for _ in range(3):
                desktop.run(["xdotool", "mousemove", "--window", interrupted.client, "380", "292", "click", "1"])
            desktop.run(["xdotool", "mousemove", "--window", interrupted.client, "392", "150", "click", "1"])
            offset = d.poll("the scrolled view to show the picture from whole cells in",
                            lambda: d.scrolled_offset(interrupted.screenshot(), title_picture))
            print("scrolled: the view shows the picture exactly from (%d, %d)" % offset)
            desktop.run(["xdotool", "windowsize", "--sync", interrupted.client, "640", "384"])
            d.shows_exactly(interrupted, title_picture, "back at full size")
            desktop.run(["wmctrl", "-i", "-c", interrupted.window])
            box = d.poll("the close question", lambda: desktop.window_titled("終了"))
            desktop.run(["xdotool", "windowmove", "--sync", box, "700", "500"])
            d.shows_exactly(interrupted, title_picture, "with the close question open")
            desktop.run(["xdotool", "windowactivate", "--sync", box])
            interrupted.key("n")
            d.poll("the question to go", lambda: desktop.window_titled("終了") is None)
        interrupted.activate()
        interrupted.key("ctrl+c")
        prompt = d.poll("the interrupt prompt",
                        lambda: (lambda p: p if p.count(BLACK, 0, 0, 639, 120) > 100 else None)(
                            interrupted.screenshot()))
        if replay is not None:
            d.shows_exactly(interrupted, d.replay_picture(replay, workdir, "interrupt", "100 ctrl+c\n"),
                            "the interrupt prompt")
        time.sleep(0.3)
        d.check(interrupted.process.poll() is None, "the program ended before a key")
        interrupted.key("a")
        status = interrupted.wait_exit()
        d.check(status == 0, "the interrupt ended with exit code %s: %s" % (status, interrupted.log()))
        print("Ctrl+C: the prompt shows (%d text pixels); a key ends the program with exit code 0"
              % prompt.count(BLACK, 0, 0, 639, 120))

        # Started minimised (as a shortcut set to "Minimised" starts it): Windows
        # hands the show state over in the start-up information.
        def minimised(window):
            d.poll("the window manager to see it minimised",
                   lambda: "_NET_WM_STATE_HIDDEN" in desktop.property(window, "_NET_WM_STATE"))
            d.check(not desktop.viewable(window), "the window started minimised is shown")
            desktop.run(["wmctrl", "-i", "-a", window])
            d.poll("the restored title screen", lambda: restored_title(desktop, window))
        started_as(desktop, workdir, wine, executable, "minimised", "/min", minimised)
        print("start-up show state: started minimised, restored to the title screen")

        # Started maximised: the window at its largest size, which is its first.
        def maximised(window):
            d.poll("the title screen", lambda: restored_title(desktop, window))
            d.settle("the window started maximised", lambda: desktop.client_rect(window)[2:], (640, 384))
            d.check("_NET_WM_STATE_MAXIMIZED" not in desktop.property(window, "_NET_WM_STATE"),
                    "the window manager fills the screen with the window started maximised")
        started_as(desktop, workdir, wine, executable, "maximised", "/max", maximised)
        print("start-up show state: started maximised, the window at its largest size")
        return 0
    finally:
        end_session(programs, desktop, workdir)


def main(argv):
    if len(argv) not in (3, 4):
        return d.usage(__doc__)
    replay = os.path.abspath(argv[3]) if len(argv) == 4 else None
    return end_to_end(os.path.abspath(argv[1]), os.path.abspath(argv[2]), replay)


if __name__ == "__main__":
    d.run(main)
