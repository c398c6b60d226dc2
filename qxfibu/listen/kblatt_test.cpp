// The account sheet on the demo's two companies: bookings posted through
// buchAdd in FIRMA1 (2024/12 and 2025/01) and one booking written into
// FIRMA2's 2025/01, its register cut to that period, so a from-period
// FIRMA2 does not register.
// The rows (opening balance, net, tax and gross amounts, contra accounts,
// order), the merged variant, the PDF read back by pdftotext, the rows read
// by python3-dbfread and balanced by hledger against the period totals, and
// the faults and bad inputs of the run.
#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/os/os_testutil.h"
#include "qxfibu/firma/firma_testutil.h"
#include "qxfibu/listen/buchung_testutil.h"
#include "qxfibu/listen/kblatt.h"

namespace qx::fibu::listen {
namespace {

constexpr const char* kVariablen = test::kListenBuchVariablen;

using test::listenBuchung;

// FIRMA1: 2024/12 a revenue with opening balances of 1200 (-150) and 8400
// (+150); 2025/01 rent with input tax, a revenue and postage.
const std::vector<std::string> kFirma1 = {
    kVariablen,
    "cPeriode := '202412', OPENPERIODE(2024, 12)",
    listenBuchung("A-1", "20241220", " ", "1200", "8400", 200, "", 0, "Umsatz"),
    "KTOSUM->(DBSEEK('2024121200   '), RLOCK()), KTOSUM->E_SALDO := -150, "
    "KTOSUM->(DBSEEK('2024128400   '), RLOCK()), KTOSUM->E_SALDO := 150, KTOSUM->(DBCOMMIT(), DBUNLOCK())",
    "CLOSEPERIODE(), cPeriode := '202501', OPENPERIODE(2025, 1)",
    listenBuchung("B-1", "20250115", "S", "4200", "1200", 119, "9", 19, "Miete"),
    listenBuchung("B-2", "20250110", " ", "1200", "8400", 50, "", 0, "Einnahme"),
    listenBuchung("B-3", "20250115", " ", "4200", "1200", 30, "", 0, "Porto"),
    "CLOSEPERIODE()"};

// FIRMA2, period 2025/01: one booking 1200 to 8400 of 80.00 with its
// cross-reference lines and totals, opening balances -40 and +40.
const std::vector<std::string> kFirma2 = {
    // the demo's FIRMA2 registers 2024/12 and 2024/13 too: taken out here
    "opendbf('QXINFO', 'I2', '', .T., 'R:\\QX5\\FIRMA2\\'), I2->(DBEVAL({|| IF(I2->ART == 'P0' .AND. "
    "LEFT(I2->KEY1, 6) < '202501', (I2->(RLOCK()), I2->ART := '', I2->KEY1 := '', I2->(DBUNLOCK())), nil)})), "
    "closedbf('I2')",
    "cDirPeriode := 'R:\\QX5\\FIRMA2\\202501\\', opendbf('QXBUCH', 'B2'), B2->(DBAPPEND()), B2->ART := 'SA', "
    "B2->SACHBE := '002', B2->EIN_DAT := '20250120', B2->EIN_UHR := '100000', B2->PERIODE := '202501', "
    "B2->BEL_NR := 'N-1', B2->BEL_DAT := '20250120', B2->SOLL := '1200', B2->HABEN := '8400', B2->BETRAG := 80, "
    "B2->BUCH_TEXT := 'Nordlicht', B2->(DBCOMMIT()), closedbf('B2')",
    "opendbf('QXKTO_X', 'X2'), X2->(DBAPPEND()), X2->KONTONR := '1200', X2->PERIODE := '202501', X2->S_H := 'S', "
    "X2->ST_JN := 'N', X2->SATZNR := 1, X2->(DBAPPEND()), X2->KONTONR := '8400', X2->PERIODE := '202501', "
    "X2->S_H := 'H', X2->ST_JN := 'N', X2->SATZNR := 1, X2->(DBCOMMIT()), closedbf('X2')",
    "opendbf('QXKTOSUM', 'S2'), S2->(DBAPPEND()), S2->PERIODE := '202501', S2->KONTONR := '1200', "
    "S2->E_SALDO := -40, S2->SOLL := 80, S2->BEW_ANZ := 1, S2->(DBAPPEND()), S2->PERIODE := '202501', "
    "S2->KONTONR := '8400', S2->E_SALDO := 40, S2->HABEN := 80, S2->BEW_ANZ := 1, S2->(DBCOMMIT()), closedbf('S2')"};

// The selection memory of the test.
std::string gedaechtnis(const std::vector<std::pair<std::string, std::string>>& werte, const std::string& extra = "") {
  std::string t = "INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10)";
  for (const auto& [k, v] : werte) t += " + '" + k + " = \"" + v + "\"' + CHR(13) + CHR(10)";
  if (!extra.empty()) t += " + '" + extra + "' + CHR(13) + CHR(10)";
  return t + "), 'QXLISTEKBLATT.DBI')";
}

// The rows of the intermediate table left in the temp folder, in output order.
constexpr const char* kZeilen =
    "aR := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'KBlatt', 'ZW', .T.), ZW->(ORDLISTADD(cQXTemp + 'KBlatt')), "
    "ZW->(DBGOTOP()), ZW->(DBEVAL({|| AADD(aR, TRIM(KONTONR) + ' ' + PERIODE + ' ' + TRIM(BELEGNR) + ' ' + "
    "TRIM(DATUM) + ' ' + LTRIM(STR(SOLL, 12, 2)) + '/' + LTRIM(STR(HABEN, 12, 2)) + ' ' + TRIM(GKONTO) + ' ' + "
    "TRIM(ST_SCHL) + ' ' + LTRIM(STR(ST_BETRAG, 12, 2)) + IF(LEFT(BUCH_TEXT, 10) == 'Verdichtet', ' ' + "
    "TRIM(BUCH_TEXT), ''))})), ZW->(DBCLOSEAREA()), aR";

// The right edge (x in points) of a word of a PDF page in the row of a
// mark word, from pdftotext -bbox; the row's last word for an empty text;
// -1 when either is missing.  Monospaced, right-aligned columns end at one x.
double rechterRand(const std::string& bbox, const std::string& marke, const std::string& text) {
  struct Wort {
    double y, x1;
    std::string t;
  };
  std::vector<Wort> w;
  for (std::size_t a = bbox.find("<word "); a != std::string::npos; a = bbox.find("<word ", a + 1)) {
    const auto attr = [&](const char* n) { return std::atof(bbox.c_str() + bbox.find(n, a) + std::strlen(n)); };
    const std::size_t t0 = bbox.find('>', a) + 1;
    w.push_back({attr("yMin=\""), attr("xMax=\""), bbox.substr(t0, bbox.find("</word>", t0) - t0)});
  }
  for (const Wort& m : w) {
    if (m.t != marke) continue;
    double r = -1;
    for (const Wort& o : w)
      if (std::abs(o.y - m.y) < 1 && (text.empty() ? o.x1 > r : o.t == text)) r = o.x1;
    return r;
  }
  return -1;
}

class KBlatt : public fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo> {
 protected:
  // The run of a variant with the key, the mask answered by the steps.
  std::string lauf(const char* variante, int taste, const std::string& schritte = "{{'CLICK', 'Speichern'}}") {
    return std::string("nKBlattWahl := ") + std::to_string(taste) + ", cKBlattNr := '" + variante +
           "', aKBlattINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEKBLATT.INI'), cKBlattAusgabe := "
           "'DATEI', GuiTestScript(" + schritte + "), ListeKBlatt_Druck()";
  }
  std::vector<std::string> mit(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  std::string pdf(const std::string& name) {
    return os::test::shellOutput("pdftotext -layout '" + path("QX5/TEMP/" + name).string() + "' - 2>&1");
  }
};

constexpr const char* kAlleZeilen =
    "{\"1200 12/24 EB . 190.00/0.00   0.00\",\"1200 12/24 A-1 20241220 200.00/0.00 8400  0.00\","
    "\"1200 01/25 B-2 20250110 50.00/0.00 8400  0.00\",\"1200 01/25 B-1 20250115 0.00/119.00 4200 9 19.00\","
    "\"1200 01/25 B-3 20250115 0.00/30.00 4200  0.00\",\"1200 01/25 N-1 20250120 80.00/0.00 8400  0.00\","
    "\"1576 12/24 EB . 0.00/0.00   0.00\",\"1576 01/25 B-1 20250115 19.00/0.00 1200 9 19.00\","
    "\"4200 12/24 EB . 0.00/0.00   0.00\",\"4200 01/25 B-1 20250115 100.00/0.00 1200 9 19.00\","
    "\"4200 01/25 B-3 20250115 30.00/0.00 1200  0.00\",\"8400 12/24 EB . 0.00/190.00   0.00\","
    "\"8400 12/24 A-1 20241220 0.00/200.00 1200  0.00\",\"8400 01/25 B-2 20250110 0.00/50.00 1200  0.00\","
    "\"8400 01/25 N-1 20250120 0.00/80.00 1200  0.00\"}";

// The python3-dbfread export of the sheet as CSV, read by hledger with the
// rules of the test; the balances of the period totals of both companies
// computed beside it from QXKTOSUM (the totals list's closing balance).
constexpr const char* kHledger = R"PY(
import csv, subprocess, sys
from decimal import Decimal
from dbfread import DBF
temp, firmen, perioden = sys.argv[1], sys.argv[2].split(','), sys.argv[3].split(',')
with open(temp + '/kblatt.csv', 'w', newline='') as f:
    w = csv.writer(f)
    w.writerow(['DATUM', 'KONTONR', 'SOLL', 'HABEN'])
    for r in DBF(temp + '/KBlatt.DBF', encoding='cp850'):
        d = r['DATUM'].strip()
        w.writerow([d if d.isdigit() else '20241201', r['KONTONR'].strip(), '%.2f' % r['SOLL'], '%.2f' % r['HABEN']])
with open(temp + '/kblatt.rules', 'w') as f:
    f.write('skip 1\nfields date, account1, amount-in, amount-out\ndate-format %Y%m%d\naccount2 gegen\n')
out = subprocess.run(['hledger', '-f', temp + '/kblatt.csv', '--rules-file', temp + '/kblatt.rules',
                      'bal', '--flat', '-N', '-E', '-O', 'csv'], capture_output=True, text=True)
h = {r[0]: Decimal(r[1]) for r in csv.reader(out.stdout.splitlines()[1:]) if len(r) == 2}
print('hledger', out.stderr.strip(), sorted((k, str(v)) for k, v in h.items()))
summe = {}
for firma in firmen:
    erste = set()
    for p in perioden:
        try:
            rows = list(DBF(firma + '/' + p + '/QXKTOSUM.DBF', encoding='cp850'))
        except Exception:
            continue
        for r in rows:
            k = r['KONTONR'].strip()
            s = summe.setdefault(k, Decimal(0))
            if k not in erste:
                s += Decimal(str(r['E_SALDO']))
                erste.add(k)
            summe[k] = s + Decimal(str(r['HABEN'])) - Decimal(str(r['SOLL']))
for k, v in sorted(summe.items()):
    if v != 0 and h.get(k, Decimal(0)) != -v:
        print('differs', k, h.get(k), -v)
)PY";

TEST_F(KBlatt, TwoCompaniesGiveOneSheetWithOpeningRowsTaxAndContraAccounts) {
  auto t = mit(kFirma1, kFirma2);
  t.push_back(gedaechtnis({{"SPALTE-PERIODE-VON", "2024/12"}, {"SPALTE-PERIODE-BIS", "2025/01"}, {"VORSCHAU-001", "N"}},
                          "KONSOLDIERT = {1, 2}"));
  t.push_back(lauf("01", -5));
  t.push_back(kZeilen);
  t.push_back("GuiTestLog()");
  t.push_back("aN := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'NEUKTO', 'NK', .T.), NK->(DBEVAL({|| AADD(aN, "
              "TRIM(KONTONR) + ':' + TRIM(KONTOBEZ))})), NK->(DBCLOSEAREA()), LEN(aN)");
  const auto l = eval(t);
  ASSERT_GE(l.size(), 3u) << output_;
  // FIRMA2 registers no 2024/12: its opening balances come with its first
  // computed period and add to FIRMA1's.  Accounts without an amount are
  // dropped; the rows follow year, month, voucher date and number.
  EXPECT_EQ(l[l.size() - 3], kAlleZeilen) << output_;
  EXPECT_EQ(l[l.size() - 2], "{\"Kontoblatt\",\"Kontoblatt\"}") << output_;

  // One PDF per account: head, rows and the running balance.
  const std::string p = pdf("KBLATT_1200.PDF");
  for (const char* z : {"Kontoblatt 1200 Bank Demo GmbH", "Perioden 2024/12-2025/01", "A-1", "Nordlicht", "190,00 S",
                        "390,00 S", "371,00 S", "119,00", "20.12.2024"})
    EXPECT_NE(p.find(z), std::string::npos) << z << "\n" << p;
  // The head names the carry-forward of a balance-sheet account in words.
  EXPECT_NE(p.find("Perioden 2024/12-2025/01 mit Saldovortrag"), std::string::npos) << p;
  EXPECT_EQ(p.find("XX"), std::string::npos) << p;
  // The opening balance stands in the balance column alone: the period's
  // turnover below leaves it out, so it is no debit or credit of the sheet.
  const std::size_t eb = p.find("Anfangsbestand");
  ASSERT_NE(eb, std::string::npos) << p;
  const std::string ebZeile = p.substr(eb, p.find('\n', eb) - eb);
  EXPECT_NE(ebZeile.find("190,00 S"), std::string::npos) << ebZeile;
  EXPECT_EQ(ebZeile.find("190,00"), ebZeile.rfind("190,00")) << ebZeile;
  // A row with a tax amount (B-1) keeps its credit and balance in the
  // columns of a row without (B-3) and under their headings.
  const std::string b = os::test::shellOutput("pdftotext -bbox '" + path("QX5/TEMP/KBLATT_1200.PDF").string() + "' - 2>&1");
  const double haben = rechterRand(b, "HABEN", "HABEN"), saldo = rechterRand(b, "SALDO", "SALDO");
  ASSERT_GT(haben, 0) << b;
  EXPECT_NEAR(rechterRand(b, "B-1", "119,00"), haben, 0.5) << p;
  EXPECT_NEAR(rechterRand(b, "B-3", "30,00"), haben, 0.5) << p;
  EXPECT_NEAR(rechterRand(b, "B-1", ""), saldo, 0.5) << p;
  EXPECT_NEAR(rechterRand(b, "B-3", ""), saldo, 0.5) << p;
  EXPECT_NEAR(rechterRand(b, "B-1", "19,00"), rechterRand(b, "STEUER", "STEUER"), 0.5) << p;
  EXPECT_NEAR(rechterRand(b, "N-1", "80,00"), rechterRand(b, "SOLL", "SOLL"), 0.5) << p;
  EXPECT_NE(pdf("KBLATT_8400.PDF").find("520,00 H"), std::string::npos) << pdf("KBLATT_8400.PDF");
  EXPECT_NE(pdf("KBLATT_1576.PDF").find("Miete"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/KBLATT_1000.PDF")));

  // hledger balances the sheet: the contra account is 0.00, every account
  // ends where its period totals end.
  std::ofstream(path("kblatt.py")) << kHledger;
  const std::string h = os::test::shellOutput(
      "/usr/bin/python3 '" + path("kblatt.py").string() + "' '" + path("QX5/TEMP").string() + "' '" +
      path("QX5/FIRMA1").string() + "," + path("QX5/FIRMA2").string() + "' 202412,202413,202501 2>&1");
  EXPECT_NE(h.find("('gegen', '0')"), std::string::npos) << h;
  for (const char* z : {"('1200', '371.00')", "('1576', '19.00')", "('4200', '130.00')", "('8400', '-520.00')"})
    EXPECT_NE(h.find(z), std::string::npos) << z << "\n" << h;
  EXPECT_EQ(h.find("differs"), std::string::npos) << h;
}

// The month of the balance carry-forward, the system record's numeric
// SVOR_LETZT (12): every account without its own carry-forward starts its
// balance anew in December (SALDONEU "12") and, without postings in
// 2024/12, gets its placeholder row there.
TEST_F(KBlatt, TheNumericCarryForwardMonthGivesSaldoNeuAndPlaceholderRows) {
  auto t = kFirma1;
  t.push_back("SYSDAT->(DBGOTOP(), RLOCK()), SYSDAT->SVOR_LETZT := 12, SYSDAT->(DBUNLOCK()), VALTYPE(SYSDAT->SVOR_LETZT)");
  t.push_back(gedaechtnis({{"SPALTE-PERIODE-VON", "2024/12"}, {"SPALTE-PERIODE-BIS", "2025/01"}, {"VORSCHAU-001", "N"}}));
  t.push_back(lauf("01", -5));
  // the run's account table, still open after it
  t.push_back("aN := {}, IF(SELECT('NEUKTO') == 0, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'NEUKTO', 'NEUKTO', .T.), nil), "
              "NEUKTO->(DBGOTOP(), DBEVAL({|| AADD(aN, TRIM(KONTONR) + ':' + SALDONEU)})), ASORT(aN)");
  t.push_back("aP := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'KBlatt', 'ZW', .T.), ZW->(DBEVAL({|| IF(EMPTY(BELEGNR), "
              "AADD(aP, TRIM(KONTONR) + ' ' + PERIODE), nil)})), ZW->(DBCLOSEAREA()), ASORT(aP)");
  const auto l = eval(t);
  ASSERT_GE(l.size(), 4u) << output_;
  const std::size_t n = l.size();
  EXPECT_EQ(l[n - 5], "\"N\"");
  // the profit-and-loss accounts restart in December; the balance-sheet
  // accounts carry their balance on ("XX")
  for (const char* k : {"\"4200:12\"", "\"8400:12\"", "\"1200:XX\"", "\"1576:XX\""})
    EXPECT_NE(l[n - 2].find(k), std::string::npos) << k << " " << l[n - 2];
  EXPECT_EQ(l[n - 1], "{\"4200 12/24\"}") << output_;
  EXPECT_NE(pdf("KBLATT_4200.PDF").find("Perioden 2024/12-2025/01 ohne Saldovortrag: Saldo neu nach dem Ende des Geschaeftsjahres (Monat 12)"), std::string::npos)
      << pdf("KBLATT_4200.PDF");
}

TEST_F(KBlatt, VariantTwoMergesTheRowsOfOneVoucherDate) {
  auto t = kFirma1;
  t.push_back(gedaechtnis({{"SPALTE-PERIODE-VON", "2025/01"}, {"SPALTE-PERIODE-BIS", "2025/01"},
                           {"SORTIERUNG", "1"}, {"VORSCHAU-001", "N"}}));
  t.push_back(lauf("02", -5));
  t.push_back(kZeilen);
  const auto l = eval(t);
  ASSERT_GE(l.size(), 1u) << output_;
  // Two postings of 1200 and of 4200 on 2025-01-15 are one row each; the
  // entry-order choice does not apply to variant 02.
  EXPECT_EQ(l.back(),
            "{\"1200 01/25 EB . 0.00/0.00   0.00\",\"1200 01/25 B-2 20250110 50.00/0.00 8400  0.00\","
            "\"1200 01/25  20250115 0.00/149.00   19.00 Verdichtet 2\",\"1576 01/25 EB . 0.00/0.00   0.00\","
            "\"1576 01/25 B-1 20250115 19.00/0.00 1200 9 19.00\",\"4200 01/25 EB . 0.00/0.00   0.00\","
            "\"4200 01/25  20250115 130.00/0.00   19.00 Verdichtet 2\",\"8400 01/25 EB . 0.00/0.00   0.00\","
            "\"8400 01/25 B-2 20250110 0.00/50.00 1200  0.00\"}")
      << output_;
}

TEST(KBlattEuSteuer, IsComputedOnTheDecimalValues) {
  struct Fall {
    double betrag, satz, steuer;
  } faelle[] = {{10.50, 19, 2.00}, {3.00, 5.5, 0.17}, {24.50, 7, 1.72}, {29.50, 19, 5.61},
                {-10.50, 19, -2.00}, {100, 19, 19.00}, {0.01, 19, 0.00}, {0, 19, 0}};
  for (const Fall& f : faelle) EXPECT_DOUBLE_EQ(kblattEuSteuer(f.betrag, f.satz), f.steuer) << f.betrag << " " << f.satz;
}

// Lines whose journal record is missing, blanked or another's are left out
// and told once; the EC tax of a line without stored amount is exact.
TEST_F(KBlatt, BrokenPostingLinesAreSkippedCountedAndToldAndTheEcTaxIsExact) {
  std::vector<std::string> t = {
      kVariablen, "cPeriode := '202501', OPENPERIODE(2025, 1)",
      listenBuchung("E-1", "20250105", " ", "4200", "1200", 10.5, "", 0, "Erwerb"),
      listenBuchung("X-1", "20250106", " ", "1200", "8400", 7, "", 0, "Storniert"),
      // An EC-tax line of 4200 without stored amount (older tables), one
      // line beyond the journal, one to the blanked booking, one to a
      // record of 8400 and 1200 that names 4200 although it is not there.
      "KTO->(DBSEEK('4200   '), RLOCK()), KTO->EU_STSATZ := 19, KTO->(DBCOMMIT(), DBUNLOCK())",
      "KTO_X->(DBAPPEND()), KTO_X->KONTONR := '4200', KTO_X->PERIODE := '202501', KTO_X->S_H := 'S', "
      "KTO_X->ST_JN := 'I', KTO_X->SATZNR := 1, KTO_X->EUBETRAG := 0",
      "KTO_X->(DBAPPEND()), KTO_X->KONTONR := '4200', KTO_X->PERIODE := '202501', KTO_X->S_H := 'S', "
      "KTO_X->ST_JN := 'N', KTO_X->SATZNR := 99",
      "KTO_X->(DBAPPEND()), KTO_X->KONTONR := '4200', KTO_X->PERIODE := '202501', KTO_X->S_H := 'H', "
      "KTO_X->ST_JN := 'N', KTO_X->SATZNR := 2",
      "BUCH->(DBGOTO(2), RLOCK()), BUCH->SOLL := '', BUCH->HABEN := '', KTO_X->(DBAPPEND()), KTO_X->KONTONR := '1200', "
      "KTO_X->PERIODE := '202501', KTO_X->S_H := 'S', KTO_X->ST_JN := 'N', KTO_X->SATZNR := 2, "
      "KTO_X->(DBCOMMIT(), DBUNLOCK()), BUCH->(DBCOMMIT(), DBUNLOCK())",
      "CLOSEPERIODE()",
      gedaechtnis({{"SPALTE-PERIODE-VON", "2025/01"}, {"SPALTE-PERIODE-BIS", "2025/01"}, {"S-KTO-VON", "4200"},
                   {"VORSCHAU-001", "N"}}),
      lauf("01", -5), kZeilen, "GuiTestLog()"};
  const auto l = eval(t);
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2],
            "{\"4200 01/25 EB . 0.00/0.00   0.00\",\"4200 01/25 E-1 20250105 10.50/0.00 1200  0.00\","
            "\"4200 01/25 E-1 20250105 2.00/0.00 1200  0.00\"}")
      << output_;
  EXPECT_EQ(l.back(), "{\"Kontoblatt\",\"Kontoblatt\",\"QxMsgBox: 2 Buchungszeile(n) ohne gueltigen Journalsatz "
                      "uebergangen (Demo GmbH 2025/01 4200).\"}")
      << output_;
}

// A foreign-currency sheet lists an account kept in that currency with its
// stored amounts and converts every other at the run's rate, marked so; a
// currency without a rate is refused.
TEST_F(KBlatt, AForeignCurrencySheetConvertsOtherAccountsAndNeedsARate) {
  std::vector<std::string> t = {
      kVariablen, "cPeriode := '202501', OPENPERIODE(2025, 1)",
      listenBuchung("U-1", "20250107", " ", "4200", "70002", 100, "", 0, "Lieferung USD", "USD", 95),
      listenBuchung("U-2", "20250108", " ", "4200", "70000", 60, "", 0, "Lieferung EUR"), "CLOSEPERIODE()",
      gedaechtnis({{"SPALTE-PERIODE-VON", "2025/01"}, {"SPALTE-PERIODE-BIS", "2025/01"}, {"VORSCHAU-001", "N"}}),
      "cp_datum := '15.06.2025'",
      // The currency is typed into the mask's last field.
      lauf("04", -5, "{13, 13, 13, 13, 13, 13, 13, 13, 13, 'USD', {'CLICK', 'Speichern'}}"), kZeilen,
      "closedbf('NEUKTO'), aN := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'NEUKTO', 'NK', .T.), NK->(DBEVAL({|| "
      "AADD(aN, TRIM(KONTONR) + ':' + UMGERECHN)})), NK->(DBCLOSEAREA()), aN",
      "FERASE(cQXTemp + 'KBlatt.DBF')",
      lauf("04", -5, "{13, 13, 13, 13, 13, 13, 13, 13, 13, 'GBP', {'CLICK', 'Speichern'}, 13}"), "GuiTestLog()",
      "FILE(cQXTemp + 'KBlatt.DBF')"};
  const auto l = eval(t);
  ASSERT_GE(l.size(), 6u) << output_;
  EXPECT_EQ(l[l.size() - 6],
            "{\"70000 01/25 EB . 0.00/0.00   0.00\",\"70000 01/25 U-2 20250108 0.00/63.16 4200  0.00\","
            "\"70002 01/25 EB . 0.00/0.00   0.00\",\"70002 01/25 U-1 20250107 0.00/95.00 4200  0.00\"}")
      << output_;
  // 70001 has nothing to convert.
  EXPECT_EQ(l[l.size() - 5], "{\"70000:J\",\"70001: \",\"70002: \"}") << output_;
  EXPECT_NE(l[l.size() - 2].find("QxMsgBox: Kein Kurs fuer die Waehrung GBP bis zum 15.06.2025: das Kontoblatt wird "
                                 "nicht erstellt !"),
            std::string::npos)
      << output_;
  EXPECT_EQ(l.back(), ".f.") << output_;
  EXPECT_NE(pdf("KBLATT_70000.PDF").find("umgerechnet zum Kurs 0.9500"), std::string::npos) << pdf("KBLATT_70000.PDF");
}

TEST_F(KBlatt, EscAndAnUnusableTempFolderComputeNothing) {
  const auto l = eval({gedaechtnis({{"SPALTE-PERIODE-VON", "2025/01"}}), lauf("01", -5, "{27}"), "GuiTestLog()",
                       "FILE(cQXTemp + 'KBlatt.DBF')",
                       "INIFind(INIRead('QXLISTEKBLATT.DBI'), 'WERTE', 'SPALTE-PERIODE-BIS')",
                       "cQXTemp := 'R:\\QX5\\FEHLT\\NICHT\\DA\\', " + lauf("01", -5, "{{'CLICK', 'Speichern'}, 13}"), "GuiTestLog()",
                       "TYPE('aQxProgress[1][1]')", "SELECT('EWAHL')"});
  ASSERT_GE(l.size(), 8u) << output_;
  EXPECT_EQ(l[l.size() - 7], "{\"Kontoblatt\"}") << output_;
  EXPECT_EQ(l[l.size() - 6], ".f.") << output_;
  EXPECT_EQ(l[l.size() - 5], "\"\"") << output_;
  EXPECT_EQ(l[l.size() - 3],
            "{\"Kontoblatt\",\"Kontoblatt\",\"QxMsgBox: Verzeichnis " + path("QX5/FEHLT/NICHT/DA").string() + " nicht benutzbar !\"}")
      << output_;
  EXPECT_EQ(l[l.size() - 2], "\"U\"") << output_;
  EXPECT_EQ(l.back(), "0") << output_;
}

// A debtor's number under the general-ledger variant (as one print stack,
// and one print per account) matches no account: the clerk is told so, no
// preview of an empty stack is tried.
TEST_F(KBlatt, ARangeWithoutAccountsSaysSoInsteadOfAnEmptyPreview) {
  for (const char* vorschau : {"J", "N"}) {
    auto t = kFirma1;
    t.push_back(gedaechtnis({{"SPALTE-PERIODE-VON", "2025/01"}, {"S-KTO-VON", "10001"}, {"S-KTO-BIS", "10001"},
                             {"VORSCHAU-001", vorschau}}));
    t.push_back(lauf("01", -5, "{{'CLICK', 'Speichern'}, 13}"));
    t.push_back("GuiTestLog()");
    t.push_back("TYPE('cLiLaStapelDruck') + '/' + IF(TYPE('cLiLaStapelDruck') == 'C', cLiLaStapelDruck, '')");
    const auto l = eval(t);
    ASSERT_GE(l.size(), 2u) << output_;
    EXPECT_EQ(l[l.size() - 2],
              "{\"Kontoblatt\",\"Kontoblatt\",\"QxMsgBox: Kein Konto der Auswahl gefunden: nichts zu drucken.\"}")
        << vorschau << output_;
    // the stack is closed again
    EXPECT_TRUE(l.back() == "\"C/\"" || l.back() == "\"U/\"") << l.back();
  }
}

// From the menu entry: the form lists the variants (the one locked with
// another mark than "2" without name), Return on the first prints it, on
// the locked fifth brings "GESPERRT" and runs nothing.
TEST_F(KBlatt, TheMenuEntryListsTheVariantsPrintsAndRefusesALockedOne) {
  auto t = kFirma1;
  t.push_back(gedaechtnis({{"SPALTE-PERIODE-VON", "2025/01"}, {"VORSCHAU-001", "N"}}));
  t.push_back("aZeilen := {}, GuiTestScript({{'EVAL', 'ZWIPOS->(DBEVAL({|| AADD(aZeilen, &cNamenfeld)})), ZWIPOS->(DBGOTOP())'}, "
              "13, {'CLICK', 'Speichern'}, 65576, 65576, 65576, 65576, 13, 13, 27})");
  t.push_back("cKBlattAusgabe := 'DATEI', QxListeKBlatt()");
  t.push_back("aZeilen");
  t.push_back("GuiTestLog()");
  t.push_back("FILE(cQXTemp + 'KBLATT_4200.PDF')");
  t.push_back("TYPE('cKBlattLetzteSplitnr') + TYPE('tfUStID')");
  const auto l = eval(t);
  ASSERT_GE(l.size(), 4u) << output_;
  EXPECT_EQ(l[l.size() - 4],
            "{\"Sachkonten\",\"Sachkonten verdichtet\",\"Debitoren\",\"Kreditoren\",\"Sachkonten (gesperrt)\",\"\"}")
      << output_;
  EXPECT_NE(l[l.size() - 3].find("GESPERRT"), std::string::npos) << output_;
  EXPECT_EQ(l[l.size() - 2], ".t.") << output_;
  EXPECT_EQ(l.back(), "\"CU\"") << output_;
}

// The rows the computation appends, in record order, with every field the
// finding of the opening and merged rows touches.
constexpr const char* kSaetze =
    "aR := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'KBlatt', 'ZW', .T.), ZW->(DBEVAL({|| AADD(aR, KONTONR + PERIODE "
    "+ BELEGNR + DATUM + STR(SOLL, 12, 2) + STR(HABEN, 12, 2) + STR(ST_BETRAG, 12, 2) + GKONTO + BUCH_TEXT + "
    "BUCHSNR)})), ZW->(DBCLOSEAREA()), aR";

TEST_F(KBlatt, TheRunsOwnRowFindingGivesTheRowsOfTheIndexedPath) {
  // Two companies whose rows tie: FIRMA1 posts 1200 on FIRMA2's voucher
  // date 2025-01-20 twice (merged across the companies in variant 02), the
  // opening rows of both add up, and accounts without lines get their
  // placeholder row in each company.
  auto t = mit(kFirma1, kFirma2);
  t.insert(t.begin() + static_cast<std::ptrdiff_t>(kFirma1.size()) - 1,
           {listenBuchung("C-1", "20250120", " ", "1200", "8400", 7, "", 0, "Gleich 1"),
            listenBuchung("C-2", "20250120", " ", "8400", "1200", 3, "", 0, "Gleich 2")});
  t.push_back(gedaechtnis({{"SPALTE-PERIODE-VON", "2024/12"}, {"SPALTE-PERIODE-BIS", "2025/01"}, {"VORSCHAU-001", "N"}},
                          "KONSOLDIERT = {1, 2}"));
  ASSERT_FALSE(eval(t).empty()) << output_;
  for (const char* variante : {"01", "02"}) {
    std::vector<std::string> v = {lauf(variante, -5)};
    v.push_back(kSaetze);
    env_.set("QX_KBLATT_OHNE_SUCHE", "1");
    const auto alt = eval(v);
    const std::string altOutput = output_;
    env_.set("QX_KBLATT_OHNE_SUCHE", "0");
    const auto neu = eval(v);
    ASSERT_FALSE(alt.empty()) << altOutput;
    ASSERT_FALSE(neu.empty()) << output_;
    EXPECT_GT(alt.back().size(), 1000u) << altOutput;
    EXPECT_EQ(neu.back(), alt.back()) << variante << "\n" << output_ << "\n" << altOutput;
    if (std::string(variante) == "02") {
      EXPECT_NE(neu.back().find("Verdichtet 3"), std::string::npos) << neu.back();
    }
  }
}

// The computation reads a period's lines ahead for a group of accounts
// (QX_KBLATT_VORRAT lines at most, 0: each account walks its lines through
// the area): the rows are those of the walk whatever the group's size.
// The accounts' lines lie in many places of the tables, one is reversed,
// the opening rows carry balances, and the first two entries of 4200 name
// 1576 in their records (an order behind its records): the walk of 1576
// goes on into them and tells their lines as another's, and 4200 finds an
// entry but lists none of its lines.
TEST_F(KBlatt, TheLinesReadAheadGiveTheRowsOfTheWalk) {
  auto t = kFirma1;
  t.insert(t.end() - 1,
           {listenBuchung("M-1", "20250111", " ", "1200", "8400", 11, "", 0, "Eins"),
            listenBuchung("M-2", "20250112", "S", "4200", "1200", 23.8, "9", 3.8, "Zwei"),
            listenBuchung("M-3", "20250112", " ", "8400", "1200", 5, "", 0, "Drei"),
            listenBuchung("M-4", "20250113", " ", "1200", "8400", -11, "", 0, "Eins storniert"),
            listenBuchung("M-5", "20250114", " ", "1200", "4200", 9, "", 0, "Fuenf"),
            listenBuchung("M-6", "20250114", "S", "4200", "1200", 11.9, "9", 1.9, "Sechs"),
            // the records of the first two 4200 entries name 1576, their order entries stay
            "KTO_X->(DBSETORDER(1), DBSEEK('2025014200   ')), nX := KTO_X->(RECNO()), KTO_X->(DBSKIP()), "
            "nY := KTO_X->(RECNO()), DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202501\\QXKTO_X', 'XO', .T.), "
            "XO->(DBGOTO(nX), RLOCK()), XO->KONTONR := '1576', XO->(DBGOTO(nY), RLOCK()), XO->KONTONR := '1576', "
            "XO->(DBCOMMIT(), DBUNLOCK(), DBCLOSEAREA()), KTO_X->(DBSEEK('2025014200   '), RECNO()) == nX .AND. "
            "KTO_X->KONTONR = '1576'"});
  t.push_back(gedaechtnis({{"SPALTE-PERIODE-VON", "2024/12"}, {"SPALTE-PERIODE-BIS", "2025/01"}, {"VORSCHAU-001", "N"}}));
  const auto vorher = eval(t);
  ASSERT_GE(vorher.size(), 3u) << output_;
  ASSERT_EQ(vorher[vorher.size() - 3], ".t.") << output_;
  for (const char* variante : {"01", "02"}) {
    const std::vector<std::string> v = {
        lauf(variante, -5), kSaetze,
        "aN := {}, IF(SELECT('NEUKTO') == 0, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'NEUKTO', 'NEUKTO', .T.), nil), "
        "NEUKTO->(DBGOTOP(), DBEVAL({|| AADD(aN, KONTONR + SALDONEU + KONTOBEZ)})), aN",
        "GuiTestLog()"};
    env_.set("QX_KBLATT_VORRAT", "0");
    const auto walk = eval(v);
    const std::string walkOutput = output_;
    ASSERT_GE(walk.size(), 3u) << walkOutput;
    // the walk itself: the reversed line is listed; 4200 lists no line of
    // January, and the lines its first entries name for 1576 are told
    const std::string& zeilen = walk[walk.size() - 3];
    EXPECT_NE(zeilen.find("Eins storniert"), std::string::npos) << zeilen;
    EXPECT_EQ(zeilen.find("\"4200   01/25"), std::string::npos) << zeilen;
    EXPECT_NE(walk.back().find("2 Buchungszeile(n) ohne gueltigen Journalsatz uebergangen"), std::string::npos)
        << walkOutput;
    for (const char* gruppe : {"1", "2", "3", ""}) {
      env_.set("QX_KBLATT_VORRAT", gruppe);
      const auto r = eval(v);
      ASSERT_GE(r.size(), 3u) << output_;
      for (std::size_t i = 1; i <= 3; ++i)
        EXPECT_EQ(r[r.size() - i], walk[walk.size() - i]) << variante << " group " << gruppe << "\n" << output_;
    }
  }
}

// The output order the run puts together from the fields' bytes is the
// order ORDCREATE builds from the index's own key text, for the voucher
// order and the entry order, over two companies' rows of December and
// January (the year before the month in the key).
TEST_F(KBlatt, TheOutputOrderIsTheOrderOfItsKeyText) {
  auto t = mit(kFirma1, kFirma2);
  ASSERT_FALSE(eval(t).empty()) << output_;
  // The filter's pass gathers the keys of the output order: used when it
  // deleted no row (only booked accounts), not when it dropped accounts
  // (every account of the chart) or did not run (BEBUCHTE "N").
  struct Fall {
    const char* sortierung;
    const char* von;
    const char* bis;
    const char* bebucht;
    const char* zeilen;  // rows of the sheet, "" for any number
  } faelle[] = {
      {"0", "", "", "J", ""},         {"1", "", "", "J", ""},         {"0", "1200", "8400", "N", ""},
      {"0", "1200", "1576", "J", "8"}, {"1", "1200", "1576", "J", "8"}, {"0", "4200", "4200", "J", "3"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string(f.sortierung) + " " + f.von + "-" + f.bis + " " + f.bebucht);
    const auto r = eval(
        {gedaechtnis({{"SPALTE-PERIODE-VON", "2024/12"},
                      {"SPALTE-PERIODE-BIS", "2025/01"},
                      {"VORSCHAU-001", "N"},
                      {"S-KTO-VON", f.von},
                      {"S-KTO-BIS", f.bis},
                      {"BEBUCHTE-01", f.bebucht}},
                     "KONSOLDIERT = {1, 2}' + CHR(13) + CHR(10) + 'SORTIERUNG = " + std::string(f.sortierung)),
         lauf("01", -5),
         "DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'KBlatt', 'ZW', .F.), ZW->(ORDLISTADD(cQXTemp + 'KBlatt')), "
         "ZW->(ORDKEY(1))",
         "cA := '', ZW->(DBGOTOP(), DBEVAL({|| cA += LTRIM(STR(RECNO())) + ' '})), cA",
         "ZW->(ORDCREATE(cQXTemp + 'KBTEST', , ORDKEY(1))), cB := '', ZW->(DBGOTOP(), DBEVAL({|| cB += "
         "LTRIM(STR(RECNO())) + ' '})), cB",
         "nN := ZW->(LASTREC()), ZW->(DBCLOSEAREA()), nN"});
    ASSERT_EQ(r.size(), 6u) << output_;
    EXPECT_EQ(r[2], std::string(f.sortierung) == "0" ? "\"kontonr+right(periode,2)+left(periode,2)+datum+belegnr\""
                                                       : "\"kontonr+right(periode,2)+left(periode,2)+ein_dat+buchsnr\"");
    EXPECT_GT(r[3].size(), 4u) << r[3];
    EXPECT_EQ(r[3], r[4]);
    if (*f.zeilen) {
      EXPECT_EQ(r[5], f.zeilen);
    }
    // every row once in the run's order
    EXPECT_EQ(static_cast<std::size_t>(std::count(r[3].begin(), r[3].end(), ' ')), std::stoul(r[5])) << r[3];
  }
}

}  // namespace
}  // namespace qx::fibu::listen
