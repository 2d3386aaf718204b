#!/usr/bin/env python3
"""Latency of the real sound chain: Xvfb, PulseAudio null sink, parec on its monitor.

Three chains, each timed from a CLOCK_MONOTONIC stamp to the moment the first
sample of the resulting sound reaches the recorder:
  recorder  a 20 ms burst written to pacat (1 ms latency): the recorder's own delay
            plus the least a PulseAudio client adds
  play      latency_player: WaveBld::Wave().PlayWave() on an already written file
  key       a key sent to Backtone in listen mode by an xdotool reading commands
            from a pipe (stamp taken right before the command is written)

Usage: latency.py BACKTONE_EXE LATENCY_PLAYER [COUNT]
"""

import math
import os
import struct
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))

from e2elib import RATE, App, Session, keysym, skip_unless_tools, wait_until  # noqa: E402

ONSET = 1000  # |sample| that marks the first tone sample
QUIET_MS = 60  # silence that ends one sound before the next trial
RB_LISTEN = (550, 53, 17, 16)  # layout x, y, width, height
KEYS = "ETIMSOAN"  # short symbols, so trials follow each other quickly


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


def report(name, values, target=None):
    line = (f"{name:<9} n={len(values):3d}  p50={percentile(values, 50):6.1f} ms  "
            f"p95={percentile(values, 95):6.1f} ms  min={min(values):6.1f}  max={max(values):6.1f}")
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


def main(backtone, player, count):
    skip_unless_tools()
    with Session("latency", record_latency_ms=1) as s:
        results = {}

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

        cwd = os.path.join(s.tmp, "player")
        os.makedirs(cwd)
        play = s.spawn([os.path.abspath(player), os.path.join(cwd, "bare.wav")], "latency_player", env=s.base_env(), cwd=cwd,
                       stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        call_ms = []

        def fire_play():
            play.stdin.write(b"play\n")
            play.stdin.flush()
            stamp_ns, took_ns = map(int, play.stdout.readline().split())
            call_ms.append(took_ns / 1e6)
            return stamp_ns / 1e9
        results["play"] = [trial(s, fire_play, "PlayWave") for _ in range(count + 2)][2:]
        report("play", results["play"], 12)
        print(f"          PlayWave call itself: p50={percentile(call_ms, 50):.2f} ms  "
              f"p95={percentile(call_ms, 95):.2f} ms", flush=True)
        play.stdin.close()

        app = App(s, backtone, "Backtone").start()
        app.click_control(*RB_LISTEN)
        # One xdotool reading commands from a pipe: each key goes out as soon as its line
        # arrives, without a process start in the timed path.
        xdo = s.spawn(["xdotool", "-"], "xdotool", env=s.base_env(), stdin=subprocess.PIPE)

        def fire_key(ch):
            def fire():
                stamp = time.monotonic()
                xdo.stdin.write(f"key --delay 0 {keysym(ch)}\n".encode())
                xdo.stdin.flush()
                return stamp
            return fire
        keys = [KEYS[i % len(KEYS)] for i in range(count + 2)]
        results["key"] = [trial(s, fire_key(ch), f"key {ch!r}") for ch in keys][2:]
        report("key", results["key"], 20)

        print(f"sink e2e       {pactl_latency(s, 'sinks', 'e2e')}")
        print(f"source monitor {pactl_latency(s, 'sources', 'e2e.monitor')}")
        ref = percentile(results["recorder"], 50)
        print(f"less the recorder chain's p50 ({ref:.1f} ms): "
              f"play p50={percentile(results['play'], 50) - ref:.1f} p95={percentile(results['play'], 95) - ref:.1f} ms, "
              f"key p50={percentile(results['key'], 50) - ref:.1f} p95={percentile(results['key'], 95) - ref:.1f} ms")
    return 0


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) == 4 else 40))
