#!/usr/bin/python3
"""The demo's connect client "01" end to end through qxeval, in both dialects.

Usage: demo_lauf_test.py SOURCE_DIR BUILD_DIR

On a copy of the built demo installation (the programs linked, the data
copied), against the loopback servers the connect tests use (the ctest
fixtures' folders in QX_PG_DIR and QX_MY_DIR) and an FTPS server of its own
(a self-signed certificate the client's settings name as their CA file):

- the connect window (Z/O) makes, migrates and indexes the client;
- the compare and the transfer of the export definitions leave exactly the
  pre-run rows in the SQL tables (digest columns as the server computes
  them), the difference files say N/A/L, and the FTP server holds the
  picture folder's files under their names, each sent over TLS;
- the import definition fetches the orders into its compare table;
- the batch run refuses an unknown client, the delete run cuts at its day.

The shop pre-run functions the definitions 01 and 02 name belong to the
shop library; here their tables are written by the test as those functions
leave them, and the runs start from the compare.
"""
import hashlib
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile

from dbfread import DBF

SRC, BUILD = sys.argv[1], sys.argv[2]
DEMO = os.path.join(BUILD, "demo", "QX5")
failures = []
passed = 0
CA_DATEI = ""  # the FTPS server's certificate as a path of the client (C:\...)


def check(name, ok, detail=""):
    global passed
    if ok:
        passed += 1
    else:
        failures.append(name)
        print("FAILED: %s %s" % (name, detail))


def env_file(path):
    out = {}
    with open(path) as f:
        for line in f:
            if "=" in line:
                k, v = line.rstrip("\n").split("=", 1)
                out[k] = v
    return out


def servers():
    """The two servers as dicts: dialect, host, port, user, password, database, driver."""
    out = []
    pg_dir = os.environ.get("QX_PG_DIR")
    if pg_dir and os.path.exists(os.path.join(pg_dir, "conn.env")):
        e = env_file(os.path.join(pg_dir, "conn.env"))
        with open(e["QX_PG_PASSFILE"]) as f:
            pw = f.readline().strip().rsplit(":", 1)[1]
        out.append(dict(pg=True, port=e["QX_PG_PORT"], user=e["QX_PG_USER"], password=pw,
                        database=e["QX_PG_DATABASE"], driver="DRIVER={PostgreSQL Unicode}"))
    my_dir = os.environ.get("QX_MY_DIR")
    if my_dir and os.path.exists(os.path.join(my_dir, "conn.env")):
        e = env_file(os.path.join(my_dir, "conn.env"))
        out.append(dict(pg=False, port=e["QX_MY_PORT"], user=e["QX_MY_USER"], password=e["QX_MY_PASSWORD"],
                        database=e["QX_MY_DATABASE"], driver="DRIVER={MySQL ODBC 5.1 Driver}"))
    return out


def sql(s, text, database=None):
    db = database or s["database"]
    if s["pg"]:
        cmd = ["timeout", "30", "psql", "-X", "-q", "-At", "-F", "\t", "-h", "127.0.0.1", "-p", s["port"],
               "-U", s["user"], "-d", db]
        env = dict(os.environ, PGPASSWORD=s["password"])
    else:
        cmd = ["timeout", "30", "mariadb", "--no-defaults", "--default-character-set=utf8mb4", "-N", "-B", "-r",
               "-h", "127.0.0.1", "-P", s["port"], "-u", s["user"], "-p" + s["password"], db]
        env = os.environ
    r = subprocess.run(cmd, input=text, capture_output=True, text=True, env=env)
    return r.stdout + r.stderr


def copy_demo(target):
    """The installation: programs and libraries hard-linked (they are big and
    only read), everything else copied (the runs write it)."""
    for root, dirs, files in os.walk(DEMO):
        rel = os.path.relpath(root, DEMO)
        if rel.split(os.sep)[0] in ("TEMP", "FILIALE1", "LAPTOP0", "FIRMA2", "FILTRANS"):
            continue
        os.makedirs(os.path.join(target, rel), exist_ok=True)
        for f in files:
            a, b = os.path.join(root, f), os.path.join(target, rel, f)
            if rel == "." and (f.endswith(".so") or f in ("qxeval", "qxfwin")):
                os.link(a, b)
            else:
                shutil.copy2(a, b)
    os.makedirs(os.path.join(target, "TEMP"), exist_ok=True)


# No wait of this test has a timeout of Python's own: under a shifted clock
# (the test command under faketime) Python's timed sleeps, which a wait with
# a timeout makes, are refused.  The timeout command bounds the programs, the
# test's time limit the servers' ends.
def qxeval(home, texts):
    env = dict(os.environ, QX_DRIVE_Q=os.path.dirname(home), ODBCSYSINI=os.path.join(SRC, "demo", "QX5"),
               QX_CONNECT_KEYFILE=os.path.join(os.path.dirname(home), "connect.key"))
    r = subprocess.run(["timeout", "600", os.path.join(home, "qxeval"), "/TEMP=Q:\\QX5\\TEMP\\"],
                       input="\n".join(texts) + "\n", capture_output=True, text=True, env=env, cwd=home)
    return r.stdout, r.stderr


def labelled(out, label):
    for line in out.splitlines():
        if line.startswith('"' + label + "="):
            return line[len(label) + 2:-1]
    return None


def dbf_rows(path):
    return [dict(r) for r in DBF(path, encoding="cp850") if not r.get("KENNUNG", "x") == ""]


def neue_datenbank(s, db, tabellen):
    """The database made anew on the server with these statements run in it."""
    sql(s, "DROP DATABASE IF EXISTS %s;" % db)
    sql(s, "CREATE DATABASE %s;" % db)
    sql(s, tabellen, db)
    return db


def datenbank(s, name):
    """A database of the run's own on the server with the shop's tables."""
    return neue_datenbank(s, "qxcodemo_%d_%s" % (os.getpid(), name),
           "CREATE TABLE kategorie (shopkenn VARCHAR(20) PRIMARY KEY, bez VARCHAR(30), oberkenn VARCHAR(11),"
           " seo VARCHAR(254), seo_md5 VARCHAR(32));"
           "CREATE TABLE artikel (shopkenn VARCHAR(20) PRIMARY KEY, artnr VARCHAR(15), bez VARCHAR(40),"
           " katkenn VARCHAR(20), seo VARCHAR(254), seo_md5 VARCHAR(32));"
           "CREATE TABLE lager (shopkenn VARCHAR(20) PRIMARY KEY, artnr VARCHAR(15), bestand VARCHAR(20));"
           "CREATE TABLE bild (datei VARCHAR(100) PRIMARY KEY, groesse VARCHAR(20));"
           "CREATE TABLE bestellung (bestnr VARCHAR(10) PRIMARY KEY, kunde VARCHAR(30), betrag DECIMAL(12,2),"
           " datum VARCHAR(8));"
           "INSERT INTO bestellung VALUES ('B1', 'Adler GmbH', 119.00, '20240510'),"
           " ('B2', 'Berger KG', 357.42, '20240512'), ('B3', NULL, NULL, NULL);"
           "CREATE TABLE buch (nr VARCHAR(5) PRIMARY KEY, fif0rf2 VARCHAR(14));"
           "INSERT INTO buch VALUES ('1', '20240229235959'), ('2', '20240301000000'), ('3', '20240302120000');")


def client_ini(s, db, ftp_port):
    """The text expression of client 01's settings for the server and the FTP server."""
    nl = ' + CHR(13) + CHR(10) + '
    ini = ('"[SQL]"' + nl + "'SERVERNAME=\"127.0.0.1\"'" + nl + "'PORT=\"%s\"'" % s["port"] + nl +
           "'DATENBANK=\"%s\"'" % db + nl + "'BENUTZERNAME=\"%s\"'" % s["user"] + nl +
           "'PASSWORT=\"%s\"'" % s["password"] + nl + "'TREIBER=\"%s\"'" % s["driver"] + nl + '"[FTP]"' + nl +
           "'SERVERNAME=\"127.0.0.1:%d\"'" % ftp_port + nl + "'BENUTZERNAME=\"shop\"'" + nl +
           "'PASSWORT=\"Ftp-Demo-3\"'" + nl + "'TLS-CA-DATEI=\"%s\"'" % CA_DATEI + nl + '""')
    return ini


VERZ = "Q:\\QX5\\CONNECT\\01\\"
# The pre-run rows: categories (KENNUNG, BEZ, QXOKENN, SEOTEXT, SHOPKENN) and
# articles (KENNUNG, ARTNR, ARTBEZ, KATKENN, SEOTEXT, SHOPKENN); each article
# has a stock row of 10.5, 20.5, ... under its shop key.
KAT = [("K1", "Obst", "", "de/obst", "KAT1K1"), ("K2", "Gemüse", "", "de/gemuese", "KAT1K2"),
       ("K3", "Äpfel", "1K1", "de/obst/aepfel", "KAT2K3")]
ART = [("A1", "1001", "Boskoop", "KAT2K3", "de/obst/aepfel/boskoop", "ART1"),
       ("A2", "1002", "O'Henry Birne", "KAT1K1", "de/obst/birne", "ART2"),
       ("A3", "1003", "Karotte", "KAT1K2", "de/gemuese/karotte", "ART3")]


def prerun(kat, art):
    """Texts that write the pre-run tables as the shop's pre-run leaves them."""
    t = ['cCoV := "%sVORLAUF\\", FERASE(cCoV + "QXI_KAT.DBF"), FERASE(cCoV + "QXI_ART.DBF"), '
         'FERASE(cCoV + "QXI_LAG.DBF")' % VERZ,
         'DBCREATE(cCoV + "QXI_KAT.DBF", {{"KENNUNG","C",10,0},{"BEZ","C",30,0},{"QXOKENN","C",11,0},'
         '{"SEOTEXT","C",254,0},{"SHOPKENN","C",20,0}}), DBUSEAREA(.T., "DBFNTX", cCoV + "QXI_KAT.DBF", "VK", .F.)']
    for k in kat:
        t.append('VK->(DBAPPEND()), VK->KENNUNG := "%s", VK->BEZ := "%s", VK->QXOKENN := "%s", '
                 'VK->SEOTEXT := "%s", VK->SHOPKENN := "%s", VK->(DBUNLOCK())' % k)
    t.append('VK->(DBCLOSEAREA()), DBCREATE(cCoV + "QXI_ART.DBF", {{"KENNUNG","C",20,0},{"ARTNR","C",15,0},'
             '{"ARTBEZ","C",40,0},{"KATKENN","C",20,0},{"SEOTEXT","C",254,0},{"SHOPKENN","C",20,0}}), '
             'DBCREATE(cCoV + "QXI_LAG.DBF", {{"ARTNR","C",15,0},{"BESTAND","N",14,4},{"KENNUNG","C",20,0},'
             '{"SHOPKENN","C",20,0}}), DBUSEAREA(.T., "DBFNTX", cCoV + "QXI_ART.DBF", "VA", .F.), '
             'DBUSEAREA(.T., "DBFNTX", cCoV + "QXI_LAG.DBF", "VL", .F.)')
    for i, a in enumerate(art):
        t.append('VA->(DBAPPEND()), VA->KENNUNG := "%s", VA->ARTNR := "%s", VA->ARTBEZ := "%s", '
                 'VA->KATKENN := "%s", VA->SEOTEXT := "%s", VA->SHOPKENN := "%s", VA->(DBUNLOCK()), '
                 'VL->(DBAPPEND()), VL->ARTNR := "%s", VL->BESTAND := %d.5, VL->KENNUNG := "%s", '
                 'VL->SHOPKENN := "%s", VL->(DBUNLOCK())'
                 % (a[0], a[1], a[2], a[3], a[4], a[5], a[1], 10 * (i + 1), a[5], a[5]))
    t.append("VA->(DBCLOSEAREA()), VL->(DBCLOSEAREA())")
    return t


def sql_rows(s, db, art, kat):
    """The rows the SQL tables must hold after the pre-run rows were sent: the
    query and the expected text of each table."""
    return [
        ("articles", "SELECT shopkenn, artnr, bez, katkenn, seo, seo_md5 FROM artikel ORDER BY shopkenn;",
         "".join("%s\t%s\t%s\t%s\t%s\t%s\n" % (a[5], a[1], a[2], a[3], a[4], hashlib.md5(a[4].encode()).hexdigest())
                 for a in art)),
        ("categories", "SELECT shopkenn, bez, oberkenn, seo, seo_md5 FROM kategorie ORDER BY shopkenn;",
         "".join("%s\t%s\t%s\t%s\t%s\n" % (k[4], k[1], k[2], k[3], hashlib.md5(k[3].encode()).hexdigest())
                 for k in kat)),
        ("stock", "SELECT shopkenn, artnr, bestand FROM lager ORDER BY shopkenn;",
         "".join("%s\t%s\t%.4f\n" % (a[5], a[1], 10 * (i + 1) + 0.5) for i, a in enumerate(art))),
    ]


OEFFNEN = ['GuiTestScript({27}), QXWAHL("Z/O")',
           'aMandantINI := "", cLogVerz := "", cLogWahl := "", cMandantWahl := "01", '
           'IIF(SELECT("CONNECTSYS") == 0, opendbf("QXCO_SYS"), nil)']


def einrichten(s, db, ftp_port):
    """Texts that give client 01 the servers' settings and, in the PostgreSQL
    dialect, the tables' names by their schema, as the schema reader does."""
    praefix = "public." if s["pg"] else ""
    return OEFFNEN + [
        'CONNECTSYS->(DBGOTOP()), CONNECTSYS->(DBRLOCK()), CONNECTSYS->INI := ' + client_ini(s, db, ftp_port) +
        ', CONNECTSYS->(DBUNLOCK())',
        '"OPEN=" + IIF(QxCo_OpenMandant("01"), "J", "N")',
        'COSQLK->(DBEVAL({|| COSQLK->(DBRLOCK()), COSQLK->TABELLE := "%s" + TRIM(COSQLK->TABELLE), '
        'COSQLK->(DBUNLOCK())}))' % praefix,
        'COKOPF->(DBEVAL({|| IIF(COKOPF->NUMMER == "10", (COKOPF->(DBRLOCK()), COKOPF->INI := '
        'STRTRAN(COKOPF->INI, \'TABELLE-NAME="\', \'TABELLE-NAME="%s\'), COKOPF->(DBUNLOCK())), nil)}))' % praefix,
        # The shop's further definitions (set stock, customers, groups) are
        # run by the shop section below; here their tables are not written.
        'COKOPF->(DBEVAL({|| IIF(COKOPF->NUMMER >= "05" .AND. COKOPF->NUMMER <= "07", (COKOPF->(DBRLOCK()), '
        'COKOPF->INAKTIV := "J", COKOPF->(DBUNLOCK())), nil)}))']


def check_rows(name, s, db, art, kat):
    for what, query, want in sql_rows(s, db, art, kat):
        got = sql(s, query, db)
        check(name + ": " + what, got == want, "\n" + got + "\n!=\n" + want)


def check_ftp(name, s, db, home, ftp_root):
    bilder = os.path.join(home, "CONNECT", "01", "BILDER")
    for n in ("kategorie1.jpg", "artikel1.png"):
        dst = os.path.join(ftp_root, "bilder", n)
        check(name + ": FTP holds " + n, os.path.exists(dst) and open(dst, "rb").read() ==
              open(os.path.join(bilder, n), "rb").read())
    # The server notes each received file with its data connection's kind.
    log = open(ftp_root + ".log").read().splitlines() if os.path.exists(ftp_root + ".log") else []
    check(name + ": every upload over TLS", log and all(z.startswith("TLS ") for z in log) and
          all("TLS bilder/" + n in log for n in ("kategorie1.jpg", "artikel1.png")), str(log))
    got = sql(s, "SELECT datei, groesse FROM bild ORDER BY datei;", db)
    want = "".join("%s\t%d\n" % (n, os.path.getsize(os.path.join(bilder, n))) for n in ("artikel1.png", "kategorie1.jpg"))
    check(name + ": pictures table", got.replace(" ", "") == want, "\n" + got + "\n!=\n" + want)


def run_dialect(s, ftp_port, ftp_root):
    dialect = "PostgreSQL" if s["pg"] else "MariaDB"
    praefix = "public." if s["pg"] else ""
    base = tempfile.mkdtemp(prefix="qxcodemo.")
    try:
        home = os.path.join(base, "QX5")
        copy_demo(home)
        db = datenbank(s, "pg" if s["pg"] else "my")
        texts = einrichten(s, db, ftp_port) + prerun(KAT, ART)
        texts += ['"VERGL1=" + STR(QxCo_LaufVergleich(.T., "0"), 1)',
                  '"TRANS1=" + STR(QxCo_LaufTransfer(.T., "0"), 1)']
        # The second pass: a category renamed, an article gone, one new.
        kat2 = [KAT[0], ("K2", "Gemüse frisch", "", "de/gemuese-frisch", "KAT1K2"), KAT[2]]
        art2 = [ART[0], ART[2], ("A4", "1004", "Lauch", "KAT1K2", "de/gemuese/lauch", "ART4")]
        texts += prerun(kat2, art2)
        texts += ['"VERGL2=" + STR(QxCo_LaufVergleich(.T., "0"), 1)']
        out1, err1 = qxeval(home, texts)
        check(dialect + ": the window opened the client", labelled(out1, "OPEN") == "J", out1[-2000:] + err1[-2000:])
        daten = os.path.join(home, "CONNECT", "01", "DATEN")
        check(dialect + ": the client was made and indexed",
              all(os.path.exists(os.path.join(daten, f)) for f in ("QXCO_K.DBF", "QXCO_K.NTX", "QXCO_K1.NTX",
                                                                     "QXCO_P.NTX", "QXSQLP.NTX")))
        for label in ("VERGL1", "TRANS1", "VERGL2"):
            check(dialect + ": " + label, labelled(out1, label) == "0", out1[-3000:])
        # The difference lists after the second compare.
        for datei, want in (("QXI_ART.KENN", [("A2", "L"), ("A4", "N")]), ("QXI_KAT.KENN", [("K2", "A")]),
                            ("QXI_LAG.KENN", [("ART2", "L"), ("ART3", "A"), ("ART4", "N")])):
            got = sorted((r["KENNUNG"].strip(), r["ART"]) for r in
                         DBF(os.path.join(home, "CONNECT", "01", "EXPORT", datei), encoding="cp850")
                         if r["KENNUNG"].strip())
            check(dialect + ": the differences in " + datei, got == want, str(got))
        # The first transfer's rows are the first pre-run's.
        check_rows(dialect + " after the first transfer", s, db, ART, KAT)
        check_ftp(dialect, s, db, home, ftp_root)
        # The transfer of the second pass, the import, the batch run and the
        # delete run.
        texts2 = OEFFNEN + ['"OPEN=" + IIF(QxCo_OpenMandant("01"), "J", "N")',
                            '"TRANS2=" + STR(QxCo_LaufTransfer(.T., "0"), 1)',
                            '"VERGL3=" + STR(QxCo_LaufVergleich(.T., "0"), 1)',
                            '"IMP=" + STR(QxCo_ImpLaufTransfer(.T., "0"), 1)',
                            '"EIN=" + STR(QxCo_ImpLaufEinlesen(.T., "0"), 1)',
                            'QxCo_CloseMandant(), closedbf("CONNECTSYS")',
                            '"BATCH99=" + STR(QxCo_BatchLauf("99", "EXP", "0"), 1)',
                            '"BATCHIMP=" + STR(QxCo_BatchLauf("01", "IMP", "0"), 1)',
                            '"QUARN=" + STR(QxCo_QuarnLoeschLauf("01", "20240301"), 1)',
                            '"FEHLER=" + STRTRAN(QxMemoRead("%sLOG\\QXCO_FEHLER" + LEFT(cp_datum, 2) + ".LOG"), '
                            'CHR(13) + CHR(10), "|")' % VERZ]
        out2, err2 = qxeval(home, texts2)
        for label, want2 in (("OPEN", "J"), ("TRANS2", "0"), ("VERGL3", "0"), ("IMP", "0"), ("EIN", "0"),
                             ("BATCH99", "1"), ("BATCHIMP", "0"), ("QUARN", "0")):
            check(dialect + ": " + label, labelled(out2, label) == want2,
                  "%s\n%s\n%s" % (labelled(out2, label), out2[-3000:], err2[-1500:]))
        # The one entry of the error log: the picture folder's value check on
        # the second transfer, which finds no new file to evaluate the file's
        # size of (the definition is passed over: nothing new to send).
        fehler = [l for l in (labelled(out2, "FEHLER") or "").split("|") if l]
        check(dialect + ": the error log", len(fehler) == 1 and fehler[0].endswith(
            "Transfer: Wert str(aFtpDateien[ax,2]) f\u00fcr %sbild ung\u00fcltig!" % praefix), str(fehler))
        check_rows(dialect + " after the second transfer", s, db, art2, kat2)
        # The import's compare table holds the orders (NULL as the empty value).
        best = sorted((r["BESTNR"].strip(), r["KUNDE"].strip(), float(r["BETRAG"] or 0), r["DATUM"].strip())
                      for r in DBF(os.path.join(home, "FIRMA1", "QXCO_BEST.DBF"), encoding="cp850"))
        check(dialect + ": imported orders", best == [("B1", "Adler GmbH", 119.0, "20240510"),
                                                      ("B2", "Berger KG", 357.42, "20240512"), ("B3", "", 0.0, "")],
              str(best))
        check(dialect + ": the delete run's cut-off", sql(s, "SELECT nr FROM buch ORDER BY nr;", db) == "2\n3\n")
        sql(s, "DROP DATABASE IF EXISTS %s;" % db)
    finally:
        shutil.rmtree(base, ignore_errors=True)
        shutil.rmtree(os.path.join(ftp_root, "bilder"), ignore_errors=True)


# The shop pre-run on the demo's catalogue (categories "Herren"/"Damen",
# groups, twelve shop articles, set rows, ART and LAGER with stock, the
# company's customers QXKUNDE with the shop's five): the merchandise side's
# tables the program keeps open.
MERCH_OPEN = ['opendbf("ART"), opendbf("LAGER"), opendbf("QXKUNDE")']


def shop_datenbank(s, name):
    """A database of the run's own with the Shopware demo client's tables."""
    return neue_datenbank(s, "qxcoshop_%d_%s" % (os.getpid(), name),
           "CREATE TABLE s_categories (shopkenn VARCHAR(20) PRIMARY KEY, bez VARCHAR(30), oberkenn VARCHAR(11),"
           " seo VARCHAR(254), seo_md5 VARCHAR(32));"
           "CREATE TABLE s_articles (shopkenn VARCHAR(20) PRIMARY KEY, artnr VARCHAR(20), bez VARCHAR(40),"
           " katkenn VARCHAR(20), seo VARCHAR(254));"
           "CREATE TABLE s_articles_details (shopkenn VARCHAR(20) PRIMARY KEY, artnr VARCHAR(20), artkenn VARCHAR(20));"
           "CREATE TABLE s_articles_categories (kennung VARCHAR(40) PRIMARY KEY, shopkenn VARCHAR(20),"
           " katkenn VARCHAR(20));"
           "CREATE TABLE s_articles_stock (kennung VARCHAR(100) PRIMARY KEY, bestand VARCHAR(20));")


def shop_einrichten(s, db, ftp_port):
    """Texts that give client 02 the server's settings (table names by schema in PostgreSQL)."""
    praefix = "public." if s["pg"] else ""
    return OEFFNEN[:1] + MERCH_OPEN + [
        'aMandantINI := "", cLogVerz := "", cLogWahl := "", cMandantWahl := "02", '
        'IIF(SELECT("CONNECTSYS") == 0, opendbf("QXCO_SYS"), nil)',
        'CONNECTSYS->(DBEVAL({|| IIF(TRIM(CONNECTSYS->MANDANTNR) == "02", (CONNECTSYS->(DBRLOCK()), CONNECTSYS->INI := ' +
        client_ini(s, db, ftp_port) + ', CONNECTSYS->(DBUNLOCK())), nil)}))',
        '"OPEN=" + IIF(QxCo_OpenMandant("02"), "J", "N")',
        'COSQLK->(DBEVAL({|| COSQLK->(DBRLOCK()), COSQLK->TABELLE := "%s" + TRIM(COSQLK->TABELLE), '
        'COSQLK->(DBUNLOCK())}))' % praefix]


def vorlauf_rows(home, nr, datei):
    """The rows of a pre-run table of the client (none when it is missing)."""
    p = os.path.join(home, "CONNECT", nr, "VORLAUF", datei)
    return [dict(r) for r in DBF(p, encoding="cp850")] if os.path.exists(p) else []


def col(rows, *names):
    return [tuple((r[n] or "").strip() if isinstance(r[n], str) or r[n] is None else r[n] for n in names)
            for r in rows]


def md5_ok(rows, path, digest):
    return all(r[digest].strip() == (hashlib.md5(r[path].strip().encode("cp850")).hexdigest() if r[path].strip()
                                     else "") for r in rows)


P = "de/herren/jacken/winterjacken/parkas/"


def check_generic(home):
    """Client 01 (generic): categories cleaned up, paths, digests, pictures,
    groups, stock, set stock and customers as the demo's data give them."""
    kat = vorlauf_rows(home, "01", "QXI_KAT.DBF")
    # The "Sale" branch holds no article and is cleaned away; "Hemden" is
    # shown as an element ("E"): written without the level below it.
    check("shop 01: categories", col(kat, "SHOPKENN") == [
        ("KAT1H00000001",), ("KAT2H00000002",), ("KAT3H00000003",), ("KAT4H00000004",), ("KAT2H00000005",),
        ("KAT1D00000001",), ("KAT2D00000002",), ("KAT3D00000003",)], str(col(kat, "SHOPKENN")))
    check("shop 01: category paths", col(kat, "SEOTEXT", "SEOTEXE", "QXOKENN")[:5] == [
        ("de/herren", "en/men", ""), ("de/herren/jacken", "en/men/jackets", "1H00000001"),
        ("de/herren/jacken/winterjacken", "en/men/jackets/winterjacken", "2H00000002"),
        (P[:-1], "en/men/jackets/winterjacken/parkas", "3H00000003"),
        ("de/herren/hemden", "en/men/shirts", "1H00000001")], str(col(kat, "SEOTEXT", "SEOTEXE", "QXOKENN")))
    check("shop 01: category digests over cp850", md5_ok(kat, "SEOTEXT", "MD5TEXT") and
          md5_ok(kat, "SEOTEXE", "MD5TEXE"))
    art = vorlauf_rows(home, "01", "QXI_ART.DBF")
    by = {}
    for r in art:
        by.setdefault(r["SHOPKENN"].strip(), []).append(r)
    a1, a2 = by["ARTA0001"][0], by["ARTA0002"][0]
    # Two articles of one name in one category: the second path numbered.
    check("shop 01: paths of one name", (a1["SEOTEXT"].strip(), a2["SEOTEXT"].strip(), a2["SEOTEXE"].strip()) ==
          (P + "parka-nordwind", P + "parka-nordwind1", "en/men/jackets/winterjacken/parkas/parka-nordwind1"))
    # Picture and drawing; a drawing alone becomes the picture.
    check("shop 01: pictures", [(a["BILDNAME"].strip(), a["ZEICHNAME"].strip()) for a in (a1, a2)] ==
          [("Parka.JPG", "parka_z.GIF"), ("NUR_Z.gif", "")])
    check("shop 01: the drawing's picture row", col(vorlauf_rows(home, "01", "QXI_BLD.DBF"), "SHOPKENN", "DATEI") ==
          [("ARTA0001", "parka_z.GIF")])
    check("shop 01: descriptions", a1["LANGTEXT"].strip() == "<p>Parka Nordwind</p>" and
          a1["LANGTENG"].strip() == "Parka North Wind")
    check("shop 01: article digests over cp850", md5_ok(art, "SEOTEXT", "MD5TEXT") and md5_ok(art, "SEOTEXE", "MD5TEXE"))
    # Groups: "KATDUMMY" (200) is not sent; 300 has no QXI_GRU record and
    # takes "G" + its kennung; the main row's path is taken by the variants'
    # longer ones and comes back numbered.
    haupt = sorted((r["ARTNR"].strip(), r["SEOTEXT"].strip()) for r in art if r["HAUPTART"] == "1")
    check("shop 01: group main rows", haupt == [("GG0300", "de/damen/kleider/sommerkleider/kleider-set1"),
                                                ("PARKA", P + "parka-familie1")], str(haupt))
    varianten = sorted((r["ARTNR"].strip(), r["HARTNR"].strip(), r["SEOTEXT"].strip()) for r in art
                       if r["HARTNR"].strip())
    check("shop 01: group variants", varianten == [
        ("1005", "PARKA", P + "parka-familie-rot"), ("1006", "PARKA", P + "parka-familie-blau"),
        ("1008", "GG0300", "de/damen/kleider/sommerkleider/kleider-set-m")], str(varianten))
    check("shop 01: no row of the KATDUMMY group", "AGRG0200" not in by)
    lag = dict((r["ARTNR"].strip(), r["BESTAND"]) for r in vorlauf_rows(home, "01", "QXI_LAG.DBF"))
    check("shop 01: stock (BESTAND of ART, a negative one kept)",
          (lag.get("4711"), lag.get("4712"), lag.get("4714"), lag.get("1001")) == (5.0, 3.0, -2.0, 0.0), str(lag))
    # Generic set notation: "+" only; the Shopware notations find no article.
    check("shop 01: set stock", col(vorlauf_rows(home, "01", "QXI_LAGS.DBF"), "ARTNR", "BESTAND") ==
          [("4711+4712", 3.0)])
    ku = col(vorlauf_rows(home, "01", "QXI_KU.DBF"), "KNR", "FIRMA", "NAME2", "LKZ")
    # The company's merchandise customers: the three of the accounting
    # (LKZ "D") and the shop's five (LKZ empty, "D", "AT", "CH").
    check("shop 01: customers", ku == [
        ("00001", "", "", "DE"), ("00002", "", "", "DE"), ("00003", "", "", "DE"),
        ("00004", "Adler GmbH", "", "DE"), ("00005", "Bergers Mode KG", "", "DE"), ("00006", "Chalet Moden", "", "AT"),
        ("00007", "Zuercher Stoffe AG", "", "CH"), ("00008", "Dorn & Soehne", "Lager Nord", "DE")], str(ku))


def shopware_nummern(home):
    return sorted((r["ARTNR"].strip(), r["SW_ARTNR"].strip(), r["UPLOADDAT"].strip())
                  for r in DBF(os.path.join(home, "FIRMA1", "QXI_ART.DBF"), encoding="cp850") if r["SW_ARTNR"].strip())


def check_shopware(home):
    """Client 02 (Shopware): categories, articles, variants, assignments,
    pictures and the store's set stock."""
    kat = vorlauf_rows(home, "02", "QXI_KAT.DBF")
    check("shop 02: categories", [r["SHOPKENN"].strip() for r in kat] == [
        "KATH00000001", "KATH00000002", "KATH00000003", "KATH00000004", "KATH00000005", "KATD00000001",
        "KATD00000002", "KATD00000003"], str(col(kat, "SHOPKENN")))
    check("shop 02: category digests", md5_ok(kat, "SEOTEXT", "MD5TEXT"))
    art = vorlauf_rows(home, "02", "QXI_ART.DBF")
    check("shop 02: article paths", col(art, "SHOPKENN", "SEOTEXT")[:2] ==
          [("ARTA0001", P + "parka-nordwind"), ("ARTA0002", P + "parka-nordwind1")])
    check("shop 02: article digests", md5_ok(art, "SEOTEXT", "MD5TEXT"))
    opt = col(vorlauf_rows(home, "02", "QXI_OPT.DBF"), "ARTNR", "ARTKENN", "SEOTEXT")
    check("shop 02: variants under Shopware numbers", opt == [
        ("1005.XYZ.1000", "AGRG0100", P + "parka-familie-rot"), ("1006.XYZ.1000", "AGRG0100", P + "parka-familie-blau"),
        ("1008.XYZ.1000", "AGRG0300", "de/damen/kleider/sommerkleider/kleider-set-m")], str(opt))
    cro = col(vorlauf_rows(home, "02", "QXI_CRO.DBF"), "KENNUNG", "KATKENN", "HAUPTKAT")
    # Every article up to its main category, once.
    a1 = [c for c in cro if c[0].startswith("ARTA0001 ")]
    check("shop 02: assignments", a1 == [
        ("ARTA0001            KATH00000004", "KATH00000004", "KATH00000004"),
        ("ARTA0001            KATH00000003", "KATH00000003", "KATH00000004"),
        ("ARTA0001            KATH00000002", "KATH00000002", "KATH00000004"),
        ("ARTA0001            KATH00000001", "KATH00000001", "KATH00000004"),
        ("ARTA0001            HAUPT", "", "KATH00000004")] and len(set(c[0] for c in cro)) == len(cro), str(a1))
    bld = col(vorlauf_rows(home, "02", "QXI_BLD.DBF"), "SHOPKENN", "DATEI")
    check("shop 02: one picture row per file, in lower case", sorted(bld) == sorted([
        ("KATH00000001", "herren.jpg"), ("ARTA0001", "parka.jpg"), ("ARTA0001", "parka_z.gif"),
        ("ARTA0002", "nur_z.gif"), ("ARTA0004", "regen.jpg"), ("ARTA0007", "kleid.gif"),
        ("AGRG0100", "parka_gr.jpg")]), str(bld))
    bilder = sorted(os.listdir(os.path.join(home, "CONNECT", "02", "BILDER")))
    check("shop 02: the pictures copied", bilder == ["herren.jpg", "kleid.gif", "nur_z.gif", "parka.jpg",
                                                      "parka_gr.jpg", "parka_z.gif", "regen.jpg"], str(bilder))
    # Store "01": 4711 has 10 - 2 there, 4712 none (0); ".100_200" is
    # "#100" (9) and "200" (4 - 1); "+" is no Shopware separator.
    lags = col(vorlauf_rows(home, "02", "QXI_LAGS.DBF"), "ARTNR", "BESTAND")
    check("shop 02: set stock of store 01", lags == [("4711_4712", 0.0), ("4711_ME_KARTON", 8.0), (".100_200", 3.0)],
          str(lags))


def check_ohne_lager(home):
    """Client 03: the Shopware set stock without a store, from ART's
    available stock (BESTAND - ABMENGE): a number is split at its first "_"
    into two articles, "_ME_" and what follows is cut off, a leading "."
    stands for "#"; "+" is no separator of this notation."""
    lags = col(vorlauf_rows(home, "03", "QXI_LAGS.DBF"), "ARTNR", "BESTAND")
    # 4711: 5 - 1, 4712: 3 - 0, "#100": 7, "200": 2.  "4711_ME_KARTON" is
    # split at its first "_" as well: its second part "ME_KARTON" is no
    # article, so it gets no row (unlike the store variant, which reads
    # "_ME_" as ".ME.").
    check("shop 03: set stock without a store", lags == [("4711_4712", 3.0), (".100_200", 2.0)], str(lags))


def check_bildnamen(home):
    """The picture-name runs on client 02's pass: the pass writes its picture
    rows in lower case; the developer run gives the group rows the name as
    the picture folder spells it (Parka_Gr.JPG) and puts back the table the
    caller holds as IART; the row run does it for the row IART stands on."""
    bld = os.path.join("CONNECT", "02", "VORLAUF", "QXI_BLD.DBF")
    out, err = qxeval(home, OEFFNEN[:1] + [
        'opendbf("QXI_ART"), IART->(DBSETORDER(1)), IART->(DBGOTO(3))',
        '"VELKA=" + STR(VelkaBilderNamen(), 1)',
        '"IART=" + IART->(TRIM(ARTNR) + "/" + STR(RECNO(), 2) + "/" + STR(INDEXORD(), 1) + "/" + STR(LASTREC(), 2))',
        'closedbf("IART"), DBUSEAREA(.T., "DBFNTX", cQXLaufwerk + cQXHauptVerzeichnis + "%s", "IART", .F.)' % bld,
        'IART->(__DBLOCATE({|| TRIM(IART->DATEI) == "parka.jpg"}))',
        '"ZEILE=" + STR(IS_UpdArtBildnamen(), 1) + "/" + TRIM(IART->SHOPKENN)', 'closedbf("IART")'])
    check("shop 02: the picture-name runs", (labelled(out, "VELKA"), labelled(out, "ZEILE")) == ("0", "0/ARTA0001"),
          out[-2000:] + err[-1000:])
    check("shop 02: the developer run puts the caller's IART back", labelled(out, "IART") == "4713/ 3/1/12",
          str(labelled(out, "IART")))
    rows = col(vorlauf_rows(home, "02", "QXI_BLD.DBF"), "SHOPKENN", "DATEI")
    check("shop 02: picture names as the folder spells them", sorted(rows) == sorted([
        ("KATH00000001", "herren.jpg"), ("ARTA0001", "Parka.JPG"), ("ARTA0001", "parka_z.gif"),
        ("ARTA0002", "nur_z.gif"), ("ARTA0004", "regen.jpg"), ("ARTA0007", "kleid.gif"),
        ("AGRG0100", "Parka_Gr.JPG")]), str(rows))


def run_shop(s, ftp_port):
    """The shop pre-run through the demo's qxeval on both clients; client 02's
    rows sent to the server; a second pass keeps the Shopware numbers."""
    dialect = "PostgreSQL" if s["pg"] else "MariaDB"
    base = tempfile.mkdtemp(prefix="qxcoshop.")
    try:
        home = os.path.join(base, "QX5")
        copy_demo(home)
        db = shop_datenbank(s, "pg" if s["pg"] else "my")
        fehler = ('"FEHLER%s=" + STRTRAN(QxMemoRead("Q:\\QX5\\CONNECT\\%s\\LOG\\QXCO_FEHLER" + LEFT(cp_datum, 2) + '
                  '".LOG"), CHR(13) + CHR(10), "|")')
        texts = shop_einrichten(s, db, ftp_port) + [
            '"VOR02=" + STR(QxCo_LaufVorlauf(.T., "0"), 1)', '"VERGL02=" + STR(QxCo_LaufVergleich(.T., "0"), 1)',
            '"TRANS02=" + STR(QxCo_LaufTransfer(.T., "0"), 1)', fehler % ("02", "02"), 'QxCo_CloseMandant()',
            'cMandantWahl := "01"', '"OPEN01=" + IIF(QxCo_OpenMandant("01"), "J", "N")',
            '"VOR01=" + STR(QxCo_LaufVorlauf(.T., "0"), 1)', fehler % ("01", "01"), 'QxCo_CloseMandant()',
            'cMandantWahl := "03"', '"OPEN03=" + IIF(QxCo_OpenMandant("03"), "J", "N")',
            '"VOR03=" + STR(QxCo_LaufVorlauf(.T., "0"), 1)', fehler % ("03", "03"), 'QxCo_CloseMandant()']
        out, err = qxeval(home, texts)
        for label, want in (("OPEN", "J"), ("VOR02", "0"), ("VERGL02", "0"), ("TRANS02", "0"), ("OPEN01", "J"),
                            ("VOR01", "0"), ("FEHLER02", ""), ("FEHLER01", ""), ("OPEN03", "J"), ("VOR03", "0"),
                            ("FEHLER03", "")):
            check(dialect + " shop: " + label, labelled(out, label) == want,
                  "%s\n%s\n%s" % (labelled(out, label), out[-3000:], err[-1500:]))
        check_generic(home)
        check_shopware(home)
        check_ohne_lager(home)
        check_bildnamen(home)
        nummern = shopware_nummern(home)
        check("shop: Shopware numbers kept in the catalogue", [n[:2] for n in nummern] == [
            ("1005", "1005.XYZ.1000"), ("1006", "1006.XYZ.1000"), ("1008", "1008.XYZ.1000")]
            and all(len(n[2]) == 8 for n in nummern), str(nummern))
        # The rows in the server's tables.
        got = sql(s, "SELECT shopkenn, artnr, artkenn FROM s_articles_details ORDER BY shopkenn;", db)
        check(dialect + " shop: variants sent", got == "ARTA0009\t1005.XYZ.1000\tAGRG0100\n"
              "ARTA0010\t1006.XYZ.1000\tAGRG0100\nARTA0012\t1008.XYZ.1000\tAGRG0300\n", got)
        got = sql(s, "SELECT shopkenn, seo, seo_md5 FROM s_categories ORDER BY shopkenn;", db)
        want = "".join("%s\t%s\t%s\n" % (r["SHOPKENN"].strip(), r["SEOTEXT"].strip(),
                                          hashlib.md5(r["SEOTEXT"].strip().encode()).hexdigest())
                       for r in sorted(vorlauf_rows(home, "02", "QXI_KAT.DBF"), key=lambda r: r["SHOPKENN"]))
        check(dialect + " shop: categories sent", got == want and got.count("\n") == 8, got)
        got = sql(s, "SELECT COUNT(*) FROM s_articles_categories;", db).strip()
        check(dialect + " shop: assignments sent", got == str(len(vorlauf_rows(home, "02", "QXI_CRO.DBF"))), got)
        got = sql(s, "SELECT kennung, bestand FROM s_articles_stock ORDER BY kennung;", db)
        check(dialect + " shop: set stock sent", got == ".100_200\t3.0000\n4711_4712\t0.0000\n4711_ME_KARTON\t8.0000\n",
              got)
        # A second pass of client 02: the Shopware numbers and upload dates stay.
        out2, err2 = qxeval(home, shop_einrichten(s, db, ftp_port)[:-1] + [
            '"OPEN=" + IIF(QxCo_OpenMandant("02"), "J", "N")', '"VOR02=" + STR(QxCo_LaufVorlauf(.T., "0"), 1)',
            'QxCo_CloseMandant()'])
        check(dialect + " shop: second pass", labelled(out2, "VOR02") == "0", out2[-2000:] + err2[-1000:])
        check(dialect + " shop: numbers and dates stay across passes", shopware_nummern(home) == nummern,
              str(shopware_nummern(home)))
        check(dialect + " shop: variants again under the same numbers",
              [r["ARTNR"].strip() for r in vorlauf_rows(home, "02", "QXI_OPT.DBF")] ==
              ["1005.XYZ.1000", "1006.XYZ.1000", "1008.XYZ.1000"])
        sql(s, "DROP DATABASE IF EXISTS %s;" % db)
    finally:
        shutil.rmtree(base, ignore_errors=True)


def xwd_png(xwd, png):
    """The X server's frame buffer (XWD, 32 bits per pixel) as a PNG."""
    import struct
    import zlib
    data = open(xwd, "rb").read()
    h = struct.unpack(">25I", data[:100])
    width, height, order, line = h[4], h[5], h[7], h[12]
    start = h[0] + h[19] * 12
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        r = data[start + y * line:start + y * line + width * 4]
        for x in range(width):
            b0, b1, b2, b3 = r[x * 4:x * 4 + 4]
            rows += bytes((b2, b1, b0) if order == 0 else (b1, b2, b3))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(png, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))


def bild(name, schirm=False):
    """A step of the screen run that keeps the window in front: its dump and
    its picture (and the whole screen a second later)."""
    t = ("oB := GuiActiveWindow(), QxStrfile(GuiTestDump(oB), 'Q:\\SHOT\\%s.TXT', .F.), "
         "GuiTestScreen(oB, 'Q:\\SHOT\\%s.PNG')" % (name, name))
    if schirm:
        t += (", RUNSHELL('1', 'C:\\usr\\bin\\sleep'), "
              "QXFILECOPY('Q:\\XVFB\\Xvfb_screen0', 'Q:\\SHOT\\SCREEN.XWD')")
    return '{"EVAL", "%s"}' % t


def start_xvfb(fbdir):
    """An X server of the run's own, on a display number drawn at random from
    a wide range: the lowest free number, which the server would choose by
    itself, is the one another test's server has just given up, and that
    server's exit removes the socket of the same name.  A number that is
    taken makes the server stop at once; another is drawn.  The process and
    its display once it accepts clients."""
    for _ in range(50):
        n = random.randint(200, 30000)
        if os.path.exists("/tmp/.X%d-lock" % n):
            continue
        r, w = os.pipe()
        with open(os.path.join(fbdir, "Xvfb.log"), "w") as log:
            x = subprocess.Popen([shutil.which("Xvfb"), ":%d" % n, "-displayfd", str(w), "-screen", "0",
                                  "1280x1024x24", "-fbdir", fbdir, "-nolisten", "tcp", "-noreset"], pass_fds=(w,),
                                 stderr=log)
        os.close(w)
        # The number and its line end come in two writes, and the server
        # stops when the second finds the pipe closed: read to the line end.
        got = b""
        while not got.endswith(b"\n"):
            part = os.read(r, 16)
            if not part:
                break
            got += part
        got = got.decode().strip()
        os.close(r)
        if got == str(n):
            return x, ":" + got
        x.kill()
        x.wait()
    raise RuntimeError("no X server came up")


def qxfwin_on_xvfb(base, home, skript):
    """qxfwin of the copy on an X server of its own with the Qt backend, the
    steps queued from the start: the program's result."""
    os.makedirs(os.path.join(base, "SHOT"), exist_ok=True)
    os.makedirs(os.path.join(base, "XVFB"), exist_ok=True)
    x, display = start_xvfb(os.path.join(base, "XVFB"))
    try:
        with open(os.path.join(base, "SKRIPT.TXT"), "w") as f:
            f.write(skript)
        env = dict(os.environ, QX_DRIVE_Q=base, ODBCSYSINI=os.path.join(SRC, "demo", "QX5"),
                   QX_CONNECT_KEYFILE=os.path.join(base, "connect.key"), DISPLAY=display, QX_GUI="qt",
                   QT_QPA_PLATFORM="xcb", QX_GUI_SCRIPT=os.path.join(base, "SKRIPT.TXT"),
                   QX_GUI_SCRIPT_TRACE=os.path.join(base, "SHOT", "TRACE.TXT"))
        env.pop("WAYLAND_DISPLAY", None)
        p = subprocess.run(["timeout", "180", os.path.join(home, "qxfwin"), "/D=Q:/TEMP=Q:\\QX5\\TEMP\\"],
                           capture_output=True, text=True, env=env, cwd=home)
        if p.returncode != 0:
            # What the X server said, and whether it still runs.
            with open(os.path.join(base, "XVFB", "Xvfb.log"), errors="replace") as log:
                p.stderr += "\n[X server %s, %s: %s]" % (display, "running" if x.poll() is None else
                                                          "ended with %s" % x.returncode, log.read()[-1000:])
        return p
    finally:
        x.terminate()
        x.wait()


def keep_shots(base, folder, names):
    """The run's pictures and dumps kept in the build's screenshots/xvfb/<folder>."""
    keep = os.path.join(BUILD, "screenshots", "xvfb", folder)
    os.makedirs(keep, exist_ok=True)
    for n in names:
        for ext in (".PNG", ".TXT"):
            if os.path.exists(os.path.join(base, "SHOT", n + ext)):
                shutil.copy(os.path.join(base, "SHOT", n + ext), keep)
    if os.path.exists(os.path.join(base, "SHOT", "SCREEN.XWD")):
        xwd_png(os.path.join(base, "SHOT", "SCREEN.XWD"), os.path.join(keep, "SCREEN.PNG"))


def shot_text(base, n):
    p = os.path.join(base, "SHOT", n)
    return open(p, encoding="cp1252", errors="replace").read() if os.path.exists(p) else ""


def logs(home):
    """The clients' logs of the run, for a failure's message."""
    out = []
    for nr in ("01", "02", "03"):
        d = os.path.join(home, "CONNECT", nr, "LOG")
        for f in sorted(os.listdir(d)) if os.path.isdir(d) else []:
            with open(os.path.join(d, f), encoding="cp850", errors="replace") as t:
                out.append("--- %s/%s\n%s" % (nr, f, t.read()[-1500:]))
    return "\n".join(out)


def screen_possible():
    if not shutil.which("Xvfb") or not os.path.exists(os.path.join(DEMO, "libqxguiqt.so")):
        print("screen run skipped: Xvfb or the Qt backend is not there")
        return False
    return True


def run_screen(s, ftp_port, ftp_root):
    """qxfwin on an X server of its own: the clerk picks Zusatzpakete /
    Connect, the window shows client 01, "Export" runs the full export (the
    pre-run switched off for the shop's definitions, whose tables are
    there), the box says it ended; the rows arrive.  The pictures are kept
    in the build's screenshots/xvfb/connect."""
    if not screen_possible():
        return
    base = tempfile.mkdtemp(prefix="qxcoxvfb.")
    try:
        home = os.path.join(base, "QX5")
        copy_demo(home)
        db = datenbank(s, "xvfb")
        texts = einrichten(s, db, ftp_port) + prerun(KAT, ART) + [
            'COKOPF->(DBEVAL({|| COKOPF->(DBRLOCK()), COKOPF->VORLAKTIV := "N", COKOPF->(DBUNLOCK())})), '
            'QxCo_CloseMandant(), closedbf("CONNECTSYS")']
        out, err = qxeval(home, texts)
        check("screen: client set up", labelled(out, "OPEN") == "J", out[-2000:] + err[-1000:])
        skript = ('GuiTestScript({"demo", 13, {"MENUBAR", "Zusatzpakete", "Connect"}, {"WAIT", 1500}, ' +
                  bild("CONNECT1") + ', {"CLICK", "Export"}, {"WAIT", 1500}, ' + bild("BOX", True) +
                  ', 13, {"WAIT", 1000}, ' + bild("CONNECT2") + ', 27, {"MENUBAR", "System", "Ende"}})\n')
        p = qxfwin_on_xvfb(base, home, skript)
        check("screen: qxfwin ended", p.returncode == 0, "%d %s %s" % (p.returncode, p.stdout[-2000:], p.stderr[-2000:]))
        fenster = shot_text(base, "CONNECT1.TXT")
        check("screen: the connect window shows client 01", "Demo-Shop" in fenster, fenster[:3000])
        # Every button row of the window is there, the client's own row at
        # the bottom among them.
        for knopf in ("Export", "SQL-Tabellen", "Mandant wechseln", "Log-Fenster", "Ende"):
            check("screen: the window has its button " + knopf, 'caption="%s"' % knopf in fenster, fenster[:3000])
        box = shot_text(base, "BOX.TXT")
        check("screen: the box says the export ended", "Export beendet!" in box, box[:2000])
        check("screen: the window again", "Demo-Shop" in shot_text(base, "CONNECT2.TXT"),
              shot_text(base, "CONNECT2.TXT")[:2000])
        check_rows("screen", s, db, ART, KAT)
        check_ftp("screen", s, db, home, ftp_root)
        keep_shots(base, "connect", ("CONNECT1", "BOX", "CONNECT2"))
        sql(s, "DROP DATABASE IF EXISTS %s;" % db)
    finally:
        shutil.rmtree(base, ignore_errors=True)
        shutil.rmtree(os.path.join(ftp_root, "bilder"), ignore_errors=True)


def run_screen_shop(s, ftp_port):
    """The full export of the Shopware client 02 from the connect window: the
    program holds the merchandise side's tables open, the clerk chooses
    client 02 in the client list and leaves it (the list's change action),
    then presses "Export"; the
    pre-run runs on the demo's catalogue and the shop tables arrive in the
    server.  The pictures are kept in the build's screenshots/xvfb/connect_shop."""
    if not screen_possible():
        return
    base = tempfile.mkdtemp(prefix="qxcoxvfbshop.")
    try:
        home = os.path.join(base, "QX5")
        copy_demo(home)
        db = shop_datenbank(s, "xvfb")
        out, err = qxeval(home, shop_einrichten(s, db, ftp_port) + ['QxCo_CloseMandant(), closedbf("CONNECTSYS")'])
        check("screen shop: client 02 set up", labelled(out, "OPEN") == "J", out[-2000:] + err[-1000:])
        oeffnen = MERCH_OPEN[0].replace('"', "'")
        # The clerk's change of the client: Space opens the client list,
        # Down steps to the next client, Enter closes the list and stores
        # the choice (Down with the list closed would leave the field); Tab
        # leaves the list, whose after-input action changes the client.
        skript = ('GuiTestScript({"demo", 13, {"EVAL", "' + oeffnen + '"}, {"MENUBAR", "Zusatzpakete", "Connect"}, '
                  '{"WAIT", 1500}, 32, 65576, 13, 9, {"WAIT", 100}, ' + bild("WAHL") +
                  ', {"CLICK", "Export"}, {"WAIT", 1500}, ' + bild("BOX", True) +
                  ', 13, {"WAIT", 1000}, ' + bild("CONNECT2") + ', 27, {"MENUBAR", "System", "Ende"}})\n')
        p = qxfwin_on_xvfb(base, home, skript)
        check("screen shop: qxfwin ended", p.returncode == 0,
              "%d %s %s" % (p.returncode, p.stdout[-2000:], p.stderr[-2000:]))
        wahl = shot_text(base, "WAHL.TXT")
        check("screen shop: the client box shows the chosen client", 'buffer="Demo-Shopware"' in wahl, wahl[:3000])
        # The window's log lines are client 02's: its fifth definition sent.
        nachher = shot_text(base, "CONNECT2.TXT")
        check("screen shop: the window shows client 02's run", "Transfer : Set-Bestand; 3 Datens" in nachher and
              "Transfer beendet: 5 Datenbanken" in nachher, nachher[:3000])
        box = shot_text(base, "BOX.TXT")
        check("screen shop: the box says the export ended", "Export beendet!" in box, box[:2000] + logs(home) + "\n--- steps\n" + shot_text(base, "TRACE.TXT")[-6000:])
        got = sql(s, "SELECT shopkenn, artnr, artkenn FROM s_articles_details ORDER BY shopkenn;", db)
        check("screen shop: variants in the server", got == "ARTA0009\t1005.XYZ.1000\tAGRG0100\n"
              "ARTA0010\t1006.XYZ.1000\tAGRG0100\nARTA0012\t1008.XYZ.1000\tAGRG0300\n", got)
        for tabelle, datei in (("s_categories", "QXI_KAT.DBF"), ("s_articles", "QXI_ART.DBF"),
                               ("s_articles_categories", "QXI_CRO.DBF"), ("s_articles_stock", "QXI_LAGS.DBF")):
            got = sql(s, "SELECT COUNT(*) FROM %s;" % tabelle, db).strip()
            want = len(vorlauf_rows(home, "02", datei))
            check("screen shop: rows of " + tabelle, got == str(want) and want > 0, "%s != %d" % (got, want))
        keep_shots(base, "connect_shop", ("WAHL", "BOX", "CONNECT2"))
        sql(s, "DROP DATABASE IF EXISTS %s;" % db)
    finally:
        shutil.rmtree(base, ignore_errors=True)


def main():
    srv = servers()
    if len(srv) < 2:
        print("the SQL test servers are not there (QX_PG_DIR, QX_MY_DIR)")
        return 1
    global CA_DATEI
    ftp_root = tempfile.mkdtemp(prefix="qxcoftp.")
    os.makedirs(os.path.join(ftp_root, "bilder"))
    zert = tempfile.mkdtemp(prefix="qxcozert.")
    cert, key = os.path.join(zert, "cert.pem"), os.path.join(zert, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                    "-days", "36500", "-subj", "/CN=localhost", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    CA_DATEI = "C:" + cert.replace("/", "\\")
    ftp = subprocess.Popen(["/usr/bin/python3", os.path.join(SRC, "platform", "net", "ftp", "ftp_testserver.py"),
                            ftp_root, "shop", "Ftp-Demo-3", cert, key], stdout=subprocess.PIPE, text=True)
    try:
        port = int(ftp.stdout.readline())
        for s in srv:
            os.makedirs(os.path.join(ftp_root, "bilder"), exist_ok=True)
            run_dialect(s, port, ftp_root)
            run_shop(s, port)
        # The screen run in the demo's own dialect.
        os.makedirs(os.path.join(ftp_root, "bilder"), exist_ok=True)
        run_screen([s for s in srv if not s["pg"]][0], port, ftp_root)
        run_screen_shop([s for s in srv if not s["pg"]][0], port)
    finally:
        ftp.send_signal(signal.SIGTERM)
        ftp.wait()
        shutil.rmtree(ftp_root, ignore_errors=True)
        shutil.rmtree(zert, ignore_errors=True)
        if os.path.exists(ftp_root + ".log"):
            os.remove(ftp_root + ".log")
    print("%d passed, %d failed" % (passed, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
