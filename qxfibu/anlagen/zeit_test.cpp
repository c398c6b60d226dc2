// The depreciation of a fiscal year spread over its months, through qxeval
// on the demo company: asset "    1" (12,000.00 from 15.04.2020, linear
// 10 %, kind 3: 2020 9 months 900.00, 2021-2029 1,200.00, 2030 3 months
// 300.00).
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/stamm/definition/definition_testutil.h"
#include "qxfibu/anlagen/anlagen_testutil.h"

namespace qx::fibu::test {
namespace {

using AfaZeit = DefinitionDemo;

// The last step leaves AFA on the asset's record, because afa_Zeit takes SNR from the record AFA
// stands on. Every other expression therefore relies on this one having run first.
const std::string kRegister = std::string(kM001Schlicht) +
    "aAFADBF := {}, cBilanzArt := 'H', cLastBilanzArt := 'H', cAfaUpdate := '', cAfa2Update := '', cTZugang := '', "
    "ifopendbf(aAFADBF, 'QXAFASYS', 'AFASYS'), ifopendbf(aAFADBF, 'QXAFA', 'AFA'), "
    "ifopendbf(aAFADBF, 'QXAFAJAHR', 'AFAJJ'), ifopendbf(aAFADBF, 'QXAFATZUGANG', 'TZUGANG'), "
    "AFA->(DBSETORDER(3), DBSEEK('    1', .F.)), .T.";

// cVDatum and cBDatum must be set before the call and written as YYYYMMDD, since the range check
// compares them as text. The three STR fields of width 8 are the depreciation of months vm to bm,
// of the year's start to bm, and of the months after bm. The fourth argument is not read; abschr1
// "0" means no disposal depreciation is handed over.
std::string zeit(const char* von, const char* bis, int vm, int bm, const char* jahr, const char* abschr1 = "0") {
  return std::string("(cVDatum := '") + von + "', cBDatum := '" + bis + "', aZ := afa_Zeit(" + std::to_string(vm) + ", " +
         std::to_string(bm) + ", '" + jahr + "', 0, " + abschr1 +
         "), STR(aZ[1], 8, 2) + STR(aZ[2], 8, 2) + STR(aZ[3], 8, 2))";
}

struct Fall {
  const char* name;
  std::string text;
  // Compared as text, so the padding blanks count; the quotes around a result are added at the
  // comparison.
  const char* soll;
};

TEST_F(AfaZeit, TheYearSpreadOverItsMonths) {
  // For 2020 the 900.00 are 100.00 in each of 9 months. A range holding 15.04.2020 puts them in
  // months 13 - 9 = 4 to 12, so up to April there is 100.00. A range starting in May puts them in
  // months 1 to 9, so up to March there is 300.00.
  const std::vector<Fall> faelle = {
      {"a whole calendar year", zeit("20240101", "20241231", 1, 12, "2024"), " 1200.00 1200.00    0.00"},
      {"April to June", zeit("20240401", "20240630", 4, 6, "2024"), "  300.00  600.00  600.00"},
      {"the range turned round", zeit("20240101", "20241231", 7, 3, "2024"), "    0.00  300.00  900.00"},
      {"acquired within the range: the last 9 months", zeit("20200101", "20201231", 4, 4, "2020"),
       "  100.00  100.00  800.00"},
      {"acquired before the range: the first 9 months", zeit("20200501", "20201231", 1, 3, "2020"),
       "  300.00  300.00  600.00"},
      {"no year record", zeit("20400101", "20401231", 1, 12, "2040"), "    0.00    0.00    0.00"},
      {"a month out of range", zeit("20240101", "20241231", 0, 12, "2024"), "    0.00    0.00    0.00"},
  };
  std::vector<std::string> texte = {kRegister};
  // The cases that only read come before the two that write to AFAJJ and SYSDAT; a changed
  // SVOR_LETZT would shift the months of whatever follows.
  for (const Fall& f : faelle) texte.push_back(f.text);
  // 100.00 over 3 months: 33.33, 33.33 and the rest 33.34
  texte.push_back("AFAJJ->(DBSEEK(AFA->SNR + '2030'), RLOCK()), AFAJJ->BETRAG := 100, AFAJJ->(DBUNLOCK()), " +
                  zeit("20300101", "20301231", 1, 1, "2030") + " + '|' + " + zeit("20300101", "20301231", 3, 3, "2030"));
  // a fiscal year ending in June: January to March are its months 7 to 9
  texte.push_back("SYSDAT->(RLOCK()), SYSDAT->SVOR_LETZT := 6, SYSDAT->(DBUNLOCK()), " +
                  zeit("20240101", "20241231", 1, 3, "2024"));
  auto r = evalM(texte);
  ASSERT_EQ(r.size(), faelle.size() + 3) << output_ << meldungen_;
  // r[0] belongs to kRegister, hence the offset of one.
  for (std::size_t i = 0; i < faelle.size(); ++i) EXPECT_EQ(r[i + 1], "\"" + std::string(faelle[i].soll) + "\"") << faelle[i].name;
  EXPECT_EQ(r[faelle.size() + 1], "\"   33.33   33.33   66.67|   33.34  100.00    0.00\"");
  // With 6 as the last month, January becomes 12 - 6 + 1 = 7.
  EXPECT_EQ(r[faelle.size() + 2], "\"  300.00  900.00  300.00\"");
}

// A partial addition within the range from its month on; the year of
// disposal spread once: the depreciation handed over in place of the cut
// year's own amount.
TEST_F(AfaZeit, MovementsAndTheYearOfDisposal) {
  // Setting the addition's 2025 amount to 0 makes the movement loop skip it, leaving the disposal
  // alone to be seen in 2025.
  auto r = evalM({kRegister,
                  "GuiTestScript({'20240715', 13, '2400', 13, 'Z', {'CLICK', 'Speichern'}, 27}), afa_TZUGANG(28)",
                  zeit("20240101", "20241231", 1, 12, "2024"), zeit("20240101", "20241231", 1, 6, "2024"),
                  "AFA->(RLOCK()), AFA->ABGANG := '20250410', AFA->(DBUNLOCK()), AFAJJ->(DBSEEK(AFA->SNR + '2025'), RLOCK()), "
                  "AFAJJ->AFA_MONAT := 4, AFAJJ->BETRAG := 400, AFAJJ->(DBUNLOCK()), "
                  "TZUGANG->(DBSEEK(AFA->SNR + 'B 12025'), RLOCK()), TZUGANG->BETRAG := 0, TZUGANG->(DBUNLOCK()), " +
                      zeit("20250101", "20251231", 1, 12, "2025", "400"),
                  zeit("20250101", "20251231", 1, 2, "2025", "120"), zeit("20250101", "20251231", 1, 12, "2025")});
  ASSERT_EQ(r.size(), 7u) << output_ << meldungen_;
  EXPECT_EQ(r[2], "\" 1408.68 1408.68    0.00\"");
  // The addition of 15.07. starts in month 7, so its 208.68 lies wholly after June: 600.00 +
  // 208.68.
  EXPECT_EQ(r[3], "\"  600.00  600.00  808.68\"");
  EXPECT_EQ(r[4], "\"  400.00  400.00    0.00\"") << "once, not 800.00";
  EXPECT_EQ(r[5], "\"   60.00   60.00   60.00\"") << "30.00 in each of months 1 to 4";
  EXPECT_EQ(r[6], "\"  400.00  400.00    0.00\"") << "nothing handed over: the cut year itself";
}

}  // namespace
}  // namespace qx::fibu::test
