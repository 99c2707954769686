#!/usr/bin/env bash
# A copy storm (1,000 copies a second for 10 s) against the whole desktop program, hidden in the
# tray with an onboarded vault of 5,000 clipboard entries, while its D-Bus Status is asked every
# 20 ms: how long the answers take before and during the storm, whether the history limit held
# and whether the vault loads afterwards.
#
#   bench/storm.sh [BUILD_DIR] [--seconds S] [--rate COPIES_PER_SECOND] [--entries N]
#
# BUILD_DIR defaults to build/ci when it exists, else build/dev.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/bench/build_dir.sh"
build=""
if [[ $# -gt 0 && "$1" != --* ]]; then
  build="$1"
  shift
fi
build="$(bench_build_dir "$build" src/penwright src/penwright-cli tests/penwright_capture_latency)"
echo "build: $build"
PENWRIGHT_TEST_KEYRING=1 PENWRIGHT_TEST_TRAY=1 PENWRIGHT_TEST_WM="${PENWRIGHT_TEST_WM-openbox}" \
  "$root/tests/desktop/session.sh" /usr/bin/python3 "$root/bench/storm/whole_program_storm.py" \
  "$build/src/penwright" "$build/src/penwright-cli" "$build/tests/penwright_capture_latency" "$@"
