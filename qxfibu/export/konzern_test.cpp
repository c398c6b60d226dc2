// The group consolidation on the demo company through qxeval: the group
// companies' numbers and the areas set on the tests' own copy of the chart,
// QXKONSO checked against a classification of the year's journals made
// with python3-dbfread, the spreadsheet's rows, sum rows and their p1
// values read back with python3-openpyxl.
#include <string>
#include <vector>

#include "qxfibu/export/quarn_test_util.h"

namespace qx::fibu::test {
namespace {

// Company folder, year: the lines the values run must take, one per line
// "KONSONR|KONSOBER|SART|HART|KONTONR|GKONTONR|BETRAG|BUCHSNR", in the
// order of the journals; then the same read from QXKONSO.DBF.
const char* kKonso = R"PY(
import sys, os
from dbfread import DBF
firma, jahr = sys.argv[1], sys.argv[2]
kto = {r['KONTONR'].strip(): r for r in DBF(firma + '/QXKTO.DBF', encoding='cp850')}
def k(nr):
    r = kto.get(nr.strip())
    return (r['ART'] or ' ', r['KONSONR'], r['KONSOBER']) if r else (' ', '', '')
def fehlt(a):
    return (a[0] == 'S' and not a[2].strip()) or (a[0] in 'DK' and a[0] != ' ' and not a[1].strip())
erwartet = []
for p in sorted(os.listdir(firma)):
    if not (p.isdigit() and len(p) == 6 and p[:4] == jahr): continue
    f = os.path.join(firma, p, 'QXBUCH.DBF')
    if not os.path.exists(f): continue
    for n, r in enumerate(DBF(f, encoding='cp850', ignore_missing_memofile=True), 1):
        if not r['SOLL'].strip() or not r['HABEN'].strip() or r['BETRAG'] == 0: continue
        s, h = k(r['SOLL']), k(r['HABEN'])
        if fehlt(s): continue
        paar = s[0] + h[0]
        if paar in 'SS,DD,KK,DK,KD,' or fehlt(h): continue
        nr = h[1] if h[0] in 'DK' and h[0] != ' ' else s[1]
        ber = h[2] if h[0] == 'S' else s[2]
        konto, gkonto = (r['HABEN'], r['SOLL']) if paar in 'SD,SK' else (r['SOLL'], r['HABEN'])
        erwartet.append('%s|%s|%s|%s|%s|%s|%.2f|%d' % (nr.strip(), ber.strip(), s[0].strip(), h[0].strip(), konto.strip(), gkonto.strip(), r['BETRAG'], n))
ist = ['%s|%s|%s|%s|%s|%s|%.2f|%d' % (r['KONSONR'].strip(), r['KONSOBER'].strip(), r['SART'].strip(), r['HART'].strip(), r['KONTONR'].strip(), r['GKONTONR'].strip(), r['BETRAG'], r['BUCHSNR']) for r in DBF(firma + '/QXKONSO.DBF', encoding='cp850')]
if ist != erwartet: raise SystemExit('QXKONSO\n' + '\n'.join(ist) + '\nexpected\n' + '\n'.join(erwartet))
print('ok %d' % len(ist))
)PY";

// The demo company as it is: its group companies 10001 (N1) and 70001 (N2)
// and the areas of 8400, 4930 and 1200.
class KonzernDemo : public QuarnDemo {
 protected:
  std::string pruefen(const std::string& jahr) {
    os::test::writeFile(path("konso.py").string(), kKonso);
    std::string out = os::test::shellOutput("/usr/bin/python3 '" + path("konso.py").string() + "' '" +
                                            path("QX5/FIRMA1").string() + "' " + jahr + " 2>&1");
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  static std::string lauf(const std::string& jahr, const std::string& weiter = "13") {
    return "cp_datum := '31.03.2024', aDBI := {}, cJahr := '" + jahr + "', GuiTestScript({" + weiter +
           "}), Konzern_WerteErmitteln()";
  }
};

// The demo's own values, in the order of the journals: of 2024 the payment
// to N2 from the bank and the maintenance contract invoiced to N1 on
// revenue (the payment's discount on 3736 and
// the purchases on 3400, accounts without area, stay out, as do N1's
// specialist books on 8300); of 2025 N1's maintenance invoice.
TEST_F(KonzernDemo, TheDemosGroupCompaniesAndAreasGiveTheirLines) {
  auto r = evalM({"GuiTestClock(36000, '31.03.2024'), 0", lauf("2024", "13, 13")});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(pruefen("2024"), "ok 2");
  std::string t = lies("QXKONSO.DBF", {"KONSONR", "KONSOBER", "SART", "HART", "KONTONR", "GKONTONR", "BETRAG", "BUCH_TEXT"});
  EXPECT_EQ(t, "2\nN2|B-BANK|K|S|70001|1200|1749.3|Zahlung ER-2024-101\nN1|B-ERL|D|S|10001|8400|1428.0|Wartungsvertrag");
  r = evalM({"GuiTestClock(36000, '31.03.2024'), 0", lauf("2025", "13, 13")});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(pruefen("2025"), "ok 1");
  t = lies("QXKONSO.DBF", {"KONSONR", "KONSOBER", "KONTONR", "GKONTONR", "BETRAG", "BUCH_TEXT"});
  EXPECT_EQ(t, "1\nN1|B-ERL|10001|8400|1190.0|Wartung 2025");
}

class Konzern : public KonzernDemo {
 protected:
  void SetUp() override {
    KonzernDemo::SetUp();
    // two group companies (a debtor and a creditor), three areas, and a
    // March line on an account the chart does not know
    auto r = evalM({"AEVAL({{'10001', 'N1', ''}, {'10002', 'N1', ''}, {'70001', 'N2', ''}, {'8400', '', 'B-ERL'}, "
                    "{'4930', '', 'B-BUE'}, {'1200', '', 'B-BANK'}}, {|a| KTO->(DBSEEK(PADR(a[1], 7))), KTO->(RLOCK()), "
                    "KTO->KONSONR := a[2], KTO->KONSOBER := a[3], KTO->(DBUNLOCK())}), "
                    "cDirPeriode := cQXLaufwerk + cQXVerzeichniss + '202403\\', OPEN3PERIODE(), "
                    "AEVAL({{'99999', '8400', 50}, {'10001', '8400', 0}}, {|a| BUCH->(DBAPPEND()), BUCH->PERIODE := '202403', "
                    "BUCH->SOLL := a[1], BUCH->HABEN := a[2], BUCH->BETRAG := a[3], BUCH->BEL_NR := 'T-1', "
                    "BUCH->BUCH_TEXT := 'Fremd', BUCH->BUCH_2TEXT := 'konto', BUCH->(DBUNLOCK())}), CLOSEPERIODE(), 0"});
    ASSERT_EQ(r.size(), 1u) << output_;
  }
};

// The year's lines: a debtor against a revenue account, a creditor paid
// from the bank, a line on an account missing from the chart (its record
// with KONTONR the debit account and the area of the credit one); lines
// between two general-ledger accounts, of amount 0 or without keys on one
// side are left out.  The texts joined as stored; the count told right
// aligned; the statistics in [LAUF], the ten seconds' pause on the clock.
TEST_F(Konzern, TheValuesRunTakesTheLinesBetweenAGroupCompanyAndAnArea) {
  auto r = evalM({"GuiTestClock(36000, '31.03.2024'), 0", lauf("2024", "13, 13"),
                  "USED('KONSO')",
                  "INIFindNum(INIRead('QxZusatzpaketeKonzern.DBI'), 'LAUF', 'DAUER') >= 10000"});
  ASSERT_EQ(r.size(), 4u) << output_;
  const std::string out = pruefen("2024");
  ASSERT_EQ(out.substr(0, 3), "ok ") << out;
  const std::string n = out.substr(3);
  EXPECT_EQ(meldungen_, std::string(10 - n.size(), ' ') + n + " Datens\xc3\xa4tze ermittelt\n")
      << output_;
  EXPECT_EQ(r[2], ".f.");
  EXPECT_EQ(r[3], ".t.");
  const std::string einst = text("QxZusatzpaketeKonzern.DBI");
  EXPECT_NE(einst.find("DATUM               = \"31.03.2024/10:00 "), std::string::npos) << einst;
  EXPECT_NE(einst.find("RECORDS             = " + n), std::string::npos) << einst;
  const std::string t = lies("QXKONSO.DBF", {"KONSONR", "KONSOBER", "SART", "HART", "KONTONR", "GKONTONR", "BETRAG", "BUCH_TEXT"});
  EXPECT_NE(t.find("\nN1|B-ERL|D|S|10001|8400|1428.0|Wartungsvertrag"), std::string::npos) << t;
  EXPECT_NE(t.find("\nN2|B-BANK|K|S|70001|1200|1749.3|Zahlung ER-2024-101"), std::string::npos) << t;
  EXPECT_NE(t.find("\n|B-ERL||S|99999|8400|50.0|Fremd                         konto"), std::string::npos) << t;
}

// Esc in the confirmation box changes nothing; a year without periods
// leaves the table empty with nine blanks and "0"; a missing QXKONSO is
// made by the run instead of being taken for one in use.
TEST_F(Konzern, EscapeChangesNothingAndAMissingTableIsMade) {
  auto r = evalM({lauf("2024", "13, 13"), lauf("2024", "27"), "KONSO->(LASTREC())"});
  ASSERT_EQ(r.size(), 3u) << output_;
  const std::string vorher = pruefen("2024");
  ASSERT_EQ(vorher.substr(0, 3), "ok ") << vorher;
  std::filesystem::remove(firma("QXKONSO.DBF"));
  r = evalM({lauf("2031", "13, 13")});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(meldungen_, "         0 Datens\xc3\xa4tze ermittelt\n");
  EXPECT_EQ(lies("QXKONSO.DBF", {"KONTONR"}), "0");
}

// The year buttons: "+" the next year, anything else the one before.
TEST_F(Konzern, TheYearButtonsStepTheYear) {
  auto r = evalM({"cJahr := '2024', QxZusatzPaketeKonzernPeriode('+'), cJahr",
                  "QxZusatzPaketeKonzernPeriode('-'), QxZusatzPaketeKonzernPeriode('x'), cJahr"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0], "\"2025\"");
  EXPECT_EQ(r[1], "\"2023\"");
}

// Killed at any write, the values run leaves the last result whole (here
// the lines of 2024) or the new one complete (the four lines of 2025,
// from the demo's January items).
TEST_F(Konzern, ARunKilledAtAnyWriteLeavesTheOldTableOrTheNewOne) {
  auto r = evalM({lauf("2024", "13, 13")});
  ASSERT_EQ(r.size(), 1u) << output_;
  const std::string alt = lies("QXKONSO.DBF");
  ASSERT_NE(alt.substr(0, 2), "4\n");
  std::vector<std::string> zwischen;
  int abgebrochen = 0;
  bool fertig = false;
  for (int n = 1; n <= 200 && !fertig; ++n) {
    std::string out;
    const int code = qxeval({lauf("2025", "13, 13")}, out,
                            {.mitFehlern = true, .umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}});
    zwischen.push_back(lies("QXKONSO.DBF"));
    if (code == 137) {
      ++abgebrochen;
      continue;
    }
    EXPECT_EQ(code, 0) << out;
    fertig = true;
  }
  EXPECT_TRUE(fertig);
  EXPECT_GT(abgebrochen, 1);
  const std::string neu = lies("QXKONSO.DBF");
  EXPECT_EQ(neu.substr(0, 2), "4\n") << neu;
  for (std::size_t i = 0; i < zwischen.size(); ++i)
    EXPECT_TRUE(zwischen[i] == alt || zwischen[i] == neu) << "killed at write " << i + 1 << ": " << zwischen[i];
}

// The spreadsheet of the DS lines (a debtor on the debit side) with sum
// rows: N1's accounts 10001 (areas B-ERL) and 10002; row 3 the first line,
// each sum row's formula from the first row of its group (p1) to the row
// above it; then the grand total of every row that is no subtotal.
TEST_F(Konzern, TheSpreadsheetClosesEachGroupWithItsSumRow) {
  auto r = evalM({lauf("2024", "13, 13"),
                  "cSelektion := 'DS', nDruckArt := 1, CP_START := '/EXC', GuiTestScript({13}), Konzern_ExcelExport()"});
  ASSERT_EQ(r.size(), 2u) << output_;
  std::string xlsx;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.path()))
    if (e.path().filename() == "KONZERN.XLSX") xlsx = e.path().string();
  ASSERT_FALSE(xlsx.empty()) << output_;
  const std::string zeilen = os::test::shellOutput(
      "/usr/bin/python3 -c \"import openpyxl,sys\n"
      "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
      "for row in ws.iter_rows(min_row=3):\n"
      "  v=[c.value for c in row]\n"
      "  print('|'.join('' if x is None else str(x).strip() for x in (v[0],v[1],v[5],v[6],v[9],v[10])))\n\" '" +
      xlsx + "' 2>&1");
  // DS lines of 2024: 10001 to 8400 (1,428.00, 1,200.00 net), 10002 to 8400 (595.00, 500.00 net)
  EXPECT_EQ(zeilen,
            "N1|B-ERL|10001|8400|1428|1200\n"
            "|Summe Bereich B-ERL|||=SUBTOTAL(9,J3:J3)|=SUBTOTAL(9,K3:K3)\n"
            "||Summe Konto 10001||=SUBTOTAL(9,J3:J4)|=SUBTOTAL(9,K3:K4)\n"
            "N1|B-ERL|10002|8400|595|500\n"
            "|Summe Bereich B-ERL|||=SUBTOTAL(9,J6:J6)|=SUBTOTAL(9,K6:K6)\n"
            "||Summe Konto 10002||=SUBTOTAL(9,J6:J7)|=SUBTOTAL(9,K6:K7)\n"
            "Summe N1||||=SUBTOTAL(9,J3:J8)|=SUBTOTAL(9,K3:K8)\n"
            "Gesamt||||=SUBTOTAL(9,J3:J9)|=SUBTOTAL(9,K3:K9)\n")
      << output_;
  EXPECT_EQ(meldungen_, "         5 Datens\xc3\xa4tze ermittelt\nExcel-Ausgabe gespeichert: " +
                            path("QX5/TEMP/KONZERNXLS/KONZERN.XLSX").string() + "\n");
  // without sum rows the lines and the grand total alone
  r = evalM({"cSelektion := 'DS', nDruckArt := 0, CP_START := '/EXC', GuiTestScript({13}), Konzern_ExcelExport()"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(os::test::shellOutput("/usr/bin/python3 -c \"import openpyxl,sys\n"
                                  "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                  "for row in ws.iter_rows(min_row=3):\n"
                                  "  print('|'.join('' if c.value is None else str(c.value).strip() for c in row[:10]))\n\" '" +
                                  xlsx + "' 2>&1"),
            "N1|B-ERL|202403|AR-2024-005|20240318|10001|8400|Schmidt & Partner KG|Erl\xc3\xb6se 19 % USt|1428\n"
            "N1|B-ERL|202403|AR-2024-004|20240308|10002|8400|Weber Elektro e.K.|Erl\xc3\xb6se 19 % USt|595\n"
            "Gesamt|||||||||=SUBTOTAL(9,J3:J4)\n");
  // a selection no line has writes the sheet's frame and says so
  r = evalM({"cSelektion := 'XX', nDruckArt := 1, GuiTestScript({13}), Konzern_ExcelExport()"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(meldungen_, "Keine Daten vorhanden !\n");
}

// From the menu (Z/K through the dispatcher): the form's year button and
// its values run; leaving the form saves the five choices, and the
// statistics of the values run stay beside them.  A settings file without
// DRUCKART gives print kind 0, not the default.
TEST_F(Konzern, TheMenuRunsTheFormAndSavesItsChoices) {
  os::test::writeFile(firma("QxZusatzpaketeKonzern.DBI"), "[VARIABLEN]\r\nJAHR=\"2023\"\r\nSELEKTION=\"KS\"\r\n");
  auto r = evalM({"GuiTestClock(36000, '31.03.2024'), cp_datum := '31.03.2024', GuiTestScript({{'CLICK', 'JAHRPLUS'}, "
                  "{'CLICK', 'WERTE'}, 13, 13, {'CLICK', 'SCHLIESSEN'}}), QxZusatzpaketeKonzern()"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "0") << output_;
  EXPECT_EQ(meldungen_, "         5 Datens\xc3\xa4tze ermittelt\n") << output_;
  const std::string einst = text("QxZusatzpaketeKonzern.DBI");
  for (const char* z : {"JAHR                = \"2024\"", "SELEKTION           = \"KS\"", "DRUCKART            = 0",
                        "RECORDS             = 5", "TITEL               = \"\""})
    EXPECT_NE(einst.find(z), std::string::npos) << z << "\n" << einst;
  EXPECT_EQ(pruefen("2024").substr(0, 3), "ok ");
}

}  // namespace
}  // namespace qx::fibu::test
