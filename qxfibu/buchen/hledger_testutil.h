// The totals against an independent ledger, for every test that posts or
// reverses: the journals of the periods are exported with python3-dbfread
// (not with our own engine) as an hledger journal, and hledger's balance of
// every account in every period must equal E_SALDO - SOLL + HABEN of its
// totals row (credit positive, so the negative of hledger's debit-positive
// balance).  hledger refuses an unbalanced transaction, so debits equal
// credits in every line as well.  Journal lines blanked by a reversal are
// no bookings and are left out.
//
// The export itself (`kHledgerExport`) is a Python prelude the other checks
// against hledger build on (the demo's bookings, the VAT return's tax
// accounts): `hledger_journal` writes the journal lines, `hledger_salden`
// runs hledger over them.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"

namespace qx::fibu::test {

// The Python functions of the export.
//   D(x):                   a DBF number as a Decimal of two places;
//   tabelle(firma, name):   a table of the company folder read with dbfread;
//   register(firma):        the periods of the register in their order;
//   hledger_journal(firma, perioden, seiten=False, eroeffnung=False):
//       the hledger journal of the periods, one transaction per journal line
//       (a split booking one per split number: its counter line names one
//       account, the other side empty, and its split lines post only the
//       other side, the split accounts, as the totals do); the tax on the
//       account of its key, and a key with a second account and no booked
//       tax posts its rate of the amount to the key's account on the line's
//       side and to the second account on the other; an account whose
//       EU_SOLL/EU_HABEN name accounts of the chart posts its EU_STSATZ of a taxed
//       amount to EU_SOLL on that side, EU_HABEN on the other (not when the
//       line's key has a second account: it brings that tax).  The accounts are
//       "p<period>:k<account>", with `seiten` the sub-account ":S" or ":H"
//       of the side posted.  With `eroeffnung` every period opens with a
//       transaction of its totals' E_SALDO (sub-account ":E" with `seiten`)
//       whose remainder goes to "p<period>:eroeffnung": it stays zero only
//       while the opening balances balance;
//   hledger_salden(zeilen, datei): the lines written to the file and
//       hledger's balance of every account (debit positive); hledger's
//       complaint is printed and the script ends with 1 when it refuses the
//       journal.
inline const char* kHledgerExport = R"PY(
import csv, io, subprocess, sys
from decimal import Decimal, ROUND_HALF_UP
from dbfread import DBF

def D(x):
    return Decimal(str(x or 0)).quantize(Decimal('0.01'))

def tabelle(firma, name):
    return DBF(firma + '/' + name, encoding='cp850', char_decode_errors='strict')

def register(firma):
    return sorted(r['KEY1'].strip() for r in tabelle(firma, 'QXINFO.DBF') if r['ART'] == 'P0' and r['KEY1'].strip())

def hledger_journal(firma, perioden, seiten=False, eroeffnung=False):
    def konto(p, k, seite):
        return 'p%s:k%s' % (p, k) + (':' + seite if seiten else '')
    # a key by code and kind (KEY2), and by code alone the first in the
    # code table's order (code, then kind)
    steuer, erster = {}, {}
    for r in sorted((r for r in tabelle(firma, 'QXINFO.DBF') if r['ART'] == 'ST'),
                    key=lambda r: (r['KEY1'].strip(), (r['KEY2'] or ' ')[:1])):
        t7 = r['TEXT7'] or ''
        wert = ((r['TEXT5'] or '')[:7].strip(), t7[:7].strip(), Decimal(t7[7:14].strip() or '0'))
        steuer[(r['KEY1'].strip(), (r['KEY2'] or ' ')[:1])] = wert
        erster.setdefault(r['KEY1'].strip(), wert)
    # an account's EU tax: its rate of every taxed amount posted to it, to
    # EU_SOLL on that side and to EU_HABEN on the other (when both name
    # accounts of the chart: logical markers, or "T"/"F", name none)
    eu = {}
    plan = list(tabelle(firma, 'QXKTO.DBF'))
    nummern = set(r['KONTONR'].strip() for r in plan)
    arten = dict((r['KONTONR'].strip(), (r.get('STEUERART') or ' ')[:1]) for r in plan)
    def schluessel(b, key, seite):
        art = arten.get((b['SOLL'] if seite == 'S' else b['HABEN']).strip(), ' ')
        return steuer.get((key, art)) or erster.get(key, ('', '', Decimal(0)))
    for r in plan:
        es, eh = r.get('EU_SOLL'), r.get('EU_HABEN')
        if isinstance(es, str) and isinstance(eh, str) and es.strip() in nummern and eh.strip() in nummern \
                and es.strip() and eh.strip() and D(r.get('EU_STSATZ')):
            eu[r['KONTONR'].strip()] = (es.strip(), eh.strip(), Decimal(str(r['EU_STSATZ'])))
    def eu_steuer(z, p, konto_nr, seite, betrag):
        if konto_nr not in eu:
            return
        es, eh, satz = eu[konto_nr]
        e = (abs(betrag) * satz / 100).quantize(Decimal('0.01'), rounding=ROUND_HALF_UP)
        e = e if betrag >= 0 else -e
        if e:
            z.append('    %s  %s' % (konto(p, es, seite), e if seite == 'S' else -e))
            z.append('    %s  %s' % (konto(p, eh, 'H' if seite == 'S' else 'S'), -e if seite == 'S' else e))
    zeilen = []
    for p in perioden:
        if eroeffnung:
            z = ['%s/01/01 Eroeffnung' % p[:4]]
            for s in tabelle(firma, p + '/QXKTOSUM.DBF'):
                if D(s['E_SALDO']):
                    z.append('    %s  %s' % (konto(p, s['KONTONR'].strip(), 'E'), -D(s['E_SALDO'])))
            if len(z) > 1:
                zeilen += z + ['    p%s:eroeffnung' % p, '']
        saetze = [b for b in tabelle(firma, p + '/QXBUCH.DBF') if b['SOLL'].strip() or b['HABEN'].strip() or b['BETRAG']]
        gegen = {}
        for b in saetze:
            nr = (b['SPLITNR'] or '').strip()
            if nr and (not b['SOLL'].strip()) != (not b['HABEN'].strip()):
                gegen[nr] = 'S' if b['SOLL'].strip() else 'H'
        trans, reihe = {}, []
        for i, b in enumerate(saetze):
            betrag, st = D(b['BETRAG']), D(b['ST_BETRAG'])
            key, seite = b['ST_SCHL'].strip(), b['ST_SH']
            nr = (b['SPLITNR'] or '').strip()
            genannt = gegen.get(nr)
            k = ('s', nr) if genannt else ('z', i)
            if k not in trans:
                trans[k] = ['%s/%s/%s Zeile' % (b['BEL_DAT'][:4], b['BEL_DAT'][4:6], b['BEL_DAT'][6:])]
                reihe.append(k)
            z = trans[k]
            beide = b['SOLL'].strip() and b['HABEN'].strip()
            sk, zweites, satz = schluessel(b, key, seite) if key else ('', '', Decimal(0))
            if b['SOLL'].strip() and not (genannt == 'S' and beide):
                a = betrag - (st if key and seite == 'S' else 0)
                z.append('    %s  %s' % (konto(p, b['SOLL'].strip(), 'S'), a))
                if key and not zweites:
                    eu_steuer(z, p, b['SOLL'].strip(), 'S', a)
            if b['HABEN'].strip() and not (genannt == 'H' and beide):
                a = betrag - (st if key and seite == 'H' else 0)
                z.append('    %s  %s' % (konto(p, b['HABEN'].strip(), 'H'), -a))
                if key and not zweites:
                    eu_steuer(z, p, b['HABEN'].strip(), 'H', a)
            if key and st != 0 and sk:
                z.append('    %s  %s' % (konto(p, sk, seite), st if seite == 'S' else -st))
            elif key and st == 0 and zweites:
                x = (betrag * satz / 100).quantize(Decimal('0.01'))
                if x:
                    gs = 'H' if seite == 'S' else 'S'
                    z.append('    %s  %s' % (konto(p, sk, seite), x if seite == 'S' else -x))
                    z.append('    %s  %s' % (konto(p, zweites, gs), x if gs == 'S' else -x))
        for k in reihe:
            zeilen += trans[k] + ['']
    return zeilen

def hledger_salden(zeilen, datei):
    open(datei, 'w').write('\n'.join(zeilen) + '\n')
    out = subprocess.run(['hledger', '-f', datei, 'balance', '--flat', '-E', '-N', '-O', 'csv'],
                         capture_output=True, text=True)
    if out.returncode != 0:
        print('hledger:', out.stderr.strip()); sys.exit(1)
    hl = {}
    for row in csv.reader(io.StringIO(out.stdout)):
        if len(row) == 2 and row[0] != 'account':
            hl[row[0]] = Decimal(row[1].replace(',', '') or '0')
    return hl
)PY";

// argv: journal file, company folder, periods (comma-separated; empty: the
// register's), "E" for the opening balances.
inline const char* kHledgerVergleich = R"PY(
ausgabe, firma = sys.argv[1], sys.argv[2]
perioden = sys.argv[3].split(',') if sys.argv[3] else register(firma)
hl = hledger_salden(hledger_journal(firma, perioden, eroeffnung=sys.argv[4] == 'E'), ausgabe)
fehler, n = [], 0
for p in perioden:
    for s in tabelle(firma, p + '/QXKTOSUM.DBF'):
        name = 'p%s:k%s' % (p, s['KONTONR'].strip())
        saldo = D(s['E_SALDO']) - D(s['SOLL']) + D(s['HABEN'])
        n += 1
        if -hl.pop(name, Decimal(0)) != saldo:
            fehler.append('%s totals %s' % (name, saldo))
fehler += ['%s only in hledger' % k for k, v in hl.items() if v != 0]
print('OK %d' % n if not fehler else '; '.join(fehler))
)PY";

inline bool hledgerDa() { return std::ifstream("/usr/bin/python3") && std::ifstream("/usr/bin/hledger"); }

// The output of `kHledgerExport` followed by the script, run with a journal
// file in a fresh folder as its first argument and then the arguments;
// "python3 <code>: <output>" when it failed.
inline std::string hledgerSkript(const std::string& skript, const std::vector<std::string>& argumente) {
  os::test::TempDir t;
  { std::ofstream(t.path() + "/skript.py") << kHledgerExport << skript; }
  std::vector<std::string> aufruf = {"/usr/bin/python3", t.path() + "/skript.py", t.path() + "/journal.hledger"};
  aufruf.insert(aufruf.end(), argumente.begin(), argumente.end());
  std::string out;
  const int rc = os::test::runProgram(aufruf, out);
  return rc == 0 ? out : "python3 " + std::to_string(rc) + ": " + out;
}

// Where the periods' totals start from.  Without opening balances every
// period's carried balance must be zero (a company without bookings before
// the periods compared); with the opening balances each period opens with
// its totals' E_SALDO, which must balance, and what the journal moves is
// compared on top (the carried balances themselves are checked apart).
enum class Eroeffnung { ohne, ausDenSummen };

// "OK <rows compared>" or the differences, for the company folder and the
// periods (comma-separated; empty: every period of the register).
inline std::string hledgerVergleich(const std::string& firma, const std::string& perioden,
                                    Eroeffnung eroeffnung = Eroeffnung::ohne) {
  return hledgerSkript(kHledgerVergleich, {firma, perioden, eroeffnung == Eroeffnung::ausDenSummen ? "E" : "-"});
}

// The lines a python3 script prints of the company folder (its first
// argument) as dbfread reads the tables, after the totals of 2024/03 were
// checked against the journal by hledger: the state a kill trial compares.
inline std::string dbfreadStand(const std::string& firma, const std::string& skript) {
  std::string out;
  os::test::runProgram({"/usr/bin/python3", "-c", skript, firma}, out, false);
  if (hledgerDa()) {
    const std::string h = hledgerVergleich(firma, "202403");
    EXPECT_EQ(h.substr(0, 3), "OK ") << h;
  }
  return out;
}

// The journal of 2024/03 ("kind|debit|credit|amount|item" a line) and the
// numbered items of QXRECH, then of QXALTR ("table|" and the columns
// `spalten` name, Python expressions over the record r, joined by "|"), as
// dbfread reads the company folder, after the month's totals were checked
// against the journal by hledger.
inline std::string zahlungGelesen(const std::string& firma, const std::string& spalten) {
  const std::string skript =
      "from dbfread import DBF\nimport sys\n"
      "d = sys.argv[1]\n"
      "for r in DBF(d + '/202403/QXBUCH.DBF', encoding='cp850'):\n"
      "    print(r['ART'], r['SOLL'].strip(), r['HABEN'].strip(), '%.2f' % r['BETRAG'], r['RECH_NR'].strip(), sep='|')\n"
      "for t in ('QXRECH', 'QXALTR'):\n"
      "    for r in DBF(d + '/' + t + '.DBF', encoding='cp850'):\n"
      "        if r['NUMMER'].strip(): print(t, " + spalten + ", sep='|')\n";
  return dbfreadStand(firma, skript);
}

}  // namespace qx::fibu::test
