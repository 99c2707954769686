#!/usr/bin/python3
"""The desktop portal's GlobalShortcuts interface as Penwright's shortcut meets it, on the bus
named by DBUS_SESSION_BUS_ADDRESS. Usage: scripted_shortcuts_portal.py MODE

MODE says how the portal answers:
  accept        the session is created and the shortcut bound as asked
  decline       the user cancels the binding dialog (response 1)
  leave-out     the binding succeeds, but the user left our shortcut out of the result
  refuse        the session cannot be created (response 2)
  error         CreateSession fails with a D-Bus error
  no-registry   accept, but the host application registry is unknown to this portal
  kde           as KDE Plasma 5.27: binds the shortcuts of CreateSession's options and lists
                them in its response; BindShortcuts binds nothing of its list

Prints "ready" once it owns its name, then a line per event: "register APP_ID", "create",
"bind ID TRIGGER DESCRIPTION", "close". Reads commands on stdin: "activate ID" (Activated for
the current session), "activate-elsewhere ID" (for another session), "close" (the desktop
closes the session)."""

import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
REQUEST = "org.freedesktop.portal.Request"
SESSION = "org.freedesktop.portal.Session"
REGISTRY = "org.freedesktop.host.portal.Registry"

NODE = Gio.DBusNodeInfo.new_for_xml(
    f"""<node>
  <interface name="{SHORTCUTS}">
    <property name="version" type="u" access="read"/>
    <method name="CreateSession">
      <arg type="a{{sv}}" direction="in"/><arg type="o" direction="out"/>
    </method>
    <method name="BindShortcuts">
      <arg type="o" direction="in"/><arg type="a(sa{{sv}})" direction="in"/>
      <arg type="s" direction="in"/><arg type="a{{sv}}" direction="in"/>
      <arg type="o" direction="out"/>
    </method>
  </interface>
  <interface name="{REGISTRY}">
    <method name="Register">
      <arg type="s" direction="in"/><arg type="a{{sv}}" direction="in"/>
    </method>
  </interface>
  <interface name="{SESSION}">
    <method name="Close"/>
  </interface>
</node>"""
)
INTERFACES = {info.name: info for info in NODE.interfaces}

mode = sys.argv[1]
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
session = {"path": None, "registration": None}
serial = [0]


def say(line):
    print(line, flush=True)


def sender_element(sender):
    return sender[1:].replace(".", "_")


def request_path(sender, options):
    serial[0] += 1
    token = options.get("handle_token", f"t{serial[0]}")
    return f"{PATH}/request/{sender_element(sender)}/{token}"


def respond_later(path, destination, response, results):
    # The reply to the call goes first, as with the real portal.
    def respond():
        bus.emit_signal(
            destination, path, REQUEST, "Response", GLib.Variant("(ua{sv})", (response, results))
        )
        return GLib.SOURCE_REMOVE

    GLib.idle_add(respond)


def session_call(connection, sender, path, interface, method, parameters, invocation):
    if method == "Close":
        say("close")
        close_session(emit=False)
        invocation.return_value(None)


def close_session(emit):
    if session["path"] is None:
        return
    if emit:
        bus.emit_signal(None, session["path"], SESSION, "Closed", GLib.Variant("(a{sv})", ({},)))
    bus.unregister_object(session["registration"])
    session["path"] = None


def portal_call(connection, sender, path, interface, method, parameters, invocation):
    if interface == REGISTRY:
        if mode == "no-registry":
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", "no registry")
            return
        say(f"register {parameters.unpack()[0]}")
        invocation.return_value(None)
        return
    if interface == "org.freedesktop.DBus.Properties":
        invocation.return_value(GLib.Variant("(v)", (GLib.Variant("u", 1),)))
        return
    if method == "CreateSession":
        say("create")
        if mode == "error":
            invocation.return_dbus_error("org.freedesktop.portal.Error.Failed", "scripted failure")
            return
        options = parameters.unpack()[0]
        offered = options.get("shortcuts", [])
        for shortcut_id, properties in offered:
            say(f"offer {shortcut_id} {properties.get('preferred_trigger', '-')}")
        handle = request_path(sender, options)
        invocation.return_value(GLib.Variant("(o)", (handle,)))
        if mode == "refuse":
            respond_later(handle, sender, 2, {})
            return
        token = options.get("session_handle_token", "s")
        session["path"] = f"{PATH}/session/{sender_element(sender)}/{token}"
        session["registration"] = bus.register_object(
            session["path"], INTERFACES[SESSION], session_call, None, None
        )
        results = {"session_handle": GLib.Variant("s", session["path"])}
        if mode == "kde":
            results["shortcuts"] = GLib.Variant("a(sa{sv})", described(offered))
        respond_later(handle, sender, 0, results)
    elif method == "BindShortcuts":
        session_path, shortcuts, _parent, options = parameters.unpack()
        for shortcut_id, properties in shortcuts:
            say(
                f"bind {shortcut_id} {properties.get('preferred_trigger', '-')} "
                f"{properties.get('description', '-')}"
            )
        handle = request_path(sender, options)
        invocation.return_value(GLib.Variant("(o)", (handle,)))
        if mode == "decline":
            respond_later(handle, sender, 1, {})
            return
        kept = [] if mode in ("leave-out", "kde") else shortcuts
        respond_later(
            handle, sender, 0, {"shortcuts": GLib.Variant("a(sa{sv})", described(kept))}
        )


def described(shortcuts):
    return [
        (shortcut_id, {"description": GLib.Variant("s", properties.get("description", "")),
                       "trigger_description": GLib.Variant("s", "Super+Shift+V")})
        for shortcut_id, properties in shortcuts
    ]


def command(channel, condition):
    line = channel.readline()
    if not line:
        loop.quit()
        return GLib.SOURCE_REMOVE
    words = line.split()
    if words[0] in ("activate", "activate-elsewhere") and session["path"] is not None:
        target = session["path"] if words[0] == "activate" else f"{PATH}/session/other/x"
        bus.emit_signal(
            None, PATH, SHORTCUTS, "Activated",
            GLib.Variant("(osta{sv})", (target, words[1], 1234, {})),
        )
    elif words[0] == "close":
        close_session(emit=True)
    say(f"done {words[0]}")
    return GLib.SOURCE_CONTINUE


for name in (SHORTCUTS, REGISTRY):
    bus.register_object(PATH, INTERFACES[name], portal_call, None, None)

loop = GLib.MainLoop()
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP, command)
Gio.bus_own_name_on_connection(
    bus, NAME, Gio.BusNameOwnerFlags.NONE, lambda c, n: say("ready"), lambda c, n: loop.quit()
)
loop.run()
