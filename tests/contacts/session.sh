#!/usr/bin/env bash
# Runs the address book tests in one scenario on a private session bus, never the user's: a
# fresh HOME and XDG folders, where Evolution Data Server keeps a fresh "Personal" book.
#
#   session.sh SCENARIO TEST_BINARY
#
# Scenarios: service (the bus starts the source registry and the address-book factory on
# demand, from their D-Bus service files), no-service (a bus that can start nothing).
# Exit status 77 means skipped; the reason is printed.
set -euo pipefail

registry=org.gnome.evolution.dataserver.Sources5
factory=org.gnome.evolution.dataserver.AddressBook10

if [[ "${1:-}" == --inside ]]; then
  scenario=$2
  binary=$3
  if [[ "$scenario" == service ]]; then
    # A ping starts each service; the first start sets up the built-in books.
    for name in "$registry" "$factory"; do
      if ! gdbus call --session --timeout 20 --dest "$name" \
        --object-path / --method org.freedesktop.DBus.Peer.Ping \
        >/dev/null 2>"$XDG_RUNTIME_DIR/start.log"; then
        echo "SKIPPED: $name could not start:"
        cat "$XDG_RUNTIME_DIR/start.log"
        exit 77
      fi
    done
  fi
  case "$scenario" in
  service) filter='EvolutionDataServerTest.*' ;;
  no-service) filter='WithoutTheServiceTest.*' ;;
  esac
  status=0
  PENWRIGHT_CONTACTS_SCENARIO=$scenario "$binary" --gtest_filter="$filter" || status=$?
  exit "$status"
fi

scenario=${1:?scenario}
binary=${2:?test binary}
for tool in dbus-run-session dbus-daemon gdbus; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (scripts/install-deps installs it)"
    exit 77
  fi
done
if [[ "$scenario" == service && ! -x /usr/libexec/evolution-addressbook-factory ]]; then
  echo "SKIPPED: evolution-data-server is not installed (scripts/install-deps installs it)"
  exit 77
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/penwright-contacts.XXXXXX")
session_pid=""
cleanup() {
  # The services started by the bus leave with the session's process group.
  if [[ -n "$session_pid" ]]; then
    kill -TERM -- "-$session_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
export HOME=$scratch/home
export XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache
export XDG_RUNTIME_DIR=$scratch/run
export GSETTINGS_BACKEND=memory
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
mkdir -m 0700 "$XDG_RUNTIME_DIR"

self="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"
# shellcheck source=../support/bus-without-activation.sh
source "$(dirname "$self")/../support/bus-without-activation.sh"
case "$scenario" in
service)
  setsid dbus-run-session -- "$self" --inside "$scenario" "$binary" \
    2> >(grep -v -e '^dbus-daemon\[' >&2) &
  ;;
no-service)
  # A session bus that can start nothing, so no address-book service can appear on it.
  write_bus_without_activation "$scratch/bus.conf"
  setsid dbus-run-session --config-file="$scratch/bus.conf" -- "$self" --inside "$scenario" \
    "$binary" 2> >(grep -v -e '^dbus-daemon\[' >&2) &
  ;;
*)
  echo "unknown scenario: $scenario" >&2
  exit 64
  ;;
esac
session_pid=$!
status=0
wait "$session_pid" || status=$?
exit "$status"
