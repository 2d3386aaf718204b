"""Reading Morse audio back: scratch files exactly, recordings with tolerance."""

import re
import subprocess

from e2elib import RATE, file_signature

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
        """Start and end (samples) of the first stretch of the recording from sample
        `after` on whose tones and inner silences match the file's, or None."""
        self.update()
        want = sound.tones()
        if not want:
            return None
        tol = tolerance_ms * RATE / 1000
        # A segment starts at the block that holds its first loud sample.
        segs = [s for s in self.segments if s[0] + BLOCK > after]
        for k in range(len(segs) - len(want) + 1):
            ok = True
            for j, (length, gap) in enumerate(want):
                start, end = segs[k + j]
                if abs((end - start) - length) > tol:
                    ok = False
                    break
                if j + 1 < len(want) and abs(segs[k + j + 1][0] - end - gap) > tol:
                    ok = False
                    break
            if ok:
                return segs[k][0], segs[k + len(want) - 1][1]
        return None

    def tone_after(self, at):
        """Segments that start at or after sample `at`."""
        self.update()
        return [s for s in self.segments if s[1] > at]


def ms(samples):
    return samples * 1000.0 / RATE
