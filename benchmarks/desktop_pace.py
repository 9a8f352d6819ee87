"""The desktop game's pace under a virtual X display of its own.

  python3 -m benchmarks.desktop_pace [BUILD_DIR]     (from the repository's root)

Starts Xvfb and openbox (as the desktop end-to-end test does), runs
BUILD_DIR/bin/desktop_pace_benchmark on that display (default BUILD_DIR:
build/bench, the CMake preset "bench") and prints its table: step periods
beside a plain sleep loop's, the cost of a step, steps per second without
pauses, the processor time of glidebox and of the X server, and the time to the
first title frame.
Measure a Release build. Not part of the test suite: nothing here passes or fails
on a time. GLIDEBOX_PACE_WRAPPER, when set, is put before the program's command
line (for a profiler: GLIDEBOX_PACE_WRAPPER="perf record -o pace.data").
"""

import os
import subprocess
import sys

from benchmarks import desktop_bench


def main(argv):
    build = os.path.abspath(argv[1] if len(argv) > 1 else "build/bench")
    harness = desktop_bench.harness(build, "desktop_pace_benchmark")
    with desktop_bench.virtual_desktop("glidebox-pace-") as (desktop, workdir):
        env = dict(desktop.env, QT_QPA_PLATFORM="xcb", HOME=workdir, XDG_RUNTIME_DIR=workdir, LC_ALL="C.UTF-8")
        xvfb = desktop.processes[0]
        wrapper = os.environ.get("GLIDEBOX_PACE_WRAPPER", "").split()
        return subprocess.run(wrapper + [harness, "--xserver-pid", str(xvfb.pid)], env=env, cwd=workdir,
                              timeout=300).returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv))
