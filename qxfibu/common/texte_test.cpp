// Period names, booking text and the small text functions.
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using Texte = FibuDemo;

TEST_F(Texte, PeriodNamesAndTexts) {
  // The expected text is the value as eval prints it, so character results carry their quotes and
  // umlauts arrive as UTF-8.
  struct Fall {
    const char *text, *ergebnis;
  } faelle[] = {
      {"MonatJahrKurzName(\"202402\")", "\"Feb\""},   {"MonatJahrKurzName(\"202413\")", "\"13.\""},
      {"MonatJahrKurzName(\"202400\")", "\"0\""},     {"MonatJahrKurzName(\"202408\")", "\"Aug.\""},
      {"MonatName(\"202413\", \"202413\")", "\"13.\""}, {"MonatName(\"202403\", \"\")", "\"M\xc3\xa4rz\""},
      {"MonatName(\"202401\", \"202403\")", "\"Januar bis M\xc3\xa4rz\""},
      {"MonatName(\"202412\", \"202501\")", "\"Dez. 2024 bis Jan.\""},
      {"rechtsb(\"AB  \", 5)", "\"   AB\""},        {"rechtsb(\"ABCDEF\", 4)", "\"ABCD\""},
      {"rechtsb(\" A\", 3)", "\"  A\""},             {"ExtractNummer(\"DE-123/45\")", "\"12345\""},
      {"ExtractNummer(\"x\")", "\"\""},
  };
  std::vector<std::string> texts;
  for (const auto& f : faelle) texts.push_back(f.text);
  // The appended record stays current for the next expression, so the two must run in this order
  // within one eval. STRTRAN makes the line break visible as a bar.
  texts.push_back("cSperre := \"\", OPENPERIODE(2024, 1), BUCH->(DBAPPEND()), BUCH->BUCH_TEXT := \"Miete\", "
                  "BUCH->BUCH_2TEXT := \"Januar\", STRTRAN(BuchText(), CHR(10), \"|\")");
  // With the second text emptied, the result must have no trailing line break.
  texts.push_back("BUCH->BUCH_2TEXT := \"\", BuchText(\"BUCH\")");
  auto r = eval(texts);
  // This has to stop the test on a short result, because the checks below index r directly.
  ASSERT_EQ(r.size(), texts.size()) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i) EXPECT_EQ(r[i], faelle[i].ergebnis) << faelle[i].text;
  // The table's cases fill the front of r, so the two booking texts follow at its size and one
  // after.
  EXPECT_EQ(r[std::size(faelle)], "\"Miete|Januar\"");
  EXPECT_EQ(r[std::size(faelle) + 1], "\"Miete\"");
}

}  // namespace
}  // namespace qx::fibu::test
