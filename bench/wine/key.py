#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Key to first recorded sample under Wine: Backtone's Windows build in listen mode on a
private Xvfb, heard at a private PulseAudio null sink through Wine's pulse driver and recorded
by parec with the arrival time of every chunk, beside the bare WASAPI client of bench/wasapi
(floor.cpp) on the same sink, trials alternating in one run.

  key    an 'e' sent to Backtone by one xdotool reading commands from a pipe (the stamp,
         time.monotonic, taken right before the command is written, as bench/latency does)
  floor  "play E" written to the bare client's standard input (stamped the same way): Wine's
         driver and the server with no window, toolkit or player between
Each trial is timed to the arrival at the recorder of the first loud sample, asked in silence
(bench/latency's trial). What a stream's phase against the server adds is fixed for the
stream and differs from one stream to the next by up to some 30 ms (docs/measurements.md), so
one pair of streams says little: the run is SETS sets, each a fresh Backtone and a fresh floor
client, their trials alternating, pooled. Backtone's first key in each set, which opens the
player's stream, is printed apart and left out of its figures, as is the floor's first sound.

Usage: key.py WINDOWS_BUILD_DIR WASAPI_FLOOR_EXE [SETS [KEYS]]   (defaults 5 and 10)
"""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from winebench import figures, load, warm_wine  # noqa: E402
from e2elib import App, Session, keysym, skip_unless_tools  # noqa: E402
from latency import RB_LISTEN, percentile, trial  # noqa: E402
from winelib import WineProgram, wine64  # noqa: E402

RECORD_LATENCY_MS = 10  # ms asked of parec, as bench/wasapi asks
APART_S = 0.3  # s between one trial's end and the next key: past the E and its dot of silence
P95_TARGET = 1.5  # Backtone's p95 against the floor's


def stream_latencies(s):
    """Each playing stream's buffer and sink latency as the server tells them (us)."""
    out = subprocess.run(["pactl", "list", "sink-inputs"], env=s.base_env(), stdout=subprocess.PIPE,
                         text=True, check=True).stdout
    found = []
    for block in out.split("Sink Input #")[1:]:
        name = next((line.split("=", 1)[1].strip().strip('"') for line in block.splitlines()
                     if line.strip().startswith("application.name")), "?")
        latency = [line.strip() for line in block.splitlines() if "Latency:" in line]
        found.append(f"{name}: {', '.join(latency)}")
    return "; ".join(found)


def one_set(s, env, backtone, floor_exe, xdo, count, label):
    """A fresh Backtone and a fresh floor client, each stream with its own phase against the
    server: (Backtone's first key, its keys, the floor's sounds), in ms."""
    app = App(s, wine64(), "Backtone", args=[backtone], label=f"backtone-{label}", env=env).start()
    app.click_control(*RB_LISTEN)
    floor = WineProgram(s, floor_exe, [], f"wasapi_floor-{label}", env=env)

    def key():
        stamp = time.monotonic()
        xdo.stdin.write(f"key --delay 0 {keysym('E')}\n".encode())
        xdo.stdin.flush()
        return stamp

    def play():
        return floor.send("play E")[0]

    first_key = trial(s, key, "Backtone's first key")
    trial(s, play, "the floor's first sound")
    print(f"set {label}: streams {stream_latencies(s)}", flush=True)
    keys, floors = [], []
    for _ in range(count):
        for values, fire, what in ((keys, key, "a key to Backtone"), (floors, play, "the floor's E")):
            time.sleep(APART_S)
            values.append(trial(s, fire, what))
    floor.close()
    app.stop()
    return first_key, keys, floors


def main(build, floor_exe, sets, count):
    skip_unless_tools(("Xvfb", "xdotool", "pulseaudio", "pactl", "parec"))
    if wine64() is None:
        sys.exit("no wine64 (Debian's wine64 package)")
    backtone = os.path.join(build, "backtone.exe")
    firsts, keys, floors = [], [], []
    with Session("wine-key", record_latency_ms=RECORD_LATENCY_MS) as s:
        env = warm_wine(s, build)
        # Started before any window, so it has long connected to the display when a key goes out.
        xdo = s.spawn(["xdotool", "-"], "xdotool", env=s.base_env(), stdin=subprocess.PIPE)
        before = load()
        for i in range(sets):
            first, k, f = one_set(s, env, backtone, floor_exe, xdo, count, str(i))
            print(f"set {i}: backtone p50 {percentile(k, 50):5.1f} ms, floor p50 {percentile(f, 50):5.1f} ms",
                  flush=True)
            firsts.append(first)
            keys += k
            floors += f
        after = load()
        xdo.stdin.close()
    print(f"load average before {before}, after {after}; recorder at {RECORD_LATENCY_MS} ms; "
          f"{sets} sets of {count} keys", flush=True)
    print(f"backtone key  {figures(keys)}", flush=True)
    print(f"floor client  {figures(floors)}", flush=True)
    print(f"first keys    {figures(firsts)}  (each opening the player's stream)", flush=True)
    ratio = percentile(keys, 95) / percentile(floors, 95)
    print(f"p95 ratio backtone / floor: {ratio:.2f} (target at most {P95_TARGET})", flush=True)
    return 0


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4, 5):
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 5,
                  int(sys.argv[4]) if len(sys.argv) > 4 else 10))
