#!/usr/bin/env python3
"""Prints, for each entry of a ctest run that failed, its name and the lines
of its output that say what failed (GoogleTest's failure lines and the few
lines after each), short enough to stand at the end of a long log.

usage: ctest_failures.py <build>/Testing/Temporary/LastTest.log [--names]

--names prints only the names of the failed entries, one a line.
"""
import re
import sys

PER_ENTRY = 14   # lines of one entry's output
IN_ALL = 48      # lines of all entries together


def entries(path):
    """(name with its time, output lines, failed) for each entry of the log."""
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().splitlines()
    i = 0
    while i < len(lines):
        m = re.match(r"^\d+/\d+ Testing: (.+)$", lines[i])
        if not m:
            i += 1
            continue
        name = m.group(1).strip()
        out = []
        failed = False
        took = ""
        i += 1
        # The output stands between "Output:" and "<end of output>".
        while i < len(lines) and lines[i] != "Output:" and not re.match(r"^\d+/\d+ Testing: ", lines[i]):
            i += 1
        if i < len(lines) and lines[i] == "Output:":
            i += 2  # the dashes under it
            while i < len(lines) and lines[i] != "<end of output>":
                out.append(lines[i])
                i += 1
        while i < len(lines) and not re.match(r"^\d+/\d+ Testing: ", lines[i]):
            t = re.match(r"^Test time = +([0-9.]+) sec", lines[i])
            if t:
                took = t.group(1)
            if lines[i].startswith("Test Failed") or lines[i].startswith("Test Fail Reason"):
                failed = True
            i += 1
        yield name + (f" ({took} s)" if took else ""), out, failed


def telling(out):
    """The lines of an entry's output that say what went wrong."""
    picked = []
    keep = 0
    for line in out:
        failure = re.search(r"(: Failure$|Randomizing tests' orders|^\[  FAILED  \] |Segmentation fault|Aborted|terminate called|"
                            r"what\(\):|Timeout|AddressSanitizer|runtime error:)", line)
        if failure and not re.match(r"^\[  FAILED  \] \d+ tests?, listed below", line):
            picked.append(line)
            keep = 4 if line.endswith(": Failure") else 0
        elif keep > 0:
            picked.append(line)
            keep -= 1
    # The tail often holds a crash's last words when nothing matched.
    return picked or out[-6:]


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    failed = [(n, o) for n, o, f in entries(sys.argv[1]) if f]
    if "--names" in sys.argv[2:]:
        for n, _ in failed:
            print(n.rsplit(" (", 1)[0])
        return 0
    left = IN_ALL
    for name, out in failed:
        if left <= 0:
            print(f"  ... and {len(failed)} entries in all")
            break
        print(f"failed: {name}")
        left -= 1
        for line in telling(out)[:min(PER_ENTRY, left)]:
            print("  " + line[:300])
            left -= 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
