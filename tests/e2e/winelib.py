# SPDX-License-Identifier: GPL-3.0-or-later
"""Windows programs under Wine, heard through a Session's private PulseAudio server: Wine's
own prefix in the session's directory, its audio driver set to pulse, and a program driven
line by line from standard input (wasapi_player.cpp, bench/wasapi/floor.cpp)."""

import os
from array import array
import queue
import shutil
import subprocess
import threading
import time

from e2elib import Failure, wait_until

# Debian's wine64 package puts the loader here, off PATH unless the wine package is there.
WINE_DIR = "/usr/lib/wine"
PREFIX_TIMEOUT = 120  # s: wineboot on a busy machine
ANSWER_TIMEOUT = 10  # s: a line from the program


def wine64():
    return shutil.which("wine64") or (os.path.join(WINE_DIR, "wine64")
                                      if os.path.exists(os.path.join(WINE_DIR, "wine64")) else None)


def wine_env(session):
    env = session.base_env()
    env.update({
        "WINEPREFIX": os.path.join(session.tmp, "wine"),
        "WINEDEBUG": "-all",
        "WINEDLLOVERRIDES": "mscoree,mshtml=",  # no Mono or Gecko installer
        "PATH": WINE_DIR + os.pathsep + env.get("PATH", ""),
    })
    return env


def make_prefix(session):
    """A Wine prefix of the session's own whose audio goes to PulseAudio."""
    env = wine_env(session)
    subprocess.run([wine64(), "wineboot", "-i"], env=env, check=True, timeout=PREFIX_TIMEOUT,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run([wine64(), "reg", "add", r"HKCU\Software\Wine\Drivers", "/v", "Audio",
                    "/d", "pulse", "/f"], env=env, check=True, timeout=PREFIX_TIMEOUT,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class WineProgram:
    """A console program under Wine: lines to its standard input, its lines read back."""

    def __init__(self, session, exe, args, name, env=None, prefix=()):
        self.proc = session.spawn([*prefix, wine64(), exe, *map(str, args)], name,
                                  env=env or wine_env(session), stdout=subprocess.PIPE,
                                  stdin=subprocess.PIPE)
        self.lines = queue.Queue()
        self.reports = []  # (usable, detail) as the program said them
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.proc.stdout:
            line = raw.decode(errors="replace").rstrip("\r\n")
            if line.startswith("usable "):
                self.reports.append((line[7] == "1", line[9:]))
            else:
                self.lines.put(line)

    def send(self, command):
        """Writes command and waits for its answer: the time (time.monotonic) taken right
        before the write, and the answer."""
        stamp = time.monotonic()
        self.proc.stdin.write((command + "\n").encode())
        self.proc.stdin.flush()
        try:
            return stamp, self.lines.get(timeout=ANSWER_TIMEOUT)
        except queue.Empty:
            raise Failure(f"no answer to {command!r} within {ANSWER_TIMEOUT} s") from None

    def samples(self, name):
        return [int(v) for v in self.send(f"samples {name}")[1].split()]

    def wait_report(self, count=1, timeout=30):
        wait_until(lambda: len(self.reports) >= count, timeout, "the player's report")
        return self.reports[count - 1]

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=ANSWER_TIMEOUT)


def find_all(hay, needle, start=0):
    """Every index from start on where needle (samples) is found whole in hay (an array of
    16-bit samples), sample for sample."""
    data = hay[start:].tobytes()
    pattern = array("h", needle).tobytes()
    found = []
    at = data.find(pattern)
    while at >= 0:
        if at % 2 == 0:
            found.append(start + at // 2)
        at = data.find(pattern, at + 1)
    return found


def sink_inputs(session):
    """The streams playing into the session's server."""
    out = subprocess.run(["pactl", "list", "short", "sink-inputs"], env=session.base_env(),
                         stdout=subprocess.PIPE, text=True, check=True).stdout
    return [line for line in out.splitlines() if line.strip()]
