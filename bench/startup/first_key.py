#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The first key after start-up: key-to-sound time of the first key Backtone gets in listen
mode, each start a fresh process, on the real chain of bench/latency (Xvfb, a null sink,
parec with 1 ms latency).

Each start: the window opens, the listen-mode button is clicked, the window is left idle
for a second, then ONE key goes out through an xdotool reading commands from a pipe; the
time runs from a CLOCK_MONOTONIC stamp taken right before the command is written to the
moment the first sample of the key's sound reaches the recorder. A second key follows once
the first has sounded, as the figure the first is compared with.

Several builds are compared start by start: each round starts every build once, in the
order given, so that load from other work on the machine falls on all of them alike.

Input contexts:
  compose  Qt's compose input context, as an X session without an input method daemon
           has it (QT_IM_MODULE unset), in the locale LANG names (C.UTF-8 unless given):
           the context reads the locale's compose table before it passes its first key on
  none     no input context (QT_IM_MODULE=none): no table at all
Before the timed starts, one start of each build with XCOMPOSEFILE a FIFO tells when the
table is read there: before the first key, at the first key, or not at all. First of all,
the processor time libxkbcommon (which Qt's compose context reads the table with) takes to
read the locale's table in this process: what a first key that has to read it pays at least.

Usage: first_key.py [--starts N] [--contexts compose,none] [--locale LANG] [--smoke]
                    BACKTONE_EXE [BACKTONE_EXE ...]
  An argument NAME=PATH names a build in the figures; otherwise its path does.
  --smoke: one start of each build, compose context only; keeps the bench working under ctest.
"""

import argparse
import ctypes
import os
import statistics
import subprocess
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "latency"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))

from e2elib import App, Session, compose_table_read, keysym, skip_unless_tools, wait_until  # noqa: E402
from latency import RB_LISTEN, percentile, trial  # noqa: E402

IDLE_S = 1.0  # s between the click on the listen-mode button and the first key
FIRST_KEY, SECOND_KEY = "E", "T"
CONTEXTS = {"compose": {}, "none": {"QT_IM_MODULE": "none"}}
X11_LOCALE = "/usr/share/X11/locale"


def compose_file(locale):
    """The system compose table libxkbcommon reads for locale (its locale.alias, then its
    compose.dir), or None."""
    def lookup(name, first_column):
        try:
            with open(os.path.join(X11_LOCALE, name), encoding="latin-1") as f:
                for line in f:
                    parts = line.split()
                    if len(parts) < 2 or parts[0].startswith("#"):
                        continue
                    key, value = (parts[0].rstrip(":"), parts[1]) if first_column else (parts[1], parts[0].rstrip(":"))
                    if key == locale:
                        return value
        except OSError:
            pass
        return None
    locale = lookup("locale.alias", True) or locale
    if locale == "C":
        locale = "en_US.UTF-8"  # libxkbcommon's choice, not libX11's
    path = lookup("compose.dir", False)
    return os.path.join(X11_LOCALE, path) if path else None


def table_read_ms(locale, rounds=20):
    """Median and least processor time (ms) of xkb_compose_table_new_from_locale for locale,
    or None without libxkbcommon or a table."""
    try:
        xkb = ctypes.CDLL("libxkbcommon.so.0")
    except OSError:
        return None
    xkb.xkb_context_new.restype = ctypes.c_void_p
    xkb.xkb_context_new.argtypes = [ctypes.c_int]
    xkb.xkb_context_unref.argtypes = [ctypes.c_void_p]
    xkb.xkb_compose_table_new_from_locale.restype = ctypes.c_void_p
    xkb.xkb_compose_table_new_from_locale.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xkb.xkb_compose_table_unref.argtypes = [ctypes.c_void_p]
    context = xkb.xkb_context_new(0)
    if not context:
        return None
    times = []
    for _ in range(rounds):
        start = time.thread_time()
        table = xkb.xkb_compose_table_new_from_locale(context, locale.encode(), 0)
        times.append((time.thread_time() - start) * 1000.0)
        if not table:
            break
        xkb.xkb_compose_table_unref(table)
    xkb.xkb_context_unref(context)
    return (statistics.median(times), min(times)) if table else None


def when_read(s, exe, index, env):
    """One start with XCOMPOSEFILE a FIFO: when the compose table was read."""
    fifo = os.path.join(s.tmp, f"XCompose-{index}")
    os.mkfifo(fifo)
    app = App(s, exe, "Backtone", label=f"check-{index}", env={**env, "XCOMPOSEFILE": fifo}).start()
    app.click_control(*RB_LISTEN)
    time.sleep(IDLE_S)
    if compose_table_read(fifo):
        answer = "before the first key"
    else:
        s.key(keysym(FIRST_KEY))
        try:
            wait_until(lambda: compose_table_read(fifo), 3, "the compose table", interval=0.01)
            answer = "at the first key"
        except AssertionError:
            answer = "not at all"
    app.stop()
    os.unlink(fifo)
    return answer


def load():
    return " ".join(f"{v:.2f}" for v in os.getloadavg())


def run_context(context, builds, starts):
    env = CONTEXTS[context]
    with Session(f"first_key_{context}", record_latency_ms=1) as s:
        for index, (name, exe) in enumerate(builds):
            print(f"  {name}: compose table read {when_read(s, exe, index, env)}", flush=True)
        # Started before any window, so it has long connected to the display when a key goes out.
        xdo = s.spawn(["xdotool", "-"], "xdotool", env=s.base_env(), stdin=subprocess.PIPE)

        def fire(ch):
            def send():
                stamp = time.monotonic()
                xdo.stdin.write(f"key --delay 0 {keysym(ch)}\n".encode())
                xdo.stdin.flush()
                return stamp
            return send

        first = [[] for _ in builds]
        second = [[] for _ in builds]
        print(f"  load average before: {load()}", flush=True)
        for i in range(starts):
            for index, (_, exe) in enumerate(builds):
                app = App(s, exe, "Backtone", label=f"backtone-{index}-{i}", env=env).start()
                app.click_control(*RB_LISTEN)
                time.sleep(IDLE_S)  # the window idle, as a learner's before the first key
                first[index].append(trial(s, fire(FIRST_KEY), "the first key"))
                second[index].append(trial(s, fire(SECOND_KEY), "the second key"))
                app.stop()
        print(f"  load average after:  {load()}", flush=True)
        xdo.stdin.close()
    for (name, _), f, k in zip(builds, first, second):
        print(f"  {name}\n    first key  n={len(f):3d}  p50={percentile(f, 50):6.1f} ms  "
              f"p95={percentile(f, 95):6.1f} ms  min={min(f):6.1f}  max={max(f):6.1f}\n"
              f"    second key n={len(k):3d}  p50={percentile(k, 50):6.1f} ms  "
              f"p95={percentile(k, 95):6.1f} ms  min={min(k):6.1f}  max={max(k):6.1f}", flush=True)
    if len(builds) > 1:
        base, base_f = builds[0][0], first[0]
        for (name, _), f in zip(builds[1:], first[1:]):
            paired = sorted(b - a for a, b in zip(base_f, f))
            print(f"  first key, {name} less {base}: p50 {percentile(f, 50) - percentile(base_f, 50):+.1f} ms, "
                  f"p95 {percentile(f, 95) - percentile(base_f, 95):+.1f} ms; start by start "
                  f"median {percentile(paired, 50):+.1f} ms", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--starts", type=int, default=20, help="starts of each build per context")
    parser.add_argument("--contexts", default="compose,none")
    parser.add_argument("--locale", default=os.environ.get("LANG") or "C.UTF-8",
                        help="LANG for the programs (C.UTF-8 when unset)")
    parser.add_argument("--smoke", action="store_true")
    parser.add_argument("builds", nargs="+", metavar="BACKTONE_EXE")
    args = parser.parse_args()
    builds = []
    for arg in args.builds:
        name, _, path = arg.partition("=") if "=" in arg else (arg, "", arg)
        builds.append((name, os.path.abspath(path)))
    contexts = ["compose"] if args.smoke else args.contexts.split(",")
    starts = 1 if args.smoke else args.starts
    skip_unless_tools()
    # The locale decides the compose table; nothing else may choose an input context.
    for var in ("LC_ALL", "LC_CTYPE", "QT_IM_MODULE", "XMODIFIERS", "XCOMPOSEFILE"):
        os.environ.pop(var, None)
    os.environ["LANG"] = args.locale
    table = compose_file(args.locale)
    size = f", {os.path.getsize(table)} bytes" if table and os.path.exists(table) else ""
    print(f"LANG={args.locale}: compose table {table or 'none'}{size}; {starts} starts of each build "
          f"per context, alternating, the first key {IDLE_S:.0f} s after the click on listen mode", flush=True)
    read = table_read_ms(args.locale)
    print("the table's read alone (libxkbcommon, this process): " +
          (f"processor time median {read[0]:.1f} ms, least {read[1]:.1f} ms" if read else "no table"), flush=True)
    for context in contexts:
        print(f"== input context {context}", flush=True)
        run_context(context, builds, starts)
    return 0


if __name__ == "__main__":
    sys.exit(main())
