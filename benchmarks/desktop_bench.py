"""What the desktop benchmarks share: their harness from the build, and the
desktop end-to-end test's virtual desktop (Xvfb with openbox) to run it on."""

import contextlib
import os
import tempfile

from tests.desktop import harness as desktop_harness


def harness(build, name):
    """BUILD/bin/NAME; ends the script, saying how to build it, when it is missing."""
    path = os.path.join(build, "bin", name)
    if not os.path.exists(path):
        raise SystemExit("%s is missing: cmake --build %s --target %s" % (path, build, name))
    return path


@contextlib.contextmanager
def virtual_desktop(prefix):
    """(desktop, workdir): Xvfb and openbox on a display of their own, with a
    temporary folder named from prefix; both go when the block ends."""
    with tempfile.TemporaryDirectory(prefix=prefix) as workdir:
        try:
            desktop = desktop_harness.Desktop(workdir)
        except desktop_harness.Failure as failure:
            raise SystemExit("the virtual desktop did not start: %s" % failure)
        try:
            yield desktop, workdir
        finally:
            desktop.close()
