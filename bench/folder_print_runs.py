#!/usr/bin/python3
"""The two printed runs of a large company in its folder, timed: the
account sheet of debtor 10000 over 2024 and the OP list of debtors
10000-10003 (bench/server_runs_peers.py's runs `kblatt` and `opliste`,
its company and its run texts, the folder's side alone).

The company is made once into --firma (a few minutes at a million lines)
with its closing run, and taken again by later calls while its journal
lines are the same (the folder's file ZEILEN.TXT says how many).  Each
run is timed --mal times in turn (kblatt, opliste, kblatt, ...), the
load average printed with each time; the median per run is printed last.

--ergebnis DIR writes each run's result there: the rows and log the
server script compares, and the printed text of each PDF the run wrote
(pdftotext -layout, times masked); --vergleich DIR compares the results
with those written before (by another build) and stops at the first
difference.

  /usr/bin/python3 bench/folder_print_runs.py [--build build] [--zeilen 100000] [--firma DIR]
                   [--only kblatt opliste] [--mal 3] [--ergebnis DIR] [--vergleich DIR]
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import server_runs_peers as peers  # noqa: E402

LAEUFE = {l.key: l for l in peers.LAEUFE if l.key in ("kblatt", "opliste")}
# The PDFs the runs write into the temp folder.
PDF = {"kblatt": "KBLATT_10000.PDF", "opliste": "OPLISTE.PDF"}


def args_():
    p = argparse.ArgumentParser()
    p.add_argument("--build", default=os.path.join(peers.ROOT, "build"))
    p.add_argument("--zeilen", type=int, default=100000)
    p.add_argument("--firma", help="the company's folder (default /tmp/qxprint_<zeilen>)")
    p.add_argument("--only", nargs="+", choices=sorted(LAEUFE), default=["kblatt", "opliste"])
    p.add_argument("--mal", type=int, default=3, help="runs of each")
    p.add_argument("--ergebnis", metavar="DIR", help="write each run's result here")
    p.add_argument("--vergleich", metavar="DIR", help="compare each run's result with those in DIR")
    return p.parse_args()


def firma(build, ordner, zeilen):
    """The company in ordner, made (with its closing run) unless it is
    there with the same number of lines."""
    merk = os.path.join(ordner, "ZEILEN.TXT")
    if os.path.exists(merk) and open(merk).read().strip() == str(zeilen):
        return peers.Qxeval(build, ordner)
    shutil.rmtree(ordner, ignore_errors=True)
    peers.kopie(build, ordner)
    q = peers.Qxeval(build, ordner)
    print("making the company of %d lines in %s ..." % (zeilen, ordner), file=sys.stderr, flush=True)
    peers.firma_fuellen(q, zeilen)
    peers.messen(q, None, peers.ABSCHLUSS, "folder", zeilen)
    open(merk, "w").write(str(zeilen))
    return q


def pdf_text(pfad):
    if not os.path.exists(pfad):
        return "<no %s>" % os.path.basename(pfad)
    r = subprocess.run(["pdftotext", "-layout", pfad, "-"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return re.sub(r"[0-9]{1,2}:[0-9]{2}(:[0-9]{2})?", "hh:mm", r.stdout.decode("utf-8", "replace"))


def main():
    a = args_()
    build = os.path.abspath(a.build)
    ordner = a.firma or "/tmp/qxprint_%d" % a.zeilen
    q = firma(build, ordner, a.zeilen)
    zeiten = {k: [] for k in a.only}
    for i in range(a.mal):
        for key in a.only:
            lauf = LAEUFE[key]
            pdf = os.path.join(ordner, "QX5/TEMP", PDF[key])
            if os.path.exists(pdf):
                os.remove(pdf)
            try:
                zeit, _, _, _, r = peers.messen(q, None, lauf, "folder", a.zeilen)
            except peers.Fehler as e:
                sys.exit("stopped: %s" % e)
            zeiten[key].append(zeit)
            print("%-8s %7.2f s  load %.1f" % (key, zeit, os.getloadavg()[0]), flush=True)
            if i:
                continue
            text = r + "\n" + pdf_text(pdf)
            if a.ergebnis:
                os.makedirs(a.ergebnis, exist_ok=True)
                open(os.path.join(a.ergebnis, key + ".txt"), "w").write(text)
            if a.vergleich:
                alt = open(os.path.join(a.vergleich, key + ".txt")).read()
                if alt != text:
                    sys.exit("stopped: %s differs from %s, %s" % (key, a.vergleich, peers.unterschied(alt, text)))
                print("%-8s equal to %s" % (key, a.vergleich), flush=True)
    for key in a.only:
        print("%s: median %.2f s of %d (%d journal lines)" % (key, statistics.median(zeiten[key]), a.mal, a.zeilen))


if __name__ == "__main__":
    main()
