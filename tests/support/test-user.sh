# Sourced by the session scripts whose desktop must not run as root (sway, gnome-shell, KWin).
#
#   become_test_user SCRIPT NAME COMMAND [ARGUMENTS...]
#
# Run as root: creates (once) the unprivileged system user "penwright-test", checks that it can
# run COMMAND, and runs SCRIPT with COMMAND as that user in place of this process. NAME is the
# script's name for messages. Exits 77 (skipped) when the user cannot be created, 1 when it
# cannot run the command. Does nothing when not root.
become_test_user() {
  local script=$1 name=$2 user=penwright-test
  shift 2
  [[ "$(id -u)" == 0 ]] || return 0
  # Sessions started side by side (ctest -j) may race to create it: the loser retries.
  for _ in $(seq 20); do
    id -u "$user" >/dev/null 2>&1 && break
    useradd --system --user-group --no-create-home --home-dir /nonexistent \
      --shell /usr/sbin/nologin "$user" 2>/dev/null || sleep 0.1
  done
  if ! id -u "$user" >/dev/null 2>&1; then
    echo "SKIPPED: running as root and the user $user could not be created"
    exit 77
  fi
  if [[ "$1" == */* ]] && ! setpriv --reuid="$user" --regid="$user" --init-groups -- \
    test -x "$1"; then
    echo "$name: $user cannot run $1 (the build tree must be readable by others)" >&2
    exit 1
  fi
  # XWayland puts its sockets there; only root may make the shared, sticky folder.
  [[ -d /tmp/.X11-unix ]] || mkdir -m 1777 /tmp/.X11-unix
  exec setpriv --reuid="$user" --regid="$user" --init-groups -- \
    env USER="$user" LOGNAME="$user" "$script" "$@"
}
