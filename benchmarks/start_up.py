#!/usr/bin/env python3
"""The desktop game's start-up beside a Qt 6 Widgets hello world's, under a
virtual X display of its own.

  start_up.py [BUILD_DIR] [PAIRS]

Starts Xvfb and openbox (as the desktop end-to-end test does) and runs
BUILD_DIR/bin/start_up_benchmark on that display (default BUILD_DIR:
build/release, 20 pairs): BUILD_DIR/bin/glidebox and BUILD_DIR/bin/qt_hello_world
(a hello world of the game's size, built with it) are started alternately, each
timed from its start to its first frame on the screen, with the processor time
it took until then. Measure a Release build. Not part of the test suite: nothing
here passes or fails on a time. GLIDEBOX_START_UP_WRAPPER, when set, is put
before the benchmark's command line.
"""

import os
import subprocess
import sys
import tempfile

# The desktop end-to-end test's virtual desktop (Xvfb with openbox).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "desktop"))
import desktop_test  # noqa: E402


def main(argv):
    build = os.path.abspath(argv[1] if len(argv) > 1 else "build/release")
    pairs = argv[2] if len(argv) > 2 else "20"
    bin_dir = os.path.join(build, "bin")
    harness = os.path.join(bin_dir, "start_up_benchmark")
    if not os.path.exists(harness):
        raise SystemExit("%s is missing: cmake --build %s --target start_up_benchmark" % (harness, build))
    with tempfile.TemporaryDirectory(prefix="glidebox-start-up-") as workdir:
        try:
            desktop = desktop_test.Desktop(workdir)
        except desktop_test.Failure as failure:
            raise SystemExit("the virtual desktop did not start: %s" % failure)
        try:
            home = os.path.join(workdir, "home")
            runtime = os.path.join(workdir, "runtime")
            os.makedirs(home)
            os.makedirs(runtime, mode=0o700)
            env = dict(desktop.env, QT_QPA_PLATFORM="xcb", HOME=home, XDG_RUNTIME_DIR=runtime,
                       XDG_STATE_HOME=os.path.join(home, "state"), LC_ALL="C.UTF-8")
            wrapper = os.environ.get("GLIDEBOX_START_UP_WRAPPER", "").split()
            command = wrapper + [harness, "--game", os.path.join(bin_dir, "glidebox"),
                                 "--reference", os.path.join(bin_dir, "qt_hello_world"), "--pairs", pairs]
            return subprocess.run(command, env=env, cwd=workdir, timeout=1800).returncode
        finally:
            desktop.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
