// The demo's evaluations 02 ("KSt-BWA") and 03 ("KSt-Quer") computed on
// the demo company's bookings as the clerk runs them, with the split of
// cost centre 200 switched on: every cell of evaluation 02 and every
// cost-centre column of the cross report of 03 checked against an oracle
// that reads the journals, the chart and the code table with
// python3-dbfread and totals them with hledger (cost centre as a tag),
// then applies the split and the evaluations' line and column rules itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/bwa/bwa_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::bwa {
namespace {

using test::imOffenen;
using test::kOrdner;
using test::schritt;

// The split switched on in the demo's settings (its chart lines stay), the
// working date in December 2024.
const char* kAufteilen =
    "aI := INIRead('QXLISTEBWA.DBI'), INISet(aI, 'EINSTELLUNG', 'AUFTEIL', 'J'), INIWrite(aI, cO + 'QXLISTEBWA.DBI'), "
    "cp_datum := '15.12.2024', .T.";

// The oracle.  Journal lines of 2024/01 to 2024/12 become an hledger
// journal, each side an account of its own (S:<account> net or gross as
// the tax side says, H:<account>), the postings of accounts that keep cost
// centres tagged with theirs (UNDEF when empty or undefined); hledger's
// monthly balances give each period's debit and credit per account and per
// account and cost centre, the split of the code table's "K1" rules is
// applied per period (shares to the cent, the last rule the rest).  The
// account-balance lines read QXKTOSUM, whose debits must agree with
// hledger's.  Mode "02" compares every cell of QXZ2802; mode "03" the
// cross report's cost-centre columns given as arguments.
const char* kOrakel = R"PY(
import subprocess, sys, csv, io
from decimal import Decimal, ROUND_HALF_UP
from dbfread import DBF
firma, modus, datei = sys.argv[1], sys.argv[2], sys.argv[3]
def t(n): return DBF(firma + '/' + n, encoding='cp850')
def D(x): return Decimal(str(x or 0)).quantize(Decimal('0.01'))
def r2(x): return x.quantize(Decimal('0.01'), rounding=ROUND_HALF_UP)
def div(a, b): return Decimal(0) if b == 0 else a / b
kto = {r['KONTONR'].strip(): r for r in t('QXKTO.DBF')}
kst_konten = set(k for k, r in kto.items() if r['KST_JN'] == 'J')
info = list(t('QXINFO.DBF'))
kst_def = set(r['KEY1'].strip() for r in info if r['ART'] == 'KO')
regeln = {}
for r in info:
    if r['ART'] == 'K1' and r['KEY2'].strip():
        regeln.setdefault(r['KEY1'].strip(), []).append((r['KEY2'].strip(), Decimal(r['TEXT1'][:5].strip() or '0')))
perioden = ['2024%02d' % m for m in range(1, 13)]
zeilen = []
for p in perioden:
    for b in t(p + '/QXBUCH.DBF'):
        s, h = b['SOLL'].strip(), b['HABEN'].strip()
        if not s or not h or b['PERIODE'] != p: continue
        st = D(b['ST_BETRAG']) if b['ST_SCHL'].strip() else Decimal(0)
        bs = D(b['BETRAG']) - (st if b['ST_SH'] == 'S' else 0)
        bh = D(b['BETRAG']) - (st if b['ST_SH'] == 'H' else 0)
        k = b['KST'].strip()
        k = k if k in kst_def else 'UNDEF'
        def tag(konto): return '  ; kst:%s' % k if konto in kst_konten else ''
        zeilen += ['%s-%s-15 Zeile' % (p[:4], p[4:]), '    S:%s  %s%s' % (s, bs, tag(s)), '    H:%s  %s%s' % (h, -bh, tag(h)), '    steuer', '']
open(datei, 'w').write('\n'.join(zeilen) + '\n')
def monate(*q):
    out = subprocess.run(['hledger', '-f', datei, 'bal', '-M', '-N', '--flat', '-O', 'csv', '-b', '2024-01-01', '-e', '2025-01-01'] + list(q),
                         capture_output=True, text=True, check=True).stdout
    rows = list(csv.reader(io.StringIO(out)))
    kopf = rows[0][1:]
    assert len(kopf) == 12, kopf
    werte = {}
    for r in rows[1:]:
        if not r or r[0] == 'steuer': continue
        for i, x in enumerate(r[1:]):
            if x not in ('', '0'): werte[(perioden[i], r[0])] = Decimal(x.replace(',', ''))
    return werte
# Per period: (account, cost centre or '') -> [debit, credit].
roh = {p: {} for p in perioden}
def dazu(werte, kst):
    for (p, a), v in werte.items():
        seite, konto = a.split(':', 1)
        z = roh[p].setdefault((konto, kst), [Decimal(0), Decimal(0)])
        if seite == 'S': z[0] += v
        else: z[1] -= v
dazu(monate(), '')
for k in sorted(kst_def | {'UNDEF'}):
    dazu(monate('tag:kst=' + k), k)
for p in perioden:
    for (konto, kst), (s, h) in list(roh[p].items()):
        if not kst or kst not in regeln: continue
        del roh[p][(konto, kst)]
        rest_s, rest_h = s, h
        rs = regeln[kst]
        for i, (ziel, proz) in enumerate(rs):
            if i < len(rs) - 1:
                ts, th = r2(s * proz / 100), r2(h * proz / 100)
                rest_s -= ts
                rest_h -= th
            else:
                ts, th = rest_s, rest_h
            z = roh[p].setdefault((konto, ziel), [Decimal(0), Decimal(0)])
            z[0] += ts
            z[1] += th
def summe(von, bis, wahl):
    s = h = Decimal(0)
    for p in perioden:
        if von <= p <= bis:
            for (konto, kst), (a, b) in roh[p].items():
                if wahl(konto, kst): s += a; h += b
    return s, h
def saldo(seite, sh): return sh[1] - sh[0] if seite == 'SALDO' else sh[0] - sh[1]
# A single account or group line: the account's total, under a column
# condition on the cost centre its rows of the cost centre.
def konten(ks, von, bis, bed=None):
    def wahl(konto, kst):
        if konto not in ks: return False
        if bed is None or konto not in kst_konten: return kst == ''
        return kst.startswith(bed)
    return summe(von, bis, wahl)
ktosum = {p: {r['KONTONR'].strip(): r for r in t(p + '/QXKTOSUM.DBF') if r['PERIODE'] == p} for p in perioden}
fehler = []
if modus == '02':
    for von, bis in (('202401', '202403'), ('202401', '202412')):
        s = sum((D(ktosum[p]['1200']['SOLL']) for p in perioden if von <= p <= bis and '1200' in ktosum[p]), Decimal(0))
        if s != konten({'1200'}, von, bis)[0]: fehler.append('QXKTOSUM 1200 %s-%s: %s, hledger %s' % (von, bis, s, konten({'1200'}, von, bis)[0]))
    mat = set(k for k, r in kto.items() if r['BWA_GRUPPE'].strip() == 'MAT')
    def spalte(von, bis, bed):
        f = {}
        f[1] = Decimal(0)
        f[2] = saldo('SALDO', konten({'8300', '8400'}, von, bis, bed))
        f[3] = saldo('-SALDO', konten(mat, von, bis, bed))
        f[4] = saldo('-SALDO', summe(von, bis, lambda k, c: k == '4120' and c in ('100', '300') and (bed is None or c.startswith(bed))))
        f[5] = saldo('-SALDO', konten({'4930'}, von, bis, bed))
        f[6] = f[3] + f[4] + f[5]
        f[7] = f[2] - f[6]
        f[8] = r2(div(f[6], f[2] * Decimal('0.01')))
        letzte = ktosum[bis]['1200']
        f[9] = D(letzte['E_SALDO']) + D(letzte['HABEN']) - D(letzte['SOLL'])
        f[10] = sum((D(ktosum[p]['1200']['SOLL']) for p in perioden if von <= p <= bis and '1200' in ktosum[p]), Decimal(0))
        f[11] = Decimal(0)
        f[12] = saldo('SALDO', summe(von, bis, lambda k, c: c == '100'))
        return f
    sp = {1: spalte('202401', '202403', None), 2: spalte('202401', '202412', None), 3: spalte('202401', '202412', '100')}
    # Evaluation 01's result over the year (its lines 2 to 5 added).
    sp[2][11] = sum((saldo('SALDO', konten(k, '202401', '202412')) for k in ({'8300', '8400'}, {'3400', '3736'}, {'4200'}, {'4930'})), Decimal(0))
    plan = {2: Decimal(9000), 5: Decimal(400), 7: Decimal(8600)}
    n = 0
    for i, z in enumerate(t('QXZ2802.DBF'), start=1):
        f1, f2, f3 = sp[1][i], sp[2][i], sp[3][i]
        ratio = div(f2, f1 * Decimal('0.01'))
        f5 = ratio if r2(ratio) == 0 else ratio - 100
        if (f1 == 0 and f2 > 0) or (f1 < 0 and f2 == 0): f5 = Decimal(100)
        elif (f1 > 0 and f2 == 0) or (f1 == 0 and f2 < 0): f5 = Decimal(-100)
        elif f1 < 0 and f2 > 0: f5 = div(f2 - f1, -f1 * Decimal('0.01'))
        elif f1 < 0 and f2 < 0: f5 = -f5
        soll = [f1, f2, f3, f2 - f1, r2(f5), f2 - f3, r2(div(f2, sp[2][2] * Decimal('0.01'))), plan.get(i, Decimal(0))]
        for j, w in enumerate(soll, start=1):
            n += 1
            if D(z['F%02d' % j]) != r2(w): fehler.append('Zeile %d %s Spalte %02d: %s, erwartet %s' % (i, z['BEZEICH'].strip(), j, z['F%02d' % j], r2(w)))
else:
    # Arguments after the journal file: the chosen cost centres, then per
    # line "snr:value|value|..." of the cross report (the cost centres'
    # columns, then Gesamt).
    wahl = sys.argv[4].split(',')
    konten_z = {2: {'8300', '8400'}, 3: {'4120'}, 4: {'4930'}}
    werte = {}
    for a in sys.argv[5:]:
        snr, v = a.split(':', 1)
        werte[int(snr)] = [Decimal(x) for x in v.split('|')]
    soll = {z: [saldo('SALDO', summe('202401', '202412', lambda k, c, kst=kst, ks=ks: k in ks and c == kst)) for kst in wahl]
            for z, ks in konten_z.items()}
    soll[5] = [soll[2][i] + soll[3][i] + soll[4][i] for i in range(len(wahl))]
    n = 0
    for snr in (2, 3, 4, 5):
        zeile = soll[snr] + [sum(soll[snr], Decimal(0))]
        ist = werte.get(snr, [])
        for i, w in enumerate(zeile):
            n += 1
            if i >= len(ist) or ist[i] != r2(w): fehler.append('Zeile %d Spalte %d: %s, erwartet %s' % (snr, i + 1, ist[i] if i < len(ist) else None, r2(w)))
print('OK %d' % n if not fehler else '\n'.join(fehler))
)PY";

class BWADemo : public fibu::test::FibuDemo {
 protected:
  // The oracle's verdict ("OK <cells>" or the cells that differ) in its
  // mode, with the mode's arguments after the journal file.
  std::string orakel(const std::string& modus, const std::vector<std::string>& argumente = {}) {
    os::test::TempDir t;
    { std::ofstream(t.path() + "/orakel.py") << kOrakel; }
    std::vector<std::string> argv = {"/usr/bin/python3", t.path() + "/orakel.py", path("QX5/FIRMA1").string(), modus,
                                     t.path() + "/journal.hledger"};
    argv.insert(argv.end(), argumente.begin(), argumente.end());
    std::string out;
    const int rc = os::test::runProgram(argv, out);
    return rc == 0 ? out : "rc " + std::to_string(rc) + ": " + out;
  }
};

TEST_F(BWADemo, EvaluationTwoComputesEveryKindOfLineAndColumnFromTheBookings) {
  const auto l = eval({kOrdner, kAufteilen, imOffenen(1, {schritt("z28_berech(.T.)")}),
                       "aR := {}, " + imOffenen(2, {schritt("z28_berech(.F.)"),
                                     schritt("(BWA->(DBGOTO(4)), STR(BWA->F02, 10, 2) + '|' + STR(BWA->F03, 10, 2))")})});
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2], "{1}") << output_;
  // Personnel of cost centres 100 and 300 is the split of 200's transfer:
  // 600 and 400 over the year, 600 where the column asks for 100.
  EXPECT_EQ(l.back(), "{1,\"   1000.00|    600.00\"}") << output_;
  const std::string o = orakel("02");
  EXPECT_EQ(o.substr(0, 6), "OK 96\n") << o;
}

// Evaluation 02 into a spreadsheet with no bridge program installed: the
// interpreter serves as it and keeps the workbook beside the script
// (QXEXCEL_BWA.INI: BWAXLS\BWA.QXS in the temp folder).  openpyxl reads the
// data sheet's title, the chart line 7 ("    7" in the settings) with the
// values of columns 01 and 02 as the line table holds them, and the sheet
// "Chart-Werte" whose two rows take those values under the headings, with
// the chart over them.
TEST_F(BWADemo, EvaluationTwoGoesIntoAWorkbookWithItsChart) {
  const auto l = eval(
      {kOrdner, kAufteilen,
       imOffenen(2, {schritt("z28_berech(.F.)"),
                     schritt("(aDruckSpalte := {}, BWASP->(DBEVAL({|| AADD(aDruckSpalte, {0, '', TRIM(BEZEICH), "
                             "'BWA->F' + SPALTE, RECNO()})})), z28_excel())"),
                     "13",
                     schritt("(cW := '', BWA->(DBEVAL({|| cW := LTRIM(STR(F01, 15, 2)) + '|' + LTRIM(STR(F02, 15, 2))}, "
                             "{|| ALLTRIM(SNR) == '7'})), cW)")}),
       "GuiTestLog()"});
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_NE(l.back().find("/QX5/TEMP/BWAXLS/BWA.XLSX"), std::string::npos)
      << l.back();
  const std::string& r = l[l.size() - 2];
  const auto a = r.rfind(",\""), e = r.rfind('"');
  ASSERT_TRUE(a != std::string::npos && e > a + 2) << r;
  const std::string werte = r.substr(a + 2, e - a - 2);
  const std::string x = test::mappeZwei(path("QX5/TEMP/BWAXLS/BWA.XLSX").string());
  EXPECT_EQ(x, test::mappeZweiErwartet(werte)) << x << output_;
}

// The cross report of evaluation 03 over all cost centres of 2024 (the
// mask's periods from the working date): the chosen cost centres and each
// line's columns of the listing table as one text,
// "100,200,...;2:F01|F02|...;3:...".
const char* kQuerWerte =
    "(cW := '', KSTWAHL->(DBEVAL({|| cW += IF(EMPTY(cW), '', ',') + TRIM(KSTWAHL->KST)})), nK := KSTWAHL->(LASTREC()), "
    "DBUSEAREA(.T., 'DBFNTX', cBWADatei + 'E', 'EL', .T., .T.), "
    "EL->(DBEVAL({|| cW += ';' + ALLTRIM(SNR) + ':', AEVAL(ARRAY(nK + 1), {|x, i| cW += IF(i > 1, '|', '') + "
    "LTRIM(STR(EL->(FIELDGET(FIELDPOS('F' + STRZERO(i, 2)))), 15, 2))})}, {|| EINGABE <> 'X' .AND. VAL(SNR) > 1})), "
    "EL->(DBCLOSEAREA()), cW)";

TEST_F(BWADemo, EvaluationThreeWithoutColumnsIsTheCrossReportOfEveryCostCentre) {
  const auto l = eval({kOrdner, kAufteilen, "cBWADruckAusgabe := 'DATEI', .T.",
                       imOffenen(3, {schritt("z28_KSTQuer()"),
                                     "{'EVAL', \"INFO->(DBSETORDER(1)), INFO->(DBSEEK('KO')), z28_AuswKST(-8)\"}",
                                     "{'CLICK', 'Drucken'}", schritt(kQuerWerte)})});
  ASSERT_FALSE(l.empty()) << output_;
  const std::string& z = l.back();
  const auto a = z.find(",\""), e = z.rfind('"');
  ASSERT_TRUE(a != std::string::npos && e > a + 2) << output_;
  std::vector<std::string> teile;
  std::string rest = z.substr(a + 2, e - a - 2);
  for (std::size_t p; (p = rest.find(';')) != std::string::npos; rest.erase(0, p + 1)) teile.push_back(rest.substr(0, p));
  teile.push_back(rest);
  // Cost centre 200 is split: its column keeps nothing of the transfer.
  ASSERT_GE(teile.size(), 5u) << z;
  EXPECT_EQ(teile[0].substr(0, 11), "100,200,300") << z;
  const std::string o = orakel("03", teile);
  EXPECT_EQ(o.substr(0, 3), "OK ") << o << z;
  std::string text;
  ASSERT_EQ(os::test::runProgram({"pdftotext", "-layout", path("QX5/TEMP/BWA.PDF").string(), "-"}, text), 0) << text;
  // The headings are the cost centres' names cut to the column.
  for (const char* t : {"Verwaltung", "Vertrieb A", "Gesamt", "*4120 Geh\xC3\xA4lter", "Ergebnis"})
    EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
}

}  // namespace
}  // namespace qx::fibu::bwa
