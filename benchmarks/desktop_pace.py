"""The desktop game's pace on each display path, beside a plain sleep loop.

  python3 -m benchmarks.desktop_pace [BUILD_DIR] [--path PATH]... [--runs N]
                                       (from the repository's root)

Runs BUILD_DIR/bin/desktop_pace_benchmark (default BUILD_DIR: build/bench, the
CMake preset "bench") on a virtual display of its own for each PATH, as the
desktop end-to-end tests start them:
  x11            Xvfb with openbox (the view filled from a shared image)
  x11-no-shm     the same Xvfb without MIT-SHM, as a remote display is
  wayland        weston (x11 backend, pixman) inside Xvfb, Qt's wayland platform
(default: all three). Each run prints the benchmark's table: step periods
beside the sleep loop's, the cost of a step, steps per second without pauses,
the processor time of glidebox, of the display server and of the sleep loop,
frames, memory and the time to the first title frame. With --runs N the paths
take turns N times and a summary follows: the 20 ms phase's processor share of
each path, median [lowest to highest], beside the sleep loop's.
Measure a Release build. Not part of the test suite: nothing here passes or fails
on a time. GLIDEBOX_PACE_WRAPPER, when set, is put before the program's command
line (for a profiler: GLIDEBOX_PACE_WRAPPER="perf record -g -o pace.data").
"""

import os
import statistics
import subprocess
import sys
import tempfile

from benchmarks import desktop_bench
from tests.desktop import harness as desktop_harness

PATHS = ("x11", "x11-no-shm", "wayland")


def run_once(harness, path):
    """The benchmark's output on a fresh display of the path; None when it failed."""
    with tempfile.TemporaryDirectory(prefix="glidebox-pace-") as workdir:
        try:
            if path == "wayland":
                desktop = desktop_harness.WaylandDesktop(workdir)
            else:
                desktop = desktop_harness.Desktop(workdir, ("-extension", "MIT-SHM") if path == "x11-no-shm" else ())
        except desktop_harness.Failure as failure:
            raise SystemExit("the virtual desktop did not start: %s" % failure)
        try:
            env = dict(desktop.env, HOME=workdir, LC_ALL="C.UTF-8")
            if path == "wayland":
                runtime = os.path.join(workdir, "runtime")
                os.makedirs(runtime, mode=0o700)
                env.pop("DISPLAY", None)
                env.update(QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=desktop.socket, XDG_RUNTIME_DIR=runtime)
                server = desktop.processes[1]  # weston
            else:
                env.update(QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=workdir)
                server = desktop.processes[0]  # Xvfb
            wrapper = os.environ.get("GLIDEBOX_PACE_WRAPPER", "").split()
            result = subprocess.run(wrapper + [harness, "--server-pid", str(server.pid)], env=env, cwd=workdir,
                                    stdout=subprocess.PIPE, timeout=300)
        finally:
            desktop.close()
    output = result.stdout.decode(errors="replace")
    print("--- %s ---\n%s" % (path, output), flush=True)
    return output if result.returncode == 0 else None


def summary_of(output):
    for line in output.splitlines():
        if line.startswith("summary: "):
            return dict(field.split("=", 1) for field in line[len("summary: "):].split())
    return None


def spread(values):
    return "%.2f %% [%.2f to %.2f]" % (statistics.median(values), min(values), max(values))


def main(argv):
    args = argv[1:]
    paths = []
    runs = 1
    build = "build/bench"
    while args:
        arg = args.pop(0)
        if arg == "--path" and args:
            paths.append(args.pop(0))
        elif arg == "--runs" and args:
            runs = int(args.pop(0))
        elif not arg.startswith("-"):
            build = arg
        else:
            print(__doc__, file=sys.stderr)
            return 2
    if any(path not in PATHS for path in paths):
        print("paths: %s" % ", ".join(PATHS), file=sys.stderr)
        return 2
    harness = desktop_bench.harness(os.path.abspath(build), "desktop_pace_benchmark")
    figures = {path: [] for path in paths or PATHS}
    failed = False
    for _ in range(runs):
        for path in figures:
            output = run_once(harness, path)
            summary = summary_of(output) if output else None
            if summary is None:
                failed = True
                continue
            figures[path].append(summary)
    print("20 ms phase, %d run(s) a path, taking turns: processor share of a core, median [lowest to highest]" % runs)
    print("%-12s %-16s %-26s %-26s %-22s %-22s %s" % ("path", "view", "glidebox", "sleep loop", "period med / p95",
                                                      "sleep loop med / p95", "resident, peak"))
    for path, runs_of_path in figures.items():
        if not runs_of_path:
            continue
        values = lambda name: [float(run[name]) for run in runs_of_path]
        print("%-12s %-16s %-26s %-26s %-22s %-22s %.1f MB, %.1f MB" % (
            path, runs_of_path[0]["view"], spread(values("cpu20")), spread(values("sleeper20")),
            "%.2f / %.2f ms" % (statistics.median(values("period20")), statistics.median(values("p95_20"))),
            "%.2f / %.2f ms" % (statistics.median(values("loop20")), statistics.median(values("loop_p95_20"))),
            statistics.median(values("rss")), statistics.median(values("peak"))))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
