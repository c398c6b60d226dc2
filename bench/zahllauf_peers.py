#!/usr/bin/python3
"""The creditor payment proposal beside SQLite filling a work table with the
same proposal, as a user would time them.

Ours: zahllauf_bench's BM_KzAuto100000 (100,000 open creditor invoices of
two accounts, one in ten due by 31.01.2025; KZ_AUTO proposes the due ones
into the empty work table ZWIKZ; the whole qxeval run, its setup outside
it; the run fails unless the table holds the 10,000 due items with their
total).  The peer: the sqlite3 program on a database holding the same
items (indexed on side + account and side + due date), one statement that
takes the accounts whose due invoices less their credit notes are above
zero and writes their due, unblocked invoices with the open amount into a
work table, then counts and sums that table.  The peer's count and total
are checked against the figures the bench checks its own table against.
The two alternate `--pairs` times; the table gives the medians and the
ratio.

  /usr/bin/python3 bench/zahllauf_peers.py [--build build] [--pairs 5]
"""
import os
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

import peer_lauf

ITEMS = 100000


def betrag(i):
    return 10.0 + i % 50 + (i % 7) * 0.01


SQL = """
DELETE FROM szahl;
INSERT INTO szahl (satznr, kontonr, rech_nr, zahlung)
SELECT r.rowid, r.kontonr, r.nummer, round(r.betrag - r.bis_zahl - r.bis_skonto - r.bis_gut - r.bis_sons, 2)
FROM rech r
WHERE r.art = 'K' AND r.fart = 'R' AND r.frist <= '20250131' AND r.gesperrt NOT IN ('A', 'J')
  AND r.betrag - r.bis_zahl - r.bis_skonto - r.bis_gut - r.bis_sons > 0
  AND r.kontonr IN (
    SELECT kontonr FROM rech WHERE art = 'K' AND gesperrt NOT IN ('A', 'J') GROUP BY kontonr
    HAVING SUM(CASE WHEN fart <> 'R' THEN -(betrag - bis_zahl - bis_skonto - bis_gut - bis_sons)
                    WHEN frist <= '20250131' THEN betrag - bis_zahl - bis_skonto - bis_gut - bis_sons
                    ELSE 0 END) > 0);
SELECT COUNT(*) || '|' || printf('%.2f', SUM(zahlung)) FROM szahl;
"""



def database(path):
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE rech (art TEXT, fart TEXT, nummer TEXT, kontonr TEXT, betrag REAL, frist TEXT, "
               "gesperrt TEXT, bis_zahl REAL, bis_skonto REAL, bis_gut REAL, bis_sons REAL)")
    db.executemany("INSERT INTO rech VALUES (?, ?, ?, ?, ?, ?, ' ', 0, 0, 0, 0)",
                   (("K", "R", "ZV-%d" % (100000 + i), "70001" if i % 2 else "70000", betrag(i),
                     "20250115" if i % 10 == 0 else "20250415") for i in range(ITEMS)))
    db.execute("CREATE INDEX rech2 ON rech (art, kontonr)")
    db.execute("CREATE INDEX rech5 ON rech (art, frist)")
    db.execute("CREATE TABLE szahl (satznr INTEGER, kontonr TEXT, rech_nr TEXT, zahlung REAL)")
    db.execute("CREATE INDEX szahl1 ON szahl (satznr)")
    db.commit()
    db.close()


def expected():
    return "%d|%.2f" % (ITEMS // 10, sum(betrag(i) for i in range(0, ITEMS, 10)))


def peer(path):
    t0 = time.perf_counter()
    out = subprocess.run(["sqlite3", path], input=SQL.encode(), check=True, stdout=subprocess.PIPE).stdout
    seconds = time.perf_counter() - t0
    got = out.decode().strip()
    if got != expected():
        sys.exit(f"the peer's work table holds {got}, the proposal is {expected()}")
    return seconds


def main():
    args = peer_lauf.parse()
    bench = os.path.join(os.path.abspath(args.build), "bin/zahllauf_bench")
    with tempfile.TemporaryDirectory(prefix="qxzahllaufpeers.") as work:
        path = os.path.join(work, "rech.db")
        database(path)
        a, b = peer_lauf.alternated(args.pairs, lambda: peer_lauf.bench_row(bench, "BM_KzAuto100000", work)[1],
                                    lambda: peer(path))
    o, p = statistics.median(a), statistics.median(b)
    print(f"{args.pairs} alternated pairs, medians, load {os.getloadavg()[0]:.1f} at the end")
    print("| what | ours | peer in the same call | ratio | aim |")
    print("|---|---|---|---|---|")
    print(f"| creditor proposal, 100,000 open items, 10,000 lines (BM_KzAuto100000) | {o:.3f} s | "
          f"sqlite3 into a work table {p:.3f} s | {o / p:.2f} | <= 1.5 |")


if __name__ == "__main__":
    main()
