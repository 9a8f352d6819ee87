"""The desktop program end to end under a virtual X display.

  python3 -m tests.desktop.end_to_end GLIDEBOX [--screens DIR]

Starts Xvfb and openbox, runs the real program, drives it with xdotool and
wmctrl, reads window geometry and state with xwininfo and xprop, and checks
what it shows through ImageMagick screenshots: the title screen's colours, the
window's place and size, play, the close question (No, then Yes with exit code
0), Ctrl+C with its prompt, and a score drawn while the window was minimised.
Exits 77 (skipped) when a tool it needs is missing. --screens keeps screenshots of
the title screen, of play, of the close question and of the interrupt prompt
in DIR.
"""

import os
import tempfile
import time

from tests.desktop.harness import (BLACK, PALETTE, TIMEOUT, Desktop, Program, check, check_title_screen, end_all,
                                   is_score_screen, is_title_screen, pillars_move, poll, require, run, settle, usage)


def end_to_end(executable, screens):
    require("Xvfb", "openbox", "xdotool", "wmctrl", "import", "xwininfo", "xprop")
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
        first, second = pillars_move(game)
        check(first.pixels != second.pixels, "the corridor did not change")
        if screens:
            desktop.run(["import", "-window", game.client, os.path.join(screens, "play.png")])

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
        end_all(workdir, programs, desktop)


def main(argv):
    if len(argv) not in (2, 4) or (len(argv) == 4 and argv[2] != "--screens"):
        return usage(__doc__)
    screens = None
    if len(argv) == 4:
        screens = os.path.abspath(argv[3])
        os.makedirs(screens, exist_ok=True)
    return end_to_end(os.path.abspath(argv[1]), screens)


if __name__ == "__main__":
    run(main)
