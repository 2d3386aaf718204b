#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that no program of the build loads a library from where it is started.

runpath DIR...: every ELF file under each DIR has no RUNPATH or RPATH entry that the loader
    would read against the working directory: none empty, none relative ($ORIGIN, the
    file's own folder, is fine).
planted MARKER_LIBRARY PROGRAM...: starts each program in a directory that holds
    MARKER_LIBRARY (which leaves a file in the working directory when loaded) under the
    names of the libraries the programs load at start and later, waits until the real
    ones are mapped, and fails if any planted one was loaded.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
MARK = "planted-library-ran"  # what the marker library leaves in its working directory
DEADLINE = 30  # s for a program to map the real library; a hang, not a speed figure
# Each row: a library the programs load, and when. Qt's and libpulse at exec; the ALSA player opens
# libasound where no sound server answers.
PLANTED = (
    ("libQt6Core.so.6", "at exec"),
    ("libpulse.so.0", "at exec"),
    ("libasound.so.2", "opened when no sound server answers"),
)


def elf_files(top):
    for root, dirs, files in os.walk(top):
        dirs[:] = [d for d in dirs if not os.path.islink(os.path.join(root, d))]
        for name in files:
            path = os.path.join(root, name)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            with open(path, "rb") as f:
                if f.read(4) == b"\x7fELF":
                    yield path


def search_paths(path):
    """The RUNPATH and RPATH entries of path's dynamic section, as readelf gives them."""
    out = subprocess.run(["readelf", "-d", "-W", path], stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True).stdout
    entries = []
    for line in out.splitlines():
        if "(RUNPATH)" in line or "(RPATH)" in line:
            value = line[line.index("[") + 1:line.rindex("]")]
            entries += value.split(":")
    return entries


def unsafe(entry):
    return entry == "" or not (entry.startswith("/") or entry.startswith("$ORIGIN"))


def check_runpath(tops):
    if shutil.which("readelf") is None:
        print("SKIP: needs readelf (binutils)")
        return SKIP
    checked = 0
    bad = []
    for top in tops:
        for path in elf_files(top):
            checked += 1
            entries = search_paths(path)
            if any(unsafe(e) for e in entries):
                bad.append(f"{path}: run path [{':'.join(entries)}]")
    print(f"{checked} ELF files checked")
    for line in bad:
        print(line)
    return 1 if bad or checked == 0 else 0


def mapped(pid):
    try:
        with open(f"/proc/{pid}/maps") as f:
            return {line.split(None, 5)[5].strip() for line in f if len(line.split(None, 5)) == 6}
    except OSError:
        return set()


def run_planted(program, library, marker):
    """Starts program among a planted library; returns what went wrong, or ""."""
    with tempfile.TemporaryDirectory() as work:
        planted = os.path.join(work, library)
        shutil.copy(marker, planted)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=work, XDG_CACHE_HOME=work,
                   XDG_RUNTIME_DIR=work, PULSE_SERVER=f"unix:{work}/no-server",
                   ALSA_CONFIG_PATH="/dev/null")
        env.pop("LD_LIBRARY_PATH", None)
        proc = subprocess.Popen([program], cwd=work, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)
        try:
            deadline = time.monotonic() + DEADLINE
            real = None
            while time.monotonic() < deadline and proc.poll() is None:
                maps = mapped(proc.pid)
                if any(os.path.realpath(p) == os.path.realpath(planted) for p in maps):
                    return f"mapped {planted}"
                real = next((p for p in maps if os.path.basename(p).startswith(library)), None)
                if real is not None:
                    break
                time.sleep(0.05)
            if os.path.exists(os.path.join(work, MARK)):
                return f"ran the planted {library}"
            if proc.poll() is not None:
                return f"ended ({proc.returncode}): {proc.stderr.read().strip()}"
            if real is None:
                return f"mapped no {library} within {DEADLINE} s"
            return ""
        finally:
            if proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
                try:
                    proc.wait(timeout=DEADLINE)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
            proc.stderr.close()


def check_planted(marker, programs):
    failed = 0
    for program in programs:
        for library, when in PLANTED:
            problem = run_planted(program, library, marker)
            name = f"{os.path.basename(program)}, {library} ({when})"
            print(f"{name}: {problem or 'the real library loaded, the planted one not'}")
            failed |= bool(problem)
    return failed


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    if sys.argv[1] == "runpath":
        return check_runpath(sys.argv[2:])
    if sys.argv[1] == "planted" and len(sys.argv) >= 4:
        return check_planted(sys.argv[2], sys.argv[3:])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
