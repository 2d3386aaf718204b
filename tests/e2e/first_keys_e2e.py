#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A trainer's first keys, right after its window shows, are heard whole.

Backtone, started fresh ROUNDS times: as soon as its window shows, listen mode is clicked
and 'e' typed; once the E has been heard, 't'. The recording of the server's null sink
holds each sound's tone as smb.wav holds it: sample for sample on PulseAudio; on PipeWire
starting sample for sample and lasting its length (a busy host may drop a few samples of a
tone there, which no client can mend). A first sound lost, clipped or cut short while the
player's stream opens fails.

Usage: first_keys_e2e.py BACKTONE_EXE
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from audio import find_exact, ms, tone_runs, wav_samples  # noqa: E402
from e2elib import (RATE, SOUND_SERVER, App, Failure, Session, file_signature, skip_unless_tools,  # noqa: E402
                    step, wait_until)

ROUNDS = 3  # fresh starts
RB_LISTEN = (550, 53, 17, 16)  # layout x, y, width, height
ARGS = ["--desktop"]  # as the desktop entry starts it: smb.wav in the cache directory
HEAD_SAMPLES = RATE // 500  # the first 2 ms of a tone, compared sample for sample on PipeWire
SHORTFALL = RATE // 1000  # samples a busy host may drop from a tone on PipeWire: 1 ms


def heard_whole(rec, tone):
    """(where) rec holds tone whole, or None."""
    if SOUND_SERVER != "pipewire":
        at = find_exact(rec, tone)
        return None if at is None else (at,)
    for a, b in tone_runs(rec):
        if rec[a:a + HEAD_SAMPLES] == tone[:HEAD_SAMPLES] and abs((b - a) - len(tone)) <= SHORTFALL:
            return (a,)
    return None


def key_heard(s, smb, ch, before):
    """Types ch and waits until its sound, as smb.wav then holds it, is heard whole."""
    mark = s.recorder.count()
    s.key(ch)
    wait_until(lambda: file_signature(smb) not in (None, before), 10, f"{ch!r} in smb.wav")
    signature = file_signature(smb)
    own = wav_samples(smb)
    first, last = tone_runs(own)[0]
    tone = own[first:last]
    try:
        at, = wait_until(lambda: heard_whole(s.recorder.samples(mark), tone), 5, f"{ch!r} heard whole")
    except Failure as failure:
        got = " ".join(f"{ms(a):.0f}:{ms(b - a):.1f}" for a, b in tone_runs(s.recorder.samples(mark)))
        raise Failure(f"{failure}; its tone is {ms(len(tone)):.1f} ms, recorded start:length ms "
                      f"{got or 'nothing'}") from None
    step(f"{ch!r} heard whole at {ms(mark + at):.0f} ms of the recording")
    return signature


def main(exe):
    skip_unless_tools()
    with Session("first_keys", record_latency_ms=100) as s:
        smb = os.path.join(s.cache_home, "backtone", "smb.wav")
        for n in range(ROUNDS):
            app = App(s, exe, "Backtone", args=ARGS, label=f"backtone{n}").start()
            app.click_control(*RB_LISTEN)
            key_heard(s, smb, "t", key_heard(s, smb, "e", file_signature(smb)))
            app.stop()
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
