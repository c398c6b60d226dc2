// The totals-and-balances list's print run on the demo's two companies with
// period totals of the test's own: the selection memory and its defaults,
// the filter pass (kind, account range, accounts with movement, variants 07
// and 08), a consolidation that leaves out entries naming no company and
// second entries of one company, the printed PDF read back by pdftotext and
// the balances recomputed by hledger, and the bad inputs that print nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/excel_testutil.h"
#include "qxfibu/firma/firma_testutil.h"
#include "qxfibu/listen/susa_druck.h"

namespace qx::fibu::listen {
namespace {

// A totals row: company, period, account, opening balance, debits, credits,
// bookings.
std::string kontoSumme(const char* firma, const char* periode, const char* konto, double e, double s, double h,
                       int anzahl) {
  return std::string("cDirPeriode := 'R:\\QX5\\") + firma + "\\" + periode + "\\', opendbf('QXKTOSUM', 'T'), " +
         "T->(DBAPPEND()), T->KONTONR := '" + konto + "', T->E_SALDO := " + std::to_string(e) +
         ", T->SOLL := " + std::to_string(s) + ", T->HABEN := " + std::to_string(h) +
         ", T->BEW_ANZ := " + std::to_string(anzahl) + ", T->(DBCOMMIT()), closedbf('T')";
}

// Three periods of FIRMA1 whose debits and credits balance per period, the
// opening balances carried from period to period.
const std::vector<std::string> kDreiPerioden = {
    kontoSumme("FIRMA1", "202401", "1200", 0, 1000, 200, 2), kontoSumme("FIRMA1", "202401", "8400", 0, 0, 800, 1),
    kontoSumme("FIRMA1", "202402", "1200", -800, 0, 0, 0),   kontoSumme("FIRMA1", "202402", "8400", 800, 0, 300, 1),
    kontoSumme("FIRMA1", "202402", "10000", 0, 300, 0, 1),   kontoSumme("FIRMA1", "202403", "1200", -800, 100, 50, 2),
    kontoSumme("FIRMA1", "202403", "8400", 1100, 0, 0, 0),   kontoSumme("FIRMA1", "202403", "10000", -300, 0, 100, 1),
    kontoSumme("FIRMA1", "202403", "4200", 0, 50, 0, 1)};

// The selection memory of the test: periods, companies, per-variant values.
std::string gedaechtnis(const std::string& werte) {
  return "INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + " + werte + "), 'QXLISTESUSA.DBI')";
}
std::string zeile(const char* key, const char* value) {
  return std::string("'") + key + " = \"" + value + "\"' + CHR(13) + CHR(10)";
}

// The rows of the intermediate table as it stayed in the temp folder, in
// account-number order.
constexpr const char* kTabelle =
    "aR := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'SUSA', 'ZW', .T.), "
    "ZW->(DBEVAL({|| AADD(aR, TRIM(KONTONR) + ART + ' ' + TRIM(LETZBUCH) + ' ' + "
    "LTRIM(STR(E_SALDO, 12, 2)) + ' ' + LTRIM(STR(SOLL, 12, 2)) + ' ' + LTRIM(STR(HABEN, 12, 2)) + ' ' + "
    "LTRIM(STR(SALDO, 12, 2)) + ' | ' + LTRIM(STR(J_E_SALDO, 12, 2)) + ' ' + LTRIM(STR(J_SOLL, 12, 2)) + ' ' + "
    "LTRIM(STR(J_HABEN, 12, 2)) + ' ' + LTRIM(STR(J_SALDO, 12, 2)))})), ZW->(DBCLOSEAREA()), ASORT(aR)";

class SuSaDruck : public fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo> {
 protected:
  // The print run of a variant with the key (-5 print, -3 spreadsheet).
  std::string lauf(const char* variante, int taste, const std::string& schritte = "{{'CLICK', 'Speichern'}}") {
    return std::string("nSuSaWahl := ") + std::to_string(taste) + ", cSuSaNr := '" + variante +
           "', aSuSaINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTESUSA.INI'), cSuSaAusgabe := 'DATEI', "
           "GuiTestScript(" + schritte + "), ListeSuSa_Druck()";
  }
  std::string pdfText() {
    return os::test::shellOutput("pdftotext -layout '" + path("QX5/TEMP/SUSA.PDF").string() + "' - 2>&1");
  }
};

TEST_F(SuSaDruck, ThePrintRunComputesFiltersAndPrintsTheRememberedRanges) {
  std::vector<std::string> t = kDreiPerioden;
  t.push_back(gedaechtnis(zeile("SPALTE-PERIODE-VON", "2024/02") + " + " + zeile("SPALTE-PERIODE-BIS", "2024/03") +
                          " + " + zeile("SPALTE-JAHR-VON", "2024/01") + " + " + zeile("SPALTE-JAHR-BIS", "2024/03")));
  t.push_back(lauf("01", -5));
  t.push_back(kTabelle);
  t.push_back("aD := INIRead('QXLISTESUSA.DBI'), {INIFind(aD, 'WERTE', 'SPALTE-PERIODE-VON'), "
              "INIFind(aD, 'WERTE', 'BEBUCHTE-01'), INIFind(aD, 'WERTE', 'SUMSTELLE-01'), "
              "VALTYPE(INIFind(aD, 'WERTE', 'KONSOLDIERT'))}");
  t.push_back("TYPE('aQxProgress[1][1]')");
  const auto l = eval(t);
  ASSERT_GE(l.size(), 3u) << output_;
  // 1600 (no creditor moved) has no amounts and no latest period: the
  // accounts with movement only leave it out.  1400 sums the debtors.
  EXPECT_EQ(l[l.size() - 3],
            "{\"10000D 2024/03 0.00 300.00 100.00 -200.00 | 0.00 300.00 100.00 -200.00\","
            "\"1200S 2024/03 -800.00 100.00 50.00 -850.00 | 0.00 1100.00 250.00 -850.00\","
            "\"1400S  0.00 300.00 100.00 -200.00 | 0.00 300.00 100.00 -200.00\","
            "\"4200S 2024/03 0.00 50.00 0.00 -50.00 | 0.00 50.00 0.00 -50.00\","
            "\"8400S 2024/02 800.00 0.00 300.00 1100.00 | 0.00 0.00 1100.00 1100.00\"}")
      << output_;
  EXPECT_EQ(l[l.size() - 2], "{\"2024/02\",\"J\",1,\"A\"}") << output_;
  EXPECT_EQ(l.back(), "\"U\"") << output_;

  const std::string pdf = pdfText();
  EXPECT_NE(pdf.find("Summen & Saldenliste Alle Konten"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("Perioden 2024/02-2024/03"), std::string::npos) << pdf;
  for (const char* z : {"1200", "850,00 S", "1.100,00 H", "200,00 S", "Raumkosten"})
    EXPECT_NE(pdf.find(z), std::string::npos) << z << "\n" << pdf;
  EXPECT_EQ(pdf.find("1600 "), std::string::npos) << pdf;
  // The columns are headed in words, not by the table's field names.
  for (const char* k : {"Eroeffnung", "Soll Jahr", "Saldo Jahr"}) EXPECT_NE(pdf.find(k), std::string::npos) << k << "\n" << pdf;
  for (const char* k : {"EROEFFNUNG", "J_SOLL", "J_SALDO"}) EXPECT_EQ(pdf.find(k), std::string::npos) << k << "\n" << pdf;

  // hledger recomputes the year columns' closing balances from the same
  // movements, written as a journal (credit positive like the list).
  const std::filesystem::path j = path("susa.journal");
  std::ofstream(j) << "2024-01-15 p1\n  a:1200  -1000\n  a:1200  200\n  a:8400  800\n"
                      "2024-02-15 p2\n  a:8400  300\n  a:10000  -300\n"
                      "2024-03-15 p3\n  a:1200  -100\n  a:1200  50\n  a:10000  100\n  a:4200  -50\n";
  const std::string h = os::test::shellOutput("hledger -f '" + j.string() + "' bal --flat -N -O csv 2>&1");
  for (const char* z : {"\"a:1200\",\"-850\"", "\"a:8400\",\"1100\"", "\"a:10000\",\"-200\"", "\"a:4200\",\"-50\""})
    EXPECT_NE(h.find(z), std::string::npos) << z << "\n" << h;
}

// A print definition that takes its positions from the current work area,
// ZWIWERTE (no head or position table of its own), prints every account:
// the table stays open until the print has ended.
TEST_F(SuSaDruck, ADefinitionOverTheOpenTablePrintsItsRecords) {
  const std::filesystem::path ini = path("QX5/FIRMA1/QXLISTESUSA.INI");
  std::string text = os::test::readFile(ini.string());
  text = text.substr(0, text.find("[PARAMETER]")) +
         "[PARAMETER]\r\nDATEI = \"QXLISTESUSA.LST\"\r\nVORSCHAU = \"DATEI\"\r\nDRUCKAUSGABE-FORMAT = \"PDF\"\r\n"
         "DRUCKAUSGABE-DATEI = \"SUSA.PDF\"\r\nDRUCKAUSGABE-PATH = cQXTemp\r\n"
         "[KOPF]\r\nTITEL = \"Offene Tabelle\"\r\nPERIODEN = \"Perioden \" + cVPeriode + \"-\" + cBPeriode\r\n"
         "[POS]\r\nKONTO = ZWIWERTE->KONTONR\r\nA = ZWIWERTE->ART\r\nBEZEICHNUNG = ZWIWERTE->KONTOBEZ\r\n"
         "SALDO = ZWIWERTE->SALDO\r\nJ_SALDO = ZWIWERTE->J_SALDO\r\n";
  os::test::writeFile(ini.string(), text);
  std::vector<std::string> t = kDreiPerioden;
  t.push_back(gedaechtnis(zeile("SPALTE-PERIODE-VON", "2024/02") + " + " + zeile("SPALTE-PERIODE-BIS", "2024/03") +
                          " + " + zeile("SPALTE-JAHR-VON", "2024/01") + " + " + zeile("SPALTE-JAHR-BIS", "2024/03")));
  t.push_back(lauf("01", -5));
  t.push_back("SELECT('ZWIWERTE')");
  const auto l = eval(t);
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l.back(), "0") << "closed after the print";
  const std::string pdf = pdfText();
  EXPECT_EQ(pdf.find("*Variable?*"), std::string::npos) << pdf;
  for (const char* z : {"Offene Tabelle", "Perioden 202402-202403", "10000", "1200", "1400", "4200", "8400", "Raumkosten",
                        "-850.00", "1100.00"})
    EXPECT_NE(pdf.find(z), std::string::npos) << z << "\n" << pdf;
}

TEST_F(SuSaDruck, TheSpreadsheetHasASubtotalAfterEachGroupAndTheLastOneExpanded) {
  std::vector<std::string> t = kDreiPerioden;
  t.push_back(gedaechtnis(zeile("SPALTE-PERIODE-VON", "2024/02") + " + " + zeile("SPALTE-PERIODE-BIS", "2024/03") +
                          " + " + zeile("SPALTE-JAHR-VON", "2024/01") + " + " + zeile("SPALTE-JAHR-BIS", "2024/03")));
  t.push_back(lauf("01", -3, "{{'CLICK', 'Speichern'}, 13}"));
  t.push_back("aR := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'SUSAXLS\\SUSAEXC', 'XL', .T.), "
              "XL->(DBEVAL({|| AADD(aR, TRIM(KONTONR) + '/' + TRIM(KONTOBEZ) + '/' + LTRIM(STR(SALDO, 12, 2)))})), "
              "AADD(aR, XL->(FIELDPOS('ART'))), XL->(DBCLOSEAREA()), aR");
  t.push_back("GuiTestLog()");
  const auto l = eval(t);
  ASSERT_GE(l.size(), 2u) << output_;
  // Record 1 blank; the accounts in number order, the groups "1", "4",
  // "8" and the debtor's "1" each closed by a subtotal.
  EXPECT_EQ(l[l.size() - 2],
            "{\"//0.00\",\"1200/Bank/-850.00\",\"1400/Forderungen aus Lieferungen un/-200.00\",\"/ZWISCHENSUMME/0.00\","
            "\"4200/Raumkosten/-50.00\",\"/ZWISCHENSUMME/0.00\",\"8400/Erl\xC3\xB6se 19 % USt/1100.00\",\"/ZWISCHENSUMME/0.00\","
            "\"10000/M\xC3\xBCller Maschinenbau GmbH/-200.00\",\"/ZWISCHENSUMME/0.00\",0}")
      << output_;
  // The bridge program is not installed: the interpreter stands in and
  // says where the workbook lies.
  EXPECT_EQ(l.back(), "{\"Summen & Saldenliste\",\"Summen & Saldenliste\","
                      "\"QxMsgBox: Excel-Ausgabe gespeichert: " + path("QX5/TEMP/SUSAXLS/SUSA.XLSX").string() + "\"}")
      << output_;
  const std::string m =
      fibu::test::mappeZellen(path("QX5/TEMP/SUSAXLS/SUSA.XLSX"), "A3,F3,A4,F4,B5,F5,F6,F7,F8,F9,A10,F10,F11");
  // The workbook: each group's subtotal holds the sum of its balances.
  EXPECT_EQ(m, "1200|-850.00|1400|-200.00|Summe Zeilen 3-4|=SUM(F3:F4)=-1050.00|-50.00|=SUM(F6:F6)=-50.00|"
               "1100.00|=SUM(F8:F8)=1100.00|10000|-200.00|=SUM(F10:F10)=-200.00")
      << m;
  std::string script = lies("QX5/TEMP/SUSAXLS/SUSA.QXS");
  for (std::size_t p = 0; (p = script.find("\r\n", p)) != std::string::npos;) script.replace(p, 2, "|");
  for (const char* z : {"RANGE {\"B5\",\"VALUE\",\"Summe Zeilen 3-4\"}|RANGE {\"F5\",\"VALUE\",\"=SUMME(F3:F4)\"}",
                        "RANGE {\"B7\",\"VALUE\",\"Summe Zeilen 6-6\"}", "RANGE {\"B9\",\"VALUE\",\"Summe Zeilen 8-8\"}",
                        "RANGE {\"B11\",\"VALUE\",\"Summe Zeilen 10-10\"}|RANGE {\"F11\",\"VALUE\",\"=SUMME(F10:F10)\"}",
                        "AUTOFIT {\"A:I\"}", "SAVEAS "})
    EXPECT_NE(script.find(z), std::string::npos) << z << "\n" << script;
  EXPECT_EQ(script.find("##"), std::string::npos) << script;
  EXPECT_EQ(script.rfind("USE ", 0), 0u) << script;
}

TEST_F(SuSaDruck, AConsolidationSkipsEntriesNamingNoCompanyAndSecondEntriesOfOne) {
  const auto l = eval(
      {kontoSumme("FIRMA1", "202501", "8400", 100, 0, 40, 1), kontoSumme("FIRMA2", "202501", "8400", 10, 0, 5, 1),
       kontoSumme("FIRMA2", "202501", "70000", 0, 0, 60, 1),
       gedaechtnis(zeile("SPALTE-PERIODE-VON", "2025/01") + " + " + zeile("SPALTE-PERIODE-BIS", "2025/01") + " + " +
                   zeile("SPALTE-JAHR-VON", "2025/01") + " + " + zeile("SPALTE-JAHR-BIS", "2025/01") +
                   " + 'KONSOLDIERT = {1, 2, 2, 0, 9}' + CHR(13) + CHR(10)"),
       lauf("01", -5, "{{'CLICK', 'Speichern'}, 13}"), kTabelle, "GuiTestLog()"});
  ASSERT_GE(l.size(), 2u) << output_;
  // The creditors' collective account and the revenue summed once over the
  // two companies; 9999 and the third entry add nothing.
  EXPECT_EQ(l[l.size() - 2],
            "{\"1600S  0.00 0.00 60.00 60.00 | 0.00 0.00 60.00 60.00\","
            "\"70000K 2025/01 0.00 0.00 60.00 60.00 | 0.00 0.00 60.00 60.00\","
            "\"8400S 2025/01 110.00 0.00 45.00 155.00 | 110.00 0.00 45.00 155.00\"}")
      << output_;
  EXPECT_EQ(l.back(),
            "{\"Summen & Saldenliste\",\"Summen & Saldenliste\",\"QxMsgBox: Konsolidierung: Eintrag 3 doppelt (Firma 2), Eintrag 4 nennt keine Firma, "
            "Eintrag 5 nennt keine Firma - uebergangen.\"}")
      << output_;
}

TEST_F(SuSaDruck, BadInputPrintsNothingAndLeavesNoProgressDisplay) {
  struct Fall {
    const char* name;
    std::string vorher;
    std::string meldung;
  } faelle[] = {
      {"reversed", gedaechtnis(zeile("SPALTE-PERIODE-VON", "2024/03") + " + " + zeile("SPALTE-PERIODE-BIS", "2024/01")),
       "Periodenbereich falsch: Bis-Periode liegt vor der Von-Periode !"},
      {"temp",
       gedaechtnis(zeile("SPALTE-PERIODE-VON", "2024/01")) + ", cQXTemp := 'R:\\QX5\\FEHLT\\NICHT\\DA\\'", "Verzeichnis " + path("QX5/FEHLT/NICHT/DA").string() + " nicht benutzbar !"},
  };
  for (const Fall& f : faelle) {
    const auto l = eval({f.vorher, lauf("01", -5, "{{'CLICK', 'Speichern'}, 13}"), "GuiTestLog()",
                         "TYPE('aQxProgress[1][1]')", "FILE('R:\\QX5\\TEMP\\SUSA.PDF')", "FILE('R:\\QX5\\TEMP\\SUSA.DBF')",
                         "VALTYPE(INIFind(INIRead('QXLISTESUSA.DBI'), 'WERTE', 'SPALTE-JAHR-VON'))"});
    ASSERT_GE(l.size(), 5u) << f.name << output_;
    EXPECT_EQ(l[l.size() - 5], std::string("{\"Summen & Saldenliste\",\"Summen & Saldenliste\",\"QxMsgBox: ") + f.meldung + "\"}") << f.name << output_;
    EXPECT_EQ(l[l.size() - 4], "\"U\"") << f.name << output_;
    EXPECT_EQ(l[l.size() - 3], ".f.") << f.name << output_;
    EXPECT_EQ(l[l.size() - 2], ".f.") << f.name << output_;
    // The selection memory is written all the same (where the temp folder
    // can hold it).
    if (std::string(f.name) == "reversed") {
      EXPECT_EQ(l.back(), "\"C\"") << f.name << output_;
    }
  }
}

// The accounts are printed in the chart's number order, 1200 before
// 10000, not as texts sort them (10000 between 1000 and 1200).
TEST_F(SuSaDruck, TheAccountsArePrintedInNumberOrder) {
  std::vector<std::string> t = kDreiPerioden;
  t.push_back(kontoSumme("FIRMA1", "202403", "1000", 0, 20, 0, 1));
  t.push_back(kontoSumme("FIRMA1", "202403", "70000", 0, 0, 20, 1));
  t.push_back(gedaechtnis(zeile("SPALTE-PERIODE-VON", "2024/01") + " + " + zeile("SPALTE-PERIODE-BIS", "2024/03") +
                          " + " + zeile("SPALTE-JAHR-VON", "2024/01") + " + " + zeile("SPALTE-JAHR-BIS", "2024/03")));
  t.push_back(lauf("01", -5));
  const auto l = eval(t);
  ASSERT_GE(l.size(), 2u) << output_;
  const std::string pdf = pdfText();
  // the start of each account's row
  std::vector<std::size_t> stellen;
  for (const char* konto : {"1000 ", "1200 ", "1400 ", "4200 ", "8400 ", "10000 ", "70000 "}) {
    std::size_t p = 0;
    while ((p = pdf.find(konto, p)) != std::string::npos && p > 0 && pdf[p - 1] != '\n' && pdf[p - 1] != ' ') ++p;
    ASSERT_NE(p, std::string::npos) << konto << "\n" << pdf;
    stellen.push_back(p);
  }
  for (std::size_t i = 1; i < stellen.size(); ++i) EXPECT_LT(stellen[i - 1], stellen[i]) << i << "\n" << pdf;
}

// Without a selection kept, the mask proposes the clerk's working period
// (clerk 001 books in 2024/03; clerk 002 has none: the register's latest,
// 2025/01), and the year column from January to that period, not to
// December.
TEST_F(SuSaDruck, TheMaskProposesTheClerksPeriodAndTheYearUpToIt) {
  for (const auto& [sb, periode] : {std::pair{"001", "2024/03|2024/03|2024/01|2024/03"},
                                    std::pair{"002", "2025/01|2025/01|2025/01|2025/01"}}) {
    SCOPED_TRACE(sb);
    const auto l = eval({std::string("cp_sbnr := '") + sb + "', FERASE(QxGetDir('QXLISTESUSA.DBI'))",
                         lauf("01", -5, "{{'EVAL', \"QxStrfile(cVPeriode + '|' + cBPeriode + '|' + cVJahr + '|' + "
                                        "cBJahr, 'R:\\VOR.TXT', .F.)\"}, 27}")});
    ASSERT_GE(l.size(), 2u) << output_;
    EXPECT_EQ(os::test::readFile(path("VOR.TXT").string()), periode) << output_;
  }
}

TEST_F(SuSaDruck, EscInTheMaskEndsTheRunAndKeepsTheMemory) {
  const auto l = eval({lauf("01", -5, "{27}"), "FILE('R:\\QX5\\TEMP\\SUSA.DBF')", "TYPE('aQxProgress[1][1]')",
                       "LEN(INIRead('QXLISTESUSA.DBI'))"});
  ASSERT_GE(l.size(), 3u) << output_;
  EXPECT_EQ(l[l.size() - 3], ".f.") << output_;
  EXPECT_EQ(l[l.size() - 2], "\"U\"") << output_;
  EXPECT_EQ(l.back(), "0") << output_;
}

TEST(SuSaFilter, KindRangeMovementAndTheSignVariants) {
  const double null[6] = {0, 0, 0, 0, 0, 0};
  const double bewegt[6] = {0, 0, 0, 0, 5, 0};
  struct Fall {
    const char *konto, *art, *letz;
    const double (*betraege)[6];
    double jSaldo;
    SuSaAuswahl w;
    bool bleibt;
  } faelle[] = {
      {"1200", "S", "", &bewegt, -5, {"", "       ", "       ", "J", "01"}, true},
      {"1200", "D", "", &bewegt, -5, {"S", "", "", "J", "02"}, false},
      {"1200", "S", "", &bewegt, -5, {"S", "", "", "J", "02"}, true},
      {"1200", "S", "", &bewegt, -5, {"", "1200   ", "1200   ", "J", "01"}, true},
      {"12000", "S", "", &bewegt, -5, {"", "1200   ", "1200   ", "J", "01"}, false},
      {"1100", "S", "", &bewegt, -5, {"", "1200", "1300", "J", "01"}, false},
      {"4200", "S", "", &null, 0, {"", "", "", "J", "01"}, false},
      {"4200", "S", "2024/03", &null, 0, {"", "", "", "J", "01"}, true},
      {"4200", "S", "", &null, 0, {"", "", "", "N", "01"}, true},
      {"8400", "S", "", &bewegt, 0.01, {"", "", "", "J", "07"}, true},
      {"8400", "S", "", &bewegt, 0, {"", "", "", "J", "07"}, false},
      {"1200", "S", "", &bewegt, -0.01, {"", "", "", "J", "08"}, true},
      {"1200", "S", "", &bewegt, 0, {"", "", "", "J", "08"}, false},
  };
  int i = 0;
  for (const Fall& f : faelle)
    EXPECT_EQ(susaBehalten(f.konto, f.art, f.letz, *f.betraege, f.jSaldo, f.w), f.bleibt) << i++;
}

}  // namespace
}  // namespace qx::fibu::listen
