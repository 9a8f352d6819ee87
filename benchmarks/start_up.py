#!/usr/bin/env python3
"""The desktop game's start-up beside a Qt 6 Widgets hello world's, under a
virtual X display of its own.

  python3 -m benchmarks.start_up [BUILD_DIR] [PAIRS]    (from the repository's root)

Starts Xvfb and openbox (as the desktop end-to-end test does) and runs
BUILD_DIR/bin/start_up_benchmark on that display (default BUILD_DIR:
build/bench, 20 pairs): BUILD_DIR/bin/glidebox and BUILD_DIR/bin/qt_hello_world
(a hello world of the game's size, built with it) are started alternately, each
timed from its start to its first frame on the screen, with the processor time
it took until then. Measure a Release build. Not part of the test suite: nothing
here passes or fails on a time. GLIDEBOX_START_UP_WRAPPER, when set, is put
before the benchmark's command line.
"""

import os
import subprocess
import sys

from benchmarks import desktop_bench


def main(argv):
    build = os.path.abspath(argv[1] if len(argv) > 1 else "build/bench")
    pairs = argv[2] if len(argv) > 2 else "20"
    harness = desktop_bench.harness(build, "start_up_benchmark")
    with desktop_bench.virtual_desktop("glidebox-start-up-") as (desktop, workdir):
        home = os.path.join(workdir, "home")
        runtime = os.path.join(workdir, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        env = dict(desktop.env, QT_QPA_PLATFORM="xcb", HOME=home, XDG_RUNTIME_DIR=runtime,
                   XDG_STATE_HOME=os.path.join(home, "state"), LC_ALL="C.UTF-8")
        wrapper = os.environ.get("GLIDEBOX_START_UP_WRAPPER", "").split()
        bin_dir = os.path.dirname(harness)
        command = wrapper + [harness, "--game", os.path.join(bin_dir, "glidebox"),
                             "--reference", os.path.join(bin_dir, "qt_hello_world"), "--pairs", pairs]
        return subprocess.run(command, env=env, cwd=workdir, timeout=1800).returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv))
