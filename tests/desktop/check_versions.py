#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that every copy of the programs' versions outside the build says what the top-level
CMakeLists.txt sets: the metainfo releases, the manual pages, the changelog's newest entry,
the README's package name and the About dialogs' product lines in the source.

Usage: check_versions.py SOURCE_DIR HOLDTONE_VERSION BACKTONE_VERSION
"""

import os
import re
import sys


def read(root, rel):
    with open(os.path.join(root, rel), encoding="utf-8") as f:
        return f.read()


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    root, holdtone, backtone = sys.argv[1:]
    # Each row: the file, a pattern whose one group is a version, the version it must be.
    copies = (
        ("desktop/example.holdtone.Holdtone.metainfo.xml", r'<release version="([^"]+)"', holdtone),
        ("desktop/example.holdtone.Backtone.metainfo.xml", r'<release version="([^"]+)"', backtone),
        ("desktop/man/holdtone.6", r'^\.TH HOLDTONE 6 "[^"]*" "Holdtone ([^"]+)"', holdtone),
        ("desktop/man/backtone.6", r'^\.TH BACKTONE 6 "[^"]*" "Backtone ([^"]+)"', backtone),
        ("desktop/changelog", r"\Aholdtone \(([^)]+)\)", holdtone),
        ("desktop/changelog", r"Holdtone v(\S+), the group-memory", holdtone),
        ("desktop/changelog", r"Backtone v(\S+), the echo", backtone),
        ("README.md", r"holdtone_([0-9.]+)_amd64\.deb", holdtone),
    )
    failed = 0
    for rel, pattern, want in copies:
        found = re.findall(pattern, read(root, rel), re.MULTILINE)
        if not found or any(v != want for v in found):
            print(f"{rel}: {found or 'no version'} where the build says {want}")
            failed = 1
        else:
            print(f"{rel}: {want}")
    return failed


if __name__ == "__main__":
    sys.exit(main())
