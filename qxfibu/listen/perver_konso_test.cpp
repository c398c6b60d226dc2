// The period comparison over two companies that moved in the same period:
// an account of both is one line with the sum, and the collective accounts
// of a general-ledger variant are one line each over the companies.
#include <gtest/gtest.h>

#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::listen {
namespace {

// The period is fixed to 2025/01 and only the company folder varies. Every call appends a record,
// so the same account in FIRMA1 and FIRMA2 gives two source rows for the report to add up.
std::string pvkSumme(const char* firma, const char* konto, double s, double h) {
  return std::string("cDirPeriode := 'R:\\QX5\\") + firma + "\\202501\\', opendbf('QXKTOSUM', 'T'), " +
         "T->(DBAPPEND()), T->KONTONR := '" + konto + "', T->SOLL := " + std::to_string(s) +
         ", T->HABEN := " + std::to_string(h) + ", T->BEW_ANZ := 1, T->(DBCOMMIT()), closedbf('T')";
}

using PerVerKonso = fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo>;

// Account 8400 gets 40 from the first company and 5 from the second, so its line shows 45. Both
// amounts of a line are equal because both ranges are the single period 2025/01.
TEST_F(PerVerKonso, AccountsAndCollectiveAccountsOfTwoCompaniesAreOneLineEach) {
  std::vector<std::string> t = {pvkSumme("FIRMA1", "10000", 0, 100), pvkSumme("FIRMA1", "8400", 0, 40),
                                pvkSumme("FIRMA2", "10000", 0, 50), pvkSumme("FIRMA2", "8400", 0, 5),
                                pvkSumme("FIRMA2", "70000", 30, 0)};
  for (const char* variante : {"01", "04"}) {
    // Written anew before each variant, because a run stores its own choices in the same file.
    // KONSOLDIERT lists the company numbers to add together.
    t.push_back("INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-VON = \"2025/01\"' + CHR(13) + "
                "CHR(10) + 'SPALTE-PERIODE-BIS = \"2025/01\"' + CHR(13) + CHR(10) + 'SPALTE-JAHR-VON = \"2025/01\"' + "
                "CHR(13) + CHR(10) + 'SPALTE-JAHR-BIS = \"2025/01\"' + CHR(13) + CHR(10) + 'KONSOLDIERT = {1, 2}' + "
                "CHR(13) + CHR(10)), 'QXLISTEPERVER.DBI')");
    t.push_back(std::string("nPerVerWahl := -5, cPerVerNr := '") + variante +
                "', aPerVerINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEPERVER.INI'), "
                "cPerVerAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Speichern'}, 13}), ListePerVer_Druck()");
    // Reads the line table that the run left in the temp folder and closes it again before the
    // next variant runs. ASORT makes the expected text independent of the record order.
    t.push_back("aR := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'PERVER', 'ZW', .T.), "
                "ZW->(DBEVAL({|| AADD(aR, TRIM(KONTONR) + ART + ' ' + TRIM(KONTOBEZ) + ' ' + "
                "LTRIM(STR(BETRAG_1, 12, 2)) + ' ' + LTRIM(STR(BETRAG_2, 12, 2)))})), ZW->(DBCLOSEAREA()), ASORT(aR)");
  }
  const auto l = eval(t);
  ASSERT_GE(l.size(), 5u) << output_;
  // Credit minus debit: the debtors' 150 and the creditors' -30 summed over
  // both companies into one collective line each.
  EXPECT_EQ(l[l.size() - 4], "{\"1400S Forderungen aus Lieferungen un 150.00 150.00\","
                             "\"1600S Verbindlichkeiten aus Lieferun -30.00 -30.00\",\"8400S Erl\xC3\xB6se 19 % USt 45.00 45.00\"}")
      << output_;
  EXPECT_EQ(l.back(), "{\"10000D M\xC3\xBCller Maschinenbau GmbH 150.00 150.00\"}") << output_;
}

// The file is erased first, so the values read back afterwards are the ones the run itself stored.
// The year range goes on to 2025/12 although the register ends with 2025/01. The entries with the
// suffix -03 belong to the variant chosen in cPerVerNr, and the empty KONSOLDIERT list has length
// 0.
TEST_F(PerVerKonso, WithoutAMemoryTheRangesAreTheLastPeriodAndItsYear) {
  const auto l = eval({"FERASE('QXLISTEPERVER.DBI'), nPerVerWahl := -5, cPerVerNr := '03', cPerVerAusgabe := 'DATEI', "
                       "aPerVerINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEPERVER.INI'), "
                       "GuiTestScript({{'CLICK', 'Speichern'}, 13}), ListePerVer_Druck()",
                       "aD := INIRead('QXLISTEPERVER.DBI'), {INIFind(aD, 'WERTE', 'SPALTE-PERIODE-VON'), "
                       "INIFind(aD, 'WERTE', 'SPALTE-PERIODE-BIS'), INIFind(aD, 'WERTE', 'SPALTE-JAHR-VON'), "
                       "INIFind(aD, 'WERTE', 'SPALTE-JAHR-BIS'), INIFind(aD, 'WERTE', 'BEBUCHTE-03'), "
                       "INIFind(aD, 'WERTE', 'SUMSTELLE-03'), LEN(INIFind(aD, 'WERTE', 'KONSOLDIERT'))}"});
  ASSERT_GE(l.size(), 2u) << output_;
  // The demo's register ends with 2025/01.
  EXPECT_EQ(l.back(), "{\"2025/01\",\"2025/01\",\"2025/01\",\"2025/12\",\"J\",1,0}") << output_;
}

}  // namespace
}  // namespace qx::fibu::listen
