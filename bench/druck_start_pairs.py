#!/usr/bin/env python3
"""Side-by-side pairs of whole-process runs, alternated in one call, medians:

  - 1,000 pages of printer text to PDF: druck_bench's BM_DruckTextSeiten
    (LLTxTDruck through the print stack into its preview PDF) against
    enscript + ps2pdf of the same text;
  - the accounting program's start to its main window under Qt offscreen
    (the demo company, logged in by the start script, ended from the menu,
    as qxfwin_start_bench runs it) against a trivial Qt 6 window with a
    menu bar (qt_menubar_window).

Usage: druck_start_pairs.py [build dir] [pairs] [rows] [base build dir]
(defaults: ../build, 5, "druck,start": the rows to run, the printer text and
the start; with a base build, e.g. a copy of main's, its start runs in the
same rounds as ours and the peer, the order turning each round)
Prints one table: what, ours, peer, ratio, aim (time and peak memory), and
the ranges of the start's times.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build"))
PAIRS = int(sys.argv[2]) if len(sys.argv) > 2 else 5
ROWS = (sys.argv[3] if len(sys.argv) > 3 else "druck,start").split(",")
BASE = os.path.abspath(sys.argv[4]) if len(sys.argv) > 4 else None


def run(argv, env=None, cwd=None):
    """Wall seconds and peak resident MB of one whole run (its own process)."""
    t0 = time.monotonic()
    p = subprocess.Popen(argv, env=env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.monotonic() - t0
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit(f"{argv[0]} ended with {code}")
    return wall, usage.ru_maxrss / 1024.0


def druck_text():
    """The text druck_bench prints: 1,000 pages of 41 lines, Epson bold on
    the first, a form feed after each page."""
    out = []
    for s in range(1, 1001):
        out.append(f"\x1bERechnung {s}\x1bF\r\n")
        for z in range(1, 41):
            out.append(f"Position {z}   Artikel {{{z}}}   12,50 EUR\r\n")
        out.append("\x0c")
    return "".join(out).encode("latin-1")


def main():
    work = tempfile.mkdtemp(prefix="druck_start_pairs")
    try:
        text = os.path.join(work, "DRUCK.TXT")
        with open(text, "wb") as f:
            f.write(druck_text())
        enscript = ["sh", "-c", f"enscript -q -B -p - '{text}' | ps2pdf - '{work}/enscript.pdf'"]
        druck = [os.path.join(BUILD, "bin/druck_bench"), "--benchmark_filter=BM_DruckTextSeiten"]

        # The start as qxfwin_start_bench runs it: a copy of the demo company.
        def start_of(build, name):
            demo = os.path.join(build, "demo")
            folder = os.path.join(work, name)
            os.makedirs(os.path.join(folder, "QX5"))
            shutil.copytree(os.path.join(demo, "QX5/FIRMA1"), os.path.join(folder, "QX5/FIRMA1"))
            script = os.path.join(folder, "SKRIPT.TXT")
            with open(script, "w") as f:
                f.write('GuiTestClock(36000)\nGuiTestScript({"demo", 13, {"MENUBAR", "System", "Ende"}})\n')
            env = dict(os.environ, QX_DRIVE_Q=demo, QX_DRIVE_R=folder, QX_GUI_SCRIPT=script, QX_GUI="qt",
                       QT_QPA_PLATFORM="offscreen")
            return [os.path.join(demo, "QX5/qxfwin"), "/D=R:/TEMP=R:\\TEMP\\"], env, folder

        qxfwin, env, folder = start_of(BUILD, "ours")
        trivial = [os.path.join(BUILD, "bin/qt_menubar_window")]
        base = [start_of(BASE, "base")] if BASE else []

        pairs = [
            ("1,000 pages of printer text to PDF", (druck, None, work), (enscript, None, work), [], 1.5, "druck"),
            ("qxfwin start to the main window, Qt offscreen", (qxfwin, env, folder), (trivial, env, folder), base,
             2.0, "start"),
        ]
        pairs = [p[:5] for p in pairs if p[5] in ROWS]
        rows = []
        for name, ours, peer, others, aim in pairs:
            runners = [ours, peer] + others
            got = [[] for _ in runners]
            for i in range(PAIRS):
                for k in list(range(len(runners)))[i % len(runners):] + list(range(len(runners)))[:i % len(runners)]:
                    got[k].append(run(*runners[k]))
            t = [[x[0] for x in g] for g in got]
            m = [statistics.median(x[1] for x in g) for g in got]
            rows.append((name, t[0], t[1], aim, m[0], m[1]))
            if others:
                rows.append((name + ", base build", t[2], t[1], aim, m[2], m[1]))
        load = os.getloadavg()[0]
        print(f"{PAIRS} alternating rounds each, medians (ranges), load {load:.1f}")
        print("| what | ours | peer | ratio | aim |")
        print("|---|---|---|---|---|")
        for name, ot, pt, aim, om, pm in rows:
            o, p = statistics.median(ot), statistics.median(pt)
            print(f"| {name} (time) | {o:.3f} s ({min(ot):.3f}-{max(ot):.3f}) | {p:.3f} s ({min(pt):.3f}-{max(pt):.3f}) "
                  f"| {o / p:.2f} | <= {aim} |")
            print(f"| {name} (peak memory) | {om:.0f} MB | {pm:.0f} MB | {om / pm:.2f} | <= {aim} |")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
