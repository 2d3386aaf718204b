# SPDX-License-Identifier: GPL-3.0-or-later
"""Watches an X display for a new top-level window through libX11 and libXdamage (ctypes, no
headers): when a window whose name holds a given title is mapped, and when its first drawing
lands in it (the first damage after the map: the program's first paint reaching the screen).
Every top-level window gets its damage object as it is created, so no drawing between the map
and the watcher's request is missed. Times are time.monotonic at the event's arrival."""

import ctypes
import ctypes.util
import select
import struct
import time

CREATE_NOTIFY, MAP_NOTIFY = 16, 19  # X event types
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
DAMAGE_NOTIFY = 0  # offset from the extension's event base
DAMAGE_REPORT_NON_EMPTY = 3  # one event when the damage becomes non-empty
EVENT_SIZE = 24 * 8  # bytes: XEvent is a union padded to 24 longs
# Byte offsets in XEvent on 64-bit Linux: after type (int), serial, send_event, display.
WINDOW_OFFSET = 40  # CreateNotify's and MapNotify's window; DamageNotify's damage object
DRAWABLE_OFFSET = 32  # DamageNotify's drawable


class XWatch:
    def __init__(self, display_name):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.damage = ctypes.CDLL(ctypes.util.find_library("Xdamage") or "libXdamage.so.1")
        x = self.x
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                      ctypes.POINTER(ctypes.c_int)]
        self.damage.XDamageCreate.restype = ctypes.c_ulong
        self.damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        # A window gone before its damage object is made is no error of the watcher's.
        handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        self._ignore = handler(lambda display, error: 0)
        x.XSetErrorHandler(self._ignore)
        self.dpy = x.XOpenDisplay(display_name.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open X display {display_name}")
        base, error = ctypes.c_int(), ctypes.c_int()
        if not self.damage.XDamageQueryExtension(self.dpy, ctypes.byref(base), ctypes.byref(error)):
            raise RuntimeError("the X server has no DAMAGE extension")
        self.damage_event = base.value + DAMAGE_NOTIFY
        x.XSelectInput(self.dpy, x.XDefaultRootWindow(self.dpy), SUBSTRUCTURE_NOTIFY_MASK)
        x.XSync(self.dpy, 0)
        self.fd = x.XConnectionNumber(self.dpy)
        self.event = ctypes.create_string_buffer(EVENT_SIZE)
        self.mapped = {}  # window: when mapped
        self.painted = {}  # window: first damage after its map

    def _name(self, window):
        name = ctypes.c_char_p()
        if not self.x.XFetchName(self.dpy, window, ctypes.byref(name)) or not name.value:
            return ""
        text = name.value.decode(errors="replace")
        self.x.XFree(name)
        return text

    def _pump(self, timeout):
        select.select([self.fd], [], [], timeout)
        while self.x.XPending(self.dpy):
            self.x.XNextEvent(self.dpy, self.event)
            now = time.monotonic()
            raw = self.event.raw
            kind = struct.unpack_from("i", raw)[0]
            if kind == CREATE_NOTIFY:
                window = struct.unpack_from("L", raw, WINDOW_OFFSET)[0]
                self.damage.XDamageCreate(self.dpy, window, DAMAGE_REPORT_NON_EMPTY)
            elif kind == MAP_NOTIFY:
                self.mapped.setdefault(struct.unpack_from("L", raw, WINDOW_OFFSET)[0], now)
            elif kind == self.damage_event:
                window = struct.unpack_from("L", raw, DRAWABLE_OFFSET)[0]
                if window in self.mapped:
                    self.painted.setdefault(window, now)

    def wait_window(self, title, since, timeout):
        """(mapped, painted) of the first window holding title in its name that is mapped
        after since (time.monotonic); None for a time not reached within timeout (s)."""
        deadline = time.monotonic() + timeout
        found = None
        while time.monotonic() < deadline:
            self._pump(min(0.05, max(0.0, deadline - time.monotonic())))
            if found is None:
                found = next((w for w, t in self.mapped.items() if t >= since and title in self._name(w)), None)
            if found is not None and found in self.painted:
                return self.mapped[found], self.painted[found]
        return (self.mapped[found], None) if found is not None else (None, None)

    def names_since(self, since):
        """The names of the windows mapped after since, for a start that showed none."""
        return [self._name(w) for w, t in self.mapped.items() if t >= since]

    def forget(self):
        self._pump(0)
        self.mapped.clear()
        self.painted.clear()

    def close(self):
        self.x.XCloseDisplay(self.dpy)
