// The totals against an independent ledger, for every test that posts or
// reverses: the journals of the periods are exported with python3-dbfread
// (not with our own engine) as an hledger journal, and hledger's balance of
// every account in every period must equal E_SALDO - SOLL + HABEN of its
// totals row (credit positive, so the negative of hledger's debit-positive
// balance).  hledger refuses an unbalanced transaction, so debits equal
// credits in every line as well.  Journal lines blanked by a reversal are
// no bookings and are left out.
#pragma once

#include <fstream>
#include <string>

#include "platform/os/os_testutil.h"

namespace qx::fibu::test {

inline const char* kHledgerVergleich = R"PY(
import csv, io, subprocess, sys
from decimal import Decimal
from dbfread import DBF

firma, perioden, ausgabe = sys.argv[1], sys.argv[2].split(','), sys.argv[3]
def tab(p):
    return DBF(p, encoding='cp850', char_decode_errors='strict')
steuerkonto = {}
for r in tab(firma + '/QXINFO.DBF'):
    if r['ART'] == 'ST':
        steuerkonto[r['KEY1'].strip()] = (r['TEXT5'] or '')[:7].strip()
# One transaction per journal line.  A split booking is one transaction per
# split number: its counter line names one account (the other side empty),
# and its split lines post only the other side (the split accounts), as the
# totals do.
saetze = []
for p in perioden:
    for b in tab(firma + '/' + p + '/QXBUCH.DBF'):
        if not b['SOLL'].strip() and not b['HABEN'].strip() and not b['BETRAG']:
            continue  # a line blanked by a reversal
        saetze.append((p, b))
gegenseite = {}
for p, b in saetze:
    splitnr = (b['SPLITNR'] or '').strip()
    if splitnr and (not b['SOLL'].strip()) != (not b['HABEN'].strip()):
        gegenseite[(p, splitnr)] = 'S' if b['SOLL'].strip() else 'H'
buchungen, reihe = {}, []
for i, (p, b) in enumerate(saetze):
    betrag, st = Decimal(str(b['BETRAG'])), Decimal(str(b['ST_BETRAG']))
    key, seite = b['ST_SCHL'].strip(), b['ST_SH']
    ts = st if key and seite == 'S' else Decimal(0)
    th = st if key and seite == 'H' else Decimal(0)
    genannt = gegenseite.get((p, (b['SPLITNR'] or '').strip()))
    k = ('s', p, b['SPLITNR'].strip()) if genannt else ('z', i)
    if k not in buchungen:
        buchungen[k] = ['%s/%s/%s Zeile' % (b['BEL_DAT'][:4], b['BEL_DAT'][4:6], b['BEL_DAT'][6:])]
        reihe.append(k)
    z = buchungen[k]
    beide = b['SOLL'].strip() and b['HABEN'].strip()
    if b['SOLL'].strip() and not (genannt == 'S' and beide):
        z.append('    p%s:k%s  %s' % (p, b['SOLL'].strip(), betrag - ts))
    if b['HABEN'].strip() and not (genannt == 'H' and beide):
        z.append('    p%s:k%s  %s' % (p, b['HABEN'].strip(), -(betrag - th)))
    if key and st != 0 and steuerkonto.get(key):
        z.append('    p%s:k%s  %s' % (p, steuerkonto[key], st if seite == 'S' else -st))
zeilen = []
for k in reihe:
    zeilen += buchungen[k] + ['']
open(ausgabe, 'w').write('\n'.join(zeilen) + '\n')
out = subprocess.run(['hledger', '-f', ausgabe, 'balance', '--flat', '-E', '-N', '-O', 'csv'],
                     capture_output=True, text=True)
if out.returncode != 0:
    print('hledger:', out.stderr.strip()); sys.exit(1)
hl = {}
for row in csv.reader(io.StringIO(out.stdout)):
    if len(row) == 2 and row[0] != 'account':
        hl[row[0]] = Decimal(row[1].replace(',', '') or '0')
fehler, n = [], 0
for p in perioden:
    for s in tab(firma + '/' + p + '/QXKTOSUM.DBF'):
        name = 'p%s:k%s' % (p, s['KONTONR'].strip())
        saldo = Decimal(str(s['E_SALDO'])) - Decimal(str(s['SOLL'])) + Decimal(str(s['HABEN']))
        n += 1
        if -hl.pop(name, Decimal(0)) != saldo:
            fehler.append('%s totals %s' % (name, saldo))
fehler += ['%s only in hledger' % k for k, v in hl.items() if v != 0]
print('OK %d' % n if not fehler else '; '.join(fehler))
)PY";

inline bool hledgerDa() { return std::ifstream("/usr/bin/python3") && std::ifstream("/usr/bin/hledger"); }

// "OK <rows compared>" or the differences, for the company folder and the
// periods (comma-separated).
inline std::string hledgerVergleich(const std::string& firma, const std::string& perioden) {
  os::test::TempDir t;
  { std::ofstream(t.path() + "/vergleich.py") << kHledgerVergleich; }
  std::string out;
  const int rc = os::test::runProgram({"/usr/bin/python3", t.path() + "/vergleich.py", firma, perioden,
                                       t.path() + "/journal.hledger"},
                                      out);
  return rc == 0 ? out : "python3 " + std::to_string(rc) + ": " + out;
}

}  // namespace qx::fibu::test
