"""Without any display the program says so plainly and exits non-zero.

  python3 -m tests.desktop.no_display GLIDEBOX
"""

import os
import subprocess
import tempfile

from tests.desktop.harness import TIMEOUT, check, run_on_paths


def no_display(executable):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    with tempfile.TemporaryDirectory(prefix="glidebox-nodisplay-") as home:
        env.update({"HOME": home, "XDG_STATE_HOME": os.path.join(home, "state")})
        cases = [("no display at all", env, "display"),
                 ("an X display nobody serves", dict(env, DISPLAY=":64999"),
                  'the window cannot be opened on the X display ":64999"')]
        for name, case_env, expected in cases:
            result = subprocess.run([executable], env=case_env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                    timeout=TIMEOUT, cwd=home)
            stderr = result.stderr.decode(errors="replace")
            check(result.returncode > 0, "%s: exit code %d (a signal when negative)" % (name, result.returncode))
            check(expected in stderr, "%s: standard error does not say so: %r" % (name, stderr))
            check("core dumped" not in stderr and "Aborted" not in stderr, "%s: %r" % (name, stderr))
            check(not any(f.startswith("core") for f in os.listdir(home)), name + ": a core file")
            print("%s: exit code %d, %s" % (name, result.returncode, stderr.strip().splitlines()[-1]))
    return 0


if __name__ == "__main__":
    run_on_paths(no_display, __doc__, 1)
