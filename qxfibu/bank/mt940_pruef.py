#!/usr/bin/python3
"""Checks the statement import against MT940 files read by the published
SWIFT MT940 layout: per statement :20:, :25: (bank code/account), :28C:
(statement number), :60F:/:60M: opening balance, :61: turnovers (value date
YYMMDD, optional entry date MMDD, mark C/D/RC/RD, optional funds-code
letter, amount with decimal comma, transaction type, reference), :86:
texts, :62F:/:62M: closing balance; a statement ends with "-".

argv: [--periode YYMM] QXBVALLE.DBF (statement accounts: bank account ->
ledger account), QXBVK.DBF of the period, the carry-over file
(SIC\\QXBVZWI.DBF, "-" when there is none), then the statement files (in
ISO-8859-1).  :25: may name the account as a German IBAN (bank code at 5 to
12, account at 13 to 22).

With --periode a turnover whose entry date (else its value date) lies in
that month must be a head line of QXBVK, not a record of the carry-over
file, and the head line's text must begin with the payer's name (:86:
subfield 32, up to 27 characters) when the turnover names one.

Every turnover of the files must be found exactly once, with its statement
number, value date, amount and sign, as a head line of its ledger account
in QXBVK or as a record of the carry-over file; no head line of QXBVK
carrying one of the files' statement numbers may be left over; each
statement's opening balance plus its turnovers must be its closing balance.
Prints one line per turnover ("<account> <statement> <value date> <amount>")
and "OK"; exits 1 with "FEHLER <fault>" otherwise."""
import os
import re
import sys
from collections import Counter
from decimal import Decimal

from dbfread import DBF


def fehler(text):
    print("FEHLER " + text)
    sys.exit(1)


FELD = re.compile(r"^:(\d\d[A-Z]?):(.*)$")
UMSATZ = re.compile(r"^(\d{6})(\d{4})?(RC|RD|C|D)([A-Z])?(\d{1,12},\d{0,2})([NSF][A-Z0-9]{3})(.*)$")
SALDO = re.compile(r"^([CD])(\d{6})([A-Z]{3})(\d{1,12},\d{0,2})$")


def betrag(text):
    return Decimal(text.replace(",", "."))


def datum(jjmmtt):
    return "%s.%s.%s" % (jjmmtt[4:6], jjmmtt[2:4], jjmmtt[0:2])


def felder(pfad):
    """The statements of a file, each a list of (tag, content, line number);
    continuation lines joined to their field with a line break."""
    text = open(pfad, "rb").read().decode("latin-1")
    auszuege, akt = [], []
    for nr, zeile in enumerate(text.replace("\r\n", "\n").split("\n"), 1):
        zeile = zeile.rstrip("\r")
        m = FELD.match(zeile)
        if zeile.strip() == "-":
            if akt:
                auszuege.append(akt)
            akt = []
        elif m:
            akt.append([m.group(1), m.group(2), nr])
        elif zeile.strip():
            if not akt:
                fehler("%s Zeile %d: Text vor dem ersten Feld" % (pfad, nr))
            akt[-1][1] += "\n" + zeile
    if akt:
        auszuege.append(akt)
    return auszuege


def saldo(pfad, feld):
    m = SALDO.match(feld[1])
    if not m:
        fehler("%s Zeile %d: Saldo %r" % (pfad, feld[2], feld[1]))
    b = betrag(m.group(4))
    return -b if m.group(1) == "D" else b


def lesen(pfad):
    """The turnovers of a file: (bank account, statement number, value date,
    amount) after the balance check of each statement."""
    umsaetze = []
    for felder_ in felder(pfad):
        tags = [f[0] for f in felder_]
        for pflicht in ("20", "25", "28C"):
            if pflicht not in tags:
                fehler("%s: Auszug ohne :%s:" % (pfad, pflicht))
        konto = nummer = anfang = ende = None
        summe = Decimal(0)
        for f in felder_:
            tag, inhalt, nr = f
            if tag == "25":
                konto = inhalt.strip().split("/")[-1]
                m = re.match(r"^DE\d{20}", konto)
                if m:
                    konto = m.group(0)[12:22]
            elif tag == "28C":
                nummer = inhalt.strip()
            elif tag in ("60F", "60M"):
                anfang = saldo(pfad, f)
            elif tag in ("62F", "62M"):
                ende = saldo(pfad, f)
            elif tag == "61":
                if konto is None or nummer is None or anfang is None:
                    fehler("%s Zeile %d: :61: vor :25:, :28C: oder :60F:" % (pfad, nr))
                m = UMSATZ.match(inhalt.split("\n")[0])
                if not m:
                    fehler("%s Zeile %d: Umsatz %r" % (pfad, nr, inhalt))
                b = betrag(m.group(5))
                if m.group(3) in ("D", "RC"):
                    b = -b
                summe += b
                # the month of the entry date (the year of the value date,
                # the year before for a December entry of a January value)
                jj = m.group(1)[:2]
                if m.group(2):
                    if m.group(1)[2:4] == "01" and m.group(2)[:2] == "12":
                        jj = "%02d" % ((int(jj) + 99) % 100)
                    monat = jj + m.group(2)[:2]
                else:
                    monat = m.group(1)[:4]
                umsaetze.append((konto, nummer, datum(m.group(1)), b, monat, [None]))
            elif tag == "86" and umsaetze and umsaetze[-1][5][0] is None:
                t = inhalt.replace("\n", "")
                n = re.search(r"\?32([^?]*)", t)
                umsaetze[-1][5][0] = n.group(1) if n else ""
        if anfang is None or ende is None:
            fehler("%s Auszug %s: Anfangs- oder Endsaldo fehlt" % (pfad, nummer))
        if anfang + summe != ende:
            fehler("%s Auszug %s: %s + %s ist nicht der Endsaldo %s" % (pfad, nummer, anfang, summe, ende))
    return umsaetze


def zahl(wert):
    return Decimal(str(wert or 0)).quantize(Decimal("0.01"))


def main(periode, alle, bvk, rest, dateien):
    gelesen = [(pfad, u) for pfad in dateien for u in lesen(pfad)]
    konten = {r["BANKKTO"].strip(): r["KONTONR"].strip() for r in DBF(alle, encoding="cp850")}
    erwartet = Counter()
    namen = Counter()
    for pfad, (konto, nummer, valuta, b, monat, name) in gelesen:
        if konto not in konten:
            fehler("%s: Bankkonto %s ist kein Auszugskonto" % (pfad, konto))
        ort = "K" if periode and monat == periode else "?"
        erwartet[(konten[konto], nummer, valuta, b, ort)] += 1
        if ort == "K" and name[0]:
            namen[(konten[konto], nummer, valuta, b, name[0][:27].strip())] += 1
        print("%s %s %s %s" % (konten[konto], nummer, valuta, b))
    nummern = {(k, n) for k, n, _, _, _ in erwartet}
    da = Counter()
    texte = Counter()
    for r in DBF(bvk, encoding="cp850"):
        schluessel = (r["KONTONR"].strip(), r["AUSZUGNR"].strip())
        if schluessel in nummern and zahl(r["UMSATZ"]) != 0:
            da[schluessel + (r["VALUTA"].strip(), zahl(r["UMSATZ"]), "K" if periode else "?")] += 1
            texte[schluessel + (r["VALUTA"].strip(), zahl(r["UMSATZ"]), r["TEXT"].strip())] += 1
    if rest != "-" and os.path.exists(rest):
        for r in DBF(rest, encoding="cp850"):
            konto = konten.get(r["BANKKTO"].strip(), "?")
            da[(konto, r["AUSZUG"].strip(), r["VALUTA"].strip(), zahl(r["UMSATZ"]), "?")] += 1
    for k, n, v, b, t in sorted(namen - texte):
        print("TEXT %s %s %s %s: %r" % (k, n, v, b, t))
    if namen - texte:
        fehler("Namen der Zahler fehlen in den Auszugszeilen")
    fehlt, mehr = erwartet - da, da - erwartet
    wo = {"K": " in QXBVK", "?": ""}
    for k, n, v, b, o in sorted(fehlt):
        print("FEHLT %s %s %s %s%s (%d mal)" % (k, n, v, b, wo[o], fehlt[(k, n, v, b, o)]))
    for k, n, v, b, o in sorted(mehr):
        print("MEHR %s %s %s %s%s (%d mal)" % (k, n, v, b, wo[o], mehr[(k, n, v, b, o)]))
    if fehlt or mehr:
        fehler("Import und Auszugsdateien weichen ab")
    print("OK")


argv = sys.argv[1:]
periode = None
if argv[:1] == ["--periode"]:
    periode, argv = argv[1], argv[2:]
if len(argv) < 4:
    fehler("Aufruf: mt940_pruef.py [--periode JJMM] QXBVALLE.DBF QXBVK.DBF QXBVZWI.DBF|- DATEI...")
main(periode, argv[0], argv[1], argv[2], argv[3:])
