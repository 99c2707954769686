#!/usr/bin/python3
"""A keyboard for headless GNOME, for the tests of tests/wayland/gnome-session.sh only.

Headless Mutter's seat has no keyboard, so no window is ever given keyboard focus. This holds a
private Mutter remote desktop session (org.gnome.Mutter.RemoteDesktop on the session bus, which
asks nobody) and presses Shift once through it: the seat then has a keyboard until the session
ends, and Mutter ends it when this program leaves the bus.

Prints "ready" once the keyboard exists, then runs until stopped. Exits 1 when Mutter refuses."""

import signal
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

SERVICE = "org.gnome.Mutter.RemoteDesktop"
SHIFT_L = 0xFFE1


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def call(path, interface, method, parameters=None, reply=None):
        return bus.call_sync(
            SERVICE,
            path,
            interface,
            method,
            parameters,
            GLib.VariantType.new(reply) if reply else None,
            Gio.DBusCallFlags.NONE,
            10000,
            None,
        )

    try:
        (session,) = call(
            "/org/gnome/Mutter/RemoteDesktop", SERVICE, "CreateSession", reply="(o)"
        ).unpack()
        call(session, SERVICE + ".Session", "Start")
        # The first key of a new session creates the keyboard and is itself lost.
        for pressed in (True, False):
            call(
                session,
                SERVICE + ".Session",
                "NotifyKeyboardKeysym",
                GLib.Variant("(ub)", (SHIFT_L, pressed)),
            )
    except GLib.Error as error:
        print(f"mutter_keyboard.py: {error.message}", file=sys.stderr)
        return 1

    loop = GLib.MainLoop()
    for signum in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signum, loop.quit)
    # Mutter closing the session (the shell going away) ends this program too.
    bus.signal_subscribe(
        SERVICE,
        SERVICE + ".Session",
        "Closed",
        session,
        None,
        Gio.DBusSignalFlags.NONE,
        lambda *_: loop.quit(),
    )
    print("ready", flush=True)
    loop.run()
    try:
        call(session, SERVICE + ".Session", "Stop")
    except GLib.Error:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
