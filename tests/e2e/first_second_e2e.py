#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Sounds from the first moment after start-up are heard whole.

A fresh e2e_player (the sound library's play chain, connected as the programs connect it)
plays from the moment its process starts, every 100 ms for 1.5 s: an E with 40 ms dots, 40
ms of tone and a dot's silence, so each play is over before the next is asked and none cuts
another. The recording of the server's null sink must hold every play: no play lost while
the player starts, none clipped at its start by a stream that opens late or a sink that has
read past the first write. On PulseAudio each is heard whole, sample for sample. On PipeWire
each starts sample for sample and lasts its length (a busy host may drop a few samples of a
tone, which no client can mend); the first alone may be cut by the second, since the graph
begins to read a new stream only once the session manager has linked it, some 80 ms after it
opens (WirePlumber 0.4.13, load 6-8), and the second play then finds the first sounding.
Run on PulseAudio and on PipeWire (E2E_SOUND_SERVER), ROUNDS fresh processes each.

Usage: first_second_e2e.py E2E_PLAYER
"""

import os
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from audio import count_exact, ms, tone_runs, wav_samples  # noqa: E402
from e2elib import RATE, SOUND_SERVER, Failure, Session, skip_unless_tools, step, wait_until  # noqa: E402

DOT_MS = 40  # ms: the E's tone and the silence it must keep before the next, 80 ms in all
APART_MS = 100  # ms between plays, from the process start on
PLAYS = 15  # 1.5 s of plays
ROUNDS = 3  # fresh processes; each one's trace of the player's decisions is in its log
HEAD_SAMPLES = RATE // 500  # the first 2 ms of a tone, compared sample for sample on PipeWire
# Samples a busy host may drop from a tone on PipeWire: 1 ms (21 seen at load 8).
SHORTFALL = RATE // 1000


def one_round(s, player, n):
    cwd = os.path.join(s.tmp, f"player{n}")
    os.makedirs(cwd)
    path = os.path.join(cwd, "mem.wav")
    mark = s.recorder.count()
    proc = s.spawn([player, path, "E", str(DOT_MS), "--every", str(APART_MS), str(PLAYS)],
                   f"e2e_player{n}", env={**s.base_env(), "HOLDTONE_SOUND_TRACE": "1"}, cwd=cwd,
                   stdin=subprocess.PIPE,
                   stdout=subprocess.DEVNULL)
    wait_until(lambda: os.path.exists(path), 10, "the E in the scratch file")
    own = wav_samples(path)
    first, last = tone_runs(own)[0]
    tone = own[first:last]
    end = mark + (PLAYS * APART_MS + 500) * RATE // 1000
    wait_until(lambda: s.recorder.count() > end, 10, "the plays in the recording")
    rec = s.recorder.samples(mark)
    proc.stdin.close()  # ends the play chain, now that its last sound is heard
    heard = tone_runs(rec)
    whole = count_exact(rec, tone)
    step(f"round {n}: {whole} of {PLAYS} plays heard sample for sample; tones start:length ms "
         f"{' '.join(f'{ms(a):.0f}:{ms(b - a):.1f}' for a, b in heard)}")
    if len(heard) != PLAYS:
        raise Failure(f"round {n}: {PLAYS} plays from the process start, {APART_MS} ms apart: "
                      f"{len(heard)} tones recorded")
    if SOUND_SERVER != "pipewire":
        if whole != PLAYS:
            raise Failure(f"round {n}: {whole} of {PLAYS} plays heard whole")
        return
    head = tone[:HEAD_SAMPLES]
    for k, (a, b) in enumerate(heard):
        if rec[a:a + HEAD_SAMPLES] != head:
            raise Failure(f"round {n}: play {k} at {ms(a):.0f} ms does not start as the E does")
        if k > 0 and abs((b - a) - len(tone)) > SHORTFALL:
            raise Failure(f"round {n}: play {k} at {ms(a):.0f} ms lasts {ms(b - a):.1f} ms, "
                          f"the E's tone {ms(len(tone)):.1f} ms")


def main(player):
    skip_unless_tools(("pulseaudio", "pactl", "parec"))
    with Session("first_second", record_latency_ms=100, with_x=False) as s:
        for n in range(ROUNDS):
            one_round(s, os.path.abspath(player), n)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
