"""The window shows exactly the program's picture.

  python3 -m tests.desktop.shows_the_picture GLIDEBOX GLIDEBOX_REPLAY [--no-shared-memory]

After drawing, after a scroll, a restore from minimised, with a message box
open and at the interrupt prompt, the window shows exactly the picture that
the replay tool's PNG of the same moment holds. --no-shared-memory: on an X
server without MIT-SHM (as a remote display is), where Qt paints the window
instead of the server filling it from shared memory. Exits 77 (skipped) when
Xvfb is not installed.
"""

import os
import tempfile
import time

from tests.desktop.harness import (Desktop, Program, check, end_all, poll, replay_picture, require, run,
                                   scrolled_offset, settle, shows_exactly, usage)


def shows_the_picture(executable, replay, shared_memory=True):
    require("Xvfb", "openbox", "xdotool", "wmctrl", "import", "convert", "xwininfo", "xprop")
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
        end_all(workdir, program, desktop)


def main(argv):
    if len(argv) not in (3, 4) or argv[3:] not in ([], ["--no-shared-memory"]):
        return usage(__doc__)
    return shows_the_picture(os.path.abspath(argv[1]), os.path.abspath(argv[2]), len(argv) == 3)


if __name__ == "__main__":
    run(main)
