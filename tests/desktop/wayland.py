"""The desktop program on Wayland: weston (x11 backend, pixman) inside Xvfb.

  python3 -m tests.desktop.wayland GLIDEBOX GLIDEBOX_REPLAY

The game runs with QT_QPA_PLATFORM=wayland, its window found by its pixels.
The title screen is pixel for pixel the replay's picture, and so is the score
after a quiet round (every frame of it shown from the program's own buffers,
each catching up with the frames it missed); steering; Qt's
title-bar close button asks the close question (No goes on, Yes ends);
Ctrl+C; a game recorded there verifies headless. Exits 77 (skipped) when a tool it needs is missing.
"""

import os
import subprocess
import tempfile

from tests.desktop.harness import (WaylandDesktop, WaylandProgram, check, end_all, interrupt_and_end, pillars_move,
                                   play_three_rounds, replay_picture, require, run_on_paths, shows_exactly)


def wayland(executable, replay):
    require("Xvfb", "weston", "xdotool", "import", "convert")
    workdir = tempfile.mkdtemp(prefix="glidebox-wayland-")
    desktop = None
    programs = []
    recording = os.path.join(workdir, "wayland.script")
    try:
        # The title screen as the headless replay draws it.
        title = replay_picture(replay, workdir, "title", "")
        score = replay_picture(replay, workdir, "score", "0 key space\n")  # a quiet round: the ball falls
        check((title.width, title.height) == (640, 384), "the replay's picture is %dx%d" % (title.width, title.height))

        desktop = WaylandDesktop(workdir)
        game = WaylandProgram(desktop, executable, workdir, "wayland", ["--record", recording], title)
        programs.append(game)
        print("title screen: pixel for pixel the replay's picture, at %s on weston" % (game.origin,))

        play_three_rounds(game, lambda: pillars_move(game))

        result = subprocess.run([replay, "--verify", recording], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=120, cwd=workdir)
        verdict = (result.stdout + result.stderr).decode(errors="replace").strip()
        check(result.returncode == 0 and "3 rounds" in verdict,
              "the Wayland recording does not verify headless (exit code %d): %s" % (result.returncode, verdict))
        print("recorded on Wayland, verified headless: " + verdict.partition(": ")[2])

        # A quiet round (the ball falls): the score screen as the replay draws it.
        interrupted = WaylandProgram(desktop, executable, workdir, "wayland-interrupt", [], title)
        programs.append(interrupted)
        interrupted.activate()
        interrupted.key("space")
        shows_exactly(interrupted, score, "the score after a quiet round on weston")
        interrupted.key("space")
        shows_exactly(interrupted, title, "the title screen again on weston")

        # Ctrl+C: the prompt, then a key ends the program.
        interrupt_and_end(interrupted)
        print("Ctrl+C: the prompt shows; a key ends the program with exit code 0")
        return 0
    finally:
        end_all(workdir, programs, desktop)


if __name__ == "__main__":
    run_on_paths(wayland, __doc__, 2)
