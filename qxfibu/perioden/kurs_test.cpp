// The exchange-rate revaluation on a copy of the demo company: a USD money
// account 1210 whose period totals are set by hand, rates in March and
// April 2024, the currency's gain account 2660 and loss account 2150.
#include <gtest/gtest.h>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

class PeriodenKurs : public OhneBuchungen<FibuDemo> {};

// The USD bank, the rates of March (10th and 28th) and of 2 April, the
// revaluation of USD from `ab` on (CHF stays switched on as well).
std::string aufbau(const std::string& ab) {
  return "KTO->(DBAPPEND()), KTO->ART := 'S', KTO->KONTONR := '1210', KTO->KONTOBEZ := 'Bank USD', "
         "KTO->FW_KODE := 'USD', KTO->GELDKONTO := 'G', KTO->B_G := 'B', KTO->SVORTRAG := 'J', KTO->(DBUNLOCK()), "
         "AEVAL({{'20240310', 0.90}, {'20240328', 0.95}, {'20240402', 0.80}, {'20240601', 1.00}}, {|a| KURS->(DBAPPEND()), "
         "KURS->FW_KODE := 'USD', KURS->DATUM := a[1], KURS->FW_KURS := a[2], KURS->FW_FAKTOR := 1, KURS->(DBUNLOCK())}), "
         "QXSEEK('INFO', 1, 'FWUSD'), INFO->(RLOCK()), INFO->TEXT := 'J', INFO->TEXT6 := '" + ab +
         "', INFO->(DBUNLOCK()), QXSEEK('INFO', 1, 'FWCHF'), INFO->(RLOCK()), INFO->TEXT6 := '202401', "
         "INFO->(DBUNLOCK()), aFWKTO := {}, VerwPer_KursTabLoad(), LEN(aFWKTO)";
}

// Opens the period, gives 1210 a home balance of -1000.00 and a foreign
// balance of `fw` (both debit), revalues the account; the booked lines as
// "SOLL>HABEN BETRAG TEXT;" and 1210's home balance afterwards.
std::vector<std::string> bewerte(int monat, const std::string& fw) {
  const std::string p = "2024" + std::string(monat < 10 ? "0" : "") + std::to_string(monat);
  return {"aFWKTO := {'S1210   '}, cPeriode := '" + p + "', OPENPERIODE(2024, " + std::to_string(monat) + ", '')",
          "KTOSUM->(DBAPPEND()), KTOSUM->PERIODE := '" + p + "', KTOSUM->KONTONR := '1210', KTOSUM->E_SALDO := -600, "
          "KTOSUM->SOLL := 400, KTOSUM->FW_E_SALDO := " + fw + ", KTOSUM->(DBUNLOCK()), KTOSUM->(DBCOMMIT())",
          "VerwPer_Kurs(), cZ := '', BUCH->(DBEVAL({|| cZ := cZ + TRIM(BUCH->SOLL) + '>' + TRIM(BUCH->HABEN) + ' ' + "
          "LTRIM(STR(BUCH->BETRAG, 10, 2)) + ' ' + TRIM(BUCH->BUCH_TEXT) + ' ' + BUCH->ART + BUCH->BUCH_ART + "
          "BUCH->FW_KODE + STR(BUCH->FW_BETRAG, 4) + ';'})), cZ",
          "KTOSUM->(DBSEEK('" + p + "1210   ')), LTRIM(STR(KTOSUM->E_SALDO - KTOSUM->SOLL + KTOSUM->HABEN, 10, 2))",
          "CLOSEPERIODE()"};
}

TEST_F(PeriodenKurs, GainLossAndTheMonthsWithout) {
  struct Fall {
    int monat;
    const char* fw;
    const char* zeilen;
    const char* saldo;
  } faelle[] = {
      // 28 March 0.95: -1000 - (-1100 x 0.95) = 45.00 gain
      {3, "-1100", "1210>2660 45.00 Kurs-Gewin FWB  USD   0;", "-1045.00"},
      // 2 April 0.80: -1000 - (-1100 x 0.80) = -120.00 loss
      {4, "-1100", "2150>1210 120.00 Kurs-Verlust FWB  USD   0;", "-880.00"},
      // before the first period revalued, May without a rate, June exactly 0
      {2, "-1100", "", "-1000.00"},
      {5, "-1100", "", "-1000.00"},
      {6, "-1000", "", "-1000.00"},
      // the thirteenth period never has a rate
      {13, "-1100", "", "-1000.00"},
  };
  ASSERT_EQ(last({aufbau("202403")}), "1") << "one USD money account, listed once";
  for (const auto& f : faelle) {
    auto r = eval(bewerte(f.monat, f.fw));
    ASSERT_EQ(r.size(), 5u) << f.monat << output_;
    EXPECT_EQ(r[2], "\"" + std::string(f.zeilen) + "\"") << f.monat;
    EXPECT_EQ(r[3], "\"" + std::string(f.saldo) + "\"") << f.monat;
  }
}

// The difference is compared rounded to the cent: a balance that differs
// from the converted one by less than half a cent books no line.
TEST_F(PeriodenKurs, DifferenceBelowHalfACentBooksNothing) {
  std::vector<std::string> t = {aufbau("202403")};
  for (const auto& s : bewerte(3, "-1052.6318")) t.push_back(s);  // x 0.95 = -999.99921
  auto r = eval(t);
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[3], "\"\"");
}

// The closing run revalues November 2024 (a rate on the 28th): the first
// run books the gain line, every later run blanks it while it rebuilds the
// totals and books the new line into that very record, so the journal
// keeps one revaluation line and gains no blank record, and the totals
// stay those of the first run.
TEST_F(PeriodenKurs, RepeatedClosingRunsKeepOneLineAndNoBlankRecord) {
  const std::string journal =
      "OPENPERIODE(0, 0, '202411'), nFW := 0, nLeer := 0, BUCH->(DBEVAL({|| IF(BUCH->ART == 'FW', nFW++, ), "
      "IF(EMPTY(BUCH->SOLL + BUCH->HABEN) .AND. EMPTY(BUCH->BETRAG), nLeer++, )})), "
      "cZ := LTRIM(STR(BUCH->(LASTREC()))) + ' ' + LTRIM(STR(nFW)) + ' ' + LTRIM(STR(nLeer)), "
      "BUCH->(DBGOTOP(), DBEVAL({|| cZ := cZ + ';' + TRIM(BUCH->SOLL) + '>' + TRIM(BUCH->HABEN) + ' ' + "
      "LTRIM(STR(BUCH->BETRAG, 10, 2))}, {|| BUCH->ART == 'FW'})), "
      "KTOSUM->(DBSEEK('2024111210   ')), cZ := cZ + ' ' + LTRIM(STR(KTOSUM->E_SALDO - KTOSUM->SOLL + "
      "KTOSUM->HABEN, 10, 2)), CLOSEPERIODE(), cZ";
  ASSERT_EQ(last({aufbau("202411"),
                  "KURS->(DBAPPEND()), KURS->FW_KODE := 'USD', KURS->DATUM := '20241128', KURS->FW_KURS := 0.95, "
                  "KURS->FW_FAKTOR := 1, KURS->(DBUNLOCK()), OPENPERIODE(0, 0, '202411'), BUCH->(DBAPPEND()), "
                  "BUCH->PERIODE := '202411', BUCH->SOLL := '1210', BUCH->HABEN := '8400', BUCH->BETRAG := 1000, "
                  "BUCH->FW_KODE := 'USD', BUCH->FW_BETRAG := 1100, BUCH->BEL_DAT := '20241115', BUCH->(DBUNLOCK()), "
                  "CLOSEPERIODE(), 'ok'"}),
            "\"ok\"")
      << output_;
  // -1000.00 at home against -1100.00 USD x 0.95: 45.00 gain
  const std::string nachErstem = last({"STR(VerwPER_ABSCHL(2), 1)", journal});
  ASSERT_EQ(nachErstem.substr(0, 1), "\"") << output_;
  const std::string n = nachErstem.substr(1, nachErstem.find(' ') - 1);
  EXPECT_EQ(nachErstem, "\"" + n + " 1 0;1210>2660 45.00 -1045.00\"");
  for (int lauf = 2; lauf <= 3; ++lauf) EXPECT_EQ(last({"STR(VerwPER_ABSCHL(2), 1)", journal}), nachErstem) << lauf;
}

TEST_F(PeriodenKurs, NoCurrencySwitchedOnNoAccounts) {
  auto r = eval({"INFO->(DBEVAL({|| INFO->(RLOCK()), INFO->TEXT := ' ', INFO->(DBUNLOCK())}, {|| INFO->ART == 'FW'})), "
                 "aFWKTO := {}, VerwPer_KursTabLoad(), LEN(aFWKTO)"});
  EXPECT_EQ(r.back(), "0");
}

}  // namespace
}  // namespace qx::fibu::test
