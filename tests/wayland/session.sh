#!/usr/bin/env bash
# Runs a command on a private headless Wayland desktop, never the user's: sway on its headless
# backend (a wlroots compositor: data-control and virtual-keyboard are there), a fresh HOME and
# XDG folders, a private D-Bus session bus and the accessibility (AT-SPI) bus on it, with
# accessibility switched on for every toolkit that starts inside. Everything started here is
# stopped afterwards.
#
#   session.sh COMMAND [ARGUMENTS...]
#
# The command sees WAYLAND_DISPLAY and SWAYSOCK, no DISPLAY, and GDK_BACKEND=wayland.
# PENWRIGHT_TEST_XWAYLAND=1 also starts XWayland and sets DISPLAY (X11 clients beside the
# native ones; Qt has no Wayland platform plugin here unless qt6-wayland is installed).
# sway refuses to run as root: run as root, this script creates (once) the unprivileged system
# user "penwright-test" and runs sway and the command as that user; the command and the build
# tree must then be readable by it.
#
# Exits with the command's status; 77 (skipped, reason printed) when sway is missing or cannot
# start.
set -euo pipefail

self="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"

if [[ "${1:-}" == --inside ]]; then
  # Inside the private session bus: the accessibility bus, then sway, then the command.
  shift
  # The bus daemons' activation chatter went to a log; the command gets the real stderr back.
  exec 2>&4 4>&-
  # shellcheck source=../support/accessibility-bus.sh
  source "$(dirname "${BASH_SOURCE[0]}")/../support/accessibility-bus.sh"

  # sway writes its socket's name once it accepts clients (its `exec` runs then).
  ready="$XDG_RUNTIME_DIR/sway-ready"
  config="$XDG_RUNTIME_DIR/sway.config"
  xwayland=disable
  [[ "${PENWRIGHT_TEST_XWAYLAND:-}" == 1 ]] && xwayland=force
  cat >"$config" <<CONFIG
output * mode 1280x1024
xwayland $xwayland
exec printf '%s\\n%s\\n%s\\n' "\$WAYLAND_DISPLAY" "\$SWAYSOCK" "\${DISPLAY:-}" >"$ready.new" && mv "$ready.new" "$ready"
CONFIG
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$config" >"$XDG_RUNTIME_DIR/sway.log" 2>&1 &
  sway_pid=$!
  for _ in $(seq 200); do
    [[ -s "$ready" ]] && break
    kill -0 "$sway_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [[ ! -s "$ready" ]]; then
    echo "SKIPPED: sway could not start:"
    tail -n 20 "$XDG_RUNTIME_DIR/sway.log"
    exit 77
  fi
  WAYLAND_DISPLAY=$(sed -n 1p "$ready")
  SWAYSOCK=$(sed -n 2p "$ready")
  export WAYLAND_DISPLAY SWAYSOCK
  if [[ -n "$(sed -n 3p "$ready")" ]]; then
    export DISPLAY="$(sed -n 3p "$ready")"
  fi
  # Tells the tests they run here.
  export PENWRIGHT_TEST_WAYLAND=1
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
if ! command -v sway >/dev/null; then
  echo "SKIPPED: sway is not installed (scripts/install-deps installs it)"
  exit 77
fi
tools=(dbus-run-session dbus-daemon gdbus setsid /usr/libexec/at-spi-bus-launcher)
for tool in "${tools[@]}"; do
  if ! command -v "$tool" >/dev/null; then
    echo "session.sh: $tool is missing (scripts/install-deps installs it)" >&2
    exit 1
  fi
done

# shellcheck source=../support/test-user.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/test-user.sh"
become_test_user "$self" session.sh "$@"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/penwright-wayland.XXXXXX")
session_pid=""
# shellcheck source=../support/end-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/end-session.sh"
cleanup() {
  # The session runs in a process group of its own: the command, the applications it started,
  # sway, the bus daemons, the portals and the accessibility launcher all go with it.
  end_session "$session_pid" "$scratch"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# shellcheck source=../support/private-home.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/private-home.sh"
private_home "$scratch"
export GDK_BACKEND=wayland QT_QPA_PLATFORM=wayland XDG_SESSION_TYPE=wayland

# A child, not exec: the cleanup above must still run when the session ends, also when this
# script is told to stop (ctest's timeout) while waiting.
setsid dbus-run-session -- "$self" --inside "$@" <&0 4>&2 2>"$scratch/dbus.log" &
session_pid=$!
status=0
wait "$session_pid" || status=$?
exit "$status"
