#!/usr/bin/env python3
"""Side-by-side pairs of whole-process runs, alternated in one call, medians:

  - 1,000 pages of printer text to PDF: druck_bench's BM_DruckTextSeiten
    (LLTxTDruck through the print stack into its preview PDF) against
    enscript + ps2pdf of the same text;
  - the accounting program's start to its main window under Qt offscreen
    (the demo company, logged in by the start script, ended from the menu,
    as qxfwin_start_bench runs it) against a trivial Qt 6 window with a
    menu bar (qt_menubar_window).

Usage: druck_start_pairs.py [build dir] [pairs] [rows]   (defaults: ../build, 5,
"druck,start": the rows to run, the printer text and the start)
Prints one table: what, ours, peer, ratio, aim (time and peak memory).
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
        demo = os.path.join(BUILD, "demo")
        os.makedirs(os.path.join(work, "QX5"))
        shutil.copytree(os.path.join(demo, "QX5/FIRMA1"), os.path.join(work, "QX5/FIRMA1"))
        script = os.path.join(work, "SKRIPT.TXT")
        with open(script, "w") as f:
            f.write('GuiTestClock(36000)\nGuiTestScript({"demo", 13, {"MENUBAR", "System", "Ende"}})\n')
        env = dict(os.environ, QX_DRIVE_Q=demo, QX_DRIVE_R=work, QX_GUI_SCRIPT=script, QX_GUI="qt",
                   QT_QPA_PLATFORM="offscreen")
        qxfwin = [os.path.join(demo, "QX5/qxfwin"), "/D=R:/TEMP=R:\\TEMP\\"]
        trivial = [os.path.join(BUILD, "bin/qt_menubar_window")]

        pairs = [
            ("1,000 pages of printer text to PDF", druck, None, enscript, None, 1.5, "druck"),
            ("qxfwin start to the main window, Qt offscreen", qxfwin, env, trivial, env, 2.0, "start"),
        ]
        pairs = [p[:6] for p in pairs if p[6] in ROWS]
        rows = []
        for name, ours, ours_env, peer, peer_env, aim in pairs:
            o, p = [], []
            for _ in range(PAIRS):
                o.append(run(ours, ours_env, work))
                p.append(run(peer, peer_env, work))
            ot = statistics.median(x[0] for x in o)
            pt = statistics.median(x[0] for x in p)
            om = statistics.median(x[1] for x in o)
            pm = statistics.median(x[1] for x in p)
            rows.append((name, ot, pt, aim, om, pm))
        load = os.getloadavg()[0]
        print(f"{PAIRS} alternating pairs each, medians, load {load:.1f}")
        print("| what | ours | peer | ratio | aim |")
        print("|---|---|---|---|---|")
        for name, ot, pt, aim, om, pm in rows:
            print(f"| {name} (time) | {ot:.3f} s | {pt:.3f} s | {ot / pt:.2f} | <= {aim} |")
            print(f"| {name} (peak memory) | {om:.0f} MB | {pm:.0f} MB | {om / pm:.2f} | <= {aim} |")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
