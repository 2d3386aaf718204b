#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Exec to visible window under Wine: holdtone.exe and backtone.exe of a Windows build against
a bare Qt Widgets window built the same way (bare_window.cpp), on a private Xvfb display.

Each start is a fresh process of wine64, timed from a time.monotonic stamp taken right before
it is spawned to the map of its window on the display and to the first drawing that lands in
the window after the map (its first paint on the screen), both seen by an X client watching
the display (xwatch.py). The Wine server and its services are kept running between starts
(winebench.warm_wine), and one start of each program warms the file cache first. Each round
starts the three in turn, so load from other work falls on all of them alike; each process is
ended once its window is painted.

Usage: window.py WINDOWS_BUILD_DIR BARE_WINDOW_EXE [ROUNDS]
"""

import os
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from winebench import figures, load, warm_wine  # noqa: E402
from e2elib import APP_END_TIMEOUT, Session, _end, skip_unless_tools  # noqa: E402
from winelib import wine64  # noqa: E402
from xwatch import XWatch  # noqa: E402
from latency import percentile  # noqa: E402

WINDOW_TIMEOUT = 60  # s: a start on a busy machine


def start_once(s, watch, env, exe, title, label):
    """(ms to the map, ms to the first paint) of one start of exe, or None (said at once) when
    it showed no painted window within WINDOW_TIMEOUT."""
    watch.forget()
    stamp = time.monotonic()
    proc = s.spawn([wine64(), exe], label, env=env, cwd=s.tmp)
    mapped, painted = watch.wait_window(title, stamp, WINDOW_TIMEOUT)
    if mapped is None or painted is None:
        with open(proc.log_path, errors="replace") as f:
            log = f.read()[-500:].strip()
        print(f"{label}: no {'window' if mapped is None else 'paint'} within {WINDOW_TIMEOUT} s; "
              f"process {'running' if proc.poll() is None else f'ended with {proc.returncode}'}, "
              f"windows mapped {watch.names_since(stamp)}, its output {log!r}", flush=True)
    _end(proc.pid, lambda: proc.poll() is not None, timeout=APP_END_TIMEOUT)
    if mapped is None or painted is None:
        return None
    return (mapped - stamp) * 1000.0, (painted - stamp) * 1000.0


def main(build, bare_exe, rounds):
    skip_unless_tools(("Xvfb", "xdotool", "pulseaudio", "pactl", "parec"))
    if wine64() is None:
        sys.exit("no wine64 (Debian's wine64 package)")
    programs = (("bare", bare_exe, "Bare window"),
                ("holdtone", os.path.join(build, "holdtone.exe"), "Holdtone"),
                ("backtone", os.path.join(build, "backtone.exe"), "Backtone"))
    times = {name: [] for name, _, _ in programs}  # per round: (mapped, painted) ms or None
    with Session("wine-window") as s:
        env = warm_wine(s, build)
        watch = XWatch(s.display)
        for name, exe, title in programs:
            start_once(s, watch, env, os.path.abspath(exe), title, f"{name}-warm")
        before = load()
        for i in range(rounds):
            for name, exe, title in programs:
                times[name].append(start_once(s, watch, env, os.path.abspath(exe), title, f"{name}-{i}"))
        after = load()
        watch.close()
    print(f"load average before {before}, after {after}; {rounds} rounds, spawn of wine64 to the window", flush=True)
    for name, _, _ in programs:
        shown = [t for t in times[name] if t is not None]
        mapped = [m for m, _ in shown]
        painted = [p for _, p in shown]
        print(f"{name:<9} mapped   {figures(mapped)}  no painted window {rounds - len(shown)} of {rounds}", flush=True)
        line = f"{'':<9} painted  {figures(painted)}"
        if name != "bare":
            # Round by round, where both showed their window.
            pairs = [(t[1], b[1]) for t, b in zip(times[name], times["bare"]) if t and b]
            ratio = sorted(p / b for p, b in pairs)
            extra = sorted(p - b for p, b in pairs)
            line += (f"  against bare, round by round: median x{percentile(ratio, 50):.2f}, "
                     f"{percentile(extra, 50):+.1f} ms")
        print(line, flush=True)
    return 0


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) == 4 else 20))
