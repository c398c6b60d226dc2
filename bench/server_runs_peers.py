#!/usr/bin/python3
"""The batch runs of a large company side by side: in its folder and on a
durable PostgreSQL on loopback, in one call, results compared.

The company: the demo with 2,000 more general-ledger accounts, 50,000
creditor and 50,000 debtor invoices of 2024 as open items (three creditor
and three debtor accounts) and their 100,000 journal lines spread over the
twelve periods of 2024 (each line an expense or revenue account of the
2,000 against its payee's account).  It is made in a folder through the
demo's qxeval, copied, and the copy uploaded with QxADSUploadFirma() to a
cluster of its own (scripts/pgcluster.sh, QX_PG_DURABLE=1: every commit
flushed, the server's default) with pg_stat_statements loaded, then
switched to the server by its company INI.

The seven runs (closing run, DATEV export, account sheet, payment
proposal, SuSa, booking import, OP list; LAEUFE below) are each one qxeval
call on each side, alternated pair by pair, folder then server, as
../shared/speed does: the first pair is untimed (the check that both sides
give the same result, and the warm-up), then --paare timed pairs (at least
three), each giving the ratio server / folder; a run's figure is the
median of its pairs' ratios, shown with their least and greatest, beside
both sides' median times.  A run that writes the company (the closing run,
the DATEV export, the proposal, the import) starts every pair from the
company as it stood before its first one: the folder copies are put back
file by file (those whose size or time changed), the server's database is
made again from a copy taken before (CREATE DATABASE ... TEMPLATE, not
timed), so every pair does the same work.  A run's time is taken inside
the call (the real times at which files are written before and after the
run, the program's start not counted), the server's statements are
counted by pg_stat_statements (reset before the run, those of a bare start
taken off), and every pair's whole result (totals, every row of its work
table, the printed list's text, the export file with its time masked) must
be the same on both sides and the same as the first pair's, or the script
stops naming the run.  The table gives folder s, server s, the ratio, the
statements, the program's round trips (`QX_TEST_ROUND_TRIPS`, a bare
start's taken off; statements sent in one pipeline share a trip), the
records the run touches and the round trips a record, and what an office
LAN adds at 0.3 ms a round trip.

The column "of it the server's statements" is the time the server spent
executing the run's statements (pg_stat_statements); the rest of the
server's column is the program's own work and the waits between them.
--floor adds, after the runs, what PostgreSQL itself needs at least for
the server's share of every run chosen: the closing run, the payment
proposal, the DATEV export, the account sheet, the SuSa, the booking import
and the OP list (see `boden`, `boden_kzauto`, `boden_datev`, `boden_kblatt`,
`boden_susa`, `boden_import`, `boden_opliste`), each against the aim: the
server's run within 1.5 x (the folder's run + that floor).

bench/server_saetze_peers.py times two more writing runs, the asset
reorganisation and the reversal run, on small companies of their own with
this script's functions (firma, paare, messen, tabelle, gegen_boden).

  /usr/bin/python3 bench/server_runs_peers.py [--build build] [--zeilen 100000] [--only RUN ...] [--paare 3]
      [--firma DIR] [--keep] [--floor] [--statements N]
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KONTEN = 2000


def args_():
    p = argparse.ArgumentParser()
    p.add_argument("--build", default=os.path.join(ROOT, "build"))
    p.add_argument("--zeilen", type=int, default=100000, help="journal lines (half creditor, half debtor items)")
    p.add_argument("--keep", action="store_true", help="keep the work folder and the cluster")
    p.add_argument("--paare", type=int, default=3, metavar="N",
                   help="timed pairs of each run after the untimed check pair (at least 3)")
    p.add_argument("--firma", metavar="DIR",
                   help="make the company and its cluster once into DIR and take them again from there while "
                        "--zeilen is the same (kept at the end; stop the cluster with scripts/pgcluster.sh stop DIR/pg)")
    p.add_argument("--statements", type=int, default=0, metavar="N",
                   help="also print each server run's N most frequent statements (calls, ms, table, condition)")
    p.add_argument("--floor", action="store_true",
                   help="after the runs, time what PostgreSQL itself needs for the server's share of the closing "
                        "run (its journals read, its cross-reference lines and totals written in one statement "
                        "each with their indexes made afterwards), the payment proposal, the DATEV export and the "
                        "account sheet, the SuSa, the booking import and the OP list")
    p.add_argument("--only", nargs="+", metavar="RUN",
                   help="only these runs: abschluss datev kblatt kzauto susa import opliste")
    return p.parse_args()


class Qxeval:
    """The demo installation's qxeval on a company copy below `wurzel` (R:)."""

    def __init__(self, build, wurzel):
        self.build = build
        self.program = os.path.join(build, "demo/QX5/qxeval")
        self.env = dict(os.environ, QX_DRIVE_Q=os.path.join(build, "demo"), QX_DRIVE_R=wurzel, QX_GUI="headless")
        self.letzte = ""  # the output of its last measured run (messen)

    def run(self, texte, timeout=3600):
        a = [self.program, "/D=R:", "/TEMP=R:\\QX5\\TEMP\\", 'qxopen("QXOPEN.INI", "")'] + texte
        try:
            r = subprocess.run(a, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise RuntimeError("qxeval did not end within %d s" % timeout)
        out = r.stdout.decode("cp850", "replace")
        if r.returncode != 0:
            raise RuntimeError("qxeval ended with %d:\n%s" % (r.returncode, out[-3000:]))
        return out


def kopie(build, ziel, quelle="demo/QX5"):
    """A copy of the demo company (its folder and the main folder's files);
    `quelle` "demo/OHNE_BUCHUNGEN/QX5": the demo as it was before its
    bookings were posted."""
    os.makedirs(os.path.join(ziel, "QX5/TEMP"))
    demo = os.path.join(build, quelle)
    shutil.copytree(os.path.join(demo, "FIRMA1"), os.path.join(ziel, "QX5/FIRMA1"))
    for f in os.listdir(demo):
        if os.path.isfile(os.path.join(demo, f)):
            shutil.copy(os.path.join(demo, f), os.path.join(ziel, "QX5", f))


def angleichen(quelle, ziel):
    """Makes the folder `ziel` the same as `quelle`: each file whose size or
    time of change differs copied (with its time), what `quelle` lacks taken
    away.  After one full copy a run's few changed files are all it copies."""
    os.makedirs(ziel, exist_ok=True)
    for wurzel, ordner, dateien in os.walk(quelle):
        z = os.path.join(ziel, os.path.relpath(wurzel, quelle))
        os.makedirs(z, exist_ok=True)
        da = set(os.listdir(z))
        for d in set(da) - set(ordner) - set(dateien):
            weg = os.path.join(z, d)
            shutil.rmtree(weg) if os.path.isdir(weg) and not os.path.islink(weg) else os.remove(weg)
        for d in dateien:
            q, t = os.stat(os.path.join(wurzel, d)), os.path.join(z, d)
            if d in da:
                a = os.stat(t)
                if a.st_size == q.st_size and a.st_mtime_ns == q.st_mtime_ns:
                    continue
            shutil.copy2(os.path.join(wurzel, d), t)


def firma_fuellen(q, zeilen):
    """The accounts, the open items and their journal lines, through the
    program's tables and orders."""
    q.run(["AEVAL(ARRAY(%d), {|x, i| KTO->(DBAPPEND()), KTO->ART := 'S', KTO->KONTONR := LTRIM(STR(20000 + i)), "
           "KTO->KONTOBEZ := 'Konto ' + LTRIM(STR(i)), KTO->B_G := IF(i %% 2 == 0, 'B', 'G'), "
           "KTO->SVORTRAG := IF(i %% 2 == 0, 'J', 'N'), KTO->(DBUNLOCK())}), "
           "SYSDAT->(RLOCK()), SYSDAT->SVOR_LETZT := 12, SYSDAT->(DBUNLOCK())" % KONTEN])
    # item i: even a creditor invoice (70000/70001/70003), odd a debtor one
    # (10000/10001/10003); its line in the period i % 12 + 1
    posten = ("cK := {'70000', '70001', '70003'}, cD := {'10000', '10001', '10003'}, "
              "opendbf('QXRECH', 'RECH', '', .F.), RECH->(DBSETORDER(0)), "
              "AEVAL(ARRAY(%d), {|x, i, k, p| k := IF(i %% 2 == 0, cK[i %% 3 + 1], cD[i %% 3 + 1]), "
              "p := '2024' + PADL(LTRIM(STR(i %% 12 + 1)), 2, '0'), RECH->(DBAPPEND()), "
              "RECH->ART := IF(i %% 2 == 0, 'K', 'D'), RECH->FART := 'R', RECH->NUMMER := 'B-' + LTRIM(STR(i)), "
              "RECH->KONTONR := k, RECH->BETRAG := 10 + i %% 997 + 0.25, RECH->DATUM := p + '15', "
              "RECH->FRIST := IF(i %% 10 == 0, '20250115', '20250415'), RECH->PERIODE := p, RECH->(DBUNLOCK())}), "
              "RECH->(DBCOMMIT()), 'posten'" % zeilen)
    q.run([posten])
    for m in range(1, 13):
        p = "2024%02d" % m
        n = len(range(m - 1, zeilen, 12))
        q.run(["cK := {'70000', '70001', '70003'}, cD := {'10000', '10001', '10003'}, OPENPERIODE(0, 0, '%s'), "
               "AEVAL(ARRAY(%d), {|x, j, i, g| i := %d + (j - 1) * 12, g := LTRIM(STR(20001 + INT(i / 2) %% %d)), "
               "BUCH->(DBAPPEND()), BUCH->ART := IF(i %% 2 == 0, 'KR', 'DR'), BUCH->BUCH_ART := 'B', "
               "BUCH->PERIODE := '%s', BUCH->BEL_NR := 'B-' + LTRIM(STR(i)), BUCH->BEL_DAT := '%s15', "
               "BUCH->SOLL := IF(i %% 2 == 0, g, cD[i %% 3 + 1]), BUCH->HABEN := IF(i %% 2 == 0, cK[i %% 3 + 1], g), "
               "BUCH->BETRAG := 10 + i %% 997 + 0.25, BUCH->BUCH_TEXT := 'Zeile ' + LTRIM(STR(i)), "
               "BUCH->SACHBE := '001', BUCH->(DBUNLOCK())}), CLOSEPERIODE(), 'gebucht'" % (p, n, m - 1, KONTEN, p, p)])


class Cluster:
    def __init__(self, work, neu=True):
        """A new cluster in `work`/pg, or (neu False) the one a former call
        made there, started again with what it holds."""
        self.dir = os.path.join(work, "pg")
        self.script = os.path.join(ROOT, "scripts/pgcluster.sh")
        env = dict(os.environ, QX_PG_DURABLE="1")
        if neu:
            subprocess.run(["bash", self.script, "start", self.dir], check=True, env=env, stdout=subprocess.DEVNULL)
        self.conn = {}
        with open(os.path.join(self.dir, "conn.env")) as f:
            for line in f:
                k, _, v = line.strip().partition("=")
                self.conn[k] = v
        if neu:
            data = open(os.path.join(self.dir, "datadir")).read().strip()
            with open(os.path.join(data, "db/postgresql.conf"), "a") as f:
                f.write("shared_preload_libraries = 'pg_stat_statements'\npg_stat_statements.track = all\n")
        subprocess.run(["bash", self.script, "restart", self.dir], check=True, env=env, stdout=subprocess.DEVNULL)
        if neu:
            self.sql("CREATE DATABASE qxgross")
            self.sql("CREATE EXTENSION pg_stat_statements", "qxgross")
        self.sql("CREATE EXTENSION IF NOT EXISTS pg_prewarm", "qxgross")
        self.sql("DROP DATABASE IF EXISTS qxgross_vor")

    def sichern(self):
        """The company's database as it stands, copied for `zurueck` (the
        copy taken file by file: no client is connected between runs)."""
        self.sql("DROP DATABASE IF EXISTS qxgross_vor")
        self.sql("CREATE DATABASE qxgross_vor TEMPLATE qxgross STRATEGY FILE_COPY")

    def zurueck(self):
        """The company's database made again from the copy `sichern` took."""
        self.sql("DROP DATABASE qxgross WITH (FORCE)")
        self.sql("CREATE DATABASE qxgross TEMPLATE qxgross_vor STRATEGY FILE_COPY")
        # (its pages into the server's buffers, as far as they go, as a
        # server that has been working on the company holds them: a fresh
        # copy's would all be read at the run's first touch)
        self.sql("SELECT count(pg_prewarm(c.oid)) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                 "WHERE n.nspname LIKE 'qx\\_%' AND c.relkind IN ('r', 'i', 't')", "qxgross")

    def sql(self, text, db=None):
        env = dict(os.environ, PGPASSFILE=self.conn["QX_PG_PASSFILE"])
        r = subprocess.run(["psql", "-qAtX", "-h", self.conn["QX_PG_HOST"], "-p", self.conn["QX_PG_PORT"], "-U",
                            self.conn["QX_PG_USER"], "-d", db or self.conn["QX_PG_DATABASE"], "-c", text],
                           env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
        return r.stdout.decode().strip()

    def statements(self):
        """The statements counted since the last reset, of the company's
        database, and the seconds the server spent executing them."""
        n, ms = self.sql("SELECT COALESCE(SUM(calls), 0) || ' ' || COALESCE(SUM(total_exec_time), 0) FROM "
                         "pg_stat_statements s JOIN pg_database d ON d.oid = s.dbid WHERE d.datname = 'qxgross' "
                         "AND query NOT LIKE '%pg_stat_statements%'", "qxgross").split()
        return int(n), float(ms) / 1000

    def timed(self, texts, db="qxgross"):
        """The seconds each of the statements takes, run one after the other
        in one session (psql's own timing: the server's work and the trip)."""
        env = dict(os.environ, PGPASSFILE=self.conn["QX_PG_PASSFILE"])
        script = "\\timing on\n" + "".join(t + ";\n" for t in texts)
        r = subprocess.run(["psql", "-qAtX", "-v", "ON_ERROR_STOP=1", "-h", self.conn["QX_PG_HOST"], "-p",
                            self.conn["QX_PG_PORT"], "-U", self.conn["QX_PG_USER"], "-d", db],
                           input=script.encode(), env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
        return [float(m) / 1000 for m in re.findall(r"^Time: ([0-9.]+) ms", r.stdout.decode(), re.M)]

    def haeufigste(self, n, nach="calls"):
        """The n statements called most often (nach="total_exec_time": that
        took the server longest in all) since the last reset: calls, total
        ms, the table read or written and the statement's start."""
        return self.sql("SELECT calls || ' | ' || round(total_exec_time::numeric, 1) || ' ms | ' || "
                        "COALESCE(substring(query from '(?:FROM|INTO|UPDATE) (\"?qx_r_[a-z0-9_]*\"?\\.\"?(?!qx_tables)\\w+\"?)'), "
                        "substring(query from '(?:FROM|INTO|UPDATE) (\"?qx_r_[a-z0-9_]*\"?\\.\"?\\w+\"?)'), '') "
                        "|| ' | ' || left(regexp_replace(query, '\\s+', ' ', 'g'), 90) FROM pg_stat_statements s "
                        "JOIN pg_database d ON d.oid = s.dbid WHERE d.datname = 'qxgross' AND query NOT LIKE "
                        "'%%pg_stat_statements%%' ORDER BY %s DESC LIMIT %d" % (nach, n), "qxgross")

    def reset(self):
        self.sql("SELECT pg_stat_statements_reset()", "qxgross")

    def stop(self):
        subprocess.run(["bash", self.script, "stop", self.dir], stdout=subprocess.DEVNULL)


def schalter(wurzel, an, c):
    """The copy's company INI with the server's keys, ADS and ADS-RECHTE `an`."""
    ini = os.path.join(wurzel, "QX5/FIRMA1/QXFIRMA.INI")
    t = open(ini, "rb").read().decode("cp850")
    p = t.index("[PARAMETER]\r\n")
    behalten = "".join(z + "\r\n" for z in t[p + 13:].split("\r\n") if z.startswith("EXCEL-INTERN"))
    t = t[:p] + "[PARAMETER]\r\n" + behalten + (
        'ADS="%s"\r\nADS-RECHTE="%s"\r\nADS-HOST="%s"\r\nADS-PORT="%s"\r\nADS-DATENBANK="qxgross"\r\n'
        'ADS-BENUTZER="%s"\r\nADS-PASSDATEI="%s"\r\n' % (an, an, c["QX_PG_HOST"], c["QX_PG_PORT"], c["QX_PG_USER"],
                                                           c["QX_PG_PASSFILE"]))
    open(ini, "wb").write(t.encode("cp850"))


# The run's time: the real clock's times at which these two files were
# written (SECONDS() follows a run's virtual test clock).
START = "QxStrfile('', 'R:\\QX5\\TEMP\\START.TXT', .F.)"
ZEIT = "QxStrfile('', 'R:\\QX5\\TEMP\\ZEIT.TXT', .F.)"
ERGEBNIS = "QxStrfile(cErgebnis, 'R:\\QX5\\TEMP\\ERGEBNIS.TXT', .F.)"
NACHHER = "QxStrfile(cErgebnis, 'R:\\QX5\\TEMP\\NACHHER.TXT', .F.)"
# A list of texts as one text (into cErgebnis): {"..","..",...}, made in
# one step (a text grown row by row costs the square of its rows); the
# script reads it back a row a line (`zeilenweise`).
ZEILEN = "cErgebnis := Variable2Text(aR)"


def zeilenweise(t):
    return t.replace('","', '"\n"')


class Lauf:
    """One run: `vor` sets it up (not timed), `text` is the run (timed),
    `ergebnis` leaves in cErgebnis what the run's program holds (variables,
    the dialog log, its work tables in the temp folder: nothing read from
    the server); `nachher`, when given, reads the company's tables in a
    second qxeval call, so that the server's statements counted are the
    run's alone; `datei(root)` adds what the run wrote to a file (read by
    the script, times masked); `pruefen(r, zeilen)` names what is missing
    when the result is too thin to prove anything."""

    def __init__(self, key, name, vor, text, ergebnis, datei=None, pruefen=None, nachher=None, schreibt=False,
                 saetze=None):
        self.key, self.name, self.vor, self.text, self.ergebnis = key, name, vor, text, ergebnis
        self.datei, self.pruefen, self.nachher = datei, pruefen, nachher
        # `schreibt`: the run changes the company (each pair then starts
        # from the company as it stood before the first); `saetze(zeilen, r)`:
        # the records the run works through, of the journal lines and its
        # result (for the round trips a record)
        self.schreibt, self.saetze = schreibt, saetze


def zeilen_mindestens(teil, was, fest=0):
    """At least `fest` lines, or one in `teil` of the journal lines."""
    def pruefen(r, zeilen):
        n = fest or zeilen // teil
        k = r.count("\n")
        return None if k >= n else "%s: %d lines, at least %d expected" % (was, k, n)
    return pruefen


def datev_datei(root):
    """The EXTF_ file with the header's sixth field (its time of making) blanked."""
    f = os.path.join(root, "QX5/FIRMA1/DATEV/EXTF_B_BUCH_001.CSV")
    if not os.path.exists(f):
        return "<no EXTF_B_BUCH_001.CSV>"
    t = open(f, "rb").read().decode("cp850")
    kopf, _, rest = t.partition("\n")
    felder = kopf.split(";")
    if len(felder) > 5:
        felder[5] = ""
    return ";".join(felder) + "\n" + rest


def op_liste(root):
    """The printed open-item list as text, the times of the print masked."""
    f = os.path.join(root, "QX5/TEMP/OPLISTE.PDF")
    if not os.path.exists(f):
        return "<no OPLISTE.PDF>"
    r = subprocess.run(["pdftotext", "-layout", f, "-"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return re.sub(r"[0-9]{1,2}:[0-9]{2}(:[0-9]{2})?", "hh:mm", r.stdout.decode("utf-8", "replace"))


IMPORT_ZEILEN = 1000


def import_datei(root, build):
    """The bookings to import: every even row a general-ledger booking (one
    of the 2,000 accounts against the bank), every odd one a new debtor
    invoice against revenue."""
    z = ["DATUM;BELEGNR;SOLL;HABEN;BETRAG;BUCH_TEXT;KST"]
    for i in range(IMPORT_ZEILEN):
        betrag = "%d,%02d" % (20 + i % 500, i % 100)
        if i % 2 == 0:
            z.append("20.03.2024;I-%d;%d;1200;%s;Import %d;" % (i, 20001 + i % KONTEN, betrag, i))
        else:
            z.append("20.03.2024;IR-%d;10001;8400;%s;Import %d;100" % (i, betrag, i))
    open(os.path.join(root, "QX5/FIRMA1/POST.CSV"), "wb").write(("\r\n".join(z) + "\r\n").encode("cp850"))
    open(os.path.join(root, "QX5/FIRMA1/QXVERARBEITUNG.DBI"), "wb").write(
        b'[PARAMETER]\r\nDIR = "R:\\QX5\\FIRMA1\\POST.CSV"\r\n')


def arbeitstabelle(root, build):
    """The proposal's work table QXSZAHL in the company folder, empty (the
    demo's).  Made by the script on both sides alike: on a server company
    QxFibuTabelle() makes the table on the server and leaves the folder's
    file, which the run opens, as it was."""
    firma = os.path.join(root, "QX5/FIRMA1")
    for f in os.listdir(firma):
        if f.upper() in ("QXSZAHL.DBF", "QXSZAHL.NTX"):
            os.remove(os.path.join(firma, f))
    shutil.copy(os.path.join(build, "demo/QX5/FIRMA1/QXSZAHL.DBF"), os.path.join(firma, "QXSZAHL.DBF"))


# A period's totals as "rows/sum of debits/cross-reference lines".
SUMMEN = ("cErgebnis := '', AEVAL({'202401', '202406', '202412', '202413', '202501'}, {|p| OPENPERIODE(0, 0, p), "
          "nS := 0, nN := 0, KTOSUM->(DBEVAL({|| nS += SOLL, nN++})), n := KTO_X->(LASTREC()), CLOSEPERIODE(), "
          "cErgebnis += p + ':' + LTRIM(STR(nN)) + '/' + LTRIM(STR(nS, 16, 2)) + '/' + LTRIM(STR(n)) + ';'})")
ABSCHLUSS = Lauf(
    "abschluss", "closing run, 12 periods (VerwPER_ABSCHL(2))",
    "cNachtlaufText := ''",
    "VerwPER_ABSCHL(2)",
    "cErgebnis := cNachtlaufText", nachher=SUMMEN, schreibt=True,
    # (the journal lines it walks)
    saetze=lambda zeilen, r: zeilen)
LAEUFE = [
    ABSCHLUSS,
    Lauf("datev", "DATEV export of March (DATEV_BuchungenErmitteln, Datev_CSV)",
         "cp_datum := '15.04.2024', cVPeriode := '202403', cBPeriode := '202403', cKat := 'BUCHUNGEN', "
         "cDatevLaufwerk := cQXLaufwerk + cQXVerzeichniss + 'DATEV\\', cDatevDatei := 'B_BUCH', nDateiNr := 1, "
         "nAnzDatenSaetze := 99999, nAnzDateien := 0, cLetzterExport := '', nBeraterNr := 1234567, "
         "nMandantenNr := 12345, cJahresBeginn := '20240101', nLngSachkonten := 4, cOhneBuchText := '', "
         "QxDirMake(cDatevLaufwerk), aExcINI := INIRead('QxDATEV.INI'), "
         "aFelder := aExcINI[ASCAN(aExcINI, {|s| s[1] == 'BUCHUNGEN-FELDER'})]",
         "DATEV_BuchungenErmitteln('', ''), Datev_CSV(1)",
         "cErgebnis := ''", datev_datei, zeilen_mindestens(13, "the EXTF_ file"), schreibt=True,
         # (March's journal lines)
         saetze=lambda zeilen, r: len(range(2, zeilen, 12))),
    # debtor 10000's sheet over the year (sheet 03, the debtors' variant)
    Lauf("kblatt", "account sheet of debtor 10000, 2024 (ListeKBlatt_Druck)",
         "INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-VON = \"2024/01\"' + CHR(13) + CHR(10) + "
         "'SPALTE-PERIODE-BIS = \"2024/12\"' + CHR(13) + CHR(10) + 'D-KTO-VON = \"10000\"' + CHR(13) + CHR(10) + "
         "'D-KTO-BIS = \"10000\"' + CHR(13) + CHR(10) + 'VORSCHAU-001 = \"N\"' + CHR(13) + CHR(10)), "
         "'QXLISTEKBLATT.DBI'), nKBlattWahl := -5, cKBlattNr := '03', aKBlattINI := INIRead(cQXLaufwerk + "
         "cQXVerzeichniss + 'QXLISTEKBLATT.INI'), cKBlattAusgabe := 'DATEI', "
         "GuiTestScript({{'CLICK', 'Speichern'}})",
         "ListeKBlatt_Druck()",
         "aR := {Variable2Text(GuiTestLog())}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'KBlatt', 'ZW', .T.), "
         "ZW->(DBEVAL({|| AADD(aR, TRIM(KONTONR) + ' ' + PERIODE + ' ' + TRIM(BELEGNR) + ' ' + TRIM(DATUM) + ' ' + "
         "LTRIM(STR(SOLL, 12, 2)) + '/' + LTRIM(STR(HABEN, 12, 2)) + ' ' + TRIM(GKONTO) + ' ' + TRIM(ST_SCHL) + ' ' + "
         "LTRIM(STR(ST_BETRAG, 12, 2)) + ' ' + TRIM(BUCH_TEXT) + ' ' + BUCHSNR)})), ZW->(DBCLOSEAREA()), " + ZEILEN,
         pruefen=zeilen_mindestens(8, "the sheet's rows"),
         # (the debtor's journal lines: item i odd with i % 3 == 0)
         saetze=lambda zeilen, r: len(range(3, zeilen, 6))),
    # the creditors' due items by 31.01.2025 into an empty work table
    Lauf("kzauto", "payment proposal KZ_AUTO, creditors due by 31.01.2025",
         "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), "
         "ORDCREATE('R:\\QX5\\FIRMA1\\QXSZAHL.NTX', , 'SATZNR'), cp_sbnr := '001', cp_datum := '15.01.2025', "
         "cBelDat := '20250115', cBuchArt := 'KZ', cRechArt := 'K', cRechFArt := 'R', cFKode := '   ', CP_FWR := 1, "
         "cDruckArt := 'D', cBank := '1200   ', cUmlauf := '1360   ', cVerband := '   ', tfVerband := .F., "
         "nGesZahl := 0, nFwGesZahl := 0, cKtoFilter := '', cAZVZahlung := '', cISOLandCode := 'DE', "
         "cDatei := 'R:\\QX5\\FIRMA1\\QXSZAHL', GuiTestScript({'20250131', {'CLICK', 'Speichern'}, 13})",
         "KZ_AUTO()",
         "aR := {'total ' + LTRIM(STR(nGesZahl, 14, 2)), Variable2Text(GuiTestLog())}, "
         "SZAHL->(DBGOTOP(), DBEVAL({|| AADD(aR, TRIM(KONTONR) + ' ' + TRIM(RECH_NR) + ' ' + "
         "LTRIM(STR(ZAHLUNG, 14, 2)))}, {|| !DELETED()})), " + ZEILEN,
         pruefen=zeilen_mindestens(20, "the proposal's lines"),
         nachher="nC := 0, RECH->(DBEVAL({|| nC := nC + 1}, {|| ART == 'K' .AND. TRIM(RSACHBE) == '001'})), "
         "cErgebnis := 'claimed ' + LTRIM(STR(nC))", schreibt=True,
         # (the items claimed)
         saetze=lambda zeilen, r: int(re.search(r"claimed ([0-9]+)", r).group(1))),
    Lauf("susa", "SuSa of the year (ListeSuSa_Ermitteln)",
         "aS := {{'KONTONR','C',7,0},{'ART','C',1,0},{'KONTOBEZ','C',30,0},{'LETZBUCH','C',10,0},"
         "{'E_SALDO','N',15,2},{'SOLL','N',15,2},{'HABEN','N',15,2},{'SALDO','N',15,2},{'J_E_SALDO','N',15,2},"
         "{'J_SOLL','N',15,2},{'J_HABEN','N',15,2},{'J_SALDO','N',15,2},{'KONSO','C',10,2}}, "
         "cP := cQXTemp + 'SUSA', CreateDBFTemp(@cP, 'ZWIWERTE', aS, 'KONTONR'), "
         "cVPeriode := '202412', cBPeriode := '202412', cVJahr := '202401', cBJahr := '202413'",
         "ListeSuSa_Ermitteln(0, 'Gross', '')",
         "aR := {}, ZWIWERTE->(DBGOTOP(), DBEVAL({|| AADD(aR, TRIM(KONTONR) + ART + ' ' + TRIM(KONTOBEZ) + ' ' + "
         "TRIM(LETZBUCH) + ' ' + LTRIM(STR(E_SALDO, 12, 2)) + ' ' + LTRIM(STR(SOLL, 12, 2)) + ' ' + "
         "LTRIM(STR(HABEN, 12, 2)) + ' ' + LTRIM(STR(SALDO, 12, 2)) + ' | ' + LTRIM(STR(J_E_SALDO, 12, 2)) + ' ' + "
         "LTRIM(STR(J_SOLL, 12, 2)) + ' ' + LTRIM(STR(J_HABEN, 12, 2)) + ' ' + LTRIM(STR(J_SALDO, 12, 2)))})), " + ZEILEN,
         pruefen=lambda r, zeilen: zeilen_mindestens(1, "the totals rows", min(KONTEN, zeilen // 2))(r, zeilen),
         # (the accounts and the year's thirteen periods of totals rows)
         saetze=lambda zeilen, r: 14 * KONTEN),
    # 1,000 bookings from POST.CSV into 2024/03 (the script writes the file)
    Lauf("import", "booking import of %d into 2024/03 (QxVerarbeitungExcel)" % IMPORT_ZEILEN,
         "GuiTestClock(36000, '20240415'), cp_datum := '15.04.2024', c_hwahl := 'W/5', "
         "GuiTestScript({{'CLICK', 'IMPORT'}, {'CLICK', 'IMPORTIEREN'}, {'CLICK', 'BUCHEN'}, '2024/03', "
         "{'CLICK', 'Verbuchen'}, 13, {'CLICK', 'Beenden'}})",
         "QxVerarbeitungExcel()",
         "cErgebnis := Variable2Text(GuiTestLog())",
         pruefen=zeilen_mindestens(1, "the journal lines imported", IMPORT_ZEILEN),
         nachher="aR := {}, OPENPERIODE(2024, 3), BUCH->(DBSETORDER(0), DBGOTOP(), "
         "DBEVAL({|| AADD(aR, TRIM(BUCH->ART) + ' ' + TRIM(BUCH->SOLL) + '>' + TRIM(BUCH->HABEN) + ' ' + "
         "LTRIM(STR(BUCH->BETRAG, 12, 2)) + ' ' + TRIM(BUCH->ST_SCHL) + ' ' + TRIM(BUCH->BEL_NR) + '/' + "
         "TRIM(BUCH->RECH_NR) + ' ' + TRIM(BUCH->BUCH_TEXT))}, {|| LEFT(BUCH->BEL_NR, 2) == 'I-' .OR. "
         "LEFT(BUCH->BEL_NR, 3) == 'IR-'})), CLOSEPERIODE(), "
         "nR := 0, RECH->(DBEVAL({|| nR++}, {|| LEFT(NUMMER, 3) == 'IR-'})), AADD(aR, 'items ' + LTRIM(STR(nR))), "
         + ZEILEN, schreibt=True,
         saetze=lambda zeilen, r: IMPORT_ZEILEN),
    # the open items of debtors 10000 to 10003, printed to OPLISTE.PDF
    Lauf("opliste", "OP list of debtors 10000-10003 (QxListeOp to PDF)",
         "GuiTestClock(36000, STOD('20240315')), cp_datum := '15.03.2024', cOpAusgabe := 'DATEI', "
         "GuiTestScript({{'CLICK', 'Drucken'}, '10000', 13, '10003', 13, {'CLICK', 'Start'}, 27})",
         "QxListeOp()",
         "cErgebnis := Variable2Text(GuiTestLog())", op_liste, zeilen_mindestens(4, "the list's text"),
         # (the debtors' items)
         saetze=lambda zeilen, r: len(range(1, zeilen, 2))),
]
VORAB = {"import": import_datei, "kzauto": arbeitstabelle}


class Fehler(Exception):
    pass


def fahrten(q):
    """The round trips to the server of the last qxeval call on `q` (the
    program writes them at its end where QX_TEST_ROUND_TRIPS names a file);
    0 on the folder's side."""
    f = q.env.get("QX_TEST_ROUND_TRIPS")
    if not f or not os.path.exists(f):
        return 0
    zeilen = open(f).read().split()
    return int(zeilen[-2]) if len(zeilen) >= 2 else 0


def messen(q, cluster, lauf, seite, zeilen, haeufigste=0):
    root = q.env["QX_DRIVE_R"]
    tmp = root + "/QX5/TEMP"
    for f in ("START.TXT", "ZEIT.TXT", "ERGEBNIS.TXT", "NACHHER.TXT"):
        if os.path.exists(os.path.join(tmp, f)):
            os.remove(os.path.join(tmp, f))
    if lauf.key in VORAB:
        VORAB[lauf.key](root, q.build)
    if cluster:
        cluster.reset()
    try:
        out = q.run([lauf.vor, START, lauf.text, ZEIT, lauf.ergebnis, ERGEBNIS])
    except RuntimeError as e:
        raise Fehler("%s (%s): %s" % (lauf.name, seite, e))
    n, arbeit = cluster.statements() if cluster else (0, 0.0)
    fahrt = fahrten(q)
    if cluster and haeufigste:
        print("%s: the statements called most often (calls | ms | table | statement)\n%s"
              % (lauf.name, cluster.haeufigste(haeufigste)), file=sys.stderr, flush=True)
        print("%s: the statements that took the server longest\n%s"
              % (lauf.name, cluster.haeufigste(haeufigste, "total_exec_time")), file=sys.stderr, flush=True)
    dateien = ["START.TXT", "ZEIT.TXT", "ERGEBNIS.TXT"]
    if lauf.nachher:
        dateien.append("NACHHER.TXT")
        try:
            out += q.run([lauf.nachher, NACHHER])
        except RuntimeError as e:
            raise Fehler("%s (%s), reading its result: %s" % (lauf.name, seite, e))
    for f in dateien:
        if not os.path.exists(os.path.join(tmp, f)):
            raise Fehler("%s (%s): the run did not get to its end (no %s):\n%s" % (lauf.name, seite, f, out[-3000:]))
    if "GUI waits for input" in out:
        raise Fehler("%s (%s): a dialog waited for input:\n%s" % (lauf.name, seite, out[-3000:]))
    zeit = os.stat(os.path.join(tmp, "ZEIT.TXT")).st_mtime_ns - os.stat(os.path.join(tmp, "START.TXT")).st_mtime_ns
    zeit /= 1e9
    r = "\n".join(zeilenweise(open(os.path.join(tmp, f), "rb").read().decode("cp850")) for f in dateien[2:])
    if lauf.datei:
        r += "\n" + lauf.datei(root)
    if lauf.pruefen:
        fehlt = lauf.pruefen(r, zeilen)
        if fehlt:
            raise Fehler("%s (%s): %s:\n%s" % (lauf.name, seite, fehlt, r[:3000]))
    q.letzte = out
    return zeit, n, arbeit, fahrt, r


def gegen_boden(ganz, zeilen):
    """A run's floor against the folder's whole run and the aim: the server's
    run within 1.5 x (the folder's run + PostgreSQL's floor)."""
    for name, fo, fs, n, arbeit, fahrt in zeilen:
        ziel = 1.5 * (fo + ganz)
        print("  = %.1fx the folder's whole run (%.2f s); the run on the server %.2f s; aim 1.5 x (folder + floor) "
              "= %.2f s: %s" % (ganz / max(fo, 0.001), fo, fs, ziel, "met" if fs <= ziel else "not met"))


def boden(cluster, abschluss):
    """PostgreSQL's own floor for the closing run's server work, on the
    tables the run has just written: every journal line turned into text
    (what sending it takes on the server, without the trip), the run's
    cross-reference lines and totals of all periods inserted by one INSERT
    ... SELECT each into a fresh table, its indexes made after the rows (the
    cheapest way the server builds them), committed.  Whatever a client
    does, the server's share of the run cannot be less."""
    perioden = ["2024%02d" % m for m in range(1, 14)]
    def alle(tabelle, bis=13):
        return " UNION ALL ".join('SELECT * FROM "qx_r_qx5_firma1_%s"."%s"' % (p, tabelle) for p in perioden[:bis])
    t = cluster.timed(["SELECT count(t::text) FROM (%s) AS t" % alle("QXBUCH", 12),
                       "BEGIN",
                       "CREATE TABLE qx_boden_x AS %s LIMIT 0" % alle("QXKTO_X", 12),
                       "INSERT INTO qx_boden_x SELECT * FROM (%s) AS t" % alle("QXKTO_X", 12),
                       "ALTER TABLE qx_boden_x ADD PRIMARY KEY (qx_recno, \"PERIODE\")",
                       "CREATE INDEX ON qx_boden_x (qx_key1, qx_recno)",
                       "CREATE INDEX ON qx_boden_x (qx_key2, qx_recno)",
                       "CREATE TABLE qx_boden_s AS %s LIMIT 0" % alle("QXKTOSUM"),
                       "INSERT INTO qx_boden_s SELECT * FROM (%s) AS t" % alle("QXKTOSUM"),
                       "ALTER TABLE qx_boden_s ADD PRIMARY KEY (qx_recno, \"PERIODE\")",
                       "CREATE INDEX ON qx_boden_s (qx_key1, qx_recno)",
                       "COMMIT",
                       "DROP TABLE qx_boden_x, qx_boden_s"])
    lesen, schreiben_x, schreiben_s, commit = t[0], sum(t[2:7]), sum(t[7:11]), t[11]
    ganz = lesen + schreiben_x + schreiben_s + commit
    print("closing run, PostgreSQL's own floor: the journals turned into text %.2f s, the cross-reference lines "
          "written %.2f s, the totals %.2f s, the commit %.3f s: %.2f s in all" % (lesen, schreiben_x, schreiben_s,
                                                                                  commit, ganz))
    gegen_boden(ganz, abschluss)


def boden_kzauto(cluster, zeilen):
    """PostgreSQL's own floor for the payment proposal's server work, on the
    items as the run left them: the items of the accounts it claimed from
    read in the order it walks them (order 2), turned into text, and its
    claims (RSACHBE) written again by one UPDATE of the claimed records by
    their numbers, committed."""
    r = '"qx_r_qx5_firma1"."QXRECH"'
    konten = cluster.sql("SELECT string_agg(DISTINCT quote_literal(\"KONTONR\"), ',') FROM %s WHERE btrim(\"RSACHBE\") <> ''"
                         % r, "qxgross")
    saetze = cluster.sql("SELECT string_agg(qx_recno::text, ',') FROM %s WHERE btrim(\"RSACHBE\") <> ''" % r,
                         "qxgross")
    if not konten:
        print("payment proposal: no claimed item, no floor")
        return
    t = cluster.timed(["SELECT count(t::text) FROM (SELECT * FROM %s WHERE \"KONTONR\" IN (%s) ORDER BY qx_key2, "
                       "qx_recno) AS t" % (r, konten),
                       "BEGIN",
                       "UPDATE %s SET \"RSACHBE\" = \"RSACHBE\" WHERE qx_recno = ANY('{%s}'::integer[])" % (r, saetze),
                       "COMMIT"])
    lesen, schreiben = t[0], sum(t[1:])
    ganz = lesen + schreiben
    print("payment proposal, PostgreSQL's own floor: the claimed accounts' items read %.3f s, the claims written "
          "%.3f s: %.2f s in all" % (lesen, schreiben, ganz))
    gegen_boden(ganz, zeilen)


def boden_datev(cluster, zeilen):
    """PostgreSQL's own floor for the DATEV export's server work, on the
    tables as the run left them: the period's journal turned into text, its
    work table made again by one INSERT ... SELECT with its key made after
    the rows, committed, and read back as text."""
    w = '"qx_r_qx5_firma1_datev"."B_BUCH_001"'
    t = cluster.timed(['SELECT count(t::text) FROM "qx_r_qx5_firma1_202403"."QXBUCH" AS t',
                       "BEGIN",
                       "CREATE TABLE qx_boden_d AS SELECT * FROM %s LIMIT 0" % w,
                       "INSERT INTO qx_boden_d SELECT * FROM %s" % w,
                       "ALTER TABLE qx_boden_d ADD PRIMARY KEY (qx_recno)",
                       "COMMIT",
                       "SELECT count(t::text) FROM (SELECT * FROM qx_boden_d ORDER BY qx_recno) AS t",
                       "DROP TABLE qx_boden_d"])
    lesen, schreiben, zurueck = t[0], sum(t[1:6]), t[6]
    ganz = lesen + schreiben + zurueck
    print("DATEV export, PostgreSQL's own floor: the journal turned into text %.3f s, the work table written %.3f s "
          "and read back %.3f s: %.2f s in all" % (lesen, schreiben, zurueck, ganz))
    gegen_boden(ganz, zeilen)


def boden_kblatt(cluster, zeilen):
    """PostgreSQL's own floor for the account sheet's server work, on the
    tables as the closing run left them: in each of the twelve periods the
    cross-reference lines of debtor 10000 read along their order (period and
    account) and the journal records they name read by number, turned into
    text, in a read-only snapshot as the sheet reads them."""
    perioden = ["2024%02d" % m for m in range(1, 13)]
    texte = ["BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"]
    for p in perioden:
        x = '"qx_r_qx5_firma1_%s"."QXKTO_X"' % p
        b = '"qx_r_qx5_firma1_%s"."QXBUCH"' % p
        texte.append("SELECT count(t::text) FROM (SELECT * FROM %s WHERE \"PERIODE\" = '%s' AND \"KONTONR\" = "
                     "'10000' ORDER BY qx_key1, qx_recno) AS t" % (x, p))
        texte.append("SELECT count(t::text) FROM %s AS t WHERE qx_recno = ANY(ARRAY(SELECT \"SATZNR\"::integer "
                     "FROM %s WHERE \"PERIODE\" = '%s' AND \"KONTONR\" = '10000'))" % (b, x, p))
    texte.append("COMMIT")
    t = cluster.timed(texte)
    linien, buchungen = sum(t[1:-1:2]), sum(t[2:-1:2])
    ganz = sum(t)
    print("account sheet, PostgreSQL's own floor: the account's cross-reference lines read %.3f s, the journal "
          "records they name %.3f s: %.2f s in all" % (linien, buchungen, ganz))
    gegen_boden(ganz, zeilen)


def boden_susa(cluster, zeilen):
    """PostgreSQL's own floor for the SuSa's server work, in a read-only
    snapshot as the list reads: the accounts read along their order and the
    totals of the thirteen periods of the year turned into text."""
    texte = ["BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY",
             'SELECT count(t::text) FROM (SELECT * FROM "qx_r_qx5_firma1"."QXKTO" ORDER BY qx_key1, qx_recno) AS t']
    texte += ['SELECT count(t::text) FROM "qx_r_qx5_firma1_2024%02d"."QXKTOSUM" AS t' % m for m in range(1, 14)]
    texte.append("COMMIT")
    t = cluster.timed(texte)
    ganz = sum(t)
    print("SuSa, PostgreSQL's own floor: the accounts read %.3f s, the year's totals %.3f s: %.2f s in all"
          % (t[1], sum(t[2:-1]), ganz))
    gegen_boden(ganz, zeilen)


# The rows the booking import adds, told by their document numbers (as the
# run's check tells them): the journal lines, their cross-reference lines,
# the new items and the import's log.
IMPORT_NEU = (
    ("qx_r_qx5_firma1_202403", "QXBUCH", "\"BEL_NR\" LIKE 'I-%' OR \"BEL_NR\" LIKE 'IR-%'"),
    ("qx_r_qx5_firma1_202403", "QXKTO_X", "\"SATZNR\"::integer IN (SELECT qx_recno FROM \"qx_r_qx5_firma1_202403\"."
     "\"QXBUCH\" WHERE \"BEL_NR\" LIKE 'I-%' OR \"BEL_NR\" LIKE 'IR-%')"),
    ("qx_r_qx5_firma1", "QXRECH", "\"NUMMER\" LIKE 'IR-%'"),
    ("qx_r_qx5_firma1", "QXIMPLOG", "TRUE"))


def boden_import(cluster, zeilen):
    """PostgreSQL's own floor for the booking import's server work: the rows
    the run added (journal lines, cross-reference lines, items, log) written
    again into their tables, with every index the tables have, by one INSERT
    ... SELECT each from a copy the server already holds (numbered beyond
    the tables' records), the totals of the accounts booked updated once by
    one UPDATE, committed; the rows written again are taken out afterwards.
    Reading what a booking checks is left out: whatever a client does, the
    writes alone cannot take the server less."""
    versatz = 100000000
    vorher, zeit, nachher = [], [], []
    for i, (schema, tabelle, bedingung) in enumerate(IMPORT_NEU):
        t = '"%s"."%s"' % (schema, tabelle)
        vorher += ["CREATE TABLE qx_boden_i%d AS SELECT * FROM %s WHERE %s" % (i, t, bedingung),
                   "UPDATE qx_boden_i%d SET qx_recno = qx_recno + %d" % (i, versatz)]
        zeit.append("INSERT INTO %s SELECT * FROM qx_boden_i%d" % (t, i))
        nachher += ["DELETE FROM %s WHERE qx_recno >= %d" % (t, versatz), "DROP TABLE qx_boden_i%d" % i]
    summen = '"qx_r_qx5_firma1_202403"."QXKTOSUM"'
    zeit.append('UPDATE %s SET "SOLL" = "SOLL" WHERE "KONTONR" IN (SELECT DISTINCT "KONTONR" FROM qx_boden_i1)'
                % summen)
    n = [int(cluster.sql("SELECT count(*) FROM \"%s\".\"%s\" WHERE %s" % (s_, t_, b), "qxgross"))
         for s_, t_, b in IMPORT_NEU]
    t = cluster.timed(vorher + ["BEGIN"] + zeit + ["COMMIT"] + nachher)
    t = t[len(vorher):len(vorher) + len(zeit) + 2]
    schreiben, summe = sum(t[1:-2]), t[-2]
    ganz = sum(t)
    print("booking import, PostgreSQL's own floor: %d journal lines, %d cross-reference lines, %d items and %d log "
          "records written %.3f s, the accounts' totals %.3f s, the commit %.3f s: %.2f s in all"
          % (n[0], n[1], n[2], n[3], schreiben, summe, t[-1], ganz))
    gegen_boden(ganz, zeilen)


def boden_opliste(cluster, zeilen):
    """PostgreSQL's own floor for the OP list's server work, in a read-only
    snapshot: the items of the four debtors turned into text."""
    t = cluster.timed(["BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY",
                       'SELECT count(t::text) FROM "qx_r_qx5_firma1"."QXRECH" AS t WHERE "KONTONR" BETWEEN '
                       "'10000' AND '10003'",
                       "COMMIT"])
    ganz = sum(t)
    print("OP list, PostgreSQL's own floor: the four debtors' items read %.3f s: %.2f s in all" % (t[1], ganz))
    gegen_boden(ganz, zeilen)


def unterschied(ro, rs):
    """The first line where two results part, with its neighbours."""
    a, b = ro.split("\n"), rs.split("\n")
    i = next((k for k in range(min(len(a), len(b))) if a[k] != b[k]), min(len(a), len(b)))
    return ("lines: folder %d, server %d; first difference at line %d\n folder: %s\n server: %s"
            % (len(a), len(b), i + 1, "\n         ".join(a[max(0, i - 1):i + 3]),
               "\n         ".join(b[max(0, i - 1):i + 3])))


class Seiten:
    """The company's two sides: the folder copy `ordner` (qxeval `qo`) and the
    server copy `server` (qxeval `qs`, its tables on `cluster`), with what
    a writing run's pairs start from (`sichern`, `zurueck`)."""

    def __init__(self, work, qo, qs, cluster):
        self.work, self.qo, self.qs, self.cluster = work, qo, qs, cluster
        self.ordner, self.server = qo.env["QX_DRIVE_R"], qs.env["QX_DRIVE_R"]

    def sichern(self):
        angleichen(self.ordner, os.path.join(self.work, "vor.ordner"))
        angleichen(self.server, os.path.join(self.work, "vor.server"))
        self.cluster.sichern()

    def zurueck(self):
        angleichen(os.path.join(self.work, "vor.ordner"), self.ordner)
        angleichen(os.path.join(self.work, "vor.server"), self.server)
        self.cluster.zurueck()


def paare(seiten, lauf, a, start, start_fahrten):
    """The run alternated on both sides: the untimed check pair, then
    `a.paare` timed pairs, a writing run's each from the company as it stood
    before the first.  The median figures of the pairs."""
    if lauf.schreibt:
        seiten.sichern()
    fo, _, _, _, ro = messen(seiten.qo, None, lauf, "folder", a.zeilen)
    fs, n, arbeit, fahrt, rs = messen(seiten.qs, seiten.cluster, lauf, "server", a.zeilen, a.statements)
    if ro != rs:
        raise Fehler("%s: the results differ, %s\nthe server's qxeval said:\n%s"
                     % (lauf.name, unterschied(ro, rs), seiten.qs.letzte[-2000:]))
    t_o, t_s, q, ns, arb, fa = [], [], [], [], [], []
    for k in range(max(a.paare, 3)):
        if lauf.schreibt:
            seiten.zurueck()
        fo, _, _, _, r1 = messen(seiten.qo, None, lauf, "folder", a.zeilen)
        fs, n, arbeit, fahrt, r2 = messen(seiten.qs, seiten.cluster, lauf, "server", a.zeilen)
        for seite, r in (("folder", r1), ("server", r2)):
            if r != ro:
                raise Fehler("%s: pair %d's result on the %s differs from the first pair's, %s\nits qxeval said:\n%s"
                             % (lauf.name, k + 1, seite, unterschied(ro, r),
                                (seiten.qo if seite == "folder" else seiten.qs).letzte[-2000:]))
        t_o.append(fo); t_s.append(fs); q.append(fs / max(fo, 0.001))
        ns.append(max(n - start, 0)); arb.append(arbeit); fa.append(max(fahrt - start_fahrten, 0))
        print("  %s, pair %d: folder %.2f s, server %.2f s (%.1fx), load %.1f"
              % (lauf.key, k + 1, fo, fs, q[-1], os.getloadavg()[0]), file=sys.stderr, flush=True)
    saetze = lauf.saetze(a.zeilen, ro) if lauf.saetze else 0
    return {"name": lauf.name, "fo": statistics.median(t_o), "fs": statistics.median(t_s),
            "q": (statistics.median(q), min(q), max(q)), "n": int(statistics.median(ns)),
            "arbeit": statistics.median(arb), "fahrt": int(statistics.median(fa)), "saetze": saetze,
            "paare": len(q), "ergebnis": ro}


def nackter_start(seiten, work):
    """The statements and round trips of a server qxeval that only starts
    and ends (taken off each run's); from here on the server's qxeval counts
    its round trips into `work`/fahrten.txt."""
    seiten.cluster.reset()
    seiten.qs.env["QX_TEST_ROUND_TRIPS"] = os.path.join(work, "fahrten.txt")
    seiten.qs.run([START])
    start, _ = seiten.cluster.statements()
    return start, fahrten(seiten.qs)


def tabelle(zeilen):
    """The runs' figures (paare's) as a table."""
    print("| run | folder s | server s | ratio (pairs) | of it the server's statements s | server statements "
          "| round trips | records | round trips a record | LAN at 0.3 ms a trip |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for z in zeilen:
        print("| %s | %.2f | %.2f | %.1fx (%.1f-%.1f) | %.2f | %d | %d | %d | %.3f | +%.2f s |"
              % (z["name"], z["fo"], z["fs"], z["q"][0], z["q"][1], z["q"][2], z["arbeit"], z["n"], z["fahrt"],
                 z["saetze"], z["fahrt"] / max(z["saetze"], 1), z["fahrt"] * 0.0003))


def einmal(seiten, lauf, a):
    """A run not chosen that the chosen ones need (the closing run): once on
    each side, results compared; the result."""
    _, _, _, _, ro = messen(seiten.qo, None, lauf, "folder", a.zeilen)
    _, _, _, _, rs = messen(seiten.qs, seiten.cluster, lauf, "server", a.zeilen)
    if ro != rs:
        raise Fehler("%s: the results differ, %s" % (lauf.name, unterschied(ro, rs)))
    return ro


def firma(build, work, zeilen, neu, fuellen=None, quelle="demo/QX5"):
    """The two sides in `work`: made (the company filled in the folder,
    copied, the copy uploaded to a new cluster and switched to it) or, with
    neu False, taken as a former call left them.  `fuellen(qo)` fills the
    folder's company (firma_fuellen's `zeilen` lines where not given), from
    the demo of `quelle` (see kopie)."""
    ordner, server = os.path.join(work, "ordner"), os.path.join(work, "server")
    qo, qs = Qxeval(build, ordner), Qxeval(build, server)
    if not neu:
        cluster = Cluster(work, neu=False)
        return Seiten(work, qo, qs, cluster)
    for d in (ordner, server, os.path.join(work, "vor.ordner"), os.path.join(work, "vor.server")):
        shutil.rmtree(d, ignore_errors=True)
    kopie(build, ordner, quelle)
    (fuellen or (lambda q: firma_fuellen(q, zeilen)))(qo)
    shutil.copytree(ordner, server)
    cluster = Cluster(work)
    schalter(server, "OFF", cluster.conn)
    qs.run(["DBCLOSEALL()", "LEN(QxADSUploadFirma())"])
    schalter(server, "ON", cluster.conn)
    return Seiten(work, qo, qs, cluster)


def main():
    a = args_()
    build = os.path.abspath(a.build)
    gewaehlt = [l for l in LAEUFE if not a.only or l.key in a.only]
    unbekannt = set(a.only or []) - {l.key for l in LAEUFE}
    if unbekannt:
        sys.exit("unknown run(s) %s; the runs: %s" % (", ".join(sorted(unbekannt)), ", ".join(l.key for l in LAEUFE)))
    # A kept company holds the state its last call left (its closing run
    # done): the closing run makes the same totals again, the writing runs
    # start from what they find and put it back between their pairs.
    marke = None
    if a.firma:
        work = os.path.abspath(a.firma)
        os.makedirs(work, exist_ok=True)
        marke = os.path.join(work, "zeilen.txt")
        neu = not (os.path.exists(marke) and open(marke).read().strip() == str(a.zeilen))
        if neu and os.path.exists(marke):
            os.remove(marke)
            subprocess.run(["bash", os.path.join(ROOT, "scripts/pgcluster.sh"), "stop", os.path.join(work, "pg")],
                           stdout=subprocess.DEVNULL)
    else:
        work = tempfile.mkdtemp(prefix="qxserverruns.", dir="/var/tmp")
        neu = True
    seiten = None
    behalten = a.keep or a.firma
    try:
        seiten = firma(build, work, a.zeilen, neu)
        if marke and neu:
            open(marke, "w").write(str(a.zeilen))
        cluster = seiten.cluster
        start, start_fahrten = nackter_start(seiten, work)
        # the lists and the sheet read the totals and cross-references the
        # closing run builds: it runs first, once where not chosen
        laeufe = gewaehlt if ABSCHLUSS in gewaehlt else [ABSCHLUSS] + gewaehlt
        zeilen = []
        last = [os.getloadavg()[0]]
        for lauf in laeufe:
            print("%s ..." % lauf.name, file=sys.stderr, flush=True)
            if lauf in gewaehlt:
                zeilen.append(paare(seiten, lauf, a, start, start_fahrten))
            else:
                einmal(seiten, lauf, a)
        last.append(os.getloadavg()[0])
        print("%d journal lines, load %.1f at the start and %.1f at the end (%d cores), server durable on loopback; "
              "the median of %d alternated pairs a run (folder, server), the pair's ratio's least and greatest "
              "in brackets; %d statements and %d round trips of the program's start taken off each run"
              % (a.zeilen, last[0], last[1], os.cpu_count(), max(a.paare, 3), start, start_fahrten))
        tabelle(zeilen)
        if a.floor:
            alt = [(z["name"], z["fo"], z["fs"], z["n"], z["arbeit"], z["fahrt"]) for z in zeilen]
            if ABSCHLUSS in gewaehlt:
                boden(cluster, [z for z in alt if z[0] == ABSCHLUSS.name])
            for key, messe in (("kzauto", boden_kzauto), ("datev", boden_datev), ("kblatt", boden_kblatt),
                               ("susa", boden_susa), ("import", boden_import), ("opliste", boden_opliste)):
                lauf = next((l for l in gewaehlt if l.key == key), None)
                if lauf:
                    messe(cluster, [z for z in alt if z[0] == lauf.name])
    except Fehler as e:
        sys.exit("stopped: %s" % e)
    except RuntimeError as e:
        sys.exit("stopped while making or uploading the company: %s" % e)
    finally:
        if seiten and not behalten:
            seiten.cluster.stop()
        if not behalten:
            shutil.rmtree(work, ignore_errors=True)
        else:
            print("kept:", work)


if __name__ == "__main__":
    main()
