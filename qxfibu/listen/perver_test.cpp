// The period comparison on the demo company with period totals of the
// test's own: the two ranges summed by the variant's side, the collective
// accounts of a general-ledger variant on that side and one line per
// number over two companies, the filter pass, and the printed PDF.
#include <gtest/gtest.h>

#include "platform/os/os_testutil.h"
#include "qxfibu/firma/firma_testutil.h"
#include "qxfibu/listen/perver.h"

namespace qx::fibu::listen {
namespace {

std::string perVerSumme(const char* firma, const char* periode, const char* konto, double e, double s, double h) {
  return std::string("cDirPeriode := 'R:\\QX5\\") + firma + "\\" + periode + "\\', opendbf('QXKTOSUM', 'T'), " +
         "T->(DBAPPEND()), T->KONTONR := '" + konto + "', T->E_SALDO := " + std::to_string(e) +
         ", T->SOLL := " + std::to_string(s) + ", T->HABEN := " + std::to_string(h) +
         ", T->BEW_ANZ := 1, T->(DBCOMMIT()), closedbf('T')";
}

const std::vector<std::string> kPerVerPerioden = {
    perVerSumme("FIRMA1", "202401", "1200", 0, 1000, 200), perVerSumme("FIRMA1", "202401", "8400", 0, 0, 800),
    perVerSumme("FIRMA1", "202402", "1200", -800, 0, 0),   perVerSumme("FIRMA1", "202402", "8400", 800, 0, 300),
    perVerSumme("FIRMA1", "202402", "10000", 0, 300, 0),   perVerSumme("FIRMA1", "202403", "1200", -800, 100, 50),
    perVerSumme("FIRMA1", "202403", "8400", 1100, 0, 0),   perVerSumme("FIRMA1", "202403", "10000", -300, 0, 100),
    perVerSumme("FIRMA1", "202403", "4200", 0, 50, 0)};

constexpr const char* kPerVerZeilen =
    "aR := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'PERVER', 'ZW', .T.), "
    "ZW->(DBEVAL({|| AADD(aR, TRIM(KONTONR) + ART + ' ' + LTRIM(STR(BETRAG_1, 12, 2)) + ' ' + "
    "LTRIM(STR(BETRAG_2, 12, 2)))})), ZW->(DBCLOSEAREA()), ASORT(aR)";

class PerVer : public fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo> {
 protected:
  std::vector<std::string> lauf(const char* variante, const std::string& konso = "") {
    // The totals rows once per fixture, however many runs read them.
    std::vector<std::string> t = summen_ ? std::vector<std::string>() : kPerVerPerioden;
    summen_ = true;
    t.push_back("INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-VON = \"2024/03\"' + CHR(13) + "
                "CHR(10) + 'SPALTE-PERIODE-BIS = \"2024/03\"' + CHR(13) + CHR(10) + 'SPALTE-JAHR-VON = \"2024/01\"' + "
                "CHR(13) + CHR(10) + 'SPALTE-JAHR-BIS = \"2024/03\"' + CHR(13) + CHR(10)" + konso +
                "), 'QXLISTEPERVER.DBI')");
    t.push_back(std::string("nPerVerWahl := -5, cPerVerNr := '") + variante +
                "', aPerVerINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEPERVER.INI'), "
                "cPerVerAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Speichern'}, 13}), ListePerVer_Druck()");
    t.push_back(kPerVerZeilen);
    t.push_back("GuiTestLog()");
    return eval(t);
  }
  bool summen_ = false;
};

TEST_F(PerVer, TheSideOfTheVariantCountsForTheAccountsAndTheCollectiveAccounts) {
  // Credit minus debit: the debtors' line 1400 carries the debtors' movements,
  // 10000 itself is no general-ledger account; 1600 moved nothing.
  auto l = lauf("01");
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2], "{\"1200S -50.00 -850.00\",\"1400S 100.00 -200.00\",\"4200S -50.00 -50.00\","
                             "\"8400S 0.00 1100.00\"}")
      << output_;
  const std::string pdf =
      os::test::shellOutput("pdftotext -layout '" + path("QX5/TEMP/PERVER.PDF").string() + "' - 2>&1");
  EXPECT_NE(pdf.find("Periodenvergleich Sachkonten Haben - Soll"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("-850,00"), std::string::npos) << pdf;
  // Credits only, for the collective account too.
  l = lauf("02");
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2], "{\"1200S 50.00 250.00\",\"1400S 100.00 100.00\",\"8400S 0.00 1100.00\"}") << output_;
  l = lauf("04");
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2], "{\"10000D 100.00 -200.00\"}") << output_;
}

TEST_F(PerVer, ASecondEntryOfACompanyAndAnEntryNamingNoneAreSkipped) {
  auto l = lauf("01", " + 'KONSOLDIERT = {1, 1, 0}' + CHR(13) + CHR(10)");
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2], "{\"1200S -50.00 -850.00\",\"1400S 100.00 -200.00\",\"4200S -50.00 -50.00\","
                             "\"8400S 0.00 1100.00\"}")
      << output_;
  EXPECT_NE(l.back().find("Eintrag 2 doppelt (Firma 1), Eintrag 3 nennt keine Firma"), std::string::npos) << output_;
}

TEST(PerVerSeite, CreditDebitOrTheirDifference) {
  EXPECT_EQ(perVerWert("H", 30, 10), 10);
  EXPECT_EQ(perVerWert("HABEN", 30, 10), 10);
  EXPECT_EQ(perVerWert("S", 30, 10), 30);
  EXPECT_EQ(perVerWert("", 30, 10), -20);
  EXPECT_EQ(perVerWert("X", 30, 10), -20);
}

}  // namespace
}  // namespace qx::fibu::listen
