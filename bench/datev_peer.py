#!/usr/bin/python3
"""The DATEV booking batch's data lines as a user would write them without
the accounting: the journal lines from the peers' SQLite database (loaded
once from the journals, bench/peers.py), written by Python's csv writer in
the EXTF layout of the demo's QXDATEV.INI: the 44 columns of its
DBF-STRUKTUR, texts in double quotes, a number empty when 0, amounts with a
decimal comma, CR LF, code page 1252.  Only the bench's generated lines
(voucher numbers B<n>) are written: the demo's own bookings need the
accounting's tax codes.

  /usr/bin/python3 bench/datev_peer.py DB OUT
"""
import csv
import sqlite3
import sys

# The 44 columns of DBF-STRUKTUR: texts quoted, numbers bare, a column this
# peer has no value for blank ("" for a text).
LEER22 = [""] * 22


def main():
    db, out = sys.argv[1], sys.argv[2]
    con = sqlite3.connect(db)
    rows = con.execute("SELECT soll, haben, betrag, bel_dat, bel_nr FROM buch WHERE soll <> '' AND haben <> '' "
                       "AND periode BETWEEN '202401' AND '202412' AND bel_nr GLOB 'B[0-9]*' ORDER BY rowid")
    with open(out, "w", encoding="cp1252", newline="") as f:
        w = csv.writer(f, delimiter=";", quoting=csv.QUOTE_NONE, quotechar=None, lineterminator="\r\n")
        for soll, haben, betrag, datum, beleg in rows:
            w.writerow([("%.2f" % abs(betrag)).replace(".", ",") if betrag else "", '"H"' if betrag < 0 else '"S"',
                        '"EUR"', "", "", "", int(soll), int(haben), '""', '"' + datum[6:8] + datum[4:6] + '"',
                        '"' + beleg.replace('"', '""') + '"', '""', "", '""', *LEER22, '""', "", "", '""', "", "",
                        "", ""])


if __name__ == "__main__":
    main()
