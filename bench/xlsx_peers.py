#!/usr/bin/python3
"""The spreadsheet output of a 100,000-row list beside libxlsxwriter, as a user times it.

Ours: the demo's qxeval on a copy of the demo company prints a list of the
table POSTEN (100,000 records: account, name, amount) with LiLaDruck's
"/START /EXCEL": the rows into the list's data table, the spreadsheet script
(heads, the sum formula, bold rows, fitted widths, SAVEAS and the USE that
opens the saved workbook) run in the process, the workbook EXCEL.XLSX.  The
peer: a C program with libxlsxwriter (bench/xlsx_peer.c, compiled here) that
reads the same table and writes the same sheet.  Both workbooks are read by
openpyxl and checked equal (heads, every row's values, the sum formula)
before the timing.  The pairs alternate `--pairs` times; the table gives the
ranges and medians of the time and of the peak memory (the process's
maximum resident set).

  /usr/bin/python3 bench/xlsx_peers.py [--build build] [--pairs 5]
"""
import argparse
import os
import shutil
import statistics
import struct
import subprocess
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROWS = 100000


def parse():
    p = argparse.ArgumentParser()
    p.add_argument("--build", default=os.path.join(ROOT, "build"))
    p.add_argument("--pairs", type=int, default=5)
    return p.parse_args()


def posten(path):
    """POSTEN.DBF: KONTO C 8, NAME C 30, BETRAG N 14,2, ROWS records."""
    fields = [(b"KONTO", b"C", 8, 0), (b"NAME", b"C", 30, 0), (b"BETRAG", b"N", 14, 2)]
    reclen = 1 + sum(f[2] for f in fields)
    head = struct.pack("<BBBBIHH20x", 3, 126, 12, 31, ROWS, 32 + 32 * len(fields) + 1, reclen)
    for name, kind, length, dec in fields:
        head += struct.pack("<11sc4xBB14x", name, kind, length, dec)
    with open(path, "wb") as f:
        f.write(head + b"\r")
        for i in range(1, ROWS + 1):
            f.write(b" " + b"%-8s" % str(10000 + i % 90000).encode() + b"%-30s" % f"Posten Nummer {i}".encode() +
                    b"%14.2f" % ((i % 1000) * 1.25))
        f.write(b"\x1a")


def run(argv, env=None):
    """Seconds and peak memory in MB of a whole run."""
    t0 = time.perf_counter()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    err = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    seconds = time.perf_counter() - t0
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"{argv[0]} failed: {err.decode(errors='replace')[-400:]}")
    return seconds, usage.ru_maxrss / 1024


CHECK = r'''
import sys
from openpyxl import load_workbook
def rows(path):
    ws = load_workbook(path, read_only=True).active
    out = []
    for r in ws.iter_rows(values_only=True):
        out.append(tuple(v for v in r))
    while out and all(v is None for v in out[-1]):
        out.pop()
    return out
a, b = rows(sys.argv[1]), rows(sys.argv[2])
norm = lambda rs: [tuple(float(v) if isinstance(v, (int, float)) else (v if v != "" else None) for v in r) for r in rs]
if norm(a) != norm(b):
    diff = next(i for i, (x, y) in enumerate(zip(norm(a), norm(b))) if x != y) if len(a) == len(b) else "count"
    raise SystemExit("DIFF %s rows %d/%d at %s: %r / %r" % (sys.argv[1], len(a), len(b), diff,
                     a[diff] if diff != "count" else a[-1], b[diff] if diff != "count" else b[-1]))
print("OK %d rows, sum row %r" % (len(a), a[-1]))
'''


def main():
    args = parse()
    build = os.path.abspath(args.build)
    work = tempfile.mkdtemp(prefix="qxxlsx.")
    try:
        demo = os.path.join(build, "demo/QX5")
        os.makedirs(os.path.join(work, "QX5/TEMP"))
        shutil.copytree(os.path.join(demo, "FIRMA1"), os.path.join(work, "QX5/FIRMA1"))
        for name in os.listdir(demo):
            if name.endswith(".DBF"):
                shutil.copy(os.path.join(demo, name), os.path.join(work, "QX5", name))
        posten(os.path.join(work, "POSTEN.DBF"))
        peer = os.path.join(work, "xlsx_peer")
        subprocess.run(["gcc", "-O2", "-o", peer, os.path.join(ROOT, "bench/xlsx_peer.c"), "-lxlsxwriter"], check=True)
        env = dict(os.environ, QX_DRIVE_Q=os.path.join(build, "demo"), QX_DRIVE_R=work, QX_GUI="headless")
        definition = ("[PARAMETER]' + CHR(13) + CHR(10) + 'DATEI = \"R:\\LISTE.LST\"' + CHR(13) + CHR(10) + "
                      "'[POS]' + CHR(13) + CHR(10) + 'KONTO = POSTEN->KONTO' + CHR(13) + CHR(10) + "
                      "'NAME = POSTEN->NAME' + CHR(13) + CHR(10) + 'BETRAG = POSTEN->BETRAG' + CHR(13) + CHR(10) + '")
        ours = [os.path.join(demo, "qxeval"), "/D=R:", "/TEMP=R:\\QX5\\TEMP\\", 'qxopen("QXOPEN.INI", "")',
                "GuiTestScript({13}), DBUSEAREA(.T., 'DBFNTX', 'R:\\POSTEN.DBF', 'POSTEN', .T., .T.), POSTEN->(DBGOTOP()), "
                f"LiLaDruck('{definition}', '/START /EXCEL')"]
        peerOut = os.path.join(work, "peer.xlsx")
        ourOut = lambda: [os.path.join(d, n) for d, _, ns in os.walk(work) for n in ns if n.upper() == "EXCEL.XLSX"]
        run(ours, env)
        found = ourOut()
        if len(found) != 1:
            raise SystemExit(f"our workbook: {found}")
        run([peer, os.path.join(work, "POSTEN.DBF"), peerOut])
        check = subprocess.run(["/usr/bin/python3", "-c", CHECK, found[0], peerOut], capture_output=True, text=True)
        if check.returncode != 0:
            raise SystemExit(check.stdout + check.stderr)
        a, b = [], []
        for i in range(args.pairs):
            for side in ((0, 1) if i % 2 == 0 else (1, 0)):
                if side == 0:
                    a.append(run(ours, env))
                else:
                    b.append(run([peer, os.path.join(work, "POSTEN.DBF"), peerOut]))
        span = lambda xs: f"{min(xs):.3f}-{max(xs):.3f}"
        med = lambda xs: statistics.median(xs)
        print(f"{args.pairs} alternated pairs, load {os.getloadavg()[0]:.1f} at the end; {check.stdout.strip()}")
        print("| what | ours | libxlsxwriter | ratio of medians | aim |")
        print("|---|---|---|---|---|")
        print(f"| seconds | {span([x[0] for x in a])} (median {med([x[0] for x in a]):.3f}) | "
              f"{span([x[0] for x in b])} (median {med([x[0] for x in b]):.3f}) | "
              f"{med([x[0] for x in a]) / med([x[0] for x in b]):.2f} | <= 1.5 |")
        print(f"| peak MB | {span([x[1] for x in a])} | {span([x[1] for x in b])} | "
              f"{med([x[1] for x in a]) / med([x[1] for x in b]):.2f} | <= 2 |")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
