#!/usr/bin/env bash
# Runs a command on a private headless desktop, never the user's: a fresh HOME and XDG folders,
# an Xvfb display, a private D-Bus session bus and the accessibility (AT-SPI) bus on it, with
# accessibility switched on for every toolkit that starts inside. Everything started here is
# stopped afterwards.
#
#   session.sh COMMAND [ARGUMENTS...]
#
# PENWRIGHT_TEST_WM=openbox runs the openbox window manager on the display first, as on a real
# desktop (windows are then activated through it, and _NET_ACTIVE_WINDOW exists).
# PENWRIGHT_TEST_KEYRING=1 also starts a Secret Service (gnome-keyring) with an unlocked keyring.
# PENWRIGHT_TEST_TRAY=1 also starts a tray (a StatusNotifier host) that programs can put icons in.
#
# Exits with the command's status; 77 (skipped, reason printed) when no X display can start.
set -euo pipefail

if [[ "${1:-}" == --inside ]]; then
  # Inside the private session bus: bring up the accessibility bus, then run the command.
  shift
  # The bus daemons' activation chatter went to a log; the command gets the real stderr back.
  exec 2>&4 4>&-
  # shellcheck source=../support/accessibility-bus.sh
  source "$(dirname "${BASH_SOURCE[0]}")/../support/accessibility-bus.sh"
  case "${PENWRIGHT_TEST_WM:-}" in
  "") ;;
  openbox)
    openbox --sm-disable >"$XDG_RUNTIME_DIR/openbox.log" 2>&1 &
    # It manages windows once it has announced itself on the root window.
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
      sleep 0.05
    done
    if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
      echo "session.sh: openbox did not start:" >&2
      cat "$XDG_RUNTIME_DIR/openbox.log" >&2
      exit 1
    fi
    ;;
  *)
    echo "session.sh: unknown window manager '$PENWRIGHT_TEST_WM' (only openbox)" >&2
    exit 64
    ;;
  esac
  # PENWRIGHT_TEST_KEYRING=1: a Secret Service with an unlocked login keyring (empty
  # password), for the application's vault key.
  if [[ "${PENWRIGHT_TEST_KEYRING:-}" == 1 ]]; then
    echo "" | gnome-keyring-daemon --foreground --components=secrets --unlock \
      >/dev/null 2>"$XDG_RUNTIME_DIR/keyring.log" &
    for _ in $(seq 100); do
      gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets 2>/dev/null |
        grep -q true && break
      sleep 0.05
    done
  fi
  if [[ "${PENWRIGHT_TEST_TRAY:-}" == 1 ]]; then
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/../support/status_notifier_host.py" \
      >"$XDG_RUNTIME_DIR/tray.log" 2>&1 &
    for _ in $(seq 100); do
      grep -qs '^ready' "$XDG_RUNTIME_DIR/tray.log" && break
      sleep 0.05
    done
    if ! grep -q '^ready' "$XDG_RUNTIME_DIR/tray.log"; then
      echo "session.sh: the tray did not start:" >&2
      cat "$XDG_RUNTIME_DIR/tray.log" >&2
      exit 1
    fi
  fi
  # Tells the desktop tests they run here.
  export PENWRIGHT_TEST_DESKTOP=1
  status=0
  "$@" || status=$?
  exit "$status"
fi

(($# > 0)) || {
  echo "usage: session.sh COMMAND [ARGUMENTS...]" >&2
  exit 64
}
# Listing a test binary's tests touches no desktop.
for argument in "$@"; do
  if [[ "$argument" == --gtest_list_tests ]]; then
    exec "$@"
  fi
done
# Only a display that cannot start skips the tests; anything else missing is an error.
if ! command -v Xvfb >/dev/null; then
  echo "SKIPPED: Xvfb is not installed (scripts/install-deps installs it)"
  exit 77
fi
tools=(dbus-run-session dbus-daemon gdbus setsid /usr/libexec/at-spi-bus-launcher)
[[ -n "${PENWRIGHT_TEST_WM:-}" ]] && tools+=("$PENWRIGHT_TEST_WM" xprop)
for tool in "${tools[@]}"; do
  if ! command -v "$tool" >/dev/null; then
    echo "session.sh: $tool is missing (scripts/install-deps installs it)" >&2
    exit 1
  fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/penwright-desktop.XXXXXX")
xvfb_pid=""
session_pid=""
# shellcheck source=../support/end-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/end-session.sh"
cleanup() {
  # The session runs in a process group of its own: the command, the applications it started,
  # the bus daemons, the portals and the accessibility launcher all go with it.
  if [[ -n "$xvfb_pid" ]]; then
    end_session "$session_pid" ""
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  end_session "$session_pid" "$scratch"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# shellcheck source=../support/private-home.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/private-home.sh"
private_home "$scratch"
export GDK_BACKEND=x11 QT_QPA_PLATFORM=xcb

# Xvfb picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
  3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s "$scratch/display" ]] && break
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    break
  fi
  sleep 0.05
done
if [[ ! -s "$scratch/display" ]]; then
  echo "SKIPPED: Xvfb could not start:"
  cat "$scratch/xvfb.log"
  exit 77
fi
export DISPLAY=":$(head -n1 "$scratch/display")"

self="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"
# A child, not exec: the cleanup above must still run when the session ends, also when this
# script is told to stop (ctest's timeout) while waiting.
setsid dbus-run-session -- "$self" --inside "$@" <&0 4>&2 2>"$scratch/dbus.log" &
session_pid=$!
status=0
wait "$session_pid" || status=$?
exit "$status"
