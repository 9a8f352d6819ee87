"""A game recorded in the real window verifies headless and plays back.

  python3 -m tests.desktop.recorded GLIDEBOX GLIDEBOX_REPLAY

Records a game played in the real window by xdotool (three rounds, steering, a
close question answered No, keys typed while a score is shown) with
glidebox --record, and checks that glidebox-replay --verify replays it
headless with the same scores, final state and picture; then plays it back
with glidebox --play (the player's keys and close question change nothing,
Ctrl+C still interrupts). Exits 77 (skipped) when a tool it needs is missing.
"""

import os
import subprocess
import tempfile

from tests.desktop.harness import (Desktop, Program, check, end_all, interrupt_and_end, is_title_screen, play_three_rounds,
                                   poll, require, run_on_paths)


def recorded(executable, replay):
    require("Xvfb", "openbox", "xdotool", "wmctrl", "import", "xwininfo", "xprop")
    workdir = tempfile.mkdtemp(prefix="glidebox-recorded-")
    desktop = None
    game = None
    recording = os.path.join(workdir, "game.script")
    try:
        desktop = Desktop(workdir)
        game = Program(desktop, executable, workdir, "recorded", arguments=["--record", recording])
        poll("the title screen", lambda: is_title_screen(game.screenshot()))
        play_three_rounds(game)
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
            played.ask_to_close("n")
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
            interrupt_and_end(interrupted)
        finally:
            interrupted.stop()
        print("played back: Ctrl+C shows the prompt; a key ends the program with exit code 0")
        return 0
    finally:
        end_all(workdir, game, desktop)


if __name__ == "__main__":
    run_on_paths(recorded, __doc__, 2)
