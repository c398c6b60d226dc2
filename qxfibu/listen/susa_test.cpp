// The totals-and-balances list's computation on the demo company with
// period totals of the test's own: opening balance, debits, credits and
// balance of the period and the year range, the collective accounts of
// debtors and creditors, a start period the register lacks, and a second
// company's values summed into the same records.
#include <gtest/gtest.h>

#include <filesystem>

#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::listen {
namespace {

// A totals row of a period of FIRMA1: period, account, opening balance,
// debits, credits, bookings.
std::string summe(const char* periode, const char* konto, double e, double s, double h, int anzahl,
                  const char* firma = "FIRMA1") {
  return std::string("cDirPeriode := 'R:\\QX5\\") + firma + "\\" + periode + "\\', opendbf('QXKTOSUM', 'T'), " +
         "T->(DBAPPEND()), T->KONTONR := '" + konto + "', T->E_SALDO := " + std::to_string(e) +
         ", T->SOLL := " + std::to_string(s) + ", T->HABEN := " + std::to_string(h) +
         ", T->BEW_ANZ := " + std::to_string(anzahl) + ", T->(DBCOMMIT()), closedbf('T')";
}

constexpr const char* kNeu =
    "aS := {{'KONTONR','C',7,0},{'ART','C',1,0},{'KONTOBEZ','C',30,0},{'LETZBUCH','C',10,0},"
    "{'E_SALDO','N',15,2},{'SOLL','N',15,2},{'HABEN','N',15,2},{'SALDO','N',15,2},{'J_E_SALDO','N',15,2},"
    "{'J_SOLL','N',15,2},{'J_HABEN','N',15,2},{'J_SALDO','N',15,2},{'KONSO','C',10,2}}, "
    "cP := cQXTemp + 'SUSA', CreateDBFTemp(@cP, 'ZWIWERTE', aS, 'KONTONR')";
// Every record: number, kind, latest period, the period and the year columns.
constexpr const char* kZeilen =
    "aR := {}, ZWIWERTE->(DBGOTOP(), DBEVAL({|| AADD(aR, TRIM(KONTONR) + ART + ' ' + TRIM(LETZBUCH) + ' ' + "
    "LTRIM(STR(E_SALDO, 12, 2)) + ' ' + LTRIM(STR(SOLL, 12, 2)) + ' ' + LTRIM(STR(HABEN, 12, 2)) + ' ' + "
    "LTRIM(STR(SALDO, 12, 2)) + ' | ' + LTRIM(STR(J_E_SALDO, 12, 2)) + ' ' + LTRIM(STR(J_SOLL, 12, 2)) + ' ' + "
    "LTRIM(STR(J_HABEN, 12, 2)) + ' ' + LTRIM(STR(J_SALDO, 12, 2)))})), aR";

class SuSaErmitteln : public fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo> {
 protected:
  std::vector<std::string> rechne(const std::string& bereiche, int firmen = 1) {
    std::vector<std::string> t = {
        summe("202401", "4200", 0, 100, 0, 1),    summe("202403", "4200", -100, 30, 10, 2),
        summe("202403", "8400", 100, 30, 10, 1),  summe("202403", "8300", 0, 0, 0, 0),
        summe("202403", "10000", 0, 100, 0, 1),   summe("202403", "10001", 0, 0, 50, 1),
        summe("202405", "1200", 500, 0, 0, 0),    summe("202403", "9999", 0, 5, 0, 1),
        summe("202402", "70000", -20, 0, 0, 0),   kNeu,
        bereiche};
    for (int i = 0; i < firmen; ++i) t.push_back("ListeSuSa_Ermitteln(0, 'Demo', '')");
    t.push_back(kZeilen);
    t.push_back("GuiTestLog()");
    return eval(t);
  }
};

TEST_F(SuSaErmitteln, PeriodAndYearColumnsAndTheCollectiveAccounts) {
  const auto l = rechne("cVPeriode := '202403', cBPeriode := '202403', cVJahr := '202401', cBJahr := '202412'");
  ASSERT_GE(l.size(), 2u) << output_;
  // 8300 had only zeros and 9999 is no account: neither has a record.
  // In the order of the account number (as text).  1200's only row lies
  // in May: its opening balance is the year range's all the same.
  EXPECT_EQ(l[l.size() - 2],
            "{\"10000D 2024/03 0.00 100.00 0.00 -100.00 | 0.00 100.00 0.00 -100.00\","
            "\"10001D 2024/03 0.00 0.00 50.00 50.00 | 0.00 0.00 50.00 50.00\","
            "\"1200S  0.00 0.00 0.00 0.00 | 500.00 0.00 0.00 500.00\","
            "\"1400S  0.00 100.00 50.00 -50.00 | 0.00 100.00 50.00 -50.00\","
            "\"1600S  0.00 0.00 0.00 0.00 | -20.00 0.00 0.00 -20.00\","
            "\"4200S 2024/03 -100.00 30.00 10.00 -120.00 | 0.00 130.00 10.00 -120.00\","
            "\"70000K  0.00 0.00 0.00 0.00 | -20.00 0.00 0.00 -20.00\","
            "\"8400S 2024/03 100.00 30.00 10.00 80.00 | 100.00 30.00 10.00 80.00\"}")
      << output_;
  EXPECT_EQ(l.back(), "{}") << output_;
}

TEST_F(SuSaErmitteln, AStartTheRegisterLacksBeginsAtTheNextPeriodAndSaysSo) {
  const auto l = rechne("cVPeriode := '202312', cBPeriode := '202401', cVJahr := '202312', cBJahr := '202401', "
                        "GuiTestScript({13})");
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2],
            "{\"1400S  0.00 0.00 0.00 0.00 | 0.00 0.00 0.00 0.00\",\"1600S  0.00 0.00 0.00 0.00 | 0.00 0.00 0.00 0.00\","
            "\"4200S 2024/01 0.00 100.00 0.00 -100.00 | 0.00 100.00 0.00 -100.00\"}")
      << output_;
  EXPECT_EQ(l.back(), "{\"QxMsgBox: Periode 2023/12 ist nicht angelegt: Demo beginnt mit 2024/01.\"}") << output_;
}

TEST_F(SuSaErmitteln, ASecondCompanyAddsToTheSameRecordsCollectiveAccountsIncluded) {
  const auto l =
      rechne("cVPeriode := '202403', cBPeriode := '202403', cVJahr := '202403', cBJahr := '202403'", 2);
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2],
            "{\"10000D 2024/03 0.00 200.00 0.00 -200.00 | 0.00 200.00 0.00 -200.00\","
            "\"10001D 2024/03 0.00 0.00 100.00 100.00 | 0.00 0.00 100.00 100.00\","
            "\"1400S  0.00 200.00 100.00 -100.00 | 0.00 200.00 100.00 -100.00\","
            "\"1600S  0.00 0.00 0.00 0.00 | 0.00 0.00 0.00 0.00\","
            "\"4200S 2024/03 -200.00 60.00 20.00 -240.00 | -200.00 60.00 20.00 -240.00\","
            "\"8400S 2024/03 200.00 60.00 20.00 160.00 | 200.00 60.00 20.00 160.00\"}")
      << output_;
}

// A consolidation of FIRMA1 and FIRMA2 (both register 2024/12, the demo
// without bookings leaves it empty): the second company's older
// movement leaves the latest period of the first, the name is the first
// company's, and the collective accounts stay one record each.
TEST_F(SuSaErmitteln, TheLaterPeriodAndTheFirstCompanysNameStayInAConsolidation) {
  const auto l = eval(
      {summe("202412", "4200", 0, 10, 0, 1), summe("202501", "4200", -10, 5, 0, 1),
       summe("202412", "4200", 0, 7, 0, 1, "FIRMA2"),
       "opendbf('QXKTO', 'K2', '', .T., 'R:\\QX5\\FIRMA2\\'), K2->(DBSEEK('4200'), RLOCK()), "
       "K2->KONTOBEZ := 'Miete der Zweiten', K2->(DBCOMMIT(), DBUNLOCK()), closedbf('K2')",
       kNeu, "cVPeriode := '202412', cBPeriode := '202501', cVJahr := '202412', cBJahr := '202501'",
       "ListeSuSa_Ermitteln(1, 'Demo', '')", "ListeSuSa_Ermitteln(2, 'Zweite', '\\QX5\\FIRMA2\\')", kZeilen,
       "ZWIWERTE->(DBSEEK('4200'), TRIM(KONTOBEZ))", "GuiTestLog()"});
  ASSERT_GE(l.size(), 3u) << output_;
  EXPECT_EQ(l[l.size() - 3],
            "{\"1400S  0.00 0.00 0.00 0.00 | 0.00 0.00 0.00 0.00\",\"1600S  0.00 0.00 0.00 0.00 | 0.00 0.00 0.00 0.00\","
            "\"4200S 2025/01 0.00 22.00 0.00 -22.00 | 0.00 22.00 0.00 -22.00\"}")
      << output_;
  EXPECT_NE(l[l.size() - 2], "\"Miete der Zweiten\"") << output_;
  EXPECT_EQ(l.back(), "{}") << output_;
}

}  // namespace
}  // namespace qx::fibu::listen
