// The cost-allocation sheet evaluated on the demo company without its
// bookings, with ledger and cost-journal lines of the test's own in
// 2024/02 and 2024/03 and a definition with the columns 100 and 200 and
// the rows 4210 and 4930.  The spreadsheet runs through the interpreter in
// process (EXCEL-INTERN on); its workbook is read back by openpyxl, its
// data table by dbfread, and the cells are checked against the sums a
// Python reading of the same journals computes.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/excel_testutil.h"
#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::test {
namespace {

struct Zeile {
  const char* periode;
  const char* soll;
  const char* haben;
  double betrag;
  const char* stSH;
  double steuer;
  const char* kst;
  const char* ktraeger;
};

std::string zahl(double d) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", d);
  return b;
}

std::string buchung(const Zeile& z) {
  return std::string("cDirPeriode := 'R:\\QX5\\FIRMA1\\") + z.periode + "\\', opendbf('QXBUCH', 'T'), " +
         "T->(DBAPPEND()), T->PERIODE := '" + z.periode + "', T->SOLL := '" + z.soll + "', T->HABEN := '" + z.haben +
         "', T->BETRAG := " + zahl(z.betrag) + ", T->ST_SH := '" + z.stSH + "', T->ST_BETRAG := " + zahl(z.steuer) +
         ", T->KST := '" + z.kst + "', T->KTRAEGER := '" + z.ktraeger + "', T->BEL_NR := 'B', T->(DBCOMMIT()), "
         "closedbf('T')";
}

// A cost-journal line of 2024/03 (the period's journal made by its first
// opening).
std::string kostenZeile(const char* art, const char* kst, double betrag, const char* ktr = "") {
  return std::string("cPeriode := '202403', cSperre := '', KLR_OPENPERIODE(0, .T.), BUCH->(DBAPPEND()), "
                     "BUCH->PERIODE := '202403', BUCH->SOLL := '") + art + "', BUCH->KST := '" + kst +
         "', BUCH->KTRAEGER := '" + ktr + "', BUCH->BETRAG := " + zahl(betrag) +
         ", BUCH->(DBCOMMIT()), KLR_CLOSEPERIODE()";
}

// The ledger lines: tax on the debit side, a transfer between two rows, a
// split cost centre (900: 60 % to 100, 40 % to 200), a cent split, tax on
// the credit side, a cost centre that is no column (300), an account that
// is no row (4650), a February line and lines with cost units.
const Zeile kZeilen[] = {
    {"202403", "4930", "70000", 119, "S", 19, "100", ""},  {"202403", "4210", "4930", 50, "", 0, "200", ""},
    {"202403", "4930", "1200", 100.05, "", 0, "900", ""},  {"202403", "4930", "1200", 0.01, "", 0, "900", ""},
    {"202403", "4210", "4930", 119, "H", 19, "100", ""},   {"202403", "4930", "1200", 70, "", 0, "300", ""},
    {"202403", "4650", "1200", 80, "", 0, "100", ""},      {"202402", "4930", "1200", 500, "", 0, "100", ""},
    {"202403", "4210", "1200", 7, "", 0, "100", "12"},      {"202403", "4210", "1200", 8, "", 0, "100", "123"},
    {"202403", "4210", "1200", 9, "", 0, "100", "13"},
};

// The master data the tests add: the split cost centres 900 (keys 60/40)
// and the cost types 4210 and 4650, the group PERS of 4210 and 4930 (and
// its long sibling), the cost unit 12 with its budget.
const char* kStamm =
    "INFO->(DBSETORDER(1)), AEVAL({{'KO', '900', '', 'Umlage', 'Aufteilung'}, {'K1', '900', '100', '60.00', ''}, "
    "{'K1', '900', '200', '40.00', ''}}, {|a| INFO->(DBAPPEND()), INFO->ART := a[1], INFO->KEY1 := a[2], "
    "INFO->KEY2 := a[3], INFO->TEXT1 := a[4], INFO->TEXT2 := a[5], INFO->(DBUNLOCK())}), "
    "AEVAL({'4210', '4650', '4930'}, {|c| IF(KOART->(DBSEEK(PADR(c, 7))), nil, (KOART->(DBAPPEND()), "
    "KOART->NUMMER := c, KOART->BEZEICH := 'Art ' + c, KOART->(DBUNLOCK())))}), "
    "KOGRUPPE->(DBAPPEND()), KOGRUPPE->ART := 'A', KOGRUPPE->NUMMER := 'PERSONALKOSTEN1', "
    "KOGRUPPE->BEZEICH := 'Personal', KOGRUPPE->(DBUNLOCK()), "
    "AEVAL({'4210', '4930'}, {|c| ZUORD->(DBAPPEND()), ZUORD->ART := 'A', ZUORD->KEY1 := 'PERSONALKOSTEN1', "
    "ZUORD->KEY2 := c, ZUORD->(DBUNLOCK())}), "
    "KOTRAEGER->(DBAPPEND()), KOTRAEGER->NUMMER := '12', KOTRAEGER->BUDGET := 5000, KOTRAEGER->(DBUNLOCK()), .T.";

// The definition "Hauptbogen": columns 100 and 200, rows 4210 and 4930.
std::string definition(const std::vector<std::string>& spalten = {"100", "200"},
                       const std::vector<std::string>& zeilen = {"4210", "4930"}) {
  std::string t = "opendbf('QXK_BABP', 'BABPOS'), opendbf('QXK_BABK', 'BABKOPF'), BABKOPF->(DBAPPEND()), "
                  "BABKOPF->KENNUNG := '001100000', BABKOPF->POSNR := '  1', BABKOPF->BEZEICH := 'Hauptbogen', "
                  "BABKOPF->(DBUNLOCK()), AEVAL({";
  bool erst = true;
  for (const auto& s : spalten) t += std::string(erst ? "" : ", ") + "{'S', '" + s + "'}", erst = false;
  for (const auto& z : zeilen) t += std::string(erst ? "" : ", ") + "{'A', '" + z + "'}", erst = false;
  return t + "}, {|a| BABPOS->(DBAPPEND()), BABPOS->BABKENN := '001100000', BABPOS->ART := a[1], "
             "BABPOS->NUMMER := a[2], BABPOS->(DBUNLOCK())}), BABPOS->(DBCOMMIT()), BABKOPF->(DBGOTOP()), .T.";
}

// The run: the selection memory's range, the mask's extra values, Speichern.
std::string lauf(const std::string& von, const std::string& bis, const std::string& maske = "") {
  return "aINIFirma := INISet(aINIFirma, 'PARAMETER', 'EXCEL-INTERN', 'ON'), "
         "INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-VON = \"" + von + "\"' + CHR(13) + "
         "CHR(10) + 'SPALTE-PERIODE-BIS = \"" + bis + "\"' + CHR(13) + CHR(10)), 'QXKLRBAB.DBI'), "
         "GuiTestScript({" + maske + (maske.empty() ? "" : ", ") + "{'CLICK', 'Speichern'}, 13}), Bab_Excel()";
}

// The Python reading of the journals: per cost type of the rows and column
// cost centre, each ledger side net of the tax on its side (credit
// negative), the cost journal's debit side, a split centre's share to the
// cent in its receiver's column and the last share the rest.
const char* kOrakel = R"PY(
import sys
from dbfread import DBF
d = sys.argv[1]
zeilen, spalten = sys.argv[2].split(','), sys.argv[3].split(',')
keys, geteilt = {}, set()
for r in DBF(d + '/QXINFO.DBF', encoding='cp850'):
    if r['ART'] == 'KO' and r['TEXT2'].startswith('Aufteil'):
        geteilt.add(r['KEY1'].strip())
    if r['ART'] == 'K1':
        keys.setdefault(r['KEY1'].strip(), []).append((r['KEY2'].strip(), float(r['TEXT1'][:5])))
keys = {k: v for k, v in keys.items() if k in geteilt}
summe = {}
def rein(art, kst, b):
    art, kst = art.strip(), kst.strip()
    if art not in zeilen or not kst:
        return
    if kst in keys:
        ks = keys[kst]; rest = b
        for i, (z, p) in enumerate(ks):
            a = round(b * p / 100 + (1e-9 if b >= 0 else -1e-9), 2)
            if i == len(ks) - 1 and abs(sum(q for _, q in ks) - 100) < 0.005:
                a = round(rest, 2)
            rest -= a
            if z in spalten:
                summe[(art, z)] = summe.get((art, z), 0) + a
    elif kst in spalten:
        summe[(art, kst)] = summe.get((art, kst), 0) + b
for r in DBF(d + '/202403/QXBUCH.DBF', encoding='cp850'):
    b, st = float(r['BETRAG']), float(r['ST_BETRAG'])
    rein(r['SOLL'], r['KST'], b - (st if r['ST_SH'] == 'S' else 0))
    rein(r['HABEN'], r['KST'], -(b - (st if r['ST_SH'] == 'H' else 0)))
for r in DBF(d + '/202403/QXK_BU.DBF', encoding='cp850'):
    rein(r['SOLL'], r['KST'], float(r['BETRAG']))
print(' '.join('%s/%s=%.2f' % (a, k, summe.get((a, k), 0)) for a in zeilen for k in spalten))
)PY";

// The workbook's cells, the script and the Python reading of the journals
// of a company on R:.
template <class Basis>
class BabPruefung : public Basis {
 protected:
  std::string mappe(const std::string& zellen) { return mappeZellen(this->path("QX5/TEMP/BABXLS/BAB.XLSX"), zellen); }
  std::string skript() { return os::test::readFile(this->path("QX5/TEMP/BABXLS/BAB.QXS")); }
  std::string orakel(const std::string& zeilen, const std::string& spalten) {
    os::test::writeFile(this->path("orakel.py").string(), kOrakel);
    return os::test::shellOutput("/usr/bin/python3 '" + this->path("orakel.py").string() + "' '" +
                                 this->path("QX5/FIRMA1").string() + "' " + zeilen + " " + spalten + " 2>&1");
  }
};

class KostenBabLauf : public BabPruefung<OhneBuchungen<firma::test::FirmaDemo>> {
 protected:
  std::vector<std::string> vorbereitet(const std::vector<std::string>& danach, bool zeilen = true) {
    std::vector<std::string> t = {"cp_sbnr := '001', cp_datum := '15.03.2024', KLR_OpenDBF(), " + std::string(kStamm)};
    if (zeilen) {
      for (const Zeile& z : kZeilen) t.push_back(buchung(z));
      t.push_back(kostenZeile("4930", "200", 25));
      t.push_back(kostenZeile("4930", "900", 10));
    }
    t.insert(t.end(), danach.begin(), danach.end());
    return eval(t);
  }
};

// The demo company with its bookings.
using KostenBabDemo = BabPruefung<FibuDemo>;

// The demo's own sheet "Kostenstellen März" over the demo's March: 4210
// takes the cost journal's 750.00 rent on 100 and the ledger's 500.00 rent
// for the cost unit P-1000 on 200; 4930 on 100 the ledger's two net
// 100.00 (107.00 with 7 %, 119.00 with 19 % input tax) and 60.00 of the
// split 900's 100.00, on 200 its 40.00 and the cost journal's 120.00.
// The cells are the journals' sums as Python reads them.
TEST_F(KostenBabDemo, TheDemosSheetIsTheMarchOfBothJournals) {
  const auto l = eval({"cp_sbnr := '001', cp_datum := '15.03.2024', KLR_OpenDBF(), opendbf('QXK_BABP', 'BABPOS'), "
                       "opendbf('QXK_BABK', 'BABKOPF'), BABKOPF->(DBGOTOP()), TRIM(BABKOPF->BEZEICH)",
                       lauf("202403", "202403") + ", 'fertig'"});
  ASSERT_EQ(l.size(), 2u) << output_;
  EXPECT_EQ(l[0], "\"Kostenstellen M\xC3\xA4rz\"") << output_;
  EXPECT_EQ(orakel("4210,4930", "100,200"), "4210/100=750.00 4210/200=500.00 4930/100=260.00 4930/200=160.00\n");
  EXPECT_EQ(mappe("A4,C4,D4,A5,C5,D5,C6,D6"), "4210|750.00|500.00|4930|260.00|160.00|=SUM(C4:C5)=1010.00|"
                                               "=SUM(D4:D5)=660.00")
      << output_ << skript();
}

TEST_F(KostenBabLauf, TheSheetsCellsAreTheJournalsSumsPerCostTypeAndColumn) {
  const auto l = vorbereitet({definition(), lauf("202403", "202403") + ", 'fertig'", "GuiTestLog()"});
  ASSERT_GE(l.size(), 2u) << output_;
  // 4210: 119.00 on 100 (the tax on the credit side), 50.00 on 200; the
  // cost unit lines 7 + 8 + 9 on 100.  4930: 100.00 - 100.00 + 60.03 +
  // 0.01 + 6.00 on 100, -50.00 + 40.02 + 0.00 + 25.00 + 4.00 on 200.
  EXPECT_EQ(orakel("4210,4930", "100,200"), "4210/100=143.00 4210/200=50.00 4930/100=66.04 4930/200=19.02\n");
  // Rows 2 and 3 the cost centres, the two blank records, then 4210 and
  // 4930 in rows 4 and 5; the column sums in row 6 (n + 2 with n = 4), the
  // totals in column E, the budget in row 8, the difference in row 10.
  EXPECT_EQ(mappe("A1,C1,C2,D2,C3,E2,A4,B4,C4,D4,A5,C5,D5,E4,E5,B6,C6,D6,E6,B8,E8,B10,E10"),
            "KONTONR|BETRAG001|100|200|Verwaltung Büro|GESAMT|4210|Art 4210|143.00|50.00|4930|66.04|19.02|"
            "=SUM(C4:D4)=193.00|=SUM(C5:D5)=85.06|GESAMT|=SUM(C4:C5)=209.04|=SUM(D4:D5)=69.02|"
            "=SUM(C6:D6)=278.06|Budget|0,00|Differenz|=+E8-E6=-278.06")
      << output_ << skript();
  // The run remembers its range.
  EXPECT_EQ(last({"aD := INIRead('QXKLRBAB.DBI'), INIFind(aD, 'WERTE', 'SPALTE-PERIODE-VON') + '|' + "
                  "INIFind(aD, 'WERTE', 'SPALTE-PERIODE-BIS')"}),
            "\"202403|202403\"");
}

// The script line by line for the definition of one column: its cost
// centre in C, the totals, "GESAMT" and the budget in D; the cost-unit
// range "12" takes 12 and 123 but not 13, and brings the budget of 12.
TEST_F(KostenBabLauf, TheScriptOfOneColumnWithACostUnitRangeAndItsBudget) {
  const auto l = vorbereitet({definition({"100"}, {"4210"}),
                              lauf("202403", "202403", "13, 13, '12'") + ", 'fertig'"});
  ASSERT_GE(l.size(), 1u) << output_;
  const std::string erwartet =
      "USE R:\\QX5\\TEMP\\BABXLS\\BABEXC.DBF\r\n"
      "RANGE {\"A1:B1\",\"FONT\",\"Bold\",.t.}\r\n"
      "DEFINIERE {\"C\",\"2\",\"2\",\"@\"}\r\n"
      "RANGE {\"C2\",\"VALUE\",\"100\"}\r\n"
      "RANGE {\"C3\",\"VALUE\",\"Verwaltung B\xFCro\"}\r\n"
      "RANGE {\"C5\",\"VALUE\",\"=SUMME(C4:C4)\"}\r\n"
      "RANGE {\"A3:C3\",\"HorizontalAlignment\",3}\r\n"
      "RANGE {\"A3:D3\",\"FONT\",\"Bold\",.t.}\r\n"
      "RANGE {\"A3:D3\",\"FONT\",\"Size\",12}\r\n"
      "RANGE {\"D4\",\"VALUE\",\"=SUMME(C4:C4)\"}\r\n"
      "RANGE {\"D2\",\"Value\",\"GESAMT\"}\r\n"
      "RANGE {\"B5\",\"Value\",\"GESAMT\"}\r\n"
      "RANGE {\"D5\",\"VALUE\",\"=SUMME(C5:C5)\"}\r\n"
      "RANGE {\"B7\",\"Value\",\"Budget\"}\r\n"
      "DEFINIERE {\"D\",\"7\",\"7\",\"x.xx0,00\"}\r\n"
      "RANGE {\"D7\",\"VALUE\",\"5000,00\"}\r\n"
      "RANGE {\"B9\",\"Value\",\"Differenz\"}\r\n"
      "RANGE {\"D9\",\"VALUE\",\"=+D7-D5\"}\r\n"
      "RANGE {\"B5:D9\",\"FONT\",\"Bold\",.t.}\r\n"
      "RANGE {\"D3:D9\",\"FONT\",\"Bold\",.t.}\r\n"
      "RANGE {\"D5\",\"FONT\",\"Size\",14}\r\n"
      "RANGE {\"D7\",\"FONT\",\"Size\",14}\r\n"
      "RANGE {\"D9\",\"FONT\",\"Size\",14}\r\n"
      "AUTOFIT {\"A:D\"}\r\n";
  EXPECT_EQ(skript(), erwartet) << output_;
  EXPECT_EQ(mappe("A4,C4,D4"), "4210|15.00|=SUM(C4:C4)=15.00") << output_;
}

// Group mode: a row per cost-type group, its number whole (15
// characters), the cost types without group (4650) in the row with an
// empty number, which gets no row total.  25 columns put the totals into
// AB.  A name beginning with "=" and holding quotes reaches the sheet as
// text.
TEST_F(KostenBabLauf, GroupRowsKeepTheirWholeNumberAndManyColumnsGoPastZ) {
  std::vector<std::string> spalten = {"100", "200"};
  for (int i = 0; i < 23; ++i) spalten.push_back("K" + std::to_string(10 + i));
  const auto l = vorbereitet(
      {"KOSTELLE->(DBSEEK('200')), KOSTELLE->(RLOCK()), KOSTELLE->BEZEICH := '=1+1 \"Lager\" ' + CHR(39) + 'Ost' + CHR(39) + CHR(13) + CHR(10), "
       "KOSTELLE->(DBUNLOCK()), .T.",
       definition(spalten, {"4210", "4930", "4650"}), lauf("202403", "202403", "13, 13, 13, 13, 13, 13, 'J'") + ", 'fertig'"});
  ASSERT_GE(l.size(), 2u) << output_;
  // The row without group (4650's 80.00 on 100) after the two empty
  // records, in the column sums but without a row total; the group's row
  // under its whole number.
  EXPECT_EQ(mappe("A4,C4,A5,B5,C5,D5,C6,AB2,AB4,AB5,AA1,D3"),
            "|80.00|PERSONALKOSTEN1|Personal|209.04|69.02|=SUM(C4:C5)=289.04|GESAMT||=SUM(C5:AA5)=278.06|"
            "BETRAG025|=1+1 \"Lager\" 'Ost'==1+1 \"Lager\" 'Ost'")
      << output_ << skript();
  // The name is a text cell (openpyxl's type "s"), not a formula ("f").
  EXPECT_EQ(os::test::shellOutput("/usr/bin/python3 -c \"import openpyxl, sys; "
                                  "print(openpyxl.load_workbook(sys.argv[1]).active['D3'].data_type)\" '" +
                                  path("QX5/TEMP/BABXLS/BAB.XLSX").string() + "' 2>&1"),
            "s\n");
  const std::string s = skript();
  EXPECT_EQ(s.find("RANGE {\"AB4\""), std::string::npos) << s;
  EXPECT_NE(s.find("RANGE {\"AB5\",\"VALUE\",\"=SUMME(C5:AA5)\"}"), std::string::npos) << s;
}

// Two companies: FIRMA2 gets FIRMA1's cost tables and code table (its
// register names FIRMA1's period folders), with the cost type 4210 named
// otherwise; the sheet sums both into the cells of the current company's
// definition (each cell twice), and the current company's master tables
// are open afterwards.  Without QXEXCEL_KLR_BAB.INI the output stops with
// its message.
TEST_F(KostenBabLauf, AConsolidatedSheetSumsBothCompaniesAndKeepsTheOwnTables) {
  vorbereitet({"KLR_OpenDBF(), .T."});
  namespace fs = std::filesystem;
  for (const auto& e : fs::directory_iterator(path("QX5/FIRMA1"))) {
    const std::string n = e.path().filename().string();
    if (n.rfind("QXK_", 0) == 0 || n.rfind("QXINFO", 0) == 0)
      fs::copy_file(e.path(), path("QX5/FIRMA2") / n, fs::copy_options::overwrite_existing);
  }
  const auto l = eval(
      {"opendbf('QXK_ART', 'X', '', .T., 'R:\\QX5\\FIRMA2\\'), X->(DBSEEK('4210')), X->(RLOCK()), "
       "X->BEZEICH := 'Andere', X->(DBUNLOCK()), closedbf('X'), KLR_OpenDBF(), " + definition(),
       lauf("202403", "202403", "{'EVAL', 'aKonsoldiert := {1, 2}'}") + ", KOART->(DBSEEK('4210')), TRIM(KOART->BEZEICH)",
       "FERASE(cQXLaufwerk + cQXVerzeichniss + 'QXEXCEL_KLR_BAB.INI'), FERASE(cQXTemp + 'BABXLS\\BAB.QXS'), " +
           lauf("202403", "202403") + ", FILE(cQXTemp + 'BABXLS\\BAB.QXS')",
       "GuiTestLog()"});
  ASSERT_GE(l.size(), 4u) << output_;
  const std::size_t n = l.size();
  EXPECT_EQ(l[n - 3], "\"Art 4210\"") << output_;
  EXPECT_EQ(mappe("A4,C4,D4,A5,C5,D5"), "4210|286.00|100.00|4930|132.08|38.04") << output_;
  EXPECT_EQ(l[n - 2], ".f.") << output_;
  EXPECT_NE(l[n - 1].find("QXEXCEL_KLR_BAB.INI  fehlt ! "), std::string::npos) << output_;
}

TEST_F(KostenBabLauf, ADefinitionWithoutRowsOrColumnsAndEscapeWriteNothing) {
  const auto l = vorbereitet(
      {definition({"100"}, {}), lauf("202403", "202403"), "GuiTestLog()",
       "BABPOS->(DBAPPEND()), BABPOS->BABKENN := '001100000', BABPOS->ART := 'A', BABPOS->NUMMER := '4930', "
       "BABPOS->(DBUNLOCK()), BABPOS->(DBGOTOP()), BABPOS->(DBEVAL({|| IF(ART == 'S', (RLOCK(), BABKENN := '', "
       "DBUNLOCK()), nil)})), " + lauf("202403", "202403"),
       "GuiTestLog()", "GuiTestScript({27}), FERASE('R:\\QX5\\FIRMA1\\QXKLRBAB.DBI'), Bab_Excel(), "
       "FILE('R:\\QX5\\FIRMA1\\QXKLRBAB.DBI') .OR. FILE(cQXTemp + 'BABXLS\\BAB.QXS')"},
      false);
  ASSERT_GE(l.size(), 5u) << output_;
  const std::size_t n = l.size();
  EXPECT_NE(l[n - 4].find("Kostenart nicht zugeordnet !"), std::string::npos) << output_;
  EXPECT_NE(l[n - 2].find("Kostenstelle nicht zugeordnet !"), std::string::npos) << output_;
  EXPECT_EQ(l[n - 1], ".f.") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
