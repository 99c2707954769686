#!/usr/bin/python3
"""A desktop's tray as programs on the session bus see it: the StatusNotifierWatcher with a host
registered (a panel that shows tray icons), on the bus named by DBUS_SESSION_BUS_ADDRESS.
Programs that find it put their icon there instead of needing a window.

Prints "ready" once it owns its name, then "item SERVICE" for each icon registered. Runs until
stopped."""

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

NAME = "org.kde.StatusNotifierWatcher"
PATH = "/StatusNotifierWatcher"

NODE = Gio.DBusNodeInfo.new_for_xml(
    f"""<node>
  <interface name="{NAME}">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>"""
)

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
items = []


def method_call(connection, sender, path, interface, method, parameters, invocation):
    if method == "RegisterStatusNotifierItem":
        # An item names its bus name or its object path (then the sender's name is meant).
        (service,) = parameters.unpack()
        if service.startswith("/"):
            service = sender + service
        items.append(service)
        print("item " + service, flush=True)
        connection.emit_signal(None, PATH, NAME, "StatusNotifierItemRegistered",
                               GLib.Variant("(s)", (service,)))
    invocation.return_value(None)


def get_property(connection, sender, path, interface, name):
    if name == "RegisteredStatusNotifierItems":
        return GLib.Variant("as", items)
    if name == "IsStatusNotifierHostRegistered":
        return GLib.Variant("b", True)
    return GLib.Variant("i", 0)


bus.register_object(PATH, NODE.interfaces[0], method_call, get_property, None)


def acquired(connection, name):
    print("ready", flush=True)


def lost(connection, name):
    raise SystemExit("status_notifier_host: another tray owns " + NAME)


Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.NONE, acquired, lost)
GLib.MainLoop().run()
