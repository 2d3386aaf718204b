#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A trainer as a screen reader meets it, through the AT-SPI tree of its real window.

Every control is named (by its own name or by the caption linked to it); Tab and
Shift+Tab visit the window's controls in its focus order, idle, running and (in
Backtone) in listen mode, skipping disabled, hidden and unselected-radio controls;
judged answers are announced and counted in the counters' names and kept in the
answer log's description; a wheel turn over the tone box, past its last item, leaves
the keys to the answer box; a radio button chosen with an arrow key hands the focus
to the answer box.

Usage: a11y_check.py holdtone|backtone PROGRAM E2E_WAVDECODE
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from a11ylib import (A11ySession, Accessible, Announcements, Failure, role_name,  # noqa: E402
                     run_checks, step, wait_until)
from audio import decode_file  # noqa: E402
from e2elib import App, keysym  # noqa: E402

SPOKEN = {".": "period", ",": "comma", "/": "slash", "=": "equals"}

# The focus order: (position, role, name or linked caption, states in which the control
# takes Tab). "Start" reads "Stop" while running.
HOLDTONE_ORDER = [
    (0, "push button", "Start", {"idle", "running", "stopped"}),
    (1, "combo box", "Group", {"idle", "stopped"}),
    (8, "combo box", "Wpm:", {"idle", "stopped"}),
    (9, "combo box", "tone", {"idle", "running", "stopped"}),
    (10, "push button", "Copy", {"stopped"}),
    (10, "text", "Symbols Training", {"idle", "stopped"}),
    (11, "text", "Answer", {"running"}),
    (22, "text", "Answer log", {"idle", "running", "stopped"}),
    (29, "text", "Erroneous Symbols", {"idle", "running", "stopped"}),
    (35, "combo box", "Time:", {"idle", "stopped"}),
    (37, "push button", "Move", {"stopped"}),
    (38, "push button", "Default", {"idle", "stopped"}),
    (40, "push button", "Clear", {"idle", "stopped"}),
    (41, "combo box", "pause", {"idle", "stopped"}),
    (44, "check box", "Auto", {"idle", "stopped"}),
]

BACKTONE_ORDER = [
    (0, "push button", "Start", {"idle", "running"}),
    (8, "combo box", "Wpm:", {"idle", "running", "listen"}),
    (9, "combo box", "Tone:", {"idle", "running", "listen"}),
    (11, "text", "Answer", {"running", "listen"}),
    (12, "radio button", "Training", {"idle", "running"}),
    (13, "radio button", "Listen", {"listen"}),
    (22, "text", "Answers", {"idle", "running", "listen"}),
    (35, "combo box", "Time:", {"idle"}),
    # The training-set panel's controls, at the panel's place.
    (10, "push button", "Copy the erroneous symbols to the training set", set()),
    (18, "text", "Symbols Training", {"idle"}),
    (29, "text", "Erroneous Symbols", {"idle", "running"}),
    (37, "push button", "Move the erroneous symbols to the training set", set()),
    (38, "push button", "Default training set", {"idle"}),
    (45, "push button", "Clear the training set", {"idle", "running"}),
]

# Every control a screen reader meets in the idle window: (role, name or caption).
HOLDTONE_NAMES = [
    ("label", "Total:"), ("label", "Total 0"), ("label", "Errors:"), ("label", "Errors 0"),
    ("label", "0 minutes"), ("label", "and"), ("label", "0 seconds left"), ("label", "About"),
    ("label", "Time:"), ("label", "Wpm:"), ("label", "tone"), ("label", "Erroneous Symbols"),
    ("label", "Symbols Training"), ("label", "Group"), ("label", "pause"),
] + [(role, name) for _, role, name, _ in HOLDTONE_ORDER if role != "text" or name != "Answer"]

BACKTONE_NAMES = [
    ("label", "Mode:"), ("label", "Training"), ("label", "Listen"), ("label", "Total:"),
    ("label", "Total 0"), ("label", "Errors:"), ("label", "Errors 0"),
    ("label", "Spacebar - Repeat sound"), ("label", "About Backtone"), ("label", "0 minutes"),
    ("label", "and"), ("label", "0 seconds left"), ("label", "Time:"), ("label", "Wpm:"),
    ("label", "Tone:"), ("label", "Erroneous Symbols"), ("label", "Symbols Training"),
] + [(role, name) for _, role, name, _ in BACKTONE_ORDER if role != "text" or name != "Answer"]


def spoken(symbols):
    return " ".join(SPOKEN.get(c, c) for c in symbols)


def verdict(typed, played):
    if typed == played:
        return f"{spoken(played)} right"
    return f"{spoken(typed)} wrong, was {spoken(played)}"


class Window:
    def __init__(self, session, acc, order):
        self.s = session
        self.acc = acc
        self.order = order

    def focused(self):
        obj = wait_until(self.acc.focused, 5, "a focused object")
        return (role_name(obj), self.acc.spoken_name(obj))

    def wait_focus(self, role, name):
        wait_until(lambda: self.focused() == (role, name), 5, f"the focus on {role} '{name}'")

    def expected(self, state):
        rows = [(role, "Stop" if name == "Start" and state == "running" else name)
                for _, role, name, states in self.order if state in states]
        return rows

    def check_cycle(self, state):
        """Tab once around the window and Shift+Tab back, from wherever the focus is."""
        expected = self.expected(state)
        start = self.focused()
        if start not in expected:
            raise Failure(f"{state}: the focus is on {start}, not a control of the focus order")
        i = expected.index(start)
        want = expected[i:] + expected[:i] + [start]
        got = [start]
        for _ in range(len(expected)):
            before = got[-1]
            self.s.key("Tab")
            got.append(wait_until(lambda: (f := self.focused()) != before and f, 5,
                                  f"Tab to move the focus from {before}"))
        table = "\n".join(f"  {n:2}  {w[0]:12} {w[1]!r:50} {g[0]:12} {g[1]!r}"
                          for n, (w, g) in enumerate(zip(want, got)))
        step(f"{state}: Tab order (expected | reached)\n{table}")
        if got != want:
            raise Failure(f"{state}: Tab reached {got}, expected {want}")
        self.s.key("shift+Tab")
        back = want[-2]
        wait_until(lambda: self.focused() == back, 5, f"Shift+Tab back to {back}")
        self.s.key("Tab")
        self.wait_focus(*start)

    def tab_to(self, role, name):
        for _ in range(len(self.order) + 1):
            if self.focused() == (role, name):
                return
            before = self.focused()
            self.s.key("Tab")
            wait_until(lambda: self.focused() != before, 5, "Tab to move the focus")
        raise Failure(f"Tab never reached {role} '{name}'")

    def check_names(self, names):
        for role, name in names:
            self.acc.find(role, name)
        unnamed = [role_name(obj) for obj in self.acc.walk()
                   if role_name(obj) in ("push button", "combo box", "radio button", "check box",
                                            "label", "text")
                   and self.acc.showing(obj) and not self.acc.spoken_name(obj).strip()
                   and role_name(obj.parent) != "combo box"]
        if unnamed:
            raise Failure(f"controls without a name: {unnamed}")

    def counters(self, total, errors):
        want = (f"Total {total}", f"Errors {errors}")
        wait_until(lambda: all(self._has_label(n) for n in want), 5, f"counters named {want}")

    def _has_label(self, name):
        return any(role_name(o) == "label" and o.name == name for o in self.acc.walk())


def sound(tool, path, wpm, form, before):
    d = decode_file(tool, path, wpm, form)
    return d if d and d.signature != before and "*" not in d.text else None


def wrong_for(text):
    return "".join("E" if c != "E" else "T" for c in text[:1]) + text[1:]


def holdtone(exe, tool):
    with A11ySession("a11y-holdtone") as s:
        app = App(s, exe, "Holdtone").start()
        acc = Accessible(app.pid)
        heard = Announcements(acc)
        w = Window(s, acc, HOLDTONE_ORDER)
        w.wait_focus("push button", "Start")
        w.check_names(HOLDTONE_NAMES)
        w.check_cycle("idle")

        step("Space on Start")
        s.key("space")
        w.wait_focus("text", "Answer")
        mem = app.path("mem.wav")
        group = wait_until(lambda: sound(tool, mem, 20, "group", None), 10, "a group in mem.wav")
        typed = wrong_for(group.text)
        step(f"answer {typed!r} to {group.text!r}")
        s.key(*map(keysym, typed))
        heard.wait_for(verdict(typed, group.text))
        w.counters(len(group.text), 1)
        second = wait_until(lambda: sound(tool, mem, 20, "group", group.signature), 10,
                            "the next group")
        step(f"answer {second.text!r} to {second.text!r}")
        s.key(*map(keysym, second.text))
        heard.wait_for(verdict(second.text, second.text))
        w.counters(len(group.text) + len(second.text), 1)
        log = acc.find("text", "Answer log")
        want = f"{verdict(typed, group.text)}. {verdict(second.text, second.text)}."
        wait_until(lambda: log.description == want, 5, f"the log's description {want!r}")
        w.check_cycle("running")

        step("the wheel past the tone box's last item, then an answer")
        app.wheel_control(800, 90, 90, 28, 7)  # 700 Hz is the fifth of ten items
        tone = acc.find("combo box", "tone")
        wait_until(lambda: tone.name == "950 Hz", 5, "the tone box at 950 Hz")
        w.wait_focus("text", "Answer")
        third = wait_until(lambda: sound(tool, mem, 20, "group", second.signature), 10,
                           "the third group")
        s.key(*map(keysym, third.text))
        heard.wait_for(verdict(third.text, third.text))

        step("Stop with the keyboard")
        w.tab_to("push button", "Stop")
        s.key("space")
        w.wait_focus("push button", "Start")
        w.check_cycle("stopped")
    return 0


def backtone(exe, tool):
    with A11ySession("a11y-backtone") as s:
        app = App(s, exe, "Backtone").start()
        acc = Accessible(app.pid)
        heard = Announcements(acc)
        w = Window(s, acc, BACKTONE_ORDER)
        w.wait_focus("push button", "Start")
        w.check_names(BACKTONE_NAMES)
        w.check_cycle("idle")

        step("Space on Start")
        s.key("space")
        w.wait_focus("text", "Answer")
        smb = app.path("smb.wav")
        first = wait_until(lambda: sound(tool, smb, 15, "single", None), 10, "a character in smb.wav")
        wrong = wrong_for(first.text)
        step(f"answer {wrong!r} to {first.text!r}")
        s.key(keysym(wrong))
        heard.wait_for(verdict(wrong, first.text))
        w.counters(1, 1)
        s.key(keysym(first.text))
        heard.wait_for(verdict(first.text, first.text))
        w.counters(2, 1)
        log = acc.find("text", "Answers")
        want = f"{verdict(wrong, first.text)}. {verdict(first.text, first.text)}."
        wait_until(lambda: log.description == want, 5, f"the log's description {want!r}")
        w.check_cycle("running")

        step("the wheel past the tone box's last item, then an answer")
        app.wheel_control(864, 126, 90, 28, 7)  # 700 Hz is the fifth of ten items
        tone = acc.find("combo box", "Tone:")
        wait_until(lambda: tone.name == "950 Hz", 5, "the tone box at 950 Hz")
        w.wait_focus("text", "Answer")
        third = wait_until(lambda: sound(tool, smb, 15, "single", first.signature), 10,
                           "the next character")
        s.key(keysym(third.text))
        heard.wait_for(verdict(third.text, third.text))
        w.counters(3, 1)

        step("listen mode with the arrow key")
        w.tab_to("radio button", "Training")
        s.key("Right")
        w.wait_focus("text", "Answer")
        wait_until(lambda: acc.find("radio button", "Listen").getState().contains(
            acc.pyatspi.STATE_CHECKED), 5, "Listen selected")
        w.check_cycle("listen")
    return 0


if __name__ == "__main__":
    run_checks({"holdtone": holdtone, "backtone": backtone}, __doc__, "accessibility")
