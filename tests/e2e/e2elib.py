# SPDX-License-Identifier: GPL-3.0-or-later
"""A private desktop for end-to-end runs of the trainers.

Session starts an X server (Xvfb) on a free display, a PulseAudio server with a
null sink, and a recorder on that sink's monitor; App starts a trainer in its
own temporary working directory on that desktop and drives it with real X input
events (xdotool). Every process started here, and every process those leave
behind, is ended when the session closes.

Only the Python standard library is used.
"""

import bisect
import ctypes
import errno
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from array import array

RATE = 44100  # samples per second of the recording
# How long a trainer gets to end on SIGTERM before SIGKILL.
APP_END_TIMEOUT = 2.0  # s
SKIP = 77  # exit code ctest reads as "skipped"
# Which sound server a session starts: "pulseaudio" (the default) or "pipewire" (PipeWire,
# WirePlumber and pipewire-pulse, as a Debian 12 or 13 desktop runs them).
SOUND_SERVER = os.environ.get("E2E_SOUND_SERVER") or "pulseaudio"
PIPEWIRE_TOOLS = ("pipewire", "wireplumber", "pipewire-pulse", "dbus-daemon", "chrt")
# A desktop runs pipewire and pipewire-pulse with real-time scheduling (rtkit grants it):
# SCHED_FIFO at this priority, which root takes with chrt; WirePlumber runs normally.
PIPEWIRE_RT_PRIORITY = 20
# The buffer the trainers' player asks of each server (sound/PulsePlayer.cpp), in ms.
PLAYER_BUFFER_MS = {"pulseaudio": 250, "pipewire": 20}

_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1
_PR_SET_CHILD_SUBREAPER = 36


def _die_with_parent():
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


class Failure(AssertionError):
    pass


_t0 = time.monotonic()


def step(text):
    """Logs a step of a run with the time since start, so a failing run shows how far it got."""
    print(f"[{time.monotonic() - _t0:6.2f} s] {text}", flush=True)


def wait_until(condition, timeout, what, interval=0.05):
    """Polls condition() until it returns a true value, which is returned.
    Raises Failure naming what was awaited once timeout (s) has passed."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout:.1f} s waiting for {what}")
        time.sleep(interval)


def run_script(main, usage, label):
    """Runs main(PROGRAM, E2E_WAVDECODE) from the command line and exits with its code."""
    if len(sys.argv) != 3:
        sys.exit(usage)
    started = time.monotonic()
    code = main(sys.argv[1], sys.argv[2])
    print(f"{label} end-to-end: passed in {time.monotonic() - started:.1f} s")
    sys.exit(code)


def missing_tools(tools=("Xvfb", "xdotool", "pulseaudio", "pactl", "parec")):
    return [t for t in tools if shutil.which(t) is None]


def skip_unless_tools(tools=None):
    missing = missing_tools(tools) if tools else missing_tools()
    if SOUND_SERVER == "pipewire":
        missing += missing_tools(PIPEWIRE_TOOLS)
    if missing:
        print(f"SKIP: end-to-end run needs {', '.join(missing)} "
              "(Debian xvfb, xdotool, pulseaudio, pulseaudio-utils; scripts/deps.sh test installs them)")
        sys.exit(SKIP)


def _descendants(root_pid):
    """Pids of all live processes below root_pid, children first."""
    parent = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as f:
                stat = f.read().decode(errors="replace")
        except OSError:
            continue
        fields = stat[stat.rfind(")") + 2:].split()
        parent[int(entry)] = int(fields[1])
    found = []
    frontier = [root_pid]
    while frontier:
        pid = frontier.pop()
        kids = [p for p, pp in parent.items() if pp == pid]
        found.extend(kids)
        frontier.extend(kids)
    return found


def compose_table_read(path):
    """True once a process has the FIFO at path open to read (and is let go with an
    empty file): with XCOMPOSEFILE naming it, when Qt's compose input context reads its table."""
    try:
        fd = os.open(path, os.O_WRONLY | os.O_NONBLOCK)
    except OSError as e:
        if e.errno == errno.ENXIO:  # no reader yet
            return False
        raise
    os.close(fd)
    return True


def pid_alive(pid):
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            stat = f.read().decode(errors="replace")
    except OSError:
        return False
    return stat[stat.rfind(")") + 2:].split()[0] != "Z"


class Recorder:
    """Reads parec's raw output on a thread: 16-bit mono samples at RATE, with
    the arrival time (time.monotonic) of every chunk."""

    def __init__(self, proc):
        self.proc = proc
        self._data = bytearray()
        self._arrivals = []  # (monotonic s, total samples received by then)
        self._lock = threading.Lock()
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()

    def _read(self):
        fd = self.proc.stdout.fileno()
        while True:
            chunk = os.read(fd, 4096)
            now = time.monotonic()
            if not chunk:
                return
            with self._lock:
                self._data += chunk
                self._arrivals.append((now, len(self._data) // 2))

    def count(self):
        """Samples received so far."""
        with self._lock:
            return len(self._data) // 2

    def samples(self, start=0):
        with self._lock:
            end = len(self._data) // 2
            out = array("h")
            out.frombytes(bytes(self._data[2 * start:2 * end]))
        if sys.byteorder != "little":
            out.byteswap()
        return out

    def arrivals(self):
        with self._lock:
            return list(self._arrivals)

    def time_of(self, k):
        """When sample k reached this process (time.monotonic s): the arrival of
        its chunk less the samples that came after it in that chunk."""
        with self._lock:
            totals = [total for _, total in self._arrivals]
            j = bisect.bisect_right(totals, k)
            if j == len(totals):
                return None
            arrived, total = self._arrivals[j]
        return arrived - (total - k) / RATE


_POLICIES = {0: "other", 1: "FIFO", 2: "RR", 3: "batch", 5: "idle"}


def scheduling(pid):
    """The scheduling policies of a process's threads, e.g. "2 threads: FIFO 20, FIFO 88"."""
    found = []
    task_dir = f"/proc/{pid}/task"
    for tid in sorted(os.listdir(task_dir), key=int):
        try:
            with open(f"{task_dir}/{tid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        # Fields after the command: rt_priority is the 40th of stat, policy the 41st.
        priority, policy = int(fields[37]), int(fields[38])
        name = _POLICIES.get(policy, str(policy))
        found.append(f"{name} {priority}" if priority else name)
    return f"{len(found)} threads: {', '.join(found)}"


class Session:
    """Xvfb + PulseAudio (null sink "e2e") + parec on its monitor."""

    def __init__(self, name, record_latency_ms=None, keep_logs_on_failure=True, with_x=True):
        self.name = name
        self.with_x = with_x
        self.record_latency_ms = record_latency_ms
        self.tmp = tempfile.mkdtemp(prefix=f"e2e-{name}-")
        self.procs = []
        self.display = None
        self.pulse_server = None
        self.recorder = None
        self.apps = []
        self.cache_home = os.path.join(self.tmp, "cache")  # the programs' XDG_CACHE_HOME
        self.keep_logs_on_failure = keep_logs_on_failure
        _libc.prctl(_PR_SET_CHILD_SUBREAPER, 1)

    # -- process bookkeeping -------------------------------------------------
    def spawn(self, argv, log_name, env=None, cwd=None, stdout=None, stdin=None):
        log = open(os.path.join(self.tmp, log_name + ".log"), "wb")
        proc = subprocess.Popen(argv, env=env, cwd=cwd, stdin=stdin or subprocess.DEVNULL,
                                stdout=stdout or log, stderr=log,
                                preexec_fn=_die_with_parent)
        proc.log_path = log.name
        log.close()
        self.procs.append(proc)
        return proc

    def base_env(self):
        env = dict(os.environ)
        for var in ("QT_QPA_PLATFORM", "SESSION_MANAGER", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
            env.pop(var, None)
        env.update({
            "DISPLAY": self.display or "",
            "PULSE_SERVER": self.pulse_server or "",
            "QT_QPA_PLATFORM": "xcb",
            "XDG_RUNTIME_DIR": self.runtime_dir,
            "XDG_CACHE_HOME": self.cache_home,
            "XDG_CONFIG_HOME": os.path.join(self.tmp, "config"),
            "HOME": os.path.join(self.tmp, "home"),
            "PULSE_COOKIE": os.path.join(self.tmp, "pulse-cookie"),
            # No session bus: nothing may try to start one.
            "DBUS_SESSION_BUS_ADDRESS": "disabled:",
        })
        return env

    # -- start-up ------------------------------------------------------------
    def __enter__(self):
        # A ctest timeout sends SIGTERM: unwind through close() so nothing is left running.
        signal.signal(signal.SIGTERM, _terminate)
        try:
            self.runtime_dir = os.path.join(self.tmp, "runtime")
            for d in ("runtime", "cache", "config", "home"):
                os.makedirs(os.path.join(self.tmp, d), mode=0o700, exist_ok=True)
            if self.with_x:
                self._start_x()
            self._start_pulse()
            self._start_recorder(self.record_latency_ms)
        except BaseException:
            self.close(failed=True)
            raise
        return self

    def __exit__(self, exc_type, exc, tb):
        self.close(failed=exc_type is not None)
        return False

    def _start_x(self):
        read_fd, write_fd = os.pipe()
        log = open(os.path.join(self.tmp, "xvfb.log"), "wb")
        proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp", "-noreset"],
                                pass_fds=(write_fd,), stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                preexec_fn=_die_with_parent)
        proc.log_path = log.name
        log.close()
        self.procs.append(proc)
        os.close(write_fd)
        number = b""
        deadline = time.monotonic() + 15
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or proc.poll() is not None:
                raise Failure("Xvfb did not report its display")
            ready, _, _ = select.select([read_fd], [], [], left)
            if ready:
                part = os.read(read_fd, 16)
                if not part:
                    raise Failure("Xvfb closed its display pipe")
                number += part
        os.close(read_fd)
        self.display = ":" + number.decode().strip()
        env = self.base_env()
        wait_until(lambda: subprocess.run(["xdotool", "getmouselocation"], env=env,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0,
                   10, f"X display {self.display}")

    def _start_pulse(self):
        if SOUND_SERVER == "pipewire":
            self._start_pipewire()
            return
        sock = os.path.join(self.tmp, "pulse.sock")
        self.pulse_server = "unix:" + sock
        env = self.base_env()
        env.pop("PULSE_SERVER")
        self.spawn(["pulseaudio", "-n", "--exit-idle-time=-1", "--daemonize=no", "--system=false",
                    "--use-pid-file=no", "--disable-shm=yes", "--log-target=stderr",
                    "-L", f"module-native-protocol-unix socket={sock} auth-anonymous=1",
                    "-L", "module-null-sink sink_name=e2e rate=44100 norewinds=1"],
                   "pulseaudio", env=env)
        env = self.base_env()
        wait_until(lambda: subprocess.run(["pactl", "info"], env=env, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL).returncode == 0,
                   15, "the PulseAudio server")
        subprocess.run(["pactl", "set-default-sink", "e2e"], env=env, check=True)

    def _start_pipewire(self):
        """PipeWire, WirePlumber and pipewire-pulse on a session bus of their own, clocked at
        the programs' rate, with a null sink that drives the graph in real time (a plain
        null sink is not clocked and plays far faster than real time)."""
        conf = os.path.join(self.tmp, "config", "pipewire", "pipewire.conf.d")
        os.makedirs(conf)
        with open(os.path.join(conf, "rate.conf"), "w") as f:
            f.write(f"context.properties = {{ default.clock.rate = {RATE} default.clock.allowed-rates = [ {RATE} ] }}\n")
        env = self.base_env()
        env.pop("PULSE_SERVER")
        bus = os.path.join(self.tmp, "bus")
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + bus
        self.spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + env["DBUS_SESSION_BUS_ADDRESS"]],
                   "dbus", env=env)
        wait_until(lambda: os.path.exists(bus), 10, "the session bus")
        rt = self._realtime()
        pipewire = self.spawn([*rt, "pipewire"], "pipewire", env=env)
        wait_until(lambda: os.path.exists(os.path.join(self.runtime_dir, "pipewire-0")), 10, "PipeWire")
        self.spawn(["wireplumber"], "wireplumber", env=env)
        pulse = self.spawn([*rt, "pipewire-pulse"], "pipewire-pulse", env=env)
        self.pulse_server = "unix:" + os.path.join(self.runtime_dir, "pulse", "native")
        env = self.base_env()
        wait_until(lambda: subprocess.run(["pactl", "info"], env=env, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL).returncode == 0,
                   15, "pipewire-pulse")
        subprocess.run(["pactl", "load-module", "module-null-sink", "sink_name=e2e", f"rate={RATE}", "channels=1",
                        "sink_properties=node.driver=true"], env=env, check=True, stdout=subprocess.DEVNULL)
        wait_until(lambda: subprocess.run(["pactl", "set-default-sink", "e2e"], env=env, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL).returncode == 0,
                   10, "the null sink")
        step(f"PipeWire {self._pipewire_version()}: pipewire {scheduling(pipewire.pid)}, "
             f"pipewire-pulse {scheduling(pulse.pid)}")

    @staticmethod
    def _realtime():
        """The command prefix that starts a server at real-time priority, or nothing (with a
        note) where this user may not have it."""
        rt = ["chrt", "-f", str(PIPEWIRE_RT_PRIORITY)]
        if subprocess.run([*rt, "true"], stderr=subprocess.DEVNULL).returncode == 0:
            return rt
        step("note: no real-time scheduling for PipeWire here; a loaded machine may split tones")
        return []

    @staticmethod
    def _pipewire_version():
        out = subprocess.run(["pipewire", "--version"], stdout=subprocess.PIPE, text=True).stdout
        return out.split()[-1] if out.split() else "?"

    def _start_recorder(self, latency_ms=None):
        argv = ["parec", "--format=s16le", f"--rate={RATE}", "--channels=1", "-d", "e2e.monitor",
                "--raw"]
        if latency_ms is not None:
            argv.append(f"--latency-msec={latency_ms}")
        proc = self.spawn(argv, "parec", env=self.base_env(), stdout=subprocess.PIPE)
        self.recorder = Recorder(proc)
        wait_until(lambda: self.recorder.count() > RATE // 20, 10, "the first recorded samples")

    # -- teardown ------------------------------------------------------------
    def close(self, failed=False):
        # What had already ended before the session ends the rest, and how: a helper that
        # was killed leaves no other trace when its log is empty.
        ended = [(proc, proc.returncode) for proc in self.procs if proc.poll() is not None]
        for app in self.apps:
            app.stop()
        leftovers = _descendants(os.getpid())
        for proc in reversed(self.procs):
            _end(proc.pid, lambda p=proc: p.poll() is not None)
        for pid in _descendants(os.getpid()) + leftovers:
            if pid_alive(pid):
                _end(pid, lambda p=pid: not pid_alive(p), timeout=APP_END_TIMEOUT)
        _reap()
        if failed and self.keep_logs_on_failure:
            self.dump_logs(ended)
        shutil.rmtree(self.tmp, ignore_errors=True)

    def dump_logs(self, ended=()):
        for proc, code in ended:
            how = f"signal {signal.Signals(-code).name}" if code < 0 else f"exit code {code}"
            print(f"---- {os.path.basename(proc.log_path)}: pid {proc.pid} ended before the session closed, {how} ----")
        for root, _, files in os.walk(self.tmp):
            for name in sorted(files):
                if name.endswith(".log"):
                    path = os.path.join(root, name)
                    with open(path, "rb") as f:
                        text = f.read()[-3000:].decode(errors="replace")
                    if text.strip():
                        print(f"---- {os.path.relpath(path, self.tmp)} ----\n{text}")

    # -- X helpers -------------------------------------------------------------
    def x(self, *args, check=True):
        result = subprocess.run(["xdotool", *map(str, args)], env=self.base_env(),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if check and result.returncode != 0:
            raise Failure(f"xdotool {' '.join(map(str, args))}: {result.stderr.strip()}")
        return result.stdout

    def key(self, *keysyms):
        self.x("key", "--delay", "0", *keysyms)


def _terminate(signum, frame):
    raise SystemExit(128 + signum)


def _end(pid, gone, timeout=5):
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        _reap()
        if gone():
            return
        time.sleep(0.01)
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline and not gone():
        _reap()
        time.sleep(0.01)


def _reap():
    """Collects orphans this process adopted as child subreaper."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def keysym(ch):
    """The X keysym that types ch on the default US keymap."""
    names = {".": "period", ",": "comma", "/": "slash", "=": "equal", " ": "space", "-": "minus"}
    return names.get(ch, ch.lower() if ch.isalpha() else ch)


class App:
    """One trainer process in its own temporary working directory."""

    LAYOUT_WIDTH = 1003  # client width in layout pixels; the window scales from it

    def __init__(self, session, exe, title, args=(), label=None, env=None):
        self.session = session
        self.env = env or {}  # variables added to the session's environment
        self.exe = os.path.abspath(exe)
        self.title = title
        self.args = list(args)
        self.label = label or os.path.basename(exe)
        self.cwd = tempfile.mkdtemp(prefix="cwd-", dir=session.tmp)
        self.proc = None
        self.pid = None
        self.wid = None
        session.apps.append(self)

    def start(self):
        self.proc = self.session.spawn([self.exe, *self.args], self.label,
                                       env={**self.session.base_env(), **self.env}, cwd=self.cwd)
        self.pid = self.proc.pid
        self.wid = self.wait_window(self.pid)
        return self

    def path(self, name):
        return os.path.join(self.cwd, name)

    def windows_of(self, pid):
        out = self.session.x("search", "--onlyvisible", "--pid", pid, "--name", self.title, check=False)
        return [int(w) for w in out.split()]

    def wait_window(self, pid, timeout=20):
        def shown():
            if not pid_alive(pid):
                raise Failure(f"{self.label} (pid {pid}) ended before showing its window")
            wins = self.windows_of(pid)
            return wins[0] if wins else None
        wid = wait_until(shown, timeout, f"the window of {self.label}", interval=0.05)
        self.focus(wid)
        return wid

    def focus(self, wid=None):
        wid = wid or self.wid
        self.session.x("windowfocus", wid)
        wait_until(lambda: self.session.x("getwindowfocus", check=False).strip() == str(wid), 5,
                   f"keyboard focus on the window of {self.label}")

    def geometry(self):
        values = {}
        for line in self.session.x("getwindowgeometry", "--shell", self.wid).split():
            name, _, value = line.partition("=")
            values[name] = int(value)
        return values

    def _mousemove(self, layout_x, layout_y):
        """The xdotool words that move the pointer to a point in the window's layout pixels."""
        scale = self.geometry()["WIDTH"] / self.LAYOUT_WIDTH
        return ("mousemove", "--window", self.wid, round(layout_x * scale), round(layout_y * scale))

    def click(self, layout_x, layout_y, while_down=None):
        """Clicks at a point given in the window's layout pixels; while_down, when given, is
        called with the button held down, and the button goes up when it returns."""
        point = self._mousemove(layout_x, layout_y)
        if while_down is None:
            self.session.x(*point, "click", "1")
            return
        self.session.x(*point, "mousedown", "1")
        try:
            while_down()
        finally:
            self.session.x("mouseup", "1")

    def click_control(self, x, y, width, height, while_down=None):
        self.click(x + width / 2, y + height / 2, while_down)

    def wheel_control(self, x, y, width, height, steps):
        """Turns the mouse wheel over the middle of a control by steps notches, positive
        towards the user (X button 5), which moves a list box to its next items."""
        between_ms = 50  # between notches, as a hand turns the wheel
        button = 5 if steps > 0 else 4
        self.session.x(*self._mousemove(x + width / 2, y + height / 2),
                       "click", "--repeat", abs(steps), "--delay", between_ms, button)

    def alive(self):
        return self.proc is not None and self.proc.poll() is None

    def stop(self):
        if self.proc is not None and self.proc.poll() is None:
            _end(self.proc.pid, lambda: self.proc.poll() is not None, timeout=APP_END_TIMEOUT)


def file_signature(path):
    """Identity and content of a file, or None while it does not exist."""
    try:
        st = os.stat(path)
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return None
    return (st.st_ino, st.st_mtime_ns, data)
