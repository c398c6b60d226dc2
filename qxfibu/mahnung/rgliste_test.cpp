// The invoice list on the demo company (15 March 2024) with items of the
// test's own, open and settled, read back from its spreadsheet table: the
// date range and item kinds, the debtor "RV-" numbers, a tax worked out
// from the split lines, an item in both tables listed once with a message,
// the defaults of the selection memory, Esc, a consolidation's company
// numbers and the script's row markers.
#include <gtest/gtest.h>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/excel_testutil.h"
#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::listen {
namespace {

std::string posten(const char* alias, const char* art, const char* fart, const char* nummer, const char* konto,
                   const char* datum, double betrag, double steuer = 0) {
  const std::string a = alias;
  return a + "->(DBAPPEND()), " + a + "->ART := '" + art + "', " + a + "->FART := '" + fart + "', " + a +
         "->NUMMER := '" + nummer + "', " + a + "->KONTONR := '" + konto + "', " + a + "->SUCHKODE := 'S" + konto +
         "', " + a + "->DATUM := '" + datum + "', " + a + "->BETRAG := " + std::to_string(betrag) + ", " + a +
         "->ST_BETRAG := " + std::to_string(steuer) + ", " + a + "->(DBCOMMIT()), " + a + "->(DBUNLOCK())";
}

std::string split(const char* fart, const char* nummer, const char* schl, double betrag) {
  return std::string("SPLIT->(DBAPPEND()), SPLIT->ART := 'D', SPLIT->FART := '") + fart + "', SPLIT->NUMMER := '" +
         nummer + "', SPLIT->ST_SCHL := '" + schl + "', SPLIT->BETRAG := " + std::to_string(betrag) +
         ", SPLIT->(DBCOMMIT()), SPLIT->(DBUNLOCK())";
}

std::vector<std::string> kPosten() {
  return {"GuiTestClock(36000, STOD('20240315')), cp_datum := '15.03.2024'",
          // Two tax keys: 19 % on net amounts, 7 % in gross amounts.
          "INFO->(DBAPPEND()), INFO->ART := 'ST', INFO->KEY1 := 'X19', INFO->TEXT1 := '19', INFO->TEXT3 := 'N', "
          "INFO->(DBAPPEND()), INFO->ART := 'ST', INFO->KEY1 := 'X07', INFO->TEXT1 := '7', INFO->(DBUNLOCK())",
          posten("RECH", "D", "R", "R1", "10000", "20240110", 119, 19),
          posten("RECH", "D", "G", "G1", "10000", "20240205", 207),
          split("G", "G1", "X19", 100),
          split("G", "G1", "X07", 107),
          posten("RECH", "D", "R", "RV-1", "10000", "20240201", 10),
          posten("RECH", "K", "R", "RV-2", "70000", "20240201", 20),
          posten("RECH", "D", "Z", "Z1", "10001", "20240315", 30),
          posten("RECH", "D", "R", "R8", "10001", "20240316", 40),
          posten("RECH", "D", " ", "X1", "10001", "20240201", 50),
          posten("ALTR", "D", "R", "A1", "10002", "20240120", 200, 38),
          // R1 once more among the settled items.
          posten("ALTR", "D", "R", "R1", "10000", "20240110", 119, 19)};
}

void dbi(std::vector<std::string>& t, const std::string& zeilen) {
  t.push_back("QxStrfile('[WERTE]' + CHR(13) + CHR(10) + " + zeilen +
              ", cQXLaufwerk + cQXVerzeichniss + 'QXLISTERG.DBI', .F.)");
}

const char* kTabelle =
    "aR := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'RGXLS\\RGEXC', 'XL', .T.), "
    "XL->(DBEVAL({|| AADD(aR, FIRMANR + '|' + TRIM(KONTONR) + '|' + TRIM(NUMMER) + '|' + FART + '|' + DATUM + "
    "'|' + LTRIM(STR(BETRAG, 12, 2)) + '|' + LTRIM(STR(STEUER, 12, 2)) + '|' + OP)})), XL->(DBCLOSEAREA()), aR";

using RgListe = fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo>;

TEST_F(RgListe, ListsTheOpenAndSettledItemsOfTheRangeOnce) {
  auto t = kPosten();
  dbi(t, "'VON-DATUM = \"20240101\"' + CHR(13) + CHR(10)");
  t.push_back("GuiTestScript({{'CLICK', 'Excel'}, {'CLICK', 'Speichern'}, 13, 13, 27}), QxListeRg(), GuiTestLog()");
  t.push_back(kTabelle);
  t.push_back("STRTRAN(QxMemoRead(cQXTemp + 'RGXLS\\RG.QXS'), CHR(13) + CHR(10), '|')");
  const auto l = eval(t);
  ASSERT_GE(l.size(), 3u) << output_;
  const std::string log = l[l.size() - 3];
  EXPECT_NE(log.find("QxMsgBox: 1 Posten stehen in den offenen und in den ausgeglichenen Posten"), std::string::npos)
      << log;
  EXPECT_NE(log.find("/QX5/TEMP/RGXLS/RG.XLSX"), std::string::npos) << log;
  // In document-number order: the settled A1 (blank OP), G1 with the tax of
  // its split lines (19.00 + 7.00), R1 once, the payment Z1 dated on the
  // last day; not the debtor's RV-1, the creditor item, R8 (a day late) or
  // the item without kind.
  EXPECT_EQ(l[l.size() - 2],
            "{\"   ||| |          |0.00|0.00| \",\"   |10002|A1|R|20.01.2024|200.00|38.00| \","
            "\"   |10000|G1|G|05.02.2024|-207.00|-26.00|J\",\"   |10000|R1|R|10.01.2024|119.00|19.00|J\","
            "\"   |10001|Z1|Z|15.03.2024|-30.00|0.00|J\"}")
      << output_;
  // Five records: the last item in row 6, the totals in row 7.
  EXPECT_NE(l.back().find("RANGE {\"G7\",\"VALUE\",\"=SUMME(G3:G6)\"}"), std::string::npos) << l.back();
  const std::string m = fibu::test::mappeZellen(path("QX5/TEMP/RGXLS/RG.XLSX"), "C3,G3,C6,G6,G7");
  // The workbook: A1's amount first, Z1's last, the total's value under its
  // formula (200.00 - 207.00 + 119.00 - 30.00).
  EXPECT_EQ(m, "S10002|200.00|S10001|-30.00|=SUM(G3:G6)=82.00") << m;
}

TEST_F(RgListe, TheMemoryDefaultsAndEscape) {
  auto t = kPosten();
  t.push_back("GuiTestScript({{'CLICK', 'Excel'}, 27, 27}), QxListeRg()");
  t.push_back("FILE(cQXLaufwerk + cQXVerzeichniss + 'QXLISTERG.DBI')");
  t.push_back("GuiTestScript({{'CLICK', 'Excel'}, {'CLICK', 'Speichern'}, 13, 27}), QxListeRg()");
  t.push_back("aD := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTERG.DBI'), "
              "{INIFind(aD, 'WERTE', 'VON-DATUM'), INIFind(aD, 'WERTE', 'BIS-DATUM'), "
              "INIFind(aD, 'WERTE', 'DRUCKART'), INIFind(aD, 'WERTE', 'SORTIERUNG')}");
  t.push_back(kTabelle);
  const auto l = eval(t);
  ASSERT_GE(l.size(), 4u) << output_;
  EXPECT_EQ(l[l.size() - 4], ".f.") << output_;
  EXPECT_EQ(l[l.size() - 2], "{\"20240301\",\"20240315\",\"RGZ\",1}") << output_;
  // From the first of the working date's month: the payment Z1 alone.
  EXPECT_EQ(l.back(), "{\"   ||| |          |0.00|0.00| \",\"   |10001|Z1|Z|15.03.2024|-30.00|0.00|J\"}")
      << output_;
}

TEST_F(RgListe, AConsolidationMarksEachItemWithItsCompany) {
  auto t = kPosten();
  t.push_back("DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA2\\QXRECH.DBF', 'R2', .T.), " +
              posten("R2", "D", "R", "N1", "10000", "20240301", 333) + ", R2->(DBCLOSEAREA())");
  dbi(t, "'VON-DATUM = \"20240301\"' + CHR(13) + CHR(10) + 'KONSOLDIERT = {1,2}' + CHR(13) + CHR(10) + "
         "'SORTIERUNG = 2' + CHR(13) + CHR(10)");
  t.push_back("GuiTestScript({{'CLICK', 'Excel'}, {'CLICK', 'Speichern'}, 13, 27}), QxListeRg()");
  t.push_back(kTabelle);
  const auto l = eval(t);
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_EQ(l.back(),
            "{\"   ||| |          |0.00|0.00| \",\"  2|10000|N1|R|01.03.2024|333.00|0.00|J\","
            "\"  1|10001|Z1|Z|15.03.2024|-30.00|0.00|J\"}")
      << output_;
}

TEST_F(RgListe, PrintsTheItemsInAccountOrder) {
  auto t = kPosten();
  dbi(t, "'VON-DATUM = \"20240101\"' + CHR(13) + CHR(10) + 'SORTIERUNG = 2' + CHR(13) + CHR(10)");
  t.push_back("cRgAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Drucken'}, {'CLICK', 'Speichern'}, 13, 27}), "
              "QxListeRg()");
  eval(t);
  const std::string d =
      os::test::shellOutput("pdftotext -layout '" + path("QX5/TEMP/RGLISTE.PDF").string() + "' - 2>&1");
  for (const char* z : {"Rechnungsliste Debitoren", "10000", "G1", "-207,00", "-26,00", "10002", "A1", "200,00"})
    EXPECT_NE(d.find(z), std::string::npos) << z << "\n" << d << output_;
  // 10000's items before 10001's and 10002's.
  EXPECT_LT(d.find("R1"), d.find("Z1")) << d;
  EXPECT_LT(d.find("Z1"), d.find("A1")) << d;
}

}  // namespace
}  // namespace qx::fibu::listen
