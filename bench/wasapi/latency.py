#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Play-to-sound latency and wholeness of the WASAPI player under Wine, beside a bare WASAPI
client (floor.cpp) in the same run, both heard at a private PulseAudio null sink through
Wine's pulse driver and recorded by parec with the arrival time of every chunk.

  player  wasapi_player (tests/e2e/wasapi_player.cpp): "play E" to the WASAPI player, whose
          stream has been kept running since the last sound
  floor   wasapi_floor: the same E started at the next frame a bare client writes, opened
          the same way and keeping as much written ahead; its cut is a switch with no fade
Each trial is timed from a time.monotonic stamp taken right before the line is written to the
program to the arrival at the recorder of the E's first loud sample; the E is whole when it
is recorded sample for sample. Trials alternate between the two, each asked in silence;
then the same under load: four processes spinning, they and both programs' Wine processes
held to two cores. First: an E asked of a player (idle release 1 s) whose stream is gone,
opened again with its lead of silence. Cut delay, of both: an E asked while a dash sounds, from the ask to the
first recorded sample that is no longer the dash's, where the player's fade begins.

Usage: latency.py WASAPI_PLAYER_EXE WASAPI_FLOOR_EXE [COUNT]
"""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))

from audio import busy_processes  # noqa: E402
from e2elib import RATE, Failure, Session, _descendants, wait_until  # noqa: E402
from winelib import WineProgram, find_all, make_prefix, sink_inputs  # noqa: E402

ONSET = 1000  # |sample| that marks the first loud sample
QUIET_S = 0.25  # s of silence after one trial's E before the next: past the E's dot
RECORD_LATENCY_MS = 10  # ms asked of parec
LOAD_CORES = "0,1"  # the cores the loaded half runs on
CUT_AFTER_S = 0.1  # s of the dash heard before the cut is asked for
RELEASE_MS = 1000  # ms: the idle release of the player timed after it


def percentile(values, p):
    ordered = sorted(values)
    return ordered[max(0, -(-p * len(ordered) // 100) - 1)]


def trial(rec, program, command, e):
    """One E asked in silence: (latency ms, whole) or None when nothing was heard."""
    mark = rec.count()
    stamp, _ = program.send(command)

    def onset():
        for i, v in enumerate(rec.samples(mark)):
            if v > ONSET or v < -ONSET:
                return mark + i
        return None
    try:
        k = wait_until(onset, 3, "the E", interval=0.005)
    except AssertionError:
        return None
    wait_until(lambda: rec.count() > k + len(e) + int(QUIET_S * RATE), 5, "the E's end")
    arrived = wait_until(lambda: rec.time_of(k), 5, "the recorder's chunk times")
    whole = len(find_all(rec.samples(), e, mark)) == 1
    return (arrived - stamp) * 1000.0, whole


def chains(s, player, floor, e, count, label):
    results = {"player": [], "floor": []}
    lost = {"player": 0, "floor": 0}
    for n in range(count):
        for name, program in (("player", player), ("floor", floor)):
            got = trial(s.recorder, program, "play E", e)
            if got is None:
                lost[name] += 1
            else:
                results[name].append(got)
    load = open("/proc/loadavg").read().split()[:3]
    for name, got in results.items():
        delays = [d for d, _ in got]
        whole = sum(1 for _, w in got if w)
        figures = (f"p50={percentile(delays, 50):.1f} ms  p95={percentile(delays, 95):.1f} ms  "
                   f"max={max(delays):.1f} ms" if delays else "nothing heard")
        print(f"{label:5} {name:6} n={len(got)}  play to first sample: {figures}  "
              f"whole {whole}/{count}  unheard {lost[name]}  load average {' '.join(load)}",
              flush=True)


def cut_delay(s, program, name, t, count):
    """count cuts, each an E asked while a dash sounds: from the ask to the arrival of the
    first recorded sample that departs from the dash, where the cut lands."""
    rec = s.recorder
    first = next(i for i, v in enumerate(t) if v != 0)
    head = t[first:first + RATE // 100]
    delays = []
    broken = 0
    for _ in range(count):
        mark = rec.count()
        program.send("play T")
        try:
            found = wait_until(lambda: find_all(rec.samples(), head, mark), 5, "the dash")
        except Failure:
            broken += 1  # its first 10 ms never came whole
            continue
        time.sleep(CUT_AFTER_S)
        asked, _ = program.send("play E")
        start = found[0]
        wait_until(lambda: rec.count() > start + RATE, 5, "the end of the pair")
        heard = rec.samples(start)
        cut_at = start + next(i for i in range(len(heard))
                              if first + i >= len(t) or heard[i] != t[first + i])
        arrived = wait_until(lambda: rec.time_of(cut_at), 5, "the recorder's chunk times")
        delays.append((arrived - asked) * 1000.0)
        time.sleep(QUIET_S)
    figures = (f"p50={percentile(delays, 50):.1f} ms  p95={percentile(delays, 95):.1f} ms  "
               f"max={max(delays):.1f} ms" if delays else "no dash came whole")
    print(f"cut   {name:6} n={len(delays)}  ask to the cut: {figures}  dash broken {broken}",
          flush=True)


def after_release(s, exe, count):
    """count Es, each asked once the stream of a player with a short idle release is gone
    (the only program on the server then): the stream opened again, its lead of silence, then
    the E."""
    player = WineProgram(s, exe, [RELEASE_MS], "released_player")
    player.wait_report()
    e = player.samples("E")
    got = []
    for _ in range(count):
        wait_until(lambda: not sink_inputs(s), RELEASE_MS / 1000 + 10, "the stream let go")
        result = trial(s.recorder, player, "play E", e)
        if result is not None:
            got.append(result)
    player.close()
    delays = [d for d, _ in got]
    figures = (f"p50={percentile(delays, 50):.1f} ms  p95={percentile(delays, 95):.1f} ms  "
               f"max={max(delays):.1f} ms" if delays else "nothing heard")
    print(f"first player n={len(got)}  after the release, play to first sample: {figures}  "
          f"whole {sum(1 for _, w in got if w)}/{count}", flush=True)


def main(player_exe, floor_exe, count):
    with Session("wasapi-bench", record_latency_ms=RECORD_LATENCY_MS, with_x=False) as s:
        make_prefix(s)
        after_release(s, player_exe, max(count // 4, 1))
        player = WineProgram(s, player_exe, [30000], "wasapi_player")
        if not player.wait_report()[0]:
            sys.exit(f"the player found no output: {player.reports[0][1]}")
        floor = WineProgram(s, floor_exe, [], "wasapi_floor")
        e, t = player.samples("E"), player.samples("T")
        # Each stream's first sound after its start is not what is measured.
        for program in (player, floor):
            trial(s.recorder, program, "play E", e)
        chains(s, player, floor, e, count, "quiet")
        cut_delay(s, player, "player", t, max(count // 2, 1))
        cut_delay(s, floor, "floor", t, max(count // 2, 1))
        for proc in busy_processes(s):
            subprocess.run(["taskset", "-p", "-c", LOAD_CORES, str(proc.pid)],
                           stdout=subprocess.DEVNULL, check=True)
        for root in (player.proc.pid, floor.proc.pid):
            for pid in [root, *_descendants(root)]:
                subprocess.run(["taskset", "-a", "-p", "-c", LOAD_CORES, str(pid)],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        chains(s, player, floor, e, count, "load")
        player.close()
        floor.close()


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: latency.py WASAPI_PLAYER_EXE WASAPI_FLOOR_EXE [COUNT]")
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) == 4 else 20)
