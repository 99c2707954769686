# Sourced by the test desktops' session scripts: ends a session that runs in a process group of
# its own and removes its scratch folder.
#
#   end_session GROUP SCRATCH
#
# The group is asked to end, given a bounded moment (a compositor saves its settings into the
# scratch folder on the way out), then killed. What its programs mounted under the scratch
# folder (the document portal's FUSE folder at $XDG_RUNTIME_DIR/doc) is unmounted before the
# folder goes: a mount point cannot be removed.
end_session() {
  local group=$1 scratch=$2
  if [[ -n "$group" ]]; then
    kill -TERM -- "-$group" 2>/dev/null || true
    for _ in $(seq 50); do
      ps -e -o pgid=,stat= | awk -v group="$group" \
        '$1 == group && $2 !~ /^Z/ { alive = 1 } END { exit !alive }' || break
      sleep 0.1
    done
    kill -KILL -- "-$group" 2>/dev/null || true
  fi
  [[ -n "$scratch" && -d "$scratch" ]] || return 0
  local mounts
  mounts=$(awk -v root="$scratch/" 'index($2, root) == 1 { print $2 }' /proc/self/mounts)
  while read -r mount; do
    [[ -n "$mount" ]] || continue
    fusermount3 -u -z "$mount" 2>/dev/null || fusermount -u -z "$mount" 2>/dev/null ||
      umount -l "$mount" 2>/dev/null || true
  done <<<"$mounts"
  rm -rf "$scratch"
}
