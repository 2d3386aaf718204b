#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Both trainers where threads run short, on a private Xvfb display (xcb).

Each trainer runs under a per-user process limit of 1, 2, 3 ... up to the first limit
where it runs as usual, each run as a user id of its own that no other process has (root
ignores the limit, so only root can run this), with no sound server and no ALSA device.
Within a deadline every run either ends by itself, not with status 0, saying one line on
standard error about threads; or shows its window, painted, says it has no sound once its
Start/Stop button asks for sounds (the player gives libpulse's thread 3 s to start before
it tells), shows Backtone's listen mode (whose picture Qt's thread pool scales) painted,
and ends on SIGTERM by that signal, its event loop taking it: the close deadline's line is
not said. A run that does neither has hung. A run as usual is one whose lines name no
thread.

Usage: window_threads.py HOLDTONE_EXE BACKTONE_EXE
"""

import ctypes
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from collections import namedtuple

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from e2elib import SKIP, Failure, Session, missing_tools, pid_alive, step, wait_until  # noqa: E402

START_DEADLINE = 20  # s: to the window painted or the end, on a loaded machine
# s: from SIGTERM to the end; the trainers' close deadline is 900 ms, the rest is margin.
END_DEADLINE = 7
DEADLINE_LINE = b"; ended at once"  # what the close deadline says when it ends a trainer
NO_SOUND = b": no sound: "  # the line a silent run says once it is asked for a sound
CLICK_INTERVAL = 0.5  # s between clicks on Start/Stop until the line comes
TRAINING_GREY = 0xA0A0A0  # the window's background (ControlDark)
LISTEN_BLUE = 0x0000C0  # Backtone's in listen mode
CORNER = (5, 5)  # a point of the window's background in both modes
RB_LISTEN = (550, 53, 17, 16)  # Backtone's listen-mode button: layout x, y, width, height
LAYOUT_WIDTH = 1003  # client width in layout pixels; the window scales from it

# name: the trainer; title: its window's; start: its Start/Stop button, layout x, y, width,
# height; listen: whether listen mode is shown as well; most: the limit by which it must
# run as usual.
Row = namedtuple("Row", "name exe title start listen most")


class Display(Session):
    """The session's X server alone: the runs are meant to be silent."""

    def _start_pulse(self):
        pass

    def _start_recorder(self, latency_ms=None):
        pass


class Pixels:
    """Reads single pixels of a window through libX11."""

    def __init__(self, display):
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XGetImage.restype = ctypes.c_void_p
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XGetPixel.restype = ctypes.c_ulong
        x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        x11.XDestroyImage.argtypes = [ctypes.c_void_p]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11 = x11
        self.display = x11.XOpenDisplay(display.encode())
        if not self.display:
            raise Failure(f"cannot open display {display}")

    def at(self, wid, x, y):
        z_pixmap, all_planes = 2, 0xFFFFFFFF
        image = self.x11.XGetImage(self.display, wid, x, y, 1, 1, all_planes, z_pixmap)
        if not image:
            return None
        pixel = self.x11.XGetPixel(image, 0, 0) & 0xFFFFFF
        self.x11.XDestroyImage(image)
        return pixel


def uid_in_use(uid):
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/status") as f:
                    for line in f:
                        if line.startswith("Uid:") and str(uid) in line.split()[1:]:
                            return True
            except OSError:
                pass
    return False


def fresh_uid():
    """A user id that no process has: no other process counts against the run's limit."""
    while True:
        uid = random.randrange(2_000_000_000, 2_100_000_000)
        if not uid_in_use(uid):
            return uid


def end_all_of(uid):
    """Ends what a run left behind: every process of its own user id."""
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/status") as f:
                    if any(line.startswith("Uid:") and str(uid) in line.split()[1:] for line in f):
                        os.kill(int(entry), signal.SIGKILL)
            except (OSError, ProcessLookupError):
                pass


def private_home(uid):
    home = tempfile.mkdtemp(prefix="window-threads-")
    for sub in ("", "runtime", "cache", "config"):
        path = os.path.join(home, sub)
        os.makedirs(path, mode=0o700, exist_ok=True)
        os.chown(path, uid, uid)
    return home


def run(s, pixels, row, limit):
    """One run of row's trainer under limit. Returns whether it ran as usual: its window
    painted, nothing said about threads."""
    uid = fresh_uid()
    home = private_home(uid)
    env = {var: os.environ[var] for var in ("PATH", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS")
           if var in os.environ}
    env.update({
        "DISPLAY": s.display,
        "QT_QPA_PLATFORM": "xcb",
        "HOME": home,
        "XDG_RUNTIME_DIR": os.path.join(home, "runtime"),
        "XDG_CACHE_HOME": os.path.join(home, "cache"),
        "XDG_CONFIG_HOME": os.path.join(home, "config"),
        "PULSE_SERVER": "unix:" + os.path.join(home, "none"),
        "ALSA_CONFIG_PATH": "/dev/null",
    })
    argv = ["prlimit", f"--nproc={limit}:{limit}",
            "setpriv", f"--reuid={uid}", f"--regid={uid}", "--clear-groups", row.exe]
    proc = s.spawn(argv, f"{row.name}-{limit}", env=env, cwd=home, stdout=subprocess.DEVNULL)
    try:
        return watch(s, pixels, row, limit, proc)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        end_all_of(uid)
        shutil.rmtree(home, ignore_errors=True)


def said(proc):
    with open(proc.log_path, "rb") as f:
        return f.read()


def window(s, row, proc):
    out = s.x("search", "--onlyvisible", "--pid", proc.pid, "--name", row.title, check=False)
    wins = [int(w) for w in out.split()]
    return wins[0] if wins else None


def click(s, wid, control):
    """Clicks the middle of control (layout x, y, width, height) in window wid."""
    width = int(dict(v.split("=") for v in s.x("getwindowgeometry", "--shell", wid).split())["WIDTH"])
    x, y, w, h = control
    scale = width / LAYOUT_WIDTH
    s.x("mousemove", "--window", wid, round((x + w / 2) * scale), round((y + h / 2) * scale),
        "click", "1")


def watch(s, pixels, row, limit, proc):
    label = f"{row.name} at {limit}"

    def ended_or_painted():
        if proc.poll() is not None:
            return "ended"
        wid = window(s, row, proc)
        return wid if wid and pixels.at(wid, *CORNER) == TRAINING_GREY else None

    outcome = wait_until(ended_or_painted, START_DEADLINE, f"{label}: its end or its window")
    if outcome == "ended":
        lines = said(proc).splitlines()
        step(f"{label}: ended by itself, status {proc.returncode}: {lines}")
        if proc.returncode <= 0:
            raise Failure(f"{label} ended with status {proc.returncode} without its window")
        if len(lines) != 1 or b"thread" not in lines[0]:
            raise Failure(f"{label}: expected one line about threads, got {lines}")
        return False
    wid = outcome

    def told_after_click():
        if proc.poll() is not None or NO_SOUND in said(proc):
            return True
        click(s, wid, row.start)
        return False

    wait_until(told_after_click, START_DEADLINE, f"{label}: its line about the sound",
               interval=CLICK_INTERVAL)
    if proc.poll() is not None:
        raise Failure(f"{label} ended with status {proc.returncode} while running: {said(proc)}")
    if row.listen:
        click(s, wid, RB_LISTEN)
        wait_until(lambda: proc.poll() is None and pixels.at(wid, *CORNER) == LISTEN_BLUE,
                   START_DEADLINE, f"{label}: listen mode painted")
    os.kill(proc.pid, signal.SIGTERM)
    try:
        proc.wait(END_DEADLINE)
    except subprocess.TimeoutExpired:
        raise Failure(f"{label}: still running {END_DEADLINE} s after SIGTERM") from None
    text = said(proc)
    step(f"{label}: window shown, ended by status {proc.returncode}: {text.splitlines()}")
    if proc.returncode != -signal.SIGTERM:
        raise Failure(f"{label}: ended with status {proc.returncode}, not by SIGTERM")
    if DEADLINE_LINE in text:
        raise Failure(f"{label}: the event loop did not take SIGTERM")
    return b"thread" not in text.lower()


def main(holdtone, backtone):
    missing = missing_tools(("Xvfb", "xdotool", "prlimit", "setpriv"))
    if missing:
        print(f"SKIP: needs {', '.join(missing)} (scripts/deps.sh test installs them)")
        return SKIP
    if os.geteuid() != 0:
        print("SKIP: runs the trainers as user ids of their own, which takes root")
        return SKIP
    holdtone, backtone = os.path.abspath(holdtone), os.path.abspath(backtone)
    rows = [Row("holdtone", holdtone, "Holdtone", (506, 489, 75, 34), False, 10),
            Row("backtone", backtone, "Backtone", (633, 499, 75, 30), True, 12)]
    with Display("window-threads") as s:
        pixels = Pixels(s.display)
        for row in rows:
            for limit in range(1, row.most + 1):
                if run(s, pixels, row, limit):
                    step(f"{row.name} runs as usual from a limit of {limit}")
                    break
            else:
                raise Failure(f"{row.name} did not run as usual by a limit of {row.most}")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    started = time.monotonic()
    code = main(sys.argv[1], sys.argv[2])
    if code == 0:
        print(f"window thread limits: passed in {time.monotonic() - started:.1f} s")
    sys.exit(code)
