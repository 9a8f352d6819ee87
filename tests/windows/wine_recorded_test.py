"""Recorded games of glidebox.exe under Wine, both ways, on a virtual X display.

  python3 -m tests.windows.wine_recorded_test GLIDEBOX.EXE WINEPREFIX GLIDEBOX-REPLAY RECORDING
      glidebox.exe --record keeps a game driven by keys (the three rounds the
      Linux recording tests play), under a Japanese file name, that the
      host's glidebox-replay --verify
      replays with the same scores, checkpoints, state and picture. Then
      RECORDING, a game recorded on Linux, played by glidebox.exe --play (and
      recorded again as it plays), shows the same scores, and what it recorded
      verifies on Linux too. Exits 77 (skipped) when a tool it needs is missing.
"""

import os
import shutil
import subprocess
import tempfile

from tests.desktop import harness as d
from tests.windows.wine_desktop_test import end_session, launcher as wine_launcher


def windows_path(unix_path):
    """The name Wine's drive Z: gives a Unix path."""
    return "Z:" + os.path.abspath(unix_path).replace("/", "\\")


def scores(path):
    with open(path, encoding="utf-8") as f:
        return [line.split()[-1] for line in f.read().splitlines() if " expect score " in line]


def verify(replay, recording, workdir, rounds):
    """The host's verdict on a recording: it must agree, with `rounds` rounds."""
    result = subprocess.run([replay, "--verify", recording], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            timeout=120, cwd=workdir)
    verdict = (result.stdout + result.stderr).decode(errors="replace").strip()
    d.check(result.returncode == 0, "%s does not verify on Linux (exit code %d): %s"
            % (os.path.basename(recording), result.returncode, verdict))
    d.check("agrees" in verdict and "%d rounds" % rounds in verdict, "unexpected verdict: " + verdict)
    return verdict.partition(": ")[2]


def recorded_both_ways(executable, prefix, replay, linux_recording):
    d.require("Xvfb", "wine", "wineserver", "openbox", "xdotool", "wmctrl", "import", "xwininfo", "xprop")
    os.environ["WINEPREFIX"] = prefix
    os.environ["WINEDEBUG"] = "-all"
    # Afresh, as the other tests of the real window start (they run alone).
    subprocess.run(["wineserver", "-k"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    workdir = tempfile.mkdtemp(prefix="glidebox-wine-recorded-")
    launcher = wine_launcher(workdir, shutil.which("wine"), executable)
    desktop = None
    programs = []
    try:
        desktop = d.Desktop(workdir)

        # Recorded on Windows (under a name the narrow code page cannot hold), verified on Linux.
        recording = os.path.join(workdir, "ウィンドウズの記録.script")
        game = d.Program(desktop, launcher, workdir, "recorded", arguments=["--record", windows_path(recording)])
        programs.append(game)
        d.poll("the title screen", lambda: d.is_title_screen(game.screenshot()), timeout=60)
        d.play_three_rounds(game)
        recorded = scores(recording)
        d.check(len(recorded) == 3, "the recording holds %d rounds, not 3" % len(recorded))
        with open(recording, encoding="utf-8") as f:
            first = f.readline()
        d.check(first.startswith("glidebox-recording 1 game "), "the recording begins with %r" % first)
        print("recorded on Windows: scores %s" % ", ".join(recorded))
        print("verified on Linux: " + verify(replay, recording, workdir, 3))

        # Recorded on Linux, played on Windows (and recorded again as it plays).
        shown = os.path.join(workdir, "再生した記録.script")
        played = d.Program(desktop, launcher, workdir, "played",
                           arguments=["--play", windows_path(linux_recording), "--record", windows_path(shown)])
        programs.append(played)
        status = played.wait_exit(timeout=120, after="the recording's own Yes to its close question")
        d.check(status == 0, "the played game ended with exit code %s: %s" % (status, played.log()))
        d.check(scores(shown) == scores(linux_recording), "played on Windows, the scores were %s, not %s"
                % (scores(shown), scores(linux_recording)))
        print("a Linux recording played on Windows: the same scores %s" % ", ".join(scores(shown)))
        print("what Windows showed, verified on Linux: " + verify(replay, shown, workdir, len(scores(shown))))
        return 0
    finally:
        end_session(programs, desktop, workdir)


def main(argv):
    if len(argv) != 5:
        return d.usage(__doc__)
    return recorded_both_ways(*(os.path.abspath(a) for a in argv[1:]))


if __name__ == "__main__":
    d.run(main)
