// The branch exchange's hooks for the period tables, driven with a
// hand-made work table of change-journal entries (zwiKenn) as the exchange
// leaves it: one opening and index per period, again at a new run, the
// exact period folder, a missing period skipped with its error line and
// nothing opened, and the statement line's bank reference of the older
// structure; the exchange error file's lines.
#include <string>
#include <vector>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/kasse/kasse_testutil.h"

namespace qx::fibu::test {
namespace {

using FilBuch = FibuDemoDatei;

const char* kLog = "QX5/FIRMA1/QXFILERR.LOG";

// The work table with entries for two journal lines of 2024/03, one of
// 2024/02 and one of a period that is not registered; the exchange's run
// variables as a run starts.
const char* kStart =
    "GuiTestClock(36000), cp_datum := '15.03.2024', cp_sbname := 'Anna', nAnzahlFehler := 0, "
    "cQXLw := cQXLaufwerk + cQXVerzeichniss, "
    "DBCREATE(cQXLw + 'ZWIKENN.DBF', {{'KENNUNG', 'C', 40, 0}, {'INFO', 'C', 40, 0}, {'DATEI', 'C', 12, 0}, "
    "{'ART', 'C', 1, 0}}), DBUSEAREA(.T., 'DBFNTX', cQXLw + 'ZWIKENN.DBF', 'zwiKenn', .F.), "
    "aK := {}, AEVAL({{2024, 3}, {2024, 2}}, {|p| OPENPERIODE(p[1], p[2]), BUCH->(DBSETORDER(0), DBGOTOP(), "
    "AADD(aK, PERIODE + FIL_NR + SNR + EIN_UHR), DBSKIP(1), AADD(aK, PERIODE + FIL_NR + SNR + EIN_UHR)), "
    "CLOSEPERIODE()}), AADD(aK, '209912001000011200000'), "
    "AEVAL({1, 2, 3, 5}, {|i| zwiKenn->(DBAPPEND()), zwiKenn->KENNUNG := aK[i], zwiKenn->DATEI := 'QXBUCH', "
    "zwiKenn->INFO := 'Buchung ' + STR(i, 1) + '   '}), "
    "tfOpenBuch := .T., tfOpenBVK := .T., cDirPeriode := '', cPeriode := '', nIndexNr := 0, LEN(aK)";

// The seek the exchange makes after the hook, on the order the hook set.
const char* kSuche = "BUCH->(DBSETORDER(nIndexNr), DBSEEK(LEFT(zwiKenn->KENNUNG, 20)), FOUND())";

TEST_F(FilBuch, TheJournalOfAPeriodIsOpenedAndIndexedOncePerRun) {
  auto r = eval({kStart,
                 "zwiKenn->(DBGOTO(1)), FilOpenBuch()",
                 "cPeriode + ' ' + STR(nIndexNr, 1) + ' ' + LOWER(BUCH->(INDEXKEY(1)))",
                 kSuche,
                 "FILE(cDirPeriode + 'QXBUCHF.NTX') .AND. !tfOpenBuch",
                 // the next entry of the period keeps the open journal (it
                 // stands where the last seek left it, past the end here)
                 "BUCH->(DBGOBOTTOM(), DBSKIP(1)), zwiKenn->(DBGOTO(2)), STR(FilOpenBuch(), 1) + "
                 "IF(BUCH->(EOF()), ' kept', ' reopened')",
                 kSuche,
                 // a new run opens it again
                 "tfOpenBuch := .T., BUCH->(DBGOBOTTOM(), DBSKIP(1)), STR(FilOpenBuch(), 1) + "
                 "IF(BUCH->(EOF()), ' kept', ' reopened')",
                 "ALIAS(SELECT('BUCH')) + ' ' + STR(SELECT('KTOSUM'))"});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[0], "5") << output_;
  EXPECT_EQ(r[1], "0") << output_;
  EXPECT_EQ(r[2], "\"202403 1 periode+fil_nr+snr+ein_uhr\"") << output_;
  EXPECT_EQ(r[3], ".t.") << output_;
  EXPECT_EQ(r[4], ".t.") << output_;
  EXPECT_EQ(r[5], "\"0 kept\"") << output_;
  EXPECT_EQ(r[6], ".t.") << output_;
  EXPECT_EQ(r[7], "\"0 reopened\"") << output_;
  EXPECT_EQ(datei(kLog), "");
}

// A folder that merely contains the entry's period in its path is not that
// period's folder: the journal of the entry's period is opened.
TEST_F(FilBuch, TheOpenPeriodIsComparedByItsFolderNotByAPartOfThePath) {
  auto r = eval({kStart,
                 "zwiKenn->(DBGOTO(3)), FilOpenBuch()",
                 "cPeriode + ' ' + BUCH->PERIODE",
                 "cDirPeriode := cDirPeriode + '202403\\', zwiKenn->(DBGOTO(1)), FilOpenBuch()",
                 "cPeriode + ' ' + IF(" + std::string(kSuche) + ", 'found', 'missing')",
                 "RIGHT(cDirPeriode, 8)"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[1], "0") << output_;
  EXPECT_EQ(r[2].substr(0, 8), "\"202402 ") << output_;
  EXPECT_EQ(r[3], "0") << output_;
  EXPECT_EQ(r[4], "\"202403 found\"") << output_;
  EXPECT_EQ(r[5], "\"\\202403\\\"") << output_;
}

// An entry of a period missing from the register is skipped with its error
// line, numbered by the run's count; the journal hook leaves the company
// folder, the statement hook opens nothing and tries again at the next entry.
TEST_F(FilBuch, AMissingPeriodSkipsTheEntryWithAnErrorLineAndOpensNothing) {
  auto r = eval({kStart,
                 "zwiKenn->(DBGOTO(4)), FilOpenBuch()",
                 "cDirPeriode == cQXLw .AND. SELECT('BUCH') == 0",
                 "FilOpenBVK()",
                 "STR(FilOpenBVK(), 1) + STR(SELECT('BVK'), 2) + '[' + cDirPeriode + ']' + STR(nAnzahlFehler, 2)",
                 // the statement lines of a registered period do open
                 "zwiKenn->(DBGOTO(1)), STR(FilOpenBVK(), 1) + ' ' + ALIAS(SELECT('BVK')) + ' ' + cPeriode",
                 "BVK->(DBGOBOTTOM(), DBSKIP(1)), zwiKenn->(DBGOTO(2)), STR(FilOpenBVK(), 1) + "
                 "IF(BVK->(EOF()), ' kept', ' reopened')",
                 "cDirPeriode := cDirPeriode + 'X', STR(FilOpenBVK(), 1) + IF(BVK->(EOF()), ' kept', ' reopened')"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[1], "1") << output_;
  EXPECT_EQ(r[2], ".t.") << output_;
  EXPECT_EQ(r[3], "1") << output_;
  EXPECT_EQ(r[4], "\"1 0[] 3\"") << output_;
  EXPECT_EQ(r[5], "\"0 BVK 202403\"") << output_;
  EXPECT_EQ(r[6], "\"0 kept\"") << output_;
  EXPECT_EQ(r[7], "\"0 reopened\"") << output_;
  const std::string zeile = "15.03.2024  Anna 10:00";
  EXPECT_EQ(datei(kLog), zeile + "0001 Buchung 5 Periode nicht verf\x81gbar !\r\n" + zeile +
                             "0002 Buchung 5 Periode nicht verf\x81gbar !\r\n" + zeile +
                             "0003 Buchung 5 Periode nicht verf\x81gbar !\r\n");
}

// The bank reference of a statement line in the older structure (no BLZ)
// is cleared after the import wrote the line; in the newer one it stays.
TEST_F(FilBuch, TheBankReferenceIsClearedOnlyInTheOlderStructure) {
  auto r = eval({"cQXLw := cQXLaufwerk + cQXVerzeichniss, aE := {}, "
                 "AEVAL({{'ALT', .F.}, {'NEU', .T.}}, {|t| DBCREATE(cQXLw + 'BVK' + t[1] + '.DBF', "
                 "IF(t[2], {{'PERIODE', 'C', 6, 0}, {'AGEBER_SNR', 'N', 7, 0}, {'BLZ', 'C', 8, 0}}, "
                 "{{'PERIODE', 'C', 6, 0}, {'AGEBER_SNR', 'N', 7, 0}})), "
                 "DBUSEAREA(.T., 'DBFNTX', cQXLw + 'BVK' + t[1] + '.DBF', 'BVK', .T.), BVK->(DBAPPEND()), "
                 "BVK->AGEBER_SNR := 7, AADD(aE, STR(FilGkonto(), 1) + STR(BVK->AGEBER_SNR, 2)), "
                 "BVK->(DBUNLOCK(), DBCLOSEAREA())}), aE[1] + ' ' + aE[2]",
                 "FilSetBVK()"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0], "\"0 0 0 7\"") << output_;
  EXPECT_EQ(r[1], "0") << output_;
}

// The exchange error file: the running number (the tenth error 0010), the
// direction and counterpart while the run's log and counterpart tables are
// open, the text unchanged (an empty one ends in the number and a blank).
TEST_F(FilBuch, TheExchangeErrorLineCarriesNumberDirectionAndCounterpart) {
  auto r = eval({"GuiTestClock(36000), cp_datum := '15.03.2024', cp_sbname := 'Anna', nAnzahlFehler := 0, "
                 "cQXLw := cQXLaufwerk + cQXVerzeichniss, FIL_FEHLER('erster Fehler')",
                 "nAnzahlFehler := 9, FIL_FEHLER('')",
                 "DBCREATE(cQXLw + 'FLOG.DBF', {{'EXP_IMP', 'C', 1, 0}}), "
                 "DBCREATE(cQXLw + 'FSYS.DBF', {{'GSTELLE', 'C', 6, 0}}), "
                 "DBUSEAREA(.T., 'DBFNTX', cQXLw + 'FLOG.DBF', 'fillog', .F.), "
                 "DBUSEAREA(.T., 'DBFNTX', cQXLw + 'FSYS.DBF', 'filsys', .F.), fillog->(DBAPPEND()), "
                 "fillog->EXP_IMP := 'E', filsys->(DBAPPEND()), filsys->GSTELLE := 'NORD', FIL_FEHLER('x')",
                 "fillog->EXP_IMP := 'I', FIL_FEHLER('y')", "nAnzahlFehler"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[0], "0") << output_;
  EXPECT_EQ(r[4], "12") << output_;
  const std::string z = "15.03.2024  Anna 10:00";
  EXPECT_EQ(datei(kLog), z + "0001 erster Fehler\r\n" + z + "0010 \r\n" + z + " EXPORT NORD  0011 x\r\n" + z +
                             " IMPORT NORD  0012 y\r\n");
}

}  // namespace
}  // namespace qx::fibu::test
