// The profit-and-loss statement over the booked demo with an account the
// layout does not place: the printed result is the sum of every P&L
// account as hledger sums the journal, the unplaced account prints on a
// line of its own under "Konten ohne Position", and the reductions listed
// under their positions (discounts granted and received) carry their minus.
#include <gtest/gtest.h>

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
  // The unplaced account's lines stand directly above the result they
  // belong to, after the layout's other positions, and their key "~" is
  // not printed; the columns are headed by the layout's texts, not by the
  // field names.
  EXPECT_GT(p.find("17. Jahres"), p.find("3300 Wareneingang 7 %")) << p;
  EXPECT_LT(p.find("16. "), p.find("Konten ohne Position")) << p;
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

}  // namespace
}  // namespace qx::fibu::listen
