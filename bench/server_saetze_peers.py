#!/usr/bin/python3
"""Runs that write many records, in a company's folder and on a durable
PostgreSQL on loopback side by side, in one call, results compared: the
asset reorganisation of 2,500 assets with both valuations (the first build
of their schedules, then a rebuild with the schedules unchanged), the
reversal run of 2,000 journal lines with tax of period 2024/03 and the
payment run's posting of 2,000 creditor invoices.

Each run has a small company of its own, made in a folder through the
demo's qxeval, copied, and the copy uploaded to a cluster of its own, as
bench/server_runs_peers.py makes its company (whose functions this script
uses: the pairs, the measuring, the put-back between pairs, the table):

- `anlagen`: the demo with two depreciation types (ten years straight line
  commercially, four years declining for tax) and 2,500 assets SNR 10001 on,
  acquired 15.04.2020, without schedules.  `reorg` is the reorganisation
  confirmed (`afa_reorg()`) over the register as it stands: its first pair
  builds every schedule; `reorg_wieder` (after `reorg`, which leaves the
  schedules built) the same run again, every schedule coming out as it was.
  Their result: the run's answer and the dialog log, then each year table's
  records of the new assets, the sums of their amounts and book values and
  a digest of every record in key order; the rebuild's must be the first
  build's.
- `storno`: the demo before its bookings, with 2,000 lines of 2024/03, every
  other one a revenue line with output tax on the credit side (1200 to
  8400, key 3), the others an expense with input tax on the debit side (4200
  to 1200, key 9).  The run marks them all in the reversal form (not timed)
  and reverses them (`STOR_DEF(-7)`, confirmed twice).  Its result: the
  run's answer and dialog log, then every totals row, every cross-reference
  line in record order and every journal line of the period, the lines
  left, and how many removals the reversal log holds.
- `kzbuchen`: the demo before its bookings with 2,000 creditor invoices and
  their lines in the payment run's work table of the company folder, ten
  lines a payment number, posted (`KZ_Verbuchen`, confirmed).  Its result:
  the run's answer, dialog log and lines left, then the run's journal lines,
  the invoices archived with their paid sum, the history lines and the
  posted copies.

Each run: folder then server, alternated pair by pair, the first pair
untimed (the check that both sides give the same result), then --paare
timed pairs, each from the company as it stood before the first; the time
is taken inside the call.  The server's statements (pg_stat_statements) and
the program's round trips (QX_TEST_ROUND_TRIPS) are those of the run: the
run's set-up made alone in a program of its own (the register opened; the
reversal form with its 2,000 marks) is counted once and taken off.

--floor adds what PostgreSQL itself needs at least for each run's server
work (`boden_saetze`): the tables the run must read turned into text, and
every row the run changed (told by comparing each table it wrote with the
copy taken before its pairs) written from the state before the run in one
statement a table and kind (an UPDATE of the rows changed, an INSERT of
those added, a DELETE of those taken away), with every index the tables
have, and a durable commit (the rebuild, which changes next to nothing,
is left with the reads of the register and its schedules); then the aim
1.5 x (folder + floor) and whether the server's run meets it, and the
floor against the folder's run.

  /usr/bin/python3 bench/server_saetze_peers.py [--build build] [--only reorg reorg_wieder storno kzbuchen]
      [--paare 3]
      [--floor] [--statements N] [--keep]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import server_runs_peers as peers  # noqa: E402

ANLAGEN = 2500
ZEILEN = 2000

# The demo's asset M-001 as a plain asset (its partial addition and its
# split over cost centres blanked) and the register's state and tables as
# the register run opens them.
REGISTER = (
    "opendbf('QXAFATZUGANG', 'TZDEMO'), TZDEMO->(DBSETORDER(0), DBEVAL({|| RLOCK(), TZDEMO->SNR := SPACE(5), "
    "DBUNLOCK()}, {|| SNR == '    1'})), closedbf('TZDEMO'), opendbf('QXAFAKST', 'KSDEMO'), "
    "KSDEMO->(DBSETORDER(0), DBEVAL({|| RLOCK(), KSDEMO->SNR := SPACE(5), DBUNLOCK()}, {|| SNR == '    1'})), "
    "closedbf('KSDEMO'), "
    "aAFADBF := {}, cBilanzArt := 'H', cLastBilanzArt := 'H', cAfaUpdate := '', cAfa2Update := '', "
    "ifopendbf(aAFADBF, 'QXAFASYS', 'AFASYS'), ifopendbf(aAFADBF, 'QXAFA', 'AFA'), "
    "ifopendbf(aAFADBF, 'QXAFAJAHR', 'AFAJJ'), ifopendbf(aAFADBF, 'QXAFATZUGANG', 'TZUGANG'), .T.")


def afa_typ(code, methode, art):
    """A depreciation type of the code table."""
    return ("INFO->(DBAPPEND()), INFO->ART := 'AF', INFO->KEY1 := '%s', INFO->KEY2 := '%s', INFO->TEXT := '', "
            "INFO->TEXT4 := '%s', INFO->TEXT5 := '0', INFO->(DBUNLOCK()), .T." % (code, methode, art))


def anlagen_fuellen(q):
    q.run([REGISTER, afa_typ("TT", "L", "3"), afa_typ("TD", "D", "4"),
           "AEVAL(ARRAY(%d), {|x, i| AFA->(DBAPPEND()), AFA->SNR := STR(10000 + i, 5), AFA->ZUGANG := '20200415', "
           "AFA->BETRAG := 12000 + i, AFA->AFA_ART := 'TT', AFA->AFA_JAHRE := 10, AFA->AFA_PROZ := 10, "
           "AFA->AFA_2ART := 'TD', AFA->AFA_2JAHRE := 4, AFA->AFA_2PROZ := 25, AFA->(DBUNLOCK())}), "
           "LTRIM(STR(AFA->(LASTREC())))" % ANLAGEN])


# Each year table: its records of the new assets, their amounts' and book
# values' sums, and a digest of every record in key order.
JAHRE = "cErgebnis := ''" + "".join(
    ", opendbf('%s', 'JJ'), nN := 0, nB := 0, nW := 0, nP := 0, JJ->(DBEVAL({|| nN := nN + 1, nB := nB + BETRAG, "
    "nW := nW + BUCH_WERT, nP := (nP * 31 + VAL(JAHR) + BETRAG) %% 1000003}, {|| SNR >= '10001'})), "
    "closedbf('JJ'), cErgebnis += '%s ' + LTRIM(STR(nN)) + ' ' + LTRIM(STR(nB, 16, 2)) + ' ' + LTRIM(STR(nW, 16, 2)) "
    "+ ' ' + LTRIM(STR(nP, 16, 2)) + CHR(10)" % (t, t) for t in ("QXAFAJAHR", "QXAFA2JAHR"))


def jahressaetze(r):
    """The year records of both tables in a reorganisation's result."""
    return sum(int(n) for n in re.findall(r"^QXAFA2?JAHR ([0-9]+) ", r, re.M))


def reorg_pruefen(r, zeilen):
    if not r.startswith('afa_reorg 1 '):
        return "the reorganisation did not answer 1"
    # (ten years from April: eleven records, four declining: five)
    if jahressaetze(r) < ANLAGEN * 15:
        return "%d year records, at least %d expected" % (jahressaetze(r), ANLAGEN * 15)
    return None


def reorg(key, name):
    return peers.Lauf(
        key, name, REGISTER + ", GuiTestScript({'J'})", "cR := STR(afa_reorg(), 1)",
        "cErgebnis := 'afa_reorg ' + cR + ' ' + Variable2Text(GuiTestLog())", pruefen=reorg_pruefen,
        nachher=JAHRE, schreibt=True,
        # (as the register's tests count them: the year records of both
        # valuations and the assets of both passes)
        saetze=lambda zeilen, r: jahressaetze(r) + 2 * ANLAGEN)


# Period 2024/03 open, the posting variables declared as a booking function does.
BUCHEN = ('cp_sbnr := "001", cPeriode := "202403", cBuchArt := "SA ", cBelNr := "B-1", cBelDat := "20240315", '
          'cStSH := " ", cRechNr := "", cKST := "", cSplitNr := "", cKTO_disp := SPACE(7), nKTO_Summe := 0, '
          'cGKontonr := "1200", cSperre := "", OPENPERIODE(2024, 3)')
# The reversal form's variables, the marker table with its index and the
# journal's order 1 (clerk + descending entry key), as the form makes them.
STORNO_FORM = (BUCHEN + ', cp_fwr := 1, nVonMarker := 0, nBisMarker := 0, cSach := "001", cSoll := SPACE(7), '
               'cHaben := SPACE(7), bSoll := "O", bHaben := "O", nSum := 0, bSum := "O", cBelNr := SPACE(15), '
               'cRechNr := SPACE(15), bBelNr := "O", bRechNr := "O", cZwiDatei := openTemp("QXSTOR", "ZWIBUCH", "BUCH"), '
               'ZWIBUCH->(ORDCREATE(cZwiDatei + ".NTX", , "PERIODE")), '
               'BUCH->(ORDCREATE(cZwiDatei + "J.NTX", , "SACHBE+DATUM_DSC")), cSperre := " ", cRechNr := "", '
               'cKST := "", cSplitNr := ""')
# What the reversal leaves: every totals row, every cross-reference line in
# record order, every journal line, the lines left.
STORNO_STAND = (
    BUCHEN + ', cS := "", KTOSUM->(DBGOTOP(), DBEVAL({|| cS := cS + TRIM(KONTONR) + ":" + LTRIM(STR(SOLL, 14, 2)) + '
    '"/" + LTRIM(STR(HABEN, 14, 2)) + "/" + LTRIM(STR(BEW_ANZ)) + ";"})), '
    'cX := "", KTO_X->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cX := cX + TRIM(KONTONR) + S_H + ST_JN + '
    'LTRIM(STR(SATZNR)) + IF(EUBETRAG == 0, "", "=" + LTRIM(STR(EUBETRAG, 12, 2))) + ";"})), '
    'cJ := "", BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ := cJ + TRIM(SOLL) + ">" + TRIM(HABEN) + " " + '
    'LTRIM(STR(BETRAG, 14, 2)) + " " + TRIM(ST_SCHL) + " " + ST_SH + " " + LTRIM(STR(ST_BETRAG, 14, 2)) + ";"})), '
    'nB := 0, BUCH->(DBEVAL({|| nB := nB + 1}, {|| !EMPTY(SOLL)})), '
    'cErgebnis := "totals " + cS + CHR(10) + "cross-reference " + cX + CHR(10) + "journal " + cJ + CHR(10) + '
    '"lines left " + LTRIM(STR(nB))')


def storno_fuellen(q):
    """The 2,000 lines; their first and last record numbers into
    storno_markieren's text."""
    out = q.run([BUCHEN + ', nErste := BUCH->(LASTREC()) + 1, AEVAL(ARRAY(%d), {|x, i| IF(i %% 2 == 0, '
                 "(cStSH := 'H', buchAdd('SA', '1200', '8400', 119 + i, '3', ROUND((119 + i) * 19 / 119, 2), 'R', '', "
                 "0)), (cStSH := 'S', buchAdd('SA', '4200', '1200', 238 + i, '9', ROUND((238 + i) * 19 / 119, 2), "
                 "'M', '', 0)))}), 'lines ' + LTRIM(STR(nErste)) + ' ' + LTRIM(STR(BUCH->(LASTREC())))" % ZEILEN])
    m = re.search(r"lines ([0-9]+) ([0-9]+)", out)
    if not m or int(m.group(2)) - int(m.group(1)) + 1 != ZEILEN:
        raise RuntimeError("the %d lines were not posted:\n%s" % (ZEILEN, out[-3000:]))
    STORNO.vor = (STORNO_FORM + ", AEVAL(ARRAY(%d), {|x, i| BUCH->(DBGOTO(%s + i - 1)), STOR_DEF(-5)}), "
                  "GuiTestScript({13, 13})" % (ZEILEN, m.group(1)))


def storno_log(root):
    """How many removals the reversal log holds."""
    f = os.path.join(root, "QX5/FIRMA1/QXSTORNO.TXT")
    t = open(f, "rb").read().decode("cp850") if os.path.exists(f) else ""
    return "logged %d" % len(re.findall(" L\u00d6SCH +[0-9]+;", t))


def storno_pruefen(r, zeilen):
    for soll in ('STOR_DEF 10 ', "lines left 0", "logged %d" % ZEILEN):
        if soll not in r:
            return "no '%s'" % soll
    return None


STORNO = peers.Lauf(
    "storno", "reversal run of %d journal lines with tax (STOR_DEF)" % ZEILEN, None, "cR := STR(STOR_DEF(-7), 2)",
    "cErgebnis := 'STOR_DEF ' + cR + ' ' + Variable2Text(GuiTestLog())", storno_log, storno_pruefen,
    nachher=STORNO_STAND, schreibt=True, saetze=lambda zeilen, r: ZEILEN)

# The payment run: 2,000 creditor invoices of 70000 and 70001 (10-49 EUR),
# each with its line in the work table of the company folder (as the run
# makes it, on either side), ten lines a payment number, paid through bank
# 1200 and transit 1360 with the second transit 1361 (each number's
# collective transit lines); nothing else in the company changes between
# the set-up and the run.
ZAHLLAUF = 2000
ZAHLLAUF_FORM = (
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), "
    "ORDCREATE('R:\\QX5\\FIRMA1\\QXSZAHL.NTX', , 'SATZNR'), cp_sbnr := '001', cp_datum := '15.03.2024', "
    "cPeriode := '202403', cBuchArt := 'KZ', cBelNr := SPACE(15), cBelDat := '20240315', cStSH := ' ', "
    "cRechNr := '', cKST := '', cSplitNr := '', cKTO_disp := SPACE(7), nKTO_Summe := 0, cGKontonr := '1200', "
    "cSperre := '', OPENPERIODE(2024, 3), cRechArt := 'K', cRechFArt := 'R', cBank := '1200   ', "
    "cUmlauf := '1360   ', cUmlauf2 := '1361   ', cDruckArt := 'D', cVerband := '   ', CP_FWR := 1, "
    "cFKode := '   ', cDatei := 'R:\\QX5\\FIRMA1\\QXSZAHL', nGesZahl := 0, nFwGesZahl := 0, "
    "GuiTestScript({{'CLICK', 'Speichern'}})")


def zahllauf_fuellen(q):
    out = q.run([BUCHEN + ", QxFibuTabelle('QXSZAHL', 'R:\\QX5\\FIRMA1\\', .T.), "
                 "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), "
                 "IF(KTO->(DBSEEK(PADR('1361', 7))), nil, (KTO->(DBAPPEND()), KTO->ART := 'S', KTO->KONTONR := '1361', "
                 "KTO->KONTOBEZ := 'Umlauf 2', KTO->B_G := 'B', KTO->(DBUNLOCK()))), "
                 "AEVAL(ARRAY(%d), {|x, i| RECH->(DBAPPEND()), RECH->ART := 'K', RECH->FART := 'R', "
                 "RECH->NUMMER := 'ZV' + LTRIM(STR(i)), RECH->KONTONR := IF(i %% 2 == 0, '70000', '70001'), "
                 "RECH->BETRAG := 10 + i %% 40, RECH->PERIODE := '202403', RECH->RSACHBE := '001', "
                 "RECH->(DBUNLOCK()), SZAHL->(DBAPPEND()), SZAHL->SATZNR := STR(RECH->(RECNO()), 6), "
                 "SZAHL->KONTONR := RECH->KONTONR, SZAHL->RECH_NR := RECH->NUMMER, SZAHL->RECHART := 'K', "
                 "SZAHL->BANK_KTO := '1200', SZAHL->UML_KTO := '1360', SZAHL->ZAHLUNG := RECH->BETRAG, "
                 "SZAHL->LFDNR := STRZERO(INT((i - 1) / 10) + 1, 12), SZAHL->(DBUNLOCK())}), "
                 "'lines ' + LTRIM(STR(SZAHL->(LASTREC())))" % ZAHLLAUF])
    if "lines %d" % ZAHLLAUF not in out:
        raise RuntimeError("the %d lines were not made:\n%s" % (ZAHLLAUF, out[-3000:]))


def zahllauf_pruefen(r, zeilen):
    # (a payment line each, and each number's transit: a line per payment and the sum)
    for soll in ("answer 7", "work table 0", "journal %d" % (ZAHLLAUF + ZAHLLAUF + ZAHLLAUF // 10),
                 "archived %d" % ZAHLLAUF, "copies %d" % ZAHLLAUF):
        if soll not in r:
            return "no '%s'" % soll
    return None


# Its result: the run's answer and dialog log and the lines left in the
# work table, then the run's journal lines (each as kind, accounts, amount
# and voucher, in record order) with their count, the invoices archived
# with their paid parts, the history lines and the posted copies.
ZAHLLAUF_LAUF = peers.Lauf(
    "kzbuchen", "payment run's posting of %d creditor invoices (KZ_Verbuchen)" % ZAHLLAUF, ZAHLLAUF_FORM,
    "nR := KZ_Verbuchen()",
    "cErgebnis := 'answer ' + LTRIM(STR(nR)) + ' ' + Variable2Text(GuiTestLog()) + ' work table ' + "
    "LTRIM(STR(SZAHL->(LASTREC())))",
    None, zahllauf_pruefen,
    nachher=BUCHEN + ", aR := {}, BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| AADD(aR, ART + ' ' + TRIM(SOLL) + '>' + "
    "TRIM(HABEN) + ' ' + LTRIM(STR(BETRAG, 14, 2)) + ' ' + TRIM(BEL_NR))}, {|| LEFT(BUCH_2TEXT, 2) == 'ZL' .AND. "
    "!DELETED()})), nJ := LEN(aR), opendbf('QXALTR', 'ALTR'), nA := 0, nP := 0, "
    "ALTR->(DBEVAL({|| nA := nA + 1, nP := nP + BIS_ZAHL}, {|| LEFT(NUMMER, 2) == 'ZV'})), opendbf('QXBZAHL', 'BZAHL'), "
    "nH := 0, BZAHL->(DBEVAL({|| nH := nH + 1}, {|| LEFT(NUMMER, 2) == 'ZV'})), opendbf('QXUML', 'UML'), nU := 0, "
    "UML->(DBEVAL({|| nU := nU + 1}, {|| LEFT(RECH_NR, 2) == 'ZV'})), AADD(aR, 'journal ' + LTRIM(STR(nJ)) + "
    "' archived ' + LTRIM(STR(nA)) + ' paid ' + LTRIM(STR(nP, 14, 2)) + ' history ' + LTRIM(STR(nH)) + "
    "' copies ' + LTRIM(STR(nU))), cErgebnis := Variable2Text(aR)",
    schreibt=True, saetze=lambda zeilen, r: ZAHLLAUF)

FIRMA = "qx_r_qx5_firma1"
MAERZ = "qx_r_qx5_firma1_202403"
# The companies and their runs, in the order they run; each run with the
# tables it must read whole (its floor's reads; on the server a table is
# named by its file: QXZ2AFA the assets, QXZ2AJJ and QXZ2ATJJ the year
# tables of the two valuations).  A rebuild that leaves the schedules as
# they were need write nothing, but must read them to know.
FIRMEN = [
    ("anlagen", anlagen_fuellen, "demo/QX5", [
        (reorg("reorg", "asset reorganisation of %d, first build of the schedules (afa_reorg)" % ANLAGEN),
         [(FIRMA, "QXZ2AFA")]),
        (reorg("reorg_wieder", "asset reorganisation of %d, schedules unchanged (afa_reorg)" % ANLAGEN),
         [(FIRMA, "QXZ2AFA"), (FIRMA, "QXZ2AJJ"), (FIRMA, "QXZ2ATJJ")])]),
    ("storno", storno_fuellen, "demo/OHNE_BUCHUNGEN/QX5", [(STORNO, [(MAERZ, "QXBUCH")])]),
    ("zahllauf", zahllauf_fuellen, "demo/OHNE_BUCHUNGEN/QX5",
     [(ZAHLLAUF_LAUF, [(FIRMA, "QXRECH"), (MAERZ, "QXKTOSUM")])]),
]


def args_():
    p = argparse.ArgumentParser()
    p.add_argument("--build", default=os.path.join(peers.ROOT, "build"))
    p.add_argument("--paare", type=int, default=3, metavar="N",
                   help="timed pairs of each run after the untimed check pair (at least 3)")
    p.add_argument("--statements", type=int, default=0, metavar="N",
                   help="also print each server run's N most frequent statements")
    p.add_argument("--floor", action="store_true",
                   help="after the runs, time what PostgreSQL itself needs for each run's server work")
    p.add_argument("--keep", action="store_true", help="keep the work folders and the clusters")
    p.add_argument("--only", nargs="+", metavar="RUN", help="only these runs: reorg reorg_wieder storno kzbuchen")
    a = p.parse_args()
    a.zeilen = ZEILEN  # (what the shared pairs hand to each run's checks)
    return a


def vor_allein(seiten, lauf):
    """The statements and round trips of the run's set-up alone, in a
    program of its own on the server (the program's start with it); the
    folder's program does the same, so both sides stay alike."""
    seiten.qo.run([lauf.vor, peers.START])
    seiten.cluster.reset()
    seiten.qs.run([lauf.vor, peers.START])
    n, _ = seiten.cluster.statements()
    return n, peers.fahrten(seiten.qs)


def spalten(cluster, schema, tabelle):
    """The table's columns that a statement may write, quoted, in order."""
    return cluster.sql("SELECT string_agg(quote_ident(column_name), ',' ORDER BY ordinal_position) FROM "
                       "information_schema.columns WHERE table_schema = '%s' AND table_name = '%s' AND "
                       "is_generated = 'NEVER'" % (schema, tabelle), "qxgross")


def boden_saetze(cluster, name, lesen):
    """PostgreSQL's own floor for a writing run's server work, on the
    company as the run's last pair left it (qxgross) beside the copy taken
    before its pairs (qxgross_vor): the tables the run wrote (those whose
    rows the server counts as written since the database was made again
    before that pair) are compared with the copy by record number, and then
    timed: the tables `lesen` turned into text, the rows the run changed or
    took away read as they stood, and every row that differs written from
    the state before the run in one statement a table and kind, committed
    durably.  Not timed: the copy's rows brought over (COPY), the tables put
    back to the state before the run; after the floor they hold the run's
    state again (its dead rows cleared).  A table without record numbers (the server engine's own
    list of tables, qx_tables) is left out and named, which can only make
    the floor less.  Returns its seconds and its text."""
    geschrieben = cluster.sql(
        "SELECT schemaname || '.' || relname FROM pg_stat_user_tables WHERE schemaname LIKE 'qx\\_r\\_%' AND "
        "n_tup_ins + n_tup_upd + n_tup_del > 0 ORDER BY 1", "qxgross").split()
    env = dict(os.environ, PGPASSFILE=cluster.conn["QX_PG_PASSFILE"])
    psql = ["psql", "-qAtX", "-v", "ON_ERROR_STOP=1", "-h", cluster.conn["QX_PG_HOST"], "-p",
            cluster.conn["QX_PG_PORT"], "-U", cluster.conn["QX_PG_USER"]]
    zurueck, zeit, teile, weg = [], [], [], []
    for i, st in enumerate(geschrieben):
        schema, tabelle = st.split(".", 1)
        t = '"%s"."%s"' % (schema, tabelle)
        sp = spalten(cluster, schema, tabelle)
        if "qx_recno" not in sp.split(","):
            teile.append("%s left out (no record numbers)" % tabelle)
            continue
        # v: the table before the run; n: the rows the run changed or added;
        # f: the numbers of those it took away
        v, n, f = "qx_boden_v%d" % i, "qx_boden_n%d" % i, "qx_boden_f%d" % i
        cluster.sql("DROP TABLE IF EXISTS %s, %s, %s; CREATE TABLE %s (LIKE %s)" % (v, n, f, v, t), "qxgross")
        aus = subprocess.Popen(psql + ["-d", "qxgross_vor", "-c", "COPY (SELECT %s FROM %s) TO STDOUT" % (sp, t)],
                               env=env, stdout=subprocess.PIPE)
        subprocess.run(psql + ["-d", "qxgross", "-c", "COPY %s (%s) FROM STDIN" % (v, sp)], env=env, stdin=aus.stdout,
                       stdout=subprocess.DEVNULL, check=True, timeout=600)
        aus.stdout.close()
        if aus.wait(timeout=60) != 0:
            raise peers.Fehler("%s: the copy of %s before the run could not be read" % (name, t))
        zeile = lambda x: "(%s)" % ",".join("%s.%s" % (x, c) for c in sp.split(","))
        cluster.sql("CREATE TABLE %s AS SELECT %s FROM %s AS a LEFT JOIN %s AS b ON b.qx_recno = a.qx_recno WHERE "
                    "b.qx_recno IS NULL OR %s IS DISTINCT FROM %s; CREATE TABLE %s AS SELECT qx_recno FROM %s AS b "
                    "WHERE NOT EXISTS (SELECT 1 FROM %s AS a WHERE a.qx_recno = b.qx_recno); ANALYZE %s; ANALYZE %s"
                    % (n, ",".join("a." + c for c in sp.split(",")), t, v, zeile("a"), zeile("b"), f, v, t, n, f),
                    "qxgross")
        geaendert, neu, fort = (int(x) for x in cluster.sql(
            "SELECT (SELECT count(*) FROM %s AS a WHERE EXISTS (SELECT 1 FROM %s AS b WHERE b.qx_recno = a.qx_recno)) "
            "|| ' ' || (SELECT count(*) FROM %s AS a WHERE NOT EXISTS (SELECT 1 FROM %s AS b WHERE b.qx_recno = "
            "a.qx_recno)) || ' ' || (SELECT count(*) FROM %s)" % (n, v, n, v, f), "qxgross").split())
        weg.append("DROP TABLE %s, %s, %s" % (v, n, f))
        if not geaendert + neu + fort:
            continue
        teile.append("%s %d changed, %d added, %d taken away" % (tabelle, geaendert, neu, fort))
        # (what the floor's put-back leaves dead cleared again: a run after
        # it finds the table as the run before it left it)
        weg.append("VACUUM %s" % t)
        # (back to the state before the run: what it changed or added taken
        # out, the copy's rows of what it changed or took away put in)
        zurueck += ["DELETE FROM %s AS a WHERE a.qx_recno IN (SELECT qx_recno FROM %s)" % (t, n),
                    "INSERT INTO %s (%s) SELECT %s FROM %s AS b WHERE b.qx_recno IN (SELECT qx_recno FROM %s UNION "
                    "ALL SELECT qx_recno FROM %s)" % (t, sp, sp, v, n, f)]
        zeit.append("SELECT count(a::text) FROM %s AS a WHERE a.qx_recno IN (SELECT qx_recno FROM %s UNION ALL "
                    "SELECT qx_recno FROM %s)" % (t, n, f))
        if geaendert:
            zeit.append("UPDATE %s AS a SET (%s) = ROW(%s) FROM %s AS b WHERE b.qx_recno = a.qx_recno"
                        % (t, sp, ",".join("b." + c for c in sp.split(",")), n))
        if neu:
            zeit.append("INSERT INTO %s (%s) SELECT %s FROM %s AS b WHERE NOT EXISTS (SELECT 1 FROM %s AS a WHERE "
                        "a.qx_recno = b.qx_recno)" % (t, sp, sp, n, t))
        if fort:
            zeit.append("DELETE FROM %s AS a WHERE a.qx_recno IN (SELECT qx_recno FROM %s)" % (t, f))
    lies = ['SELECT count(a::text) FROM "%s"."%s" AS a' % st for st in lesen]
    try:
        t = cluster.timed(zurueck + lies + ["BEGIN"] + zeit + ["COMMIT"] + weg)
    except subprocess.CalledProcessError as e:
        raise peers.Fehler("%s: the floor's statements failed: %s" % (name, e.stderr.decode(errors="replace")[-2000:]))
    t = t[len(zurueck):len(zurueck) + len(lies) + len(zeit) + 2]
    gelesen, geschrieben_s, commit = sum(t[:len(lies)]), sum(t[len(lies):-1]), t[-1]
    ganz = sum(t)
    return ganz, ("%s, PostgreSQL's own floor: %s read %.3f s; %s: read and written %.3f s, the commit %.3f s: "
                  "%.2f s in all" % (name, ", ".join(x[1] for x in lesen), gelesen,
                                     "; ".join(teile) or "no row changed", geschrieben_s, commit, ganz))


def main():
    a = args_()
    build = os.path.abspath(a.build)
    alle = [l.key for _, _, _, laeufe in FIRMEN for l, _ in laeufe]
    unbekannt = set(a.only or []) - set(alle)
    if unbekannt:
        sys.exit("unknown run(s) %s; the runs: %s" % (", ".join(sorted(unbekannt)), ", ".join(alle)))
    zeilen, boeden, last = [], [], [os.getloadavg()[0]]
    for key, fuellen, quelle, laeufe in FIRMEN:
        gewaehlt = [l for l, _ in laeufe if not a.only or l.key in a.only]
        if not gewaehlt:
            continue
        work = tempfile.mkdtemp(prefix="qxsaetze.%s." % key, dir="/var/tmp")
        seiten = None
        try:
            print("%s: the company ..." % key, file=sys.stderr, flush=True)
            seiten = peers.firma(build, work, 0, True, fuellen, quelle)
            peers.nackter_start(seiten, work)
            # a run that the chosen ones start from (the first build before
            # the rebuild) runs once where not chosen
            bis = max(i for i, (l, _) in enumerate(laeufe) if l in gewaehlt)
            ergebnisse = {}
            for lauf, lesen in laeufe[:bis + 1]:
                print("%s ..." % lauf.name, file=sys.stderr, flush=True)
                if lauf not in gewaehlt:
                    ergebnisse[lauf.key] = peers.einmal(seiten, lauf, a)
                    continue
                start, start_fahrten = vor_allein(seiten, lauf)
                z = peers.paare(seiten, lauf, a, start, start_fahrten)
                z["start"] = (start, start_fahrten)
                zeilen.append(z)
                ergebnisse[lauf.key] = z["ergebnis"]
                # the rebuild over unchanged schedules must leave them as the
                # first build made them
                if lauf.key == "reorg_wieder" and z["ergebnis"] != ergebnisse["reorg"]:
                    raise peers.Fehler("%s: the schedules differ from the first build's, %s"
                                       % (lauf.name, peers.unterschied(ergebnisse["reorg"], z["ergebnis"])))
                if a.floor:
                    boeden.append((z, boden_saetze(seiten.cluster, lauf.name, lesen)))
        except peers.Fehler as e:
            sys.exit("stopped: %s" % e)
        except RuntimeError as e:
            sys.exit("stopped while making or uploading the company %s: %s" % (key, e))
        finally:
            if seiten and not a.keep:
                seiten.cluster.stop()
            elif not seiten and os.path.exists(os.path.join(work, "pg", "conn.env")):
                # (the company's upload failed: its cluster stopped all the same)
                subprocess.run(["bash", os.path.join(peers.ROOT, "scripts/pgcluster.sh"), "stop",
                                os.path.join(work, "pg")], stdout=subprocess.DEVNULL)
            if not a.keep:
                shutil.rmtree(work, ignore_errors=True)
            else:
                print("kept:", work)
    last.append(os.getloadavg()[0])
    print("load %.1f at the start and %.1f at the end (%d cores), server durable on loopback; the median of %d "
          "alternated pairs a run (folder, server), the pair's ratio's least and greatest in brackets; each run's "
          "set-up made alone (statements, round trips) taken off: %s"
          % (last[0], last[1], os.cpu_count(), max(a.paare, 3),
             ", ".join("%s %d/%d" % (z["name"].split(" (")[0], z["start"][0], z["start"][1]) for z in zeilen)))
    peers.tabelle(zeilen)
    for z, (ganz, text) in boeden:
        print(text)
        peers.gegen_boden(ganz, [(z["name"], z["fo"], z["fs"], z["n"], z["arbeit"], z["fahrt"])])


if __name__ == "__main__":
    main()
