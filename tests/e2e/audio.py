# SPDX-License-Identifier: GPL-3.0-or-later
"""Reading Morse audio back: scratch files exactly, recordings with tolerance."""

import re
import sys
import subprocess
import wave
from array import array

from e2elib import RATE, Failure, file_signature, step, wait_until

BLOCK = 44  # samples per envelope block, about 1 ms
THRESHOLD = 2000  # block peak above which a block counts as tone


class FileSound:
    """A scratch file decoded by e2e_wavdecode."""

    def __init__(self, text, point, runs, signature):
        self.text = text
        self.point = point  # samples per dot
        self.runs = runs  # [(is_tone, samples)]
        self.signature = signature

    def tones(self):
        """(tone length, silence after it) pairs in samples."""
        out = []
        for i, (tone, length) in enumerate(self.runs):
            if tone:
                gap = self.runs[i + 1][1] if i + 1 < len(self.runs) else 0
                out.append((length, gap))
        return out


def decode_file(tool, path, wpm, form):
    """The decoded scratch file, or None while it is missing or incomplete.
    A complete file whose runs are not Morse raises AssertionError."""
    signature = file_signature(path)
    if signature is None:
        return None
    result = subprocess.run([tool, "--wpm", str(wpm), "--form", form, path], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    if result.returncode == 1:
        return None
    if result.returncode != 0:
        raise AssertionError(f"{path}: {result.stderr.strip()} ({result.stdout.strip()})")
    if file_signature(path) != signature:
        return None  # rewritten while it was read
    m = re.match(r"text=(.*) point=(\d+) samples=(\d+) runs=(\S*)$", result.stdout.strip())
    runs = [(r[0] == "T", int(r[1:])) for r in m.group(4).split(",") if r]
    return FileSound(m.group(1), int(m.group(2)), runs, signature)


class Envelope:
    """Tone segments of a recording, found block by block as it grows."""

    def __init__(self, recorder):
        self.recorder = recorder
        self.done = 0  # samples analysed
        self.segments = []  # [start, end) in samples
        self._open = None

    def update(self):
        samples = self.recorder.samples(self.done)
        usable = len(samples) - len(samples) % BLOCK
        for i in range(0, usable, BLOCK):
            block = samples[i:i + BLOCK]
            loud = max(block) > THRESHOLD or -min(block) > THRESHOLD
            at = self.done + i
            if loud and self._open is None:
                self._open = at
            elif not loud and self._open is not None:
                self.segments.append((self._open, at))
                self._open = None
        self.done += usable
        return self.segments

    def find(self, sound, after, tolerance_ms=4.0):
        """Where the recording, from sample `after` on, holds the file's sound, as
        (start, end, exact) in samples, or None. Exact: every tone and inner silence
        within tolerance_ms of the file's. Otherwise, tolerant: once dropouts shorter
        than half a dot are bridged, the same dots, dashes and character breaks."""
        self.update()
        want = sound.tones()
        if not want:
            return None
        # A segment starts at the block that holds its first loud sample.
        segs = [s for s in self.segments if s[0] + BLOCK > after]
        tol = tolerance_ms * RATE / 1000
        for k in range(len(segs) - len(want) + 1):
            if all(abs((segs[k + j][1] - segs[k + j][0]) - length) <= tol and
                   (j + 1 == len(want) or abs(segs[k + j + 1][0] - segs[k + j][1] - gap) <= tol)
                   for j, (length, gap) in enumerate(want)):
                return segs[k][0], segs[k + len(want) - 1][1], True
        return self._find_tolerant(sound.point, want, segs)

    @staticmethod
    def _find_tolerant(point, want, segs):
        merged = []
        for seg in segs:
            if merged and seg[0] - merged[-1][1] < point / 2:
                merged[-1] = (merged[-1][0], seg[1])
            else:
                merged.append(seg)

        def shape(tones_and_gaps):
            # dash or dot, then whether a character break (3 dots or more) follows
            return [(length > 2 * point, gap > 2 * point) for length, gap in tones_and_gaps]
        expected = shape(want)
        expected[-1] = (expected[-1][0], None)
        got = shape([(b - a, (merged[i + 1][0] - b) if i + 1 < len(merged) else 0)
                     for i, (a, b) in enumerate(merged)])
        n = len(expected)
        for k in range(len(got) - n + 1):
            window = got[k:k + n]
            if all(g[0] == e[0] and (e[1] is None or g[1] == e[1]) for g, e in zip(window, expected)):
                return merged[k][0], merged[k + n - 1][1], False
        return None

    def tone_after(self, at):
        """Segments that start at or after sample `at`."""
        self.update()
        return [s for s in self.segments if s[1] > at]


def ms(samples):
    return samples * 1000.0 / RATE


def wait_heard(env, sound, after, timeout, what):
    """Waits until the recording holds sound from sample `after` on; on timeout the
    failure lists what the recording holds instead."""
    try:
        heard = wait_until(lambda: env.find(sound, after), timeout, what)
    except Failure as failure:
        want = " ".join(f"{ms(t):.0f}+{ms(g):.0f}" for t, g in sound.tones())
        got = " ".join(f"{ms(a):.0f}:{ms(b - a):.1f}" for a, b in env.tone_after(after)[:40])
        raise Failure(f"{failure}\n  file {sound.text!r} tone+silence ms: {want}\n"
                      f"  recorded from {ms(after):.0f} ms, start:length ms: {got or 'nothing'}") from None
    if not heard[2]:
        got = " ".join(f"{ms(a):.0f}:{ms(b - a):.1f}" for a, b in env.tone_after(heard[0])[:40])
        step(f"note: {sound.text!r} recorded with dropouts (start:length ms {got}); matched by pattern")
    return heard


GAP_LEVEL = 300  # |sample| below which a sample is quiet
GAP_SAMPLES = RATE // 1000  # a quiet run of at least 1 ms splits a tone


def tone_runs(samples):
    """[start, end) of every tone in samples: runs of sound that no quiet stretch of
    GAP_SAMPLES or more interrupts. Counts what a listener hears as separate elements."""
    runs = []
    start = None
    quiet = 0
    for i, v in enumerate(samples):
        if -GAP_LEVEL < v < GAP_LEVEL:
            quiet += 1
            if start is not None and quiet == GAP_SAMPLES:
                runs.append((start, i - GAP_SAMPLES + 1))
                start = None
        else:
            if start is None:
                start = i
            quiet = 0
    if start is not None:
        runs.append((start, len(samples) - quiet))
    return runs


def busy_processes(session, count=4):
    """count processes that spin on the CPU until the session ends."""
    return [session.spawn([sys.executable, "-c", "while True: pass"], f"busy{i}") for i in range(count)]


def wav_samples(path):
    """The samples of a mono 16-bit WAV file."""
    with wave.open(path, "rb") as w:
        samples = array("h", w.readframes(w.getnframes()))
    if sys.byteorder != "little":
        samples.byteswap()
    return samples


def _exact_places(haystack, needle):
    raw, want = haystack.tobytes(), needle.tobytes()
    at = raw.find(want)
    while at >= 0:
        if at % 2 == 0:
            yield at // 2
        at = raw.find(want, at + 1)


def count_exact(haystack, needle):
    """Places where needle occurs in haystack sample for sample."""
    return sum(1 for _ in _exact_places(haystack, needle))


def find_exact(haystack, needle):
    """The first place where needle occurs in haystack sample for sample, or None."""
    return next(_exact_places(haystack, needle), None)
