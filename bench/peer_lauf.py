"""What the pairing scripts of a bench beside its peer share: the command
line, one bench row's time read from its JSON report, and the alternated
pairs.  Imported by bench/zahllauf_peers.py, bench/sepadatei_peers.py and
bench/anlagen_peers.py (its command line)."""
import argparse
import json
import os
import subprocess
import sys


def parse():
    p = argparse.ArgumentParser()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    p.add_argument("--build", default=os.path.join(root, "build"))
    p.add_argument("--pairs", type=int, default=5)
    return p.parse_args()


def bench_row(bench, name, work):
    """The row `name` of the bench binary run alone: its report (a dict) and
    its real time in seconds; the script ends when the row failed.  The
    report goes to a file, since the benches' qxeval runs print on stdout."""
    report = os.path.join(work, "ours.json")
    subprocess.run([bench, "--benchmark_filter=" + name + "/", "--benchmark_out=" + report,
                    "--benchmark_out_format=json"], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(report) as f:
        b = json.load(f)["benchmarks"][0]
    if b.get("error_occurred"):
        sys.exit(name + ": " + b.get("error_message", ""))
    return b, b["real_time"] / 1000.0  # ms -> s


def alternated(pairs, ours, peer):
    """`pairs` runs of each, the order alternating; the two lists of results."""
    a, b = [], []
    for i in range(pairs):
        for side in ((0, 1) if i % 2 == 0 else (1, 0)):
            if side == 0:
                a.append(ours())
            else:
                b.append(peer())
    return a, b
