#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Both trainers of the Windows build under Wine, on a private X display (Wine's own windows
on Xvfb) and a private PulseAudio null sink (Wine's pulse driver), driven by real X input.

Holdtone, started in a working directory of its own, writes "mem.wav" there: Space starts,
each group is typed back and brings the next, Stop leaves the end-of-exercise signal.
Backtone, started as its Start menu shortcut starts it (--desktop), writes "smb.wav" to the
local application data folder: a wrong key replays, the right one brings a new character,
in listen mode each key is played, and a key that cuts a sound short fades it and leaves a
dot of silence before its own; leaving listen mode starts the program again with the same
arguments. In both, the About dialog opens from "?" and Enter closes it.

Every scratch file must be, byte for byte, the file the Linux build writes for the same text,
speed and pitch (e2e_wavsynth), and every sound must be found in the recording sample for
sample, from its first sample to its last.

Usage: wine_e2e.py HOLDTONE_EXE BACKTONE_EXE E2E_WAVDECODE E2E_WAVSYNTH
WINEPATH names the directories of the DLLs the programs load (Qt's, the compiler's runtime).
"""

import glob
import io
import os
import subprocess
import sys
import time
import wave
from array import array

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from audio import decode_file, tone_runs  # noqa: E402
from e2elib import (RATE, SKIP, App, Failure, Session, keysym, missing_tools, pid_alive,  # noqa: E402
                    step, wait_until)
from winelib import find_all, make_prefix, wine64, wine_env  # noqa: E402

PITCH = 700  # Hz: both windows' starting pitch
HOLDTONE_DOT = 60.0  # ms: Holdtone's starting speed, 20 wpm
BACKTONE_DOT = 80.0  # ms: Backtone's starting speed, 15 wpm
WINDOW_TIMEOUT = 60  # s: the first window of a fresh prefix on a busy machine
SOUND_TIMEOUT = 10  # s: a sound from its key to the recording

HOLDTONE_STOP = (506, 489, 75, 34)  # btnStartStop: layout x, y, width, height
HOLDTONE_ABOUT = (959, 6, 31, 32)  # lblAbout, the "?"
BACKTONE_ABOUT = (963, 6, 25, 29)
RB_TEST = (523, 53, 17, 16)
RB_LISTEN = (550, 53, 17, 16)
GROUPS_TYPED = 2
LISTEN_KEYS = "K5/"
# The Start menu shortcut's flag and an option Qt takes itself; the restart must pass both.
BACKTONE_ARGS = ["--desktop", "-platform", "windows"]
# The cut: a long character, cut once this much of its first dash is recorded, by an E.
CUT_FIRST, CUT_SECOND = "0", "E"
CUT_AFTER = RATE // 10  # samples, 100 ms
QUIET = RATE // 2  # samples of silence recorded after a sound before it is judged


class WineApp(App):
    """A trainer's Windows build under wine64, in its own working directory."""

    def start(self):
        env = {**wine_env(self.session), **self.env}
        self.proc = self.session.spawn([wine64(), self.exe, *self.args], self.label, env=env,
                                       cwd=self.cwd)
        self.pid = self.proc.pid
        self.wid = self.wait_window(self.pid, WINDOW_TIMEOUT)
        return self


class Scratch:
    """A trainer's scratch file, decoded, checked against the Linux build's and heard whole."""

    def __init__(self, s, decode, synth, form, dot_ms):
        self.s, self.decode, self.synth, self.form, self.dot_ms = s, decode, synth, form, dot_ms
        self.wpm = round(1200 / dot_ms)

    def read(self, path, before):
        """The decoded file at path once its content differs from before (a signature)."""
        d = decode_file(self.decode, path, self.wpm, self.form)
        return d if d and d.signature != before else None

    def wait_new(self, path, before, what):
        return wait_until(lambda: self.read(path, before), SOUND_TIMEOUT, what)

    def linux_file(self, text):
        """The bytes the Linux build writes for text at this form, speed and pitch."""
        out = os.path.join(self.s.tmp, "linux.wav")
        subprocess.run([self.synth, "--form", self.form, "--dot-ms", repr(self.dot_ms),
                        "--pitch", str(PITCH), text, out], check=True)
        with open(out, "rb") as f:
            return f.read()

    def check_bytes(self, sound):
        data = sound.signature[2]
        linux = self.linux_file(sound.text)
        if data != linux:
            at = next((i for i, (a, b) in enumerate(zip(data, linux)) if a != b), min(len(data), len(linux)))
            raise Failure(f"the file for {sound.text!r} ({len(data)} bytes) departs from the Linux "
                          f"build's ({len(linux)} bytes) at byte {at}")


def samples_of(data):
    """The 16-bit mono samples of a WAV file's bytes."""
    with wave.open(io.BytesIO(data)) as w:
        if (w.getnchannels(), w.getsampwidth(), w.getframerate()) != (1, 2, RATE):
            raise Failure(f"a scratch file of {w.getnchannels()} channels, {8 * w.getsampwidth()} "
                          f"bits at {w.getframerate()} Hz")
        out = array("h", w.readframes(w.getnframes()))
    if sys.byteorder != "little":
        out.byteswap()
    return out


def heard_whole(s, mark, sound, what):
    """Waits until the recording holds sound, sample for sample, after sample mark; the
    index of its first sample. Its leading and trailing silence are left out of the search,
    so a sound that follows a cut still counts from its first tone sample."""
    tone = sound.tolist()
    first = next(i for i, v in enumerate(tone) if v)
    last = len(tone) - next(i for i, v in enumerate(reversed(tone)) if v)
    wanted = tone[first:last]

    def found():
        at = find_all(s.recorder.samples(), wanted, mark)
        return at[0] if at else None
    try:
        return wait_until(found, SOUND_TIMEOUT, f"{what}, sample for sample in the recording")
    except Failure as failure:
        runs = tone_runs(s.recorder.samples(mark))
        got = " ".join(f"{(a * 1000) // RATE}:{((b - a) * 1000) // RATE}" for a, b in runs[:40])
        raise Failure(f"{failure}\n  recorded tones from the mark, start:length ms: "
                      f"{got or 'nothing'}") from None


def about(s, app, place):
    step("About dialog from \"?\", closed by Enter")

    def dialogs():
        return s.x("search", "--onlyvisible", "--name", "^About$", check=False).split()
    app.click_control(*place)
    wait_until(dialogs, 10, "the About dialog")
    s.key("Return")
    wait_until(lambda: not dialogs(), 10, "the About dialog to close")
    app.focus()


def holdtone(s, exe, decode, synth):
    scratch = Scratch(s, decode, synth, "group", HOLDTONE_DOT)
    app = WineApp(s, exe, "Holdtone").start()
    mem = app.path("mem.wav")
    about(s, app, HOLDTONE_ABOUT)
    step("Holdtone: space bar on the focused Start button")
    mark = s.recorder.count()
    s.key("space")
    group = scratch.wait_new(mem, None, "a group in mem.wav")
    for n in range(GROUPS_TYPED + 1):
        assert 1 <= len(group.text) <= 5 and "*" not in group.text, f"group {group.text!r}"
        scratch.check_bytes(group)
        at = heard_whole(s, mark, samples_of(group.signature[2]), f"group {group.text!r}")
        step(f"group {group.text!r}: the Linux build's bytes, heard whole at {at * 1000 // RATE} ms")
        if n == GROUPS_TYPED:
            break
        mark = s.recorder.count()
        s.key(*[keysym(c) for c in group.text])
        group = scratch.wait_new(mem, group.signature, "the next group after the typed answer")

    step("Holdtone: click on Stop")
    mark = s.recorder.count()
    app.click_control(*HOLDTONE_STOP)
    end = scratch.wait_new(mem, group.signature, "the end-of-exercise signal in mem.wav")
    assert end.text == "*", f"mem.wav after Stop holds {end.text!r}, not the end-of-exercise signal"
    scratch.check_bytes(end)
    heard_whole(s, mark, samples_of(end.signature[2]), "the end-of-exercise signal")
    assert app.alive(), "Holdtone ended during the run"
    app.stop()


def local_app_data(s, name):
    """The file name in the folder Backtone's --desktop start writes to: the local
    application data of the Wine prefix's user."""
    found = glob.glob(os.path.join(s.tmp, "wine", "drive_c", "users", "*", "AppData", "Local",
                                   "backtone", name))
    return found[0] if found else None


def check_cut(s, scratch, smb, before):
    """Two listen-mode keys fast: the first's sound is cut short, fades, and a dot of silence
    passes before the second, which is heard whole."""
    step(f"cut: {CUT_FIRST!r}, and {CUT_SECOND!r} once {CUT_AFTER * 1000 // RATE} ms of it has sounded")
    first = samples_of(scratch.linux_file(CUT_FIRST))
    full_dash = tone_runs(first)[0]
    mark = s.recorder.count()
    s.key(keysym(CUT_FIRST))
    wait_until(lambda: [r for r in tone_runs(s.recorder.samples(mark)) if r[1] - r[0] >= CUT_AFTER],
               SOUND_TIMEOUT, f"{CUT_AFTER * 1000 // RATE} ms of {CUT_FIRST!r}'s first dash")
    s.key(keysym(CUT_SECOND))
    # The first key's file may come first: the writer takes each sound 20 ms after its key.
    second = wait_until(lambda: (d := scratch.read(smb, before)) and d.text == CUT_SECOND and d,
                        SOUND_TIMEOUT, f"{CUT_SECOND!r} in smb.wav")
    scratch.check_bytes(second)
    sound = samples_of(second.signature[2])
    at = heard_whole(s, mark, sound, f"{CUT_SECOND!r} after the cut") - mark
    wait_until(lambda: s.recorder.count() > mark + at + len(sound) + QUIET, SOUND_TIMEOUT,
               "silence after the second sound")
    recorded = s.recorder.samples(mark)
    runs = tone_runs(recorded)
    assert len(runs) == 2, f"cut: {len(runs)} tones heard, not the cut dash and {CUT_SECOND!r}"
    dash = runs[0]
    assert dash[1] - dash[0] < (full_dash[1] - full_dash[0]) * 3 // 4, \
        f"cut: the dash sounded {(dash[1] - dash[0]) * 1000 // RATE} ms, not cut short"
    last_dash = max(i for i in range(dash[0], at) if recorded[i])
    silence = at - last_dash - 1
    assert silence >= round(BACKTONE_DOT * RATE / 1000), \
        f"cut: {silence * 1000 // RATE} ms of silence before {CUT_SECOND!r}, less than a dot"

    def largest_step(xs):
        return max(abs(xs[i] - xs[i - 1]) for i in range(1, len(xs)))
    sine_step = largest_step(sound)
    cut_step = largest_step(recorded[dash[0]:last_dash + 2])
    assert cut_step <= sine_step * 3 // 2, f"cut: a step of {cut_step} where the sine's own is {sine_step}"
    step(f"cut: the dash cut after {(dash[1] - dash[0]) * 1000 // RATE} ms and faded, "
         f"{silence * 1000 // RATE} ms of silence, {CUT_SECOND!r} whole")
    return second


def backtone(s, exe, decode, synth):
    scratch = Scratch(s, decode, synth, "single", BACKTONE_DOT)
    app = WineApp(s, exe, "Backtone", args=BACKTONE_ARGS).start()
    about(s, app, BACKTONE_ABOUT)
    step("Backtone: space bar on the focused Start button")
    mark = s.recorder.count()
    s.key("space")
    smb = wait_until(lambda: local_app_data(s, "smb.wav"), SOUND_TIMEOUT,
                     "smb.wav in the local application data")
    first = scratch.wait_new(smb, None, "a character in smb.wav")
    assert len(first.text) == 1, f"smb.wav holds {first.text!r}"
    scratch.check_bytes(first)
    first_sound = samples_of(first.signature[2])
    heard_whole(s, mark, first_sound, f"{first.text!r}")

    wrong = "E" if first.text != "E" else "T"
    step(f"wrong answer {wrong!r} to {first.text!r}: a replay")
    mark = s.recorder.count()
    s.key(keysym(wrong))
    heard_whole(s, mark, first_sound, f"the replay of {first.text!r}")
    assert decode_file(decode, smb, scratch.wpm, "single").signature == first.signature, \
        "a wrong answer changed smb.wav"

    step(f"right answer {first.text!r}")
    mark = s.recorder.count()
    s.key(keysym(first.text))
    second = scratch.wait_new(smb, first.signature, "the next character")
    scratch.check_bytes(second)
    heard_whole(s, mark, samples_of(second.signature[2]), f"{second.text!r}")

    step("listen mode")
    app.click_control(*RB_LISTEN)
    before = second.signature
    for ch in LISTEN_KEYS:
        mark = s.recorder.count()
        s.key(keysym(ch))
        heard = scratch.wait_new(smb, before, f"listen key {ch!r} in smb.wav")
        assert heard.text == ch, f"listen key {ch!r} wrote {heard.text!r}"
        scratch.check_bytes(heard)
        heard_whole(s, mark, samples_of(heard.signature[2]), f"listen key {ch!r}")
        before = heard.signature
    before = check_cut(s, scratch, smb, before).signature
    assert not os.path.exists(app.path("smb.wav")), "smb.wav written to the working directory"

    step("click on the training-mode button: a restart")
    with open(f"/proc/{app.pid}/cmdline", "rb") as f:
        old_argv = f.read().rstrip(b"\0").split(b"\0")
    app.click_control(*RB_TEST)
    wait_until(lambda: app.proc.poll() is not None, 10, "the old process to end")
    assert app.proc.returncode == 0, f"the old process ended with {app.proc.returncode}"

    def restarted():
        for wid in map(int, s.x("search", "--onlyvisible", "--name", app.title, check=False).split()):
            pid = int(s.x("getwindowpid", wid, check=False).strip() or 0)
            if pid and pid != app.pid and pid_alive(pid):
                return pid, wid
        return None
    pid, wid = wait_until(restarted, WINDOW_TIMEOUT, "the restarted window")
    with open(f"/proc/{pid}/cmdline", "rb") as f:
        new_argv = f.read().rstrip(b"\0").split(b"\0")
    # Wine shows a process's Windows path as its first word, or the Unix one it was started by.
    assert new_argv[0].replace(b"\\", b"/").rsplit(b"/", 1)[-1].lower() == b"backtone.exe", \
        f"the restart started {new_argv[0]!r}"
    assert new_argv[1:] == old_argv[1:], f"the restart got {new_argv[1:]}, not {old_argv[1:]}"
    assert os.readlink(f"/proc/{pid}/cwd") == app.cwd, "the restart left the working directory"
    step(f"restarted as pid {pid} with {b' '.join(new_argv[1:]).decode()}")

    app.focus(wid)
    mark = s.recorder.count()
    s.key("space")
    again = scratch.wait_new(smb, before, "Start in the restarted process to write smb.wav")
    scratch.check_bytes(again)
    heard_whole(s, mark, samples_of(again.signature[2]), f"{again.text!r} from the restarted process")
    assert not os.path.exists(app.path("smb.wav")), "smb.wav written to the working directory"


def main(holdtone_exe, backtone_exe, decode, synth):
    missing = missing_tools() + ([] if wine64() else ["wine64"])
    if missing:
        print(f"SKIP: the Wine end-to-end run needs {', '.join(missing)} (scripts/deps.sh test windows)")
        return SKIP
    with Session("wine") as s:
        started = time.monotonic()
        make_prefix(s)
        step(f"Wine prefix made in {time.monotonic() - started:.1f} s")
        holdtone(s, holdtone_exe, decode, synth)
        backtone(s, backtone_exe, decode, synth)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    begun = time.monotonic()
    code = main(*sys.argv[1:])
    if code == 0:
        print(f"Wine end-to-end: passed in {time.monotonic() - begun:.1f} s")
    sys.exit(code)
