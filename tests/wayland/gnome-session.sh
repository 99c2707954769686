#!/usr/bin/env bash
# Runs a command on a private headless GNOME desktop on Wayland, never the user's: gnome-shell
# on Mutter's headless backend with one virtual 1280x1024 monitor, XWayland beside it, a fresh
# HOME and XDG folders, a private D-Bus session bus with the accessibility (AT-SPI) bus on it,
# accessibility switched on for every toolkit that starts inside, and a private stand-in for
# the system bus. The desktop portals start on demand on the session bus. Everything started
# here is stopped afterwards.
#
#   gnome-session.sh COMMAND [ARGUMENTS...]
#
# The command sees WAYLAND_DISPLAY, DISPLAY (and XAUTHORITY) of XWayland when it came up,
# DBUS_SYSTEM_BUS_ADDRESS, GDK_BACKEND=wayland, QT_QPA_PLATFORM=wayland, MOZ_ENABLE_WAYLAND=1,
# XDG_CURRENT_DESKTOP=GNOME, PENWRIGHT_TEST_WAYLAND=1 and PENWRIGHT_TEST_PORTAL_DESKTOP=gnome. The
# overview GNOME opens at start is closed first. Headless GNOME has no keyboard, so it would
# focus no window: a Mutter remote desktop session (tests only, it asks nobody) is held for the
# whole run to give it one. A shell that deadlocks as it comes up (GNOME Shell 43 now and then
# does) is stopped and started again. accept_remote_desktop.py beside this script answers the
# question GNOME asks when a program starts a session of the RemoteDesktop portal.
# gnome-shell should not run as root: run as root, this script creates (once) the unprivileged
# system user "penwright-test" and runs GNOME and the command as that user; the command and the
# build tree must then be readable by it.
#
# Exits with the command's status; 77 (skipped, reason printed) when gnome-shell is missing or
# cannot start.
set -euo pipefail

self="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"

# XWayland's lock files and sockets in /tmp, which a gnome-shell (pid given) stopped together
# with XWayland leaves behind: its lock files name it.
remove_x_locks() {
  local lock number
  kill -0 "$1" 2>/dev/null && return 0
  for lock in /tmp/.X*-lock; do
    [[ "$({ tr -d ' \n' <"$lock"; } 2>/dev/null)" == "$1" ]] || continue
    number=${lock#/tmp/.X}
    number=${number%-lock}
    rm -f "$lock" "/tmp/.X11-unix/X$number"
  done
}

if [[ "${1:-}" == --inside ]]; then
  # Inside the private session bus: the system bus stand-in, the accessibility bus, then
  # gnome-shell, its keyboard, then the command.
  shift
  # The bus daemons' activation chatter and what the services they start print went to a log;
  # the command gets the real output back.
  exec 1>&5 2>&4 4>&- 5>&-
  here="$(dirname "${BASH_SOURCE[0]}")"
  scratch="$(dirname "$XDG_RUNTIME_DIR")"

  # Mutter finds /run/systemd/seats and then wants logind on the system bus, and dies without
  # one: a private bus that lets everyone do everything stands in for it (none of it answers).
  cat >"$scratch/system-bus.conf" <<CONFIG
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$scratch/system-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_type="method_return"/>
    <allow send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="signal"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
  </policy>
</busconfig>
CONFIG
  dbus-daemon --config-file="$scratch/system-bus.conf" --nofork --nopidfile \
    >"$scratch/system-bus.log" 2>&1 &
  for _ in $(seq 100); do
    [[ -S "$scratch/system-bus" ]] && break
    sleep 0.05
  done
  if [[ ! -S "$scratch/system-bus" ]]; then
    echo "gnome-session.sh: the stand-in system bus did not start:" >&2
    cat "$scratch/system-bus.log" >&2
    exit 1
  fi
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$scratch/system-bus"

  # shellcheck source=../support/accessibility-bus.sh
  source "$(dirname "${BASH_SOURCE[0]}")/../support/accessibility-bus.sh"
  export GNOME_ACCESSIBILITY=1

  shell_log="$scratch/gnome-shell.log"
  shell_pid=""
  # Stopped on its own, GNOME removes XWayland's sockets and lock files from /tmp.
  stop_shell() {
    [[ -n "$shell_pid" ]] && kill -TERM "$shell_pid" 2>/dev/null || return 0
    for _ in $(seq 100); do
      kill -0 "$shell_pid" 2>/dev/null || return 0
      sleep 0.05
    done
  }
  trap stop_shell EXIT
  skip() {
    echo "SKIPPED: gnome-shell could not start: $1"
    tail -n 20 "$shell_log"
    exit 77
  }
  # Every call to the shell is bounded: a shell that hangs must not hang the test.
  shell_call() {
    gdbus call --session --timeout 5 --dest org.gnome.Shell --object-path /org/gnome/Shell \
      --method "$@" 2>/dev/null
  }
  has_owner() {
    gdbus call --session --timeout 5 --dest org.freedesktop.DBus \
      --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.NameHasOwner "$1" \
      2>/dev/null | grep -q true
  }
  overview() {
    shell_call org.freedesktop.DBus.Properties.Get org.gnome.Shell OverviewActive
  }
  # GNOME Shell 43 starts ibus-daemon as it comes up, and again once XWayland is there,
  # through a fork that runs JavaScript before its exec. Now and then that child deadlocks, and
  # the shell waits for it for ever: a child still a copy of the shell a second later.
  wedged() {
    local child
    for child in $(pgrep -P "$shell_pid"); do
      [[ "$(readlink "/proc/$child/exe")" == "$(readlink "/proc/$shell_pid/exe")" ]] || continue
      sleep 1
      [[ "$(readlink "/proc/$child/exe")" == "$(readlink "/proc/$shell_pid/exe")" ]] && return 0
    done
    return 1
  }
  # Checked on every turn of a wait: returns 1 when the shell is wedged, skips when it died.
  shell_alive() {
    kill -0 "$shell_pid" 2>/dev/null || skip "it stopped"
    ! wedged
  }
  # Starts the shell and waits until it answers, its overview is closed and XWayland is up.
  # Returns 1 when the shell wedged on the way.
  start_shell() {
    echo "--- gnome-shell started" >>"$shell_log"
    gnome-shell --headless --wayland --virtual-monitor 1280x1024 >>"$shell_log" 2>&1 &
    shell_pid=$!
    echo "$shell_pid" >"$scratch/gnome-shell.pid"
    # It owns its name on the session bus once the shell is up (a busy machine takes long).
    local deadline=$((SECONDS + 60))
    until has_owner org.gnome.Shell; do
      shell_alive || return 1
      ((SECONDS < deadline)) || skip "it did not take the name org.gnome.Shell"
      sleep 0.1
    done
    # Its Wayland socket, normally wayland-0, is in XDG_RUNTIME_DIR.
    WAYLAND_DISPLAY=""
    deadline=$((SECONDS + 10))
    while [[ -z "$WAYLAND_DISPLAY" ]]; do
      for socket in "$XDG_RUNTIME_DIR"/wayland-*; do
        if [[ -S "$socket" ]]; then
          WAYLAND_DISPLAY="$(basename "$socket")"
          break
        fi
      done
      [[ -n "$WAYLAND_DISPLAY" ]] && break
      shell_alive || return 1
      ((SECONDS < deadline)) || skip "it made no Wayland socket"
      sleep 0.1
    done
    # GNOME opens the overview once started, and no window mapped under it gets focus: wait
    # for it to open, then close it.
    deadline=$((SECONDS + 10))
    until overview | grep -q true; do
      shell_alive || return 1
      ((SECONDS < deadline)) || break
      sleep 0.1
    done
    deadline=$((SECONDS + 10))
    until overview | grep -q false; do
      shell_alive || return 1
      ((SECONDS < deadline)) || skip "its overview did not close"
      shell_call org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive '<false>' \
        >/dev/null || true
      sleep 0.1
    done
    # XWayland: Mutter starts it with the shell when not run as a systemd unit; its display
    # and its -auth file are on its command line. Without it the command still runs, without
    # DISPLAY.
    x_display="" x_auth=""
    local xwayland_pid="" xwayland_args i
    deadline=$((SECONDS + 10))
    while [[ -z "$xwayland_pid" ]] && ((SECONDS < deadline)); do
      xwayland_pid=$(pgrep -P "$shell_pid" -x Xwayland | head -n 1 || true)
      [[ -n "$xwayland_pid" ]] && break
      shell_alive || return 1
      sleep 0.1
    done
    if [[ -n "$xwayland_pid" ]]; then
      mapfile -d '' xwayland_args <"/proc/$xwayland_pid/cmdline" || true
      for ((i = 1; i < ${#xwayland_args[@]}; i++)); do
        case "${xwayland_args[i]}" in
        :*) x_display="${xwayland_args[i]}" ;;
        -auth) x_auth="${xwayland_args[i + 1]:-}" ;;
        esac
      done
    fi
    if [[ -n "$x_display" ]]; then
      # It answers once GNOME manages its windows (the root window names what it supports).
      deadline=$((SECONDS + 10))
      until DISPLAY="$x_display" XAUTHORITY="$x_auth" timeout 5 xprop -root _NET_SUPPORTED \
        >/dev/null 2>&1; do
        shell_alive || return 1
        if ((SECONDS >= deadline)); then
          x_display=""
          break
        fi
        sleep 0.1
      done
    fi
    # The second start of ibus-daemon, for XWayland, comes just after it.
    sleep 0.5
    shell_alive
  }
  started=""
  for attempt in 1 2 3 4; do
    if start_shell; then
      started=1
      break
    fi
    echo "--- gnome-shell wedged (attempt $attempt), stopped" >>"$shell_log"
    pkill -KILL -P "$shell_pid" || true
    kill -KILL "$shell_pid" 2>/dev/null || true
    wait "$shell_pid" 2>/dev/null || true
    remove_x_locks "$shell_pid"
    rm -f "$XDG_RUNTIME_DIR"/wayland-*
  done
  [[ -n "$started" ]] || skip "it deadlocked on each of $attempt starts"
  export WAYLAND_DISPLAY
  unset DISPLAY XAUTHORITY
  if [[ -n "$x_display" ]]; then
    export DISPLAY="$x_display"
    [[ -z "$x_auth" ]] || export XAUTHORITY="$x_auth"
  else
    echo "gnome-session.sh: XWayland did not come up; the command runs without DISPLAY" >&2
  fi
  # The portals and other programs started on demand by the session bus see the desktop too.
  dbus-update-activation-environment WAYLAND_DISPLAY DBUS_SYSTEM_BUS_ADDRESS \
    ${DISPLAY:+DISPLAY} ${XAUTHORITY:+XAUTHORITY}

  # The keyboard: held until the session ends.
  /usr/bin/python3 "$here/mutter_keyboard.py" >"$scratch/keyboard.log" 2>&1 &
  keyboard_pid=$!
  deadline=$((SECONDS + 20))
  until grep -qs '^ready' "$scratch/keyboard.log"; do
    if ! kill -0 "$keyboard_pid" 2>/dev/null || ((SECONDS >= deadline)); then
      echo "gnome-session.sh: the Mutter keyboard could not be made:" >&2
      cat "$scratch/keyboard.log" >&2
      exit 1
    fi
    sleep 0.05
  done

  export GDK_BACKEND=wayland QT_QPA_PLATFORM=wayland MOZ_ENABLE_WAYLAND=1
  # Tells the tests they run here.
  export PENWRIGHT_TEST_WAYLAND=1 PENWRIGHT_TEST_PORTAL_DESKTOP=gnome
  status=0
  "$@" || status=$?
  exit "$status"
fi

(($# > 0)) || {
  echo "usage: gnome-session.sh COMMAND [ARGUMENTS...]" >&2
  exit 64
}
# Listing a test binary's tests touches no desktop.
for argument in "$@"; do
  if [[ "$argument" == --gtest_list_tests ]]; then
    exec "$@"
  fi
done
if ! command -v gnome-shell >/dev/null; then
  echo "SKIPPED: gnome-shell is not installed (scripts/install-deps installs it)"
  exit 77
fi
tools=(dbus-run-session dbus-daemon dbus-update-activation-environment gdbus setsid pgrep xprop
  /usr/libexec/at-spi-bus-launcher /usr/bin/python3)
for tool in "${tools[@]}"; do
  if ! command -v "$tool" >/dev/null; then
    echo "gnome-session.sh: $tool is missing (scripts/install-deps installs it)" >&2
    exit 1
  fi
done

# XWayland puts its socket in /tmp/.X11-unix, which Mutter wants sticky and writable by all.
if [[ ! -d /tmp/.X11-unix ]]; then
  mkdir -m 1777 /tmp/.X11-unix 2>/dev/null || true
  chmod 1777 /tmp/.X11-unix 2>/dev/null || true
fi

# shellcheck source=../support/test-user.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/test-user.sh"
become_test_user "$self" gnome-session.sh "$@"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/penwright-gnome.XXXXXX")
session_pid=""
# shellcheck source=../support/end-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/end-session.sh"
cleanup() {
  # The session runs in a process group of its own: the command, the applications it started,
  # gnome-shell and XWayland, the portals, the bus daemons and the accessibility launcher all
  # go with it.
  local shell_pid
  shell_pid=$(cat "$scratch/gnome-shell.pid" 2>/dev/null || true)
  end_session "$session_pid" "$scratch"
  [[ -z "$shell_pid" ]] || remove_x_locks "$shell_pid"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# shellcheck source=../support/private-home.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/private-home.sh"
private_home "$scratch"
unset GDK_BACKEND QT_QPA_PLATFORM
export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_DESKTOP=gnome XDG_SESSION_TYPE=wayland

# A child, not exec: the cleanup above must still run when the session ends, also when this
# script is told to stop (ctest's timeout) while waiting.
setsid dbus-run-session -- "$self" --inside "$@" <&0 4>&2 5>&1 2>"$scratch/dbus.log" 1>&2 &
session_pid=$!
status=0
wait "$session_pid" || status=$?
exit "$status"
