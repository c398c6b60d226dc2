// The clearing of two open items of a ledger account: the cleared part
// archived for both with the other's journal line, the completely cleared
// item gone, the other reduced, with one rule for either sign; the
// selection of the items; an item taken by another instance clears nothing.
#include <filesystem>
#include <string>
#include <vector>

#include "qxfibu/buchen/buchen_testutil.h"

namespace qx::fibu::test {
namespace {

using Ausgleich = FibuDemo;

std::string posten(const std::string& sh, const std::string& betrag, const std::string& snr) {
  return "OP->(DBAPPEND()), OP->PERIODE := '202403', OP->KONTONR := '1590', OP->S_H := '" + sh +
         "', OP->BETRAG := " + betrag + ", OP->BUCH_SNR := '" + snr + "', OP->(DBUNLOCK()), OP->(RECNO())";
}
const char* kOffen =
    "cO := '', OP->(DBGOTOP(), DBEVAL({|| cO := cO + S_H + LTRIM(STR(BETRAG, 14, 2)) + ';'}, {|| !EMPTY(KONTONR)})), cO";
const char* kArchiv =
    "opendbf('QXALTOP'), cA := '', ALTOP->(DBGOTOP(), DBEVAL({|| cA := cA + S_H + LTRIM(STR(BETRAG, 14, 2)) + "
    "ALLTRIM(BUCH_SNR) + '>' + ALLTRIM(ZBUCH_SNR) + ';'}, {|| RECNO() > nA})), closedbf('ALTOP'), cA";

TEST_F(Ausgleich, APairIsClearedByTheSmallerAmountForEitherSign) {
  struct Fall {
    const char *soll, *sollBetrag, *haben, *habenBetrag, *offen, *archiv, *auswahl;
  } faelle[] = {
      {"S", "100", "H", "100", "", "S100.001>2;H100.002>1;", "0/0"},
      {"S", "100", "H", "60", "S40.00;", "S60.001>2;H60.002>1;", "S/0"},
      {"S", "60", "H", "100", "H40.00;", "S60.001>2;H60.002>1;", "0/H"},
      // "H" below 0 is the debit side, "S" below 0 the credit side: the same rule
      {"H", "-50", "S", "-30", "H-20.00;", "H-30.001>2;S-30.002>1;", "S/0"},
  };
  for (const Fall& f : faelle) {
    auto r = eval({"OP->(DBGOTOP(), DBEVAL({|| RLOCK(), delsatz(), DBUNLOCK()}))",
                   "opendbf('QXALTOP'), nA := ALTOP->(LASTREC()), closedbf('ALTOP')",
                   "nS := (" + posten(f.soll, f.sollBetrag, "    1") + ")", "nH := (" + posten(f.haben, f.habenBetrag, "    2") + ")",
                   "nOPSollRec := nS, nOPHabenRec := nH, opsach_ausbuch()", kOffen, kArchiv,
                   "IF(nOPSollRec == 0, '0', 'S') + '/' + IF(nOPHabenRec == 0, '0', 'H')"});
    ASSERT_EQ(r.size(), 8u) << output_;
    EXPECT_EQ(r[4], "1") << f.sollBetrag << "/" << f.habenBetrag << output_;
    EXPECT_EQ(r[5], "\"" + std::string(f.offen) + "\"") << f.sollBetrag << "/" << f.habenBetrag;
    EXPECT_EQ(r[6], "\"" + std::string(f.archiv) + "\"") << f.sollBetrag << "/" << f.habenBetrag;
    EXPECT_EQ(r[7], "\"" + std::string(f.auswahl) + "\"") << f.sollBetrag << "/" << f.habenBetrag;
  }
}

// Key 28 selects the item the list stands on on its side, again deselects
// it, another of the side replaces it; an amount of 0 is the credit side;
// both sides chosen clear the pair.  Other keys change nothing.
TEST_F(Ausgleich, TheSelectKeyChoosesAnItemOfItsSide) {
  auto r = eval({"nA := 0, " + posten("S", "10", "    1"), posten("S", "20", "    2"), posten("S", "0", "    3"),
                 posten("H", "20", "    4"), "nOPSollRec := 0, nOPHabenRec := 0, cZ := ''",
                 "bZ := {|| cZ := cZ + LTRIM(STR(nOPSollRec)) + '/' + LTRIM(STR(nOPHabenRec)) + ';'}",
                 "OP->(DBGOTO(1)), opsach_get(28), EVAL(bZ), opsach_get(28), EVAL(bZ), opsach_get(13), EVAL(bZ), "
                 "opsach_get(28), OP->(DBGOTO(2)), opsach_get(28), EVAL(bZ), opsach_get(28), OP->(DBGOTO(3)), "
                 "opsach_get(28), EVAL(bZ), opsach_get(28), OP->(DBGOTO(2)), opsach_get(28), OP->(DBGOTO(4)), "
                 "opsach_get(28)",
                 "EVAL(bZ)", kOffen, kArchiv});
  ASSERT_EQ(r.size(), 10u) << output_;
  EXPECT_EQ(r[6], "11") << output_;
  EXPECT_EQ(r[7], "\"1/0;0/0;0/0;2/0;0/3;0/0;\"") << output_;
  EXPECT_EQ(r[8], "\"S10.00;S0.00;\"");
  EXPECT_EQ(r[9], "\"S20.002>4;H20.004>2;\"");
}

// An item another instance cleared (blanked) after it was chosen: nothing is
// cleared or archived, the other item stays as it was.
TEST_F(Ausgleich, AnItemTakenMeanwhileClearsNothing) {
  auto r = eval({"nA := 0, " + posten("S", "100", "    1"), posten("H", "100", "    2"),
                 "OP->(DBGOTO(2), RLOCK(), delsatz(), DBUNLOCK())", "nOPSollRec := 1, nOPHabenRec := 2, opsach_ausbuch()",
                 kOffen, kArchiv});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[3], "0") << output_;
  EXPECT_EQ(r[4], "\"S100.00;\"");
  EXPECT_EQ(r[5], "\"\"");
}

// The clearing's four writes are one unit: killed before its n-th write
// (QX_TEST_KILL_AT_WRITE) with the period open, the next program finds
// both items cleared and archived once, or neither touched.
TEST_F(Ausgleich, KilledAtEveryWriteBothItemsAreClearedOrNeither) {
  auto r = eval({kBuchen, "nA := 0, " + posten("S", "100", "    1"), posten("H", "60", "    2")});
  ASSERT_EQ(r.size(), 3u) << output_;
  std::filesystem::copy(path("QX5"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  const std::vector<std::string> ausgleich = {kBuchen, "nOPSollRec := 1, nOPHabenRec := 2, opsach_ausbuch()"};
  const std::vector<std::string> danach = {kBuchen, "nA := 0", kOffen, kArchiv};
  killVersuche(path("QX5"), path("VORLAGE"), ausgleich, 200, [&] {
    r = eval(danach);
    EXPECT_EQ(r.size(), 4u) << output_;
    if (r.size() != 4) return false;
    if (r[3] == "\"\"") {
      EXPECT_EQ(r[2], "\"S100.00;H60.00;\"") << output_;
      return false;
    }
    EXPECT_EQ(r[2], "\"S40.00;\"") << output_;
    EXPECT_EQ(r[3], "\"S60.001>2;H60.002>1;\"") << output_;
    return true;
  });
}

// During the PayPal import the window stays shut; outside it the clearing
// window opens on the account (Esc closes it).
TEST_F(Ausgleich, NoWindowDuringThePayPalImport) {
  auto r = eval({posten("S", "5", "    1"), "GuiTestLog(), c_hwahl := 'PAYPAL', OP->(DBGOTO(1)), opsach_disp('1590', 1)",
                 "GuiTestLog()", "c_hwahl := '', GuiTestScript({27}), opsach_disp('1590', 1)", "GuiTestLog()"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], "0") << output_;
  EXPECT_EQ(r[2], "{}") << output_;
  EXPECT_EQ(r[3], "0") << output_;
  EXPECT_NE(r[4].find("Offene Posten Sachkonto 1590"), std::string::npos) << r[4];
}

}  // namespace
}  // namespace qx::fibu::test
