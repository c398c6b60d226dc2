// A payment run posted and reversed: the SEPA creditor run of the order
// window posts its offsets, payments and discount, then the clerk marks
// every line of the run in the reversal form and runs it.  Every item is
// open again with the paid parts it had before the run (the archived ones
// brought back), the journal keeps no line of the run, and the totals
// equal those hledger rebuilds.
#include <string>
#include <vector>

#include "qxfibu/zahlung/sepa_testutil.h"

namespace qx::fibu::test {
namespace {

// The paid parts of the run's items, open ("O") or archived ("A").
const char* kLaufPosten =
    "opendbf('QXALTR', 'ALTR'), cP := '', AEVAL({'EG-1', 'ER-1', 'ER-2', 'ER-6'}, {|nr, i| cP := cP + nr + "
    "IF(QXSEEK('RECH', 1, 'K' + PADR(nr, 15) + IF(i == 1, 'G', 'R')) <> 'EOF()' .AND. TRIM(RECH->NUMMER) == nr, "
    "' O' + RECH->(LTRIM(STR(BIS_ZAHL, 14, 2)) + '/' + LTRIM(STR(BIS_SKONTO, 14, 2)) + '/' + LTRIM(STR(BIS_GUT, 14, 2))), "
    "IF(QXSEEK('ALTR', 1, 'K' + PADR(nr, 15) + IF(i == 1, 'G', 'R')) <> 'EOF()' .AND. TRIM(ALTR->NUMMER) == nr, ' A', ' -')) + "
    "';'}), cP";

class ZahllaufStorno : public SepaDemo {};

TEST_F(ZahllaufStorno, EveryLineOfAPostedRunIsReversedAndTheItemsAreAsBefore) {
  os::test::writeFile(path("QX5/FIRMA1/QXSB_FIRMA1_001.INFO").string(), "[BUCHEN]\r\nAKT-PERIODE=\"202405\"\r\n");
  std::vector<std::string> t = kreditorOffenePosten();
  t.insert(t.end(), {
      kLaufPosten,
      std::string("GuiTestScript({") + kAuftragMitVorschlag + "{'CLICK', 'Ende'}, 27}), QxSepa('KZ')",
      "SEPAKOPF->(DBSETORDER(2), DBSEEK('24010001'), RLOCK()), SEPAKOPF->ERSTDAT := '20240318', SEPAKOPF->ABDATUM := '20240518', SEPAKOPF->(DBUNLOCK())",
      "GuiTestScript({{'CLICK', 'Verbuchen'}, {'CLICK', 'Speichern'}, 27}), QxSepa('KZ')",
      kLaufPosten,
      // the reversal form's context in 2024/05: every line of the run marked, then the run
      "cp_sbnr := '001', cPeriode := '202405', cBuchArt := 'SA ', cBelNr := SPACE(15), cBelDat := '20240515', "
      "cStSH := ' ', cRechNr := '', cKST := '', cSplitNr := '', cGKontonr := '1200', cSperre := '', OPENPERIODE(2024, 5), "
      "cp_fwr := 1, nVonMarker := 0, nBisMarker := 0, cSach := '001', cSoll := SPACE(7), cHaben := SPACE(7), "
      "bSoll := 'O', bHaben := 'O', nSum := 0, bSum := 'O', bBelNr := 'O', bRechNr := 'O', "
      "cZwiDatei := openTemp('QXSTOR', 'ZWIBUCH', 'BUCH'), ZWIBUCH->(ORDCREATE(cZwiDatei + '.NTX', , 'PERIODE')), "
      "BUCH->(ORDCREATE(cZwiDatei + 'J.NTX', , 'SACHBE+DATUM_DSC')), "
      "aL := {}, BUCH->(DBSETORDER(0), DBEVAL({|| AADD(aL, RECNO())}, {|| BETRAG <> 0 .AND. "
      "('24010001' $ BUCH_2TEXT .OR. (ART == 'KS' .AND. TRIM(RECH_NR) == 'ER-1'))})), LTRIM(STR(LEN(aL)))",
      "AEVAL(aL, {|n| BUCH->(DBGOTO(n)), STOR_DEF(-5)}), LTRIM(STR(ZWIBUCH->(LASTREC())))",
      "GuiTestLog(), GuiTestScript({13, 13}), STOR_DEF(-7), cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + "
      "LEFT(x, AT('Eintrag', x + 'Eintrag') + 6) + '|'}), cL",
      "nZ := 0, AEVAL(aL, {|n| BUCH->(DBGOTO(n)), nZ := nZ + IF(EMPTY(BUCH->ART + BUCH->SOLL + BUCH->HABEN), 0, 1)}), "
      "LTRIM(STR(nZ)) + '|' + LTRIM(STR(ZWIBUCH->(LASTREC())))",
      kLaufPosten,
  });
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  const std::size_t n = r.size();
  const std::string vorher = r[11];
  EXPECT_EQ(vorher, "\"EG-1 O0.00/0.00/0.00;ER-1 O0.00/0.00/0.00;ER-2 O0.00/0.00/0.00;ER-6 O50.00/4.00/0.00;\"") << output_;
  // posted: the settled items are archived
  EXPECT_EQ(r[15], "\"EG-1 A;ER-1 A;ER-2 A;ER-6 A;\"") << output_;
  // the run's lines: two offsets, three payments and the discount
  EXPECT_EQ(r[n - 5], "\"6\"") << output_;
  EXPECT_EQ(r[n - 4], "\"6\"") << output_;
  EXPECT_EQ(r[n - 3], "\"QXMENU: LOESCHEN|\"") << output_;
  // nothing left of the run and nothing marked
  EXPECT_EQ(r[n - 2], "\"0|0\"") << output_;
  EXPECT_EQ(r[n - 1], vorher) << output_;
  const std::string out = sepaHledger(path("QX5/FIRMA1").string(), "202405", "1360,3736,70000,70001");
  EXPECT_EQ(out.substr(0, 2), "OK") << out;
}

}  // namespace
}  // namespace qx::fibu::test
