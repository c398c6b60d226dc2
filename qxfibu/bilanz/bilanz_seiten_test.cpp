// Balances on the wrong side, checked against the totals of the fixture:
// the balance sheet shows a credit balance of an asset account (the money
// in transit 1360) among the liabilities instead of netting it into the
// receivables, and the profit-and-loss statement prints a refund of an
// expense and a reduction of revenue with their minus in both columns, so
// that each column adds up to its printed result.
#include "qxfibu/bilanz/bilanz_test_util.h"

namespace qx::fibu::listen {
namespace {

class BilanzSeiten : public test::BilanzDemo {
 protected:
  std::string wert(const std::vector<std::string>& p, const std::string& vorn) {
    for (const auto& z : p)
      if (z.rfind(vorn, 0) == 0) return z.substr(vorn.size());
    return "<" + vorn + " fehlt>";
  }
  // The line of the print that begins with `vorn` (after blanks).
  static std::string zeile(const std::string& p, const std::string& vorn) {
    std::size_t a = p.find(vorn);
    while (a != std::string::npos && a > 0 && p[a - 1] != '\n' && p[a - 1] != ' ') a = p.find(vorn, a + 1);
    return a == std::string::npos ? std::string() : p.substr(a, p.find('\n', a) - a);
  }
};

// December 2024 of FIRMA1, balanced: capital 5000 in the bank, sales of
// 1000 + 19 % to debtor 10000 and 2000 into the bank, office supplies 100
// from the bank, and 2690 the bank received that are still owed onwards
// (1360 in credit).  Both columns the balances to December.
TEST_F(BilanzSeiten, ACreditOfAnAssetAccountStandsAmongTheLiabilities) {
  const auto l = eval(
      {leereSummen("FIRMA1", "202412"), summe("FIRMA1", "202412", "1200", -5000, 2000 + 2690, 100),
       summe("FIRMA1", "202412", "9000", 5000, 0, 0), summe("FIRMA1", "202412", "10000", 0, 1190, 0),
       summe("FIRMA1", "202412", "1776", 0, 0, 190), summe("FIRMA1", "202412", "8400", 0, 0, 3000),
       summe("FIRMA1", "202412", "4930", 0, 100, 0), summe("FIRMA1", "202412", "1360", 0, 0, 2690),
       gedaechtnis({{"SPALTE-PERIODE-VON", "2024/12"}, {"SPALTE-PERIODE-BIS", "2024/12"},
                    {"SPALTE-JAHR-VON", "2024/12"}, {"SPALTE-JAHR-BIS", "2024/12"}, {"ART-SALDO1", "E"},
                    {"ART-SALDO2", "E"}, {"KTO-AUFLISTUNG", "S"}}),
       "cBZAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Drucken'}, {'CLICK', 'Speichern'}, 13, 27}), "
       "QxListeBilanz('B')"});
  ASSERT_GE(l.size(), 1u) << output_;
  const auto b = positionen();
  for (const auto& r : werte()) EXPECT_EQ(r.find("|F|"), std::string::npos) << r;
  // the receivables hold the debtor alone; the bank 1200 -5000 + 100 - 4690
  EXPECT_EQ(wert(b, "B|1|A.B.II|0|"), "-1190.00|-1190.00") << alle(b);
  EXPECT_EQ(wert(b, "B|1|A.B.IV|0|"), "-9590.00|-9590.00") << alle(b);
  // the liabilities: output tax 190 and the 2690 in transit
  EXPECT_EQ(wert(b, "B|1|P.C|0|"), "2880.00|2880.00") << alle(b);
  // the result 3000 - 100; both sides 10780
  EXPECT_EQ(wert(b, "B|1|P.A.V|0|"), "2900.00|2900.00") << alle(b);
  EXPECT_EQ(wert(b, "B|1|A.Z|2|"), "-10780.00|-10780.00") << alle(b);
  EXPECT_EQ(wert(b, "B|1|P.Z|2|"), "10780.00|10780.00") << alle(b);
  // printed: 1360 under the liabilities, the receivables without it
  const std::string p = pdf("BILANZ.PDF");
  EXPECT_GT(p.find("1360"), p.find("C. Verbindlichkeiten")) << p;
  EXPECT_NE(zeile(p, "II. Forderungen").find("1.190,00"), std::string::npos) << p;
  EXPECT_NE(zeile(p, "C. Verbindlichkeiten").find("2.880,00"), std::string::npos) << p;
  EXPECT_NE(zeile(p, "1360").find("2.690,00"), std::string::npos) << p;
  EXPECT_NE(zeile(p, "Summe Aktiva").find("10.780,00"), std::string::npos) << p;
  EXPECT_NE(zeile(p, "Summe Passiva").find("10.780,00"), std::string::npos) << p;
}

// A layout of its own over March: revenue 8400, revenue 8300 with only a
// debit (a reduction), office supplies 4930 with only a credit (a refund),
// the result.  Month column March, year column January to March.  Each
// value prints on its position's own side: the reduction and the refund
// with their minus in both columns, their account lines too, and revenue
// less expenses as printed is the printed result in each column.
TEST_F(BilanzSeiten, AValueAgainstItsPositionsSideHasItsMinusInBothColumns) {
  const auto l = eval(
      {layout("G0", "Test GuV", ""), position("G0", "1", "1. Erloese 19", "0"), position("G0", "2", "2. Erloese 7", "0"),
       position("G0", "3", "3. Aufwand", "0"), position("G0", "4", "4. Ergebnis", "1"), zuordnung("8400", "G0", "1"),
       zuordnung("8300", "G0", "2"), zuordnung("4930", "G0", "3"), leereSummen("FIRMA1", "202403"),
       summe("FIRMA1", "202403", "8400", 5000, 0, 1000), summe("FIRMA1", "202403", "8300", -100, 50, 0),
       summe("FIRMA1", "202403", "4930", 200, 0, 360),
       gedaechtnis({{"SPALTE-PERIODE-VON", "2024/03"}, {"SPALTE-PERIODE-BIS", "2024/03"},
                    {"SPALTE-JAHR-VON", "2024/01"}, {"SPALTE-JAHR-BIS", "2024/03"}, {"ART-SALDO1", "M"},
                    {"ART-SALDO2", "E"}, {"KTO-AUFLISTUNG", "S"}}),
       "cBZAusgabe := 'DATEI', GuiTestClock(36000, '20240405'), "
       "GuiTestScript({{'CLICK', 'Drucken'}, {'CLICK', 'Speichern'}, 13, 27}), QxListeBilanz('G')"});
  ASSERT_GE(l.size(), 1u) << output_;
  const auto g = positionen();
  // the totals as the table has them, credit positive
  EXPECT_EQ(wert(g, "G|0|1|0|"), "1000.00|6000.00") << alle(g);
  EXPECT_EQ(wert(g, "G|0|2|0|"), "-50.00|-150.00") << alle(g);
  EXPECT_EQ(wert(g, "G|0|3|0|"), "360.00|560.00") << alle(g);
  EXPECT_EQ(wert(g, "G|0|4|1|"), "1310.00|6410.00") << alle(g);
  const std::string p = pdf("GUV.PDF");
  struct Fall {
    const char* zeile;
    const char* monat;
    const char* jahr;
  };
  for (const Fall& f : {Fall{"1. Erloese 19", " 1.000,00 ", " 6.000,00"}, Fall{"2. Erloese 7", " -50,00 ", " -150,00"},
                        Fall{"8300", " -50,00 ", " -150,00"}, Fall{"3. Aufwand", " -360,00 ", " -560,00"},
                        Fall{"4930", " -360,00 ", " -560,00"}, Fall{"4. Ergebnis", " 1.310,00 ", " 6.410,00"}}) {
    SCOPED_TRACE(f.zeile);
    const std::string z = zeile(p, f.zeile);
    const std::size_t m = z.find(f.monat);
    EXPECT_NE(m, std::string::npos) << z << "\n" << p;
    EXPECT_NE(z.find(f.jahr, m == std::string::npos ? 0 : m + 1), std::string::npos) << z << "\n" << p;
  }
}

}  // namespace
}  // namespace qx::fibu::listen
