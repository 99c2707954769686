#!/usr/bin/python3
"""Penwright as a new user meets it, driven through its own accessibility tree the way a screen
reader would: first start with an empty data folder, onboarding, Super+Shift+V over the GTK test
form, the panel near the field, Return fills, the toast, Undo empties the field, quit; a second
start finds the profiles again, and a third launch hands over to the running one.

Runs inside tests/desktop/session.sh with PENWRIGHT_TEST_WM=openbox and PENWRIGHT_TEST_KEYRING=1.
Arguments: PENWRIGHT PENWRIGHT_CLI GTK_FORM. Values typed here are test fixtures; the script
prints field kinds and states, never the values.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import warnings

import gi

gi.require_version("Atspi", "2.0")
warnings.filterwarnings("ignore", category=DeprecationWarning)
from gi.repository import Atspi  # noqa: E402

PENWRIGHT, CLI, GTK_FORM = sys.argv[1:4]
# The canary run (canary.py) substitutes values of its own.
EMAIL = os.environ.get("PENWRIGHT_E2E_EMAIL", "jane@home.test")
NOTE = os.environ.get("PENWRIGHT_E2E_NOTE", "Meeting moved to Thursday 10:30")
# An e-mail address: a sensitive copy, masked in the history.
SECRET = os.environ.get("PENWRIGHT_E2E_SECRET", "hidden.person@mail.test")
LOGIN_PASSWORD = "e2e-login-password"


class Failure(Exception):
    pass


def wait(condition, what, timeout=20.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            value = condition()
        except gi.repository.GLib.Error:
            # Penwright busy past the accessibility call's timeout (a save, the keyring, the
            # sanitizers' slowness): ask again.
            value = None
        if value:
            return value
        time.sleep(0.05)
    raise Failure("timed out waiting for " + what)


def check(condition, what):
    if not condition:
        raise Failure(what)
    print("ok:", what, flush=True)


def application(name):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        child = desktop.get_child_at_index(i)
        if child is not None and child.get_name() == name:
            return child
    return None


def has_state(node, state):
    """Read afresh: libatspi caches states, and not every change reaches the cache."""
    try:
        node.clear_cache()
        return node.get_state_set().contains(state)
    except gi.repository.GLib.Error:
        return False


def showing(node):
    return has_state(node, Atspi.StateType.SHOWING)


def find_all(root, role, name=None):
    """Every showing node below `root` with this role (and name)."""
    found = []
    stack = [root]
    while stack:
        node = stack.pop()
        try:
            count = node.get_child_count()
        except gi.repository.GLib.Error:
            continue
        for i in range(count):
            # A busy application (a save, the keyring) may not answer in time: that node is
            # read again on the caller's next try.
            try:
                child = node.get_child_at_index(i)
                if child is None or not showing(child):
                    continue
                if child.get_role_name() == role and (name is None or child.get_name() == name):
                    found.append(child)
            except gi.repository.GLib.Error:
                continue
            stack.append(child)
    return found


def find(root, role, name):
    nodes = find_all(root, role, name)
    return nodes[0] if nodes else None


def labelled(root, text):
    """The control a label names (GTK entries carry no name of their own, only the relation)."""
    label = find(root, "label", text)
    if label is None:
        return None
    for relation in label.get_relation_set():
        if relation.get_relation_type() == Atspi.RelationType.LABEL_FOR:
            return relation.get_target(0)
    return None


def find_panel(app):
    for i in range(app.get_child_count()):
        child = app.get_child_at_index(i)
        if child is not None and child.get_name() == "Smart Paste" and showing(child):
            return child
    return None


def find_toast(app):
    """The toast: a top-level window of ours with an Undo button that is not the main window
    (whose Home screen has an Undo button too)."""
    for i in range(app.get_child_count()):
        child = app.get_child_at_index(i)
        if (child is not None and child.get_role_name() != "frame" and showing(child) and
                find(child, "push button", "Undo")):
            return child
    return None


def penwright():
    return wait(lambda: application("Penwright"), "Penwright on the accessibility bus")


def activate(node):
    """Runs the node's press (buttons) or toggle (radio buttons, check boxes) action."""
    actions = node.get_action_iface()
    names = [actions.get_action_name(i) for i in range(actions.get_n_actions())]
    for wanted in ("press", "toggle", "click"):
        if wanted in [n.lower() for n in names]:
            actions.do_action([n.lower() for n in names].index(wanted))
            return
    raise Failure("no press action among %r" % names)


def press(root, role, name):
    button = wait(lambda: find(root, role, name), "%s %r" % (role, name))
    activate(button)
    return button


def cli(*arguments):
    return subprocess.run([CLI, *arguments], capture_output=True, text=True, timeout=30)


def status():
    result = cli("app", "status")
    if result.returncode != 0:
        return {}
    return dict(line.split(": ", 1) for line in result.stdout.splitlines() if ": " in line)


def click(node):
    """A real click in the middle of the node (Qt's list items offer no selection action)."""
    x, y, width, height = extents(node)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x + width // 2), str(y + height // 2),
                    "click", "1"], check=True, timeout=10)


def extents(node):
    rect = node.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
    return rect.x, rect.y, rect.width, rect.height


class Form:
    """The GTK test form: prints "ready WINDOW" when shown, a JSON dump of its fields on
    "dump"."""

    def __init__(self, *arguments):
        self.process = subprocess.Popen([GTK_FORM, *arguments], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline().split()
        if not line or line[0] != "ready":
            raise Failure("the GTK form did not start")
        self.window = line[1]

    def values(self):
        self.process.stdin.write("dump\n")
        self.process.stdin.flush()
        return json.loads(self.process.stdout.readline())

    def copy(self, text):
        self.process.stdin.write("copy %s\n" % text)
        self.process.stdin.flush()
        if self.process.stdout.readline().strip() != "copied":
            raise Failure("the GTK form did not copy")

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=10)


def onboard(app):
    sheet = wait(lambda: find(app, "dialog", "Set up Penwright"), "the onboarding sheet")
    check(find(sheet, "push button", "Back") is None, "no Back button on the first step")

    def forward(button, step):
        # Qt presses a button a moment after the request (an animated click): wait for the
        # step to change before pressing again.
        press(sheet, "push button", button)
        wait(lambda: find(sheet, "label", "Step %d of 6" % step), "step %d" % step)

    for step in (2, 3, 4):  # welcome, privacy, permissions
        forward("Continue", step)
    forward("Skip / Continue", 5)  # contacts
    email = wait(lambda: find(sheet, "text", "Personal Email"), "the personal e-mail field")
    email.get_editable_text_iface().set_text_contents(EMAIL)
    forward("Continue", 6)
    start = wait(lambda: find(sheet, "push button", "Start Penwright"), "Start Penwright")
    check(not has_state(start, Atspi.StateType.ENABLED),
          "Start Penwright is disabled until a retention policy is chosen")
    press(sheet, "radio button", "Weekly")
    wait(lambda: has_state(start, Atspi.StateType.ENABLED),
         "Start Penwright enabled")
    activate(start)
    wait(lambda: find(app, "dialog", "Set up Penwright") is None, "the sheet to close")
    wait(lambda: status().get("onboarding") == "complete", "onboarding stored")
    print("ok: onboarding completed through the accessibility tree", flush=True)


def the_gate_asks_for_the_login_password(app, can_unlock):
    """The private sections are locked at start; their gate asks for the login password in our
    own dialog, checked by PAM on a worker: a wrong one is refused, a cancel keeps the lock, and
    (where the test's PAM service is in place) the right one opens the private sections."""
    sections = wait(lambda: find(app, "list", "Sections"), "the sidebar")
    clipboard = wait(lambda: find(sections, "list item", "Smart Clipboard"), "Smart Clipboard")
    click(clipboard)

    def password_dialog(what):
        press(app, "push button", "Unlock with your login password")
        dialog = wait(lambda: find(app, "dialog", "Unlock Penwright"), what)
        password = wait(lambda: find(dialog, "password text", "Login password") or
                        find(dialog, "text", "Login password"), "the password field")
        return dialog, password

    dialog, password = password_dialog("the password dialog")
    password.get_editable_text_iface().set_text_contents("not-the-password")
    press(dialog, "push button", "Unlock")
    error = wait(lambda: find(app, "label", "Unlock error"), "the gate's error", timeout=30)
    wait(lambda: error.get_description() not in ("", None), "PAM's refusal on the gate",
         timeout=30)
    refusal = error.get_description()
    check(refusal != "Authentication was cancelled.", "a wrong password is refused by PAM")
    dialog, _ = password_dialog("the password dialog again")
    press(dialog, "push button", "Cancel")
    wait(lambda: error.get_description() == "Authentication was cancelled.",
         "the cancellation shown on the gate")
    print("ok: the vault gate asked for the login password; cancelling kept it locked",
          flush=True)
    if can_unlock:
        dialog, password = password_dialog("the password dialog a third time")
        password.get_editable_text_iface().set_text_contents(LOGIN_PASSWORD)
        press(dialog, "push button", "Unlock")
        wait(lambda: find(app, "push button", "Unlock with your login password") is None,
             "the private sections to open", timeout=30)
        print("ok: the login password unlocked the private sections", flush=True)
    click(wait(lambda: find(sections, "list item", "Home"), "Home"))


def smart_paste_into_the_form(app):
    form = Form()
    try:
        subprocess.run(["xdotool", "windowactivate", "--sync", form.window], check=True,
                       timeout=10)
        gtk = wait(lambda: application("penwright_gtk_form"), "the GTK form's accessibility")
        field = wait(lambda: labelled(gtk, "Email"), "the form's e-mail field")
        field.get_component_iface().grab_focus()
        wait(lambda: has_state(field, Atspi.StateType.FOCUSED),
             "focus in the e-mail field")
        # Penwright reads the focus a moment later (its watcher and 2 s timer).
        time.sleep(0.5)
        subprocess.run(["xdotool", "key", "super+shift+v"], check=True, timeout=10)
        try:
            panel = wait(lambda: find_panel(app), "the Smart Paste panel")
        except Failure:
            for i in range(app.get_child_count()):
                child = app.get_child_at_index(i)
                print("top level:", child.get_role_name(), repr(child.get_name()),
                      showing(child), flush=True)
            print("status:", status(), flush=True)
            raise
        fx, fy, fw, fh = extents(field)
        px, py, pw, ph = extents(panel)
        print("field at", (fx, fy, fw, fh), "panel at", (px, py, pw, ph), flush=True)
        check(fy + fh <= py <= fy + fh + 80,
              "the panel opens just below the field (its top 12 px under the field, plus the "
              "window manager's frame)")
        check(px < fx + fw and fx < px + pw, "the panel is beside the field horizontally")
        wait(lambda: find(panel, "text", "Search profile and clipboard"), "the search field")
        subprocess.run(["xdotool", "key", "Return"], check=True, timeout=10)
        wait(lambda: form.values().get("email") == EMAIL, "the e-mail field filled")
        print("ok: Return filled the field", flush=True)
        toast = wait(lambda: find_toast(app), "the fill toast with Undo")
        check(find(toast, "label", "Filled") is not None, "the toast says Filled")
        press(toast, "push button", "Undo")
        wait(lambda: form.values().get("email") == "", "Undo to empty the field")
        print("ok: Undo emptied the field", flush=True)
    finally:
        form.close()


def with_test_login(command, folder):
    """`command` under a private copy of /etc/pam.d whose "penwright" service accepts only
    LOGIN_PASSWORD (a pam_exec check), so the vault gate can really be unlocked; None where this
    user may not make a mount namespace (the unlock steps are then skipped)."""
    if os.geteuid() != 0 or subprocess.run(["unshare", "--mount", "true"],
                                           capture_output=True).returncode != 0:
        return None
    pam = os.path.join(folder, "pam.d")
    shutil.copytree("/etc/pam.d", pam, symlinks=True)
    check_script = os.path.join(folder, "check-password")
    with open(check_script, "w") as script:
        script.write("#!/bin/sh\n[ \"$(tr -d '\\000')\" = '%s' ]\n" % LOGIN_PASSWORD)
    os.chmod(check_script, 0o700)
    with open(os.path.join(pam, "penwright"), "w") as service:
        service.write("auth required pam_exec.so quiet expose_authtok %s\n"
                      "account required pam_permit.so\n" % check_script)
    return ["unshare", "--mount", "--propagation", "private", "sh", "-c",
            'mount --bind "$1" /etc/pam.d && shift && exec "$@"', "sh", pam, *command]


def every_text(root):
    """Every name, description and text of every node below `root`, shown or not."""
    texts = []
    stack = [root]
    while stack:
        node = stack.pop()
        try:
            texts += [node.get_name() or "", node.get_description() or ""]
            text = node.get_text_iface()
            if text is not None:
                texts.append(text.get_text(0, -1) or "")
            stack += [node.get_child_at_index(i) for i in range(node.get_child_count())]
        except gi.repository.GLib.Error:
            continue
    return texts


def main_window_forward():
    windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Penwright$"],
                             capture_output=True, text=True).stdout.split()
    subprocess.run(["xdotool", "windowactivate", "--sync", windows[0]], check=True, timeout=10)


def show_section(app, title):
    sections = wait(lambda: find(app, "list", "Sections"), "the sidebar")
    click(wait(lambda: find(sections, "list item", title), title))


def pin_a_copy(app):
    """Copies made in another application land in the Smart Clipboard, a sensitive one masked
    even in the accessibility tree; one pinned from its row moves to the Pinned Library."""
    form = Form()
    try:
        form.copy(NOTE)
        history = None
        main_window_forward()
        show_section(app, "Smart Clipboard")
        try:
            history = wait(lambda: find(app, "list", "Clipboard history"),
                           "the clipboard history")
        except Failure:
            # What the section shows instead says where the copy went missing.
            shown = ("its empty state" if find_all(app, "label", "Clipboard history is empty")
                     else "the vault gate" if find_all(app, "push button", "Unlock")
                     else "neither its list nor its empty state")
            print("the Smart Clipboard shows %s" % shown, flush=True)
            raise
        wait(lambda: find(history, "list item", NOTE), "the copy in the history")
        form.copy(SECRET)
        wait(lambda: len(find_all(history, "list item")) == 2, "the second copy in the history")
    finally:
        form.close()
    check(not any(SECRET in text for text in every_text(app)),
          "a sensitive copy stays masked in the accessibility tree")
    main_window_forward()
    click(wait(lambda: find(history, "list item", NOTE), "the copy's row"))
    press(app, "push button", "Pin")
    show_section(app, "Pinned Library")
    pinned = wait(lambda: find(app, "list", "Pinned items"), "the pinned items")
    wait(lambda: find(pinned, "list item", NOTE), "the pinned copy")
    print("ok: a captured copy was pinned from its row", flush=True)


def teach_a_field(app):
    """A field whose label says nothing Penwright knows is taught to take the e-mail address;
    the next fill of that field uses it."""
    main_window_forward()
    show_section(app, "Learned Fields")
    hint = wait(lambda: find(app, "text", "Visible label, placeholder, or stable Accessibility "
                                          "hint"), "the hint field")
    hint.get_editable_text_iface().set_text_contents("Reply to")
    # Qt names a combo box by its current item: the meaning picker starts on the first type.
    meaning = wait(lambda: find(app, "combo box", "Full name"), "the meaning picker")
    click(meaning)
    time.sleep(0.3)  # the popup opens
    subprocess.run(["xdotool", "type", "--delay", "30", "Email"], check=True, timeout=10)
    subprocess.run(["xdotool", "key", "Return"], check=True, timeout=10)
    wait(lambda: find(app, "combo box", "Email"), "Email chosen as the meaning")
    press(app, "push button", "Teach")
    # Hints are kept as Penwright compares them: folded to lower case.
    wait(lambda: [button for button in find_all(app, "push button")
                  if button.get_name().lower() == "delete mapping reply to"],
         "the new mapping")
    form = Form("--unclear-field")
    try:
        subprocess.run(["xdotool", "windowactivate", "--sync", form.window], check=True,
                       timeout=10)
        gtk = wait(lambda: application("penwright_gtk_form"), "the GTK form's accessibility")
        field = wait(lambda: labelled(gtk, "Reply to"), "the field to teach")
        field.get_component_iface().grab_focus()
        wait(lambda: has_state(field, Atspi.StateType.FOCUSED), "focus in the taught field")
        time.sleep(0.5)
        result = cli("app", "fill")
        check(result.returncode == 0, "the fill command was accepted")
        wait(lambda: form.values().get("replyTo") == EMAIL, "the taught field filled")
        print("ok: the taught mapping chose the e-mail address", flush=True)
    finally:
        form.close()


def erase_everything(app):
    """Erasing from the settings window leaves nothing behind and starts onboarding again."""
    settings = [node for node in every_node(app) if node.get_role_name() == "menu item" and
                node.get_name() == "Settings"]
    check(settings, "a Settings command in the menus")
    activate(settings[0])
    window = wait(lambda: app_window(app, "Settings"), "the settings window")
    # Its tab's own action: a click could land on another window the settings window opened under.
    activate(wait(lambda: find(window, "page tab", "Advanced"), "the Advanced tab"))
    press(app, "push button", "Erase All Penwright Data\u2026")
    press(app, "push button", "Erase All Local Data")
    wait(lambda: find(app, "dialog", "Set up Penwright"), "onboarding after the erase")
    wait(lambda: status().get("onboarding") != "complete", "onboarding due again")
    print("ok: erasing everything started onboarding again", flush=True)


def every_node(root):
    nodes = []
    stack = [root]
    while stack:
        node = stack.pop()
        try:
            children = [node.get_child_at_index(i) for i in range(node.get_child_count())]
        except gi.repository.GLib.Error:
            continue
        nodes += children
        stack += children
    return nodes


def app_window(app, title):
    for i in range(app.get_child_count()):
        child = app.get_child_at_index(i)
        if child is not None and child.get_name() == title and showing(child):
            return child
    return None


def main():
    data = tempfile.mkdtemp(prefix="penwright-e2e-")
    os.environ["PENWRIGHT_DATA_DIR"] = data
    login = with_test_login([PENWRIGHT], tempfile.mkdtemp(prefix="penwright-e2e-pam-"))
    if login is None:
        print("skip: no mount namespace here; the gate is only refused, never opened",
              flush=True)
    first = subprocess.Popen(login or [PENWRIGHT])
    try:
        app = penwright()
        onboard(app)
        the_gate_asks_for_the_login_password(app, login is not None)
        smart_paste_into_the_form(app)
        if login is not None:
            pin_a_copy(app)
            teach_a_field(app)
    finally:
        first.terminate()
        code = first.wait(timeout=30)
    check(code == 0, "Penwright quits cleanly when the session asks it to")
    check(os.path.exists(os.path.join(data, "Penwright.vault")), "the vault was written")

    # At login Penwright starts hidden in the tray: no window until one is asked for.
    second = subprocess.Popen([PENWRIGHT, "--hidden"])
    try:
        app = wait(lambda: application("Penwright") if status() else None,
                   "Penwright started again")
        state = status()
        check(state.get("onboarding") == "complete" and state.get("active profile") ==
              "Personal", "the profiles are back after a restart (read with the keyring's key)")

        def visible_windows():
            return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Penwright$"],
                                  capture_output=True, text=True).stdout.split()

        def main_windows():
            """The main window among the application's top levels, shown or not."""
            children = (app.get_child_at_index(i) for i in range(app.get_child_count()))
            return [child for child in children
                    if child is not None and child.get_role_name() == "frame"]

        time.sleep(1)
        check(not visible_windows() and not main_windows(),
              "started hidden with a tray: no window shown, none built")
        with open("/proc/%d/maps" % second.pid) as maps:
            mapped = maps.read()
        check("libebook" not in mapped and "libcamel" not in mapped,
              "the address books' libraries wait until contacts are asked for")
        launch = subprocess.run([PENWRIGHT], timeout=30)
        check(launch.returncode == 0, "a second launch exits at once")
        wait(visible_windows, "the hidden Penwright's window shown on a second launch")
        values = wait(lambda: [label.get_description() for label in
                               find_all(app, "label", "Profile values")
                               if label.get_description()],
                      "the Profile values count")
        check(values == ["1"], "the personal e-mail is in the reloaded profile")
        check(find(app, "dialog", "Set up Penwright") is None, "no onboarding the second time")

        for window in wait(visible_windows, "the main window on screen"):
            subprocess.run(["xdotool", "windowminimize", "--sync", window], timeout=10)
        wait(lambda: not visible_windows(), "the main window minimized", timeout=10)
        third = subprocess.run([PENWRIGHT], timeout=30)
        check(third.returncode == 0, "a second launch exits at once")
        wait(visible_windows, "the running Penwright brought forward")
        print("ok: a second launch brought the running Penwright forward", flush=True)
        erase_everything(app)
    finally:
        second.terminate()
        second.wait(timeout=30)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as failure:
        print("FAILED:", failure, flush=True)
        sys.exit(1)
