#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Checks that every source file of the project names its licence in its
first lines (after a #! line), in the one short form.

  check_licence_lines.py SOURCE_DIR
"""

import os
import sys

LINE = "SPDX-License-Identifier: GPL-2.0-or-later"
FOLDERS = ("src", "tests", "fuzz", "bench", "scripts", "cmake", "docs")
SUFFIXES = (".c", ".cpp", ".h", ".h.in", ".py", ".sh", ".cmake")


def is_source(name):
    return name.endswith(SUFFIXES) or name == "CMakeLists.txt"


def source_files(root):
    yield os.path.join(root, "CMakeLists.txt")
    for folder in FOLDERS:
        for directory, _, names in os.walk(os.path.join(root, folder)):
            yield from (os.path.join(directory, name) for name in names if is_source(name))


def names_its_licence(path):
    with open(path, encoding="utf-8") as file:
        head = [file.readline() for _ in range(2)]
    if head[0].startswith("#!"):
        head = head[1:]
    return LINE in head[0]


def main():
    root = sys.argv[1]
    lacking = sorted(os.path.relpath(path, root) for path in source_files(root)
                     if not names_its_licence(path))
    for path in lacking:
        print(f"{path}: no line \"{LINE}\" at its top")
    return 1 if lacking else 0


if __name__ == "__main__":
    sys.exit(main())
