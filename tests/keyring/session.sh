#!/usr/bin/env bash
# Runs the keyring tests in one scenario against a private Secret Service, never the user's:
# a fresh HOME and XDG folders, a private D-Bus session, and gnome-keyring started inside it.
#
#   session.sh SCENARIO TEST_BINARY
#
# Scenarios: unlocked | locked (an unlocked login keyring, locked by the test itself),
# no-default-collection (the daemon runs but no keyring was ever set up), no-service (a bus
# without any Secret Service), no-bus (the session bus address leads nowhere).
# Exit status 77 means skipped; the reason is printed.
set -euo pipefail

if [[ "${1:-}" == --inside ]]; then
  # Inside the private session bus.
  scenario=$2
  binary=$3
  daemon_pid=""
  stop_daemon() {
    if [[ -n "$daemon_pid" ]]; then
      kill "$daemon_pid" 2>/dev/null || true
      wait "$daemon_pid" 2>/dev/null || true
    fi
  }
  trap stop_daemon EXIT

  if [[ "$scenario" == unlocked || "$scenario" == locked || "$scenario" == no-default-collection ]]; then
    daemon_args=(--foreground --components=secrets)
    if [[ "$scenario" != no-default-collection ]]; then
      # An empty line (not an empty input) makes the daemon create and unlock a login keyring
      # with an empty password.
      daemon_args+=(--unlock)
    fi
    echo "" | gnome-keyring-daemon "${daemon_args[@]}" >/dev/null 2>"$XDG_RUNTIME_DIR/daemon.log" &
    daemon_pid=$!
    for _ in $(seq 100); do
      if gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets 2>/dev/null |
        grep -q true; then
        break
      fi
      if ! kill -0 "$daemon_pid" 2>/dev/null; then
        echo "SKIPPED: gnome-keyring-daemon could not start:"
        cat "$XDG_RUNTIME_DIR/daemon.log"
        exit 77
      fi
      sleep 0.05
    done
    if ! gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets 2>/dev/null |
      grep -q true; then
      echo "SKIPPED: gnome-keyring-daemon did not appear on the session bus within 5 s:"
      cat "$XDG_RUNTIME_DIR/daemon.log"
      exit 77
    fi
  fi

  case "$scenario" in
  unlocked) filter='UnlockedKeyring.*' ;;
  locked) filter='LockedKeyring.*' ;;
  no-default-collection) filter='KeyringWithoutDefaultCollection.*' ;;
  no-service | no-bus) filter='NoSecretService.*' ;;
  esac
  suite_scenario=$scenario
  [[ "$scenario" == no-bus ]] && suite_scenario=no-service
  status=0
  PENWRIGHT_KEYRING_SCENARIO=$suite_scenario "$binary" --gtest_filter="$filter" || status=$?
  exit "$status"
fi

scenario=${1:?scenario}
binary=${2:?test binary}
for tool in dbus-run-session dbus-daemon gnome-keyring-daemon gdbus; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (scripts/install-deps installs it)"
    exit 77
  fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/penwright-keyring.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home
export XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache
export XDG_RUNTIME_DIR=$scratch/run
export GSETTINGS_BACKEND=memory
unset GNOME_KEYRING_CONTROL SSH_AUTH_SOCK
# No display: a keyring prompt must never appear on the developer's screen.
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
mkdir -m 0700 "$XDG_RUNTIME_DIR"

self="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"
# shellcheck source=../support/bus-without-activation.sh
source "$(dirname "$self")/../support/bus-without-activation.sh"
case "$scenario" in
unlocked | locked | no-default-collection)
  dbus-run-session -- "$self" --inside "$scenario" "$binary"
  ;;
no-service)
  # A session bus that can activate nothing, so no Secret Service can appear on it.
  write_bus_without_activation "$scratch/bus.conf"
  dbus-run-session --config-file="$scratch/bus.conf" -- "$self" --inside "$scenario" "$binary"
  ;;
no-bus)
  DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/no-bus-here" \
    "$self" --inside "$scenario" "$binary"
  ;;
*)
  echo "unknown scenario: $scenario" >&2
  exit 64
  ;;
esac
