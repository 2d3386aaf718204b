#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up time of each trainer's window against a bare Qt window of the same size.

Usage: startup.py OPEN_BARE OPEN_HOLDTONE OPEN_BACKTONE [ROUNDS]

Each round starts the three programs one after the other, each in a fresh process, and
takes the time from starting the process to the end of the window's first paint (the
program prints it on the monotonic clock) and the processor time the process used until
then. Prints the medians in milliseconds and each trainer's ratio to the bare window: the
median over the rounds of the ratio within each round, so a machine busy with other work
for a while slows both sides of a ratio alike. On a busy machine the processor-time ratio
is the steadier figure.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def open_once(exe, cwd):
    """(wall ms, processor ms) from starting exe to its window's first paint."""
    start = time.monotonic_ns()
    out = subprocess.run([exe], cwd=cwd, check=True, capture_output=True, text=True).stdout
    painted, cpu = out.split()[-2:]
    return (int(painted) - start) / 1e6, int(cpu) / 1e6


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    bare, holdtone, backtone = (os.path.abspath(p) for p in sys.argv[1:4])
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 30
    os.environ.setdefault("QT_QPA_PLATFORM", "xcb" if os.environ.get("DISPLAY") else "offscreen")
    os.environ.setdefault("PULSE_SERVER", "unix:/nonexistent/pulse")  # no sound server: nothing plays
    times = {"bare": [], "holdtone": [], "backtone": []}
    with tempfile.TemporaryDirectory() as cwd:
        for name, exe in (("bare", bare), ("holdtone", holdtone), ("backtone", backtone)):
            open_once(exe, cwd)  # warm the file cache: every program's first start is slower
        for _ in range(rounds):
            for name, exe in (("bare", bare), ("holdtone", holdtone), ("backtone", backtone)):
                times[name].append(open_once(exe, cwd))
    print(f"platform {os.environ['QT_QPA_PLATFORM']}, {rounds} rounds, medians to the first paint")
    for name in ("bare", "holdtone", "backtone"):
        wall = statistics.median(t[0] for t in times[name])
        cpu = statistics.median(t[1] for t in times[name])
        line = f"{name:<9} wall {wall:6.1f} ms  processor {cpu:6.1f} ms"
        if name != "bare":
            ratio = [t[0] / b[0] for t, b in zip(times[name], times["bare"])]
            cpu_ratio = [t[1] / b[1] for t, b in zip(times[name], times["bare"])]
            line += f"  ratio {statistics.median(ratio):.2f} (processor {statistics.median(cpu_ratio):.2f})"
        print(line)


if __name__ == "__main__":
    main()
