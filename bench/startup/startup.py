#!/usr/bin/env python3
"""Start-up time of each trainer's window against a bare Qt window of the same size.

Usage: startup.py OPEN_BARE OPEN_HOLDTONE OPEN_BACKTONE [ROUNDS]

Each round starts the three programs one after the other, each in a fresh process and a
fresh scratch directory, and takes the time from starting the process to the end of the
window's first paint (the program prints it on the monotonic clock). Prints the median of
each in milliseconds and each trainer's median over the bare window's.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def open_once(exe, cwd):
    start = time.monotonic_ns()
    out = subprocess.run([exe], cwd=cwd, check=True, capture_output=True, text=True).stdout
    return (int(out.split()[-1]) - start) / 1e6


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    bare, holdtone, backtone = (os.path.abspath(p) for p in sys.argv[1:4])
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 30
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen" if not os.environ.get("DISPLAY") else "xcb")
    os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
    times = {"bare": [], "holdtone": [], "backtone": []}
    with tempfile.TemporaryDirectory() as cwd:
        for name, exe in (("bare", bare), ("holdtone", holdtone), ("backtone", backtone)):
            open_once(exe, cwd)  # warm the file cache: every program's first start is slower
        for _ in range(rounds):
            for name, exe in (("bare", bare), ("holdtone", holdtone), ("backtone", backtone)):
                times[name].append(open_once(exe, cwd))
    base = statistics.median(times["bare"])
    print(f"platform {os.environ['QT_QPA_PLATFORM']}, {rounds} rounds, median ms to the first paint")
    print(f"bare window  {base:7.1f} ms")
    for name in ("holdtone", "backtone"):
        median = statistics.median(times[name])
        print(f"{name:<12} {median:7.1f} ms  ratio {median / base:.2f}")


if __name__ == "__main__":
    main()
