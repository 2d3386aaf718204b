#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A trainer with a real screen reader: Orca speaking through speech-dispatcher into a
PulseAudio null sink, on a private X display with openbox and the AT-SPI bus.

A whole exercise is done with the keyboard alone while Orca listens: Space starts it,
a wrong and a right answer are typed (read back from the scratch file's Morse), and
each verdict must be among what Orca says ("SPEECH OUTPUT" of its debug log). The
About dialog must be read, line by line, when it opens; Backtone's listen mode,
chosen with an arrow key, must put Orca in the answer box. Everything Orca said is
printed.

Usage: orca_check.py holdtone|backtone PROGRAM E2E_WAVDECODE
"""

import os
import re
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from a11y_check import sound, verdict, wrong_for  # noqa: E402
from a11ylib import A11ySession, Accessible, Failure, run_checks, spoken_role, step, wait_until  # noqa: E402
from e2elib import App, keysym  # noqa: E402

# Starts Orca in a PID namespace of its own, its debug log line-buffered.
ORCA_ALONE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "orca_alone.py")

SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'\s?\{", re.S)
# The line that ends Orca's work on a mouse button press, in Orca 43 and in Orca 48.
PRESS_DONE = re.compile(
    r"\^{5} (?:PROCESS|FINISHED PRIORITY-\d+) OBJECT EVENT mouse:button:1p \^{5}", re.I)


class Orca:
    def __init__(self, session):
        # Named .log, so a failing run prints its end with the session's other logs.
        self.log = os.path.join(session.tmp, "orca-debug.log")
        env = session.base_env()
        # speech-dispatcher runs before Orca, as a desktop's socket activation has it: Orca
        # 48 starting it itself now and then waited for it for good, saying nothing.
        session.spawn(["speech-dispatcher", "--run-single", "--timeout", "0"], "speech-dispatcher",
                      env=env)
        socket = os.path.join(session.runtime_dir, "speech-dispatcher", "speechd.sock")
        wait_until(lambda: os.path.exists(socket), 10, "speech-dispatcher's socket")
        env["PYTHONDONTWRITEBYTECODE"] = "1"
        self.proc = session.spawn(["/usr/bin/python3", ORCA_ALONE, self.log], "orca", env=env)
        self.read = 0  # utterances already matched

    def said(self):
        try:
            with open(self.log, errors="replace") as f:
                text = f.read()
        except FileNotFoundError:
            return []
        return [" ".join(s.split()) for s in SPEECH.findall(text)]

    def presses_done(self):
        try:
            with open(self.log, errors="replace") as f:
                return len(PRESS_DONE.findall(f.read()))
        except FileNotFoundError:
            return 0

    def wait_for(self, phrase, timeout=20):
        """Waits until Orca says phrase after what was matched before; returns the utterance."""
        def found():
            if self.proc.poll() is not None:
                raise Failure(f"Orca ended (exit status {self.proc.returncode}) before saying "
                              f"{phrase!r} (it said {self.said()[self.read:]})")
            said = self.said()
            for i in range(self.read, len(said)):
                if phrase in said[i]:
                    self.read = i + 1
                    return said[i]
            return None
        return wait_until(found, timeout, f"Orca to say {phrase!r} (it said {self.said()[self.read:]})",
                          interval=0.1)


def start(s, exe, title):
    """Orca first, then the trainer, as a blind learner starts them: Orca follows the new
    window's focus as it arrives. (Orca 48 started beside an open Holdtone looks for a
    focused object itself and takes the current item of a closed combo-box list, which
    Qt 6.8 reports as focused.)"""
    orca = Orca(s)
    orca.wait_for("Screen reader on", timeout=40)
    app = App(s, exe, title).start()
    Accessible(app.pid)
    orca.wait_for(f"Start {spoken_role('push button')}", timeout=40)
    return app, orca


def about(s, app, orca, place, product):
    """Opens the About dialog from "?" at place (layout x, y, width, height); Orca must
    read its lines, then Enter closes it and Orca is back on Start."""
    step("About dialog")
    # The button goes up, and the dialog opens, only once Orca has dealt with its press: an
    # Orca slowed down by a busy machine that meets the press when the dialog is already
    # active takes the dialog for where it was, and reads none of it.
    before = orca.presses_done()
    app.click_control(*place, while_down=lambda: wait_until(
        lambda: orca.presses_done() > before, 10, "Orca to deal with the button press"))
    wait_until(lambda: s.x("search", "--onlyvisible", "--name", "^About$", check=False).strip(),
               10, "the About dialog")
    orca.wait_for(f"About dialog {product} Holdtone and Backtone developers. "
                  "e-mail: trainers@example.org January 2018")
    orca.wait_for(f"Ok {spoken_role('push button')}")
    s.key("Return")
    orca.wait_for(f"Start {spoken_role('push button')}")


def holdtone(exe, tool):
    with A11ySession("orca-holdtone") as s:
        app, orca = start(s, exe, "Holdtone")
        about(s, app, orca, (959, 6, 31, 32), "Holdtone v3.5.39")

        step("Space on Start")
        s.key("space")
        orca.wait_for("Answer")
        mem = app.path("mem.wav")
        group = wait_until(lambda: sound(tool, mem, 20, "group", None), 10, "a group in mem.wav")
        typed = wrong_for(group.text)
        step(f"answer {typed!r} to {group.text!r}")
        s.key(*map(keysym, typed))
        orca.wait_for(verdict(typed, group.text))
        second = wait_until(lambda: sound(tool, mem, 20, "group", group.signature), 10,
                            "the next group")
        step(f"answer {second.text!r}")
        s.key(*map(keysym, second.text))
        orca.wait_for(verdict(second.text, second.text))

        report(orca)
    return 0


def backtone(exe, tool):
    with A11ySession("orca-backtone") as s:
        app, orca = start(s, exe, "Backtone")
        about(s, app, orca, (963, 6, 25, 29), "Backtone v3.3.76")

        step("Space on Start")
        s.key("space")
        orca.wait_for("Answer")
        smb = app.path("smb.wav")
        first = wait_until(lambda: sound(tool, smb, 15, "single", None), 10, "a character in smb.wav")
        wrong = wrong_for(first.text)
        step(f"answer {wrong!r} to {first.text!r}")
        s.key(keysym(wrong))
        orca.wait_for(verdict(wrong, first.text))
        s.key(keysym(first.text))
        orca.wait_for(verdict(first.text, first.text))

        step("Tab to the mode and the arrow key onto Listen")
        s.key("Tab")
        orca.wait_for("Training")
        s.key("Right")
        orca.wait_for("Answer")
        report(orca)
    return 0


def report(orca):
    print("Orca said:")
    for line in orca.said():
        print(f"  SPEECH OUTPUT: {line!r}")


if __name__ == "__main__":
    run_checks({"holdtone": holdtone, "backtone": backtone}, __doc__, "with Orca",
               tools=("orca", "speech-dispatcher"))
