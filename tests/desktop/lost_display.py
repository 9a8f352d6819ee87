"""The X server goes away under the running program.

  python3 -m tests.desktop.lost_display GLIDEBOX

The program says so in a line of its own and exits with code 1. Exits 77 (skipped) when a tool it needs is missing.
"""

import tempfile

from tests.desktop.harness import Desktop, Program, check, end_all, is_title_screen, poll, require, run_on_paths


def lost_display(executable):
    require("Xvfb", "openbox", "wmctrl", "xdotool", "import")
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
        end_all(workdir, game, desktop)


if __name__ == "__main__":
    run_on_paths(lost_display, __doc__, 1)
