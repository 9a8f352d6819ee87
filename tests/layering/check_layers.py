#!/usr/bin/env python3
"""Checks every #include of the tree against the layers in layers.txt.

Usage: check_layers.py [--rules FILE] [ROOT]

Prints one line for each include that breaks a rule and exits 1 when there is
one, 0 when every include keeps to its layer.
"""
import argparse
import os
import pathlib
import re
import sys

# The C++ standard library's headers (C++20), with the C library's <cxxx> forms.
STANDARD_HEADERS = set("""
algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex
concepts condition_variable coroutine deque exception execution expected filesystem
format forward_list fstream functional future initializer_list iomanip ios iosfwd
iostream istream iterator latch limits list locale map memory memory_resource mutex
new numbers numeric optional ostream queue random ranges ratio regex scoped_allocator
semaphore set shared_mutex source_location span sstream stack stdexcept stop_token
streambuf string string_view syncstream system_error thread tuple type_traits
typeindex typeinfo unordered_map unordered_set utility valarray variant vector version
cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal
cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
""".split())

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".in"}


class Rules:
    def __init__(self):
        self.folders = {}       # folder -> layer
        self.uses = {}          # layer -> layers it names
        self.platform_free = set()
        self.libraries = []
        self.allowed = set()    # (file, header)

    def layer_of(self, path):
        best = None
        for folder, layer in self.folders.items():
            if path == folder or path.startswith(folder + "/"):
                if best is None or len(folder) > len(best):
                    best = folder
        return self.folders[best] if best else None

    def reachable(self, layer):
        seen, todo = {layer}, [layer]
        while todo:
            for used in self.uses.get(todo.pop(), []):
                if used not in seen:
                    seen.add(used)
                    todo.append(used)
        return seen

    def is_library(self, header):
        return any(header.startswith(lib) if lib.endswith("/") else header == lib for lib in self.libraries)


def read_rules(path):
    rules = Rules()
    layer = None
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        words = raw.split("#", 1)[0].split()
        if not words:
            continue
        keyword, args = words[0], words[1:]
        if keyword == "layer" and len(args) >= 2:
            layer = args[0]
            for folder in args[1:]:
                rules.folders[folder.rstrip("/")] = layer
            rules.uses.setdefault(layer, [])
        elif keyword == "uses" and layer and args:
            rules.uses[layer].extend(args)
        elif keyword == "platform-free" and layer and not args:
            rules.platform_free.add(layer)
        elif keyword == "library" and args:
            rules.libraries.extend(args)
        elif keyword == "allow" and len(args) == 2:
            rules.allowed.add((args[0], args[1]))
        else:
            sys.exit(f"{path}:{number}: cannot read this line: {raw.strip()}")
    for layer, used in rules.uses.items():
        for name in used:
            if name not in rules.uses:
                sys.exit(f"{path}: layer {layer} uses {name}, which is no layer")
    return rules


def tree_files(root):
    """The files of the tree, never walking into the build trees or git's own
    folder (a build going on beside the check changes them as it is read)."""
    for folder, folders, files in os.walk(root):
        if pathlib.Path(folder) == root:
            folders[:] = [name for name in folders if name not in ("build", ".git")]
        for name in files:
            yield pathlib.Path(folder, name)


def problems(root, rules):
    for path in sorted(tree_files(root)):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        relative = path.relative_to(root).as_posix()
        layer = rules.layer_of(relative)
        if layer is None:
            continue
        may_include = rules.reachable(layer)
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, header = match.groups()
            where = f"{relative}:{number}"
            if kind == '"':
                target = rules.layer_of(header)
                if target is not None and target not in may_include:
                    yield f"{where}: the {layer} layer includes {header} of the {target} layer"
            elif (layer in rules.platform_free and header not in STANDARD_HEADERS
                  and not rules.is_library(header) and (relative, header) not in rules.allowed):
                yield f"{where}: the {layer} layer is platform-free but includes <{header}>"


def main():
    here = pathlib.Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rules", type=pathlib.Path, default=here / "layers.txt")
    parser.add_argument("root", nargs="?", type=pathlib.Path, default=here.parent.parent)
    args = parser.parse_args()
    found = list(problems(args.root.resolve(), read_rules(args.rules)))
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) break the layers of {args.rules}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
