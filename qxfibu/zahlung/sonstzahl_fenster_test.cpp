// The other-payments window through qxeval on the demo company: the bank
// choice, the clerk's work table (made, held elsewhere, rebuilt from an old
// structure with its payments), the entry of a payment and the hooks of its
// mask, the recipients' checks and choice, the payment media step and the
// copy back from the archive.
#include <string>
#include <vector>

#include "qxfibu/buchen/buchen_testutil.h"

namespace qx::fibu::test {
namespace {

const char* kTabelle = "R:\\QX5\\FIRMA1\\ZWSONSZ001.DBF";

// The window's variables and the work table open as SONSZ (bank 1200,
// transit account as given), the recipients as EMPF.
std::string fenster(const char* umlauf = "1360   ") {
  return std::string("cp_sbnr := '001', cp_datum := '15.03.2024', cBank := '1200   ', cUmlauf := '") + umlauf +
         "', cRechArt := ' ', cRechFart := ' ', ms_button := 0, QxFibuTabelle('QXSONSZ', 'R:\\QX5\\FIRMA1\\', .T.), "
         "opendbf('QXSONSZ', 'SONSZVORL'), SONSZVORL->(__dbCopyStruct('" + kTabelle + "')), closedbf('SONSZVORL'), "
         "DBUSEAREA(.T., 'DBFNTX', '" + kTabelle + "', 'SONSZ', .F.), opendbf('QXSONSE', 'EMPF'), .T.";
}

// A payment of the work table (not locked).
std::string zahlung(const char* soll, double betrag, const char* such, const char* bel, const char* rech = "") {
  return std::string("SONSZ->(DBAPPEND()), SONSZ->SUCHKODE := '") + such + "', SONSZ->NAME1 := 'Name " + such +
         "', SONSZ->BLZ := '37040044', SONSZ->BANKKONTO := '0532013000', SONSZ->BANKNAME := 'Bank', "
         "SONSZ->SOLL := '" + soll + "', SONSZ->ZAHLUNG := " + std::to_string(betrag) + ", SONSZ->BEL_NR := '" + bel +
         "', SONSZ->RECH_NR := '" + rech + "', SONSZ->(DBUNLOCK()), .T.";
}

class SonstZahlFenster : public FibuDemo {};

TEST_F(SonstZahlFenster, TheBankChoiceTheWorkTableAndItsOldStructure) {
  const auto r = eval({
      "cp_sbnr := '001', GuiTestScript({27}), QxBuchSZahlung()",
      "FILE('" + std::string(kTabelle) + "')",
      // an old table without SAMMKENN and the marks, two payments in it
      "DBCREATE('" + std::string(kTabelle) + "', {{'SUCHKODE', 'C', 15, 0}, {'SOLL', 'C', 7, 0}, "
      "{'ZAHLUNG', 'N', 14, 2}}), DBUSEAREA(.T., 'DBFNTX', '" + kTabelle + "', 'Z', .F.), "
      "Z->(DBAPPEND()), Z->SOLL := '4930', Z->ZAHLUNG := 5, Z->(DBAPPEND()), Z->SOLL := '4200', Z->ZAHLUNG := 7, "
      "Z->(DBCLOSEAREA()), .T.",
      "GuiTestLog(), GuiTestScript({13, 27}), QxBuchSZahlung()",
      "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL",
      "DBUSEAREA(.T., 'DBFNTX', '" + std::string(kTabelle) + "', 'Z', .F.), cS := IF(Z->(FIELDPOS('SAMMKENN')) > 0 "
      ".AND. Z->(FIELDPOS('BUCHKENN')) > 0, 'neu', 'alt') + ' ' + LTRIM(STR(Z->(LASTREC()))) + ' ' + "
      "Z->(DBGOTO(2), TRIM(SOLL) + ' ' + LTRIM(STR(ZAHLUNG, 14, 2))), Z->(DBCLOSEAREA()), cS",
      "FILE('R:\\QX5\\FIRMA1\\ZWSONSZ001SIC.DBF')",
      // held by another work area: refused
      "DBUSEAREA(.T., 'DBFNTX', '" + std::string(kTabelle) + "', 'ANDERER', .F.), GuiTestLog(), "
      "GuiTestScript({13, 13}), QxBuchSZahlung()",
      "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL",
  });
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[0], "0") << output_;
  EXPECT_EQ(r[1], ".f.") << output_;
  EXPECT_EQ(r[3], "0") << output_;
  EXPECT_NE(r[4].find("Sonstige Zahlungen Bank 1200"), std::string::npos) << r[4];
  EXPECT_EQ(r[5], "\"neu 2 4200 7.00\"") << output_;
  EXPECT_EQ(r[6], ".t.") << output_;
  EXPECT_EQ(r[7], "1") << output_;
  EXPECT_NE(r[8].find("QXMENU: DATEI IN BENUTZ"), std::string::npos) << r[8];
}

// F1 and Esc leaves no record; a changed payment on a bank without transit
// account credits the bank, on a general-ledger account keeps no item
// number, and its recipient replaces the one of its search code.
TEST_F(SonstZahlFenster, TheEntryCreditsTheBankOrTransitAndWritesTheRecipient) {
  const auto r = eval({
      fenster("       "),
      "GuiTestScript({27}), SONSZ_EIN(28)",
      "SONSZ->(LASTREC())",
      "nDemoEmpf := EMPF->(LASTREC()), EMPF->(DBAPPEND()), EMPF->SUCHKODE := 'ALT', EMPF->NAME1 := 'Alter Name', "
      "EMPF->SOLL := '4200', EMPF->(DBUNLOCK()), " + zahlung("4930", 12, "ALT", "B-1", "RE-9"),
      "SONSZ->(DBGOTOP()), GuiTestScript({{'CLICK', 'Speichern'}}), SONSZ_EIN(-1)",
      "SONSZ->(TRIM(HABEN) + '/' + TRIM(RECH_NR) + '/')",
      "EMPF->(DBSETORDER(1), DBSEEK('ALT'), TRIM(NAME1) + ' ' + TRIM(SOLL) + ' ' + TRIM(BLZ)) + ' ' + "
      "LTRIM(STR(EMPF->(LASTREC()) - nDemoEmpf))",
      // with a transit account it is credited
      "cUmlauf := '1360   ', GuiTestScript({{'CLICK', 'Speichern'}}), SONSZ_EIN(-1), TRIM(SONSZ->HABEN)",
      // an incomplete payment: the first missing item is named
      "SONSZ->BEL_NR := '', GuiTestLog(), GuiTestScript({{'CLICK', 'Speichern'}, 13, "
      "{'EVAL', \"SONSZ->BEL_NR := 'B-2'\"}, {'CLICK', 'Speichern'}}), SONSZ_EIN(-1)",
      "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL + TRIM(SONSZ->BEL_NR)",
      "SONSZ_EIN(-4), SONSZ->(LASTREC())",
  });
  ASSERT_EQ(r.size(), 11u) << output_;
  EXPECT_EQ(r[1], "6") << output_;
  EXPECT_EQ(r[2], "0") << output_;
  EXPECT_EQ(r[4], "1") << output_;
  EXPECT_EQ(r[5], "\"1200//\"") << output_;
  EXPECT_EQ(r[6], "\"Name ALT 4930 37040044 1\"") << output_;
  EXPECT_EQ(r[7], "\"1360\"") << output_;
  EXPECT_EQ(r[8], "1") << output_;
  EXPECT_NE(r[9].find("FI SONSZ FEHL5"), std::string::npos) << r[9];
  EXPECT_NE(r[9].find("B-2"), std::string::npos) << r[9];
  EXPECT_EQ(r[10], "0") << output_;
}

// The hooks of the entry mask, one payment changed between the calls.
TEST_F(SonstZahlFenster, TheHooksOfTheEntryMask) {
  struct Fall {
    const char* setzen;
    const char* aufruf;
    const char* ergebnis;
  } faelle[] = {
      // a general-ledger account without tax kind: the key is cleared, the field skipped
      {"SONSZ->SOLL := '1200', SONSZ->ST_SCHL := '9', SONSZ->ST_BETRAG := 3", "vr_ssteuer()",
       "1/|0.00|"},
      // the item number: skipped and cleared on a general-ledger account
      {"SONSZ->SOLL := '4930', SONSZ->RECH_NR := 'X'", "vr_srech()", "1/|"},
      // a debtor links only credit notes, a creditor only invoices
      {"SONSZ->SOLL := '10000', SONSZ->RECH_NR := 'HG-R'", "nr_srech()", "1/HG-R|"},
      {"SONSZ->SOLL := '10000', SONSZ->RECH_NR := 'HG-G'", "nr_srech()", "0/HG-G|"},
      {"SONSZ->SOLL := '70000', SONSZ->RECH_NR := 'HK-R'", "nr_srech()", "0/HK-R|"},
      {"SONSZ->SOLL := '70000', SONSZ->RECH_NR := 'HK-G'", "nr_srech()", "1/HK-G|"},
      {"SONSZ->SOLL := '70000', SONSZ->RECH_NR := ''", "nr_srech()", "0/|"},
      // a zero amount is refused
      {"SONSZ->ZAHLUNG := 0", "nr_szahl()", "1/"},
      // a cost centre only where the account allows one
      {"SONSZ->SOLL := '1200', SONSZ->KST := 'K1'", "VR_SKST()", "1/|"},
  };
  std::vector<std::string> t = {
      fenster(),
      zahlung("4930", 10, "H", "H-1"),
      "AEVAL({{'D', 'R', 'HG-R', '10000'}, {'D', 'G', 'HG-G', '10000'}, {'K', 'R', 'HK-R', '70000'}, "
      "{'K', 'G', 'HK-G', '70000'}}, {|x| RECH->(DBAPPEND()), RECH->ART := x[1], RECH->FART := x[2], "
      "RECH->NUMMER := x[3], RECH->KONTONR := x[4], RECH->BETRAG := 10, RECH->(DBUNLOCK())}), "
      "SONSZ->(DBGOTOP(), RLOCK())"};
  for (const Fall& f : faelle)
    t.push_back(std::string(f.setzen) + ", n_lkey := 13, nE := " + f.aufruf +
                ", LTRIM(STR(nE)) + '/' + " +
                (std::string(f.aufruf) == "nr_szahl()" ? "''"
                 : std::string(f.aufruf) == "vr_ssteuer()"
                     ? "TRIM(SONSZ->ST_SCHL) + '|' + LTRIM(STR(SONSZ->ST_BETRAG, 14, 2)) + '|'"
                 : std::string(f.aufruf) == "VR_SKST()" ? "TRIM(SONSZ->KST) + '|'"
                                                        : "TRIM(SONSZ->RECH_NR) + '|'"));
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i)
    EXPECT_EQ(r[3 + i], "\"" + std::string(faelle[i].ergebnis) + "\"") << faelle[i].setzen << "\n" << output_;
}

// The recipients' save check, and the choice of a known search code with
// Enter: the payment's own account is kept.
TEST_F(SonstZahlFenster, TheRecipientsCheckAndTheirTakeOver) {
  const auto r = eval({
      fenster(),
      "EMPF->(DBAPPEND()), EMPF->SUCHKODE := 'R1', EMPF->NAME1 := 'Erster', EMPF->SOLL := '4200', "
      "EMPF->BLZ := '37040044', EMPF->(DBUNLOCK()), EMPF->(DBAPPEND()), EMPF->SUCHKODE := 'R1', "
      "EMPF->(DBUNLOCK()), .T.",
      // the second has the first's search code
      "GuiTestLog(), GuiTestScript({13}), EMPF->(DBGOTO(LASTREC())), sonsz_EmpfAendernPruef()",
      "EMPF->(RLOCK()), EMPF->SUCHKODE := 'R2', EMPF->SOLL := '9999999', GuiTestScript({13}), "
      "sonsz_EmpfAendernPruef()",
      "EMPF->SOLL := '', EMPF->IBAN := 'DE00123', GuiTestScript({13}), sonsz_EmpfAendernPruef()",
      "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL",
      // Enter on a known search code fills the payment, its own SOLL stays
      zahlung("4930", 10, "R1", "X-1"),
      "SONSZ->(RLOCK()), SONSZ->NAME1 := '', n_lkey := 13, sons_suchk()",
      "SONSZ->(TRIM(NAME1) + ' ' + TRIM(SOLL) + ' ' + TRIM(BLZ))",
      "SONSZ->SOLL := '', SONSZ->SUCHKODE := 'R1', n_lkey := 13, sons_suchk(), TRIM(SONSZ->SOLL)",
      "SONSZ->SUCHKODE := 'NIX', n_lkey := 13, sons_suchk()",
  });
  ASSERT_EQ(r.size(), 11u) << output_;
  const std::string& log = r[5];
  const auto a = log.find("Suchkode bereits vorhanden!"), b = log.find("Soll nicht definiert!"),
             c = log.find("IBAN ung\xC3\xBCltig!");
  EXPECT_NE(a, std::string::npos) << log;
  EXPECT_NE(b, std::string::npos) << log;
  EXPECT_NE(c, std::string::npos) << log;
  EXPECT_LT(a, b) << log;
  EXPECT_LT(b, c) << log;
  EXPECT_EQ(r[7], "3") << output_;
  EXPECT_EQ(r[8], "\"Erster 4930 37040044\"") << output_;
  EXPECT_EQ(r[9], "\"4200\"") << output_;
  EXPECT_EQ(r[10], "0") << output_;
}

// The payment media step removes zero payments and numbers the others;
// a posted payment copied back from the archive is a new one.
TEST_F(SonstZahlFenster, TheMediaStepNumbersThePaymentsAndTheArchiveCopiesBack) {
  const auto r = eval({
      fenster(),
      zahlung("4930", 10, "M1", "M-1") + ", " + zahlung("4930", 0, "M2", "M-2") + ", " +
          zahlung("4200", 20, "M3", "M-3"),
      "cDatei := 'R:\\QX5\\FIRMA1\\ZWSONSZ001', nInfoBankRecno := 1, GuiTestLog(), GuiTestScript({13}), sonsz_druck()",
      "cK := '', SONSZ->(DBEVAL({|| cK := cK + TRIM(BEL_NR) + '=' + TRIM(KONTONR) + ';'})), cK + ALIAS(SELECT('SONSZ'))",
      "QxFibuTabelle('QXALTSO', 'R:\\QX5\\FIRMA1\\', .T.), opendbf('QXALTSO', 'ALTSO'), ALTSO->(DBAPPEND()), "
      "ALTSO->BEL_NR := 'ALT-1', ALTSO->SOLL := '4930', ALTSO->ZAHLUNG := 33, ALTSO->BUCHRECNO := 17, "
      "ALTSO->BUCHKENN := 'SZ001', ALTSO->(DBUNLOCK()), szaltcopy()",
      "SONSZ->(DBGOBOTTOM(), TRIM(BEL_NR) + ' ' + LTRIM(STR(ZAHLUNG, 14, 2)) + ' ' + LTRIM(STR(BUCHRECNO)) + '/' + "
      "TRIM(BUCHKENN)) + ' ' + LTRIM(STR(SONSZ->(LASTREC())))",
  });
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[2], "1") << output_;
  EXPECT_EQ(r[3], "\"M-1=x00001;M-3=x00002;SONSZ\"") << output_;
  EXPECT_EQ(r[4], "0") << output_;
  EXPECT_EQ(r[5], "\"ALT-1 33.00 0/ 3\"") << output_;
}

// SONSZ_OP on its own: the item's open amount is taken as it stands under
// its lock (another clerk paid 40.00 of it after this one had read it), the
// settled invoice is archived and the rest becomes a new payment item.
TEST_F(SonstZahlFenster, TheSettlementReadsTheItemUnderItsLock) {
  const auto r = eval({
      fenster(),
      "cBelDat := '20240315', RECH->(DBAPPEND()), RECH->ART := 'K', RECH->FART := 'R', RECH->NUMMER := 'OP-1', "
      "RECH->KONTONR := '70000', RECH->BETRAG := 100, RECH->(DBUNLOCK(), DBCOMMIT()), nR := RECH->(RECNO()), " +
          zahlung("70000", 100, "OP", "OPZ-1", "OP-1"),
      // another clerk's payment of 40.00 written through a second area after RECH read the item
      "RECH->(DBGOTO(nR)), DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXRECH.DBF', 'RECH2', .T.), "
      "RECH2->(DBGOTO(nR), RLOCK()), RECH2->BIS_ZAHL := 40, RECH2->(DBUNLOCK(), DBCOMMIT()), RECH->BIS_ZAHL",
      "SONSZ->(DBGOTOP()), cRechArt := 'K', SONSZ_OP(), opendbf('QXALTR', 'ALTR'), "
      "IF(QXSEEK('ALTR', 1, 'K' + PADR('OP-1', 15) + 'R') <> 'EOF()', 'A' + LTRIM(STR(ALTR->BIS_ZAHL, 14, 2)), 'O') + "
      "' ' + IF(QXSEEK('RECH', 1, 'K' + PADR('OPZ-1', 15) + 'Z') <> 'EOF()', RECH->FART + LTRIM(STR(RECH->BETRAG, 14, 2)), "
      "'-') + ' [' + cRechNr + ']'",
  });
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[2], "0.00") << output_;
  EXPECT_EQ(r[3], "\"A100.00 Z40.00 [               ]\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
