#!/usr/bin/python3
"""Checks a DTAUS file by the published record layout of the German banking
industry: the A record, the C records with their record length and
extension parts, the E record with its count and control sums recomputed
from the C records.  Prints one line per C record ("C <amount in cents>
<extension count> <first extension text>"), with --summen the E record's
sums ("E <count> <account sum> <bank-code sum> <amount sum in cents>"),
and "OK"; exits 1 with the fault otherwise."""
import sys


def fehler(text):
    print("FEHLER " + text)
    sys.exit(1)


def main(pfad):
    d = open(pfad, "rb").read().decode("latin-1")
    if len(d) < 256 or d[0:5] != "0128A":
        fehler("kein A-Satz")
    a = d[0:128]
    if a[5:7] not in ("GK", "LK", "GB", "LB") or not a[7:15].isdigit() or a[127] != "1":
        fehler("A-Satz: Kennzeichen, BLZ oder Waehrung")
    at = 128
    anzahl, kto, blz, summe = 0, 0, 0, 0
    while d[at + 4:at + 5] == "C":
        laenge = int(d[at:at + 4])
        erw = int(d[at + 185:at + 187]) if laenge > 187 else 0
        if laenge != 187 + 29 * erw or not 0 <= erw <= 15:
            fehler("C-Satz %d: Satzlaenge %d zu %d Erweiterungsteilen" % (anzahl + 1, laenge, erw))
        segmente = 2 + (max(erw - 2, 0) + 3) // 4
        c = d[at:at + 128 * segmente]
        if len(c) != 128 * segmente:
            fehler("C-Satz %d: kurz" % (anzahl + 1))
        for feld, (von, bis) in (("BLZ", (13, 21)), ("Konto", (21, 31)), ("Betrag", (79, 90))):
            if not c[von:bis].isdigit():
                fehler("C-Satz %d: %s %r" % (anzahl + 1, feld, c[von:bis]))
        if c[44:46] not in ("51", "05", "04", "53", "54", "56"):
            fehler("C-Satz %d: Textschluessel %r" % (anzahl + 1, c[44:46]))
        teile = [c[187:216], c[216:245]]
        for s in range(2, segmente):
            seg = c[128 * s:128 * (s + 1)]
            teile += [seg[i * 29:(i + 1) * 29] for i in range(4)]
        texte = []
        for i, t in enumerate(teile):
            if i < erw:
                if t[0:2] not in ("01", "02", "03"):
                    fehler("C-Satz %d: Erweiterungsteil %d %r" % (anzahl + 1, i + 1, t))
                texte.append(t[2:])
            elif t.strip():
                fehler("C-Satz %d: Teil %d nach dem letzten nicht leer" % (anzahl + 1, i + 1))
        anzahl += 1
        kto += int(c[21:31])
        blz += int(c[13:21])
        summe += int(c[79:90])
        print("C %d %d %s" % (int(c[79:90]), erw, texte[0].rstrip() if texte else ""))
        at += 128 * segmente
    e = d[at:at + 128]
    if len(e) != 128 or e[0:5] != "0128E":
        fehler("kein E-Satz an %d" % at)
    if at + 128 != len(d):
        fehler("Daten nach dem E-Satz")
    for name, (von, bis), wert in (("Anzahl", (10, 17), anzahl), ("Kontosumme", (30, 47), kto),
                                   ("BLZ-Summe", (47, 64), blz), ("Betragssumme", (64, 77), summe)):
        if int(e[von:bis]) != wert:
            fehler("E-Satz: %s %s statt %d" % (name, e[von:bis], wert))
    if summen:
        print("E %d %d %d %d" % (anzahl, kto, blz, summe))
    print("OK")


summen = "--summen" in sys.argv[1:]
main([a for a in sys.argv[1:] if a != "--summen"][0])
