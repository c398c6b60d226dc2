#!/usr/bin/python3
"""The start's cost in the runs a user times, two builds side by side with the peers.

Rows (each run a whole process, the results checked equal before timing):
  - the bare start of the demo's qxeval (start switches, the catalogue
    opened, the text "1") on a copy of the demo company, timed in the same
    rounds as the floor (bench/start_floor.cpp: a C++ program that does
    nothing, linked with the system libraries qxeval loads); the start
    minus the floor is our own start work, printed for both builds;
  - the account sheet of 10 accounts and DBEVAL summing BETRAG over the 12
    journals of bench/peers.py's large company, beside SQLite and the small
    C reader (bench/peers_reader.c) as peers.py pairs them.
Every round runs the other build's qxeval (--base, e.g. a copy of main's
build), this build's and the peer, the order turning each round, so the
two builds see the same machine load.  Prints one table: medians and
ranges, the ratios to the peer, and the machine load.

  /usr/bin/python3 bench/start_peers.py --base OTHER_BUILD [--build build] [--pairs 7] [--work DIR] [--copy]
                                        [--only start,kblatt,dbeval]

--copy times copies of both demo folders made one after the other in the
work folder, so that neither build gains from how its files came into the
page cache.

A --work folder is kept and reused as peers.py does (its large company).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peers  # noqa: E402


def parse():
    p = argparse.ArgumentParser()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    p.add_argument("--build", default=os.path.join(root, "build"))
    p.add_argument("--base", required=True, help="the other build folder (its demo/QX5/qxeval)")
    p.add_argument("--pairs", type=int, default=7)
    p.add_argument("--work", default="")
    p.add_argument("--only", default="", help="comma-separated rows to run: start, kblatt, dbeval")
    p.add_argument("--copy", action="store_true",
                   help="time copies of both builds' demo folders made side by side in the work folder")
    return p.parse_args()


def rounds(n, runs):
    """n rounds of every run in `runs` (name -> function giving seconds), the
    order turning each round; name -> list of seconds."""
    names = list(runs)
    out = {k: [] for k in names}
    for i in range(n):
        order = names[i % len(names):] + names[:i % len(names)]
        for k in order:
            out[k].append(runs[k]())
    return out


def span(xs):
    return f"{statistics.median(xs) * 1000:.1f} ms ({min(xs) * 1000:.1f}-{max(xs) * 1000:.1f})"


def main():
    args = parse()
    work = args.work or tempfile.mkdtemp(prefix="qxstartpeers.")
    os.makedirs(work, exist_ok=True)
    builds = {"base": os.path.abspath(args.base), "ours": os.path.abspath(args.build)}
    if args.copy:
        # The program files as the linker and the demo step left them in the
        # page cache start measurably slower than the same files copied (about
        # a millisecond here): both builds are timed from fresh copies.
        for k, b in builds.items():
            copy = os.path.join(work, "build-" + k)
            shutil.rmtree(copy, ignore_errors=True)
            shutil.copytree(os.path.join(b, "demo"), os.path.join(copy, "demo"), symlinks=True)
            builds[k] = copy
    companies = {k: peers.Company(b, work) for k, b in builds.items()}
    c = companies["ours"]
    reader = os.path.join(work, "peers_reader")
    subprocess.run(["gcc", "-O2", "-o", reader, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                             "peers_reader.c")], check=True)
    floor = os.path.join(work, "start_floor")
    subprocess.run(["g++", "-O2", "-o", floor, os.path.join(os.path.dirname(os.path.abspath(__file__)), "start_floor.cpp"),
                    "-Wl,--no-as-needed", "-lstdc++", "-lm", "-lgcc_s", "-lcrypt"], check=True)
    db = os.path.join(work, "lines.db")
    if os.path.exists(c.kept) and os.path.exists(db):
        c.back()
    else:
        print(f"making the large company in {work} ...", file=sys.stderr)
        c.make()
        peers.load(reader, c, db, os.path.join(work, "lines.csv"))

    table = []
    want = lambda row: not args.only or row in args.only.split(",")
    # the bare start: the text "1" after the catalogue
    for k, co in (companies.items() if want("start") else ()):
        if co.run(["1"])[0][-1] != "1":
            raise SystemExit(f"{k}: the bare start did not print 1")
    own = None
    if want("start"):
        # The company's files as an installation's are at a start: not
        # written in the last seconds (the copy just made is such a write, and
        # the INI reader reads a file changed that recently again each time).
        time.sleep(3.5)
        runs = {k: (lambda co=co: co.run(["1"])[1]) for k, co in companies.items()}
        runs["floor"] = lambda: peers.timed([floor], keep=False)[1]
        r = rounds(args.pairs * 2, runs)
        table.append(("bare qxeval start, catalogue opened", r["base"], r["ours"], None, "-"))
        table.append(("floor: a C++ program doing nothing, same system libraries", r["floor"], r["floor"], None, "-"))
        fm = statistics.median(r["floor"])
        own = {k: statistics.median(r[k]) - fm for k in ("base", "ours")}
    if want("kblatt"):
        kblatt(args, c, companies, db, table)
    if want("dbeval"):
        dbeval(args, c, companies, reader, table)

    print(f"{args.pairs * 3} rounds each (bare start {args.pairs * 2}), order turning, medians (range), "
          f"load {os.getloadavg()[0]:.1f} at the end")
    print("| what | other build | this build | peer | ratio other | ratio this | aim |")
    print("|---|---|---|---|---|---|---|")
    for what, base, ours, peer, aim in table:
        if peer:
            pm = statistics.median(peer[1])
            ratios = f"{statistics.median(base) / pm:.2f} | {statistics.median(ours) / pm:.2f}"
            ptext = f"{peer[0]} {span(peer[1])}"
        else:
            ratios = f"- | {statistics.median(ours) / statistics.median(base):.2f} of the other"
            ptext = "-"
        print(f"| {what} | {span(base)} | {span(ours)} | {ptext} | {ratios} | {aim} |")
    if own:
        print(f"our own start work (bare start minus floor, medians): other build {own['base'] * 1000:.2f} ms, "
              f"this build {own['ours'] * 1000:.2f} ms, {own['ours'] / own['base']:.2f} of the other (aim 0.5)")
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)


def kblatt(args, c, companies, db, table):
    """The account sheet of 10 accounts, both builds and SQLite."""
    peers.kblattWahl(c, "20001", "20010")
    got = {k: co.run(peers.kblatt("20001", "20010"))[0][-1] for k, co in companies.items()}
    sheet = ("SELECT soll AS konto, periode, bel_dat, bel_nr, betrag, 0, haben FROM buch WHERE soll BETWEEN "
             "'20001' AND '20010' UNION ALL SELECT haben, periode, bel_dat, bel_nr, 0, betrag, soll FROM buch "
             "WHERE haben BETWEEN '20001' AND '20010' ORDER BY 1, 2, 3;")
    # the sheet's table holds a few lines more than SQLite's rows (its own
    # head lines); the two builds' tables are the same
    lines = subprocess.run(["sqlite3", db, sheet], stdout=subprocess.PIPE, check=True).stdout.count(b"\n")
    rows = int(got["ours"])
    if len(set(got.values())) != 1 or not lines <= rows <= lines + 12:
        raise SystemExit(f"account sheet: rows {got}, SQLite {lines}")
    runs = {k: (lambda co=co: co.run(peers.kblatt("20001", "20010"))[1]) for k, co in companies.items()}
    runs["peer"] = lambda: peers.timed(["sqlite3", db, sheet], keep=False)[1]
    r = rounds(args.pairs * 3, runs)
    table.append((f"account sheet, 10 accounts ({rows} rows; SQLite {lines})", r["base"], r["ours"], ("SQLite", r["peer"]), "< 1"))


def dbeval(args, c, companies, reader, table):
    """DBEVAL over the 12 journals, both builds and the C reader.  Before
    the timing, the two builds' sums must be the same double (printed with
    12 decimals, more digits than a double holds) and, to 2 decimals, the
    reader's."""
    loop = ("nS := 0, AEVAL({" + ", ".join(f"'{p}'" for p in peers.PERIODS) + "}, {|p| DBUSEAREA(.T., 'DBFNTX', "
            "cQXLaufwerk + cQXVerzeichniss + p + '\\QXBUCH.DBF', 'S', .T., .T.), S->(DBEVAL({|| nS += BETRAG})), "
            "S->(DBCLOSEAREA())})")
    s = loop + ", LTRIM(STR(nS, 16, 2))"
    exact = {k: co.run([loop + ", LTRIM(STR(nS, 30, 12))"])[0][-1].strip('"') for k, co in companies.items()}
    if len(set(exact.values())) != 1:
        raise SystemExit(f"DBEVAL: the builds' sums differ: {exact}")
    sums = {k: co.run([s])[0][-1].strip('"') for k, co in companies.items()}
    cSum = peers.timed([reader, "sum", "BETRAG"] + c.journals())[0].decode().strip()
    if set(sums.values()) != {cSum}:
        raise SystemExit(f"DBEVAL: sums {sums}, C reader {cSum}")
    runs = {k: (lambda co=co: co.run([s])[1]) for k, co in companies.items()}
    runs["peer"] = lambda: peers.timed([reader, "sum", "BETRAG"] + c.journals(), keep=False)[1]
    r = rounds(args.pairs * 3, runs)
    table.append((f"DBEVAL summing BETRAG, 1M lines ({cSum}; both builds {exact['ours']})", r["base"], r["ours"],
                  ("C reader", r["peer"]), "<= 1.2"))


if __name__ == "__main__":
    main()
