// The booking export of the Quarn transfer on the demo company without its
// bookings: journal lines of March 2024 made by the test, the export run
// through qxeval with the run's variables, the intermediate table ZWIBUCH,
// LOGBUCH and the export table read back by python3-dbfread, each Quarn
// booking's debit and credit lines checked to balance.
#include <string>
#include <vector>

#include "qxfibu/export/quarn_test_util.h"

namespace qx::fibu::test {
namespace {

// A journal line of March 2024 (BUCH open).
std::string zeile(const char* art, const char* soll, const char* haben, const char* betrag, const char* schl,
                  const char* stBetrag, const char* belNr, const char* splitNr = "", const char* filNr = "",
                  const char* stempel = "20240310120000") {
  const std::string s(stempel);
  return std::string("BUCH->(DBAPPEND(), BUCH->ART := '") + art + "', BUCH->PERIODE := '202403', BUCH->SOLL := '" +
         soll + "', BUCH->HABEN := '" + haben + "', BUCH->BETRAG := " + betrag + ", BUCH->ST_SCHL := '" + schl +
         "', BUCH->ST_BETRAG := " + stBetrag + ", BUCH->BEL_NR := '" + belNr + "', BUCH->SPLITNR := '" + splitNr +
         "', BUCH->FIL_NR := '" + filNr + "', BUCH->EIN_DAT := '" + s.substr(0, 8) + "', BUCH->EIN_UHR := '" +
         s.substr(8) + "', BUCH->BUCH_TEXT := 'Buchung " + belNr + "', DBUNLOCK())";
}


class QuarnBuchungen : public OhneBuchungen<QuarnDemo> {
 protected:
  // The journal lines, then the booking export of 202403 to 202403 with
  // the marks given (as the run's variables would have them).
  std::vector<std::string> exportieren(const std::vector<std::string>& zeilen, const std::string& marken = ".T.",
                                       const std::string& von = "202403") {
    std::string journal = "OPENPERIODE(2024, 3, '')";
    for (const std::string& z : zeilen) journal += ", " + z;
    return evalM({journal + ", CLOSEPERIODE()",
                  "GuiTestClock(36000, '20240415'), cp_datum := '15.04.2024', aExcINI := INIRead('QxQuarn.INI'), "
                  "aQuarnDBI := {}, " + marken + ", cMandant := 'M1', cProtokollDatei := QxGetDir('QuarnTransfer.log'), "
                  "aFelder := {}, QxDirMake(cQXLaufwerk + cQXVerzeichniss + 'QUARN\\'), QxQuarn_CreateDBF('BUCHUNGEN')",
                  "QxQuarn_BuchungenErmitteln(cQXLaufwerk + cQXVerzeichniss + 'QUARN\\QXNEU_QBUCHUNG.DBF', '" + von +
                      "', '202403')",
                  "INIFind(aQuarnDBI, 'PARAMETER', 'DATZEITLETZT-BUCHUNGEN-202403') + '|' + INIFind(aQuarnDBI, "
                  "'PARAMETER', 'DATZEITLETZT-BUCHUNGEN-202403-FILIAL')"});
  }
  std::string zwibuch() {
    return liesDatei(path("QX5/TEMP/ZWIBUCH.DBF").string(),
                     {"SNR", "ART", "ST_SH", "SOLL", "HABEN", "BETRAG", "ST_BETRAG", "SPLITNR"});
  }
  std::string saldo() { return saldoVon("QUARN/QXNEU_QBUCHUNG.DBF"); }
};

// Every kind of booking into its intermediate records: a single line with
// tax (head, tax, counter line), a credit note (the sides reversed), a
// document booking of three lines (head 100.00 and three part lines), a
// line on a Konten-900 account (mark "-"), a document booking with a
// negative line (mark "+"), a split booking (head from its last line, one
// tax line per key, its part lines); other kinds are never exported, lines
// before the main mark and branch lines not after the branch mark are not
// taken, a branch line after it is and moves the branch mark.  A booking
// whose tax key has no tax account is left out whole, with a warning.
TEST_F(QuarnBuchungen, EachBookingBecomesBalancedOneSidedLines) {
  auto r = exportieren(
      {zeile("DR", "10000", "8400", "119.00", "3", "19.00", "R1"), zeile("DG", "8400", "10000", "119.00", "3", "19.00", "G1"),
       zeile("KR", "4930", "70000", "50.00", "", "0", "E1"), zeile("KR", "4930", "70000", "30.00", "", "0", "E1"),
       zeile("KR", "4930", "70000", "20.00", "", "0", "E1"), zeile("SA", "1200", "8400", "10.00", "", "0", "A1"),
       zeile("DR", "10003", "8125", "119.00", "EG", "19.00", "X1"), zeile("DZ", "1360", "10000", "50.00", "", "0", "Z1"),
       zeile("DR", "10000", "8400", "100.00", "", "0", "M1"), zeile("DR", "10000", "8400", "-30.00", "", "0", "M1"),
       zeile("DU", "", "8400", "59.50", "3", "9.50", "S1", "S1"), zeile("DU", "", "8300", "53.50", "2", "3.50", "S1", "S1"),
       zeile("DR", "10000", "", "113.00", "", "0", "S1", "S1"),
       zeile("DR", "10000", "8400", "10.00", "", "0", "R2", "", "", "20240310115959"),
       zeile("DR", "10000", "8400", "10.00", "", "0", "R3", "", "001", "20240311080000"),
       zeile("DR", "10000", "8400", "10.00", "", "0", "R4", "", "001", "20240312090000")},
      "aQuarnDBI := INISet(INISet(aQuarnDBI, 'PARAMETER', 'DATZEITLETZT-BUCHUNGEN-202403', '20240310120000'), "
      "'PARAMETER', 'DATZEITLETZT-BUCHUNGEN-202403-FILIAL', '20240311080000')");
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[2], "0") << output_;
  // The main mark is the working date and the time before the pass; the
  // branch mark the latest branch line taken.
  EXPECT_EQ(r[3], "\"20240415100000|20240312090000\"");
  EXPECT_EQ(zwibuch(),
            "22\n"
            "1|DR|S|10000||119.0|0.0|1\n2|DR|H||1776|0.0|19.0|1\n3|DR|H||8400|100.0|0.0|1\n"
            "1|DG|H||10000|119.0|0.0|2\n2|DG|S|1776||0.0|19.0|2\n3|DG|S|8400||100.0|0.0|2\n"
            "1|KR|H||70000|100.0|0.0|5\n2|KR|S|4930||50.0|0.0|5\n3|KR|S|4930||30.0|0.0|5\n4|KR|S|4930||20.0|0.0|5\n"
            "1|D-|S|1360||50.0|0.0|8\n2|D-|H||10000|50.0|0.0|8\n"
            "1|DR|S|10000||70.0|0.0|10\n2|DR|H||8400|100.0|0.0|10\n3|D+|S|8400||-30.0|0.0|10\n"
            "1|DR|S|10000||113.0|0.0|13\n2|DU|H||1776|0.0|9.5|13\n3|DU|H||1771|0.0|3.5|13\n"
            "4|DU|H||8400|50.0|0.0|13\n5|DU|H||8300|50.0|0.0|13\n"
            "1|DR|S|10000||10.0|0.0|16\n2|DR|H||8400|10.0|0.0|16");
  // The export table in the order document number, line; its running
  // numbers and transaction codes from the field lines.
  EXPECT_EQ(lies("QUARN/QXNEU_QBUCHUNG.DBF", {"KENNUNG", "LFDNR", "GESCHVORF", "SH", "KONTONR", "BETRAG"}),
            "22\n"
            "24035/1|1|001|H|0000070000|100.0\n24035/2|1|001|S|00004930|50.0\n24035/3|1|001|S|00004930|30.0\n"
            "24035/4|1|001|S|00004930|20.0\n"
            "24032/1|2|045|H|0000010000|119.0\n24032/2|2|045|S|00001776|19.0\n24032/3|2|045|S|00008400|100.0\n"
            "240310/1|3|040|S|0000010000|70.0\n240310/2|3|040|H|00008400|100.0\n240310/3|3|901|S|00008400|30.0\n"
            "24031/1|4|040|S|0000010000|119.0\n24031/2|4|040|H|00001776|19.0\n24031/3|4|040|H|00008400|100.0\n"
            "240316/1|5|040|S|0000010000|10.0\n240316/2|5|040|H|00008400|10.0\n"
            "240313/1|6|040|S|0000010000|113.0\n240313/2|6|040|H|00001776|9.5\n240313/3|6|040|H|00001771|3.5\n"
            "240313/4|6|040|H|00008400|50.0\n240313/5|6|040|H|00008300|50.0\n"
            "24038/1|7|910|S|00001360|50.0\n24038/2|7|910|H|0000010000|50.0");
  EXPECT_EQ(lies("QUARN/QXNEU_QBUCHUNG.KENN", {"RECVORL"}).substr(0, 3), "22\n");
  EXPECT_EQ(saldo(), "ok 7");
  // LOGBUCH: every journal line taken, a split booking's last line first.
  EXPECT_EQ(liesDatei(path("QX5/TEMP/LOGBUCH.DBF").string(), {"PERIODE", "BEL_NR", "BETRAG"}),
            "12\n03/24|R1|119.0\n03/24|G1|119.0\n03/24|E1|50.0\n03/24|E1|30.0\n03/24|E1|20.0\n03/24|Z1|50.0\n"
            "03/24|M1|100.0\n03/24|M1|-30.0\n03/24|S1|113.0\n03/24|S1|59.5\n03/24|S1|53.5\n03/24|R4|10.0");
  const std::string log = text("QuarnTransfer.log");
  EXPECT_NE(log.find(" WARNUNG: Buchung X1 (Periode 03/24) ohne Konto nicht \x81" "bertragen\r\n"), std::string::npos)
      << log;
}

// An account is in the Konten-900 list only as a whole item: 360 is not
// marked although "1360," holds "360,"; 1590 is (a negative line: "+").
TEST_F(QuarnBuchungen, OnlyWholeAccountsOfTheKonten900ListAreMarked) {
  auto r = exportieren({zeile("DZ", "360", "10000", "50.00", "", "0", "Z1"),
                        zeile("DZ", "1590", "10000", "-20.00", "", "0", "Z2")});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(liesDatei(path("QX5/TEMP/ZWIBUCH.DBF").string(), {"SNR", "ART", "ST_SH", "SOLL", "HABEN"}),
            "4\n1|DZ|S|360|\n2|DZ|H||10000\n1|D+|H||1590\n2|D+|S|10000|");
}

// Without marks every debtor and creditor line is taken; a period of the
// range that is not registered is not visited, one whose journal does not
// open is named in the log and keeps its marks.
TEST_F(QuarnBuchungen, WithoutMarksEveryLineGoesAndAPeriodThatDoesNotOpenIsNamed) {
  std::filesystem::remove(path("QX5/FIRMA1/202402/QXBUCH.DBF"));
  auto r = exportieren({zeile("DR", "10000", "8400", "10.00", "", "0", "R1", "", "", "20200101000000"),
                        zeile("KR", "4930", "70000", "10.00", "", "0", "E1", "", "003", "20200101000000")},
                       ".T.", "202312");
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[3], "\"20240415100000|20200101000000\"");
  EXPECT_EQ(lies("QUARN/QXNEU_QBUCHUNG.DBF", {"KENNUNG"}), "4\n24032/1\n24032/2\n24031/1\n24031/2");
  EXPECT_EQ(saldo(), "ok 2");
  const std::string log = text("QuarnTransfer.log");
  EXPECT_NE(log.find(" WARNUNG: Periode 2024/02 konnte nicht ge\x94" "ffnet werden\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("2024/01"), std::string::npos) << log;
}

// The booking protocol from LOGBUCH: three empty lines, then one line per
// logged line with a debit and a credit account (the split booking's lines
// with one side only are passed over), amounts as 15-character texts with
// decimal comma and thousands point (15 blanks for zero), a text with a
// semicolon in quotes (it stays one cell); the script loads it under
// title, date and headings, and the workbook it leaves is read back by
// openpyxl.
TEST_F(QuarnBuchungen, TheProtocolListsTheLoggedBookings) {
  auto r = exportieren({zeile("DR", "10000", "8400", "1234.50", "", "0", "R1"),
                        "BUCH->(DBEVAL({|| RLOCK(), BUCH->BEL_DAT := '20240310', BUCH->BUCH_TEXT := 'Teil;Rest', "
                        "DBUNLOCK()}, {|| TRIM(BEL_NR) == 'R1'}))",
                        zeile("DU", "", "8400", "59.50", "3", "9.50", "S1", "S1"),
                        zeile("DR", "10000", "", "59.50", "", "0", "S1", "S1")});
  ASSERT_EQ(r.size(), 4u) << output_;
  evalM({"cp_datum := '15.04.2024', GuiTestScript({13}), QxQuarn_Protokoll(3)"});
  EXPECT_NE(meldungen_.find("QUARNLOGBUCH.XLSX"), std::string::npos) << output_;
  EXPECT_EQ(liesDatei(path("QX5/TEMP/LOGBUCH.DBF").string(), {"BEL_NR"}), "3\nR1\nS1\nS1");
  EXPECT_EQ(os::test::readFile(path("QX5/TEMP/QUARNLOGBUCH.CSV").string()),
            "\r\n\r\n\r\n03/24;R1             ;10.03.2024;10000  ;8400   ;       1.234,50;   ;               ;"
            "\"Teil;Rest " + std::string(30, ' ') + "\";\r\n");
  const std::string skript = os::test::readFile(path("QX5/TEMP/QUARNLOGBUCH.SCR").string());
  EXPECT_EQ(skript.substr(0, skript.find("\r\n")), "USE R:\\QX5\\TEMP\\QUARNLOGBUCH.CSV");
  EXPECT_NE(skript.find("\r\nRANGE {\"A1\",\"VALUE\",\"Protokoll \xdc" "bergabe Buchungen\"}\r\n"), std::string::npos);
  EXPECT_NE(skript.find("\r\nRANGE {\"I1\",\"VALUE\",\"QxFibu 15.04.2024\"}\r\n"), std::string::npos);
  EXPECT_NE(skript.find("\r\nRANGE {\"H3\",\"VALUE\",\"Steuerbetrag\"}\r\nRANGE {\"I3\",\"VALUE\",\"Text\"}\r\n"
                        "RANGE {\"A1:BZ3\",\"FONT\",\"Bold\",.t.}\r\nAUTOFIT {\"B:BZ\"}\r\n"),
            std::string::npos)
      << skript;
  const std::filesystem::path py = path("xlsx.py");
  os::test::writeFile(py.string(),
                      "import sys, openpyxl\n"
                      "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                      "print('|'.join(str(ws[c].value).strip() for c in ('A1', 'I1', 'A3', 'I3', 'A4', 'B4', 'I4')))\n"
                      "print(ws['A1'].font.b, ws.max_row)\n");
  std::string xlsx = os::test::shellOutput("/usr/bin/python3 '" + py.string() + "' '" +
                                           path("QX5/TEMP/QUARNLOGBUCH.XLSX").string() + "' 2>&1");
  EXPECT_EQ(xlsx, "Protokoll \xc3\x9c" "bergabe Buchungen|QxFibu 15.04.2024|Periode|Text|03/24|R1|Teil;Rest\nTrue 4\n");
}

// A text or voucher number a spreadsheet would run as a formula gets the
// guard the other CSV writers give it: openpyxl finds no formula in the
// workbook, and the text as typed.
TEST_F(QuarnBuchungen, TheProtocolGuardsTextsThatWouldBeFormulas) {
  auto r = exportieren({zeile("DR", "10000", "8400", "10.00", "", "0", "R1"),
                        "BUCH->(DBEVAL({|| RLOCK(), BUCH->BEL_DAT := '20240310', BUCH->BUCH_TEXT := '=HYPERLINK(\"x\")', "
                        "DBUNLOCK()}, {|| TRIM(BEL_NR) == 'R1'}))"});
  ASSERT_EQ(r.size(), 4u) << output_;
  evalM({"cp_datum := '15.04.2024', GuiTestScript({13}), QxQuarn_Protokoll(3)"});
  const std::string csv = os::test::readFile(path("QX5/TEMP/QUARNLOGBUCH.CSV").string());
  EXPECT_NE(csv.find(";\"'=HYPERLINK(\"\"x\"\")"), std::string::npos) << csv;
  const std::filesystem::path py = path("formel.py");
  os::test::writeFile(py.string(),
                      "import sys, openpyxl\n"
                      "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                      "print(sum(1 for z in ws.iter_rows() for c in z if c.data_type == 'f'), str(ws['I4'].value).strip())\n");
  EXPECT_EQ(os::test::shellOutput("/usr/bin/python3 '" + py.string() + "' '" + path("QX5/TEMP/QUARNLOGBUCH.XLSX").string() +
                                  "' 2>&1"),
            "0 '=HYPERLINK(\"x\")\n");
}

}  // namespace
}  // namespace qx::fibu::test
