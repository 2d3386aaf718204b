#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A long sound stays whole on a busy machine.

The sound library's own player (e2e_player, connected as the programs connect it) plays
the group "00000" at 15 wpm, 25 dashes in about 8.7 s, while four processes spin on the
CPU. The recording of the server's null sink, read with a 100 ms buffer at the server so
the recorder loses nothing, must hold the file's tones exactly: 25 of them, each of the
file's length, none split by a gap.

When the player's copy is broken, paplay plays the same file under the same load as a
control, asking the server for the same buffer as the player does there (a short buffer
makes PipeWire run its graph in short periods, which a busy host breaks more often): up to
CONTROL_COPIES times, until one copy breaks. All whole: the player broke where paplay did
not, and the run fails. One broken: the server itself loses sound on this machine at that
buffer (a virtual machine whose host takes the CPU away from a real-time thread for tens of
milliseconds), which no client can mend; the run says so and is skipped rather than blaming
the player. So a host that breaks sound fails neither, and a player that breaks more often
than paplay fails: by chance only when the host broke its copy once and spared paplay's
CONTROL_COPIES in a row.

Usage: whole_e2e.py E2E_PLAYER
"""

import os
import subprocess
import sys
import wave
from array import array

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from audio import busy_processes, ms, tone_runs  # noqa: E402
from e2elib import PLAYER_BUFFER_MS, RATE, SKIP, SOUND_SERVER, Failure, Session, skip_unless_tools, step, wait_until  # noqa: E402

TEXT = "00000"
WPM = 15
CONTROL_COPIES = 5


def file_samples(path):
    with wave.open(path, "rb") as w:
        samples = array("h", w.readframes(w.getnframes()))
    if sys.byteorder != "little":
        samples.byteswap()
    return samples


def shape(runs):
    """Tone lengths and the gaps between them, in samples."""
    return ([b - a for a, b in runs], [runs[i + 1][0] - runs[i][1] for i in range(len(runs) - 1)])


def main(player):
    skip_unless_tools(("pulseaudio", "pactl", "parec", "paplay"))
    with Session("whole", record_latency_ms=100, with_x=False) as s:
        cwd = os.path.join(s.tmp, "player")
        os.makedirs(cwd)
        path = os.path.join(cwd, "mem.wav")
        proc = s.spawn([player, path, TEXT, str(1200 / WPM)], "e2e_player", env=s.base_env(), cwd=cwd,
                       stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        wait_until(lambda: os.path.exists(path), 10, "the group in the scratch file")
        expected = tone_runs(file_samples(path))
        length = len(file_samples(path))
        step(f"{TEXT!r} at {WPM} wpm: {len(expected)} tones, {length / RATE:.1f} s; four busy processes")
        busy_processes(s)

        def played(start, what):
            mark = s.recorder.count()
            start()
            wait_until(lambda: s.recorder.count() > mark + length + RATE, length / RATE + 30,
                       f"the whole group {what} in the recording")
            got = tone_runs(s.recorder.samples(mark))
            step(f"{what}: {len(got)} tones, lengths ms {[round(ms(b - a)) for a, b in got]}")
            return got

        def play_by_player():
            proc.stdin.write(b"play\n")
            proc.stdin.flush()
            proc.stdout.readline()

        got = played(play_by_player, "played by the player")
        if shape(got) == shape(expected):
            return 0
        broken = (f"{len(got)} tones recorded for the file's {len(expected)}; "
                  f"lengths ms {[round(ms(b - a), 1) for a, b in got]}, "
                  f"gaps ms {[round(ms(g), 1) for g in shape(got)[1]]}")
        step(f"the player's copy is broken: {broken}")
        paplay = ["paplay", f"--latency-msec={PLAYER_BUFFER_MS[SOUND_SERVER]}", path]
        for copy in range(1, CONTROL_COPIES + 1):
            control = played(lambda: s.spawn(paplay, "paplay", env=s.base_env()),
                             f"played by paplay, copy {copy}")
            if shape(control) != shape(expected):
                print(f"SKIP: the server broke paplay's copy {copy} too ({len(control)} tones): "
                      f"sound lost by this machine's scheduling, not the player. The player's copy: {broken}")
                return SKIP
        raise Failure(f"{broken}; paplay, asking the same buffer, played the same file whole "
                      f"{CONTROL_COPIES} times")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
