// The factoring export on the demo company through qxeval: factoring items
// of the tests' own (the demo's payment code FAC carries the mark), the
// three files read back as bytes.
#include <string>
#include <vector>

#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/export/quarn_test_util.h"

namespace qx::fibu::test {
namespace {

class FactoringExport : public QuarnDemo {
 protected:
  void SetUp() override {
    QuarnDemo::SetUp();
    // F-1 taxed (key 3); F-2 split 19 % (100.00 + 19.00) and 7 % (50.00);
    // F-3 a credit note of another debtor without key or split; F-4 after
    // the range; F-5 without the factoring code; and a second item of
    // debtor 10000 (F-6) for the one address line per debtor.
    auto r = evalM(
        {"AEVAL({{'R', '10000', 'F-1', '20240305', 'FAC', '3', 1234.5}, {'R', '10000', 'F-2', '20240310', 'FAC', '', 169}, "
         "{'G', '10001', 'F-3', '20240315', 'FAC', '', -50}, {'R', '10002', 'F-4', '20240401', 'FAC', '3', 10}, "
         "{'R', '10002', 'F-5', '20240320', 'N30', '3', 20}, {'R', '10000', 'F-6', '20240331', 'FAC', '2', 107}}, "
         "{|a| RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := a[1], RECH->KONTONR := a[2], RECH->NUMMER := a[3], "
         "RECH->DATUM := a[4], RECH->FRIST := '20240430', RECH->ZKODE := a[5], RECH->ST_SCHL := a[6], "
         "RECH->BETRAG := a[7], RECH->(DBUNLOCK())}), "
         "AEVAL({{'3', 100}, {'2', 50}, {'3', 19}}, {|a| SPLIT->(DBAPPEND()), SPLIT->ART := 'D', SPLIT->FART := 'R', "
         "SPLIT->NUMMER := 'F-2', SPLIT->ST_SCHL := a[1], SPLIT->BETRAG := a[2], SPLIT->(DBUNLOCK())}), "
         "ADR->(DBSEEK(PADR('10000', 7))), ADR->(RLOCK()), ADR->FIRMA := ' Mueller; Maschinenbau' + CHR(13) + CHR(10) + 'GmbH', "
         "ADR->(DBUNLOCK()), 0"});
    EXPECT_EQ(r.size(), 1u) << output_;
  }
  void dbi(const std::string& zahl, const std::string& konto, const std::string& dir = "R:\\QX5\\FACT") {
    os::test::writeFile(firma("QXFACTORING.DBI"), "[PARAMETER]\r\nVONDAT=\"20240301\"\r\nBISDAT=\"20240331\"\r\nDIR=\"" + dir +
                                                      "\"\r\nDATEI-DEB=\"DEB\"\r\nDATEI-RG=\"RG.CSV\"\r\nDATEI-ZAHL=\"" + zahl +
                                                      "\"\r\nZAHL-KTO=\"" + konto + "\"\r\n");
  }
  std::string datei(const std::string& name) const {
    const auto p = path("QX5/FACT/" + name);
    return std::filesystem::exists(p) ? os::test::readFile(p.string()) : std::string("(fehlt)");
  }
  static constexpr const char* kLauf =
      "cp_datum := '31.03.2024', cFactAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Start'}, 13}), "
      "QxZusatzPaketeFactoring(), 0";
};

// Three items in the range with the factoring code: the address line once
// per debtor at its first item (a field's ";" as ",", its CR LF as blanks,
// trimmed), one item line per tax rate in the order the keys first come
// in the split lines' order (key, then cost centre; two lines of one key
// summed), 0,00 for an item without key and
// split lines, amounts with the decimal comma and the minus in front; the
// item file's name entered with .CSV gets a second one; one payment line
// per item.  The texts go out in the Windows code page.
TEST_F(FactoringExport, TheItemsOfTheRangeGoOutWithTheirAddressesRatesAndPayments) {
  dbi("ZAHL", "1200");
  std::filesystem::create_directories(path("QX5/FACT"));
  auto r = evalM({kLauf});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(meldungen_, "    4 Rg./Gut-Datens\xc3\xa4tze exportiert !\n") << output_;
  EXPECT_EQ(datei("DEB.CSV"),
            "10000;Mueller, Maschinenbau  GmbH;Hafenstra\xdf" "e 12;DE;20457;Hamburg;040 3012345;\r\n"
            "10001;Schmidt & Partner KG;Leopoldstra\xdf" "e 88;DE;80802;M\xfc" "nchen;089 4567890;\r\n");
  EXPECT_EQ(datei("RG.CSV.CSV"),
            "10000;RG;F-1;05.03.2024;30.04.2024;19,00;1234,50;FAC;\r\n"
            "10000;RG;F-2;10.03.2024;30.04.2024;7,00;50,00;FAC;\r\n"
            "10000;RG;F-2;10.03.2024;30.04.2024;19,00;119,00;FAC;\r\n"
            "10001;GS;F-3;15.03.2024;30.04.2024;0,00;-50,00;FAC;\r\n"
            "10000;RG;F-6;31.03.2024;30.04.2024;7,00;107,00;FAC;\r\n");
  EXPECT_EQ(datei("ZAHL.CSV"),
            "10000;F-1;1200;1234,50;30.04.2024;\r\n10000;F-2;1200;169,00;30.04.2024;\r\n"
            "10001;F-3;1200;-50,00;30.04.2024;\r\n10000;F-6;1200;107,00;30.04.2024;\r\n");
  EXPECT_FALSE(std::filesystem::exists(path("QX5/FACT/TEST.TXT")));
  // the factoring list printed before the files
  const std::string pdf = os::test::shellOutput("pdftotext '" + path("QX5/TEMP/FACTORING.PDF").string() + "' - 2>&1");
  for (const char* z : {"Factoring-Liste 01.03.2024 - 31.03.2024", "F-1", "F-3", "F-6", "1.234,50", "-50,00"})
    EXPECT_NE(pdf.find(z), std::string::npos) << z << "\n" << pdf;
  EXPECT_EQ(pdf.find("F-4"), std::string::npos) << pdf;
  EXPECT_FALSE(std::filesystem::exists(path("QX5/FACT/QXNEU_DEB.CSV")));
  EXPECT_NE(text("QXFACTORING.DBI").find("ZAHL-KTO            = \"1200\""), std::string::npos) << text("QXFACTORING.DBI");
}

// A second run replaces the files (not appended to the old ones); with the
// payment account empty no payment file is written and the old one stays.
TEST_F(FactoringExport, ASecondRunReplacesTheFilesAndWithoutAPaymentAccountKeepsTheOldPayments) {
  dbi("ZAHL", "1200");
  std::filesystem::create_directories(path("QX5/FACT"));
  auto r = evalM({kLauf});
  ASSERT_EQ(r.size(), 1u) << output_;
  const std::string deb = datei("DEB.CSV"), zahl = datei("ZAHL.CSV");
  dbi("ZAHL", "");
  r = evalM({kLauf});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(datei("DEB.CSV"), deb);
  EXPECT_EQ(datei("ZAHL.CSV"), zahl);
}

// Esc writes nothing, not even the settings; a missing file name and a
// folder that does not exist stop after the settings are saved, each with
// its message and no file; a range without factoring items says so.
TEST_F(FactoringExport, EscapeMissingNamesAndFoldersAndEmptyRangesWriteNoFile) {
  dbi("ZAHL", "1200");
  auto r = evalM({"GuiTestScript({27}), QxZusatzPaketeFactoring(), 0"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(meldungen_, "");
  EXPECT_EQ(text("QXFACTORING.DBI").find("Letzte"), std::string::npos);
  dbi("ZAHL", "1200", "R:\\QX5\\FEHLT");
  r = evalM({kLauf});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(meldungen_, "Bitte Verzeichnis " + path("QX5/FEHLT").string() + " anlegen!\n");
  EXPECT_FALSE(std::filesystem::exists(path("QX5/FEHLT")));
  os::test::writeFile(firma("QXFACTORING.DBI"), "[PARAMETER]\r\nDIR=\"R:\\QX5\\FACT\"\r\nDATEI-RG=\"RG\"\r\n");
  r = evalM({kLauf});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(meldungen_, "Dateiname fehlt !\n");
  std::filesystem::create_directories(path("QX5/FACT"));
  os::test::writeFile(firma("QXFACTORING.DBI"), "[PARAMETER]\r\nVONDAT=\"20230101\"\r\nBISDAT=\"20231231\"\r\n"
                                                "DIR=\"R:\\QX5\\FACT\"\r\nDATEI-DEB=\"DEB\"\r\nDATEI-RG=\"RG\"\r\n");
  r = evalM({kLauf});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(meldungen_, "Keine Daten vorhanden\n");
  EXPECT_TRUE(std::filesystem::is_empty(path("QX5/FACT")));
}

// Killed at any write, a run leaves each of the three files as the last
// run wrote it or as the new run writes it whole (built beside, moved in
// at the end): here the second run has one item more.  The files are
// written after the printed list, so the kills that reach them come late.
TEST_F(FactoringExport, ARunKilledAtAnyWriteLeavesTheOldFilesOrTheNewOnes) {
  dbi("ZAHL", "1200");
  std::filesystem::create_directories(path("QX5/FACT"));
  auto r = evalM({kLauf});
  ASSERT_EQ(r.size(), 1u) << output_;
  const std::vector<std::string> namen = {"DEB.CSV", "RG.CSV.CSV", "ZAHL.CSV"};
  std::vector<std::string> alt;
  for (const std::string& n : namen) alt.push_back(datei(n));
  r = evalM({"RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->KONTONR := '10002', RECH->NUMMER := 'F-7', "
             "RECH->DATUM := '20240321', RECH->FRIST := '20240430', RECH->ZKODE := 'FAC', RECH->BETRAG := 10, "
             "RECH->(DBUNLOCK()), 0"});
  ASSERT_EQ(r.size(), 1u) << output_;
  std::vector<std::vector<std::string>> zwischen;
  int abgebrochen = 0, halb = 0;
  bool fertig = false;
  for (int n = 1; n <= 600 && !fertig; ++n) {
    std::string out;
    const int code = qxeval({kLauf}, out, {.mitFehlern = true, .umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}});
    std::vector<std::string> jetzt;
    for (const std::string& d : namen) jetzt.push_back(datei(d));
    zwischen.push_back(jetzt);
    if (std::filesystem::exists(path("QX5/FACT/QXNEU_RG.CSV.CSV"))) ++halb;
    if (code == 137) {
      ++abgebrochen;
      continue;
    }
    EXPECT_EQ(code, 0) << out;
    fertig = true;
  }
  EXPECT_TRUE(fertig);
  EXPECT_GT(abgebrochen, 3);
  // some kills came while the new files were being written beside
  EXPECT_GT(halb, 0);
  EXPECT_FALSE(std::filesystem::exists(path("QX5/FACT/QXNEU_RG.CSV.CSV")));
  for (std::size_t f = 0; f < namen.size(); ++f) {
    const std::string neu = datei(namen[f]);
    EXPECT_NE(neu, alt[f]) << namen[f];
    for (std::size_t i = 0; i < zwischen.size(); ++i)
      EXPECT_TRUE(zwischen[i][f] == alt[f] || zwischen[i][f] == neu) << namen[f] << " killed at write " << i + 1;
  }
}

// The demo's own factoring items of January 2025, posted through the
// booking mask on the terms FAC: AR-2025-FAC1 with 19 % (1,190.00) and the
// split AR-2025-FAC2 (119.00 at 19 %, 107.00 at 7 %, each share with its
// tax key in the item's split lines, 7 % first in their order); due 30 days
// after the voucher date.  Their journal lines are in January's totals as
// hledger recomputes them.
class FactoringDemo : public QuarnDemo {};

TEST_F(FactoringDemo, TheDemosItemsOnFactoringTermsGoOutWithTheirRates) {
  os::test::writeFile(firma("QXFACTORING.DBI"),
                      "[PARAMETER]\r\nVONDAT=\"20250101\"\r\nBISDAT=\"20250131\"\r\nDIR=\"R:\\QX5\\FACT\"\r\n"
                      "DATEI-DEB=\"DEB\"\r\nDATEI-RG=\"RG\"\r\nDATEI-ZAHL=\"ZAHL\"\r\nZAHL-KTO=\"1200\"\r\n");
  std::filesystem::create_directories(path("QX5/FACT"));
  auto r = evalM({"cp_datum := '31.01.2025', cFactAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Start'}, 13}), "
                  "QxZusatzPaketeFactoring(), 0"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(meldungen_, "    2 Rg./Gut-Datens\xc3\xa4tze exportiert !\n") << output_;
  EXPECT_EQ(os::test::readFile(path("QX5/FACT/RG.CSV").string()),
            "10000;RG;AR-2025-FAC1;28.01.2025;27.02.2025;19,00;1190,00;FAC;\r\n"
            "10000;RG;AR-2025-FAC2;29.01.2025;28.02.2025;7,00;107,00;FAC;\r\n"
            "10000;RG;AR-2025-FAC2;29.01.2025;28.02.2025;19,00;119,00;FAC;\r\n");
  EXPECT_EQ(os::test::readFile(path("QX5/FACT/ZAHL.CSV").string()),
            "10000;AR-2025-FAC1;1200;1190,00;27.02.2025;\r\n10000;AR-2025-FAC2;1200;226,00;28.02.2025;\r\n");
  if (!hledgerDa()) GTEST_SKIP() << "no hledger";
  const std::string h = hledgerVergleich(path("QX5/FIRMA1").string(), "202501", Eroeffnung::ausDenSummen);
  EXPECT_EQ(h.substr(0, 2), "OK") << h;
}

}  // namespace
}  // namespace qx::fibu::test
