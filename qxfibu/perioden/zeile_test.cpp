// The closing run's line posting and error log on a copy of the demo
// company: the sides a journal line is posted with, the three-line entries
// of QXABSCHLUSS.FFF and the night-run status line.
#include <gtest/gtest.h>

#include <filesystem>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

class PeriodenZeile : public OhneBuchungen<FibuDemo> {};

// A journal line of 2024/03 appended and posted by the closing run's routine.
std::string zeile(const std::string& art, const std::string& soll, const std::string& haben, const std::string& stSH,
                  const std::string& betrag) {
  return "BUCH->(DBAPPEND()), BUCH->ART := '" + art + "', BUCH->PERIODE := '202403', BUCH->SOLL := '" + soll +
         "', BUCH->HABEN := '" + haben + "', BUCH->ST_SH := '" + stSH + "', BUCH->BETRAG := " + betrag +
         ", BUCH->(DBUNLOCK()), VerwPer_BUCH()";
}

// The totals of an account in 2024/03 as "SOLL/HABEN/BEW_ANZ"; "-" without a row.
std::string summe(const std::string& konto) {
  return "IF(KTOSUM->(DBSEEK('202403' + PADR('" + konto + "', 7))), LTRIM(STR(KTOSUM->SOLL, 10, 2)) + '/' + "
         "LTRIM(STR(KTOSUM->HABEN, 10, 2)) + '/' + LTRIM(STR(KTOSUM->BEW_ANZ)), '-')";
}

TEST_F(PeriodenZeile, SidesFollowAccountsAndSplitKind) {
  auto r = eval({"cPeriode := '202403', STR(OPENPERIODE(2024, 3, ''), 1)",
                 zeile("  ", "", "8400", "", "100"),       // credit only
                 zeile("  ", "", "", "", "50"),            // no account: nothing
                 zeile("DY", "4930", "1200", "H", "30"),   // split kind, tax side H: credit only
                 zeile("KY", "4200", "1000", "S", "20"),   // split kind, tax side S: debit only
                 zeile("  ", "4930", "1200", "", "10"),    // both sides
                 summe("8400"), summe("4930"), summe("1200"), summe("4200"), summe("1000"),
                 "STR(KTO_X->(LASTREC()), 3)"});
  ASSERT_EQ(r.size(), 12u) << output_;
  EXPECT_EQ(r[0], "\"0\"");
  EXPECT_EQ(r[6], "\"0.00/100.00/1\"");
  EXPECT_EQ(r[7], "\"10.00/0.00/1\"");
  EXPECT_EQ(r[8], "\"0.00/40.00/2\"");
  EXPECT_EQ(r[9], "\"20.00/0.00/1\"");
  EXPECT_EQ(r[10], "\"-\"");
  EXPECT_EQ(r[11], "\"  5\"");
}

TEST_F(PeriodenZeile, ErrorLogAndStatusLine) {
  const std::filesystem::path log = path("QX5/FIRMA1/QXABSCHLUSS.FFF");
  auto r = eval({"cp_firma := 'FIRMA1', VerwPer_Fehler(''), FILE('R:\\QX5\\FIRMA1\\QXABSCHLUSS.FFF')",
                 "cNachtlaufText := 'Abschlusslauf: ', okNachtlaufRot := .F., "
                 "VerwPer_Fehler('Periode 202403 Datei QXBUCH.DBF in Benutzung !'), VerwPer_Fehler(' Saldovortragskonto fehlt'), "
                 "cNachtlaufText + '|' + IF(okNachtlaufRot, 'rot', 'gruen')",
                 "cp_firma + '|' + cp_datum"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], ".f.");
  EXPECT_EQ(r[1], "\"Abschlusslauf: Periode 202403 Datei QXBUCH.DBF in Benutzung !|rot\"");
  const std::string firmaDatum = r[2].substr(1, r[2].size() - 2);
  const std::string firma = firmaDatum.substr(0, firmaDatum.find('|')), datum = firmaDatum.substr(firmaDatum.find('|') + 1);
  const std::string text = os::test::readFile(log);
  std::vector<std::string> zeilen;
  for (std::size_t a = 0, e; (e = text.find("\r\n", a)) != std::string::npos; a = e + 2) zeilen.push_back(text.substr(a, e - a));
  ASSERT_EQ(zeilen.size(), 6u) << text;
  EXPECT_EQ(text.size(), [&] { std::size_t n = 0; for (auto& z : zeilen) n += z.size() + 2; return n; }());
  EXPECT_EQ(zeilen[0], "FEHLER: Periode 202403 Datei QXBUCH.DBF in Benutzung !");
  EXPECT_EQ(firma, "FIRMA1");
  EXPECT_EQ(zeilen[1], "Firma: Demo GmbH (FIRMA1)");
  EXPECT_EQ(zeilen[2].substr(0, 18), "Datum: " + datum + "/");
  EXPECT_EQ(zeilen[2].size(), 23u) << zeilen[2];
  EXPECT_EQ(zeilen[3], "FEHLER:  Saldovortragskonto fehlt");
  // an empty text deletes the log
  r = eval({"VerwPer_Fehler(''), FILE('R:\\QX5\\FIRMA1\\QXABSCHLUSS.FFF')"});
  EXPECT_EQ(r.back(), ".f.");
}

}  // namespace
}  // namespace qx::fibu::test
