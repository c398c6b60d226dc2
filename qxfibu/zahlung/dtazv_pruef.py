#!/usr/bin/python3
"""Checks a DTAZV file (foreign payments) by its record layout: the Q
record (header, 256 characters), per order one T record (768 characters)
followed by as many report records V or W (256 each) as its last field
announces, and the Z record (256) whose sum of the whole amounts and count
of T records are recomputed from the T records.  IBAN and BIC of every
order are checked with python-stdnum.

Positions (counted from 1) of the Q, T and Z fields read here:
  Q  1-4 "0256", 5 "Q", 6-13 bank code, 14-23 account, 24-163 ordering
     party, 164-169 file date YYMMDD, 170-171 sequence, 172-177 execution
     date YYMMDD, 178 reports passed to the central bank (J/N), 179-180
     federal state, 181-188 company number, 189-256 blank
  T  1-4 "0768", 5 "T", 6-13 bank code, 14-16 currency of the account,
     17-26 account, 27-32 execution date, 33-53 charges account, 54-64
     BIC of the payee's bank, 65-67 its country, 68-207 its address,
     208-210 payee's country, 211-350 payee, 351-420 order note, 421-455
     "/" + IBAN, 456-458 currency, 459-472 whole units, 473-475 decimals,
     476-615 four purpose lines, 616-623 instruction keys, 624-648 their
     text, 649-650 charges rule, 651-652 payment kind, 653-679 text for the
     orderer, 680-714 contact, 715 report key, 716-766 blank, 767-768 count
     of report records that follow
  Z  1-4 "0256", 5 "Z", 6-20 sum of the whole units, 21-35 number of T
     records, 36-256 blank
  V  1-4 "0256", 5 "V", 6-32 goods description, 33-39 goods number
     (digits, left-aligned), 40 sold (J/N), 41 marking of field 9 (J/N),
     42 marking of field 11 (J/N), 43-46 due month YYMM when sold, else
     blank, 47-49 country of purchase (three digits), 50-51 its ISO code,
     52-91 text on the country of purchase, 92-103 whole units of the
     order's amount, 104-256 blank
  W  1-4 "0256", 5 "W", 6 document kind (digit), 7-9 report code number
     (three digits), 10-11 the payee's country as in its T record, 12-15
     blank, 16-27 whole units of the order's amount, 28-167 description of
     the service, 168-256 blank
Texts of the payment file hold only A-Z, 0-9, comma, full stop and blank.
V and W records must follow a T record that announced them.

Prints one line per order ("T <whole>,<decimals> <currency> <kind> <charges>
<IBAN> <BIC> <reports>"), one line per report record ("V ..." / "W ...")
and "OK"; exits 1 with the fault otherwise."""
import datetime
import sys

from stdnum import bic, iban


def fehler(text):
    print("FEHLER " + text)
    sys.exit(1)


def datum(t, was):
    try:
        datetime.datetime.strptime(t, "%y%m%d")
    except ValueError:
        fehler("%s: Datum %r" % (was, t))


ZEICHEN = set("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789,. ")


def text(t, was, pflicht=False):
    if any(c not in ZEICHEN for c in t):
        fehler("%s: Zeichen %r" % (was, t))
    if pflicht and not t.strip():
        fehler("%s: leer" % was)


def ziffernLinks(t, was):
    w = t.rstrip()
    if not w or not w.isdigit() or len(w) != len(t.strip()) or t[0] == " ":
        fehler("%s: %r" % (was, t))


def betragGanz(t, ganze, was):
    if not t.isdigit() or int(t) != ganze:
        fehler("%s: Betrag %r statt %d" % (was, t, ganze))


def meldesatzV(m, ganze, was):
    """The V record (transit trade) by byte position; ganze: whole units of
    the order it reports."""
    text(m[5:32], was + " Warenbezeichnung", True)
    ziffernLinks(m[32:39], was + " Kennnummer")
    for i, feld in ((39, "Verkauf"), (40, "Kennzeichnung 9"), (41, "Kennzeichnung 11")):
        if m[i] not in "JN":
            fehler("%s %s: %r" % (was, feld, m[i]))
    faellig = m[42:46]
    if m[39] == "J":
        if not faellig.isdigit() or not 1 <= int(faellig[2:4]) <= 12:
            fehler("%s Faelligkeit: %r" % (was, faellig))
    elif faellig != "    ":
        fehler("%s Faelligkeit ohne Verkauf: %r" % (was, faellig))
    if not m[46:49].isdigit():
        fehler("%s Kaufland: %r" % (was, m[46:49]))
    if not (m[49:51].isalpha() and m[49:51].isupper()):
        fehler("%s Kaufland ISO: %r" % (was, m[49:51]))
    text(m[51:91], was + " Kaufland-Text")
    betragGanz(m[91:103], ganze, was)
    if m[103:256].strip():
        fehler("%s: Reserve nicht leer" % was)


def meldesatzW(m, ganze, land, was):
    """The W record (services) by byte position; land: the payee's country
    of the order's T record."""
    if not m[5].isdigit():
        fehler("%s Belegart: %r" % (was, m[5]))
    if not m[6:9].isdigit():
        fehler("%s Kennzahl: %r" % (was, m[6:9]))
    if m[9:11] != land or not land.isalpha():
        fehler("%s Land %r statt %r" % (was, m[9:11], land))
    if m[11:15].strip():
        fehler("%s: Stellen 12-15 nicht leer" % was)
    betragGanz(m[15:27], ganze, was)
    text(m[27:167], was + " Leistung", True)
    if m[167:256].strip():
        fehler("%s: Reserve nicht leer" % was)


def main(pfad):
    d = open(pfad, "rb").read().decode("latin-1")
    q = d[0:256]
    if len(q) != 256 or q[0:5] != "0256Q":
        fehler("kein Q-Satz")
    if not q[5:13].isdigit() or not q[13:23].isdigit():
        fehler("Q-Satz: BLZ oder Konto")
    datum(q[163:169], "Q-Satz Erstellung")
    datum(q[171:177], "Q-Satz Ausfuehrung")
    if q[177] not in "JN":
        fehler("Q-Satz: Weiterleitung %r" % q[177])
    if q[177] == "J" and (not q[178:180].isdigit() or q[178:180] == "00" or not q[180:188].isdigit() or
                          int(q[180:188]) == 0):
        fehler("Q-Satz: Meldung ohne Bundesland oder Firmennummer")
    if q[188:256].strip():
        fehler("Q-Satz: Reserve nicht leer")
    at = 256
    anzahl, summe, meldungen = 0, 0, 0
    while d[at + 4:at + 5] == "T":
        t = d[at:at + 768]
        n = anzahl + 1
        if len(t) != 768 or t[0:4] != "0768":
            fehler("T-Satz %d: Laenge" % n)
        for feld, (von, bis) in (("BLZ", (5, 13)), ("Konto", (16, 26)), ("Ganze", (458, 472)),
                                 ("Dezimalen", (472, 475)), ("Meldesaetze", (766, 768))):
            if not t[von:bis].isdigit():
                fehler("T-Satz %d: %s %r" % (n, feld, t[von:bis]))
        if t[26:32] != "000000":
            datum(t[26:32], "T-Satz %d Ausfuehrung" % n)
        wr = t[455:458]
        if not wr.isalpha() or not t[13:16].isalpha():
            fehler("T-Satz %d: Waehrung %r" % (n, wr))
        b = t[53:64].strip()
        if not bic.is_valid(b):
            fehler("T-Satz %d: BIC %r" % (n, b))
        if t[420] != "/" or not iban.is_valid(t[421:455].strip()):
            fehler("T-Satz %d: IBAN %r" % (n, t[420:455]))
        if t[64:66] != t[207:209] or not t[64:66].isalpha():
            fehler("T-Satz %d: Land %r %r" % (n, t[64:67], t[207:210]))
        entgelt, art = t[648:650], t[650:652]
        if entgelt not in ("00", "01", "02"):
            fehler("T-Satz %d: Entgeltregelung %r" % (n, entgelt))
        if art not in ("00", "10", "11", "13"):
            fehler("T-Satz %d: Zahlungsart %r" % (n, art))
        ganze = int(t[458:472])
        if art == "13" and (ganze > 12500 or (ganze == 12500 and int(t[472:475]) > 0) or entgelt != "00"):
            fehler("T-Satz %d: Zahlungsart 13 ueber 12500 oder mit Entgelt %s" % (n, entgelt))
        if art in ("11", "13") and wr != "EUR":
            fehler("T-Satz %d: Zahlungsart %s in %s" % (n, art, wr))
        if t[715:766].strip():
            fehler("T-Satz %d: Reserve nicht leer" % n)
        folgen = int(t[766:768])
        print("T %d,%s %s %s %s %s %s %d" % (ganze, t[472:475], wr, art, entgelt, t[421:455].strip(), b, folgen))
        anzahl += 1
        summe += ganze
        at += 768
        for i in range(folgen):
            m = d[at:at + 256]
            if len(m) != 256 or m[0:4] != "0256" or m[4] not in "VW":
                fehler("T-Satz %d: Meldesatz %d fehlt" % (n, i + 1))
            if m[4] == "V":
                meldesatzV(m, ganze, "T-Satz %d V-Satz" % n)
                print("V %s|%s|%s|%s|%s" % (m[5:32].rstrip(), m[32:39].rstrip(), m[39:42], m[42:46], m[46:51]))
            else:
                meldesatzW(m, ganze, t[207:209], "T-Satz %d W-Satz" % n)
                print("W %s|%s|%s|%s" % (m[5], m[6:9], m[9:12].rstrip(), m[27:167].rstrip()))
            meldungen += 1
            at += 256
    z = d[at:at + 256]
    if len(z) != 256 or z[0:5] != "0256Z":
        fehler("kein Z-Satz an %d" % at)
    if at + 256 != len(d):
        fehler("Daten nach dem Z-Satz")
    if not z[5:35].isdigit() or z[35:256].strip():
        fehler("Z-Satz: Felder")
    if int(z[5:20]) != summe:
        fehler("Z-Satz: Betragssumme %s statt %d" % (z[5:20], summe))
    if int(z[20:35]) != anzahl:
        fehler("Z-Satz: Anzahl %s statt %d" % (z[20:35], anzahl))
    print("OK")


main(sys.argv[1])
