// The follow-ups of a booking line finished by a recovery: an item moved
// into the archive by a payment keeps the payment's write-off date
// (AUSBUCHDAT), also when the move is finished by another program whose
// voucher date is another.
#include <filesystem>
#include <string>
#include <vector>

#include "qxfibu/buchen/buchen_testutil.h"

namespace qx::fibu::test {
namespace {

using BuchungsFolgenTest = OhneBuchungen<FibuDemo>;

// The booking mask's context for a batch payment of debtor 10000 to the
// bank in 2024/03.
const std::string kMaske =
    "cp_sbnr := '001', cSperre := '', cStArt := ' ', cStSH := ' ', c2BuchText := SPACE(30), cKST2 := SPACE(8), "
    "cKTraeger := SPACE(10), cFremdBelNr := SPACE(15), cUStID := '', cSplitNr := '', cRechArt := ' ', "
    "cRechFArt := ' ', cAusbuchungOP := ' ', cKontoNr := SPACE(7), cGKontonr := SPACE(7), cRechNr := SPACE(15), "
    "nOPDiff := 0, nFWOpAusb := 0, cKTO_disp := SPACE(7), nKTO_Summe := 0, cBuchDatumCheck := '', nBank_F6_Buch := 0, "
    "cBankAktKontoNr := '1200', cVSoll := SPACE(7), n_lkey := 0, c_hwahl := '', cSteuerAen := 'V', "
    "tfKTraeger := .F., CP_FWR := 1, cp_datum := '15.03.2024', cPeriode := '202403', OPENPERIODE(0, 0, '202403'), "
    "opendbf('QXKTO', 'S_KTO'), opendbf('QXKTO', 'H_KTO'), cp_para := ''";

// The invoice RE-A of 10000 (60.00, tax key 3) with its split line, paid
// whole by a payment dated 2024-03-15 taken in the allocation form: the
// invoice moves into the archive with the payment's line.  Killed before
// each write, the next program (voucher date 2024-03-20) finishes what the
// kill left (the allocation and the units of its lines), or, when nothing
// of it was booked, nothing stands: the invoice is archived with the write-
// off date 20240315, as after the uninterrupted payment, or open unpaid.
TEST_F(BuchungsFolgenTest, AnArchiveMoveFinishedByAnotherProgramKeepsThePaymentsDate) {
  auto r = eval({kMaske,
                 "RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->NUMMER := 'RE-A', "
                 "RECH->KONTONR := '10000', RECH->DATUM := '20240301', RECH->BETRAG := 60, RECH->ST_SCHL := '3', "
                 "RECH->(DBUNLOCK()), SPLIT->(DBAPPEND()), SPLIT->ART := 'D', SPLIT->FART := 'R', "
                 "SPLIT->NUMMER := 'RE-A', SPLIT->ST_SCHL := '3', SPLIT->BETRAG := 60, SPLIT->(DBUNLOCK()), "
                 "RECH->(RECNO())"});
  ASSERT_EQ(r.size(), 2u) << output_;
  ASSERT_EQ(r[1], "1") << output_;
  std::filesystem::copy(path("QX5"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  const std::vector<std::string> zahlen = {
      kMaske,
      "cBuchArt := 'DS ', cSoll := PADR('1200', 7), cHaben := PADR('10000', 7), nBetrag := 60, nFBetrag := 0, "
      "cFKode := SPACE(3), cSteuer := SPACE(3), cBelNr := PADR('ZE-1', 15), cBelDat := '20240315', "
      "cBuchText := SPACE(30), cKST := SPACE(8), QXSEEK('S_KTO', 1, cSoll), QXSEEK('H_KTO', 1, cHaben), "
      "defSteuer(cSoll, cHaben), nStBetrag := ErmSteuer(cSteuer, nBetrag), "
      "GuiTestScript({{'EVAL', 'RECH->(DBGOTO(1)), DZAHLUNG(1)'}, 65657}), Buch_Save('')"};
  const std::vector<std::string> stand = {
      "cBelDat := '20240320', " + kMaske + ", cBelDat := '20240320', QxStapelNachholen(), buchAddNachholen(), "
      "nJ := 0, BUCH->(DBSETORDER(0), DBEVAL({|| nJ++}, {|| !DELETED() .AND. TRIM(BEL_NR) == 'ZE-1'})), "
      "cA := '', ALTR->(DBSETORDER(0), DBEVAL({|| cA := cA + 'A ' + AUSBUCHDAT + ' ' + LTRIM(STR(BIS_ZAHL, 10, 2)) + "
      "';'}, {|| !DELETED() .AND. TRIM(NUMMER) == 'RE-A'})), "
      "cR := '', RECH->(DBSETORDER(0), DBEVAL({|| cR := cR + 'R ' + LTRIM(STR(BIS_ZAHL, 10, 2)) + ';'}, "
      "{|| !DELETED() .AND. TRIM(NUMMER) == 'RE-A'})), LTRIM(STR(nJ)) + '|' + cA + '|' + cR"};
  r = eval(zahlen);
  ASSERT_EQ(r.size(), 2u) << output_;
  r = eval(stand);
  ASSERT_EQ(r.size(), 1u) << output_;
  const std::string ganz = r[0];
  ASSERT_EQ(ganz.substr(ganz.find('|')), "|A 20240315 60.00;|\"") << output_;
  ASSERT_NE(ganz.substr(0, 3), "\"0|") << ganz;
  killVersuche(path("QX5"), path("VORLAGE"), zahlen, 400, [&] {
    r = eval(stand);
    EXPECT_EQ(r.size(), 1u) << output_;
    if (r.size() != 1) return false;
    if (r[0] == ganz) return true;
    EXPECT_EQ(r[0], "\"0||R 0.00;\"") << output_;
    return false;
  });
}

}  // namespace
}  // namespace qx::fibu::test
