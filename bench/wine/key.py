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
(bench/latency's trial). Backtone's first key, which opens the player's stream, is printed
apart and left out of its figures, as is the floor's first sound.

Usage: key.py WINDOWS_BUILD_DIR WASAPI_FLOOR_EXE [COUNT]
"""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from winebench import figures, gui_env, load, percentile, warm_wine  # noqa: E402
from e2elib import App, Session, keysym, skip_unless_tools  # noqa: E402
from latency import RB_LISTEN, trial  # noqa: E402
from winelib import WineProgram, wine64  # noqa: E402

RECORD_LATENCY_MS = 10  # ms asked of parec, as bench/wasapi asks
APART_S = 0.3  # s between one trial's end and the next key: past the E and its dot of silence
P95_TARGET = 1.5  # Backtone's p95 against the floor's


def main(build, floor_exe, count):
    skip_unless_tools(("Xvfb", "xdotool", "pulseaudio", "pactl", "parec"))
    if wine64() is None:
        sys.exit("no wine64 (Debian's wine64 package)")
    backtone = os.path.join(build, "backtone.exe")
    with Session("wine-key", record_latency_ms=RECORD_LATENCY_MS) as s:
        env = warm_wine(s, build)
        xdo = s.spawn(["xdotool", "-"], "xdotool", env=s.base_env(), stdin=subprocess.PIPE)
        app = App(s, wine64(), "Backtone", args=[backtone], label="backtone", env=env).start()
        app.click_control(*RB_LISTEN)
        floor = WineProgram(s, floor_exe, [], "wasapi_floor", env=env)

        def key():
            stamp = time.monotonic()
            xdo.stdin.write(f"key --delay 0 {keysym('E')}\n".encode())
            xdo.stdin.flush()
            return stamp

        def play():
            return floor.send("play E")[0]

        first_key = trial(s, key, "Backtone's first key")
        trial(s, play, "the floor's first sound")
        keys, floors = [], []
        before = load()
        for _ in range(count):
            for values, fire, what in ((keys, key, "a key to Backtone"), (floors, play, "the floor's E")):
                time.sleep(APART_S)
                values.append(trial(s, fire, what))
        after = load()
        floor.close()
        xdo.stdin.close()
    print(f"load average before {before}, after {after}; recorder at {RECORD_LATENCY_MS} ms", flush=True)
    print(f"backtone key  {figures(keys)}  (first key, the stream opened: {first_key:.1f} ms)", flush=True)
    print(f"floor client  {figures(floors)}", flush=True)
    ratio = percentile(keys, 95) / percentile(floors, 95)
    print(f"p95 ratio backtone / floor: {ratio:.2f} (target at most {P95_TARGET})", flush=True)
    return 0


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) == 4 else 20))
