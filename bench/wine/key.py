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
  player "play E" written to the WASAPI player alone (tests/e2e/wasapi_player.cpp), as
         bench/wasapi asks it: the key less this is the window's, Qt's and X input's share
Each trial is timed to the arrival at the recorder of the first loud sample, asked in silence
(bench/latency's trial). What a stream's phase against the server adds is fixed for the
stream and differs from one stream to the next by up to some 30 ms (docs/measurements.md), so
one set of streams says little: the run is SETS sets, each a fresh Backtone, floor client and
player, their trials taking turns, pooled. Backtone's first key in each set, which opens the
player's stream, is printed apart and left out of its figures, as is the floor's first sound.

Usage: key.py WINDOWS_BUILD_DIR WASAPI_FLOOR_EXE WASAPI_PLAYER_EXE [SETS [KEYS]]   (defaults 5, 10)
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
PLAYER_IDLE_RELEASE_MS = 30000  # ms, the trainers' idle release: the stream kept between keys


def one_set(s, env, backtone, floor_exe, player_exe, xdo, count, label):
    """A fresh Backtone, floor client and player, each stream with its own phase against the
    server: (Backtone's first key, its keys, the floor's sounds, the player's), in ms."""
    app = App(s, wine64(), "Backtone", args=[backtone], label=f"backtone-{label}", env=env).start()
    app.click_control(*RB_LISTEN)
    floor = WineProgram(s, floor_exe, [], f"wasapi_floor-{label}", env=env)
    player = WineProgram(s, player_exe, [PLAYER_IDLE_RELEASE_MS], f"wasapi_player-{label}", env=env)
    if not player.wait_report()[0]:
        sys.exit(f"the player found no output: {player.reports[0][1]}")

    def key():
        stamp = time.monotonic()
        xdo.stdin.write(f"key --delay 0 {keysym('E')}\n".encode())
        xdo.stdin.flush()
        return stamp

    first_key = trial(s, key, "Backtone's first key")
    chains = (("backtone", key), ("floor", lambda: floor.send("play E")[0]),
              ("player", lambda: player.send("play E")[0]))
    for name, fire in chains[1:]:
        trial(s, fire, f"the {name}'s first sound")
    got = {name: [] for name, _ in chains}
    for _ in range(count):
        for name, fire in chains:
            time.sleep(APART_S)
            got[name].append(trial(s, fire, f"the {name}'s E"))
    floor.close()
    player.close()
    app.stop()
    return first_key, got


def main(build, floor_exe, player_exe, sets, count):
    skip_unless_tools(("Xvfb", "xdotool", "pulseaudio", "pactl", "parec"))
    if wine64() is None:
        sys.exit("no wine64 (Debian's wine64 package)")
    backtone = os.path.join(build, "backtone.exe")
    firsts, got = [], {"backtone": [], "floor": [], "player": []}
    medians = []  # per set: each chain's p50
    with Session("wine-key", record_latency_ms=RECORD_LATENCY_MS) as s:
        env = warm_wine(s, build)
        # Started before any window, so it has long connected to the display when a key goes out.
        xdo = s.spawn(["xdotool", "-"], "xdotool", env=s.base_env(), stdin=subprocess.PIPE)
        before = load()
        for i in range(sets):
            first, one = one_set(s, env, backtone, floor_exe, player_exe, xdo, count, str(i))
            print(f"set {i}: p50 " + ", ".join(f"{name} {percentile(v, 50):5.1f} ms" for name, v in one.items()),
                  flush=True)
            firsts.append(first)
            medians.append({name: percentile(v, 50) for name, v in one.items()})
            for name, values in one.items():
                got[name] += values
        after = load()
        xdo.stdin.close()
    print(f"load average before {before}, after {after}; recorder at {RECORD_LATENCY_MS} ms; "
          f"{sets} sets of {count} keys", flush=True)
    print(f"backtone key  {figures(got['backtone'])}", flush=True)
    print(f"floor client  {figures(got['floor'])}", flush=True)
    print(f"player alone  {figures(got['player'])}", flush=True)
    print(f"first keys    {figures(firsts)}  (each opening the player's stream)", flush=True)
    for other in ("floor", "player"):
        apart = sorted(m["backtone"] - m[other] for m in medians)
        print(f"backtone's p50 less the {other}'s, set by set: median {percentile(apart, 50):+.1f} ms, "
              f"from {apart[0]:+.1f} to {apart[-1]:+.1f}", flush=True)
    ratio = percentile(got["backtone"], 95) / percentile(got["floor"], 95)
    print(f"p95 ratio backtone / floor: {ratio:.2f} (target at most {P95_TARGET})", flush=True)
    return 0


if __name__ == "__main__":
    if len(sys.argv) not in (4, 5, 6):
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]) if len(sys.argv) > 4 else 5,
                  int(sys.argv[5]) if len(sys.argv) > 5 else 10))
