#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Launches the installed trainers through their desktop entries, as a menu does.

Run after `apt-get install ./holdtone_<version>_amd64.deb` (it is not part of
ctest: it needs the package installed system-wide). For each entry, gtk-launch
starts the program from a working directory it cannot write to; the window must
open, the space bar must start an exercise, and the scratch file must appear in
$XDG_CACHE_HOME/<program>/, not in the working directory.

Usage: tests/desktop/launch_installed.py
"""

import os
import shutil
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from e2elib import App, Session, pid_alive, step, wait_until  # noqa: E402

ENTRIES = {"holdtone": ("Holdtone", "mem.wav"), "backtone": ("Backtone", "smb.wav")}


def main():
    if shutil.which("gtk-launch") is None:
        sys.exit("needs gtk-launch (Debian libgtk-3-bin)")
    with Session("installed") as s:
        for program, (title, scratch) in ENTRIES.items():
            entry = f"/usr/share/applications/{program}.desktop"
            assert os.path.isfile(entry), f"{entry} is not installed"
            step(f"gtk-launch {program}")
            # The launched program inherits the launcher's output: a log file, not a pipe.
            launcher = s.spawn(["gtk-launch", program], f"gtk-launch-{program}", env=s.base_env(), cwd="/")
            wait_until(lambda: launcher.poll() is not None, 10, "gtk-launch to return")
            assert launcher.returncode == 0, f"gtk-launch {program} failed ({launcher.returncode})"

            def window():
                out = s.x("search", "--onlyvisible", "--name", title, check=False)
                return int(out.split()[0]) if out.split() else None
            wid = wait_until(window, 20, f"the window of {program}")
            pid = int(s.x("getwindowpid", wid).strip())
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                argv = f.read().split(b"\0")[:-1]
            step(f"{program} runs as {b' '.join(argv).decode()} in {os.readlink(f'/proc/{pid}/cwd')}")
            app = App(s, f"/usr/bin/{program}", title)
            app.focus(wid)
            s.key("space")
            path = os.path.join(s.cache_home, program, scratch)
            wait_until(lambda: os.path.exists(path), 10, f"{path}")
            assert not os.path.exists(os.path.join("/", scratch)), f"/{scratch} written"
            step(f"{scratch} written to {path}")
            os.kill(pid, 9)
            wait_until(lambda: not pid_alive(pid), 5, f"{program} to end")
    print("installed entries: both launch and keep their scratch file in the cache directory")
    return 0


if __name__ == "__main__":
    sys.exit(main())
