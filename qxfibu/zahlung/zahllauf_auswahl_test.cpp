// The clerk's selection in the payment run, through qxeval on the demo
// company: KZAHLUNG on the current open item with the run's variables set
// as the frame sets them, the payment block (sperre) and KZahlDif.
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

class ZahllaufAuswahl : public FibuDemo {};

// The work table open under SZAHL with its index on SATZNR, the run's
// variables of a creditor run from bank 1200 (print kind D).
const char* kLauf =
    "QxFibuTabelle('QXSZAHL', 'R:\\QX5\\FIRMA1\\', .T.), "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), "
    "ORDCREATE('R:\\QX5\\FIRMA1\\QXSZAHL.NTX', , 'SATZNR'), cp_sbnr := '001', cp_datum := '15.01.2025', "
    "cBelDat := '20250115', cBuchArt := 'KZ', cFKode := '   ', CP_FWR := 1, cDruckArt := 'D', cBank := '1200   ', "
    "cUmlauf := '1360   ', cVerband := '   ', nGesZahl := 0, nFwGesZahl := 0, tfFactoring := .F., cFactoring := '', "
    "cFilter := '', cAZVZahlung := '', SZAHL->(LASTREC())";

// An open item of side art and kind fart for the account, with further
// assignments; RECH left on it, its record number in nR.
std::string posten(const std::string& art, const std::string& fart, const std::string& konto, double betrag,
                   const std::string& mehr = "") {
  return "RECH->(DBAPPEND()), RECH->ART := '" + art + "', RECH->FART := '" + fart +
         "', RECH->NUMMER := 'A-' + LTRIM(STR(RECH->(RECNO()))), RECH->KONTONR := '" + konto +
         "', RECH->BETRAG := " + std::to_string(betrag) + ", RECH->ST_SCHL := '9'" + mehr +
         ", RECH->(DBUNLOCK()), nR := RECH->(RECNO())";
}

// The item's line, reservation and the run's total:
// "ZAHLUNG/SKONTO clerk total", "-" for no line and nothing for no clerk.
const char* kStand =
    "IF(SZAHL->(DBSEEK(STR(nR, 6))), LTRIM(STR(SZAHL->ZAHLUNG, 14, 2)) + '/' + LTRIM(STR(SZAHL->SKONTO, 14, 2)), '-') + "
    "' ' + TRIM(RECH->(DBGOTO(nR), RSACHBE)) + ' ' + LTRIM(STR(nGesZahl, 14, 2))";

std::string waehlen(const std::string& item, const std::string& vorher = "") {
  return item + ", " + vorher + (vorher.empty() ? "" : ", ") + "RECH->(DBGOTO(nR)), KZAHLUNG(0), " + kStand;
}

TEST_F(ZahllaufAuswahl, SelectingAndTakingOutFollowTheChecksAndTheSignRule) {
  struct Fall {
    std::string schritt;
    const char* erwartet;
  } faelle[] = {
      // an invoice paid in full, reserved, in the total; again: taken out
      {waehlen(posten("K", "R", "70000", 100)), "100.00/0.00 001 100.00"},
      {"RECH->(DBGOTO(nR)), KZAHLUNG(0), " + std::string(kStand), "-  0.00"},
      // a credit note in a creditor run is netted negative
      {waehlen(posten("K", "G", "70000", 30)), "-30.00/0.00 001 -30.00"},
      // blocked, held by another clerk, no bank details: refused, nothing reserved
      {waehlen(posten("K", "R", "70000", 40, ", RECH->GESPERRT := 'J'"), "GuiTestScript({13})"), "-  -30.00"},
      {waehlen(posten("K", "R", "70000", 40, ", RECH->RSACHBE := '002'"), "GuiTestScript({13})"), "- 002 -30.00"},
      {waehlen(posten("K", "R", "70009", 40), "GuiTestScript({13})"), "-  -30.00"},
      // the print kind S pays a payee without bank details (a cheque)
      {waehlen(posten("K", "R", "70009", 40), "cDruckArt := 'S'"), "40.00/0.00 001 10.00"},
      // paid parts are left out; within the discount period the discount is taken
      {waehlen(posten("K", "R", "70000", 100,
                      ", RECH->BIS_ZAHL := 10, RECH->ZKODE := 'Z1', RECH->SK_BETRAG := 2, RECH->SK_DAT := '20250115'"),
               "cDruckArt := 'D'"),
       "88.00/2.00 001 98.00"},
      // after it the clerk is asked; "NEIN" pays without discount
      {waehlen(posten("K", "R", "70000", 100, ", RECH->ZKODE := 'Z1', RECH->SK_BETRAG := 2, RECH->SK_DAT := '20250114'"),
               "GuiTestScript({{'CLICK', 'Nein'}})"),
       "100.00/0.00 001 198.00"},
      {waehlen(posten("K", "R", "70000", 100, ", RECH->ZKODE := 'Z1', RECH->SK_BETRAG := 2, RECH->SK_DAT := '20250114'"),
               "GuiTestScript({{'CLICK', 'Ja'}})"),
       "98.00/2.00 001 296.00"},
      // a credit-note run pays credit notes positive and nets invoices negative
      {waehlen(posten("D", "G", "10000", 100), "cBuchArt := 'GD', nGesZahl := 0"), "100.00/0.00 001 100.00"},
      {waehlen(posten("D", "R", "10000", 40)), "-40.00/0.00 001 60.00"},
  };
  std::vector<std::string> t = {kLauf, "QXSEEK('INFO', 1, 'BL1200'), .T."};
  for (const Fall& f : faelle) t.push_back(f.schritt);
  t.push_back("cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL");
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i)
    EXPECT_EQ(r[i + 2], "\"" + std::string(faelle[i].erwartet) + "\"") << "#" << i << "\n" << output_;
  const std::string log = r.back();
  for (const char* m : {"FI RG GESPERRT", "FI RG IN ZAHL", "FI KEIN BANK"})
    EXPECT_NE(log.find(m), std::string::npos) << m << "\n" << log;
}

TEST_F(ZahllaufAuswahl, DirectDebitTermsTheFilterAndFactoringRefuse) {
  const std::vector<std::string> t = {
      kLauf,
      // direct-debit terms: refused in a creditor run, accepted in a debit run
      "QXSEEK('INFO', 1, 'ZK'), cZ := '', INFO->(DBEVAL({|| cZ := IF(EMPTY(cZ) .AND. ifBank_Einzug(KEY1), KEY1, cZ)}, "
      "{|| ART == 'ZK'})), cZ := TRIM(cZ), LEN(cZ) > 0",
      waehlen(posten("K", "R", "70000", 50, ", RECH->ZKODE := cZ"), "GuiTestScript({13})"),
      // the filter of the run refuses a payee abroad in a creditor run ...
      waehlen(posten("K", "R", "70000", 60), "cFilter := '.F.', GuiTestScript({13})"),
      // ... but not in a debit run
      waehlen(posten("D", "R", "10000", 70), "cBuchArt := 'LD'"),
      // factoring terms in cFactoring
      waehlen(posten("D", "R", "10000", 80, ", RECH->ZKODE := 'FK'"), "cFilter := '', cFactoring := ',FK', GuiTestScript({13})"),
      "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  ASSERT_EQ(r[1], ".t.") << output_;
  EXPECT_EQ(r[2], "\"-  0.00\"") << output_;
  EXPECT_EQ(r[3], "\"-  0.00\"") << output_;
  EXPECT_EQ(r[4], "\"70.00/0.00 001 70.00\"") << output_;
  EXPECT_EQ(r[5], "\"-  70.00\"") << output_;
  EXPECT_NE(r[6].find("FI RG GESPERRT"), std::string::npos) << r[6];
  EXPECT_NE(r[6].find("Nur Inlandzahlung m"), std::string::npos) << r[6];
  EXPECT_NE(r[6].find("als Factoring definiert"), std::string::npos) << r[6];
}

TEST_F(ZahllaufAuswahl, ThePaymentBlockAndTheOverpaymentCode) {
  const std::vector<std::string> t = {
      kLauf,
      posten("K", "R", "70000", 100) + ", sperre(), RECH->GESPERRT",
      "sperre(), RECH->GESPERRT",
      // held by another clerk: no block is set
      "RECH->(RLOCK()), RECH->RSACHBE := '002', RECH->(DBUNLOCK()), sperre(), RECH->GESPERRT",
      // with a payment line: nothing changes
      "RECH->(RLOCK()), RECH->RSACHBE := ' ', RECH->(DBUNLOCK()), KZAHLUNG(0), RECH->(DBGOTO(nR)), sperre(), "
      "RECH->GESPERRT + LTRIM(STR(SZAHL->(DBSEEK(STR(nR, 6)), ZAHLUNG), 14, 2))",
      // the code: within the open amount 3, above it 1, with x = 0 always 3
      "STR(KZahlDif(1), 1) + STR(KZahlDif(0), 1) + (SZAHL->ZAHLUNG := 100.01, STR(KZahlDif(1), 1)) + STR(KZahlDif(0), 1)",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[1], "\"J\"") << output_;
  EXPECT_EQ(r[2], "\" \"") << output_;
  EXPECT_EQ(r[3], "\" \"") << output_;
  EXPECT_EQ(r[4], "\" 100.00\"") << output_;
  EXPECT_EQ(r[5], "\"3313\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
