// The windows of the open-item ledger accounts driven by keys: the clearing
// window clears a pair picked with F1; the accounts window adds an account
// (the list file and the log written only on a change) and refuses to
// delete one with open items; the items window keeps its totals; the
// spreadsheet list numbers its rows.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

class OpFenster : public FibuDemo {
 protected:
  std::string datei(const std::string& rel) {
    std::ifstream in(path(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void klaeren(const char* gui);
};

const char* kZweiPosten =
    "bP := {|sh, b, snr| OP->(DBAPPEND()), OP->PERIODE := '202403', OP->KONTONR := '1590', OP->S_H := sh, OP->BETRAG := b, "
    "OP->BUCH_SNR := snr, OP->(DBUNLOCK()), OP->(RECNO())}, EVAL(bP, 'S', 100, '    1'), EVAL(bP, 'H', 60, '    2')";
const char* kOffenePosten =
    "cO := '', OP->(DBGOTOP(), DBEVAL({|| cO := cO + S_H + LTRIM(STR(BETRAG, 14, 2)) + ';'}, {|| TRIM(KONTONR) == '1590'})), cO";

// F1 on the debit item, Down, F1 on the credit item: cleared by 60, the
// debit item stays with 40 and selected; headless and under Qt.
void OpFenster::klaeren(const char* gui) {
  env_.set("QX_GUI", gui);
  env_.set("QT_QPA_PLATFORM", "offscreen");
  auto r = eval({"c1 := '', c2 := ''", kZweiPosten, "opendbf('QXALTOP'), nA := ALTOP->(LASTREC()), closedbf('ALTOP')",
                 "GuiTestClock(36000), GuiTestScript({65648, 65576, {'EVAL', 'c1 := STR(nOPSollRec, 2) + STR(nOPHabenRec, 2)'}, "
                 "65648, {'EVAL', 'c2 := STR(nOPSollRec, 2) + STR(nOPHabenRec, 2) + IF(\"Soll-Posten 1 \" $ GuiTestDump(), "
                 "\"/angezeigt\", \"\")'}, 27}), opsach_disp('1590', 0)",
                 "c1 + '|' + c2", kOffenePosten, "opendbf('QXALTOP'), ALTOP->(LASTREC()) - nA"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[4], "\" 1 0| 1 0/angezeigt\"") << output_;
  EXPECT_EQ(r[5], "\"S40.00;\"");
  EXPECT_EQ(r[6], "2");
}

TEST_F(OpFenster, TheClearingWindowClearsAPairPickedByKeysHeadless) { klaeren("headless"); }
TEST_F(OpFenster, TheClearingWindowClearsAPairPickedByKeysUnderQt) {
  if (!std::filesystem::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so")) GTEST_SKIP() << "no Qt backend";
  klaeren("qt");
}

// A new account typed into "FI OPSACH" takes effect when the window
// closes: the list, the list file and one log entry with the list before;
// closing without a change writes neither again.
TEST_F(OpFenster, TheAccountsWindowWritesTheListOnlyWhenItChanged) {
  auto r = eval({"cp_sbnr := '001'", "cSic0 := OPSACH_LOAD()",
                 "GuiTestScript({65648, '1200', 13, 'I', 13, 65657, 27}), QxZusatzPaketeOpSach()", "cOPSach",
                 "GuiTestScript({27}), QxZusatzPaketeOpSach()", "cSic0"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[3], "\"1200   -I,1590   -I,\"");
  EXPECT_EQ(datei("QX5/FIRMA1/QXOPSACH.TXT"), "1200   -I,1590   -I,");
  const std::string log = datei("QX5/FIRMA1/QXOPSACH.LOG");
  EXPECT_EQ(log.substr(0, 2), "\r\n") << log;
  const std::string vorher = " 001 " + r[5].substr(1, r[5].size() - 2);
  ASSERT_GT(log.size(), vorher.size()) << log;
  EXPECT_EQ(log.substr(log.size() - vorher.size()), vorher) << log;
  EXPECT_EQ(log.find("\r\n", 2), std::string::npos) << log;
}

// An account with open items is not deleted; the items window's totals
// follow a line entered by hand (its period made of year and month) and a
// deleted one.
TEST_F(OpFenster, AccountsWithItemsStayAndTheItemTotalsFollow) {
  auto r = eval({"cp_sbnr := '001'", kZweiPosten, "QXSEEK('INFO', 1, 'OP1590'), GuiTestLog(), GuiTestScript({13}), Z2_OPSACH(-4)",
                 "GuiTestLog()", "QXSEEK('INFO', 1, 'OP1590'), INFO->ART",
                 "cKontoNr := '1590   ', nSoll := 0, nHaben := 0, z2_opSaldo(), STR(nSoll, 8, 2) + STR(nHaben, 8, 2)",
                 "GuiTestScript({'2024', 13, '3', 13, 'S', 13, '25', 65657}), Z2_OPPOS(28), OP->PERIODE + STR(nSoll, 8, 2)",
                 "QXSEEK('OP', 1, '1590'), GuiTestScript({13}), Z2_OPPOS(-4), STR(nSoll, 8, 2) + STR(nHaben, 8, 2)"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[2], "0");
  EXPECT_NE(r[3].find("FI KTO NO LOESC"), std::string::npos) << r[3];
  EXPECT_EQ(r[4], "\"OP\"");
  EXPECT_EQ(r[5], "\"  100.00   60.00\"");
  EXPECT_EQ(r[6], "\"202403  125.00\"");
  EXPECT_EQ(r[7], "\"  100.00   60.00\"") << output_;
}

// The spreadsheet list: the blank first row, one row per item, the row
// placeholders of the totals block, the data table named to the clerk
// where there is no bridge program; without the settings file a message
// and nothing written.
TEST_F(OpFenster, TheSpreadsheetListNumbersItsRows) {
  auto r = eval({"cp_sbnr := '001'", kZweiPosten, "EVAL(bP, 'S', 5, '    3')", "QXSEEK('INFO', 1, 'OP1590'), aINIFirma := INISet(aINIFirma, 'PARAMETER', 'EXCEL-INTERN', 'OFF'), "
                 "GuiTestScript({13}), OPSACH_excel()",
                 "DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'OPSACHXLS\\OPSACH.DBF', 'X', .T.), X->(LASTREC()), "
                 "X->(DBGOTO(2)), X->S_H + STR(X->BETRAG, 8, 2)", "GuiTestLog()",
                 "FERASE(cQXLaufwerk + cQXVerzeichniss + 'QXEXCEL_OPSACH.INI'), GuiTestLog(), GuiTestScript({13}), OPSACH_excel()", "GuiTestLog()"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[4], "\"S  100.00\"") << output_;
  // no bridge program and the interpreter not chosen: the clerk is told
  // where the data table is
  EXPECT_EQ(r[3], "0") << output_;
  EXPECT_NE(r[5].find("OPSACHXLS/OPSACH.DBF erstellt !"), std::string::npos) << r[5];
  const std::string s = datei("QX5/TEMP/OPSACHXLS/OPSACH.QXS");
  EXPECT_EQ(s.substr(0, 4), "USE ") << s;
  EXPECT_NE(s.find("RANGE {\"C5\",\"VALUE\",\"=SUMME(C2:C4)\"}"), std::string::npos) << s;
  EXPECT_NE(r[7].find("QXEXCEL_OPSACH.INI fehlt"), std::string::npos) << r[7];
}

}  // namespace
}  // namespace qx::fibu::test
