#!/usr/bin/python3
"""Answers GNOME's remote desktop question in tests: run inside tests/wayland/gnome-session.sh
while a program starts a session of the RemoteDesktop portal, it waits for the dialog that
xdg-desktop-portal-gnome shows (frame "Remote desktop"), switches on "Allow remote interaction"
when it is there and off, and presses "Share", all over the accessibility bus.

    accept_remote_desktop.py [--timeout SECONDS]

Exits 0 once it pressed Share, 1 when no dialog came within the timeout (20 s unless told)."""

import argparse
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

APPLICATION = "xdg-desktop-portal-gnome"
TOGGLE_NAME = "allow remote interaction"
TOGGLE_ROLES = {"check box", "toggle button", "switch"}


def label(accessible):
    """The words of a control's name: GTK 4.8 names a button "_Share Share"."""
    return {word.replace("_", "").lower() for word in (accessible.get_name() or "").split()}


def descendants(accessible, depth=0):
    if depth > 20:
        return
    for index in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(index)
        if child is not None:
            yield child
            yield from descendants(child, depth + 1)


def act(accessible):
    """Runs the control's first action: "toggle" of a check box, "click" of a button."""
    return Atspi.Action.get_n_actions(accessible) > 0 and Atspi.Action.do_action(accessible, 0)


def find_dialog():
    """The share button and the toggle (or None) of the dialog when it is on screen."""
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(index)
        if application is None or application.get_name() != APPLICATION:
            continue
        for window in descendants(application):
            if window.get_role_name() not in ("frame", "dialog", "window"):
                continue
            share = toggle = None
            for control in descendants(window):
                role = control.get_role_name()
                if role == "push button" and "share" in label(control):
                    share = control
                elif role in TOGGLE_ROLES and (control.get_name() or "").lower() == TOGGLE_NAME:
                    toggle = control
            if share is not None:
                return share, toggle
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--timeout", type=float, default=20.0)
    arguments = parser.parse_args()
    # An application that stops answering must not stop this one past its timeout.
    Atspi.set_timeout(2000, 2000)
    deadline = time.monotonic() + arguments.timeout
    toggled = False
    while time.monotonic() < deadline:
        try:
            found = find_dialog()
        except GLib.Error:
            found = None
        if found is not None:
            share, toggle = found
            try:
                if (
                    toggle is not None
                    and not toggled
                    and not toggle.get_state_set().contains(Atspi.StateType.CHECKED)
                ):
                    toggled = act(toggle)
                # Share is greyed out until remote interaction is allowed.
                if share.get_state_set().contains(Atspi.StateType.SENSITIVE) and act(share):
                    print("accept_remote_desktop.py: pressed Share")
                    return 0
            except GLib.Error:
                pass
        time.sleep(0.2)
    print(
        f"accept_remote_desktop.py: no remote desktop dialog of {APPLICATION} within "
        f"{arguments.timeout:g} s",
        file=sys.stderr,
    )
    return 1


if __name__ == "__main__":
    sys.exit(main())
