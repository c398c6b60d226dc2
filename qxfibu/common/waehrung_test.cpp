// Currency conversion on the demo company's rates (USD 0.90 from 2024-01-01,
// 0.92 from 2024-07-01, 0.95 from 2025-01-01; CHF; JPY per 100 units).
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using Waehrung = FibuDemo;

// Extra rates: TST (unit "0" counts as 1) with two rows of one date.
const char* kTst =
    "INFO->(DBAPPEND()), INFO->ART := \"FW\", INFO->KEY1 := \"TST\", INFO->TEXT2 := \"0\", INFO->(DBUNLOCK()), "
    "AEVAL({{\"20240301\", 0.3333}, {\"20240301\", 0.5}}, {|a| KURS->(DBAPPEND()), KURS->FW_KODE := \"TST\", "
    "KURS->DATUM := a[1], KURS->FW_KURS := a[2], KURS->(DBUNLOCK())})";

TEST_F(Waehrung, ConvertsBothWaysWithUnitsAndTheNewestRateOnOrBeforeTheDate) {
  struct Fall {
    const char* text;
    const char* ergebnis;
  } faelle[] = {
      {"FWR2Akt(100, \"USD\", \"20240815\")", "92.00"},      // between two dates: the earlier
      {"FWR2Akt(100, \"USD\", \"20240701\")", "92.00"},      // on the date itself
      {"FWR2Akt(100, \"USD\", \"20240630\")", "90.00"},
      {"Akt2FWR(100, \"USD\", \"20240815\")", "108.70"},
      {"Akt2FWR(100, \"CHF\", \"20240101\")", "95.24"},
      {"FWR2Akt(1000, \"JPY\", \"20240815\")", "6.20"},      // 1000 units of a currency with unit 100
      {"Akt2FWR(6.2, \"JPY\", \"20240815\")", "1000.00"},
      {"FWR2Akt(10, \"TST\", \"20240301\")", "3.33"},        // rounded once, after the division; first row wins
      {"FWR2Akt(100, \"USD\", \"20231231\")", "0.00"},       // before the first rate; USD is the last currency
      {"Akt2FWR(100, \"USD\", \"20231231\")", "0.00"},
      {"FWRGetDat(\"USD\", \"20231231\")", "\"20231231\""},
      {"FWRGetDat(\"USD\", \"20240815\")", "\"20240701\""},
      {"STR(FWRGetKurs(\"CHF\", \"20991231\"), 8, 4)", "\"  1.0600\""},
      {"STR(FWRGetKurs(\"TST\", \"20240301\"), 8, 4)", "\"  0.3333\""},
      // exact codes: empty, a prefix, lower case
      {"FWR2Akt(100, \"\", \"20240815\")", "0.00"},
      {"FWRGetKurs(\"   \", \"20240815\") == 0", ".t."},
      {"FWRGetKurs(\"US\", \"20240815\") == 0", ".t."},
      {"FWRGetKurs(\"usd\", \"20240815\") == 0", ".t."},
  };
  std::vector<std::string> texts = {kTst};
  for (const auto& f : faelle) texts.push_back(f.text);
  auto r = eval(texts);
  ASSERT_EQ(r.size(), texts.size()) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i) EXPECT_EQ(r[i + 1], faelle[i].ergebnis) << faelle[i].text;
}

// The steps work on the caller's context variables; the selectors.
TEST_F(Waehrung, ContextStepsAndSelectors) {
  auto r = eval({"cFwKode := \"JPY\", cSicFwDatum := \"20250105\", nFwBetrag := 500, nAktBetrag := 0, nFwKurs := 0, "
                 "nFwFaktor := 0, nFwEinheit := 1, cFwDatum := \"\"",
                 "FwrErmKurs()", "STR(nFwKurs, 6, 2) + STR(nFwEinheit) + cFwDatum", "FwrErmBetr()", "nAktBetrag",
                 "nAktBetrag := 3, FwrRetBetr()", "nFwBetrag",
                 "CP_FwrSchalter := .F., ifFwr(\"USD\", \"fremd\", \"heim\")",
                 "CP_FwrSchalter := .T., ifFwr(\"USD\", \"fremd\", \"heim\") + ifFwr(\"EUR\", \"fremd\", \"heim\") + "
                 "ifFwr(\"\", \"fremd\", \"heim\")",
                 "ErmittleFwKode(\"EUR\", \"USD\") + ErmittleFwKode(\"CHF\", \"USD\") + \"|\" + ErmittleFwKode(\"\", \"\")",
                 "nFwBetrag", "Eu(4711)",
                 "cFKode := \"CHF\", RECH->(DBGOBOTTOM()), FwRechKode()",
                 "RECH->(DBAPPEND()), RECH->FW_KODE := \"USD\", RECH->(DBUNLOCK()), FwRechKode()"});
  ASSERT_EQ(r.size(), 14u) << output_;
  EXPECT_EQ(r[1], "0");
  EXPECT_EQ(r[2], "\"  0.60       10020250101\"");
  EXPECT_EQ(r[3], "3");
  EXPECT_EQ(r[4], "3.00");
  EXPECT_EQ(r[6], "500.00");
  EXPECT_EQ(r[7], "\"heim\"");
  EXPECT_EQ(r[8], "\"fremdheimheim\"");
  EXPECT_EQ(r[9], "\"USDCHF|   \"");
  EXPECT_EQ(r[10], "0.00");
  EXPECT_EQ(r[11], "4711");
  EXPECT_EQ(r[12], "\"CHF\"");
  EXPECT_EQ(r[13], "\"USD\"");
}

}  // namespace
}  // namespace qx::fibu::test
