// The spreadsheet outputs of the totals list and the period comparison run
// through the spreadsheet interpreter in process (EXCEL-INTERN on), and the
// workbooks read back by openpyxl: the data rows where the data table put
// them and the subtotal formulas over the rows of their groups; saved as
// CSV, the same rows with the subtotals' values.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/os/os_testutil.h"
#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::listen {
namespace {

std::string xlsSumme(const char* periode, const char* konto, double e, double s, double h) {
  return std::string("cDirPeriode := 'R:\\QX5\\FIRMA1\\") + periode + "\\', opendbf('QXKTOSUM', 'T'), " +
         "T->(DBAPPEND()), T->KONTONR := '" + konto + "', T->E_SALDO := " + std::to_string(e) +
         ", T->SOLL := " + std::to_string(s) + ", T->HABEN := " + std::to_string(h) +
         ", T->BEW_ANZ := 1, T->(DBCOMMIT()), closedbf('T')";
}

std::string xlsGedaechtnis(const char* dbi) {
  return std::string("INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-VON = \"2024/03\"' + CHR(13) + "
                     "CHR(10) + 'SPALTE-PERIODE-BIS = \"2024/03\"' + CHR(13) + CHR(10) + 'SPALTE-JAHR-VON = \"2024/01\"' + "
                     "CHR(13) + CHR(10) + 'SPALTE-JAHR-BIS = \"2024/03\"' + CHR(13) + CHR(10)), '") + dbi + "')";
}

class ListenXlsx : public fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo> {
 protected:
  std::string zellen(const char* datei, const char* zellen) {
    return os::test::shellOutput("/usr/bin/python3 -c \"import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active; "
                                 "print([ws[c].value for c in sys.argv[2].split(',')])\" '" + path(datei).string() +
                                 "' '" + zellen + "' 2>&1");
  }
  const std::vector<std::string> summen_ = {xlsSumme("202401", "1200", 0, 1000, 200), xlsSumme("202401", "8400", 0, 0, 800),
                                            xlsSumme("202403", "1200", -800, 100, 50), xlsSumme("202403", "4200", 0, 50, 0)};
};

TEST_F(ListenXlsx, ThePeriodComparisonsWorkbookHasItsSubtotalsOverTheirRows) {
  std::vector<std::string> t = summen_;
  t.push_back(xlsGedaechtnis("QXLISTEPERVER.DBI"));
  t.push_back("aINIFirma := INISet(aINIFirma, 'PARAMETER', 'EXCEL-INTERN', 'ON'), nPerVerWahl := -3, cPerVerNr := '01', "
              "aPerVerINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEPERVER.INI'), "
              "GuiTestScript({{'CLICK', 'Speichern'}, 13}), ListePerVer_Druck()");
  t.push_back("GuiTestLog()");
  const auto l = eval(t);
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_NE(l.back().find("Excel-Ausgabe gespeichert"), std::string::npos) << output_;
  // Row 1 the field names, row 2 the blank record; 1200 in row 3 and its
  // group's subtotal in row 4, 4200 in row 5 and its subtotal in row 6,
  // 8400 in row 7 and its subtotal in row 8, the total two rows below.
  EXPECT_EQ(zellen("QX5/TEMP/PERVERXLS/PERVER.XLSX", "A1,A3,C3,B4,C4,A5,C5,C6,A7,D7,C8,B9"),
            "['KONTONR', '1200', -50, 'Summe Zeilen 3-3', '=SUM(C3:C3)', '4200', -50, '=SUM(C5:C5)', '8400', 800, "
            "'=SUM(C7:C7)', 'Gesamt ab Zeile 3']\n")
      << output_;
}

TEST_F(ListenXlsx, TheTotalsListsWorkbookHasItsSubtotalsOverTheirRows) {
  std::vector<std::string> t = summen_;
  t.push_back(xlsGedaechtnis("QXLISTESUSA.DBI"));
  t.push_back("aINIFirma := INISet(aINIFirma, 'PARAMETER', 'EXCEL-INTERN', 'ON'), nSuSaWahl := -3, cSuSaNr := '02', "
              "aSuSaINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTESUSA.INI'), "
              "GuiTestScript({{'CLICK', 'Speichern'}, 13}), ListeSuSa_Druck()");
  t.push_back("GuiTestLog()");
  const auto l = eval(t);
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_NE(l.back().find("Excel-Ausgabe gespeichert"), std::string::npos) << output_;
  // The same rows, the subtotal of the balance column F.
  EXPECT_EQ(zellen("QX5/TEMP/SUSAXLS/SUSA.XLSX", "A3,F3,B4,F4,A5,F6,A7,F8"),
            "['1200', -850, 'Summe Zeilen 3-3', '=SUM(F3:F3)', '4200', '=SUM(F5:F5)', '8400', '=SUM(F7:F7)']\n")
      << output_;
}

// The same definition saved as CSV: the rows where the data table put
// them, each subtotal's value in its row (German decimal comma).
TEST_F(ListenXlsx, TheTotalsListsCsvHasItsRowsAndSubtotals) {
  const std::filesystem::path ini = path("QX5/FIRMA1/QXEXCEL_SUSA.INI");
  std::string def = os::test::readFile(ini);
  const std::size_t p = def.rfind("SUSA.XLSX");
  ASSERT_NE(p, std::string::npos) << def;
  def.replace(p, 9, "SUSA.CSV");
  std::filesystem::remove(ini);
  { std::ofstream(ini, std::ios::binary) << def; }
  std::vector<std::string> t = summen_;
  t.push_back(xlsGedaechtnis("QXLISTESUSA.DBI"));
  t.push_back("aINIFirma := INISet(aINIFirma, 'PARAMETER', 'EXCEL-INTERN', 'ON'), nSuSaWahl := -3, cSuSaNr := '02', "
              "aSuSaINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTESUSA.INI'), "
              "GuiTestScript({{'CLICK', 'Speichern'}, 13}), ListeSuSa_Druck()");
  eval(t);
  const std::string csv = os::test::readFile(path("QX5/TEMP/SUSAXLS/SUSA.CSV"));
  std::vector<std::vector<std::string>> zeilen;
  std::istringstream in(csv);
  for (std::string z; std::getline(in, z);) {
    if (!z.empty() && z.back() == '\r') z.pop_back();
    std::vector<std::string> felder;
    std::istringstream f(z);
    for (std::string x; std::getline(f, x, ';');) felder.push_back(x);
    zeilen.push_back(felder);
  }
  ASSERT_GE(zeilen.size(), 8u) << csv << output_;
  auto zelle = [&](std::size_t r, std::size_t c) {
    return r <= zeilen.size() && c <= zeilen[r - 1].size() ? zeilen[r - 1][c - 1] : std::string("-");
  };
  EXPECT_EQ(zelle(1, 1), "KONTONR") << csv;
  EXPECT_EQ(zelle(2, 1), "") << csv;
  EXPECT_EQ(zelle(3, 1), "1200") << csv;
  EXPECT_EQ(zelle(3, 6), "-850") << csv;
  EXPECT_EQ(zelle(4, 2), "Summe Zeilen 3-3") << csv;
  EXPECT_EQ(zelle(4, 6), "-850") << csv;
  EXPECT_EQ(zelle(5, 1), "4200") << csv;
  EXPECT_EQ(zelle(6, 2), "Summe Zeilen 5-5") << csv;
  EXPECT_EQ(zelle(6, 6), "-50") << csv;
  EXPECT_EQ(zelle(7, 1), "8400") << csv;
  EXPECT_EQ(zelle(7, 9), "800") << csv;  // moved in 2024/01: only in the year's columns
  EXPECT_EQ(zelle(8, 2), "Summe Zeilen 7-7") << csv;
  EXPECT_EQ(zelle(8, 6), "0") << csv;
  EXPECT_EQ(zeilen.size(), 8u) << csv;
}

}  // namespace
}  // namespace qx::fibu::listen
