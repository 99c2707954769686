#!/usr/bin/env bash
# Idle cost of the desktop program on a private headless desktop: CPU (share of one core),
# wakeups and PSS of `penwright --hidden` with an onboarded vault of 5,000 clipboard entries,
# in the tray of the session (a StatusNotifier host), beside a minimal Qt program of ours (hidden
# window + tray icon) idle, and the same waking every 2 s like Penwright's focus tick, measured
# in the same run; with a PSS breakdown by mapping (Qt, ICU, Tesseract, heap, other).
#
#   bench/idle_cost.sh [BUILD_DIR] [--window SECONDS] [--slices N] [--entries N] [--paused]
#                      [--top N]   (also the N mappings with the most PSS)
#
# BUILD_DIR defaults to build/ci when it exists, else build/dev; the window to 300 s.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/bench/build_dir.sh"
build=""
if [[ $# -gt 0 && "$1" != --* ]]; then
  build="$1"
  shift
fi
build="$(bench_build_dir "$build" src/penwright src/penwright-cli bench/penwright_idle_anchor)"
echo "build: $build"
PENWRIGHT_TEST_KEYRING=1 PENWRIGHT_TEST_TRAY=1 PENWRIGHT_TEST_WM="${PENWRIGHT_TEST_WM-openbox}" \
  "$root/tests/desktop/session.sh" python3 "$root/bench/idle/idle_cost.py" \
  "$build/src/penwright" "$build/src/penwright-cli" "$build/bench/penwright_idle_anchor" "$@"
