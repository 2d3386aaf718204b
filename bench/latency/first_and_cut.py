# SPDX-License-Identifier: GPL-3.0-or-later
"""Two figures of the play chain (e2e_player) for latency.py: the first sound after the
process starts, and how soon a cut asked for while a dash sounds begins to fade."""

import os
import time

from audio import tone_runs
from e2elib import RATE, wait_until

E_TONE_MS = 80  # the E of e2e_player without a text: 15 wpm
RETRY_S = 0.3  # s: a first play not heard whole by then is asked again
CUT_WPM = 10  # a 360 ms dash to cut


def _percentile(values, p):
    ordered = sorted(values)
    return ordered[max(0, -(-p * len(ordered) // 100) - 1)]


def _whole_e(rec, mark):
    """Index of the first tone run after mark as long as the E's tone, or None."""
    need = E_TONE_MS * RATE // 1000 - RATE // 1000  # less a millisecond of fade
    for start, end in tone_runs(rec.samples(mark)):
        if end - start >= need:
            return mark + start
    return None


def first_sound(s, player_class, player_exe, rounds):
    """Each round a fresh e2e_player whose first play is sent as it starts: the time from
    the process start to the first sample of the first whole E, and the plays it took."""
    delays, plays = [], []
    for n in range(rounds):
        rec = s.recorder
        mark = rec.count()
        started = time.monotonic()
        player = player_class(s, player_exe, f"first_player{n}")
        asked = 0
        k = None
        while k is None and asked < 10:
            player.play()
            asked += 1
            until = time.monotonic() + RETRY_S
            while k is None and time.monotonic() < until:
                k = _whole_e(rec, mark)
                time.sleep(0.005)
        player.close()
        if k is None:
            print(f"first     round {n}: no whole E after {asked} plays", flush=True)
            continue
        # The E's end must have reached the recorder before its arrival time is known.
        arrived = wait_until(lambda: rec.time_of(k), 5, "the recorder's chunk times")
        delays.append((arrived - started) * 1000.0)
        plays.append(asked)
        time.sleep(0.2)
    if delays:
        print(f"first     n={len(delays)}  process start to the first whole sound: "
              f"p50={_percentile(delays, 50):.1f} ms  p95={_percentile(delays, 95):.1f} ms  "
              f"max={max(delays):.1f} ms  plays it took {plays}", flush=True)


def _largest_step(samples):
    return max((abs(b - a) for a, b in zip(samples, samples[1:])), default=0)


def cut_delay(s, make_player, count, who="the play chain"):
    """count cuts, each a play asked for while a dash sounds: the time from the ask to the
    end of the dash's tone (where the fade begins) at the recorder, and the largest sample
    step around the cut against the dash's own. make_player(name, text, wpm) starts a
    process that speaks e2e_player's protocol."""
    group = make_player("cut_" + who.replace(" ", "_"), "T", CUT_WPM)
    delays, steps, own = [], [], []
    for _ in range(count):
        rec = s.recorder
        mark = rec.count()
        group.play()
        onset = wait_until(lambda: (tone_runs(rec.samples(mark)) or [None])[0], 5, "the dash")
        start = mark + onset[0]
        wait_until(lambda: rec.count() > start + RATE // 10, 5, "the dash sounding")
        asked = group.play()
        wait_until(lambda: rec.count() > start + RATE, 5, "the end of the pair")
        samples = rec.samples(start)
        cut_at = tone_runs(samples)[0][1]
        arrived = wait_until(lambda: rec.time_of(start + cut_at), 5, "the recorder's chunk times")
        delays.append((arrived - asked) * 1000.0)
        own.append(_largest_step(samples[RATE // 50:RATE // 10]))
        steps.append(_largest_step(samples[cut_at - RATE // 50:cut_at + RATE // 100]))
        time.sleep(0.3)
    group.close()
    print(f"cut delay {who}, n={len(delays)}  ask to fade start: p50={_percentile(delays, 50):.1f} ms  "
          f"p95={_percentile(delays, 95):.1f} ms  max={max(delays):.1f} ms  load {os.getloadavg()[0]:.2f}; "
          f"largest step at the cut {max(steps)} (the dash's own {max(own)})", flush=True)
    return delays
