// The foreign-amount dialog through its mask "FI FWR BETRAG" (driven by the
// scripted driver: Enter through its four fields accepts) and the display
// functions, on the demo company's rates.
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using FremdBetrag = FibuDemo;

const char* kEnter = "GuiTestScript({13, 13, 13, 13, 13})";
const char* kWerte = "STR(nB, 8, 2) + STR(nF, 8, 2) + cK";

TEST_F(FremdBetrag, DialogConvertsOnceAndKeepsBothAmounts) {
  auto r = eval({kEnter, "nB := 0, nF := 50, cK := \"CHF\", FWR(\"nB\", \"nF\", \"cK\", \"20240815\")", kWerte,
                 // an empty code opens with the first currency; the foreign amount is derived from the home amount
                 kEnter, "nB := 100, nF := 0, cK := \"\", FWR(\"nB\", \"nF\", \"cK\", \"20240815\")", kWerte,
                 // both amounts as they are: converting 0.33 back at rate 3 would give 0.99
                 "INFO->(DBAPPEND()), INFO->ART := \"FW\", INFO->KEY1 := \"TRI\", INFO->(DBUNLOCK()), KURS->(DBAPPEND()), "
                 "KURS->FW_KODE := \"TRI\", KURS->DATUM := \"20240101\", KURS->FW_KURS := 3, KURS->(DBUNLOCK())",
                 kEnter, "nB := 1, nF := 0.33, cK := \"TRI\", FWR(\"nB\", \"nF\", \"cK\", \"20240815\")", kWerte,
                 // Esc: nothing reaches the caller
                 "GuiTestScript({27})", "nB := 5, nF := 7, cK := \"CHF\", FWR(\"nB\", \"nF\", \"cK\", \"20240815\")", kWerte});
  ASSERT_EQ(r.size(), 13u) << output_;
  EXPECT_EQ(r[2], "\"   52.50   50.00CHF\"") << output_;
  EXPECT_EQ(r[5], "\"  100.00   95.24CHF\"");
  EXPECT_EQ(r[9], "\"    1.00    0.33TRI\"");
  EXPECT_EQ(r[12], "\"    5.00    7.00CHF\"");
}

// Without a rate on the date a typed foreign amount leaves the home amount
// as it was and the clerk is told; the hooks compute nothing.
TEST_F(FremdBetrag, WithoutARateTheHomeAmountStays) {
  // The clerk confirms the message with Enter.
  auto r = eval({"GuiTestScript({13}), cFwKode := \"USD\", cSicFwDatum := \"20231231\", nFwKurs := 0, nFwFaktor := 0, nFwEinheit := 1, "
                 "cFwDatum := \"20231231\", nFwBetrag := 50, nSicBetrag := 0, nAktBetrag := 12.34, n_lkey := 13, "
                 "Nr_FwBetrag()",
                 "STR(nAktBetrag, 8, 2) + STR(nFwBetrag, 8, 2)",
                 "GuiTestScript({13, 13, 13, 13, 13, 13}), nB := 12.34, nF := 0, cK := \"USD\", FWR(\"nB\", \"nF\", \"cK\", "
                 "\"20231231\")",
                 kWerte});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[0], "3");
  EXPECT_EQ(r[1], "\"   12.34   50.00\"");
  EXPECT_EQ(r[3], "\"   12.34    0.00USD\"") << output_;
}

TEST_F(FremdBetrag, NextCurrencyAndDisplayFunctions) {
  auto r = eval({"cFwKode := \"USD\", cSicFwDatum := \"20240815\", nFwKurs := 0, nFwFaktor := 0, nFwEinheit := 1, "
                 "cFwDatum := \"\", nFwBetrag := 0, nAktBetrag := 100, cFldBetrag := \"nHeim\", nHeim := 0, "
                 "cFKodeSoll := \"\", cFKodeHaben := \"\", FwrNextKode(), cFwKode + STR(nFwKurs, 6, 2)",
                 "nHeim := 100, nAktBetrag := 100, FwrNextKode(), cFwKode + STR(nFwBetrag, 10, 2)",
                 "cFKodeSoll := \"USD\", FwrNextKode(), cFwKode",
                 "DispFwBetrag(\"USD\", -1234.5, .T.) + \"|\" + DispFwBetrag(\"USD\", -1234.5, .F.) + \"|\" + "
                 "DispFwBetrag(\"EUR\", 5, .T.) + \"|\" + DispFwBetrag(\"\", 5, .T.)",
                 "CP_FwrSchalter := .F., \"[\" + FwStr(12.5, 6, 2) + \"]\" + STR(FwChange(), 1) + \"[\" + FwStr(12.5, 6, "
                 "2) + \"]\" + \"[\" + FwStr(0, 3, 2) + \"]\"",
                 "nSaldo := 5, nFWSaldo := 7, QXSEEK(\"KTO\", 1, \"70002\"), CP_FWR := 2, STR(FwKTO(\"nSaldo\"), 1) + "
                 "(CP_FWR := 1, STR(FwKTO(\"nSaldo\"), 1)) + (CP_FWR := 2, QXSEEK(\"KTO\", 1, \"1200\"), "
                 "STR(FwKTO(\"nSaldo\"), 1))",
                 "CP_FWR := 0, FwKode(\"KTO\") + FwDr()"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[0], "\"CHF  1.05\"");
  EXPECT_EQ(r[1], "\"JPY  16129.03\"") << "a home amount there: the foreign one is computed from it";
  EXPECT_EQ(r[2], "\"JPY\"");
  EXPECT_EQ(r[3], "\"       1234.50 S|       1234.50  ||\"");
  EXPECT_EQ(r[4], "\"[      ]6[ 12.50][   ]\"");
  EXPECT_EQ(r[5], "\"755\"");
  EXPECT_EQ(r[6], "\"EUREUR\"");
}

}  // namespace
}  // namespace qx::fibu::test
