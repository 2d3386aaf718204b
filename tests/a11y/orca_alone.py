#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts Orca as the only Orca it can see, its debug log written line by line.

Orca runs once per user: at start it lists the processes of its user named "orca" on the
whole machine (pgrep) and quits when it finds another; with --replace it kills them first
and then waits for as long as one is still listed, a zombie included. Checks running side
by side on one machine (another build's, another worktree's) and the user's own screen
reader are such others. Here Orca gets a PID namespace and a /proc of its own, where it is
the only process named "orca": it neither quits for nor kills any Orca outside. A user
other than root gets the namespaces in a user namespace of their own, as the same user.

This process stays outside, passes SIGTERM on to Orca and ends as Orca ends.

Usage: orca_alone.py DEBUG_LOG
"""

import builtins
import ctypes
import os
import runpy
import signal
import sys

ORCA = "/usr/bin/orca"

CLONE_NEWNS = 0x00020000
CLONE_NEWUSER = 0x10000000
CLONE_NEWPID = 0x20000000
MS_NOSUID = 0x2
MS_NODEV = 0x4
MS_NOEXEC = 0x8
MS_PRIVATE = 1 << 18
PR_SET_PDEATHSIG = 1

libc = ctypes.CDLL(None, use_errno=True)


def check(result, what):
    if result != 0:
        sys.exit(f"orca_alone: {what}: {os.strerror(ctypes.get_errno())}")


def own_namespaces():
    uid, gid = os.getuid(), os.getgid()
    check(libc.unshare(CLONE_NEWNS | CLONE_NEWPID | (CLONE_NEWUSER if uid else 0)),
          "unshare")
    if uid:
        for name, text in (("uid_map", f"{uid} {uid} 1"), ("setgroups", "deny"),
                           ("gid_map", f"{gid} {gid} 1")):
            with open(f"/proc/self/{name}", "w") as f:
                f.write(text)


def own_proc():
    """Mounts the namespace's /proc over the machine's, seen by this mount namespace alone:
    the machine's /proc mount is made private here first, so the new mount does not spread
    to the namespaces it was shared with."""
    check(libc.mount(b"none", b"/proc", None, MS_PRIVATE, None), "making /proc private")
    check(libc.mount(b"proc", b"/proc", b"proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, None),
          "mounting /proc")


def pass_on_and_wait(orca):
    signal.signal(signal.SIGTERM, lambda *_: os.kill(orca, signal.SIGTERM))
    _, status = os.waitpid(orca, 0)
    if os.WIFSIGNALED(status):
        signal.signal(os.WTERMSIG(status), signal.SIG_DFL)
        os.kill(os.getpid(), os.WTERMSIG(status))
    sys.exit(os.WEXITSTATUS(status))


def run_orca(log):
    """Orca with its debug log at log: Orca writes it through a buffered file, and the
    check reads it as it grows, so it is opened line-buffered."""
    plain_open = builtins.open

    def line_buffered(file, mode="r", *args, **kwargs):
        if file == log and mode == "w":
            return plain_open(file, mode, 1)
        return plain_open(file, mode, *args, **kwargs)
    builtins.open = line_buffered
    sys.argv = ["orca", "--debug-file=" + log]
    runpy.run_path(ORCA, run_name="__main__")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    log = sys.argv[1]
    own_namespaces()
    orca = os.fork()
    if orca:
        pass_on_and_wait(orca)
    # Orca, the namespace's first process, ends with this one; whatever it starts ends
    # with it.
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
    own_proc()
    run_orca(log)


if __name__ == "__main__":
    main()
