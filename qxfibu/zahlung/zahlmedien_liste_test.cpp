// The payment list of a run through qxeval on the demo company: the mask's
// sort and selection stored over a fresh read of the shared settings file,
// the lines without payment or item left out, the order of the invoice
// numbers, the shown document number, read back with pdftotext.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

// First step of both invoice payment tests: the table has to be created and opened under the alias
// SZAHL before listenZeile can append to it. As t[0] it takes r[0], so the results of the calls
// under test begin after the setup lines.
const char* kListeLauf =
    "QxFibuTabelle('QXSZAHL', 'R:\\QX5\\FIRMA1\\', .T.), "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), cp_datum := '15.01.2025', cp_para := '', "
    "cListeKZAusgabe := 'DATEI', .T.";

// An item (number, the payee's number) and its line; satznr .F. leaves the line without its item.
std::string listenZeile(const char* konto, const char* nr, const char* fremd, double zahlung, bool satznr = true) {
  // The RECH record is appended first and stays current, because SATZNR is taken from its RECNO()
  // as a six-character text. std::to_string writes six decimals, so 20.5 enters the expression as
  // 20.500000.
  return std::string("RECH->(DBAPPEND()), RECH->ART := 'K', RECH->FART := 'R', RECH->NUMMER := '") + nr +
         "', RECH->FREMDNR := '" + fremd + "', RECH->KONTONR := '" + konto + "', RECH->BETRAG := " +
         std::to_string(zahlung) + ", RECH->(DBUNLOCK()), SZAHL->(DBAPPEND()), SZAHL->SATZNR := " +
         (satznr ? "STR(RECH->(RECNO()), 6)" : "''") + ", SZAHL->KONTONR := '" + konto +
         "', SZAHL->RECH_NR := '" + nr + "', SZAHL->RECHART := 'K', SZAHL->ZAHLUNG := " + std::to_string(zahlung) +
         ", SZAHL->(DBUNLOCK()), .T.";
}

// Joins the logged entries into one text, so a test can search it for a message wherever it stands
// in the log.
const char* kListeLog = "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL";

class ZahlmedienListe : public FibuDemo {
 protected:
  // Gives the list as text, or "(kein PDF)" when none was written, so that a failed comparison
  // shows the reason. Error output of pdftotext is folded into the text for the same purpose.
  std::string pdf() {
    const auto p = path("QX5/TEMP/ZAHLLISTE.PDF");
    if (!std::filesystem::exists(p)) return "(kein PDF)";
    return os::test::shellOutput("pdftotext -layout '" + p.string() + "' - 2>&1");
  }
  // Binary mode keeps padding and line ends as they stand in the file. A file that can't be opened
  // gives an empty text.
  std::string lesen(const char* rel) {
    std::ifstream in(path(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// Z-9 is appended before B-2, so finding them the other way round shows that the list was sorted
// and not just printed in table order.
TEST_F(ZahlmedienListe, TheListInInvoiceOrderWithTheSettingsStoredOverAFreshRead) {
  const std::vector<std::string> t = {
      kListeLauf,
      listenZeile("70000", "Z-9", "", 100),
      listenZeile("70001", "B-2", "F-77", 20.5),
      listenZeile("70000", "A-0", "", 0),
      listenZeile("70001", "A-1", "", 5, false),
      // Esc: nothing stored, nothing printed
      "GuiTestScript({27}), QxListeKZ()",
      "FILE('R:\\QX5\\FIRMA1\\QXLISTEKZDRUCK.INI')",
      // another clerk stores a key while the mask is open: it stays
      "GuiTestScript({{'EVAL', \"INIWrite(INISet({}, 'ANDERE', 'X', '1'), 'R:\\\\QX5\\\\FIRMA1\\\\QXLISTEKZDRUCK.INI')\"}, "
      "'3', 13, 'Januar', 65657}), QxListeKZ()",
      "aI := INIRead('R:\\QX5\\FIRMA1\\QXLISTEKZDRUCK.INI'), INIFind(aI, 'EINGABEMASKE', 'SORTIERUNG') + '|' + "
      "INIFind(aI, 'EINGABEMASKE', 'SELECTION') + '|' + INIFind(aI, 'ANDERE', 'X')",
  };
  // The steps share one run, so tables, variables and files of earlier steps are there for later
  // ones, and r[i] belongs to t[i].
  const auto r = eval(t);
  // Stops here when a step is missing its result, as the indexes below would otherwise reach past
  // the end.
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[5], "0") << output_;
  EXPECT_EQ(r[6], ".f.") << output_;
  EXPECT_EQ(r[7], "0") << output_;
  // The third part is the key written by the EVAL step while the mask was open. It would be lost
  // if the mask wrote back the settings it had read on opening.
  EXPECT_EQ(r[8], "\"3|Januar|1\"") << output_;
  // the selection is held 99 characters wide
  EXPECT_NE(lesen("QX5/FIRMA1/QXLISTEKZDRUCK.INI").find("Januar" + std::string(93, ' ') + "\""), std::string::npos)
      << lesen("QX5/FIRMA1/QXLISTEKZDRUCK.INI");
  const std::string p = pdf();
  EXPECT_NE(p.find("Zahlungsliste Januar"), std::string::npos) << p;
  EXPECT_NE(p.find("15.01.2025"), std::string::npos) << p;
  const std::size_t b = p.find("F-77"), z = p.find("Z-9");
  // Both positions must be real before they are compared: npos is the largest size_t and would
  // make the comparison meaningless.
  ASSERT_TRUE(b != std::string::npos && z != std::string::npos) << p;
  // B-2 before Z-9; B-2 shows the payee's number, Z-9 its own
  EXPECT_LT(b, z) << p;
  EXPECT_NE(p.find("DE62500105175407324219"), std::string::npos) << p;
  EXPECT_NE(p.find("20,50"), std::string::npos) << p;
  EXPECT_NE(p.find("100,00"), std::string::npos) << p;
  // A-0 has an item but pays 0; A-1 pays 5 but has an empty SATZNR. Each fails just one of the two
  // conditions.
  EXPECT_EQ(p.find("A-0"), std::string::npos) << p;
  EXPECT_EQ(p.find("A-1"), std::string::npos) << p;
  EXPECT_EQ(p.find("B-2"), std::string::npos) << p;
}

// Combines the two kinds of line that are left out, so the list ends up empty although SZAHL has
// records.
TEST_F(ZahlmedienListe, NoLineWithAPaymentAndAnItemGivesNoList) {
  const std::vector<std::string> t = {
      kListeLauf,
      listenZeile("70000", "A-0", "", 0),
      listenZeile("70001", "A-1", "", 5, false),
      "GuiTestLog(), GuiTestScript({65657}), QxListeKZ()",
      kListeLog,
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_NE(r[4].find("Keine Daten vorhanden !"), std::string::npos) << r[4];
  // The message alone isn't enough: no empty PDF may be left behind either.
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/ZAHLLISTE.PDF")));
}

}  // namespace
}  // namespace qx::fibu::test

#include "qxfibu/common/excel_testutil.h"

namespace qx::fibu::test {
namespace {

// Checks the export twice: the instructions in KZ.QXS and the finished cells in KZ.XLSX.
TEST_F(ZahlmedienListe, TheSpreadsheetHasARowPerListedLineAndItsTotals) {
  const std::vector<std::string> t = {
      kListeLauf,
      listenZeile("70000", "Z-9", "", 100),
      listenZeile("70001", "B-2", "F-77", 20.5),
      listenZeile("70000", "A-0", "", 0),
      // F4: the spreadsheet; the interpreter's box naming the workbook
      "GuiTestLog(), GuiTestScript({{'CLICK', 'Excel'}, 13}), QxListeKZ()",
      kListeLog,
      "STRTRAN(QxMemoRead(cQXTemp + 'KZ.QXS'), CHR(13) + CHR(10), '|')",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_NE(r[5].find("Excel-Ausgabe gespeichert"), std::string::npos) << r[5];
  // three records (the first empty): the totals in row 5 over rows 3 and 4
  EXPECT_NE(r[6].find("RANGE {\"F5\",\"VALUE\",\"=SUMME(F3:F4)\"}"), std::string::npos) << r[6];
  // The cells come back in the order asked for, joined by bars. Row 4 shows F-77 in place of B-2,
  // as in the print, and the total is 100.00 + 20.50 = 120.50. The German SUMME of the
  // instructions has become SUM in the workbook.
  const std::string m = mappeZellen(path("QX5/TEMP/KZ.XLSX"), "A3,C3,D3,F3,H3,I3,A4,C4,F4,F5");
  EXPECT_EQ(m, "70000|Z-9|DE43100700000123456700|100.00|100.00|100.00|70001|F-77|20.50|=SUM(F3:F4)=120.50") << m;
}

}  // namespace
}  // namespace qx::fibu::test

namespace qx::fibu::test {
namespace {

// Counterpart of kListeLauf for the table SONSZ. RECH isn't involved here, since these lines carry
// name and numbers themselves.
const char* kSonszLauf =
    "QxFibuTabelle('QXSONSZ', 'R:\\QX5\\FIRMA1\\', .T.), "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSONSZ.DBF', 'SONSZ', .F.), cp_datum := '15.01.2025', "
    "cListeSZAusgabe := 'DATEI', .T.";

std::string sonszZeile(const char* soll, const char* name, const char* beleg, const char* rech, double zahlung) {
  return std::string("SONSZ->(DBAPPEND()), SONSZ->SOLL := '") + soll + "', SONSZ->NAME1 := '" + name +
         "', SONSZ->BEL_NR := '" + beleg + "', SONSZ->RECH_NR := '" + rech + "', SONSZ->ZAHLUNG := " +
         std::to_string(zahlung) + ", SONSZ->(DBUNLOCK()), .T.";
}

// The data tells the orders apart: by debit account 4210 (VERMIETER) precedes 4930 (STADTWERKE),
// by invoice R-2 (STADTWERKE) precedes R-3 (VERMIETER).
TEST_F(ZahlmedienListe, OtherPaymentsAreListedByTheChosenOrderAndEachCallStartsWithTheDebitAccount) {
  // The first PDF is renamed to SZ3.PDF between the calls because the next list is written under
  // the same name and would replace it.
  const std::vector<std::string> t = {
      kSonszLauf,
      sonszZeile("4930", "STADTWERKE", "SZ-1", "R-2", 80),
      sonszZeile("4210", "VERMIETER", "SZ-2", "R-3", 1500),
      sonszZeile("1000", "NULLZAHLUNG", "SZ-3", "R-1", 0),
      // sort 3: by invoice, R-2 before R-3
      "GuiTestScript({'3', 65657}), QxListeSZ()",
      "FRENAME(cQXTemp + 'SONSTZAHL.PDF', cQXTemp + 'SZ3.PDF') == 0",
      // the next call starts with the debit account again
      "GuiTestScript({65657}), QxListeSZ()",
      "GuiTestLog(), GuiTestScript({{'CLICK', 'Excel'}, 13}), QxListeSZ()",
      "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL",
      "STRTRAN(QxMemoRead(cQXTemp + 'SZ.QXS'), CHR(13) + CHR(10), '|')",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[4], "0") << output_;
  EXPECT_EQ(r[5], ".t.") << output_;
  EXPECT_EQ(r[6], "0") << output_;
  const std::string p = os::test::shellOutput("pdftotext -layout '" + path("QX5/TEMP/SONSTZAHL.PDF").string() + "' - 2>&1");
  const std::size_t v = p.find("VERMIETER"), s = p.find("STADTWERKE");
  ASSERT_TRUE(v != std::string::npos && s != std::string::npos) << p;
  EXPECT_LT(v, s) << p;
  EXPECT_NE(p.find("1.500,00"), std::string::npos) << p;
  EXPECT_EQ(p.find("NULLZAHLUNG"), std::string::npos) << p;
  const std::string p3 = os::test::shellOutput("pdftotext -layout '" + path("QX5/TEMP/SZ3.PDF").string() + "' - 2>&1");
  ASSERT_NE(p3.find("VERMIETER"), std::string::npos) << p3;
  // If STADTWERKE were missing, find would give npos, which is above any position, and the
  // comparison would still fail.
  EXPECT_LT(p3.find("STADTWERKE"), p3.find("VERMIETER")) << p3;
  EXPECT_NE(r[8].find("Excel-Ausgabe gespeichert"), std::string::npos) << r[8];
  EXPECT_NE(r[9].find("RANGE {\"F5\",\"VALUE\",\"=SUMME(F3:F4)\"}"), std::string::npos) << r[9];
  const std::string m = mappeZellen(path("QX5/TEMP/SZ.XLSX"), "A3,B3,F3,A4,F4,F5");
  // Debit account order again, with 1500.00 + 80.00 = 1580.00. NULLZAHLUNG would have come first
  // as account 1000, so its absence from row 3 shows that it was left out.
  EXPECT_EQ(m, "4210|VERMIETER|1500.00|4930|80.00|=SUM(F3:F4)=1580.00") << m;
}

}  // namespace
}  // namespace qx::fibu::test
