#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The whole source tree uses Qt's public API only, so the package depends on Qt's public ABI
and a Qt update of the distribution needs no rebuild: no C++ file includes a private Qt header
(one ending in _p.h, or under private/ or qpa/), no CMake file names a Qt *Private target, no
script installs a -private-dev package.

Usage: public_qt.py SOURCE_DIR
"""

import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
PRIVATE_HEADER = re.compile(r'(^|/)(private|qpa)/|_p\.h$')
PRIVATE_TARGET = re.compile(r'\b\w+Private\b')
PRIVATE_PACKAGE = re.compile(r'\S+-private-dev\b')

# Each row: a name, the kind of file, one line of it, and whether it is an offence.
CASES = (
    ("private header by path", "c++", "#include <QtGui/private/qguiapplication_p.h>", True),
    ("platform header", "c++", "#include <qpa/qplatforminputcontext.h>", True),
    ("private header by name", "c++", '#include "qwidget_p.h"', True),
    ("spaced include", "c++", "#  include <private/qobject_p.h>", True),
    ("public header", "c++", "#include <QGuiApplication>", False),
    ("own header", "c++", '#include "KeyInput.h"', False),
    ("private word in code", "c++", "bool private_ = true; // private/ path", False),
    ("private target", "cmake", "target_link_libraries(shell PRIVATE Qt6::GuiPrivate)", True),
    ("private component", "cmake", "find_package(Qt6 REQUIRED COMPONENTS Widgets CorePrivate)", True),
    ("public target", "cmake", "target_link_libraries(shell PUBLIC Qt6::Widgets PRIVATE Qt6::Gui)", False),
    ("private headers package", "shell", "build_pkgs=(cmake qt6-base-dev qt6-base-private-dev)", True),
    ("public packages", "shell", "build_pkgs=(cmake qt6-base-dev libxcb1-dev)", False),
)


def kind(path):
    name = os.path.basename(path)
    if name.endswith((".cpp", ".h", ".hpp", ".cc", ".h.in")):
        return "c++"
    if name == "CMakeLists.txt" or name.endswith(".cmake"):
        return "cmake"
    if name.endswith(".sh"):
        return "shell"
    return None


def offends(file_kind, line):
    if file_kind == "c++":
        include = INCLUDE.match(line)
        return bool(include and PRIVATE_HEADER.search(include.group(1)))
    if file_kind == "cmake":
        return bool(PRIVATE_TARGET.search(line))
    return bool(PRIVATE_PACKAGE.search(line))


def tracked_files(root):
    try:
        listed = subprocess.run(["git", "-C", root, "ls-files"], stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True, check=True).stdout
        return listed.splitlines()
    except (OSError, subprocess.CalledProcessError):  # not a checkout: every file but a build's
        files = []
        for folder, dirs, names in os.walk(root):
            dirs[:] = [d for d in dirs if d != ".git" and not d.startswith("build")]
            files += [os.path.relpath(os.path.join(folder, n), root) for n in names]
        return files


def main(root):
    wrong = [name for name, file_kind, line, expected in CASES if offends(file_kind, line) != expected]
    assert not wrong, f"the check misjudges: {', '.join(wrong)}"
    found = []
    checked = 0
    for rel in tracked_files(root):
        file_kind = kind(rel)
        path = os.path.join(root, rel)
        if file_kind is None or not os.path.isfile(path):
            continue
        checked += 1
        with open(path, encoding="utf-8", errors="replace") as f:
            found += [f"{rel}:{n}: {line.strip()}" for n, line in enumerate(f, 1) if offends(file_kind, line)]
    assert checked > 0, f"no source file found under {root}"
    assert not found, "Qt's private API in use:\n" + "\n".join(found)
    print(f"{checked} C++, CMake and shell files: Qt's public API only")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
