#!/usr/bin/python3
"""The accounting's reading paths side by side with peers, as a user times them.

On the benches' large company (the demo company with 2,000 more accounts
20001-22000 and 1,000,000 journal lines spread over the twelve periods of
2024, closed once so that its totals, cross-reference lines and indexes are
there), whole-process times of the demo's qxeval against:
  - a plain C reader of the same DBF files (bench/peers_reader.c, compiled
    here with gcc);
  - SQLite (the sqlite3 program) over the same lines, loaded once.
Each pair runs in turn (the order alternating) `--pairs` times; the table
gives the medians, their ratio and the aim.  A run that changes the company
(the closing run) gets a fresh copy first, written out to disk, outside the
timing.

  /usr/bin/python3 bench/peers.py [--build build] [--pairs 5] [--work DIR] [--only abschluss,...]

A --work folder is kept, and a later call with it reuses its company and
SQLite database; --only runs just the rows named.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ACCOUNTS, LINES, PERIODS = 2000, 1000000, [f"2024{m:02d}" for m in range(1, 13)]


def parse():
    p = argparse.ArgumentParser()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    p.add_argument("--build", default=os.path.join(root, "build"))
    p.add_argument("--pairs", type=int, default=5)
    p.add_argument("--work", default="")
    p.add_argument("--only", default="", help="comma-separated rows to run: susa, abschluss, kblatt, dbeval, datev")
    return p.parse_args()


class Company:
    """A copy of the demo installation on drive R: with the large company."""

    def __init__(self, build, work):
        self.build, self.root = build, work
        self.qxeval = os.path.join(build, "demo/QX5/qxeval")
        self.firma = os.path.join(work, "QX5/FIRMA1")
        self.kept = os.path.join(work, "FIRMA1.KEPT")
        self.env = dict(os.environ, QX_DRIVE_Q=os.path.join(build, "demo"), QX_DRIVE_R=work, QX_GUI="headless")

    def argv(self, texts):
        return [self.qxeval, "/D=R:", "/TEMP=R:\\QX5\\TEMP\\", 'qxopen("QXOPEN.INI", "")'] + texts

    def run(self, texts):
        """Output lines, seconds, peak memory in MB; raises when qxeval fails."""
        t0 = time.perf_counter()
        proc = subprocess.Popen(self.argv(texts), env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        out = proc.stdout.read()
        _, status, usage = os.wait4(proc.pid, 0)
        seconds = time.perf_counter() - t0
        proc.returncode = os.waitstatus_to_exitcode(status)
        if proc.returncode != 0:
            raise RuntimeError(f"qxeval ended with {proc.returncode}: {texts[-1][:80]}")
        return out.decode("cp850").splitlines(), seconds, usage.ru_maxrss / 1024

    def make(self):
        demo = os.path.join(self.build, "demo/QX5")
        os.makedirs(os.path.join(self.root, "QX5/TEMP"))
        shutil.copytree(os.path.join(demo, "FIRMA1"), self.firma)
        # the lists end after their intermediate tables (no spreadsheet, no print layout)
        for name in ("QXEXCEL_SUSA.INI", "QXEXCEL_KBlatt.INI", "QXLISTEKBLATT.LST"):
            if os.path.exists(os.path.join(self.firma, name)):
                os.remove(os.path.join(self.firma, name))
        for name in os.listdir(demo):
            if name.endswith(".DBF"):
                shutil.copy(os.path.join(demo, name), os.path.join(self.root, "QX5", name))
        texts = [f"AEVAL(ARRAY({ACCOUNTS}), {{|x, i| KTO->(DBAPPEND()), KTO->ART := 'S', "
                 "KTO->KONTONR := LTRIM(STR(20000 + i)), KTO->KONTOBEZ := 'Konto ' + LTRIM(STR(20000 + i)), "
                 "KTO->B_G := IF(i % 2 == 0, 'B', 'G'), KTO->SVORTRAG := IF(i % 2 == 0, 'J', 'N'), "
                 "KTO->(DBUNLOCK())}), SYSDAT->(RLOCK()), SYSDAT->SVOR_LETZT := 12, SYSDAT->(DBUNLOCK()), 1"]
        for m, p in enumerate(PERIODS):
            n = len(range(m, LINES, 12))
            texts.append(
                f"DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + '{p}\\QXBUCH.DBF', 'GEN', .F.), "
                f"AEVAL(ARRAY({n}), {{|x, k| j := {m} + (k - 1) * 12, GEN->(DBAPPEND()), GEN->ART := '  ', "
                f"GEN->PERIODE := '{p}', GEN->SOLL := LTRIM(STR(20001 + j % {ACCOUNTS})), "
                f"GEN->HABEN := LTRIM(STR(20001 + (j * 7 + 3) % {ACCOUNTS})), GEN->BETRAG := j % 997 + 0.25, "
                f"GEN->BEL_DAT := '{p}15', GEN->BEL_NR := 'B' + LTRIM(STR(k))}}), GEN->(DBCOMMIT()), "
                "GEN->(DBCLOSEAREA()), 1")
        self.run(["j := 0"] + texts)
        self.run(["STR(VerwPER_ABSCHL(2), 1)"])
        shutil.copytree(self.firma, self.kept)

    def back(self):
        shutil.rmtree(self.firma)
        shutil.copytree(self.kept, self.firma)
        # the copy written out before the timed run: otherwise the run's own
        # commits (fdatasync) wait for the copy's pages of the same files
        os.sync()

    def journals(self):
        return [os.path.join(self.firma, p, "QXBUCH.DBF") for p in PERIODS]


def timed(argv, keep=True):
    """Output (when kept) and seconds of a whole run of argv."""
    t0 = time.perf_counter()
    out = subprocess.run(argv, stdout=subprocess.PIPE if keep else subprocess.DEVNULL, check=True).stdout
    return out, time.perf_counter() - t0


SPANS = {}  # the runs of the last pairs() call: "ours" and "peer", seconds


def span(side):
    """The range of the last pairs() call's runs of one side."""
    return f"{min(SPANS[side]):.2f}-{max(SPANS[side]):.2f} s"


def pairs(n, ours, peer, before=None):
    """Medians of n alternated runs of ours and peer (each gives seconds)."""
    a, b = [], []
    SPANS["ours"], SPANS["peer"] = a, b
    for i in range(n):
        for side in ((0, 1) if i % 2 == 0 else (1, 0)):
            if side == 0:
                if before:
                    before()
                a.append(ours())
            else:
                b.append(peer())
    return statistics.median(a), statistics.median(b)


def kblattWahl(c, von, bis):
    """The selection the clerk typed, written as the sheet's memory before the
    timed runs (the run's own "Speichern" writes it again, as a clerk's run
    does): a run then is what a clerk's repeated sheet of the same accounts
    costs, without the harness's extra write and sync of the memory file."""
    c.run([memo(von, bis)])


def memo(von, bis):
    """The account sheet's selection memory: 2024/01-2024/12, accounts von-bis."""
    nl = " + CHR(13) + CHR(10) + "
    lines = ["'[WERTE]'", "'SPALTE-PERIODE-VON = \"2024/01\"'", "'SPALTE-PERIODE-BIS = \"2024/12\"'",
             f"'S-KTO-VON = \"{von}\"'", f"'S-KTO-BIS = \"{bis}\"'"]
    return f"INIWrite(INIRead({nl.join(lines)}), 'QXLISTEKBLATT.DBI')"


def kblatt(von, bis):
    """The account sheet's run on the selection memory kblattWahl(von, bis) wrote."""
    return ["nKBlattWahl := -3, cKBlattNr := '01', aKBlattINI := INIRead(cQXLaufwerk + cQXVerzeichniss + "
            "'QXLISTEKBLATT.INI'), GuiTestScript({{'CLICK', 'Speichern'}, 13, 13, 13}), ListeKBlatt_Druck()",
            "DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'KBlatt', 'ZW', .T.), ZW->(LASTREC())"]


def load(reader, c, db, csv):
    """The journal lines into SQLite once, through the C reader."""
    with open(csv, "wb") as f:
        subprocess.run([reader, "csv", "PERIODE,SOLL,HABEN,BETRAG,BEL_DAT,BEL_NR"] + c.journals(), stdout=f, check=True)
    subprocess.run(["sqlite3", db, "CREATE TABLE buch(periode TEXT, soll TEXT, haben TEXT, betrag REAL, "
                    "bel_dat TEXT, bel_nr TEXT);", f".import --csv {csv} buch",
                    "CREATE INDEX buch_soll ON buch(soll, periode);",
                    "CREATE INDEX buch_haben ON buch(haben, periode);", "ANALYZE;"], check=True)


def main():
    args = parse()
    work = args.work or tempfile.mkdtemp(prefix="qxpeers.")
    os.makedirs(work, exist_ok=True)
    c = Company(os.path.abspath(args.build), work)
    reader = os.path.join(work, "peers_reader")
    subprocess.run(["gcc", "-O2", "-o", reader, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                             "peers_reader.c")], check=True)
    db = os.path.join(work, "lines.db")
    csv = os.path.join(work, "lines.csv")
    if os.path.exists(c.kept) and os.path.exists(db):  # a --work folder of an earlier call
        c.back()
    else:
        print(f"making the large company in {work} ...", file=sys.stderr)
        c.make()
        load(reader, c, db, csv)

    sql = lambda q: (lambda: timed(["sqlite3", db, q], keep=False)[1])
    group = ("SELECT konto, periode, SUM(s), SUM(h) FROM (SELECT soll AS konto, periode, betrag AS s, 0 AS h "
             "FROM buch UNION ALL SELECT haben, periode, 0, betrag FROM buch) GROUP BY konto, periode;")
    sheet = ("SELECT soll AS konto, periode, bel_dat, bel_nr, betrag, 0, haben FROM buch WHERE soll BETWEEN "
             "'20001' AND '20010' UNION ALL SELECT haben, periode, bel_dat, bel_nr, 0, betrag, soll FROM buch "
             "WHERE haben BETWEEN '20001' AND '20010' ORDER BY 1, 2, 3;")
    ours = lambda texts: (lambda: c.run(texts)[1])
    rows = []
    want = lambda row: not args.only or row in args.only.split(",")

    # totals list from the kept period totals
    susa = ["INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-VON = \"2024/13\"' + CHR(13) + "
            "CHR(10) + 'SPALTE-PERIODE-BIS = \"2024/13\"' + CHR(13) + CHR(10) + 'SPALTE-JAHR-VON = \"2024/01\"' + "
            "CHR(13) + CHR(10) + 'SPALTE-JAHR-BIS = \"2024/13\"' + CHR(13) + CHR(10)), 'QXLISTESUSA.DBI')",
            "nSuSaWahl := -3, cSuSaNr := '01', aSuSaINI := INIRead(cQXLaufwerk + cQXVerzeichniss + "
            "'QXLISTESUSA.INI'), GuiTestScript({{'CLICK', 'Speichern'}, 13, 13, 13}), ListeSuSa_Druck()"]
    if want("susa"):
        o, p = pairs(args.pairs, ours(susa), sql(group))
        rows.append(("totals list from the kept totals (ListeSuSa_Druck)", o, "SQLite GROUP BY over the lines", p,
                     "<= 1 (keep)"))

    if want("abschluss"):
        o, p = pairs(args.pairs, ours(["STR(VerwPER_ABSCHL(2), 1)"]), sql(group), before=c.back)
        rows.append(("closing run, totals rebuilt (VerwPER_ABSCHL(2), fresh copy)", o,
                     "SQLite GROUP BY account, period", p, "<= 1.2"))
        c.back()

    if want("kblatt"):
        kblattWahl(c, "20001", "20010")
        n10 = c.run(kblatt("20001", "20010"))[0][-1]
        o, p = pairs(args.pairs, ours(kblatt("20001", "20010")), sql(sheet))
        rows.append((f"account sheet, 10 accounts ({n10} rows)", o, "SQLite with two indexes", p, "<= 2"))

        kblattWahl(c, "20001", "21000")
        runs = [c.run(kblatt("20001", "21000")) for _ in range(max(1, args.pairs // 2))]
        n1000 = runs[0][0][-1]
        rows.append((f"account sheet, 1,000 accounts ({n1000} rows), peak "
                     f"{max(r[2] for r in runs):.0f} MB", statistics.median(r[1] for r in runs), "-", None,
                     "<= 2 s, flat memory"))

    if want("dbeval"):
        s = ("nS := 0, AEVAL({" + ", ".join(f"'{p}'" for p in PERIODS) + "}, {|p| DBUSEAREA(.T., 'DBFNTX', "
             "cQXLaufwerk + cQXVerzeichniss + p + '\\QXBUCH.DBF', 'S', .T., .T.), S->(DBEVAL({|| nS += BETRAG})), "
             "S->(DBCLOSEAREA())}), LTRIM(STR(nS, 16, 2))")
        ourSum = c.run([s])[0][-1].strip('"')
        cSum = timed([reader, "sum", "BETRAG"] + c.journals())[0].decode().strip()
        sqlSum = timed(["sqlite3", db, "SELECT printf('%.2f', SUM(betrag)) FROM buch;"])[0].decode().strip()
        o, p = pairs(args.pairs, ours([s]), lambda: timed([reader, "sum", "BETRAG"] + c.journals(), keep=False)[1])
        _, q = pairs(args.pairs, ours([s]), sql("SELECT SUM(betrag) FROM buch;"))
        rows.append((f"DBEVAL summing BETRAG over the 12 journals ({ourSum})", o, f"the C reader ({cSum})", p, "<= 1.2"))
        rows.append(("  the same", o, f"SQLite SUM ({sqlSum})", q, "-"))

    if want("datev"):
        # W/6 over 2024/01-2024/12 into the company's DATEV folder; the
        # settings written once before the timed runs.
        nl = " + CHR(13) + CHR(10) + "
        werte = ["'[WERTE]'", "'PERIODE-VON = \"2024/01\"'", "'PERIODE-BIS = \"2024/12\"'",
                 "'LAUFWERK = cQXLaufwerk + cQXVerzeichniss + \"DATEV\\\"'", "'DATEI = \"DEMO\"'",
                 "'OHNEBUCHTEXT = \"N\"'", "'BERATERNR = 1234567'", "'MANDANTENNR = 12345'",
                 "'JAHRESBEGINN = \"20240101\"'", "'LNGSACHKT = 4'", "'ALLEKONTEN = \"N\"'"]
        c.run([f"INIWrite(INIRead({nl.join(werte)}), 'QxVerarbeitungDATEV.DBI')"])
        lauf = ["cp_datum := '15.01.2025', c_hwahl := 'W/6', GuiTestScript({{'CLICK', 'Exportieren'}, 13}), "
                "QxVerarbeitungSchnittstelleDatev()"]
        peerOut = os.path.join(work, "datev_peer.csv")
        python = lambda: timed(["/usr/bin/python3", os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                 "datev_peer.py"), db, peerOut], keep=False)[1]
        sqlOut = os.path.join(work, "datev_sqlite.csv")
        cols = ["iif(betrag = 0, '', replace(printf('%.2f', abs(betrag)), '.', ','))",
                "'\"' || iif(betrag < 0, 'H', 'S') || '\"'", "'\"EUR\"'", "''", "''", "''", "soll", "haben", "'\"\"'",
                "'\"' || substr(bel_dat, 7, 2) || substr(bel_dat, 5, 2) || '\"'",
                "'\"' || replace(bel_nr, '\"', '\"\"') || '\"'", "'\"\"'", "''", "'\"\"'"] + ["''"] * 22 + \
               ["'\"\"'", "''", "''", "'\"\"'"] + ["''"] * 4
        query = (f"SELECT {', '.join(cols)} FROM buch WHERE soll <> '' AND haben <> '' AND periode BETWEEN "
                 "'202401' AND '202412' AND bel_nr GLOB 'B[0-9]*' ORDER BY rowid;")
        sqlite = lambda: timed(["sqlite3", "-batch", db, ".mode list", ".separator ; \\r\\n",
                                f".output {sqlOut}", query], keep=False)[1]
        c.run(lauf)
        python()
        sqlite()
        # the data lines of our files (the two head lines of each left out) for the bench's lines
        ordner = os.path.join(c.firma, "DATEV")
        ourLines, total = [], 0
        for name in sorted(n for n in os.listdir(ordner) if n.startswith("EXTF_DEMO_BUCH_")):
            with open(os.path.join(ordner, name), "rb") as f:
                lines = f.read().split(b"\r\n")[2:-1]
            total += len(lines)
            ourLines += [l for l in lines if l.split(b";")[10][:2] == b'"B' and l.split(b";")[10][2:3].isdigit()]
        peerLines = open(peerOut, "rb").read().split(b"\r\n")[:-1]
        sqlLines = open(sqlOut, "rb").read().split(b"\r\n")[:-1]
        if ourLines != peerLines or sqlLines != peerLines:
            raise SystemExit(f"DATEV: our {len(ourLines)} lines, Python's {len(peerLines)}, sqlite3's "
                             f"{len(sqlLines)} differ")
        o, p = pairs(args.pairs, ours(lauf), python)
        spans = (span("ours"), span("peer"))
        _, q = pairs(args.pairs, ours(lauf), sqlite)
        rows.append((f"DATEV EXTF export W/6, 2024 ({total} lines, {len(peerLines)} checked equal; ours {spans[0]})",
                     o, f"Python's csv writer from SQLite ({spans[1]})", p, "<= 1.5"))
        rows.append((f"  the same (ours {span('ours')})", o, f"sqlite3 list mode ({span('peer')})", q, "-"))

    print(f"{args.pairs} alternated pairs each, medians, load {os.getloadavg()[0]:.1f} at the end")
    print("| what | ours | peer in the same call | ratio | aim |")
    print("|---|---|---|---|---|")
    for what, o, peer, p, aim in rows:
        pt = f" {p:.3f} s" if p is not None else ""
        ratio = f"{o / p:.2f}" if p else "-"
        print(f"| {what} | {o:.3f} s | {peer}{pt} | {ratio} | {aim} |")
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
