// The open-items list from its entry on the demo company with open items of
// the test's own: a debtor variant over an account range read back from the
// PDF, the sums per dunning level of variant 05, a list currency without a
// rate refused, and a consolidation over both demo companies whose equal
// account numbers keep their own company and address.
#include <gtest/gtest.h>

#include "platform/os/os_testutil.h"
#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::listen {
namespace {

std::string posten(const char* alias, const char* art, const char* fart, const char* nummer, const char* konto,
                   const char* frist, double betrag, double bezahlt = 0, int stufe = 0) {
  const std::string a = alias;
  return a + "->(DBAPPEND()), " + a + "->ART := '" + art + "', " + a + "->FART := '" + fart + "', " + a +
         "->NUMMER := '" + nummer + "', " + a + "->KONTONR := '" + konto + "', " + a + "->DATUM := '20240101', " +
         a + "->FRIST := '" + frist + "', " + a + "->BETRAG := " + std::to_string(betrag) + ", " + a +
         "->BIS_ZAHL := " + std::to_string(bezahlt) + ", " + a + "->MAHN_STUFE := " + std::to_string(stufe) + ", " +
         a + "->(DBCOMMIT()), " + a + "->(DBUNLOCK())";
}

std::vector<std::string> kPosten() {
  return {"GuiTestClock(36000, STOD('20240315')), cp_datum := '15.03.2024', cOpAusgabe := 'DATEI'",
          posten("RECH", "D", "R", "R1", "10000", "20240115", 1000),
          posten("RECH", "D", "R", "R2", "10000", "20240401", 500),
          posten("RECH", "D", "G", "G1", "10000", "20240201", 200),
          posten("RECH", "D", "R", "R3", "10001", "20240201", 1200, 0, 1),
          posten("RECH", "D", "R", "R4", "10001", "20240101", 300, 100, 2),
          posten("RECH", "D", "R", "R7", "10002", "20240301", 50),
          posten("RECH", "K", "R", "K1", "70000", "20240301", 80)};
}

class OpListe : public fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo> {
 protected:
  std::string pdf() {
    return os::test::shellOutput("pdftotext -layout '" + path("QX5/TEMP/OPLISTE.PDF").string() + "' - 2>&1");
  }
  // The entry with the variant row (downs from the first), the mask's keys
  // before Start, and Esc to leave the form.
  static std::string lauf(int runter, const std::string& maske) {
    std::string s = "GuiTestScript({";
    for (int i = 0; i < runter; ++i) s += "65576, ";
    return s + "{'CLICK', 'Drucken'}, " + maske + "{'CLICK', 'Start'}, 27}), QxListeOp()";
  }
};

TEST_F(OpListe, ADebtorVariantOverAnAccountRange) {
  auto t = kPosten();
  t.push_back(lauf(0, "'10000', 13, '10001', 13, "));
  t.push_back("aD := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEOP.DBI'), "
              "{INIFind(aD, 'OP-01', 'SORTIERUNG'), RECH->(FIELDPOS('FIRMANR')), RECH->(INDEXORD())}");
  const auto l = eval(t);
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_EQ(l.back(), "{\"1\",0,1}") << output_;
  const std::string d = pdf();
  for (const char* z : {"Offene Posten Debitoren", "R1", "R2", "G1", "R3", "R4", "1.000,00", "-200,00", "200,00",
                        "2.700,00"})
    EXPECT_NE(d.find(z), std::string::npos) << z << "\n" << d;
  EXPECT_EQ(d.find("R7"), std::string::npos) << d;
  EXPECT_EQ(d.find("K1"), std::string::npos) << d;
  // Due dates as the clerk reads them; a level only where the item has one.
  const auto zeile = [&](const char* nr) {
    const std::size_t a = d.find(std::string(" ") + nr + " ");
    return a == std::string::npos ? std::string() : d.substr(a, d.find('\n', a) - a);
  };
  EXPECT_NE(zeile("R1").find("15.01.2024"), std::string::npos) << d;
  EXPECT_EQ(d.find("20240115"), std::string::npos) << d;
  EXPECT_EQ(zeile("R1").find(" 0 "), std::string::npos) << zeile("R1");
  EXPECT_NE(zeile("R3").find(" 1 "), std::string::npos) << zeile("R3");
  EXPECT_EQ(d.find("FAELLIG"), std::string::npos) << d;
  // One company's items carry no company number: no empty column before
  // the account, whose line begins where the list's head does.
  const std::size_t r1 = d.find(zeile("R1"));
  ASSERT_NE(r1, std::string::npos) << d;
  const std::size_t anfang = d.rfind('\n', r1) + 1;
  EXPECT_EQ(d.substr(anfang, 6), "10000 ") << d;
}

TEST_F(OpListe, VariantFiveSumsTheOpenAmountsPerLevel) {
  auto t = kPosten();
  t.push_back(lauf(4, ""));
  const auto l = eval(t);
  const std::string d = pdf();
  // Level 0: 1000 + 500 - 200 + 50; level 1: 1200; level 2: 300 - 100.
  for (const char* z : {"Stufe 0: 1.350,00", "1: 1.200,00", "2: 200,00", "Summe: 2.750,00", "2.750,00"})
    EXPECT_NE(d.find(z), std::string::npos) << z << "\n" << d << output_;
  // The first line shows its own account's address again after the sums.
  EXPECT_NE(d.find("10000    M\xC3\xBCller Maschinenbau GmbH G1"), std::string::npos) << d;
}

TEST_F(OpListe, AListCurrencyWithoutRateIsRefused) {
  auto t = kPosten();
  t.push_back("GuiTestScript({{'CLICK', 'Drucken'}, 13, 13, 13, 13, 13, 13, 13, 'GBP', 13, {'CLICK', 'Start'}, 13, "
              "27}), QxListeOp(), GuiTestLog()");
  const auto l = eval(t);
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_NE(l.back().find("QxMsgBox: F\xC3\xBCr die W\xC3\xA4hrung GBP gibt es zum 15.03.2024 keinen Kurs"),
            std::string::npos)
      << output_;
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/OPLISTE.PDF")));
}

TEST_F(OpListe, AConsolidationKeepsEachCompanysAccount) {
  auto t = kPosten();
  t.push_back("DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA2\\QXRECH.DBF', 'R2', .T.), " +
              posten("R2", "D", "R", "N1", "10000", "20240201", 333) + ", R2->(DBCLOSEAREA())");
  t.push_back("DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA2\\QXADR.DBF', 'A2', .T.), "
              "A2->(DBEVAL({|| RLOCK(), FIELD->FIRMA := 'Nord Kunde GmbH', DBUNLOCK()}, {|| TRIM(KONTONR) == '10000'})), "
              "A2->(DBCOMMIT()), A2->(DBCLOSEAREA())");
  t.push_back("QxStrfile('[OP-01]' + CHR(13) + CHR(10) + 'KONSOLDIERT = {1,2}' + CHR(13) + CHR(10), "
              "cQXLaufwerk + cQXVerzeichniss + 'QXLISTEOP.DBI', .F.)");
  t.push_back(lauf(0, "'10000', 13, "));
  t.push_back("{RECH->(FIELDPOS('FIRMANR')), KTO->(FIELDPOS('FIRMANR')), ADR->(FIELDPOS('FIRMANR'))}");
  const auto l = eval(t);
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_EQ(l.back(), "{0,0,0}") << output_;
  const std::string d = pdf();
  for (const char* z : {"001 10000     M\xC3\xBCller Maschinenbau GmbH G1", "002 10000     Nord Kunde GmbH           N1",
                        "333,00", "1.633,00"})
    EXPECT_NE(d.find(z), std::string::npos) << z << "\n" << d;
}

}  // namespace
}  // namespace qx::fibu::listen
