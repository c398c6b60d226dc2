// The selection functions on the demo company's register (2024/01 to 2024/13,
// 2025/01) and currencies (USD, CHF, JPY).
#include <filesystem>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using Auswahl = FibuDemo;

TEST_F(Auswahl, PeriodFieldWritesTheFoundPeriod) {
  struct Fall {
    const char *befehl, *getippt, *ergebnis;
  } faelle[] = {
      {"", "", "202501"},          {"", "2024/5", "2025/01"},  {"", "2024/06", "2024/06"},
      {"", "202406", "202406"},    {"", "2024", "202401"},     {"", "2024/", "2024/01"},
      {"+", "202501", "202501"},   {"-", "202401", "202401"},  {"+", "202412", "202413"},
      {"-", "2025/01", "2024/13"}, {"+", "202413", "202501"},  {"p", "2024/03", "2024/03"},
      {"", "199901", "202501"},
  };
  std::vector<std::string> texts;
  // "p" shows the period search list, whose missing mask is reported in a
  // box that Enter confirms.
  for (const auto& f : faelle)
    texts.push_back(std::string(f.befehl == std::string("p") ? "GuiTestScript({13}), " : "") + "cPer := \"" +
                    f.getippt + "\", Periode(\"" + f.befehl + "\", \"cPer\"), cPer");
  texts.push_back("cPer := \"202403\", STR(Periode(\"+\", \"cPer\"))");
  auto r = eval(texts);
  ASSERT_EQ(r.size(), texts.size()) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i)
    EXPECT_EQ(r[i], std::string("\"") + faelle[i].ergebnis + "\"") << faelle[i].befehl << " " << faelle[i].getippt;
  EXPECT_EQ(r.back(), "\"         3\"");
}

TEST_F(Auswahl, CurrencyFieldTablesOfPeriodsAndConsolidation) {
  std::filesystem::remove(path("QX5/FIRMA1/202405/QXKTOSUM.NTX"));
  auto r = eval({"n_lkey := 0, cFw := \"USD\", STR(WahlFw(\"cFw\"), 1) + STR((cFw := \"US\", WahlFw(\"cFw\")), 1) + "
                 "STR((cFw := \"\", WahlFw(\"cFw\")), 1) + STR((cFw := \"XYZ\", WahlFw(\"cFw\")), 1) + STR((cFw := "
                 "\"JPY   \", WahlFw(\"cFw\")), 1)",
                 "aT := QxBuch_TauschPeriode(\"QXKTOSUM\", 7), LEN(aT)", "aT[1][1] + STR(aT[1][2], 2) + aT[1][3]",
                 "ASCAN(aT, {|e| \"202405\" $ e[3]})",
                 "aKonsoldiert := nil, Konsoldiert(5) + Konsoldiert(6) + \"|\" + STR(LEN(aKonsoldiert), 1)"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[0], "\"01010\"");
  EXPECT_EQ(r[1], "13");
  EXPECT_EQ(r[2], "\"QXKTOSUM 7R:\\QX5\\FIRMA1\\202401\\\"");
  EXPECT_EQ(r[3], "0");
  EXPECT_EQ(r[4], "\"|0\"");
}

// Marking a company twice takes it out again; the summaries name the
// chosen companies as stored.
// A caller's open INFO keeps its order, its record and its selection; an
// INFO the function opened itself is closed again.
TEST_F(Auswahl, ThePeriodTablesLeaveTheCallersInfoWhereItWas) {
  auto r = eval({"opendbf('QXINFO'), INFO->(DBSETORDER(2), DBGOTO(3)), opendbf('QXKTO', 'KTO'), 'ok'",
                 "aT := QxBuch_TauschPeriode('QXKTOSUM', 1), LEN(aT) > 0",
                 "STR(INFO->(RECNO()), 3) + STR(INFO->(INDEXORD()), 2) + ALIAS()",
                 "closedbf('INFO'), aT := QxBuch_TauschPeriode('QXKTOSUM', 1), STR(LEN(aT), 2) + STR(SELECT('INFO'), 2)"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[1], ".t.");
  EXPECT_EQ(r[2], "\"  3 2KTO\"");
  EXPECT_EQ(r[3], "\"14 0\"");
}

TEST_F(Auswahl, ConsolidationToggleAndSummaries) {
  auto r = eval({"DBUSEAREA(.T., , \"Q:\\QX5\\QXFIRMA\", \"FIRMA\", .T., .T.), aKonsoldiert := nil, "
                 "FIRMA->(DBGOTO(1)), Konsoldiert(3), STR(LEN(aKonsoldiert), 1) + Konsoldiert(4) + \"|\" + "
                 "Konsoldiert(6) + \"|\" + STRTRAN(Konsoldiert(5), CHR(10), \"~\")",
                 "STR(Konsoldiert(3), 1) + STR(LEN(aKonsoldiert), 1) + Konsoldiert(4) + \"|\" + Konsoldiert(6) + \"|\" + "
                 "STR(Konsoldiert(9), 1)"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0], "\"1ok|KONSOLDIERT: Demo GmbH" + std::string(21, ' ') + "|KONSOLDIERT:~Demo GmbH" +
                      std::string(21, ' ') + "~\"");
  EXPECT_EQ(r[1], "\"10||1\"");
}

}  // namespace
}  // namespace qx::fibu::test
