// The period comparison's spreadsheet output on the demo company with
// period totals of the test's own: the data table's records and the row
// numbers its script templates get (subtotals only for general-ledger
// variants), and a missing spreadsheet definition that writes nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "qxfibu/common/excel_testutil.h"
#include "qxfibu/firma/firma_testutil.h"
#include "qxfibu/listen/perver.h"

namespace qx::fibu::listen {
namespace {

// The result is interpreter source, not an action: the record is written when a test evaluates the
// text. cDirPeriode is assigned first in the expression, ahead of the opendbf, and keeps the last
// period's folder afterwards.
std::string pvxSumme(const char* periode, const char* konto, double s, double h) {
  return std::string("cDirPeriode := 'R:\\QX5\\FIRMA1\\") + periode + "\\', opendbf('QXKTOSUM', 'T'), " +
         "T->(DBAPPEND()), T->KONTONR := '" + konto + "', T->SOLL := " + std::to_string(s) +
         ", T->HABEN := " + std::to_string(h) + ", T->BEW_ANZ := 1, T->(DBCOMMIT()), closedbf('T')";
}

const std::vector<std::string> kPvxPerioden = {pvxSumme("202401", "1200", 1000, 200), pvxSumme("202401", "8400", 0, 800),
                                               pvxSumme("202402", "10000", 300, 0), pvxSumme("202403", "1200", 100, 50),
                                               pvxSumme("202403", "10000", 0, 100), pvxSumme("202403", "4200", 50, 0)};

// The data table's records: number/name/first amount.
constexpr const char* kPvxDaten =
    "aR := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'PERVERXLS\\PERVEREXC', 'XL', .T.), "
    "XL->(DBEVAL({|| AADD(aR, TRIM(KONTONR) + '/' + TRIM(KONTOBEZ) + '/' + LTRIM(STR(BETRAG_1, 12, 2)))})), "
    "AADD(aR, XL->(FIELDPOS('ART'))), XL->(DBCLOSEAREA()), aR";

class PerVerExcel : public fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo> {
 protected:
  // The tests count results from the end: the last is the dialog log, before it the data table's
  // records, before that whether the table file exists. An expression added at the end shifts
  // these positions; one passed as vorher runs before the report and does not.
  std::vector<std::string> lauf(const char* variante, const std::string& vorher = "") {
    std::vector<std::string> t = kPvxPerioden;
    if (!vorher.empty()) t.push_back(vorher);
    // Ranges stored beforehand: the first amount covers 2024/03 alone, the second 2024/01 to
    // 2024/03. The scripted click on Speichern then accepts them without typing.
    t.push_back("INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-VON = \"2024/03\"' + CHR(13) + "
                "CHR(10) + 'SPALTE-PERIODE-BIS = \"2024/03\"' + CHR(13) + CHR(10) + 'SPALTE-JAHR-VON = \"2024/01\"' + "
                "CHR(13) + CHR(10) + 'SPALTE-JAHR-BIS = \"2024/03\"' + CHR(13) + CHR(10)), 'QXLISTEPERVER.DBI')");
    // Key -3 selects the spreadsheet. The private of the run function is set by hand here, since
    // the print function is called directly. The dialog script has to be in place before that
    // call.
    t.push_back(std::string("nPerVerWahl := -3, cPerVerNr := '") + variante +
                "', aPerVerINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEPERVER.INI'), "
                "GuiTestScript({{'CLICK', 'Speichern'}, 13}), ListePerVer_Druck()");
    t.push_back(std::string("FILE(cQXTemp + 'PERVERXLS\\PERVEREXC.DBF')"));
    t.push_back(kPvxDaten);
    t.push_back("GuiTestLog()");
    return eval(t);
  }
  std::string script() {
    // Line ends become "|" so that an expected string can span several script lines.
    std::string s = lies("QX5/TEMP/PERVERXLS/PERVER.QXS");
    for (std::size_t p = 0; (p = s.find("\r\n", p)) != std::string::npos;) s.replace(p, 2, "|");
    return s;
  }
};

// Sheet row = record number + 1, so the blank record 1 is row 2 and account 1200 is row 3. The
// first group ends at record 3, row 4; its subtotal is record 4, row 5, and the next group starts
// in row 6. Eight records end in row 9, which puts GESAMT in row 10. The closing 0 of the record
// list is FIELDPOS('ART'): the spreadsheet table has no such column.
TEST_F(PerVerExcel, AGeneralLedgerVariantHasASubtotalAfterEachGroupWithItsRows) {
  const auto l = lauf("01");
  ASSERT_GE(l.size(), 2u) << output_;
  // Record 1 blank; groups "1" (1200, 1400), "4" and "8", each closed by a
  // subtotal record; the debtor 10000 was dropped by the filter pass.
  EXPECT_EQ(l[l.size() - 2],
            "{\"//0.00\",\"1200/Bank/-50.00\",\"1400/Forderungen aus Lieferungen un/100.00\",\"/ZWISCHENSUMME/0.00\","
            "\"4200/Raumkosten/-50.00\",\"/ZWISCHENSUMME/0.00\",\"8400/Erl\xC3\xB6se 19 % USt/0.00\","
            "\"/ZWISCHENSUMME/0.00\",0}")
      << output_;
  EXPECT_NE(l.back().find("/QX5/TEMP/PERVERXLS/PERVER.XLSX"), std::string::npos) << output_;
  const std::string m =
      fibu::test::mappeZellen(path("QX5/TEMP/PERVERXLS/PERVER.XLSX"), "A3,C3,A4,C4,B5,C5,A6,C6,C7,C9,B10");
  // The workbook: each group's subtotal holds the sum of its rows.
  EXPECT_EQ(m, "1200|-50.00|1400|100.00|Summe Zeilen 3-4|=SUM(C3:C4)=50.00|4200|-50.00|=SUM(C6:C6)=-50.00|"
               "=SUM(C8:C8)=0.00|Gesamt ab Zeile 3")
      << m;
  const std::string s = script();
  // A find position of 0 means that the script starts with this text.
  EXPECT_EQ(s.rfind("USE R:\\QX5\\TEMP\\PERVERXLS\\PERVEREXC.DBF|RANGE {\"A1:D1\"", 0), 0u) << s;
  for (const char* z : {"RANGE {\"B5\",\"VALUE\",\"Summe Zeilen 3-4\"}|RANGE {\"C5\",\"VALUE\",\"=SUMME(C3:C4)\"}",
                        "RANGE {\"B7\",\"VALUE\",\"Summe Zeilen 6-6\"}|RANGE {\"C7\",\"VALUE\",\"=SUMME(C6:C6)\"}",
                        "RANGE {\"B9\",\"VALUE\",\"Summe Zeilen 8-8\"}|RANGE {\"C9\",\"VALUE\",\"=SUMME(C8:C8)\"}",
                        "RANGE {\"B10\",\"VALUE\",\"Gesamt ab Zeile 3\"}|SAVEAS "})
    EXPECT_NE(s.find(z), std::string::npos) << z << "\n" << s;
  EXPECT_EQ(s.find("##"), std::string::npos) << s;
}

// Only the blank record and account 10000 exist, so the data ends in row 3 and GESAMT follows in
// row 4.
TEST_F(PerVerExcel, ADebtorVariantHasNoSubtotals) {
  const auto l = lauf("04");
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2], "{\"//0.00\",\"10000/M\xC3\xBCller Maschinenbau GmbH/100.00\",0}") << output_;
  const std::string s = script();
  EXPECT_EQ(s.find("Summe Zeilen"), std::string::npos) << s;
  EXPECT_NE(s.find("RANGE {\"B4\",\"VALUE\",\"Gesamt ab Zeile 3\"}"), std::string::npos) << s;
}

TEST_F(PerVerExcel, AMissingDefinitionWritesNothing) {
  std::filesystem::remove(path("QX5/FIRMA1/QXEXCEL_PERVER.INI"));
  const auto l = lauf("01");
  ASSERT_GE(l.size(), 3u) << output_;
  // Third from the end is the FILE() answer: no data table was created either.
  EXPECT_EQ(l[l.size() - 3], ".f.") << output_;
  EXPECT_NE(l.back().find("QxMsgBox: QXEXCEL_PerVer.INI fehlt ! "), std::string::npos) << output_;
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/PERVERXLS/PERVER.QXS")));
}

}  // namespace
}  // namespace qx::fibu::listen
