// The independent reader of the DATEV CSV batch export's files in the
// tests (Python's csv module, dbfread and hledger), shared by the export's
// own tests and the month worked from the menu.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"

namespace qx::fibu::test {

// The readers.  pruef FILE: "kopf=<first five header fields>|namen=<n>|
// zeilen=<n>" or the first fault (a line of another column count, a
// missing CR LF, an end-of-file mark).  spalte FILE NAME: the values of
// that column, trimmed, joined by "|".  hledger CSV FIRMA PERIODE: the
// booking file as an hledger journal (Konto against Gegenkonto, the side
// by Soll/Haben-Kennzeichen), hledger's balance of every account against
// the sums of the period's complete journal lines read with dbfread
// (debit plus, credit minus, the accounts through DATEVKTO): "OK <n>" or
// the differences.  dbf FILE: the record count and the field names.
// kopf FILE: a booking file's header fields (1-5, 11-17), its line count
// and "OK" or the first breaches of DATEV's date rules.  belege FILE: "OK
// <n>" when every Belegfeld 1 and 2 keeps DATEV's field rules.
inline const char* kDatevLeser = R"PY(
import csv, io, subprocess, sys, tempfile
from decimal import Decimal
from dbfread import DBF

def extf(pfad):
    roh = open(pfad, 'rb').read()
    if not roh.endswith(b'\r\n') or b'\x1a' in roh:
        raise SystemExit('FEHLER Dateiende')
    if roh.replace(b'\r\n', b'').find(b'\n') >= 0:
        raise SystemExit('FEHLER Zeilenende')
    zeilen = list(csv.reader(io.StringIO(roh.decode('cp1252'), newline=''), delimiter=';', quotechar='"', doublequote=True))
    return zeilen[0], zeilen[1], zeilen[2:]

art, pfad = sys.argv[1], sys.argv[2]
if art == 'pruef':
    kopf, namen, daten = extf(pfad)
    for i, z in enumerate(daten):
        if len(z) != len(namen):
            raise SystemExit('FEHLER Zeile %d: %d Spalten, %d Namen' % (i + 3, len(z), len(namen)))
    print('kopf=%s|namen=%d|zeilen=%d' % (';'.join(kopf[:5]), len(namen), len(daten)))
elif art == 'streng':
    # DATEV's published format: no value padded with blanks, an amount with a
    # decimal comma and two decimals, accounts and keys as bare digits.
    import re
    kopf, namen, daten = extf(pfad)
    betrag = re.compile(r'^\d+,\d\d$')
    ziffern = re.compile(r'^\d+$')
    arten = {'Umsatz (ohne Soll/Haben-Kz)': betrag, 'Konto': ziffern,
             'Gegenkonto (ohne BU-Schl\u00fcssel)': ziffern}
    fehler = []
    for i, z in enumerate(daten):
        for n, w in zip(namen, z):
            if w != w.strip():
                fehler.append('Zeile %d %s: %r' % (i + 3, n, w))
            elif n in arten and not arten[n].match(w):
                fehler.append('Zeile %d %s: %r' % (i + 3, n, w))
    print('%d Werte falsch: %s' % (len(fehler), '; '.join(fehler[:3])) if fehler else 'OK %d' % len(daten))
elif art == 'kopf':
    # The header of a booking batch field by field, checked against DATEV's
    # published rules: the fiscal year's start, the batch's first and last
    # day inside that fiscal year, every line's Belegdatum (DDMM, its year
    # the fiscal year's) inside the batch.
    import datetime, re
    kopf, namen, daten = extf(pfad)
    d = lambda t: datetime.date(int(t[:4]), int(t[4:6]), int(t[6:8]))
    fehler = []
    if not re.match(r'^\d{17}$', kopf[5]):
        fehler.append('Erzeugt %r' % kopf[5])
    wj, vom, bis = d(kopf[12]), d(kopf[14]), d(kopf[15])
    ende = datetime.date(wj.year + 1, wj.month, wj.day) - datetime.timedelta(days=1)
    if not (wj <= vom <= bis <= ende):
        fehler.append('Zeitraum %s-%s ausserhalb WJ %s' % (kopf[14], kopf[15], kopf[12]))
    i = namen.index('Belegdatum')
    for n, z in enumerate(daten):
        tag, monat = int(z[i][:2]), int(z[i][2:4])
        jahr = wj.year if (monat, tag) >= (wj.month, wj.day) else wj.year + 1
        if not (vom <= datetime.date(jahr, monat, tag) <= bis):
            fehler.append('Zeile %d Belegdatum %s' % (n + 3, z[i]))
    print('|'.join(kopf[:5] + kopf[10:17]) + '|zeilen=%d|' % len(daten) + ('; '.join(fehler[:3]) if fehler else 'OK'))
elif art == 'belege':
    # Belegfeld 1: letters, digits and $ & % * + - / only, at most 36;
    # Belegfeld 2: at most 12.
    import re
    kopf, namen, daten = extf(pfad)
    b1, b2 = namen.index('Belegfeld 1'), namen.index('Belegfeld 2')
    fehler = [z[b1] for z in daten if not re.match(r'^[A-Za-z0-9$&%*+/-]{0,36}$', z[b1])]
    fehler += [z[b2] for z in daten if len(z[b2]) > 12]
    print('FALSCH %r' % fehler if fehler else 'OK %d' % len(daten))
elif art == 'spalte':
    kopf, namen, daten = extf(pfad)
    i = namen.index(sys.argv[3])
    print('|'.join(z[i].strip() for z in daten))
elif art == 'hledger':
    firma, periode = sys.argv[3], sys.argv[4]
    kopf, namen, daten = extf(pfad)
    sp = {n: i for i, n in enumerate(namen)}
    j = []
    for z in daten:
        betrag = Decimal(z[sp['Umsatz (ohne Soll/Haben-Kz)']].strip().replace(',', '.'))
        soll, haben = z[sp['Konto']].strip(), z[sp['Gegenkonto (ohne BU-Schl\u00fcssel)']].strip()
        if z[sp['Soll/Haben-Kennzeichen']] == 'H':
            soll, haben = haben, soll
        tag = z[sp['Belegdatum']]
        j += ['%s/%s/%s Zeile' % (periode[:4], tag[2:], tag[:2]), '    k%s  %s' % (soll, betrag), '    k%s  %s' % (haben, -betrag), '']
    f = tempfile.NamedTemporaryFile('w', suffix='.journal', delete=False)
    f.write('\n'.join(j) + '\n')
    f.close()
    out = subprocess.run(['hledger', '-f', f.name, 'bal', '-N', '--flat', '-O', 'csv'], capture_output=True, text=True)
    if out.returncode != 0:
        raise SystemExit('FEHLER hledger ' + out.stderr)
    hl = {}
    for r in list(csv.reader(io.StringIO(out.stdout)))[1:]:
        hl[r[0]] = Decimal(r[1].replace(',', ''))
    datev = {r['KONTONR'].strip(): (r['DATEVKTO'] or '').strip() for r in DBF(firma + '/QXKTO.DBF', encoding='cp850')}
    k = lambda n: 'k' + str(int(datev.get(n) or n))
    soll = {}
    for b in DBF(firma + '/' + periode + '/QXBUCH.DBF', encoding='cp850'):
        if b['SOLL'].strip() and b['HABEN'].strip() and b['PERIODE'] == periode:
            d = Decimal(str(b['BETRAG'])).quantize(Decimal('0.01'))
            soll[k(b['SOLL'].strip())] = soll.get(k(b['SOLL'].strip()), 0) + d
            soll[k(b['HABEN'].strip())] = soll.get(k(b['HABEN'].strip()), 0) - d
    soll = {a: v for a, v in soll.items() if v}
    print('OK %d' % len(hl) if hl == soll else 'DIFF %s / %s' % (sorted(hl.items()), sorted(soll.items())))
elif art == 'dbf':
    t = DBF(pfad, encoding='cp850')
    print('%d|%s' % (len(list(t)), ','.join(t.field_names)))
)PY";

// The reader's answer for the arguments, its script kept at skript.
inline std::string datevLesen(const std::string& skript, const std::vector<std::string>& argumente) {
  if (!std::filesystem::exists(skript)) os::test::writeFile(skript, kDatevLeser);
  std::string befehl = "/usr/bin/python3 '" + skript + "'";
  for (const std::string& a : argumente) befehl += " '" + a + "'";
  std::string out = os::test::shellOutput(befehl + " 2>&1");
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

}  // namespace qx::fibu::test
