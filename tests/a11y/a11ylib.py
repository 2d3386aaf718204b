# SPDX-License-Identifier: GPL-3.0-or-later
"""A private desktop with the accessibility bus, for checking the trainers the way a
screen reader meets them.

A11ySession is the end-to-end Session (Xvfb, PulseAudio with a null sink) plus a
session bus, the AT-SPI bus and registry, and a window manager; the trainers start
with Qt's AT-SPI bridge on. Accessible reads the tree through pyatspi (Debian
python3-pyatspi), which needs Debian's own python3: run these scripts with
/usr/bin/python3.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import e2elib  # noqa: E402
from e2elib import SKIP, Failure, step, wait_until  # noqa: E402,F401

AT_SPI_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
AT_SPI_REGISTRY = "/usr/libexec/at-spi2-registryd"


def skip_unless_ready(extra_tools=()):
    """Exits with SKIP when a tool or pyatspi is missing."""
    missing = e2elib.missing_tools(("Xvfb", "xdotool", "pulseaudio", "pactl", "parec",
                                    "dbus-daemon", "dbus-send", "xprop", "openbox", *extra_tools))
    missing += [p for p in (AT_SPI_BUS_LAUNCHER, AT_SPI_REGISTRY) if not os.path.exists(p)]
    try:
        import gi  # noqa: F401
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi  # noqa: F401
    except (ImportError, ValueError):
        missing.append("pyatspi")
    if missing:
        print(f"SKIP: accessibility run needs {', '.join(missing)} (scripts/deps.sh test installs them)")
        sys.exit(SKIP)


def run_checks(checks, usage, label, tools=()):
    """Runs checks[PROGRAM](EXE, E2E_WAVDECODE) from a command line
    "SCRIPT holdtone|backtone EXE E2E_WAVDECODE" and exits with its code; exits with
    SKIP when tools (or the accessibility stack) are missing."""
    if len(sys.argv) != 4 or sys.argv[1] not in checks:
        sys.exit(usage)
    which = sys.argv.pop(1)

    def main(exe, tool):
        skip_unless_ready(tools)
        return checks[which](exe, tool)
    e2elib.run_script(main, usage, f"{which} {label}")


class A11ySession(e2elib.Session):
    """Xvfb, PulseAudio, a session bus, the AT-SPI bus and registry, openbox."""

    def __init__(self, name):
        super().__init__(name)
        self.bus_address = None

    def base_env(self):
        env = super().base_env()
        env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address or "disabled:"
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["QT_ACCESSIBILITY"] = "1"
        env["NO_AT_BRIDGE"] = "0"
        env["GTK_MODULES"] = "gail:atk-bridge"
        return env

    def __enter__(self):
        super().__enter__()
        try:
            self._speech_through_pulse()
            self._start_bus()
            self.spawn([AT_SPI_BUS_LAUNCHER, "--launch-immediately"], "at-spi-bus-launcher",
                       env=self.base_env())
            wait_until(self._a11y_bus_address, 10, "the AT-SPI bus")
            self.spawn([AT_SPI_REGISTRY], "at-spi2-registryd", env=self.base_env())
            wait_until(lambda: self._has_name("org.a11y.atspi.Registry", self._a11y_bus_address()),
                       10, "the AT-SPI registry")
            # Without a window manager X gives the focus back to no one after a dialog.
            self.spawn(["openbox", "--sm-disable"], "openbox", env=self.base_env())
            wait_until(lambda: self._has_name_x("_NET_SUPPORTING_WM_CHECK"), 10, "openbox")
            # The checks in this process read the tree over the same buses.
            os.environ.update({k: v for k, v in self.base_env().items()
                               if k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        except BaseException:
            self.close(failed=True)
            raise
        return self

    def _speech_through_pulse(self):
        """Has speech-dispatcher (started by Orca) play through the pulse protocol, which
        PulseAudio and pipewire-pulse both serve. Debian 13's speech-dispatcher plays to
        PipeWire's own protocol by default; with no PipeWire running it never answers, and
        Orca waits for it at start, silent. The user's configuration replaces the system's,
        so it is the system's with the output method set."""
        system = "/etc/speech-dispatcher/speechd.conf"
        if not os.path.exists(system):
            return
        conf_dir = os.path.join(self.tmp, "config", "speech-dispatcher")
        os.makedirs(conf_dir, exist_ok=True)
        with open(system) as f:
            conf = f.read()
        with open(os.path.join(conf_dir, "speechd.conf"), "w") as f:
            f.write(conf + '\nAudioOutputMethod "pulse"\n')

    def _start_bus(self):
        read_fd, write_fd = os.pipe()
        self.spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                    f"--print-address={write_fd}"], "dbus-daemon", env=self.base_env(),
                   pass_fds=(write_fd,))
        os.close(write_fd)
        with os.fdopen(read_fd, "rb") as pipe:
            line = pipe.readline().decode().strip()
        if not line:
            raise Failure("dbus-daemon reported no address")
        self.bus_address = line

    def spawn(self, argv, log_name, env=None, cwd=None, stdout=None, stdin=None, pass_fds=()):
        if not pass_fds:
            return super().spawn(argv, log_name, env=env, cwd=cwd, stdout=stdout, stdin=stdin)
        log = open(os.path.join(self.tmp, log_name + ".log"), "wb")
        proc = subprocess.Popen(argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=log,
                                stderr=log, pass_fds=pass_fds, preexec_fn=e2elib._die_with_parent)
        proc.log_path = log.name
        log.close()
        self.procs.append(proc)
        return proc

    def _dbus(self, *args, address=None):
        return subprocess.run(["dbus-send", f"--bus={address or self.bus_address}", "--print-reply",
                               *args], env=self.base_env(), stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True)

    def _a11y_bus_address(self):
        out = self._dbus("--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress")
        if out.returncode != 0:
            return None
        for word in out.stdout.split('"'):
            if word.startswith("unix:"):
                return word
        return None

    def _has_name(self, name, address):
        if not address:
            return False
        out = self._dbus("--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus.ListNames", address=address)
        return out.returncode == 0 and f'"{name}"' in out.stdout

    def _has_name_x(self, atom):
        out = subprocess.run(["xprop", "-root", atom], env=self.base_env(), stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True)
        return out.returncode == 0 and "window id" in out.stdout


# Roles are named as libatspi named them up to at-spi2-core 2.50; from 2.52 (Debian 13) it
# calls a push button "button". The checks compare the role itself, named the same on both.
_ROLE_NAMES = {"button": "push button"}


def role_name(obj):
    """obj's role by the name the checks use, whichever libatspi is installed."""
    name = obj.getRoleName()
    return _ROLE_NAMES.get(name, name)


def spoken_role(role):
    """What libatspi, and so Orca, calls a role the checks name role ("push button" is
    "button" from at-spi2-core 2.52 on)."""
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi
    return Atspi.role_get_name(getattr(Atspi.Role, role.upper().replace(" ", "_")))


class Accessible:
    """Reads one application's AT-SPI tree."""

    def __init__(self, app_pid, timeout=20):
        import pyatspi  # imported here: the bus addresses must be in the environment first
        self.pyatspi = pyatspi
        self.app = wait_until(lambda: self._find_app(app_pid), timeout,
                              f"the accessible application of pid {app_pid}", interval=0.2)

    def _find_app(self, pid):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid and app.childCount > 0:
                    return app
            except Exception:
                continue
        return None

    def walk(self, root=None):
        """Every object below root (the application when None), depth first; the
        item lists of combo boxes are left out."""
        stack = [root or self.app]
        while stack:
            obj = stack.pop()
            yield obj
            try:
                if role_name(obj) == "combo box":
                    continue
                kids = [obj.getChildAtIndex(i) for i in range(obj.childCount)]
            except Exception:
                kids = []
            stack.extend(k for k in reversed(kids) if k is not None)

    def find(self, role, name):
        """The showing object of role named (or labelled) name."""
        for obj in self.walk():
            if role_name(obj) == role and self.spoken_name(obj) == name and self.showing(obj):
                return obj
        raise Failure(f"no showing {role} '{name}'")

    def window(self, name=None):
        for obj in self.walk():
            if role_name(obj) in ("frame", "window", "dialog") and (name is None or obj.name == name):
                return obj
        return None

    def states(self, obj):
        return obj.getState()

    def has_state(self, obj, state):
        return obj.getState().contains(state)

    def focused(self):
        for obj in self.walk():
            try:
                if self.has_state(obj, self.pyatspi.STATE_FOCUSED):
                    return obj
            except Exception:
                continue
        return None

    def labelled_by(self, obj):
        names = []
        for rel in obj.getRelationSet():
            if rel.getRelationType() == self.pyatspi.RELATION_LABELLED_BY:
                for i in range(rel.getNTargets()):
                    names.append(rel.getTarget(i).name)
        return names

    def spoken_name(self, obj):
        """What names obj to a screen reader: its labels, else its own name."""
        labels = self.labelled_by(obj)
        return " ".join(labels) if labels else obj.name

    def text(self, obj):
        try:
            t = obj.queryText()
            return t.getText(0, t.characterCount)
        except NotImplementedError:
            return None

    def showing(self, obj):
        return self.has_state(obj, self.pyatspi.STATE_SHOWING)


class Announcements:
    """Collects what the application announces: the names of notifications it shows."""

    def __init__(self, acc):
        self.acc = acc
        self.heard = []
        from gi.repository import GLib
        self.context = GLib.MainContext.default()
        acc.pyatspi.Registry.registerEventListener(self._on_showing, "object:state-changed:showing")

    def _on_showing(self, event):
        try:
            if event.detail1 and role_name(event.source) == "notification":
                self.heard.append(event.source.name)
        except Exception:
            pass

    def pump(self):
        while self.context.iteration(False):
            pass
        return self.heard

    def wait_for(self, text, timeout=10):
        return wait_until(lambda: text in self.pump(), timeout, f"the announcement {text!r}",
                          interval=0.02)


def describe(obj, acc):
    """A short, readable identification of obj for tables and failure messages."""
    role = role_name(obj)
    return f"{role} '{acc.spoken_name(obj)}'"
