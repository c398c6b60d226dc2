// The change detectors and the in-use test of the depreciation types, and
// the register's tables and counter on a company that lacks them, through
// qxeval on the demo company (assets "    1" to "    3", types L10, D25,
// L10R, GWG; asset 3 takes D25 as its tax type).
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gui/qt/qt_offscreen_testutil.h"
#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/stamm/definition/definition_testutil.h"
#include "qxfibu/anlagen/anlagen_testutil.h"

namespace qx::fibu::test {
namespace {

using AfaArten = FibuDemo;

const std::string kRegister = std::string(kM001Schlicht) +
    "aAFADBF := {}, cBilanzArt := 'H', cLastBilanzArt := 'H', cAfaUpdate := '', cAfa2Update := '', "
    "ifopendbf(aAFADBF, 'QXAFASYS', 'AFASYS'), ifopendbf(aAFADBF, 'QXAFA', 'AFA'), "
    "ifopendbf(aAFADBF, 'QXAFAJAHR', 'AFAJJ'), ifopendbf(aAFADBF, 'QXAFATZUGANG', 'TZUGANG'), "
    "AFA->(DBSETORDER(3)), .T.";

std::string aufAnlage(int nr) {
  return "AFA->(DBSETORDER(3), DBSEEK(STR(" + std::to_string(nr) + ", 5), .F.)), AFA->(RECNO())";
}

TEST_F(AfaArten, TheDetectorsReportEachChangeOnce) {
  auto r = eval({kRegister, aufAnlage(1), "afa_update()", "afa_update()",
                 "AFA->(RLOCK()), AFA->BETRAG := 12500, AFA->(DBUNLOCK()), afa_update()", "afa_update()",
                 // the type's years alone do not count, its rounding switch does
                 "QXSEEK('INFO', 1, 'AFL10'), INFO->(RLOCK()), INFO->TEXT2 := '12', INFO->(DBUNLOCK()), afa_update()",
                 "INFO->(RLOCK()), INFO->TEXT := 'J', INFO->(DBUNLOCK()), afa_update()",
                 // a protected schedule is never reported
                 "AFA->(RLOCK()), AFA->BETRAG := 1, AFA->AFA_SCHUTZ := 'J', AFA->(DBUNLOCK()), afa_update()",
                 // the tax valuation has its own fingerprint and fields
                 "afa_2update()", "afa_2update()", "AFA->(RLOCK()), AFA->AFA_2PROZ := 12, AFA->(DBUNLOCK()), afa_2update()"});
  ASSERT_EQ(r.size(), 12u) << output_;
  const std::vector<std::string> soll = {".t.", ".f.", ".t.", ".f.", ".f.", ".t.", ".f.", ".t.", ".f.", ".t."};
  for (std::size_t i = 0; i < soll.size(); ++i) EXPECT_EQ(r[i + 2], soll[i]) << "step " << i;
}

// A schedule without its total record (a rebuild that was killed) counts
// as changed until it is built again.
TEST_F(AfaArten, AScheduleWithoutItsTotalRecordCountsAsChanged) {
  auto r = eval({kRegister, aufAnlage(1), "afa_update()", "afa_update()",
                 "AFAJJ->(DBSEEK(AFA->SNR + 'GESA'), RLOCK(), delsatz(), DBUNLOCK()), afa_update()", "afa_update()",
                 "afa_werte('LOESCH_JJ NEU'), afa_update()"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[3], ".f.");
  EXPECT_EQ(r[4], ".t.");
  EXPECT_EQ(r[5], ".t.");
  EXPECT_EQ(r[6], ".f.");
}

// In use: by another asset as its commercial or its tax type; not by the
// current asset alone.
TEST_F(AfaArten, ATypeUsedAsTaxTypeIsInUse) {
  auto r = eval({kRegister, aufAnlage(2),
                 "QXSEEK('INFO', 1, 'AFD25'), INFO->(RECNO()) > 0", "ok_afa_art()",
                 "ALIAS() + STR(AFA->(INDEXORD())) + STR(AFA->(RECNO()))", aufAnlage(3), "ok_afa_art()",
                 "QXSEEK('INFO', 1, 'AFGWG'), ok_afa_art()", "QXSEEK('INFO', 1, 'AFL10R'), ok_afa_art()"});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[3], ".t.");  // asset 3 takes D25 for tax
  EXPECT_EQ(r[4], "\"INFO         1         2\"");
  EXPECT_EQ(r[6], ".t.");  // asset 2 takes it commercially
  EXPECT_EQ(r[7], ".f.");
  EXPECT_EQ(r[8], ".f.");
}

TEST_F(AfaArten, ATypeUsedOnlyByTheCurrentAssetIsFree) {
  auto r = eval({kRegister, aufAnlage(1),
                 "AFA->(RLOCK()), AFA->AFA_ART := 'GWG', AFA->AFA_2ART := 'GWG', AFA->(DBUNLOCK()), "
                 "QXSEEK('INFO', 1, 'AFGWG'), ok_afa_art()",
                 aufAnlage(2), "QXSEEK('INFO', 1, 'AFGWG'), ok_afa_art()"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[2], ".f.");
  EXPECT_EQ(r[4], ".t.");
}

// A company without QXAFASYS (copied before the register kept one) gets it
// made, and its counter starts behind the highest asset number; a counter
// below it is raised, one above it kept.
TEST_F(AfaArten, TheCounterIsNeverBelowTheHighestAssetNumber) {
  std::filesystem::remove(path("QX5/FIRMA1/QXAFASYS.DBF"));
  auto r = eval({"QxZusatzpaketeAFA()", "opendbf('QXAFASYS'), STR(AFASYS->LFDNR, 5) + STR(AFASYS->(LASTREC()))",
                 "AFASYS->(RLOCK()), AFASYS->LFDNR := 1, AFASYS->(DBUNLOCK()), closedbf('AFASYS'), QxZusatzpaketeAFA()",
                 "opendbf('QXAFASYS'), AFASYS->LFDNR",
                 "AFASYS->(RLOCK()), AFASYS->LFDNR := 7, AFASYS->(DBUNLOCK()), closedbf('AFASYS'), QxZusatzpaketeAFA()",
                 "opendbf('QXAFASYS'), AFASYS->LFDNR"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[1], "\"    4         1\"");
  EXPECT_EQ(r[3], "4");
  EXPECT_EQ(r[5], "7");
}

// The register leaves a table that was open before at its record.
TEST_F(AfaArten, TheRegisterPutsBackWhatWasOpen) {
  auto r = eval({"opendbf('QXAFA'), AFA->(DBGOTO(2)), QxZusatzpaketeAFA()",
                 "STR(AFA->(RECNO())) + STR(SELECT('AFAJJ')) + STR(SELECT('TZUGANG'))"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[1], "\"         2         0         0\"");
}

// Typed into the type fields: an unknown code is refused, a changed one
// brings the type's years and percentage (the first two and six
// characters), an unchanged one leaves the asset's own; a protected
// schedule takes nothing.
TEST_F(AfaArten, ATypedTypeCodeIsCheckedAndCopied) {
  auto r = eval({kRegister, aufAnlage(1),
                 "QXSEEK('INFO', 1, 'AFGWG'), INFO->(RLOCK()), INFO->TEXT2 := '10 Jahre', INFO->TEXT3 := '  7.50', "
                 "INFO->(DBUNLOCK()), .T.",
                 "n_lkey := 13, ms_button := 0, FeldUpdate := .T., AFA->(RLOCK()), AFA->AFA_ART := 'XYZ', nr_afa_art()",
                 "AFA->AFA_ART := 'GWG', STR(nr_afa_art()) + STR(AFA->AFA_JAHRE, 3) + STR(AFA->AFA_PROZ, 7, 2)",
                 "AFA->AFA_JAHRE := 3, FeldUpdate := .F., STR(nr_afa_art()) + STR(AFA->AFA_JAHRE, 3)",
                 "FeldUpdate := .T., AFA->AFA_2ART := 'GWG', STR(nr_afa_2art()) + STR(AFA->AFA_2JAHRE, 3) + AFA->AFA_ART",
                 "AFA->AFA_2SCHUT := 'J', AFA->AFA_2ART := 'XYZ', STR(nr_afa_2art()) + AFA->AFA_2ART"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[3], "1");
  EXPECT_EQ(r[4], "\"         3 10   7.50\"");
  EXPECT_EQ(r[5], "\"         3  3\"");
  EXPECT_EQ(r[6], "\"         3 10GWG       \"");
  EXPECT_EQ(r[7], "\"         0XYZ       \"");
}

// An asset keeps its own years and percentage (the Laserdrucker runs on L10
// with 5 years, 20 %; 3 years typed give 33.33 %), so a type's name that
// states a rate misnames the schedules of such assets: every demo asset's
// type names no percentage other than the asset's own, in both valuations.
TEST_F(AfaArten, NoTypeNameStatesARateItsAssetsDoNotUse) {
  auto r = eval({kRegister,
                 "bPruef := {|cArt, nProz, cName, nAt| cName := TRIM(QXSEEK('INFO', 1, 'AF' + TRIM(cArt), 'INFO->TEXT1')), "
                 "cName := IF(cName == 'EOF()', '?', cName), nAt := AT('%', cName), IF(cName == '?', TRIM(cArt) + ' fehlt;', "
                 "IF(nAt > 0 .AND. VAL(SUBSTR(cName, RAT(' ', LEFT(cName, nAt - 2)) + 1)) <> nProz, "
                 "TRIM(cArt) + ' ' + cName + ' /' + LTRIM(STR(nProz, 7, 2)) + ';', ''))}, .T.",
                 "cZ := '', AFA->(DBEVAL({|| cZ := cZ + EVAL(bPruef, AFA->AFA_ART, AFA->AFA_PROZ) + "
                 "EVAL(bPruef, AFA->AFA_2ART, AFA->AFA_2PROZ)})), cZ",
                 "nTypen := 0, INFO->(DBEVAL({|| nTypen++}, {|| INFO->ART == 'AF'})), nTypen"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[2], "\"\"") << output_;
  EXPECT_EQ(r[3], "4");
}

// The types' maintenance as a clerk works the list "FI AFA ART": keys
// typed into the entry mask, the messages apart.
using AfaArtenPflege = DefinitionDemo;

const char* kTypen =
    "cZ := '', INFO->(DBEVAL({|| cZ := cZ + TRIM(INFO->KEY1) + '|' + TRIM(INFO->TEXT1) + '|' + LEFT(INFO->KEY2, 1) + '|' + "
    "TRIM(INFO->TEXT2) + '|' + LEFT(INFO->TEXT3, 6) + '|' + LEFT(INFO->TEXT4, 1) + '|' + TRIM(INFO->TEXT5) + ';'}, "
    "{|| INFO->ART == 'AF'})), cZ";
const char* kAlteTypen =
    "D25|Degressiv nach Prozentsatz|D|4| 25.00|4|0;GWG|Geringwertig, linear|L|1|100.00|4|0;L10|Linear nach Nutzungsdauer|L|10| 10.00|3|0;"
    "L10R|Linear, ganze Euro|L|10| 10.00|4|0;";

// F1: a new type preset L, kind 1, memo value 1, the percentage as a
// number text of width 6; left with Esc, without a code or with a code
// another type holds it is removed again.
TEST_F(AfaArtenPflege, ANewTypeIsKeptOnlyWithACodeOfItsOwn) {
  auto r = evalM({kRegister, "GuiTestScript({27}), EIN_AFA_ART(28)", kTypen,
                  "GuiTestScript({13, 'Ohne Kode', 13, {'CLICK', 'Speichern'}, 13}), EIN_AFA_ART(28)", kTypen,
                  "GuiTestScript({'D25', 13, 'Doppelt', 13, {'CLICK', 'Speichern'}, 13}), EIN_AFA_ART(28)", kTypen,
                  "GuiTestScript({'L5', 13, 'Linear 5', 13, '', 13, '20', 13, '7.5', 13, {'CLICK', 'Speichern'}}), "
                  "STR(EIN_AFA_ART(28), 1) + INFO->ART + TRIM(INFO->KEY1)",
                  kTypen});
  ASSERT_EQ(r.size(), 9u) << output_ << meldungen_;
  EXPECT_EQ(r[1], "7");
  EXPECT_EQ(r[2], std::string("\"") + kAlteTypen + "\"") << "left with Esc";
  EXPECT_EQ(r[4], r[2]) << "saved without a code";
  EXPECT_EQ(r[6], r[2]) << "saved with the code of another type";
  // the list shows the types from the first one again
  EXPECT_EQ(r[7], "\"7AFD25\"") << output_;
  EXPECT_EQ(r[8], std::string("\"") + kAlteTypen + "L5|Linear 5|L|20|  7.50|1|1;\"") << output_;
  EXPECT_NE(meldungen_.find("Bitte einen Kode"), std::string::npos) << meldungen_;
  EXPECT_NE(meldungen_.find("schon vorhanden"), std::string::npos) << meldungen_;
}

// F2 and F5 on a type another asset uses (D25: asset 2 commercial, asset 3
// tax) only show it; an unused one (GWG) is changed, keeps its code when
// the new one is taken, and is deleted after "LOESCHEN" answered Ja.
TEST_F(AfaArtenPflege, ATypeInUseIsOnlyShownAnUnusedOneIsChangedAndDeleted) {
  auto r = evalM({kRegister, aufAnlage(1),
                  "QXSEEK('INFO', 1, 'AFD25'), GuiTestScript({13, 'X', 27}), GuiTestLog(), EIN_AFA_ART(-1), GuiTestLog()[1]",
                  "QXSEEK('INFO', 1, 'AFD25'), GuiTestScript({13, 27}), EIN_AFA_ART(-4)", kTypen,
                  "QXSEEK('INFO', 1, 'AFGWG'), GuiTestScript({'L10R', 13, '', 13, {'CLICK', 'Speichern'}, 13}), "
                  "EIN_AFA_ART(-1)",
                  kTypen,
                  "QXSEEK('INFO', 1, 'AFGWG'), GuiTestScript({13, 'Sofort', 13, '', 13, '', 13, '12.25', 13, "
                  "{'CLICK', 'Speichern'}}), EIN_AFA_ART(-1)",
                  kTypen, "QXSEEK('INFO', 1, 'AFGWG'), GuiTestScript({'J'}), EIN_AFA_ART(-4)", kTypen});
  ASSERT_EQ(r.size(), 11u) << output_ << meldungen_;
  EXPECT_EQ(r[2], "\"QXMENU: FI AFA NO AEN\"") << output_;
  EXPECT_EQ(r[4], std::string("\"") + kAlteTypen + "\"") << "a type in use is neither changed nor deleted";
  EXPECT_EQ(r[6], r[4]) << "GWG keeps its code and name";
  EXPECT_EQ(r[8],
            "\"D25|Degressiv nach Prozentsatz|D|4| 25.00|4|0;GWG|Sofortwertig, linear|L|1| 12.25|4|0;L10|Linear nach Nutzungsdauer|L|10| 10.00|3|0;"
            "L10R|Linear, ganze Euro|L|10| 10.00|4|0;\"")
      << output_;
  EXPECT_EQ(r[10],
            "\"D25|Degressiv nach Prozentsatz|D|4| 25.00|4|0;L10|Linear nach Nutzungsdauer|L|10| 10.00|3|0;L10R|Linear, ganze Euro|L|10| "
            "10.00|4|0;\"")
      << output_;
  EXPECT_NE(meldungen_.find("schon vorhanden"), std::string::npos) << meldungen_;
}

// The calculation kind: F7 picks it from "FI BERART"; Esc there keeps it;
// any other key leaves the field alone.
TEST_F(AfaArtenPflege, TheCalculationKindIsPickedFromItsMenu) {
  auto r = evalM({"QXSEEK('INFO', 1, 'AFL10'), INFO->(RLOCK()), n_lkey := -6, GuiTestScript({'5'}), afa_NachBerArt()",
                  "LEFT(INFO->TEXT4, 1) + STR(n_lkey, 3)",
                  "n_lkey := -6, GuiTestScript({27}), afa_NachBerArt(), LEFT(INFO->TEXT4, 1) + STR(n_lkey, 3)",
                  "n_lkey := 13, afa_NachBerArt(), LEFT(INFO->TEXT4, 1) + STR(n_lkey, 3)"});
  ASSERT_EQ(r.size(), 4u) << output_ << meldungen_;
  EXPECT_EQ(r[0], "0");
  EXPECT_EQ(r[1], "\"5  0\"") << output_;
  EXPECT_EQ(r[2], "\"5  0\"") << output_;
  EXPECT_EQ(r[3], "\"5 13\"") << output_;
}

// The register form of Z/5 lists the assets and reaches the types' list by
// F7, where a new type is entered; closed, it leaves no table of its own
// open.  Headless and on the Qt backend offscreen.
TEST_F(AfaArtenPflege, TheRegisterFormListsTheAssetsAndReachesTheTypes) {
  for (const char* g : {"headless", "qt"}) {
    if (std::string(g) == "qt" && !std::filesystem::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so"))
      continue;
    SCOPED_TRACE(g);
    frisch();
    env_.set("QX_GUI", g);
    env_.set("QT_QPA_PLATFORM", gui::test::offscreenPlatform(dir_.path()));
    auto r = eval({"cD := '', GuiTestClock(36000, '20240405'), GuiTestScript({{'EVAL', 'cD := GuiTestDump()'}, 65654, "
                    "{'CLICK', 'Neu'}, 'ABC', 13, 'Neue Art', 13, {'CLICK', 'Speichern'}, 27, 27}), QxZusatzpaketeAFA()",
                    "GuiTestLog()", "QXSEEK('INFO', 1, 'AFABC'), TRIM(INFO->KEY1) + '|' + TRIM(INFO->TEXT1)",
                    "STR(AT('M-001', cD), 1, 0) <> '0' .AND. AT('F-001', cD) > 0", "SELECT('AFA') + SELECT('AFASYS')",
                    // a second run finds the new type and removes it again
                    "GuiTestScript({65654, 40, {'CLICK', 'L' + CHR(148) + 'schen'}, 'J', 27, 27}), QxZusatzpaketeAFA(), "
                    "QXSEEK('INFO', 1, 'AFABC'), TRIM(INFO->KEY1)"});
    ASSERT_EQ(r.size(), 6u) << output_;
    EXPECT_EQ(r[1], "{\"Anlagenverzeichnis\",\"AFA-Arten\",\"AFA-Art\"}") << output_;
    EXPECT_EQ(r[2], "\"ABC|Neue Art\"") << output_;
    EXPECT_EQ(r[3], ".t.") << output_;
    EXPECT_EQ(r[4], "0");
    EXPECT_EQ(r[5], "\"\"") << output_;
  }
}

}  // namespace
}  // namespace qx::fibu::test
