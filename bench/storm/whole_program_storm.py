#!/usr/bin/python3
"""A copy storm against the whole desktop program: `penwright --hidden`, onboarded with N
clipboard entries, meets COPIES-PER-SECOND copies for SECONDS from another X client while this
script asks for its D-Bus Status property every 20 ms. The anchor is the same Status calls
before the storm, in the same run. Afterwards the program is stopped (SIGTERM), the vault is
read back (it must load and hold at most the history limit) and the program is started again
until it answers.

Runs inside tests/desktop/session.sh with PENWRIGHT_TEST_KEYRING=1 and PENWRIGHT_TEST_TRAY=1
(bench/storm.sh does that). Arguments: PENWRIGHT PENWRIGHT_CLI COPIER [--seconds S] [--rate R]
[--entries N]. Prints counts and times only, never a value.
"""
import argparse
import json
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "idle"))
from idle_cost import counters, seed_vault, wait_until  # noqa: E402

SERVICE = "com.penwright.app"
OBJECT = "/com/penwright/app"
STATUS_EVERY_SECONDS = 0.02
# The main loop must answer within this throughout the storm.
TARGET_STATUS_MS = 100.0


class StatusProbe:
    """Asks for the Status property every 20 ms on its own thread and keeps each answer's time
    (milliseconds) with the phase it was asked in; a call that fails counts as missing."""

    def __init__(self):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.phase = "before"
        self.times = {}
        self.failed = {}
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self.run, daemon=True)

    def ask(self):
        began = time.perf_counter()
        self.bus.call_sync(SERVICE, OBJECT, "org.freedesktop.DBus.Properties", "Get",
                           GLib.Variant("(ss)", (SERVICE, "Status")), None,
                           Gio.DBusCallFlags.NONE, 5000, None)
        return (time.perf_counter() - began) * 1000.0

    def run(self):
        while not self.stopping.is_set():
            phase = self.phase
            try:
                self.times.setdefault(phase, []).append(self.ask())
            except GLib.Error:
                self.failed[phase] = self.failed.get(phase, 0) + 1
            self.stopping.wait(STATUS_EVERY_SECONDS)


def summary(samples):
    if not samples:
        return "no answers"
    ordered = sorted(samples)
    p95 = ordered[int(0.95 * (len(ordered) - 1))]
    return "median %7.2f  p95 %7.2f  max %7.2f ms  (%d calls)" % (
        statistics.median(ordered), p95, ordered[-1], len(ordered))


def read_vault(cli, folder):
    result = subprocess.run([cli, "vault", "read", os.path.join(folder, "Penwright.vault")],
                            capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        return None
    return json.loads(result.stdout)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("penwright")
    parser.add_argument("cli")
    parser.add_argument("copier", help="penwright_capture_latency (its --copy mode)")
    parser.add_argument("--seconds", type=int, default=10)
    parser.add_argument("--rate", type=int, default=1000, help="copies a second")
    parser.add_argument("--entries", type=int, default=5000, help="entries, and the limit")
    args = parser.parse_args()

    folder = tempfile.mkdtemp(prefix="penwright-storm-")
    os.environ["PENWRIGHT_DATA_DIR"] = folder
    seed_vault(args.cli, folder, args.entries)
    limit = read_vault(args.cli, folder)["settings"]["historyLimit"]

    def answers():
        return subprocess.run([args.cli, "app", "status"], capture_output=True,
                              timeout=30).returncode == 0

    program = subprocess.Popen([args.penwright, "--hidden"])
    probe = None
    try:
        wait_until(answers, "Penwright to answer")
        time.sleep(3)
        probe = StatusProbe()
        probe.thread.start()
        time.sleep(5)
        probe.phase = "storm"
        cpu_before = counters(program.pid)[0]
        storm_began = time.monotonic()
        copier = subprocess.run([args.copier, "--copy", str(args.rate * args.seconds),
                                 str(1_000_000 // args.rate)],
                                capture_output=True, text=True, timeout=args.seconds * 10 + 60)
        storm_seconds = time.monotonic() - storm_began
        cpu_storm = counters(program.pid)[0] - cpu_before
        probe.phase = "after"
        time.sleep(5)
        probe.stopping.set()
        probe.thread.join()
        if program.poll() is not None:
            raise SystemExit("storm: Penwright ended during the storm")
        program.send_signal(signal.SIGTERM)
        program.wait(timeout=60)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    copied = copier.stdout.split()
    data = read_vault(args.cli, folder)
    if data is None:
        raise SystemExit("storm: the vault did not load after the storm")
    kept = data["clipboard"]
    storm_kept = sum(1 for entry in kept if entry.get("originalText", "").startswith("storm copy"))

    restarted = subprocess.Popen([args.penwright, "--hidden"])
    began = time.monotonic()
    try:
        wait_until(answers, "Penwright to answer again")
        reload_seconds = time.monotonic() - began
    finally:
        restarted.send_signal(signal.SIGTERM)
        restarted.wait(timeout=60)

    print("storm: %s copies in %.1f s, %s asked for by Penwright; %d clipboard entries before "
          "(history limit %d)" % (copied[1], storm_seconds, copied[3], args.entries, limit))
    print("Penwright CPU during the storm: %.0f%% of a core" % (cpu_storm / storm_seconds * 100))
    print("D-Bus Status round trip, every %d ms:" % (STATUS_EVERY_SECONDS * 1000))
    for phase, title in (("before", "before (anchor)"), ("storm", "during the storm"),
                         ("after", "after")):
        failures = probe.failed.get(phase, 0)
        print("  %-17s %s%s" % (title, summary(probe.times.get(phase, [])),
                                ", %d failed" % failures if failures else ""))
    storm_times = probe.times.get("storm", [])
    before = statistics.median(probe.times.get("before", [0]))
    worst = max(storm_times) if storm_times else float("inf")
    print("  storm/anchor: median %.2fx" % (statistics.median(storm_times) / before
                                            if storm_times and before > 0 else 0))
    print("vault after: loads, %d entries (%d from the storm), limit %d: %s" %
          (len(kept), storm_kept, limit, "held" if len(kept) <= limit else "EXCEEDED"))
    print("restart: answered after %.2f s" % reload_seconds)
    print("target: Status answered within %.0f ms throughout: %s (worst %.1f ms)" %
          (TARGET_STATUS_MS, "met" if worst <= TARGET_STATUS_MS and
           not probe.failed.get("storm") else "NOT met", worst))
    return 0


if __name__ == "__main__":
    sys.exit(main())
