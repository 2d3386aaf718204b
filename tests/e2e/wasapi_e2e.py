#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The WASAPI player under Wine, heard at a private PulseAudio null sink through Wine's
pulse driver (wasapi_player.cpp, cross-built for Windows).

  whole     an E asked for in silence is recorded sample for sample, from its first
            sample, once, and nothing else sounds
  cut       an E asked for while a 360 ms dash sounds: the dash is cut short, fades with
            no step larger than the sine's own, and a dot of the E's speed of silence
            passes before the E, which is recorded whole
  release   once the idle release has passed after the last sound, the player's stream is
            gone from the server and nothing sounds; the next E opens it again and is
            recorded whole
  no device with no server for Wine's driver to reach, the player says the output is not
            usable, and plays and stops still return at once

Usage: wasapi_e2e.py WASAPI_PLAYER_EXE
"""

import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from audio import tone_runs  # noqa: E402
from e2elib import RATE, SKIP, Failure, Session, skip_unless_tools, step, wait_until  # noqa: E402
from winelib import WineProgram, find_all, make_prefix, sink_inputs, wine64, wine_env  # noqa: E402

IDLE_RELEASE_MS = 1500  # ms: short, so the release is seen within the run
E_DOT = 80 * RATE // 1000  # samples: the E's dot at 15 wpm
CUT_AFTER_S = 0.1  # s of the dash heard before the cut is asked for
QUIET = RATE // 2  # samples of silence that end one check before the next


def largest_step(samples):
    return max(abs(samples[i] - samples[i - 1]) for i in range(1, len(samples)))


def only_whole(rec, mark, sound, what):
    """Waits for sound recorded whole after mark followed by QUIET samples of silence, and
    checks that nothing else sounds from mark on; the index of its first sample."""
    def found():
        at = find_all(rec.samples(), sound, mark)
        return at and rec.count() > at[0] + len(sound) + QUIET and at
    at = wait_until(found, 10, f"{what}: the sound recorded whole")
    if len(at) != 1:
        raise Failure(f"{what}: heard {len(at)} times")
    samples = rec.samples(mark)
    start = at[0] - mark
    for i, v in enumerate(samples):
        if v != 0 and not start <= i < start + len(sound):
            raise Failure(f"{what}: sample {v} at {i - start} from the sound's start")
    return at[0]


def check_whole(s, player, e):
    mark = s.recorder.count()
    player.send("play E")
    only_whole(s.recorder, mark, e, "whole")
    step("whole: an E in silence is recorded sample for sample")


def check_cut(s, player, e, t):
    rec = s.recorder
    mark = rec.count()
    player.send("play T")
    wait_until(lambda: tone_runs(rec.samples(mark)), 10, "the dash")
    time.sleep(CUT_AFTER_S)
    player.send("play E")
    at = wait_until(lambda: find_all(rec.samples(), e, mark), 10, "the E after the cut")
    wait_until(lambda: rec.count() > at[0] + len(e) + QUIET, 10, "silence after the E")
    samples = rec.samples(mark)
    runs = tone_runs(samples)
    if len(runs) != 2:
        raise Failure(f"cut: {len(runs)} tones heard, not the cut dash and the E")
    dash, _ = runs
    dash_tone = tone_runs(t)[0]
    if dash[1] - dash[0] >= (dash_tone[1] - dash_tone[0]) * 3 // 4:
        raise Failure(f"cut: the dash sounded {dash[1] - dash[0]} samples, not cut short")
    last_dash = max(i for i in range(dash[0], at[0] - mark) if samples[i] != 0)
    first_e = at[0] - mark + next(i for i, v in enumerate(e) if v != 0)
    if first_e - last_dash - 1 < E_DOT:
        raise Failure(f"cut: {first_e - last_dash - 1} samples of silence, less than a dot")
    sine_step = largest_step(e)
    cut_step = largest_step(samples[dash[0]:last_dash + 2])
    if cut_step > sine_step * 3 // 2:
        raise Failure(f"cut: a step of {cut_step} where the sine's own is {sine_step}")
    step(f"cut: the dash cut after {(dash[1] - dash[0]) * 1000 // RATE} ms, "
         f"{(first_e - last_dash - 1) * 1000 // RATE} ms of silence, the E whole")


def check_release(s, player, e):
    rec = s.recorder
    wait_until(lambda: not sink_inputs(s), IDLE_RELEASE_MS / 1000 + 10, "the stream let go")
    step(f"release: the stream is gone {IDLE_RELEASE_MS} ms after the last sound")
    mark = rec.count()
    player.send("play E")
    only_whole(rec, mark, e, "after the release")
    if not sink_inputs(s):
        raise Failure("after the release: the E played without a stream")
    step("release: the next E opened the stream again and is recorded whole")


def check_no_device(s, exe):
    env = wine_env(s)
    env["PULSE_SERVER"] = "unix:" + os.path.join(s.tmp, "no-such-server")
    player = WineProgram(s, exe, [IDLE_RELEASE_MS], "no_device_player", env=env)
    usable, detail = player.wait_report()
    if usable:
        raise Failure(f"no device: reported usable ({detail})")
    for command in ("play E", "stop", "play E"):
        started = time.monotonic()
        player.send(command)
        if time.monotonic() - started > 1:
            raise Failure(f"no device: {command!r} took {time.monotonic() - started:.1f} s")
    player.close()
    step(f"no device: not usable ({detail}); plays return at once")


def main(exe):
    skip_unless_tools(("pulseaudio", "pactl", "parec"))
    if wine64() is None:
        print("SKIP: needs wine64 (Debian wine64)")
        return SKIP
    with Session("wasapi", record_latency_ms=20, with_x=False) as s:
        make_prefix(s)
        player = WineProgram(s, exe, [IDLE_RELEASE_MS], "wasapi_player")
        usable, detail = player.wait_report()
        if not usable:
            raise Failure(f"the player found no output: {detail}")
        e, t = player.samples("E"), player.samples("T")
        check_whole(s, player, e)
        check_cut(s, player, e, t)
        check_release(s, player, e)
        player.close()
        check_no_device(s, exe)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: wasapi_e2e.py WASAPI_PLAYER_EXE")
    started = time.monotonic()
    code = main(sys.argv[1])
    print(f"WASAPI end-to-end: {'passed' if code == 0 else 'skipped'} in "
          f"{time.monotonic() - started:.1f} s")
    sys.exit(code)
