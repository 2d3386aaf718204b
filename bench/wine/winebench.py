# SPDX-License-Identifier: GPL-3.0-or-later
"""What both Wine benches share: the Windows build's programs and the DLL folders Wine finds
their libraries in, a Session's Wine prefix kept warm by a persistent Wine server, and the
figures' percentiles and load average."""

import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "latency"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))

from latency import percentile  # noqa: E402
from winelib import WINE_DIR, make_prefix, wine64, wine_env  # noqa: E402

MINGW_CXX = "x86_64-w64-mingw32-g++-posix"
MINGW_LIB = "/usr/x86_64-w64-mingw32/lib"  # libwinpthread-1.dll
SERVICES_TIMEOUT = 60  # s: wineboot's services on a busy machine
# The faces the windows fall back to on Debian, which scripts/wine-run.sh gives its prefix too
# (Windows' own are not there).
FONT_PACKAGES = ("fonts-dejavu-core", "fonts-liberation2", "fonts-inconsolata")


def cache_value(build, name):
    """A value of the Windows build's CMakeCache.txt, or None."""
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            m = re.match(rf"{name}:[A-Z]+=(.*)", line)
            if m:
                return m.group(1).strip()
    return None


def dll_dirs(build):
    """Where the trainers' DLLs are: Qt's bin folder and the MinGW runtime (libstdc++,
    libgcc, winpthread), as the build's test runner finds them."""
    libgcc = subprocess.run([MINGW_CXX, "-print-libgcc-file-name"], stdout=subprocess.PIPE,
                            text=True, check=True).stdout.strip()
    return [os.path.dirname(libgcc), MINGW_LIB, os.path.join(cache_value(build, "QT_WINDOWS_PREFIX"), "bin")]


def gui_env(session, build):
    """Wine's environment for the build's programs on the session's display and server."""
    env = wine_env(session)
    env["WINEPATH"] = ";".join(dll_dirs(build))
    # A crash ends the run at once instead of waiting minutes in the debugger.
    env["WINEDLLOVERRIDES"] += ";winedbg.exe="
    return env


def warm_wine(session, build):
    """The session's prefix (the pulse audio driver, wine-run.sh's fonts), its Wine server kept
    running and its services started, so every timed start finds Wine up, as a program on
    Windows finds the system: a start then pays for the program, not for Wine's own start."""
    make_prefix(session)
    env = gui_env(session, build)
    fonts = os.path.join(env["WINEPREFIX"], "drive_c", "windows", "Fonts")
    os.makedirs(fonts, exist_ok=True)
    listed = subprocess.run(["dpkg", "-L", *FONT_PACKAGES], stdout=subprocess.PIPE, text=True).stdout
    for path in listed.split():
        if path.endswith((".ttf", ".otf")):
            shutil.copy(path, fonts)
    wineserver = os.path.join(WINE_DIR, "wineserver")
    subprocess.run([wineserver, "-w"], env=env, check=True)
    session.spawn([wineserver, "-f", "-p"], "wineserver", env=env)
    subprocess.run([wine64(), "wineboot"], env=env, check=True, timeout=SERVICES_TIMEOUT,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return env


def load():
    return " ".join(f"{v:.2f}" for v in os.getloadavg())


def figures(values):
    """p50/p95 of values (ms), with n and the extremes."""
    if not values:
        return "n=0"
    return (f"n={len(values):3d}  p50={percentile(values, 50):7.1f} ms  p95={percentile(values, 95):7.1f} ms  "
            f"min={min(values):7.1f}  max={max(values):7.1f}")

