// The profit-and-loss statement over the booked demo with an account the
// layout does not place: the printed result is the sum of every P&L
// account as hledger sums the journal, the unplaced account prints on a
// line of its own under "Konten ohne Position", and the reductions listed
// under their positions (discounts granted and received) carry their minus.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/bilanz/bilanz_test_util.h"

namespace qx::fibu::listen {
namespace {

// argv: journal, company folder, period.  The result credit-positive: the
// negative of hledger's balance over the accounts the chart marks "G".
constexpr const char* kErgebnis = R"PY(
firma, periode = sys.argv[2], sys.argv[3]
guv = {k['KONTONR'].strip() for k in tabelle(firma, 'QXKTO.DBF') if k['B_G'] == 'G'}
hl = hledger_salden(hledger_journal(firma, [periode]), sys.argv[1])
print(-sum((v for k, v in hl.items() if k.split(':')[-1][1:] in guv), Decimal(0)))
)PY";

// A German amount as the print writes it.
std::string deutsch(std::string zahl) {
  const bool minus = !zahl.empty() && zahl[0] == '-';
  if (minus) zahl.erase(0, 1);
  const std::size_t punkt = zahl.find('.');
  std::string ganz = zahl.substr(0, punkt), rest = punkt == std::string::npos ? ",00" : "," + zahl.substr(punkt + 1);
  std::string out;
  for (std::size_t i = 0; i < ganz.size(); ++i) {
    if (i && (ganz.size() - i) % 3 == 0) out += '.';
    out += ganz[i];
  }
  return (minus ? "-" : "") + out + rest;
}

class GuVOhnePosition : public test::BilanzDemo {};

TEST_F(GuVOhnePosition, TheResultHoldsEveryAccountAndReductionsCarryTheirSign) {
  if (!fibu::test::hledgerDa()) GTEST_SKIP() << "python3 or hledger missing";
  const auto l = eval(
      {konto("S", "3300", "Wareneingang 7 %", "G"),
       "cp_sbnr := '001', cBuchArt := 'SA ', cBelNr := 'ER-3300', cBelDat := '20240329', cStSH := 'S', "
       "cRechNr := '', cKST := '', cSplitNr := '', cKTO_disp := SPACE(7), nKTO_Summe := 0, cGKontonr := '1200', "
       "cSperre := '', cPeriode := '202403', OPENPERIODE(2024, 3), "
       "buchAdd('SA', '3300', '1200', 150, '', 0, 'Ware ohne Position', '', 0), CLOSEPERIODE()",
       gedaechtnis({{"SPALTE-PERIODE-VON", "2024/03"}, {"SPALTE-PERIODE-BIS", "2024/03"},
                    {"SPALTE-JAHR-VON", "2024/03"}, {"SPALTE-JAHR-BIS", "2024/03"}, {"ART-SALDO1", "M"},
                    {"ART-SALDO2", "M"}, {"KTO-AUFLISTUNG", "S WDK"}}),
       "cBZAusgabe := 'DATEI', GuiTestClock(36000, '20240405'), "
       "GuiTestScript({{'CLICK', 'Drucken'}, {'CLICK', 'Speichern'}, "
       "{'EVAL', \"QxStrfile(GuiTestDump(), 'R:\\FEH.TXT', .F.)\"}, 13, 27}), QxListeBilanz('G')"});
  ASSERT_GE(l.size(), 1u) << output_;
  std::string ergebnis =
      fibu::test::hledgerSkript(kErgebnis, {path("QX5/FIRMA1").string(), "202403"});
  while (!ergebnis.empty() && (ergebnis.back() == '\n' || ergebnis.back() == ' ')) ergebnis.pop_back();
  ASSERT_EQ(ergebnis.find("python3"), std::string::npos) << ergebnis;
  const std::string p = os::test::shellOutput("pdftotext -layout '" + path("QX5/TEMP/GUV.PDF").string() + "' - 2>&1");
  // Without sign the result prints as its amount; the demo's March is a
  // profit, reduced by the 150.00 on the unplaced account.
  ASSERT_EQ(ergebnis.find('-'), std::string::npos) << ergebnis;
  const auto zeile = [&](const std::string& vorn) {
    const std::size_t a = p.find(vorn);
    return a == std::string::npos ? std::string() : p.substr(a, p.find('\n', a) - a);
  };
  const std::string ergebnisZeile = zeile("17. Jahres");
  EXPECT_NE(ergebnisZeile.find(" " + deutsch(ergebnis) + " "), std::string::npos) << ergebnis << "\n" << p;
  EXPECT_NE(zeile("Konten ohne Position").find("-150,00"), std::string::npos) << p;
  EXPECT_NE(zeile("3300 Wareneingang 7 %").find("-150,00"), std::string::npos) << p;
  EXPECT_NE(zeile("8736").find("-40,00"), std::string::npos) << p;
  EXPECT_NE(zeile("3736").find("-30,00"), std::string::npos) << p;
  EXPECT_NE(zeile("3400").find(" 1.400,00"), std::string::npos) << p;
  // The unplaced account's lines stand directly above the first sum,
  // after the positions it sums, and their key "~" is not printed: the
  // result after taxes holds them as the year's result does (the demo has
  // no other taxes).  The columns are headed by the layout's texts, not by
  // the field names.
  EXPECT_GT(p.find("15. Ergebnis"), p.find("3300 Wareneingang 7 %")) << p;
  EXPECT_LT(p.find("14. "), p.find("Konten ohne Position")) << p;
  EXPECT_NE(zeile("15. Ergebnis").find(" " + deutsch(ergebnis) + " "), std::string::npos) << ergebnis << "\n" << p;
  EXPECT_EQ(p.find('~'), std::string::npos) << p;
  EXPECT_EQ(p.find("WERT1"), std::string::npos) << p;
  // The list of unplaced accounts before the print shows each column's
  // amount, not their sum.
  const std::string feh = os::test::readFile(path("FEH.TXT").string());
  EXPECT_NE(feh.find("Nicht zugeordnete Konten"), std::string::npos) << feh;
  EXPECT_EQ(feh.find("300,00"), std::string::npos) << feh;
  EXPECT_EQ(feh.find("300.00"), std::string::npos) << feh;
  const std::size_t erst = feh.find("-150,00");
  ASSERT_NE(erst, std::string::npos) << feh;
  EXPECT_NE(feh.find("-150,00", erst + 1), std::string::npos) << feh;
  EXPECT_NE(p.find("Bezeichnung"), std::string::npos) << p;
  // The layout's long position texts print whole, on a further line in
  // their column (they were cut at 60 characters).
  EXPECT_NE(p.find("unfertigen Erzeugnissen"), std::string::npos) << p;
  EXPECT_NE(p.find("Finanzanlageverm\xc3\xb6gens"), std::string::npos) << p;
  EXPECT_NE(p.find("Umlaufverm\xc3\xb6gens"), std::string::npos) << p;
}

// A layout of its own (number 0, the first the list offers) over March's
// totals alone: revenue, expenses, the result after taxes (level 1), other
// taxes and the year's result (level 9), and an account it does not place.
// The month column is March ("M"), the year column the balances to March
// ("E" asked for 2024/01-2024/03); the memory keeps the headings of an
// earlier run (2025/01).  March refunds 360.00 of expenses: the expense
// position prints that credit with its minus, every sum adds up in both
// columns with the unplaced account (the result after taxes less the other
// taxes is the year's result), the head names the columns' ranges as asked,
// a heading that is a period names its column's own, and the print without
// preview lies in the print folder under the profit-and-loss statement's
// own name.
TEST_F(GuVOhnePosition, SignsSumsAndHeadsMatchTheColumnsAsked) {
  const auto l = eval(
      {konto("S", "3300", "Wareneingang 7 %", "G"), konto("S", "4340", "Sonstige Steuern", "G"),
       layout("G0", "Test GuV", ""), position("G0", "1", "1. Erloese", "0"), position("G0", "2", "2. Aufwand", "0"),
       position("G0", "3", "3. Ergebnis nach Steuern", "1"), position("G0", "4", "4. sonstige Steuern", "0"),
       position("G0", "5", "5. Jahresergebnis", "9"), zuordnung("8400", "G0", "1"), zuordnung("4930", "G0", "2"),
       zuordnung("4340", "G0", "4"), leereSummen("FIRMA1", "202403"),
       summe("FIRMA1", "202403", "8400", 5000, 0, 1000), summe("FIRMA1", "202403", "4930", -2000, 0, 360),
       summe("FIRMA1", "202403", "4340", -100, 0, 0), summe("FIRMA1", "202403", "3300", -50, 100, 0),
       gedaechtnis({{"SPALTE-PERIODE-VON", "2024/03"}, {"SPALTE-PERIODE-BIS", "2024/03"},
                    {"SPALTE-JAHR-VON", "2024/01"}, {"SPALTE-JAHR-BIS", "2024/03"}, {"ART-SALDO1", "M"},
                    {"ART-SALDO2", "E"}, {"UEBERSCHRIFT1", "2025/01"}, {"UEBERSCHRIFT2", "Jahr"}}),
       "cBZAusgabe := 'DATEI', GuiTestClock(36000, '20240405'), "
       "GuiTestScript({{'CLICK', 'Drucken'}, {'CLICK', 'Speichern'}, 13, 27}), QxListeBilanz('G')",
       "cBZAusgabe := 'OFF', GuiTestScript({{'CLICK', 'Drucken'}, {'CLICK', 'Speichern'}, 13, 27}), QxListeBilanz('G')"});
  ASSERT_GE(l.size(), 2u) << output_;
  const std::string p = os::test::shellOutput("pdftotext -layout '" + path("QX5/TEMP/GUV.PDF").string() + "' - 2>&1");
  const auto zeile = [&](const std::string& vorn) {
    const std::size_t a = p.find(vorn);
    return a == std::string::npos ? std::string() : p.substr(a, p.find('\n', a) - a);
  };
  // each line: its month, then its year
  struct Fall {
    const char* zeile;
    const char* monat;
    const char* jahr;
  };
  for (const Fall& f : {Fall{"1. Erloese", " 1.000,00 ", " 6.000,00"}, Fall{"2. Aufwand", " -360,00 ", " 1.640,00"},
                        Fall{"Konten ohne Position", " -100,00 ", " -150,00"},
                        Fall{"3. Ergebnis nach Steuern", " 1.260,00 ", " 4.210,00"},
                        Fall{"4. sonstige Steuern", " 0,00 ", " 100,00"}, Fall{"5. Jahresergebnis", " 1.260,00 ", " 4.110,00"}}) {
    SCOPED_TRACE(f.zeile);
    const std::string z = zeile(f.zeile);
    const std::size_t m = z.find(f.monat);
    EXPECT_NE(m, std::string::npos) << z << "\n" << p;
    EXPECT_NE(z.find(f.jahr, m == std::string::npos ? 0 : m + 1), std::string::npos) << z << "\n" << p;
  }
  EXPECT_LT(p.find("Konten ohne Position"), p.find("3. Ergebnis")) << p;
  EXPECT_NE(p.find("Perioden 2024/03 (M) und 2024/01-2024/03 (E)"), std::string::npos) << p;
  EXPECT_EQ(p.find("2025/01"), std::string::npos) << p;
  // the column heads stand on the line below the ranges
  const std::size_t unter = p.find('\n', p.find("Perioden ")) + 1;
  const std::string kopf = p.substr(unter, p.find('\n', unter) - unter);
  EXPECT_NE(kopf.find("2024/03"), std::string::npos) << p;
  EXPECT_NE(kopf.find("Jahr"), std::string::npos) << p;
  EXPECT_TRUE(std::filesystem::exists(path("QX5/TEMP/GuV-1.pdf"))) << output_;
}

// Without a selection kept, the dialog proposes the clerk's booking period
// (clerk 001 books in 2024/03), the register's latest (2025/01) only for a
// clerk who has none; the year column runs to that period too.
TEST_F(GuVOhnePosition, TheDialogProposesTheClerksPeriod) {
  // the year column up to the clerk's period, not to December
  for (const auto& [sb, periode] : {std::pair{"001", "2024/03|2024/03|2024/01|2024/03"},
                                    std::pair{"002", "2025/01|2025/01|2025/01|2025/01"}}) {
    SCOPED_TRACE(sb);
    const auto l = eval({std::string("cp_sbnr := '") + sb + "', FERASE(QxGetDir('QXLISTEBZ.DBI'))",
                         "GuiTestScript({{'CLICK', 'Drucken'}, {'EVAL', \"QxStrfile(cVPeriode + '|' + cBPeriode + '|' + "
                         "cVJahr + '|' + cBJahr, 'R:\\VOR.TXT', .F.)\"}, 27, 27}), QxListeBilanz('G')"});
    ASSERT_GE(l.size(), 2u) << output_;
    EXPECT_EQ(os::test::readFile(path("VOR.TXT").string()), periode) << output_;
  }
}

}  // namespace
}  // namespace qx::fibu::listen
