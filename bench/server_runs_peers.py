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

Each run is one qxeval call on each side (the folder first, then the
server); its time is taken inside the call (SECONDS() around the run, the
program's start not counted), the server's statements are counted by
pg_stat_statements (reset before the run), and the run's result text
(totals, line counts) must be the same on both sides.  The table gives
folder s, server s, the ratio, the statements and what an office LAN adds
at 0.3 ms a round trip (statements x 0.3 ms: an upper bound, since
statements sent in one pipeline share a trip).

  /usr/bin/python3 bench/server_runs_peers.py [--build build] [--zeilen 100000] [--keep]
"""
import argparse
import os
import re
import shutil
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
    return p.parse_args()


class Qxeval:
    """The demo installation's qxeval on a company copy below `wurzel` (R:)."""

    def __init__(self, build, wurzel):
        self.program = os.path.join(build, "demo/QX5/qxeval")
        self.env = dict(os.environ, QX_DRIVE_Q=os.path.join(build, "demo"), QX_DRIVE_R=wurzel, QX_GUI="headless")

    def run(self, texte, timeout=3600):
        a = [self.program, "/D=R:", "/TEMP=R:\\QX5\\TEMP\\", 'qxopen("QXOPEN.INI", "")'] + texte
        r = subprocess.run(a, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout)
        out = r.stdout.decode("cp850", "replace")
        if r.returncode != 0:
            sys.exit("qxeval ended with %d:\n%s" % (r.returncode, out[-3000:]))
        return out


def kopie(build, ziel):
    """A copy of the demo company (its folder and the main folder's files)."""
    os.makedirs(os.path.join(ziel, "QX5/TEMP"))
    shutil.copytree(os.path.join(build, "demo/QX5/FIRMA1"), os.path.join(ziel, "QX5/FIRMA1"))
    demo = os.path.join(build, "demo/QX5")
    for f in os.listdir(demo):
        if os.path.isfile(os.path.join(demo, f)):
            shutil.copy(os.path.join(demo, f), os.path.join(ziel, "QX5", f))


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
    def __init__(self, work):
        self.dir = os.path.join(work, "pg")
        self.script = os.path.join(ROOT, "scripts/pgcluster.sh")
        env = dict(os.environ, QX_PG_DURABLE="1")
        subprocess.run(["bash", self.script, "start", self.dir], check=True, env=env, stdout=subprocess.DEVNULL)
        self.conn = {}
        with open(os.path.join(self.dir, "conn.env")) as f:
            for line in f:
                k, _, v = line.strip().partition("=")
                self.conn[k] = v
        data = open(os.path.join(self.dir, "datadir")).read().strip()
        with open(os.path.join(data, "db/postgresql.conf"), "a") as f:
            f.write("shared_preload_libraries = 'pg_stat_statements'\npg_stat_statements.track = all\n")
        subprocess.run(["bash", self.script, "restart", self.dir], check=True, env=env, stdout=subprocess.DEVNULL)
        self.sql("CREATE DATABASE qxgross")
        self.sql("CREATE EXTENSION pg_stat_statements", "qxgross")

    def sql(self, text, db=None):
        env = dict(os.environ, PGPASSFILE=self.conn["QX_PG_PASSFILE"])
        r = subprocess.run(["psql", "-qAtX", "-h", self.conn["QX_PG_HOST"], "-p", self.conn["QX_PG_PORT"], "-U",
                            self.conn["QX_PG_USER"], "-d", db or self.conn["QX_PG_DATABASE"], "-c", text],
                           env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
        return r.stdout.decode().strip()

    def statements(self):
        """The statements counted since the last reset, of the company's database."""
        return int(self.sql("SELECT COALESCE(SUM(calls), 0) FROM pg_stat_statements s JOIN pg_database d "
                            "ON d.oid = s.dbid WHERE d.datname = 'qxgross' AND query NOT LIKE '%pg_stat_statements%'",
                            "qxgross"))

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


ZEIT = "QxStrfile(STR(SECONDS() - nT, 10, 3), 'R:\\QX5\\TEMP\\ZEIT.TXT', .F.)"
ERGEBNIS = "QxStrfile(cErgebnis, 'R:\\QX5\\TEMP\\ERGEBNIS.TXT', .F.)"

# The runs: (name, setup text, timed text, text that leaves the result in
# cErgebnis).  A period's totals as "rows:sum of debits".
SUMMEN = ("cErgebnis := '', AEVAL({'202401', '202406', '202412', '202413', '202501'}, {|p| OPENPERIODE(0, 0, p), "
          "nS := 0, nN := 0, KTOSUM->(DBEVAL({|| nS += SOLL, nN++})), n := KTO_X->(LASTREC()), CLOSEPERIODE(), "
          "cErgebnis += p + ':' + LTRIM(STR(nN)) + '/' + LTRIM(STR(nS, 16, 2)) + '/' + LTRIM(STR(n)) + ';'})")
LAEUFE = [
    ("closing run, 12 periods (VerwPER_ABSCHL(2))",
     "cNachtlaufText := ''",
     "VerwPER_ABSCHL(2)",
     SUMMEN + ", cErgebnis += cNachtlaufText"),
    ("SuSa of the year (ListeSuSa_Ermitteln)",
     "aS := {{'KONTONR','C',7,0},{'ART','C',1,0},{'KONTOBEZ','C',30,0},{'LETZBUCH','C',10,0},"
     "{'E_SALDO','N',15,2},{'SOLL','N',15,2},{'HABEN','N',15,2},{'SALDO','N',15,2},{'J_E_SALDO','N',15,2},"
     "{'J_SOLL','N',15,2},{'J_HABEN','N',15,2},{'J_SALDO','N',15,2},{'KONSO','C',10,2}}, "
     "cP := cQXTemp + 'SUSA', CreateDBFTemp(@cP, 'ZWIWERTE', aS, 'KONTONR'), "
     "cVPeriode := '202412', cBPeriode := '202412', cVJahr := '202401', cBJahr := '202413'",
     "ListeSuSa_Ermitteln(0, 'Gross', '')",
     "nS := 0, nN := 0, ZWIWERTE->(DBEVAL({|| nS += J_SOLL, nN++})), "
     "cErgebnis := LTRIM(STR(nN)) + '/' + LTRIM(STR(nS, 16, 2))"),
    ("DATEV export of March (DATEV_BuchungenErmitteln, Datev_CSV)",
     "cp_datum := '15.04.2024', cVPeriode := '202403', cBPeriode := '202403', cKat := 'BUCHUNGEN', "
     "cDatevLaufwerk := cQXLaufwerk + cQXVerzeichniss + 'DATEV\\', cDatevDatei := 'B_BUCH', nDateiNr := 1, "
     "nAnzDatenSaetze := 99999, nAnzDateien := 0, cLetzterExport := '', nBeraterNr := 1234567, "
     "nMandantenNr := 12345, cJahresBeginn := '20240101', nLngSachkonten := 4, cOhneBuchText := '', "
     "QxDirMake(cDatevLaufwerk), aExcINI := INIRead('QxDATEV.INI'), "
     "aFelder := aExcINI[ASCAN(aExcINI, {|s| s[1] == 'BUCHUNGEN-FELDER'})]",
     "DATEV_BuchungenErmitteln('', ''), Datev_CSV(1)",
     "cF := QxFileRead(cDatevLaufwerk + 'EXTF_B_BUCH_001.CSV'), "
     "cErgebnis := LTRIM(STR(LEN(cF))) + '/' + LTRIM(STR(LEN(cF) - LEN(STRTRAN(cF, CHR(10), ''))))"),
]


def messen(q, cluster, lauf):
    name, vor, text, ergebnis = lauf
    tmp = q.env["QX_DRIVE_R"] + "/QX5/TEMP"
    for f in ("ZEIT.TXT", "ERGEBNIS.TXT"):
        if os.path.exists(os.path.join(tmp, f)):
            os.remove(os.path.join(tmp, f))
    if cluster:
        cluster.reset()
    q.run([vor, "nT := SECONDS()", text, ZEIT, ergebnis, ERGEBNIS])
    n = cluster.statements() if cluster else 0
    zeit = float(open(os.path.join(tmp, "ZEIT.TXT")).read())
    return zeit, n, open(os.path.join(tmp, "ERGEBNIS.TXT"), "rb").read().decode("cp850")


def main():
    a = args_()
    build = os.path.abspath(a.build)
    work = tempfile.mkdtemp(prefix="qxserverruns.", dir="/var/tmp")
    cluster = None
    try:
        ordner, server = os.path.join(work, "ordner"), os.path.join(work, "server")
        kopie(build, ordner)
        qo = Qxeval(build, ordner)
        firma_fuellen(qo, a.zeilen)
        shutil.copytree(ordner, server)
        cluster = Cluster(work)
        schalter(server, "OFF", cluster.conn)
        qs = Qxeval(build, server)
        qs.run(["DBCLOSEALL()", "LEN(QxADSUploadFirma())"])
        schalter(server, "ON", cluster.conn)
        zeilen = []
        for lauf in LAEUFE:
            fo, _, ro = messen(qo, None, lauf)
            fs, n, rs = messen(qs, cluster, lauf)
            if ro != rs:
                sys.exit("%s: the results differ\n folder: %s\n server: %s" % (lauf[0], ro, rs))
            zeilen.append((lauf[0], fo, fs, n))
        print("%d journal lines, load %.1f at the end, server durable on loopback" % (a.zeilen, os.getloadavg()[0]))
        print("| run | folder s | server s | ratio | server statements | a statement a line | LAN at 0.3 ms |")
        print("|---|---|---|---|---|---|---|")
        for name, fo, fs, n in zeilen:
            print("| %s | %.2f | %.2f | %.1fx | %d | %.3f | +%.1f s |" % (name, fo, fs, fs / max(fo, 0.001), n,
                                                                       n / a.zeilen, n * 0.0003))
    finally:
        if cluster and not a.keep:
            cluster.stop()
        if not a.keep:
            shutil.rmtree(work, ignore_errors=True)
        else:
            print("kept:", work)


if __name__ == "__main__":
    main()
