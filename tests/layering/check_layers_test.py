#!/usr/bin/env python3
"""The layer check finds every kind of wrong include, and passes a good tree."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parent / "check_layers.py"
RULES = CHECK.parent / "layers.txt"

# A file that keeps to every rule in each layer the cases below touch.
GOOD_TREE = {
    "errors/run_time_error.h": "#include <string>\n",
    "screen/window_system/window_system.h": '#include "errors/run_time_error.h"\n',
    "screen/main_form.cpp": '#include "screen/window_system/window_system.h"\n#include <vector>\n',
    "screen/window_system/qt/qt_window.cpp": '#include <QWidget>\n#include "screen/main_form.h"\n',
    "frame/run_time.cpp": '#include "screen/main_form.h"\n#include "platform/platform.h"\n',
    "game/game.cpp": '#include "frame/run_time.h"\n#include "errors/run_time_error.h"\n',
    "programs/desktop_main.cpp": '#include "game/game.h"\n#include "screen/window_system/qt/qt_window.h"\n',
    "tests/anything_test.cpp": '#include <QWidget>\n#include "programs/desktop_main.h"\n',
}

CASES = [
    # (what, file, its text, the line the check must print)
    ("a lower layer including a higher one", "frame/run_time.cpp", '#include "game/game.h"\n',
     "frame/run_time.cpp:1: the frame layer includes game/game.h of the game layer"),
    ("the game including a backend", "game/game.cpp", '\n#include "screen/window_system/qt/qt_window.h"\n',
     "game/game.cpp:2: the game layer includes screen/window_system/qt/qt_window.h of the qt layer"),
    ("the screen including a backend", "screen/main_form.cpp", '#include "screen/window_system/headless/h.h"\n',
     "screen/main_form.cpp:1: the screen layer includes screen/window_system/headless/h.h of the headless layer"),
    ("a backend including another", "screen/window_system/qt/qt_window.cpp",
     '#include "screen/window_system/win32/w.h"\n',
     "screen/window_system/qt/qt_window.cpp:1: the qt layer includes screen/window_system/win32/w.h of the win32 layer"),
    ("Qt in the frame", "frame/run_time.cpp", "#include <QString>\n",
     "frame/run_time.cpp:1: the frame layer is platform-free but includes <QString>"),
    ("Win32 in the screen", "screen/main_form.cpp", "#include <windows.h>\n",
     "screen/main_form.cpp:1: the screen layer is platform-free but includes <windows.h>"),
    ("POSIX in the game", "game/game.cpp", "#  include <unistd.h>\n",
     "game/game.cpp:1: the game layer is platform-free but includes <unistd.h>"),
    ("emscripten in the errors", "errors/run_time_error.h", "#include <emscripten.h>\n",
     "errors/run_time_error.h:1: the errors layer is platform-free but includes <emscripten.h>"),
]


def run_check(tree):
    with tempfile.TemporaryDirectory() as root:
        for name, text in tree.items():
            path = pathlib.Path(root, name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        return subprocess.run([sys.executable, str(CHECK), "--rules", str(RULES), root],
                              capture_output=True, text=True)


class LayerCheck(unittest.TestCase):
    def test_a_tree_that_keeps_the_layers_passes(self):
        result = run_check(GOOD_TREE)
        self.assertEqual((result.returncode, result.stdout), (0, ""))

    def test_each_wrong_include_is_named_and_fails(self):
        for what, name, text, expected in CASES:
            with self.subTest(what):
                result = run_check({**GOOD_TREE, name: text})
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout.splitlines(), [expected])

    def test_an_allowed_exception_holds_only_for_its_own_file(self):
        tree = {**GOOD_TREE, "screen/text/cp932_iconv.cpp": "#include <iconv.h>\n",
                "screen/text/cp932.cpp": "#include <iconv.h>\n"}
        result = run_check(tree)
        self.assertEqual(result.stdout.splitlines(),
                         ["screen/text/cp932.cpp:1: the text layer is platform-free but includes <iconv.h>"])

    def test_this_tree_keeps_its_layers(self):
        result = subprocess.run([sys.executable, str(CHECK)], capture_output=True, text=True)
        self.assertEqual(result.stdout, "")
        self.assertEqual(result.returncode, 0)


if __name__ == "__main__":
    unittest.main()
