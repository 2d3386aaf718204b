#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Latency and wholeness of the real sound chain: Xvfb, a null sink of the sound server
E2E_SOUND_SERVER names (PulseAudio, or PipeWire through pipewire-pulse), parec.

Latency chains, each timed from a CLOCK_MONOTONIC stamp to the moment the first
sample of the resulting sound reaches the recorder:
  recorder  a 20 ms burst written to pacat (1 ms latency): the recorder's own delay
            plus the least a PulseAudio client adds
  play      e2e_player: WaveBld::Wave().PlayWave() on an already written file (one E);
            the first trial right after the process starts, one after 10 s of silence
  paplay    paplay of the same file, started per trial
  key       a key sent to Backtone in listen mode by an xdotool reading commands
            from a pipe (stamp taken right before the command is written); the first
            key after start-up and one after 10 s of silence included
  floor     the same keys sent to latency_floor (bench/latency/floor.cpp): a bare X window
            writing a ready-made E at the read index of a running stream with the same
            buffer; the least key-to-sound time this machine allows
Cuts: a new sound played while a dash sounds, in pairs: tones heard per pair, the largest
sample step against the sine's own, the silence between the cut tone and the new sound.
Fast keys: runs of plays of one E faster than the sound, each cutting the last: the largest
step against the sine's own, runs of zero samples inside tones, the tones heard.
Cut delay: a play asked for while a dash sounds, 20 times: from the ask to the end of the
dash's tone at the recorder, where its fade begins (bench/latency/first_and_cut.py); then
the same cuts made by the cut floor (bench/latency/cut_floor.cpp), a bare libpulse client
and, on PipeWire, a native PipeWire stream: the least cut delay this machine allows.
First sound: a fresh e2e_player whose first play is sent as it starts, 5 times: from the
process start to the first sample of the first whole E, asked again every 300 ms until heard.
After idle: one E played after the stream has been idle past the player's idle release
(30 s and a margin): its latency, and whether its first element was whole.
Sink asleep: with the recorder stopped and module-suspend-on-idle timeout=1 loaded
(PulseAudio only), the sink's state after the same idle time.
Wholeness: the group "00000" at 10 wpm (25 dashes, 13 s) played three times by
e2e_player while four processes spin, then three times by paplay; the tones counted
at the server (null sink monitor read by parec with a 100 ms buffer).

Usage: latency.py [--smoke | --cuts] BACKTONE_EXE E2E_PLAYER FLOOR_EXE CUT_FLOOR_EXE [COUNT]
  FLOOR_EXE, CUT_FLOOR_EXE "-": that floor client was not built (no Xlib or PipeWire headers);
  its chain is left out.
  --smoke: a few trials, no silences, one short group; keeps the bench working under ctest.
  --cuts: the cut delays alone, the play chain's and the cut floor's.
"""

import math
import os
import struct
import subprocess
import sys
import time
import wave

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from audio import busy_processes, tone_runs  # noqa: E402
from e2elib import PLAYER_BUFFER_MS, RATE, SOUND_SERVER, App, Session, keysym, skip_unless_tools, wait_until  # noqa: E402
from first_and_cut import cut_delay, first_sound  # noqa: E402

ONSET = 1000  # |sample| that marks the first tone sample
# Silence that ends one sound before the next trial: longer than a dot at the slowest speed
# (120 ms at 10 wpm), because a sound asked for within a dot of the last tone waits for
# that dot of silence on purpose, and a trial measures a sound asked for in silence.
QUIET_MS = 150
RB_LISTEN = (550, 53, 17, 16)  # layout x, y, width, height
KEYS = "ETIMSOAN"  # short symbols, so trials follow each other quickly
SILENCE_TARGET_MS = 5  # p95 of a sound asked for in silence, on a quiet machine


def onset_after(rec, mark):
    """Index of the first loud sample at or after mark, or None."""
    samples = rec.samples(mark)
    for i, v in enumerate(samples):
        if v > ONSET or v < -ONSET:
            return mark + i
    return None


def quiet_after(rec, start):
    """True once QUIET_MS of silence follows the last loud sample after start."""
    samples = rec.samples(start)
    need = QUIET_MS * RATE // 1000
    if len(samples) < need:
        return False
    tail = samples[-need:]
    return max(tail) < ONSET and -min(tail) < ONSET


def trial(session, fire, what):
    """Runs fire(), which returns its monotonic stamp; the delay (ms) until the sound
    reaches the recorder."""
    rec = session.recorder
    mark = rec.count()
    stamp = fire()
    k = wait_until(lambda: onset_after(rec, mark), 5, f"the sound of {what}", interval=0.005)
    arrived = wait_until(lambda: rec.time_of(k), 5, "the recorder's chunk times")
    wait_until(lambda: quiet_after(rec, k), 5, f"the end of {what}", interval=0.005)
    return (arrived - stamp) * 1000.0


def percentile(values, p):
    ordered = sorted(values)
    rank = max(0, math.ceil(p / 100.0 * len(ordered)) - 1)
    return ordered[rank]


def report(name, values, target=None, first=None, silence=None):
    line = (f"{name:<9} n={len(values):3d}  p50={percentile(values, 50):6.1f} ms  "
            f"p95={percentile(values, 95):6.1f} ms  min={min(values):6.1f}  max={max(values):6.1f}")
    if first is not None:
        line += f"  first={first:.1f}"
    if silence is not None:
        line += f"  after 10 s silence={silence:.1f}"
    if target is not None:
        line += f"  target p95 <= {target} ms: {'met' if percentile(values, 95) <= target else 'NOT met'}"
    print(line, flush=True)


def burst(ms=20, hz=1000, amplitude=16000):
    n = ms * RATE // 1000
    return b"".join(struct.pack("<h", int(amplitude * math.sin(2 * math.pi * hz * i / RATE))) for i in range(n))


def pactl_latency(session, kind, name):
    out = subprocess.run(["pactl", "list", kind], env=session.base_env(), stdout=subprocess.PIPE, text=True).stdout
    block = out.split(f"Name: {name}\n", 1)[-1]
    for line in block.splitlines():
        if line.strip().startswith("Latency:"):
            return line.strip()
    return "?"


SILENCE_S = 10  # s of silence before the last trial of a chain


def series(session, fire, what, count, silence):
    """count trials of fire, the first at once, then (with silence) one more after
    SILENCE_S of silence: (all delays, first, after silence) in ms."""
    values = [trial(session, fire, what) for _ in range(count)]
    after = None
    if silence:
        time.sleep(SILENCE_S)  # the silence is what is measured here
        after = trial(session, fire, what)
        values.append(after)
    return values, values[0], after


class Player:
    """An e2e_player process: a scratch file written once, played on request."""

    def __init__(self, session, exe, name, text=None, wpm=None, mode=None):
        cwd = os.path.join(session.tmp, name)
        os.makedirs(cwd)
        self.path = os.path.join(cwd, "mem.wav")
        argv = [os.path.abspath(exe), *([mode] if mode else []), self.path]
        if text:
            argv += [text, str(1200 / wpm)]
        self.proc = session.spawn(argv, name, env=session.base_env(), cwd=cwd,
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.call_ms = []

    def play(self):
        self.proc.stdin.write(b"play\n")
        self.proc.stdin.flush()
        stamp_ns, took_ns = map(int, self.proc.stdout.readline().split())
        self.call_ms.append(took_ns / 1e6)
        return stamp_ns / 1e9

    def close(self):
        self.proc.stdin.close()


def paplay(session, path):
    def fire():
        stamp = time.monotonic()
        session.spawn(["paplay", path], "paplay", env=session.base_env())
        return stamp
    return fire


def whole(session, fire, length, what):
    """Plays a long sound once from fire and counts its tones at the server."""
    mark = session.recorder.count()
    fire()
    wait_until(lambda: session.recorder.count() > mark + length + RATE, length / RATE + 30, what)
    return len(tone_runs(session.recorder.samples(mark)))


def wholeness(s, player_exe, smoke):
    text, wpm, runs = ("00", 20, 1) if smoke else ("00000", 10, 3)
    group = Player(s, player_exe, "whole_player", text, wpm)
    wait_until(lambda: os.path.exists(group.path), 10, "the group's scratch file")
    with wave.open(group.path, "rb") as w:
        length = w.getnframes()
    busy = busy_processes(s)
    tones = [whole(s, group.play, length, "the group played by PlayWave") for _ in range(runs)]
    pa = [whole(s, paplay(s, group.path), length, "the group played by paplay") for _ in range(runs)]
    for p in busy:
        p.kill()
    group.close()
    print(f"whole     {text!r} at {wpm} wpm, {length / RATE:.1f} s, 4 busy processes: tones counted at the "
          f"server, PlayWave {tones}, paplay {pa} (the file has {text.count('0') * 5})", flush=True)


CUT_TEXT, CUT_WPM = "TT", 10  # two 360 ms dashes, a 120 ms dot
CUT_AFTER_S = 0.15  # s into the first dash when the second play is asked for
NAN = float("nan")
IDLE_S = 35  # s: the player's idle release of 30 s and a margin


def largest_step(samples):
    return max((abs(b - a) for a, b in zip(samples, samples[1:])), default=0)


def cuts(s, player_exe, pairs):
    """Pairs of plays of CUT_TEXT, the second while the first dash sounds; the sink's
    latency follows the recorder's (1 ms or 100 ms)."""
    group = Player(s, player_exe, "cut_player", CUT_TEXT, CUT_WPM)
    wait_until(lambda: os.path.exists(group.path), 10, "the cut's scratch file")
    with wave.open(group.path, "rb") as w:
        own = w.readframes(w.getnframes())
    own = list(struct.unpack(f"<{len(own) // 2}h", own))
    dot = RATE * 1200 // CUT_WPM // 1000
    tones, steps, gaps = [], [], []
    for _ in range(pairs):
        mark = s.recorder.count()
        group.play()
        k = wait_until(lambda: onset_after(s.recorder, mark), 5, "the first dash")
        wait_until(lambda: s.recorder.count() > k + int(CUT_AFTER_S * RATE), 5, "the middle of the dash")
        group.play()
        wait_until(lambda: s.recorder.count() > k + len(own) + RATE // 2, 10, "the end of the pair")
        rec = s.recorder.samples(k - RATE // 100)
        runs = tone_runs(rec)
        tones.append(len(runs))
        steps.append(largest_step(rec))
        if len(runs) >= 2:
            gaps.append((runs[1][0] - runs[0][1]) * 1000.0 / RATE)
        wait_until(lambda: quiet_after(s.recorder, k), 5, "the end of the pair")
    group.close()
    print(f"cuts      recorder at {s.record_latency_ms} ms, {pairs} pairs of {CUT_TEXT!r} at {CUT_WPM} wpm, the second {CUT_AFTER_S * 1000:.0f} ms into "
          f"the first dash: tones heard per pair {tones} (3 when whole), largest step max={max(steps)} "
          f"(the sine's own {largest_step(own)}), silence between p50={percentile(gaps, 50) if gaps else NAN:.1f} "
          f"min={min(gaps, default=NAN):.1f} ms (a dot is {dot * 1000.0 / RATE:.0f} ms)", flush=True)


FAST_KEYS, FAST_APART_S = 30, 0.033  # a run of keys faster than the sound, each cutting the last


def zero_runs_inside(samples, runs):
    """Runs of two or more zero samples inside the tones: places the server read nothing."""
    count = 0
    for start, end in runs:
        for i in range(start + 2, end):
            count += samples[i] == 0 and samples[i - 1] == 0 and samples[i - 2] != 0
    return count


def fast_keys(s, player_exe, rounds):
    """Rounds of FAST_KEYS plays of one E (Backtone's at 15 wpm) FAST_APART_S apart: the
    largest sample step against the sine's own, zero runs inside tones, tones heard."""
    e = Player(s, player_exe, "fast_player")
    wait_until(lambda: os.path.exists(e.path), 10, "the fast keys' scratch file")
    with wave.open(e.path, "rb") as w:
        own = w.readframes(w.getnframes())
    own = list(struct.unpack(f"<{len(own) // 2}h", own))
    steps, zeros, tones = [], [], []
    for _ in range(rounds):
        mark = s.recorder.count()
        start = time.monotonic()
        for key in range(FAST_KEYS):
            time.sleep(max(0.0, start + key * FAST_APART_S - time.monotonic()))
            e.play()
        wait_until(lambda: s.recorder.count() > mark + int((FAST_KEYS * FAST_APART_S + 0.5) * RATE), 10,
                   "the end of the run")
        wait_until(lambda: quiet_after(s.recorder, mark), 5, "the end of the run")
        rec = s.recorder.samples(mark)
        runs = tone_runs(rec)
        steps.append(largest_step(rec))
        zeros.append(zero_runs_inside(rec, runs))
        tones.append(len(runs))
    e.close()
    print(f"fast keys recorder at {s.record_latency_ms} ms, {rounds} runs of {FAST_KEYS} E's {FAST_APART_S * 1000:.0f} ms apart: "
          f"largest step per run {steps} (the sine's own {largest_step(own)}), zero runs inside tones {zeros}, "
          f"tones heard {tones}", flush=True)


def after_idle(s, player_exe):
    """One E after IDLE_S of silence: latency, and whether its element was whole."""
    play = Player(s, player_exe, "idle_player")
    wait_until(lambda: os.path.exists(play.path), 10, "the idle player's scratch file")
    trial(s, play.play, "the first E")
    time.sleep(IDLE_S)  # the idle time is what is measured here
    mark = s.recorder.count()
    delay = trial(s, play.play, "the E after idle")
    with wave.open(play.path, "rb") as w:
        own = w.readframes(w.getnframes())
    own = list(struct.unpack(f"<{len(own) // 2}h", own))
    want = tone_runs(own)[0]
    got = tone_runs(s.recorder.samples(mark))
    length = got[0][1] - got[0][0] if got else 0
    print(f"idle      an E after {IDLE_S} s idle: {delay:.1f} ms; its element {length} of "
          f"{want[1] - want[0]} samples ({'whole' if abs(length - (want[1] - want[0])) <= RATE // 1000 else 'NOT whole'})",
          flush=True)
    play.close()


def sink_asleep(player_exe):
    """The sink's state after IDLE_S with nothing recording and suspend-on-idle at 1 s."""
    if SOUND_SERVER != "pulseaudio":
        print("sink      suspend-on-idle: PulseAudio only", flush=True)
        return
    with Session("asleep", with_x=False) as s:
        s.recorder.proc.kill()
        env = s.base_env()
        subprocess.run(["pactl", "load-module", "module-suspend-on-idle", "timeout=1"], env=env, check=True,
                       stdout=subprocess.DEVNULL)
        play = Player(s, player_exe, "asleep_player")
        wait_until(lambda: os.path.exists(play.path), 10, "the scratch file")
        play.play()
        time.sleep(IDLE_S)  # the idle time is what is measured here
        out = subprocess.run(["pactl", "list", "sinks", "short"], env=env, stdout=subprocess.PIPE, text=True).stdout
        state = next((line.split()[-1] for line in out.splitlines() if "\te2e\t" in line), "?")
        print(f"sink      after {IDLE_S} s idle, module-suspend-on-idle timeout=1: {state} (SUSPENDED expected)",
              flush=True)
        play.close()


FLOOR_P95_FACTOR = 1.5  # key p95 against the floor's
FLOOR_P50_MARGIN_MS = 0.5  # key p50 above the floor's
QUIET_P95_TARGET_MS = 2  # key p95 on a quiet machine (load under 1)


def compare_with_floor(key, floor):
    """Prints Backtone's key chain beside the floor client's, with the load."""
    load = os.getloadavg()[0]
    k50, k95 = percentile(key, 50), percentile(key, 95)
    f50, f95 = percentile(floor, 50), percentile(floor, 95)
    print(f"key against floor (load {load:.2f}): p50 {k50:.1f} vs {f50:.1f} ms "
          f"(+{k50 - f50:.1f}; target +{FLOOR_P50_MARGIN_MS}: {'met' if k50 - f50 <= FLOOR_P50_MARGIN_MS else 'NOT met'}), "
          f"p95 {k95:.1f} vs {f95:.1f} ms (x{k95 / f95:.2f}; target x{FLOOR_P95_FACTOR}: "
          f"{'met' if k95 <= FLOOR_P95_FACTOR * f95 else 'NOT met'})", flush=True)
    if load < 1:
        print(f"key p95 on a quiet machine at most {QUIET_P95_TARGET_MS} ms: "
              f"{'met' if k95 <= QUIET_P95_TARGET_MS else 'NOT met'}", flush=True)


def cut_delays(s, player_exe, cut_floor_exe, count):
    """The play chain's cut delay, then the cut floor's in each of its modes that this server
    runs, one after the other: a native PipeWire stream's short period would shorten the
    graph's period for every stream while it runs."""
    ours = cut_delay(s, lambda *a: Player(s, player_exe, *a), count)
    if cut_floor_exe == "-":
        return
    modes = ["pulse"] + (["pipewire"] if SOUND_SERVER == "pipewire" else [])
    floors = {mode: cut_delay(s, lambda *a, m=mode: Player(s, cut_floor_exe, *a, mode=m), count,
                              f"the {mode} cut floor") for mode in modes}
    best = min(floors, key=lambda m: percentile(floors[m], 95))
    f50, f95 = percentile(floors[best], 50), percentile(floors[best], 95)
    o50, o95 = percentile(ours, 50), percentile(ours, 95)
    goal = CUT_GOAL_MS if f95 <= CUT_GOAL_MS else CUT_FLOOR_FACTOR * f95
    print(f"cut against the {best} cut floor (load {os.getloadavg()[0]:.2f}): p50 {o50:.1f} vs {f50:.1f} ms, "
          f"p95 {o95:.1f} vs {f95:.1f} ms (x{o95 / f95:.2f}); target p95 <= {goal:.1f} ms "
          f"({CUT_GOAL_MS} ms, or x{CUT_FLOOR_FACTOR} the floor's where it cannot cut faster): "
          f"{'met' if o95 <= goal else 'NOT met'}", flush=True)


CUT_GOAL_MS = 10  # ms from the ask to the fade, p95
CUT_FLOOR_FACTOR = 1.5  # the cut's p95 against the cut floor's, where the floor misses CUT_GOAL_MS


def main(backtone, player_exe, floor_exe, cut_floor_exe, count, smoke, cuts_only):
    skip_unless_tools()
    print(f"sound server: {SOUND_SERVER} (E2E_SOUND_SERVER)", flush=True)
    if cuts_only:
        with Session("cut_delays", record_latency_ms=1, with_x=False) as s:
            cut_delays(s, player_exe, cut_floor_exe, count)
        return 0
    with Session("cuts", record_latency_ms=1, with_x=False) as s:
        cuts(s, player_exe, 2 if smoke else 10)
        fast_keys(s, player_exe, 1 if smoke else 3)
        cut_delays(s, player_exe, cut_floor_exe, 3 if smoke else 20)
        first_sound(s, Player, player_exe, 2 if smoke else 5)
        if not smoke:
            after_idle(s, player_exe)
    if not smoke:
        sink_asleep(player_exe)
    with Session("cuts100", record_latency_ms=100, with_x=False) as s:
        cuts(s, player_exe, 2 if smoke else 10)
    with Session("latency", record_latency_ms=1) as s:
        results = {}
        silence = not smoke

        pacat = s.spawn(["pacat", "--playback", "--raw", "--format=s16le", f"--rate={RATE}", "--channels=1",
                         "--latency-msec=1", "--process-time-msec=1"], "pacat", env=s.base_env(),
                        stdin=subprocess.PIPE)
        sound = burst()

        def fire_pacat():
            stamp = time.monotonic()
            pacat.stdin.write(sound)
            pacat.stdin.flush()
            return stamp
        results["recorder"] = [trial(s, fire_pacat, "a pacat burst") for _ in range(count + 2)][2:]
        report("recorder", results["recorder"])

        # The first play goes out right after the process starts, as a key right after start-up.
        play = Player(s, player_exe, "player")
        results["play"], first, after = series(s, play.play, "PlayWave", count, silence)
        report("play", results["play"], SILENCE_TARGET_MS, first, after)
        print(f"          PlayWave call itself: p50={percentile(play.call_ms, 50):.2f} ms  "
              f"p95={percentile(play.call_ms, 95):.2f} ms  max={max(play.call_ms):.2f} ms", flush=True)
        play.close()

        results["paplay"] = [trial(s, paplay(s, play.path), "paplay") for _ in range(count)]
        report("paplay", results["paplay"])

        # One xdotool reading commands from a pipe: each key goes out as soon as its line
        # arrives, without a process start in the timed path. Started before the window, so
        # it has connected to the display long before the first key.
        xdo = s.spawn(["xdotool", "-"], "xdotool", env=s.base_env(), stdin=subprocess.PIPE)
        app = App(s, backtone, "Backtone").start()
        app.click_control(*RB_LISTEN)
        keys = iter(KEYS * (2 * count + 2))  # Backtone's series, then the floor's

        def fire_key():
            ch = next(keys)
            stamp = time.monotonic()
            xdo.stdin.write(f"key --delay 0 {keysym(ch)}\n".encode())
            xdo.stdin.flush()
            return stamp
        results["key"], first, after = series(s, fire_key, "a key in listen mode", count, silence)
        report("key", results["key"], SILENCE_TARGET_MS, first, after)
        print(f"key p95 below paplay p95: {percentile(results['key'], 95) < percentile(results['paplay'], 95)}",
              flush=True)
        quarter = percentile(results["paplay"], 95) / 4
        print(f"key p95 at most a quarter of paplay p95 ({quarter:.1f} ms): "
              f"{'met' if percentile(results['key'], 95) <= quarter else 'NOT met'}", flush=True)

        if floor_exe != "-":
            # The same buffer as the player asks for on this server.
            floor = App(s, floor_exe, "Floor", args=[str(PLAYER_BUFFER_MS[SOUND_SERVER])]).start()
            floor.focus()
            results["floor"], _, _ = series(s, fire_key, "a key to the floor client", count, False)
            report("floor", results["floor"])
            compare_with_floor(results["key"], results["floor"])

        print(f"sink e2e       {pactl_latency(s, 'sinks', 'e2e')}")
        print(f"source monitor {pactl_latency(s, 'sources', 'e2e.monitor')}")
        ref = percentile(results["recorder"], 50)
        print(f"less the recorder chain's p50 ({ref:.1f} ms): "
              f"play p50={percentile(results['play'], 50) - ref:.1f} p95={percentile(results['play'], 95) - ref:.1f} ms, "
              f"key p50={percentile(results['key'], 50) - ref:.1f} p95={percentile(results['key'], 95) - ref:.1f} ms",
              flush=True)
    with Session("whole", record_latency_ms=100, with_x=False) as s:
        wholeness(s, player_exe, smoke)
    return 0


if __name__ == "__main__":
    args = sys.argv[1:]
    smoke, cuts_only = "--smoke" in args, "--cuts" in args
    args = [a for a in args if a not in ("--smoke", "--cuts")]
    if len(args) not in (4, 5):
        sys.exit(__doc__)
    sys.exit(main(*args[:4], 3 if smoke else (int(args[4]) if len(args) == 5 else 40), smoke, cuts_only))
