"""The README's runnable command blocks run as a newcomer would run them.

  readme_commands_test.py README BUILD_DIR

A block is runnable when the line before its ```sh fence is the comment
<!-- runnable -->. Each runs in bash (errexit, pipefail), in order, from a
folder of its own that holds the source tree's top-level files and folders,
in which build/release is BUILD_DIR (the build under test), so that what a
block writes (last.png, say) stays out of the source tree. A block that fails
is named by its line in the README, with its output.
"""

import os
import subprocess
import sys
import tempfile

MARK = "<!-- runnable -->"


def runnable_blocks(readme):
    """(line number, commands) of every marked block, in order."""
    with open(readme, encoding="utf-8") as f:
        lines = f.read().splitlines()
    blocks = []
    for number, line in enumerate(lines):
        if line.strip() != MARK:
            continue
        fence = number + 1
        if fence >= len(lines) or lines[fence].strip() != "```sh":
            raise SystemExit("%s:%d: %s is not followed by a ```sh block" % (readme, number + 1, MARK))
        end = next((i for i in range(fence + 1, len(lines)) if lines[i].strip() == "```"), None)
        if end is None:
            raise SystemExit("%s:%d: the block never ends" % (readme, fence + 1))
        blocks.append((fence + 2, "\n".join(lines[fence + 1:end])))
    return blocks


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    readme, build = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    source = os.path.dirname(readme)
    blocks = runnable_blocks(readme)
    if not blocks:
        print("FAILED: %s marks no block as runnable" % readme, file=sys.stderr)
        return 1
    failures = 0
    with tempfile.TemporaryDirectory(prefix="glidebox-readme-") as work:
        for name in os.listdir(source):
            if name != "build":
                os.symlink(os.path.join(source, name), os.path.join(work, name))
        os.makedirs(os.path.join(work, "build"))
        os.symlink(build, os.path.join(work, "build", "release"))
        for line, commands in blocks:
            result = subprocess.run(["bash", "-e", "-o", "pipefail", "-c", commands], cwd=work,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
            if result.returncode == 0:
                print("README line %d: passed" % line)
            else:
                failures += 1
                print("FAILED: README line %d: exit code %d\n%s\n--- its output:\n%s" % (
                    line, result.returncode, commands, result.stdout.decode(errors="replace")), file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
