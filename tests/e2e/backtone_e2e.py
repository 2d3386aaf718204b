#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Backtone on a real display and a real sound server.

Started as its desktop entry starts it (--desktop), so "smb.wav" lives in the
per-user cache directory, not the working directory. Start plays a character; a
wrong key replays the file unchanged and the right key brings a new character;
in listen mode every symbol key is played; a click on the training-mode button
ends the process and a new one, started with the same arguments, opens its
window and keeps writing to the same place; SIGTERM ends it. The keyboard's compose
table is read as soon as the answer box has the focus, before the first key reaches it.

Usage: backtone_e2e.py BACKTONE_EXE E2E_WAVDECODE
"""

import os
import signal
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from audio import Envelope, decode_file, ms, wait_heard  # noqa: E402
from e2elib import (App, Session, compose_table_read, file_signature, keysym, pid_alive,  # noqa: E402
                    run_script, skip_unless_tools, step, wait_until)

WPM = 15  # the window's starting speed
RB_TEST = (523, 53, 17, 16)  # layout x, y, width, height
RB_LISTEN = (550, 53, 17, 16)
LISTEN_KEYS = "K5/Q"
# The desktop entry's flag and an option Qt handles itself (and takes out of
# QCoreApplication::arguments()); the restarted process must get both again.
ARGS = ["--desktop", "-platform", "xcb"]


def new_sound(tool, path, before):
    d = decode_file(tool, path, WPM, "single")
    return d if d and d.signature != before else None


def main(exe, tool):
    skip_unless_tools()
    with Session("backtone") as s:
        # The compose table Qt reads (XCOMPOSEFILE) is a FIFO: opening it shows when it is read.
        compose = os.path.join(s.tmp, "XCompose")
        os.mkfifo(compose)
        app = App(s, exe, "Backtone", args=ARGS, env={"XCOMPOSEFILE": compose}).start()
        smb = os.path.join(s.cache_home, "backtone", "smb.wav")
        env = Envelope(s.recorder)

        step("space bar on the focused Start button")
        s.key("space")
        step("the compose table read with no key yet in the answer box")
        wait_until(lambda: compose_table_read(compose), 10, "the compose table to be read")
        os.unlink(compose)
        open(compose, "w").close()  # nothing for the restarted process to wait on
        first = wait_until(lambda: new_sound(tool, smb, None), 10, "a character in smb.wav")
        assert len(first.text) == 1, f"smb.wav holds {first.text!r}"
        wait_heard(env, first, 0, 10, f"{first.text!r} in the recording")

        wrong = "E" if first.text != "E" else "T"
        step(f"wrong answer {wrong!r} to {first.text!r}")
        mark = s.recorder.count()
        s.key(keysym(wrong))
        replay = wait_heard(env, first, mark, 10, f"the replay of {first.text!r}")
        step(f"replayed at {ms(replay[0]):.0f} ms of the recording")
        assert file_signature(smb) == first.signature, "a wrong answer changed smb.wav"
        assert not os.path.exists(app.path("smb.wav")), "smb.wav written to the working directory"

        step(f"right answer {first.text!r}")
        mark = s.recorder.count()
        s.key(keysym(first.text))
        second = wait_until(lambda: new_sound(tool, smb, first.signature), 10, "the next character")
        assert second.text != first.text, f"{first.text!r} drawn twice in a row from the full set"
        wait_heard(env, second, mark, 10, f"{second.text!r} in the recording")

        step("listen mode")
        app.click_control(*RB_LISTEN)
        before = second.signature
        for ch in LISTEN_KEYS:
            mark = s.recorder.count()
            s.key(keysym(ch))
            heard = wait_until(lambda: new_sound(tool, smb, before), 10, f"listen key {ch!r} in smb.wav")
            assert heard.text == ch, f"listen key {ch!r} wrote {heard.text!r}"
            played = wait_heard(env, heard, mark, 10, f"listen key {ch!r} in the recording")
            step(f"listen key {ch!r} played at {ms(played[0]):.0f} ms of the recording")
            before = heard.signature

        step("click on the training-mode button")
        old_pid = app.pid
        with open(f"/proc/{old_pid}/cmdline", "rb") as f:
            old_cmdline = f.read()
        app.click_control(*RB_TEST)
        wait_until(lambda: app.proc.poll() is not None, 10, "the old process to end")
        assert app.proc.returncode == 0, f"the old process ended with {app.proc.returncode}"

        def restarted():
            out = s.x("search", "--onlyvisible", "--name", app.title, check=False)
            for wid in map(int, out.split()):
                pid = int(s.x("getwindowpid", wid, check=False).strip() or 0)
                if pid and pid != old_pid and pid_alive(pid):
                    return pid, wid
            return None
        pid, wid = wait_until(restarted, 20, "the restarted window")
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            assert f.read() == old_cmdline, "the restarted process got other arguments"
        assert os.readlink(f"/proc/{pid}/cwd") == app.cwd, "the restarted process left the working directory"
        step(f"restarted as pid {pid}")

        app.focus(wid)
        before = file_signature(smb)[:2]
        s.key("space")
        wait_until(lambda: (sig := file_signature(smb)) and sig[:2] != before, 10,
                   "Start in the restarted process to write smb.wav")
        assert not os.path.exists(app.path("smb.wav")), "smb.wav written to the working directory"

        step("SIGTERM to the restarted process, as a session logout sends it")
        os.kill(pid, signal.SIGTERM)
        wait_until(lambda: not pid_alive(pid), 3, "the restarted Backtone to end on SIGTERM after playing")
    return 0


if __name__ == "__main__":
    run_script(main, __doc__, "backtone")
