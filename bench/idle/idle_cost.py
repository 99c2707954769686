#!/usr/bin/python3
"""Idle cost of the desktop program: CPU, wakeups and PSS of `penwright --hidden` started with
an onboarded vault of N clipboard entries, against a minimal Qt program of our own (a hidden
window and a tray icon) idling beside it in the same run, and the same program woken every 2 s
for nothing (the floor of a program with Penwright's focus tick).

Runs inside tests/desktop/session.sh with PENWRIGHT_TEST_KEYRING=1 and PENWRIGHT_TEST_TRAY=1
(bench/idle_cost.sh does that). Arguments: PENWRIGHT PENWRIGHT_CLI ANCHOR [--window SECONDS]
[--slices N] [--entries N] [--settle SECONDS] [--paused] [--top N]. Prints counts, times and
sizes only, never a value.
"""
import argparse
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time
import uuid

# A typical clipboard manager on this kind of machine (the outside reference).
REFERENCE_CPU_PERCENT = 0.017
REFERENCE_PSS_MIB = 50.0
# What Penwright must not exceed.
TARGET_CPU_PERCENT = 0.02
TARGET_PSS_MIB = 50.0
# Penwright looks at the focused control this often whatever happens (its safety net).
FOCUS_TICK_SECONDS = 2

UNIX_TO_REFERENCE = 978307200.0
TICKS = os.sysconf("SC_CLK_TCK")


def seed_vault(cli, folder, entries):
    """An onboarded vault with `entries` clipboard entries of varied made-up text, written with
    the keyring's key through the command-line tool."""
    now = time.time() - UNIX_TO_REFERENCE
    rng = random.Random(7)
    words = ("order invoice shipped meeting moved street road call parcel account note draft "
             "review lunch ticket booking flight hotel receipt project budget").split()
    clipboard = []
    for i in range(entries):
        text = " ".join(rng.choice(words) for _ in range(rng.randint(3, 120)))
        entry = {"id": str(uuid.UUID(int=rng.getrandbits(128))).upper(),
                 "originalText": "%s #%d" % (text, i),
                 "createdAt": now - i * 37.0,
                 "sourceApplicationName": "Mail",
                 "sourceBundleIdentifier": "org.example.mail"}
        if i % 3 == 0:
            entry["values"] = [{"id": str(uuid.UUID(int=rng.getrandbits(128))).upper(),
                                "type": "phone", "value": "+44 113 496 %04d" % (i % 10000),
                                "confidence": 70}]
        clipboard.append(entry)
    document = {"schemaVersion": 1, "profiles": [], "activeProfileID": str(uuid.uuid4()).upper(),
                "clipboard": clipboard, "activity": [], "learnedMappings": [],
                "settings": {"historyLimit": entries, "retention": "Monthly",
                             "automaticUpdateCheck": False},
                "onboardingCompleted": True}
    normalized = subprocess.run([cli, "appdata", "normalize"], input=json.dumps(document),
                                capture_output=True, text=True, check=True).stdout
    data = json.loads(normalized)
    data["activeProfileID"] = data["profiles"][0]["id"]
    vault = os.path.join(folder, "Penwright.vault")
    subprocess.run([cli, "vault", "write", vault], input=json.dumps(data), capture_output=True,
                   text=True, check=True)
    check = subprocess.run([cli, "vault", "read", vault], capture_output=True, text=True,
                           check=True).stdout
    stored = len(json.loads(check)["clipboard"])
    if stored != entries:
        raise SystemExit("idle_cost: the vault holds %d entries, not %d" % (stored, entries))


def family(pid):
    """The process and every descendant."""
    result, queue = [], [pid]
    while queue:
        current = queue.pop()
        result.append(current)
        try:
            with open("/proc/%d/task/%d/children" % (current, current)) as children:
                queue.extend(int(child) for child in children.read().split())
        except OSError:
            pass
    return result


def counters(pid):
    """(CPU seconds, context switches) of the process and its descendants, all threads: on-CPU
    time from schedstat (nanoseconds), switches voluntary and not."""
    cpu, switches = 0.0, 0
    for member in family(pid):
        try:
            tasks = os.listdir("/proc/%d/task" % member)
        except OSError:
            continue
        for task in tasks:
            base = "/proc/%d/task/%s/" % (member, task)
            try:
                with open(base + "schedstat") as stat:
                    cpu += int(stat.read().split()[0]) / 1e9
                with open(base + "status") as status:
                    for line in status:
                        if line.startswith(("voluntary_ctxt_switches",
                                            "nonvoluntary_ctxt_switches")):
                            switches += int(line.split()[1])
            except OSError:
                continue
    return cpu, switches


def threads(pid):
    return sum(len(os.listdir("/proc/%d/task" % member)) for member in family(pid))


def category(path):
    name = os.path.basename(path)
    if name.startswith("libQt6") or "/qt6/plugins/" in path:
        return "Qt libraries"
    if name.startswith(("libicu",)):
        return "ICU"
    if name.startswith(("libtesseract", "liblept", "libgomp")) or path.endswith(".traineddata"):
        return "Tesseract"
    if path in ("[heap]", "") or path.startswith("[anon") or path.startswith("[stack"):
        return "heap (every malloc), stacks"
    if path.startswith(("/usr/lib", "/lib")) and ".so" in name:
        return "other libraries"
    if path.startswith("/"):
        return "fonts and other files"
    return "other"


def pss_breakdown(pid, mappings=None):
    """PSS in KiB by category over the process and its descendants, and the total from
    smaps_rollup; `mappings`, when given, is filled with PSS per mapped path."""
    parts, total = {}, 0
    for member in family(pid):
        with open("/proc/%d/smaps_rollup" % member) as rollup:
            for line in rollup:
                if line.startswith("Pss:"):
                    total += int(line.split()[1])
        path = None
        with open("/proc/%d/smaps" % member) as smaps:
            for line in smaps:
                fields = line.split()
                if "-" in fields[0] and len(fields) >= 5 and not fields[0].endswith(":"):
                    path = " ".join(fields[5:])
                elif fields[0] == "Pss:":
                    key = category(path)
                    parts[key] = parts.get(key, 0) + int(fields[1])
                    if mappings is not None:
                        name = path or "[anon]"
                        mappings[name] = mappings.get(name, 0) + int(fields[1])
    return total, parts


def wait_until(condition, what, timeout=60.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.2)
    raise SystemExit("idle_cost: timed out waiting for " + what)


def settle(pids, quiet_seconds, limit=120.0):
    """Waits until every process used under 1 % of a core over `quiet_seconds` (start-up,
    loading the vault and drawing are over)."""
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        before = [counters(pid)[0] for pid in pids]
        time.sleep(quiet_seconds)
        after = [counters(pid)[0] for pid in pids]
        if all((a - b) / quiet_seconds < 0.01 for a, b in zip(after, before)):
            return
    print("note: still busy after %.0f s; measuring anyway" % limit, flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("penwright")
    parser.add_argument("cli")
    parser.add_argument("anchor")
    parser.add_argument("--window", type=float, default=300.0, help="seconds measured")
    parser.add_argument("--slices", type=int, default=10, help="medians over this many parts")
    parser.add_argument("--entries", type=int, default=5000)
    parser.add_argument("--settle", type=float, default=5.0, help="quiet seconds before")
    parser.add_argument("--paused", action="store_true",
                        help="pause watching first (penwright-cli app pause): what idle costs "
                        "without the clipboard and focus watchers")
    parser.add_argument("--top", type=int, default=0,
                        help="also list the N mapped paths with the most PSS")
    args = parser.parse_args()

    folder = tempfile.mkdtemp(prefix="penwright-idle-")
    os.environ["PENWRIGHT_DATA_DIR"] = folder
    seed_vault(args.cli, folder, args.entries)
    subject = subprocess.Popen([args.penwright, "--hidden"])
    # Qt's floor, and the floor of a program that wakes as often as Penwright's focus tick.
    processes = {"subject": subject, "anchor": subprocess.Popen([args.anchor]),
                 "ticking": subprocess.Popen([args.anchor, "--tick", str(FOCUS_TICK_SECONDS)])}
    try:
        wait_until(lambda: subprocess.run([args.cli, "app", "status"], capture_output=True,
                                          timeout=30).returncode == 0, "Penwright to answer")
        if args.paused:
            subprocess.run([args.cli, "app", "pause"], capture_output=True, timeout=30,
                           check=True)
        settle([process.pid for process in processes.values()], args.settle)
        slice_seconds = args.window / args.slices
        samples = {name: [] for name in processes}
        start = {name: counters(process.pid) for name, process in processes.items()}
        last, began = dict(start), time.monotonic()
        for _ in range(args.slices):
            time.sleep(slice_seconds)
            for name, process in processes.items():
                now = counters(process.pid)
                samples[name].append(((now[0] - last[name][0]) / slice_seconds * 100.0,
                                      (now[1] - last[name][1]) / slice_seconds))
                last[name] = now
        elapsed = time.monotonic() - began
        for process in processes.values():
            if process.poll() is not None:
                raise SystemExit("idle_cost: a measured program ended during the window")
        mappings = {}
        memory = {name: pss_breakdown(process.pid, mappings if name == "subject" else None)
                  for name, process in processes.items()}
        thread_counts = {name: threads(process.pid) for name, process in processes.items()}
    finally:
        for process in processes.values():
            process.terminate()
        for process in processes.values():
            process.wait(timeout=30)

    def median(name, index):
        return statistics.median(sample[index] for sample in samples[name])

    def whole(name, index):
        return (last[name][index] - start[name][index]) / elapsed * (100.0 if index == 0 else 1)

    def ratio(a, b):
        return "%.2f" % (a / b) if b > 0 else "n/a (0)"

    print("idle window %.0f s in %d slices, %d clipboard entries%s" %
          (elapsed, args.slices, args.entries, ", watching paused" if args.paused else ""))
    print("%-22s %12s %12s %8s %14s %8s" % ("", "penwright", "Qt anchor", "ratio",
                                          "anchor+%gs tick" % FOCUS_TICK_SECONDS, "ratio"))
    rows = (("CPU % of a core (med)", lambda name: median(name, 0), "%.4f"),
            ("CPU % of a core (all)", lambda name: whole(name, 0), "%.4f"),
            ("wakeups/s (median)", lambda name: median(name, 1), "%.2f"),
            ("PSS MiB", lambda name: memory[name][0] / 1024, "%.1f"),
            ("threads", lambda name: thread_counts[name], "%d"))
    for label, value, form in rows:
        ours, floor, ticking = value("subject"), value("anchor"), value("ticking")
        print("%-22s %12s %12s %8s %14s %8s" % (label, form % ours, form % floor,
                                               ratio(ours, floor), form % ticking,
                                               ratio(ours, ticking)))
    print("reference (typical clipboard manager): CPU %.3f %% of a core, PSS %.0f MiB" %
          (REFERENCE_CPU_PERCENT, REFERENCE_PSS_MIB))
    print("target: CPU <= %.2f %%, PSS <= %.0f MiB; penwright CPU %s, PSS %s" %
          (TARGET_CPU_PERCENT, TARGET_PSS_MIB,
           "met" if median("subject", 0) <= TARGET_CPU_PERCENT else "NOT met",
           "met" if memory["subject"][0] / 1024 <= TARGET_PSS_MIB else "NOT met"))
    print("PSS breakdown, MiB:   %12s %12s" % ("penwright", "Qt anchor"))
    keys = sorted(set(memory["subject"][1]) | set(memory["anchor"][1]))
    for key in keys:
        print("  %-20s %12.1f %12.1f" % (key, memory["subject"][1].get(key, 0) / 1024,
                                         memory["anchor"][1].get(key, 0) / 1024))
    if args.top > 0:
        print("largest mappings of penwright, KiB PSS:")
        for name, size in sorted(mappings.items(), key=lambda item: -item[1])[:args.top]:
            print("  %8d  %s" % (size, name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
