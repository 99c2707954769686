#!/usr/bin/python3
"""The end-to-end run with unique canary strings as the profile's e-mail address and as the
copies (a plain note and a sensitive address), in a private temporary folder. Afterwards the
canaries must appear nowhere but in the vault: not in anything a process printed (the run's
own output and that of every process it starts, which inherit it), not in any file under the
temporary folder (the data folder sits there too) other than the vault.

Runs inside tests/desktop/session.sh like end_to_end.py, with the same arguments. Prints where a
canary was found (which canary and which file), never the text around it.
"""
import os
import secrets
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
VAULT_SUFFIX = ".vault"


def canaries():
    tag = secrets.token_hex(6)
    return {
        "PENWRIGHT_E2E_EMAIL": "canary.profile.%s@canary.test" % tag,
        "PENWRIGHT_E2E_NOTE": "Canary note %s quartz lantern" % tag,
        "PENWRIGHT_E2E_SECRET": "canary.secret.%s@canary.test" % tag,
    }


def files_under(folder):
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            if os.path.isfile(path) and not os.path.islink(path):
                yield path


def leaks(blob, values):
    return [kind for kind, value in values.items() if value.encode() in blob]


def main():
    values = canaries()
    private_tmp = tempfile.mkdtemp(prefix="penwright-canary-")
    environment = dict(os.environ, TMPDIR=private_tmp, **values)
    run = subprocess.run([sys.executable, os.path.join(HERE, "end_to_end.py"), *sys.argv[1:4]],
                         env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         timeout=280)
    output = run.stdout
    # The run's own lines name steps and states only: show them.
    sys.stdout.write(output.decode(errors="replace") if not leaks(output, values) else
                     "(output withheld: it holds a canary)\n")
    if run.returncode == 77:
        return 77
    found = ["output: " + kind for kind in leaks(output, values)]
    for path in files_under(private_tmp):
        if path.endswith(VAULT_SUFFIX):
            continue
        try:
            with open(path, "rb") as handle:
                blob = handle.read()
        except OSError:
            continue
        found += ["%s: %s" % (os.path.relpath(path, private_tmp), kind)
                  for kind in leaks(blob, values)]
    if run.returncode != 0:
        print("FAILED: the end-to-end run failed (%d)" % run.returncode, flush=True)
        return 1
    if found:
        print("FAILED: canaries found where no value belongs:", flush=True)
        for where in found:
            print("  " + where, flush=True)
        return 1
    print("ok: no canary outside the vault (%d files checked under the temporary folder)"
          % sum(1 for _ in files_under(private_tmp)), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
