"""The X server goes away under the running program.

  python3 -m tests.desktop.lost_display GLIDEBOX [GLIDEBOX_REPLAY]

The program says so in a line of its own and exits with code 1. With
GLIDEBOX_REPLAY, again while a round is recorded: the recording holds the
round's keys and ends with the display's loss, and glidebox-replay --verify says
so. Exits 77 (skipped) when a tool it needs is missing.
"""

import os
import subprocess
import tempfile
import time

from tests.desktop.harness import (Desktop, Program, check, end_all, is_title_screen, poll, require, run, usage)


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
        end_all(workdir, game, desktop)


def lost_display(argv):
    if len(argv) not in (2, 3):
        return usage(__doc__)
    require("Xvfb", "openbox", "wmctrl", "xdotool", "import")
    executable = os.path.abspath(argv[1])
    lose_the_display(executable)
    if len(argv) == 3:
        lose_the_display(executable, os.path.abspath(argv[2]))
    return 0


if __name__ == "__main__":
    run(lost_display)
