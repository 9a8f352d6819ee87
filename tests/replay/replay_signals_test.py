#!/usr/bin/env python3
"""A replay ended by a signal leaves nothing behind.

  replay_signals_test.py GLIDEBOX_REPLAY

Runs a long replay (rounds without end) with a private temporary folder and
home, and without XDG_STATE_HOME; ends it with SIGINT, SIGTERM and SIGHUP in
turn, and also lets one end by itself, once more where fontconfig finds no
valid system cache of the fonts (as on a first run after the font packages
changed). Each time the replay must end as the signal ends a program and
leave the temporary folder and the home empty. What the system's libraries
cache for themselves (fontconfig's user cache) goes to XDG_CACHE_HOME, a
folder of the test's own that is not looked at.
"""

import os
import signal
import subprocess
import sys
import tempfile
import time


def long_script(path):
    # A key every 100 ms for almost three hours of virtual time: rounds start,
    # end and start again for far longer than the test waits.
    with open(path, "w") as script:
        for ms in range(0, 10_000_000, 100):
            script.write("%d key space\n" % ms)


def left_in(folder):
    found = []
    for root, folders, files in os.walk(folder):
        found += [os.path.join(root, name) for name in folders + files]
    return found


def without_system_font_cache(work):
    """A fontconfig set-up that reads the system's fonts but has no system
    cache of them, so that fontconfig writes a cache of its own for the user."""
    path = os.path.join(work, "fonts.conf")
    with open(path, "w") as conf:
        conf.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n<fontconfig>\n'
                   "  <dir>/usr/share/fonts</dir>\n"
                   "  <cachedir>/proc/glidebox-no-system-font-cache</cachedir>\n"
                   '  <cachedir prefix="xdg">fontconfig</cachedir>\n</fontconfig>\n')
    return {"FONTCONFIG_FILE": path}


def run(tool, script, ending, work, extra_env=None):
    tmp = os.path.join(work, "tmp")
    home = os.path.join(work, "home")
    os.makedirs(tmp)
    os.makedirs(home)
    env = {k: v for k, v in os.environ.items() if k != "XDG_STATE_HOME"}
    env.update({"TMPDIR": tmp, "HOME": home, "XDG_CACHE_HOME": os.path.join(work, "library-caches")})
    env.update(extra_env or {})
    args = [tool, "--script", script]
    if ending is None:
        args += ["--max-steps", "300"]
    replay = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if ending is not None:
        time.sleep(1.5)  # well into the run, past reading the script
        if replay.poll() is not None:
            return "ended by itself before the signal: " + replay.stderr.read().decode(errors="replace")
        replay.send_signal(ending)
    try:
        status = replay.wait(60)
    except subprocess.TimeoutExpired:
        replay.kill()
        replay.wait()
        return "did not end"
    wanted = 0 if ending is None else -ending
    if status != wanted:
        return "exit status %d, not %d: %s" % (status, wanted, replay.stderr.read().decode(errors="replace"))
    debris = left_in(tmp) + left_in(home)
    if debris:
        return "left behind: " + ", ".join(debris)
    return None


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    tool = os.path.abspath(argv[1])
    failures = 0
    with tempfile.TemporaryDirectory(prefix="glidebox-replay-signals-") as work:
        script = os.path.join(work, "long.script")
        long_script(script)
        cases = [("SIGINT", signal.SIGINT, None), ("SIGTERM", signal.SIGTERM, None), ("SIGHUP", signal.SIGHUP, None),
                 ("a normal end", None, None),
                 ("a normal end without a system font cache", None, without_system_font_cache(work))]
        for name, ending, extra_env in cases:
            problem = run(tool, script, ending, os.path.join(work, name), extra_env)
            print("%s: %s" % (name, problem or "nothing left behind"))
            failures += problem is not None
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
