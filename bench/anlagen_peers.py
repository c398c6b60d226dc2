#!/usr/bin/python3
"""The reorganisation of the asset schedules beside Python writing the same
schedules into SQLite, as a user would time them.

Ours: anlagen_bench's BM_Reorg10000 (10,000 assets, both valuations, each
schedule ten years and its total: 220,000 year records written again; the
bench's own time of the run, its setup outside it) and BM_Reorg10000Neu
(the tax year table empty: 110,000 records written again, 110,000 new).  The peer: a Python
program with sqlite3 on a database holding the same two year tables (one
row per year and one total row per asset, indexed on SNR + JAHR + POS) that
deletes every asset's rows and inserts its schedule again, computed the
same way (cost 10,000.00 over ten years, 10 % linear), in one transaction
per valuation, its time taken inside the program around that work.  The
two alternate `--pairs` times; the table gives the medians and the ratio,
after the peer's rows have been checked against the schedule.

  /usr/bin/python3 bench/anlagen_peers.py [--build build] [--pairs 5]
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile

from peer_lauf import parse

ASSETS = 10000

PEER = r'''
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1])
t0 = time.perf_counter()
for table in ("jahr", "jahr2"):
    with db:
        for nr in range(1, %d + 1):
            snr = "%%5d" %% nr
            db.execute("DELETE FROM " + table + " WHERE snr = ?", (snr,))
            kosten, summe, zeilen = 10000.0, 0.0, []
            for i in range(10):
                betrag = round(kosten * 0.01 * 10, 2)
                summe = round(summe + betrag, 2)
                zeilen.append((snr, str(2020 + i), "%%2d" %% (i + 1), betrag, 10.0, round(kosten - summe, 2), "L", 12.0))
            zeilen.append((snr, "GESAMT", "XX", summe, 100.0, round(kosten - summe, 2), " ", 0.0))
            db.executemany("INSERT INTO " + table + " VALUES (?, ?, ?, ?, ?, ?, ?, ?)", zeilen)
print(time.perf_counter() - t0)
''' % ASSETS


def database(path):
    import sqlite3
    db = sqlite3.connect(path)
    for table in ("jahr", "jahr2"):
        db.execute(f"CREATE TABLE {table} (snr TEXT, jahr TEXT, pos TEXT, betrag REAL, proz REAL, buch_wert REAL, "
                   "linear TEXT, afa_monat REAL)")
        db.execute(f"CREATE INDEX {table}_snr ON {table} (snr, jahr, pos)")
        rows = []
        for nr in range(1, ASSETS + 1):
            snr = "%5d" % nr
            for i in range(10):
                rows.append((snr, str(2020 + i), "%2d" % (i + 1), 1000.0, 10.0, 10000.0 - 1000.0 * (i + 1), "L", 12.0))
            rows.append((snr, "GESAMT", "XX", 10000.0, 100.0, 0.0, " ", 0.0))
        db.executemany(f"INSERT INTO {table} VALUES (?, ?, ?, ?, ?, ?, ?, ?)", rows)
    db.commit()
    db.close()


def check(path):
    import sqlite3
    db = sqlite3.connect(path)
    for table in ("jahr", "jahr2"):
        n, = db.execute(f"SELECT COUNT(*) FROM {table}").fetchone()
        bad, = db.execute(f"SELECT COUNT(*) FROM {table} WHERE jahr <> 'GESAMT' AND betrag <> 1000.0").fetchone()
        if n != ASSETS * 11 or bad:
            sys.exit(f"the peer's {table} holds {n} rows, {bad} wrong")
    db.close()


def ours(bench, row):
    out = subprocess.run([bench, "--benchmark_filter=" + row + "(/|$)", "--benchmark_format=json"], check=True,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    b = json.loads(out)["benchmarks"][0]
    if b.get("error_occurred"):
        sys.exit(row + ": " + b.get("error_message", ""))
    return b["real_time"] / 1000.0  # ms


def peer(script, path):
    out = subprocess.run([sys.executable, script, path], check=True, stdout=subprocess.PIPE).stdout
    return float(out.decode().strip())


def main():
    args = parse()
    bench = os.path.join(os.path.abspath(args.build), "bin/anlagen_bench")
    with tempfile.TemporaryDirectory(prefix="qxanlagenpeers.") as work:
        path, script = os.path.join(work, "jahre.db"), os.path.join(work, "peer.py")
        with open(script, "w") as f:
            f.write(PEER)
        database(path)
        a, n, b = [], [], []
        for i in range(args.pairs):
            for side in ((0, 1) if i % 2 == 0 else (1, 0)):
                if side == 0:
                    a.append(ours(bench, "BM_Reorg10000"))
                    n.append(ours(bench, "BM_Reorg10000Neu"))
                else:
                    b.append(peer(script, path))
        check(path)
    o, on, p = statistics.median(a), statistics.median(n), statistics.median(b)
    print(f"{args.pairs} alternated pairs, medians, load {os.getloadavg()[0]:.1f} at the end")
    print("| what | ours | peer in the same call | ratio | aim |")
    print("|---|---|---|---|---|")
    print(f"| reorganisation, 10,000 assets, 220,000 year records (BM_Reorg10000) | {o:.3f} s | "
          f"Python sqlite3, the same schedules {p:.3f} s | {o / p:.2f} | <= 1.5 |")
    print(f"| the same, the tax year table empty: 110,000 written again, 110,000 new (BM_Reorg10000Neu) | {on:.3f} s | "
          f"the same peer {p:.3f} s | {on / p:.2f} | <= 1.5 |")


if __name__ == "__main__":
    main()
