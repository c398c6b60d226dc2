// The dunning's notices and their recording on the demo company with the
// open items of the proposal test (15 March 2024): the notices per level
// and language as PDF (read back by pdftotext) with fee, interest and the
// listed items, a language without a project refused by name, recording
// exactly the items of the printed notices that are still open, the block
// toggle that keeps payment marks, and the language cycle.
#include <gtest/gtest.h>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/excel_testutil.h"
#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::listen {
namespace {

std::string posten(const char* fart, const char* nummer, const char* konto, const char* datum, const char* frist,
                   double betrag, double bezahlt = 0, int stufe = 0, const std::string& weiter = {}) {
  return std::string("RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := '") + fart + "', RECH->NUMMER := '" +
         nummer + "', RECH->KONTONR := '" + konto + "', RECH->SUCHKODE := 'S" + konto + "', RECH->DATUM := '" +
         datum + "', RECH->FRIST := '" + frist + "', RECH->BETRAG := " + std::to_string(betrag) +
         ", RECH->BIS_ZAHL := " + std::to_string(bezahlt) + ", RECH->MAHN_STUFE := " + std::to_string(stufe) +
         weiter + ", RECH->(DBCOMMIT()), RECH->(DBUNLOCK())";
}

// 10000 level 1 (German), 10001 level 2 (English), 10002 level 1 (its
// address language "DE" is no dunning language: the first one, German).
std::vector<std::string> kKonten() {
  return {"GuiTestClock(36000, STOD('20240315')), cp_datum := '15.03.2024', cMahnAusgabe := 'DATEI'",
          "INFO->(DBAPPEND()), INFO->ART := 'ZK', INFO->KEY1 := '003', INFO->TEXT3 := 'J', INFO->(DBUNLOCK())",
          posten("R", "R1", "10000", "20240101", "20240115", 1000),
          posten("R", "R2", "10000", "20240301", "20240401", 500),
          posten("G", "G1", "10000", "20240201", "        ", 200),
          posten("R", "R3", "10001", "20240101", "20240201", 1200, 0, 1, ", RECH->MAHN_DAT := '20240220'"),
          posten("R", "R4", "10001", "20240101", "20240101", 300, 300, 2),
          posten("R", "R5", "10001", "20240101", "20240101", 400, 0, 0, ", RECH->GESPERRT := 'M'"),
          posten("R", "R6", "10002", "20240101", "20240110", 900, 0, 0, ", RECH->ZKODE := '003'"),
          posten("R", "R7", "10002", "20240201", "20240301", 50),
          "ADR->(DBSEEK('10001')), ADR->(RLOCK()), ADR->MAHN_DAT := '20240220', ADR->SPRACHE := 'E', "
          "ADR->(DBUNLOCK())",
          "QxStrfile('[SELEKTION]' + CHR(13) + CHR(10) + 'DRUCK = \"J\"' + CHR(13) + CHR(10) + 'ZINSEN = \"J\"' + "
          "CHR(13) + CHR(10) + '[WERTE]' + CHR(13) + CHR(10) + 'ZINSEN = 8' + CHR(13) + CHR(10), "
          "cQXLaufwerk + cQXVerzeichniss + 'QxMahnung.DBI', .F.)"};
}

class MahnDruck : public fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo> {
 protected:
  std::string pdf(const std::string& konto) {
    return os::test::shellOutput("pdftotext -layout '" + path("QX5/TEMP/MAHNUNG" + konto + ".PDF").string() +
                                 "' - 2>&1");
  }
};

// The items of an account as level/date, in record order.
std::string stufen(const char* konto) {
  return std::string("aS := {}, RECH->(DBSETORDER(0)), RECH->(DBGOTOP()), RECH->(DBEVAL({|| AADD(aS, TRIM(NUMMER) + "
                     "':' + STR(MAHN_STUFE, 1) + ':' + TRIM(MAHN_DAT))}, {|| TRIM(KONTONR) == '") +
         konto + "'})), ADR->(DBSEEK('" + konto + "')), AADD(aS, 'ADR:' + TRIM(ADR->MAHN_DAT)), aS";
}

TEST_F(MahnDruck, NoticesPerLevelAndLanguageAndRecordingExactlyThePrintedItems) {
  auto t = kKonten();
  t.push_back(
      "GuiTestScript({{'CLICK', 'Ermitteln'}, {'CLICK', 'Starten'}, "
      // 10002 is not to be printed.
      "{'EVAL', \"mahn->(DBSEEK('10002')), mahn->DRUCK := 'N', mahn->(DBGOTOP())\"}, "
      "{'CLICK', 'Drucken'}, {'CLICK', 'Alle'}, "
      "{'EVAL', \"aG := {}, mahn->(DBEVAL({|| AADD(aG, TRIM(KONTONR) + GEDRUCKT)})), aP := {}, "
      "mahnpos->(DBEVAL({|| AADD(aP, TRIM(KONTONR) + ':' + TRIM(NUMMER))})), "
      "QxStrfile(LTRIM(STR(LEN(aG))) + aG[1] + aG[2] + aG[3] + '|' + LTRIM(STR(LEN(aP))) + aP[1] + aP[2] + aP[3], "
      "'R:\\G.TXT', .F.)\"}, "
      // After the print: R3 is paid, R9 is booked; neither is raised.
      "{'EVAL', \"RECH->(DBSETORDER(0)), RECH->(DBGOTO(4)), RECH->(RLOCK()), RECH->BIS_ZAHL := 1200, "
      "RECH->(DBUNLOCK()), RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->NUMMER := 'R9', "
      "RECH->KONTONR := '10000', RECH->FRIST := '20240301', RECH->BETRAG := 70, RECH->(DBUNLOCK())\"}, "
      "{'CLICK', 'Verbuchen'}, {'CLICK', 'Ja'}, 27}), QxMahnung()");
  t.push_back("QxMemoRead('R:\\G.TXT')");
  t.push_back(stufen("10000"));
  t.push_back(stufen("10001"));
  t.push_back(stufen("10002"));
  t.push_back("DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + 'QXAKTMA', 'MA', .T.), MA->(LASTREC())");
  const auto l = eval(t);
  ASSERT_GE(l.size(), 6u) << output_;
  // R2 is due only on 1 April: no overdue item, not on the notice
  EXPECT_EQ(l[l.size() - 5], "\"310000J10001J10002 |310000:G110000:R110001:R3\"") << output_;
  EXPECT_EQ(l[l.size() - 4], "{\"R1:1:20240315\",\"R2:0:\",\"G1:0:\",\"R9:0:\",\"ADR:20240315\"}") << output_;
  EXPECT_EQ(l[l.size() - 3], "{\"R3:1:20240220\",\"R4:2:\",\"R5:0:\",\"ADR:20240315\"}") << output_;
  EXPECT_EQ(l[l.size() - 2], "{\"R6:0:\",\"R7:0:\",\"ADR:\"}") << output_;
  EXPECT_EQ(l.back(), "0") << output_;

  const std::string d = pdf("10000");
  for (const char* z : {"Zahlungserinnerung", "Konto 10000", "15.03.2024", "M\xC3\xBCller Maschinenbau GmbH", "R1", "15.01.2024",
                        "1.000,00", "G1", "-200,00", "800,00", "11,27", "811,27",
                        // the sender's line, the company's bank and the closing
                        "Demo GmbH - Hauptstra\xC3\x9F" "e 1 - 80331 M\xC3\xBCnchen",
                        "Unsere Bankverbindung: Commerzbank K\xC3\xB6ln", "IBAN DE89370400440532013000", "BIC COBADEFFXXX",
                        "Mit freundlichen"})
    EXPECT_NE(d.find(z), std::string::npos) << z << "\n" << d;
  // the table lists the overdue items only, as its sums count them
  EXPECT_EQ(d.find("R2"), std::string::npos) << d;
  EXPECT_EQ(d.find("500,00"), std::string::npos) << d;
  EXPECT_EQ(d.find("01.04.2024"), std::string::npos) << d;
  const std::string e = pdf("10001");
  for (const char* z : {"Second reminder", "Account 10001", "R3", "1.200,00", "11,31", "5,00", "1.216,31", "Our bank details: Commerzbank K\xC3\xB6ln", "IBAN DE89370400440532013000", "Kind regards"})
    EXPECT_NE(e.find(z), std::string::npos) << z << "\n" << e;
  EXPECT_EQ(e.find("R4"), std::string::npos) << e;
  EXPECT_EQ(e.find("R5"), std::string::npos) << e;
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/MAHNUNG10002.PDF")));
}

TEST_F(MahnDruck, ALanguageWithoutItsProjectIsRefusedByName) {
  auto t = kKonten();
  t.push_back("FERASE(cQXLaufwerk + cQXVerzeichniss + 'QXMAHNUNG2E.LST')");
  t.push_back(
      "GuiTestScript({{'CLICK', 'Ermitteln'}, {'CLICK', 'Starten'}, {'CLICK', 'Drucken'}, {'CLICK', 'Alle'}, 13, "
      "{'EVAL', \"aG := {}, mahn->(DBEVAL({|| AADD(aG, TRIM(KONTONR) + GEDRUCKT)})), "
      "QxStrfile(aG[1] + aG[2] + aG[3], 'R:\\G.TXT', .F.)\"}, {'CLICK', 'Verbuchen'}, {'CLICK', 'Ja'}, 27}), "
      "QxMahnung(), GuiTestLog()");
  t.push_back("QxMemoRead('R:\\G.TXT')");
  t.push_back(stufen("10001"));
  const auto l = eval(t);
  ASSERT_GE(l.size(), 3u) << output_;
  EXPECT_NE(l[l.size() - 3].find("Das Mahnformular QXMAHNUNG2E.LST fehlt: keine Mahnung fuer Konto 10001."),
            std::string::npos)
      << output_;
  EXPECT_EQ(l[l.size() - 2], "\"10000J10001 10002J\"") << output_;
  // Not printed, so not recorded: level and dates stay.
  EXPECT_EQ(l.back(), "{\"R3:1:20240220\",\"R4:2:\",\"R5:0:\",\"ADR:20240220\"}") << output_;
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/MAHNUNG10001.PDF")));
  EXPECT_TRUE(std::filesystem::exists(path("QX5/TEMP/MAHNUNG10002.PDF")));
}

TEST_F(MahnDruck, TheBlockToggleKeepsPaymentMarksAndTheLanguageCycleWraps) {
  const auto l = eval(
      {posten("R", "S1", "10000", "20240101", "20240115", 100),
       posten("R", "S2", "10000", "20240101", "20240115", 100, 0, 0, ", RECH->GESPERRT := 'Z'"),
       "RECH->(DBSETORDER(0)), RECH->(DBGOTO(1)), Mahn_wahl(-3, -6), c1 := RECH->GESPERRT, Mahn_wahl(-3, -6), "
       "c1 + '|' + RECH->GESPERRT",
       "RECH->(DBGOTO(2)), GuiTestScript({13}), Mahn_wahl(-3, -6), RECH->GESPERRT + '|' + ATAIL(GuiTestLog())",
       "cSprache := '', cSpracheTxt := 'Deutsch', n := Mahn_wahl(-2, -6), c2 := cSprache + cSpracheTxt, "
       "Mahn_wahl(-2, -6), {n, c2, cSprache + cSpracheTxt, INFO->ART}"});
  ASSERT_GE(l.size(), 3u) << output_;
  EXPECT_EQ(l[l.size() - 3], "\"M| \"") << output_;
  EXPECT_EQ(l[l.size() - 2],
            "'Z|QxMsgBox: Der Posten S2 traegt die Zahlungsmarke \"Z\"; die Mahnsperre bleibt unveraendert.'")
      << output_;
  EXPECT_EQ(l.back(), "{10,\"EEnglisch\",\"Deutsch\",\"MF\"}") << output_;
}

TEST_F(MahnDruck, TheSpreadsheetListsTheItemsOfTheProposalsToPrint) {
  auto t = kKonten();
  t.push_back(
      "GuiTestScript({{'CLICK', 'Ermitteln'}, {'CLICK', 'Starten'}, "
      "{'EVAL', \"mahn->(DBSEEK('10002')), mahn->DRUCK := 'N', mahn->(DBGOTOP())\"}, "
      "{'CLICK', 'Drucken'}, {'CLICK', 'Excel'}, 13, 27, {'CLICK', 'Ja'}}), QxMahnung(), GuiTestLog()");
  t.push_back("aR := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'MAHNXLS\\MAHNEXC', 'XL', .T.), "
              "XL->(DBEVAL({|| AADD(aR, TRIM(KONTONR) + '|' + TRIM(NAME) + '|' + STUFE + '|' + TRIM(NUMMER) + '|' + "
              "FART + '|' + LTRIM(STR(OFFEN, 12, 2)) + '|' + LTRIM(STR(GEBUEHR, 8, 2)))})), XL->(DBCLOSEAREA()), aR");
  t.push_back("STRTRAN(QxMemoRead(cQXTemp + 'MAHNXLS\\MAHN.QXS'), CHR(13) + CHR(10), '|')");
  const auto l = eval(t);
  ASSERT_GE(l.size(), 3u) << output_;
  EXPECT_NE(l[l.size() - 3].find("/QX5/TEMP/MAHNXLS/MAHN.XLSX"),
            std::string::npos)
      << output_;
  // The blank first record; 10000 with its credit note and the invoice not
  // yet due; 10001 without its paid and its blocked item; 10002 not to print.
  EXPECT_EQ(l[l.size() - 2],
            "{\"|| || |0.00|0.00\",\"10000|M\xC3\xBCller Maschinenbau GmbH|1|G1|G|-200.00|0.00\","
            "\"10000|M\xC3\xBCller Maschinenbau GmbH|1|R1|R|1000.00|0.00\",\"10000|M\xC3\xBCller Maschinenbau GmbH|1|R2|R|500.00|0.00\","
            "\"10001|Schmidt & Partner KG|2|R3|R|1200.00|5.00\"}")
      << output_;
  const std::string script = l.back();
  // Items in sheet rows 3 to 6, their total below them.
  for (const char* z : {"USE R:\\QX5\\TEMP\\MAHNXLS\\MAHNEXC.DBF|", "RANGE {\"A1:H1\",\"FONT\"", "AUTOFIT {\"A:H\"}|",
                        "RANGE {\"G7\",\"VALUE\",\"=SUMME(G3:G6)\"}|"})
    EXPECT_NE(script.find(z), std::string::npos) << z << "\n" << script;
  const std::string m = fibu::test::mappeZellen(path("QX5/TEMP/MAHNXLS/MAHN.XLSX"), "A3,D3,G3,A6,D6,G6,G7");
  // The workbook: the first and last item, the total's value under its
  // formula.
  EXPECT_EQ(m, "10000|G1|-200.00|10001|R3|1200.00|=SUM(G3:G6)=2500.00") << m;
}

}  // namespace
}  // namespace qx::fibu::listen
