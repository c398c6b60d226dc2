// The change detectors and the in-use test of the depreciation types, and
// the register's tables and counter on a company that lacks them, through
// qxeval on the demo company (assets "    1" to "    3", types L10, D25,
// L10R, GWG; asset 3 takes D25 as its tax type).
#include <filesystem>
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using AfaArten = FibuDemo;

const char* kRegister =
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
  EXPECT_EQ(r[1], "\"    3         1\"");
  EXPECT_EQ(r[3], "3");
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

}  // namespace
}  // namespace qx::fibu::test
