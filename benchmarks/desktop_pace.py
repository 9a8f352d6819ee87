#!/usr/bin/env python3
"""The desktop game's pace under a virtual X display of its own.

  desktop_pace.py [BUILD_DIR]

Starts Xvfb and openbox (as the desktop end-to-end test does), runs
BUILD_DIR/bin/desktop_pace_benchmark on that display (default BUILD_DIR:
build/release) and prints its table: step periods beside a plain sleep loop's,
the cost of a step, steps per second without pauses, the processor time of
glidebox and of the X server, and the time to the first title frame.
Measure a Release build. Not part of the test suite: nothing here passes or fails
on a time. GLIDEBOX_PACE_WRAPPER, when set, is put before the program's command
line (for a profiler: GLIDEBOX_PACE_WRAPPER="perf record -o pace.data").
"""

import os
import select
import subprocess
import sys
import tempfile
import time


def start_display(workdir):
    read_end, write_end = os.pipe()
    with open(os.path.join(workdir, "xvfb.log"), "w") as log:
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                                 "-nolisten", "tcp"], stdout=subprocess.DEVNULL, stderr=log, pass_fds=(write_end,))
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 20
    while not number.endswith(b"\n") and time.monotonic() < deadline and xvfb.poll() is None:
        readable, _, _ = select.select([read_end], [], [], 0.5)
        if readable:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
    os.close(read_end)
    if not number.strip().isdigit():
        xvfb.kill()
        raise SystemExit("Xvfb did not start")
    return xvfb, ":" + number.strip().decode()


def main(argv):
    build = os.path.abspath(argv[1] if len(argv) > 1 else "build/release")
    harness = os.path.join(build, "bin", "desktop_pace_benchmark")
    if not os.path.exists(harness):
        raise SystemExit("%s is missing: cmake --build %s --target desktop_pace_benchmark" % (harness, build))
    with tempfile.TemporaryDirectory(prefix="glidebox-pace-") as workdir:
        xvfb, display = start_display(workdir)
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "SESSION_MANAGER")}
        env.update({"DISPLAY": display, "QT_QPA_PLATFORM": "xcb", "HOME": workdir,
                    "XDG_RUNTIME_DIR": workdir, "LC_ALL": "C.UTF-8"})
        openbox = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + 20
            while subprocess.run(["wmctrl", "-m"], env=env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL).returncode != 0:
                if time.monotonic() > deadline:
                    raise SystemExit("openbox did not start")
                time.sleep(0.05)
            wrapper = os.environ.get("GLIDEBOX_PACE_WRAPPER", "").split()
            return subprocess.run(wrapper + [harness, "--xserver-pid", str(xvfb.pid)], env=env, cwd=workdir,
                                  timeout=300).returncode
        finally:
            for process in (openbox, xvfb):
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
