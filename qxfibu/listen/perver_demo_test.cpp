// The period comparison over the booked demo's two companies and the three
// periods they share (2024/12, 2024/13, 2025/01): each line sums both
// companies' debits and credits on the variant's side, and the collective
// accounts of a general-ledger variant sum all debtors and all creditors of
// both.  The values are derived by hand from the demo generator's bookings.
#include <gtest/gtest.h>

#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::listen {
namespace {

class PerVerDemo : public fibu::firma::test::FirmaDemo {
 protected:
  // The lines of the accounts (NUMBER+KIND) for the variant over both
  // companies: "BETRAG_1 BETRAG_2" each, in the order asked.
  std::string zeilen(const char* variante, const std::string& konten) {
    const auto l = eval(
        {"INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-VON = \"2024/12\"' + CHR(13) + "
         "CHR(10) + 'SPALTE-PERIODE-BIS = \"2025/01\"' + CHR(13) + CHR(10) + 'SPALTE-JAHR-VON = \"2024/13\"' + "
         "CHR(13) + CHR(10) + 'SPALTE-JAHR-BIS = \"2025/01\"' + CHR(13) + CHR(10) + 'KONSOLDIERT = {1, 2}' + "
         "CHR(13) + CHR(10)), 'QXLISTEPERVER.DBI')",
         std::string("nPerVerWahl := -5, cPerVerNr := '") + variante +
             "', aPerVerINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEPERVER.INI'), "
             "cPerVerAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Speichern'}, 13}), ListePerVer_Druck()",
         "aR := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'PERVER', 'ZW', .T.), AEVAL({" + konten +
             "}, {|k| IF(ZW->(__DBLOCATE({|| TRIM(KONTONR) + ART == k}), FOUND()), AADD(aR, k + ' ' + "
             "LTRIM(STR(ZW->BETRAG_1, 12, 2)) + ' ' + LTRIM(STR(ZW->BETRAG_2, 12, 2))), AADD(aR, k + ' fehlt'))}), "
             "ZW->(DBCLOSEAREA()), aR"});
    return l.empty() ? output_ : l.back();
  }
};

// The first column runs over 2024/12 to 2025/01, the second over 2024/13 to
// 2025/01 only:
// - 1400, the debtors: debits 856.00 + 1,190.00 (company 1) + 1,785.00 +
//   2,380.00 + 321.00 (company 2), credits 4,760.00 + 1,785.00 + 2,380.00;
//   without December 1,190.00 + 2,380.00 + 321.00 against 2,380.00;
// - 1600, the creditors: debits 1,840.00 + 107.00 + 952.00, credits 952.00 +
//   1,190.00; without December 107.00 + 952.00 against 1,190.00;
// - 4200, rent net of tax: 1,000.00 a month in company 1, 798.32 in
//   company 2; 8400, revenue net: 1,000.00 (company 1, January), 1,500.00
//   and 2,000.00 (company 2).
// January 2025 adds company 1's items for the payment runs: 1400 8,184.50
// debit and 200.00 credit (the payment item), 1600 178.50 debit (credit
// notes) and 2,259.00 credit, 8400 6,697.90 revenue net (7,970.50 gross),
// 70000 the 595.00 invoice less its 119.00 credit note; and debtor 10000's
// two items on factoring terms: 1400 1,416.00 debit, 8400 1,100.00 revenue
// net (1,000.00 and the split's 100.00; its 100.00 on 8300 is no row here).
// A line with nothing on the variant's side (rent credited, revenue
// debited) is left out of the list.
TEST_F(PerVerDemo, BothCompaniesOverTheirSharedPeriodsOnTheVariantsSide) {
  const std::string konten = "'1400S', '1600S', '4200S', '8400S'";
  EXPECT_EQ(zeilen("01", konten),
            "{\"1400S -7007.50 -10911.50\",\"1600S 1323.50 2211.50\",\"4200S -3596.64 -1798.32\","
            "\"8400S 12297.90 10797.90\"}");
  EXPECT_EQ(zeilen("02", konten),
            "{\"1400S 9125.00 2580.00\",\"1600S 4401.00 3449.00\",\"4200S fehlt\",\"8400S 12297.90 10797.90\"}");
  EXPECT_EQ(zeilen("03", konten),
            "{\"1400S 16132.50 13491.50\",\"1600S 3077.50 1237.50\",\"4200S 3596.64 1798.32\",\"8400S fehlt\"}");
  // the creditors' variant: one line per creditor over both companies
  EXPECT_EQ(zeilen("05", "'70000K', '70001K'"), "{\"70000K 369.00 -583.00\",\"70001K 1190.00 1190.00\"}");
}

}  // namespace
}  // namespace qx::fibu::listen
