#!/usr/bin/env bash
# Runs a command on a private headless KDE Plasma desktop, never the user's: KWin on its virtual
# backend (data-control is there) with XWayland beside it, a fresh HOME and XDG folders, a
# private D-Bus session bus with the accessibility (AT-SPI) bus on it and the desktop portal
# (xdg-desktop-portal with its KDE backend: RemoteDesktop, GlobalShortcuts) started there on
# first use, with accessibility switched on for every toolkit that starts inside. Everything
# started here is stopped afterwards.
#
#   kde-session.sh COMMAND [ARGUMENTS...]
#
# The command sees WAYLAND_DISPLAY, DISPLAY and XAUTHORITY (XWayland), GDK_BACKEND=wayland,
# QT_QPA_PLATFORM=wayland, MOZ_ENABLE_WAYLAND=1, XDG_CURRENT_DESKTOP=KDE,
# PENWRIGHT_TEST_WAYLAND=1 and PENWRIGHT_TEST_PORTAL_DESKTOP=kde.
# KWin is meant to run as a normal user: run as root, this script creates (once) the
# unprivileged system user "penwright-test" and runs KWin and the command as that user; the
# command and the build tree must then be readable by it.
#
# Exits with the command's status; 77 (skipped, reason printed) when kwin_wayland is missing or
# cannot start.
set -euo pipefail

self="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"

if [[ "${1:-}" == --inside ]]; then
  # Inside the private session bus: the accessibility bus, then KWin, then the command.
  shift
  # The bus daemons' activation chatter (the services they start print on both) went to a log;
  # the command gets the real stdout and stderr back.
  exec 1>&3 3>&- 2>&4 4>&-
  # shellcheck source=../support/accessibility-bus.sh
  source "$(dirname "${BASH_SOURCE[0]}")/../support/accessibility-bus.sh"

  # KWin starts the programs named after its options once Wayland and XWayland accept clients,
  # with WAYLAND_DISPLAY and DISPLAY set (XAUTHORITY too when XWayland checks cookies; KWin 5.27's
  # does not): this one writes them down.
  ready="$XDG_RUNTIME_DIR/kwin-ready"
  announce="$XDG_RUNTIME_DIR/kwin-ready.sh"
  cat >"$announce" <<ANNOUNCE
#!/bin/sh
printf '%s\\n%s\\n%s\\n' "\$WAYLAND_DISPLAY" "\${DISPLAY:-}" "\${XAUTHORITY:-}" >"$ready.new"
mv "$ready.new" "$ready"
ANNOUNCE
  chmod +x "$announce"
  # The copy made outside (see below), without the file capability this sandbox refuses.
  "$KDE_SESSION_KWIN" --virtual --width 1280 --height 1024 --xwayland \
    --socket wayland-penwright --no-lockscreen --no-kactivities "$announce" \
    >"$XDG_RUNTIME_DIR/kwin.log" 2>&1 &
  kwin_pid=$!
  unset KDE_SESSION_KWIN
  for _ in $(seq 300); do
    [[ -s "$ready" ]] && break
    kill -0 "$kwin_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [[ ! -s "$ready" ]] || [[ -z "$(sed -n 2p "$ready")" ]]; then
    echo "SKIPPED: kwin_wayland could not start (with XWayland):"
    tail -n 20 "$XDG_RUNTIME_DIR/kwin.log"
    exit 77
  fi
  WAYLAND_DISPLAY=$(sed -n 1p "$ready")
  DISPLAY=$(sed -n 2p "$ready")
  XAUTHORITY=$(sed -n 3p "$ready")
  export WAYLAND_DISPLAY DISPLAY XAUTHORITY
  [[ -n "$XAUTHORITY" ]] || unset XAUTHORITY
  # The session bus was started before KWin: the services it starts on first use (the portal
  # and its KDE backend, which aborts without a display) learn the displays now.
  environment="{'WAYLAND_DISPLAY': '$WAYLAND_DISPLAY', 'DISPLAY': '$DISPLAY'"
  [[ -n "${XAUTHORITY:-}" ]] && environment+=", 'XAUTHORITY': '$XAUTHORITY'"
  environment+="}"
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.UpdateActivationEnvironment "$environment" >/dev/null
  # Tells the tests they run here, and on which desktop.
  export PENWRIGHT_TEST_WAYLAND=1 PENWRIGHT_TEST_PORTAL_DESKTOP=kde
  status=0
  "$@" || status=$?
  exit "$status"
fi

(($# > 0)) || {
  echo "usage: kde-session.sh COMMAND [ARGUMENTS...]" >&2
  exit 64
}
# Listing a test binary's tests touches no desktop.
for argument in "$@"; do
  if [[ "$argument" == --gtest_list_tests ]]; then
    exec "$@"
  fi
done
kwin=$(command -v kwin_wayland || true)
if [[ -z "$kwin" ]]; then
  echo "SKIPPED: kwin_wayland is not installed (scripts/install-deps installs it)"
  exit 77
fi
tools=(dbus-run-session dbus-daemon gdbus setsid /usr/libexec/at-spi-bus-launcher)
for tool in "${tools[@]}"; do
  if ! command -v "$tool" >/dev/null; then
    echo "kde-session.sh: $tool is missing (scripts/install-deps installs it)" >&2
    exit 1
  fi
done

# shellcheck source=../support/test-user.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/test-user.sh"
become_test_user "$self" kde-session.sh "$@"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/penwright-kde.XXXXXX")
session_pid=""
# shellcheck source=../support/end-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/end-session.sh"
cleanup() {
  # The session runs in a process group of its own: the command, the applications it started,
  # KWin and XWayland, the portals, the bus daemons and the accessibility launcher all go with
  # it. KWin saves its shortcuts into the scratch folder on the way out.
  end_session "$session_pid" "$scratch"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# shellcheck source=../support/private-home.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/private-home.sh"
private_home "$scratch"
export GDK_BACKEND=wayland QT_QPA_PLATFORM=wayland MOZ_ENABLE_WAYLAND=1
# The portal picks its KDE backend by the desktop's name.
export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5
mkdir -p "$scratch/bin"
# Debian's kwin_wayland carries the file capability cap_sys_resource, which a sandbox may refuse
# to execute ("Operation not permitted"); a plain copy has none. It keeps its name: KWin's
# platform plugin checks it.
cp "$kwin" "$scratch/bin/kwin_wayland"
export KDE_SESSION_KWIN=$scratch/bin/kwin_wayland

# A child, not exec: the cleanup above must still run when the session ends, also when this
# script is told to stop (ctest's timeout) while waiting.
setsid dbus-run-session -- "$self" --inside "$@" <&0 3>&1 4>&2 >"$scratch/dbus.log" 2>&1 &
session_pid=$!
status=0
wait "$session_pid" || status=$?
exit "$status"
