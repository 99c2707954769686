#!/usr/bin/python3
"""The desktop portal's RemoteDesktop interface as Penwright's keyboard meets it, on the bus
named by DBUS_SESSION_BUS_ADDRESS. Usage: scripted_remote_desktop_portal.py MODE VERSION

MODE says how the portal answers Start:
  allow         the user allows remote interaction with the keyboard
  screen-only   the user shares, but leaves the keyboard out (devices 0)
  decline       the user cancels the dialog (response 1)
  refuse        the session cannot be created (response 2)
VERSION is the interface's version; from 2 on, a grant brings a restore token "token-N".

Prints "ready" once it owns its name, then a line per event: "create", "select TYPES PERSIST
RESTORE" ("-" for an option not given), "start", "key KEYSYM PRESSED" (hexadecimal keysym),
"close", and "overlap" for a key event that came before the one ahead of it was answered (the
real portal handles its calls on a pool of threads, where such a key may overtake it). Each key
event is answered 20 ms after it came. Reads commands on stdin: "close" (the desktop closes the session)."""

import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
REMOTE = "org.freedesktop.portal.RemoteDesktop"
REQUEST = "org.freedesktop.portal.Request"
SESSION = "org.freedesktop.portal.Session"

NODE = Gio.DBusNodeInfo.new_for_xml(
    f"""<node>
  <interface name="{REMOTE}">
    <property name="version" type="u" access="read"/>
    <method name="CreateSession">
      <arg type="a{{sv}}" direction="in"/><arg type="o" direction="out"/>
    </method>
    <method name="SelectDevices">
      <arg type="o" direction="in"/><arg type="a{{sv}}" direction="in"/>
      <arg type="o" direction="out"/>
    </method>
    <method name="Start">
      <arg type="o" direction="in"/><arg type="s" direction="in"/>
      <arg type="a{{sv}}" direction="in"/><arg type="o" direction="out"/>
    </method>
    <method name="NotifyKeyboardKeysym">
      <arg type="o" direction="in"/><arg type="a{{sv}}" direction="in"/>
      <arg type="i" direction="in"/><arg type="u" direction="in"/>
    </method>
  </interface>
  <interface name="{SESSION}">
    <method name="Close"/>
  </interface>
</node>"""
)
INTERFACES = {info.name: info for info in NODE.interfaces}

mode = sys.argv[1]
version = int(sys.argv[2])
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
session = {"path": None, "registration": None, "started": False, "types": 0}
grants = [0]
unanswered_keys = [0]


def say(line):
    print(line, flush=True)


def sender_element(sender):
    return sender[1:].replace(".", "_")


def request_path(sender, options):
    return f"{PATH}/request/{sender_element(sender)}/{options.get('handle_token', 't')}"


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
    session.update(path=None, started=False)


def portal_call(connection, sender, path, interface, method, parameters, invocation):
    if interface == "org.freedesktop.DBus.Properties":
        invocation.return_value(GLib.Variant("(v)", (GLib.Variant("u", version),)))
        return
    if method == "CreateSession":
        say("create")
        options = parameters.unpack()[0]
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
        respond_later(handle, sender, 0, {"session_handle": GLib.Variant("s", session["path"])})
    elif method == "SelectDevices":
        session_path, options = parameters.unpack()
        session["types"] = options.get("types", 7)
        say(
            f"select {options.get('types', '-')} {options.get('persist_mode', '-')} "
            f"{options.get('restore_token', '-')}"
        )
        handle = request_path(sender, options)
        invocation.return_value(GLib.Variant("(o)", (handle,)))
        respond_later(handle, sender, 0, {})
    elif method == "Start":
        session_path, _parent, options = parameters.unpack()
        say("start")
        handle = request_path(sender, options)
        invocation.return_value(GLib.Variant("(o)", (handle,)))
        if mode == "decline":
            respond_later(handle, sender, 1, {})
            return
        devices = 0 if mode == "screen-only" else session["types"]
        results = {"devices": GLib.Variant("u", devices)}
        if version >= 2:
            grants[0] += 1
            results["restore_token"] = GLib.Variant("s", f"token-{grants[0]}")
        session["started"] = True
        respond_later(handle, sender, 0, results)
    elif method == "NotifyKeyboardKeysym":
        session_path, _options, keysym, state = parameters.unpack()
        if unanswered_keys[0] > 0:
            say("overlap")
        if session_path == session["path"] and session["started"]:
            say(f"key {keysym:x} {state}")
        unanswered_keys[0] += 1

        def answer():
            unanswered_keys[0] -= 1
            invocation.return_value(None)
            return GLib.SOURCE_REMOVE

        GLib.timeout_add(20, answer)


bus.register_object(PATH, INTERFACES[REMOTE], portal_call, None, None)


def command(channel, condition):
    line = channel.readline()
    if not line:
        loop.quit()
        return GLib.SOURCE_REMOVE
    words = line.split()
    if words[0] == "close":
        close_session(emit=True)
    say(f"done {words[0]}")
    return GLib.SOURCE_CONTINUE


loop = GLib.MainLoop()
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP, command)
Gio.bus_own_name_on_connection(
    bus, NAME, Gio.BusNameOwnerFlags.NONE, lambda c, n: say("ready"), lambda c, n: loop.quit()
)
loop.run()
