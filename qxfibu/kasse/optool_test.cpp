// The open-item record editor: new, change, delete and write-off of open
// items without journal lines, each with its log line (compared byte for
// byte); the write-off reads the open amount under the item's lock, takes
// a registered period YYYY/MM only and stands whole or not at all.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/kasse/kasse_testutil.h"

namespace qx::fibu::test {
namespace {

class OpEditor : public FibuDemoDatei {
 protected:
  void SetUp() override {
    FibuDemoDatei::SetUp();
    ASSERT_EQ(last({kRatenRechnungen}), "1") << output_;
  }
};

const char* kStart =
    "cp_sbnr := '001', cp_datum := '15.03.2024', cOPRechArt := 'D', CP_FWR := 1, "
    "cQXLw := cQXLaufwerk + cQXVerzeichniss, RECH->(DBSETORDER(1)), RECH->(LASTREC())";
const char* kLog = "QX5/FIRMA1/QXTOOL_OP.LOG";

// Esc leaves a blank record and no log line; saved, the item gets the
// account's search code and its log line.
TEST_F(OpEditor, ANewItemIsLoggedWhenSaved) {
  auto r = eval({kStart, "GuiTestScript({27}), Tool_OP(28), RECH->(LASTREC()), LEN(TRIM(RECH->ART + RECH->NUMMER))",
                 "FILE(cQXLw + 'QXTOOL_OP.LOG')",
                 "GuiTestScript({'10001', 13, 13, 'X-1', 13, 13, '50', 65657}), Tool_OP(28)",
                 "RECH->ART + RECH->FART + TRIM(RECH->KONTONR) + '|' + TRIM(RECH->NUMMER) + '|' + TRIM(RECH->SUCHKODE) + '|' + "
                 "RECH->PERIODE + '|' + STR(RECH->(RECNO()), 5)",
                 "'15.03.2024 001 NEU  ' + STR(RECH->(RECNO()), 5) + SATZINHALT('RECH') + CHR(13) + CHR(10)"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[1], "0") << output_;
  EXPECT_EQ(r[2], ".f.");
  EXPECT_EQ(r[3], "1") << output_;
  const std::string rec = r[4].substr(r[4].size() - 6, 5);
  EXPECT_EQ(r[4], "\"DR10001|X-1|SCHMIDT|202403|" + rec + "\"") << output_;
  const std::string log = datei(kLog);
  EXPECT_EQ(log, alsDatei(r[5]));
  EXPECT_EQ(log.rfind("15.03.2024 001 NEU  " + rec + ";D;R;10001;X-1;", 0), 0u) << log;
}

// A change cancelled writes nothing; a saved one logs the item as it was.
TEST_F(OpEditor, AChangeLogsTheItemAsItWas) {
  auto r = eval({kStart, "RECH->(DBSEEK('DAR-2024-020')), cVor := SATZINHALT('RECH'), nR := RECH->(RECNO())",
                 "GuiTestScript({13, 13, 13, 13, '300', 27}), Tool_OP(-1), LTRIM(STR(RECH->BETRAG, 12, 2))",
                 "FILE(cQXLw + 'QXTOOL_OP.LOG')",
                 "GuiTestScript({13, 13, 13, 13, '300', 65657}), Tool_OP(-1), LTRIM(STR(RECH->BETRAG, 12, 2))",
                 "'15.03.2024 001 AEN  ' + STR(nR, 5) + cVor + CHR(13) + CHR(10)"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[2], "\"238.00\"") << output_;
  EXPECT_EQ(r[3], ".f.");
  EXPECT_EQ(r[4], "\"300.00\"") << output_;
  EXPECT_EQ(datei(kLog), alsDatei(r[5]));
  EXPECT_NE(datei(kLog).find(";238.00;"), std::string::npos) << datei(kLog);
}

// Deleting an item blanks it and its split lines (after "LOESCHEN"); its
// payment-history lines stay; declined, nothing happens.
TEST_F(OpEditor, DeletingTakesTheSplitLinesAlong) {
  const char* split = "nS := 0, SPLIT->(DBEVAL({|| nS++}, {|| TRIM(NUMMER) == 'AR-2024-021'})), nS";
  auto r = eval({kStart, "RECH->(DBSEEK('DAR-2024-021')), nR := RECH->(RECNO())", "GuiTestScript({27}), Tool_OP(-4)",
                 split, "RECH->(DBGOTO(nR)), GuiTestScript({13}), Tool_OP(-4)", split,
                 "RECH->(DBGOTO(nR)), LEN(TRIM(RECH->ART + RECH->NUMMER))", "GuiTestLog()"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[2], "0") << output_;
  EXPECT_EQ(r[3], "2");
  EXPECT_EQ(r[4], "1") << output_;
  EXPECT_EQ(r[5], "0");
  EXPECT_EQ(r[6], "0");
  EXPECT_EQ(datei(kLog).find(" DEL  "), 10u + 4) << datei(kLog);
}

// The write-off of AR-2024-004 (595.00, 300.00 paid): the open amount read
// when the item is locked (another clerk booked 100.00 more meanwhile), a
// history line "TOOL OP" of 195.00 in period 202403, the item settled and
// archived.  A period not YYYY/MM is refused; Esc writes nothing.
TEST_F(OpEditor, AWriteOffTakesTheOpenAmountUnderTheLock) {
  const std::string bzahl =
      "cB := '', BZAHL->(DBEVAL({|| cB := cB + TRIM(NUMMER) + ' ' + LTRIM(STR(SONSTIGES, 12, 2)) + ' ' + PERIODE + ' ' + "
      "TRIM(BEL_NR) + ';'}, {|| TRIM(BEL_NR) == 'TOOL OP'})), cB";
  auto r = eval({kStart, "RECH->(DBSEEK('DAR-2024-004')), nR := RECH->(RECNO())",
                 "GuiTestScript({13, '2024-03', 65657, 13, 27}), Tool_OP(-6)", bzahl,
                 "RECH->(DBGOTO(nR)), GuiTestScript({{'EVAL', 'opendbf(\"QXRECH\", \"R2\"), R2->(DBGOTO(nR), RLOCK()), "
                 "R2->BIS_ZAHL := 400, R2->(DBUNLOCK(), DBCLOSEAREA())'}, 65657}), Tool_OP(-6)",
                 bzahl, "RECH->(DBGOTO(nR)), LEN(TRIM(RECH->ART + RECH->NUMMER))",
                 "ALTR->(DBSETORDER(1), DBSEEK('DAR-2024-004')), LTRIM(STR(ALTR->BIS_SONS, 12, 2)) + '|' + "
                 "LTRIM(STR(ALTR->BIS_ZAHL, 12, 2))",
                 "GuiTestLog()"});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[2], "0") << output_;
  EXPECT_EQ(r[3], "\"\"");
  EXPECT_EQ(r[4], "1") << output_;
  EXPECT_EQ(r[5], "\"AR-2024-004 195.00 202403 TOOL OP;\"") << output_;
  EXPECT_EQ(r[6], "0");
  EXPECT_EQ(r[7], "\"195.00|400.00\"") << output_;
  EXPECT_NE(r[8].find("Die Periode 2024-03 ist falsch (JJJJ/MM) !"), std::string::npos) << r[8];
  EXPECT_NE(datei(kLog).find(" AUSB "), std::string::npos) << datei(kLog);
}

// The write-off of AR-2024-021 (345.00 open, two split lines) killed
// before each of its writes: after the next opening of its period the
// history line, the item's settled part and its move into the archive
// with its split lines stand as after one uninterrupted write-off, or none
// of them; the log line comes after them, once.
TEST_F(OpEditor, AWriteOffKilledAtEveryWriteStandsWholeOrNotAtAll) {
  const std::string stand = kAbschreibStand;
  const std::vector<std::string> abschreiben = {kStart, "RECH->(DBSEEK('DAR-2024-021'))",
                                                "GuiTestScript({65657}), Tool_OP(-6)"};
  auto ausb = [&] { return abschreibZeilen(datei(kLog)); };
  const std::string vorher = last({stand});
  std::filesystem::copy(path("QX5"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  auto r = eval(abschreiben);
  ASSERT_EQ(r.size(), 3u) << output_;
  ASSERT_EQ(r[2], "1") << output_;
  const std::string nachher = last({stand});
  ASSERT_NE(nachher, vorher);
  ASSERT_EQ(nachher, "\"Z AR-2024-021 345.00 202403 20240315;A 345.00 0.00         ;S0 A2 K0\"");
  ASSERT_EQ(vorher.find("A "), std::string::npos) << vorher;
  ASSERT_EQ(ausb(), 1u);
  killVersuche(path("QX5"), path("VORLAGE"), abschreiben, 400, [&] {
    const std::string ist = last({stand});
    const bool ganz = ist == nachher;
    if (!ganz) {
      EXPECT_EQ(ist, vorher) << output_;
    }
    EXPECT_LE(ausb(), ganz ? 1u : 0u);
    return ganz;
  });
}

// A write-off period not in the register is refused (nothing written, the
// mask asked again); with a period open (2024/02) the write-off into
// 2024/03 records its unit beside that journal and leaves the period open.
TEST_F(OpEditor, AWriteOffNeedsARegisteredPeriodAndLeavesTheCallersPeriodOpen) {
  const std::string bzahl = "nB := 0, BZAHL->(DBEVAL({|| nB++}, {|| TRIM(BEL_NR) == 'TOOL OP'})), nB";
  auto r = eval({kStart, "RECH->(DBSEEK('DAR-2024-021'))",
                 "GuiTestScript({13, '2099/01', 65657, 13, 27}), Tool_OP(-6)", bzahl, "GuiTestLog()",
                 "cPeriode := '202402', OPENPERIODE(2024, 2)", "GuiTestScript({65657}), Tool_OP(-6)", bzahl,
                 "cPeriode + '|' + IF(SELECT('BUCH') > 0, 'offen', 'zu')",
                 "ALTR->(DBSETORDER(1), DBSEEK('DAR-2024-021')), LTRIM(STR(ALTR->BIS_SONS, 12, 2))"});
  ASSERT_EQ(r.size(), 10u) << output_;
  EXPECT_EQ(r[2], "0") << output_;
  EXPECT_EQ(r[3], "0");
  EXPECT_NE(r[4].find("Die Periode 2099/01 ist nicht angelegt !"), std::string::npos) << r[4];
  EXPECT_EQ(r[5], "0") << output_;
  EXPECT_EQ(r[6], "1") << output_;
  EXPECT_EQ(r[7], "1");
  EXPECT_EQ(r[8], "\"202402|offen\"") << output_;
  EXPECT_EQ(r[9], "\"345.00\"") << output_;
}

// F8 twice shows the debtor items again.
TEST_F(OpEditor, TheKindSwitchesBetweenDebtorsAndCreditors) {
  auto r = eval({kStart, "Tool_OP(-7), cOPRechArt", "Tool_OP(-7), cOPRechArt", "Tool_OP(99)"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[1], "\"K\"");
  EXPECT_EQ(r[2], "\"D\"");
  EXPECT_EQ(r[3], "0");
}

}  // namespace
}  // namespace qx::fibu::test
