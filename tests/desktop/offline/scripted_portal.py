#!/usr/bin/python3
"""The desktop portal as Penwright's session probe meets it, on the bus named by
DBUS_SESSION_BUS_ADDRESS. Usage: scripted_portal.py MODE [--launcher]

MODE: shortcuts (GlobalShortcuts version 1), both (and RemoteDesktop version 2), nothing (no
such interfaces) or silent (both interfaces, and no question is ever answered). --launcher also
owns org.a11y.Bus, as at-spi2-core's launcher does. Prints "ready" once the names are owned."""

import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
REMOTE = "org.freedesktop.portal.RemoteDesktop"
MODES = {
    "shortcuts": {SHORTCUTS: 1},
    "both": {SHORTCUTS: 1, REMOTE: 2},
    "nothing": {},
    "silent": {SHORTCUTS: 1, REMOTE: 2},
}
NODE_INFO = Gio.DBusNodeInfo.new_for_xml(
    f"""<node>
  <interface name="{SHORTCUTS}"><property name="version" type="u" access="read"/></interface>
  <interface name="{REMOTE}"><property name="version" type="u" access="read"/></interface>
</node>"""
)

mode = sys.argv[1]
versions = MODES[mode]
names = ["org.freedesktop.portal.Desktop"]
if "--launcher" in sys.argv[2:]:
    names.append("org.a11y.Bus")
unanswered = []  # the silent portal keeps its questions, unanswered, until it ends


def method_call(connection, sender, path, interface, method, parameters, invocation):
    # Without a get_property handler, GDBus hands Properties calls of our interfaces to us.
    if mode == "silent":
        unanswered.append(invocation)
        return
    asked, name = parameters.unpack()[:2]
    if method == "Get" and name == "version" and asked in versions:
        invocation.return_value(GLib.Variant("(v)", (GLib.Variant("u", versions[asked]),)))
    else:
        invocation.return_dbus_error("org.freedesktop.DBus.Error.InvalidArgs", "no such property")


bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
for info in NODE_INFO.interfaces:
    if info.name in versions:
        bus.register_object(PATH, info, method_call, None, None)

loop = GLib.MainLoop()
owned = []


def acquired(connection, name):
    owned.append(name)
    if len(owned) == len(names):
        print("ready", flush=True)


for name in names:
    Gio.bus_own_name_on_connection(
        bus, name, Gio.BusNameOwnerFlags.NONE, acquired, lambda c, n: loop.quit()
    )
loop.run()
