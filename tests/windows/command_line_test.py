#!/usr/bin/env python3
"""The Windows programs' command lines under Wine, with Japanese file names.

  command_line_test.py GLIDEBOX.EXE GLIDEBOX-REPLAY.EXE WINEPREFIX [GLIDEBOX-REPLAY]
      glidebox.exe: --help and --version print their text and exit 0, a
      mistake is told on standard error with exit code 2, and the file names
      of --record and --play reach the program whole (told back in its
      refusals). glidebox-replay.exe
      reads a script and writes its picture under names that the system's narrow
      code page cannot hold ("C:\\ゲーム フォルダ\\テスト 1.script" under Wine's
      Western default), and names a missing one exactly. With the host's
      replay tool, the report and the picture must be the host's. Exits 77
      (skipped) when Wine is missing.
"""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
VERSION = "1.0"
TIMEOUT = 60


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(command, env):
    """Runs a program (through the runner that retries a start Wine did not
    make) and gives its exit code, standard output and standard error."""
    result = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=TIMEOUT)
    return result.returncode, result.stdout.decode("utf-8", errors="replace"), \
        result.stderr.decode("utf-8", errors="replace")


def windows_path(unix_path):
    """The name Wine's drive Z: gives a Unix path."""
    return "Z:" + os.path.abspath(unix_path).replace("/", "\\")


def signature(png):
    out = subprocess.run(["identify", "-format", "%wx%h %#", png], stdout=subprocess.PIPE, timeout=TIMEOUT)
    check(out.returncode == 0, "identify cannot read " + png)
    return out.stdout.decode()


def command_lines(game, replay, prefix, host_replay):
    wine = shutil.which("wine")
    if wine is None:
        print("SKIPPED: Wine is not installed (scripts/install-deps.sh installs it)")
        return 77
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all")
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    runner = ["sh", os.path.join(HERE, "run_under_wine.sh"), wine]
    work = tempfile.mkdtemp(prefix="glidebox-wine-command-line-")
    try:
        folder = os.path.join(work, "ゲーム フォルダ")
        os.makedirs(folder)
        script = os.path.join(folder, "テスト 1.script")
        script_text = "0 key space\n300 key 8\n600 close\n"
        with open(script, "w", encoding="utf-8") as f:
            f.write(script_text)
        png = os.path.join(folder, "テスト 1.png")

        # glidebox.exe: the help, the version, a mistake, a name told back whole.
        status, out, err = run(runner + [game, "--help"], env)
        check(status == 0 and out.startswith("usage: glidebox [--record FILE] [--play FILE] [--help] [--version]\n"),
              "glidebox.exe --help: exit code %d, output %r, errors %r" % (status, out, err))
        status, out, err = run(runner + [game, "--version", "--help"], env)
        check(status == 0 and out.startswith("glidebox %s\nCopyright" % VERSION) and "IPA Font License" in out,
              "glidebox.exe --version: exit code %d, output %r, errors %r" % (status, out, err))
        status, out, err = run(runner + [game, "--record"], env)
        check(status == 2 and "glidebox: option --record needs a file" in err,
              "glidebox.exe --record: exit code %d, errors %r" % (status, err))
        # Recorded games under Japanese names, refused before a window opens:
        # a folder that is not there, a recording that is not there.
        recording = windows_path(os.path.join(folder, "ない フォルダ", "記録.script"))
        status, out, err = run(runner + [game, "--record", recording], env)
        check(status == 2 and ("glidebox: cannot record to %s: the folder %s does not exist"
                               % (recording, recording.rpartition("\\")[0])) in err,
              "glidebox.exe --record into a missing folder: exit code %d, errors %r" % (status, err))
        played = windows_path(os.path.join(folder, "ない記録.script"))
        status, out, err = run(runner + [game, "--play", played], env)
        check(status == 2 and ("glidebox: cannot read the recording %s: No such file or directory" % played) in err,
              "glidebox.exe --play of a missing recording: exit code %d, errors %r" % (status, err))
        print("glidebox.exe: --help, --version, a missing file name, and recorded games under Japanese names "
              "refused as on Linux")

        # glidebox-replay.exe: a script and a picture under Japanese names.
        status, report, err = run(runner + [replay, "--script", windows_path(script), "--png", windows_path(png)], env)
        check(status == 0, "glidebox-replay.exe with Japanese names: exit code %d, errors %r" % (status, err))
        check(os.path.isfile(png), "glidebox-replay.exe wrote no picture at " + png)
        missing = windows_path(os.path.join(folder, "ない.script"))
        status, _, err = run(runner + [replay, "--script", missing], env)
        check(status == 2 and ("glidebox-replay: cannot read script %s: " % missing) in err,
              "glidebox-replay.exe on a missing Japanese name: exit code %d, errors %r" % (status, err))
        if host_replay is not None:
            host_png = os.path.join(work, "host.png")
            host = subprocess.run([host_replay, "--script", script, "--png", host_png], stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, timeout=TIMEOUT)
            check(host.returncode == 0, "the host's replay failed: " + host.stderr.decode(errors="replace"))
            check(report == host.stdout.decode("utf-8"), "the report differs from the host's:\n%s\nhost:\n%s"
                  % (report, host.stdout.decode("utf-8")))
            check(signature(png) == signature(host_png), "the picture differs from the host's")
        print("glidebox-replay.exe: a script and a picture under Japanese names%s; a missing one named exactly"
              % (", the host's report and picture" if host_replay else ""))
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main(argv):
    if len(argv) not in (4, 5):
        print(__doc__, file=sys.stderr)
        return 2
    try:
        host = os.path.abspath(argv[4]) if len(argv) == 5 else None
        return command_lines(os.path.abspath(argv[1]), os.path.abspath(argv[2]), os.path.abspath(argv[3]), host)
    except Failure as failure:
        print("FAILED: %s" % failure, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
