#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The keyboard's compose table read ahead of the first key, with nothing typed.

A probe window with one focused text box is readied by Shell::ReadyKeyInput
(key_input_probe.cpp), with XCOMPOSEFILE a FIFO, so that opening it shows when Qt's
compose input context reads it. Under that context the table is read before any key,
and no key event reaches any object meanwhile; under no input context nothing is read.
Then a real key types into the box as always.

Usage: key_input_e2e.py KEY_INPUT_PROBE
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from e2elib import App, Session, compose_table_read, skip_unless_tools, step, wait_until  # noqa: E402

# Each row: the input context asked for (None: Qt's choice) and whether the table is read.
CASES = (
    ("compose context by default", None, True),
    ("compose context named", "compose", True),
    ("no input context", "none", False),
)


def probe_lines(app):
    with open(app.proc.log_path, encoding="utf-8", errors="replace") as f:
        return [line.rstrip("\n") for line in f]


def probe_said(app, prefix):
    return next((line for line in probe_lines(app) if line.startswith(prefix)), None)


def run_case(exe, name, module, read):
    step(name)
    with Session("key_input") as s:
        fifo = os.path.join(s.tmp, "XCompose")
        os.mkfifo(fifo)
        env = {"XCOMPOSEFILE": fifo}
        if module is not None:
            env["QT_IM_MODULE"] = module
        app = App(s, exe, "KeyInputProbe", env=env).start()
        if read:
            wait_until(lambda: compose_table_read(fifo), 10, "the compose table to be read")
        ready = wait_until(lambda: probe_said(app, "ready "), 10, "the readier to be done")
        assert ready == "ready 0 []", f"{name}: before any key the probe said {ready!r}"
        if not read:
            assert not compose_table_read(fifo), f"{name}: the compose table was read"
        os.unlink(fifo)
        open(fifo, "w").close()  # a plain empty table for the key below
        s.key("e")
        typed = wait_until(lambda: probe_said(app, "typed "), 10, "the key in the box")
        assert typed == "typed [e]", f"{name}: a key typed {typed!r}"
        app.stop()


def main(exe):
    skip_unless_tools()
    for name, module, read in CASES:
        run_case(exe, name, module, read)
    print("the compose table is read before the first key where it is used, and nothing is typed")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
