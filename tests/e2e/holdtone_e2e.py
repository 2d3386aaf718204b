#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Holdtone on a real display and a real sound server.

Space starts an exercise; every group in "mem.wav" is read back from its audio
and typed in, which brings the next group; a click on Stop leaves the
end-of-exercise signal in the file. The recording must hold each file's tones,
in order, and nothing after the end-of-exercise signal. SIGTERM then ends the
program, as it must at a session logout.

Usage: holdtone_e2e.py HOLDTONE_EXE E2E_WAVDECODE
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from audio import Envelope, decode_file, ms, wait_heard  # noqa: E402
from e2elib import (RATE, App, Session, keysym, run_script, skip_unless_tools, step,  # noqa: E402
                    wait_until)

WPM = 20  # the window's starting speed
STOP_BUTTON = (506, 489, 75, 34)  # btnStartStop: layout x, y, width, height
GROUPS_TYPED = 2


def main(exe, tool):
    skip_unless_tools()
    with Session("holdtone") as s:
        app = App(s, exe, "Holdtone").start()
        mem = app.path("mem.wav")
        env = Envelope(s.recorder)
        assert not os.path.exists(mem), "mem.wav exists before any exercise"

        step("space bar on the focused Start button")
        s.key("space")
        group = wait_until(lambda: decode_file(tool, mem, WPM, "group"), 10, "a group in mem.wav")
        for n in range(GROUPS_TYPED + 1):
            assert 1 <= len(group.text) <= 5 and "*" not in group.text, f"group {group.text!r}"
            played = wait_heard(env, group, 0 if n == 0 else mark, 15,
                                f"the tones of group {group.text!r} in the recording")
            step(f"group {group.text!r} played at {ms(played[0]):.0f} ms of the recording")
            if n == GROUPS_TYPED:
                break
            mark = s.recorder.count()
            before = group.signature
            s.key(*[keysym(c) for c in group.text])
            group = wait_until(lambda: (d := decode_file(tool, mem, WPM, "group")) and d.signature != before and d,
                               10, "the next group after the typed answer")

        step("click on Stop")
        mark = s.recorder.count()
        before = group.signature
        app.click_control(*STOP_BUTTON)
        end = wait_until(lambda: (d := decode_file(tool, mem, WPM, "group")) and d.signature != before and d,
                         10, "the end-of-exercise signal in mem.wav")
        assert end.text == "*", f"mem.wav after Stop holds {end.text!r}, not the end-of-exercise signal"
        played = wait_heard(env, end, mark, 10, "the end-of-exercise signal in the recording")
        step(f"end-of-exercise signal played at {ms(played[0]):.0f} ms of the recording")
        wait_until(lambda: s.recorder.count() > played[1] + RATE // 2, 5, "half a second after the signal")
        late = env.tone_after(played[1])
        assert not late, f"tone after the end-of-exercise signal at {[ms(a) for a, _ in late]} ms"
        assert app.alive(), "Holdtone ended during the run"

        step("SIGTERM, as a session logout sends it")
        app.proc.terminate()
        wait_until(lambda: app.proc.poll() is not None, 3, "Holdtone to end on SIGTERM after playing")
    return 0


if __name__ == "__main__":
    run_script(main, __doc__, "holdtone")
