// The take-over of bank details into the merchandise program's customer and
// supplier files, on the demo company with its merchandise files made anew
// with small contents in the test (debtor 10000 and creditor 70000 have bank
// details in the demo).
#include <filesystem>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

class QxWinAbgleich : public FibuDemo {
 protected:
  // Makes the merchandise file of the catalogue name anew with the records
  // {number KNR, FIBU_KONTO, IBAN, BIC}.
  static std::string anlegen(const char* tabelle, const char* saetze) {
    const std::string t = tabelle;
    return "QxFibuTabelle(\"" + t + "\", DirDbf(\"" + t + "\"), .T.), opendbf(\"" + t + "\", \"NEU\"), AEVAL(" + saetze +
           ", {|a| NEU->(DBAPPEND()), NEU->KNR := a[1], NEU->FIBU_KONTO := a[2], NEU->IBAN := a[3], NEU->BIC := a[4], "
           "NEU->BLZ := \"20050550  \", NEU->(DBUNLOCK())}), closedbf(\"NEU\")";
  }
  std::string log() { return os::test::readFile(path("QX5/FIRMA1/QXWINABGL_FEHLER.LOG").string()); }
};

// The comparison form shows per field what a take-over would change; left
// with Esc nothing changes, with the take-over the five bank fields are
// written.  The administrator's form sets the mode unless left with Esc.
TEST_F(QxWinAbgleich, ComparisonFormAndTheAdministratorsSettings) {
  auto r = eval({anlegen("QXKUNDE",
                         "{{\"K1\", \"1000000\", \"\", \"\"}, {\"K2\", \"10000\", \"DE00ALT\", \" HASPDEHHXXX\"}}"),
                 "n_lkey := 0, c_hwahl := \"\", aQxWinDBF := {}, cKTOArt := \"D\", opendbf(\"QXBANK\", \"DBANK\"), "
                 "QXSEEK(\"DBANK\", 1, \"10000\"), GuiTestScript({27}), Verw_Bank_QXWINAbgleich()",
                 "QXWINDAT->KNR + \"|\" + Verw_Bank_DisplayAbgleich(\"IBAN\") + \"|\" + Verw_Bank_DisplayAbgleich(\"BLZ\") "
                 "+ \"|\" + Verw_Bank_DisplayAbgleich(\"VORB_KONTO\") + \"|\" + Verw_Bank_DisplayAbgleich(\"BIC\") + \"|\" + "
                 "Verw_Bank_DisplayAbgleich(\"BANKKONTO\", \"KONTONR\")",
                 "TRIM(QXWINDAT->IBAN) + STR(LEN(aQxWinDBF), 2)",
                 "GuiTestScript({{\"CLICK\", \"UEBERNEHMEN\"}}), Verw_Bank_QXWINAbgleich(), TRIM(QXWINDAT->IBAN) + \"|\" + "
                 "QXWINDAT->BIC + \"|\" + TRIM(QXWINDAT->KONTONR) + \"|\" + Verw_Bank_DisplayAbgleich(\"IBAN\")",
                 "aMSKAdminVariablen := {0, \"x\"}, GuiTestScript({\"2\", {\"CLICK\", \"Speichern\"}}), "
                 "Verw_AdminEigenschaften(), STR(aMSKAdminVariablen[1], 1) + aMSKAdminVariablen[2]",
                 "GuiTestScript({\"1\", 27}), Verw_AdminEigenschaften(), STR(aMSKAdminVariablen[1], 1)"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[2], "\"K2   |DE00ALT -> DE34200505501234567890|stimmt \xC3\xBC" "berein|nicht belegt| HASPDEHHXX -> "
                  "HASPDEHHXXX| -> 1234567890\"");
  EXPECT_EQ(r[3], "\"DE00ALT 1\"") << "left with Esc: nothing changed; the file stays in the list's care";
  EXPECT_EQ(r[4], "\"DE34200505501234567890|HASPDEHHXXX|1234567890|stimmt \xC3\xBC" "berein\"");
  EXPECT_EQ(r[5], "\"2x\"");
  EXPECT_EQ(r[6], "\"2\"");
}

// Mode 0 does nothing, mode 1 asks (No: nothing opened, nothing logged),
// other modes take over at once: the five bank fields, never the holder or
// the country; a creditor's first supplier of the account only.  A debtor
// without customer record and a supplier file that does not open are
// logged.
TEST_F(QxWinAbgleich, AutomaticTakeOverByMode) {
  auto r = eval(
      {anlegen("QXKUNDE", "{{\"K2\", \"10000\", \"DE00ALT\", \"ALTBIC\"}}"),
       anlegen("QXLIEF",
               "{{\"L1\", \"700001\", \"DE00L1\", \"\"}, {\"L2\", \"70000\", \"DE00L2\", \"\"}, {\"L3\", \"70000\", "
               "\"DE00L3\", \"\"}}"),
       "cp_sbnr := \"001\", cKTOArt := \"D\", opendbf(\"QXBANK\", \"DBANK\"), QXSEEK(\"DBANK\", 1, \"10000\"), "
       "aMSKAdminVariablen := {0}, Verw_Bank_QXWINAbgleichAuto(), aMSKAdminVariablen := {1}, GuiTestScript({\"n\"}), "
       "Verw_Bank_QXWINAbgleichAuto(), SELECT(\"QXWINDAT\")",
       "aMSKAdminVariablen := {2}, Verw_Bank_QXWINAbgleichAuto(), opendbf(\"QXKUNDE\", \"K\"), TRIM(K->IBAN) + \"|\" + "
       "TRIM(K->BIC) + \"|\" + TRIM(K->KONTONR) + \"|\" + TRIM(K->BANKNAME) + \"|\" + TRIM(K->LKZ) + \"|\" + "
       "ALIAS() + STR(SELECT(\"QXWINDAT\"), 2)",
       "QXSEEK(\"DBANK\", 1, \"10001\"), GuiTestScript({13}), Verw_Bank_QXWINAbgleichAuto()",
       "cKTOArt := \"K\", opendbf(\"QXBANK\", \"KBANK\"), QXSEEK(\"KBANK\", 1, \"70000\"), Verw_Bank_QXWINAbgleichAuto(), "
       "opendbf(\"QXLIEF\", \"L\"), cR := \"\", L->(DBEVAL({|| cR := cR + TRIM(L->IBAN) + \"/\" + L->LKZ + "
       "\"/\"})), cR"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[2], "0") << "mode 1 answered No opens nothing";
  EXPECT_EQ(r[3], "\"DE34200505501234567890|HASPDEHHXXX|1234567890|Hamburger Sparkasse||K 0\"");
  EXPECT_EQ(r[5], "\"DE00L1/   /DE43100700000123456700/   /DE00L3/   /\"");
  const std::string l = log();
  EXPECT_NE(l.find(" 001 | 10001  : Kein zugeh\x94riger QxWin-Datensatz vorhanden!\r\n"), std::string::npos) << l;
  EXPECT_EQ(l.find("10000"), std::string::npos) << l;

  std::filesystem::remove(path("QX5/FIRMA1/QXLIEF.DBF"));
  r = eval({"cp_sbnr := \"002\", cKTOArt := \"K\", opendbf(\"QXBANK\", \"KBANK\"), QXSEEK(\"KBANK\", 1, \"70000\"), "
            "aMSKAdminVariablen := {2}, Verw_Bank_QXWINAbgleichAuto()", "aMSKAdminVariablen := {1}, GuiTestScript({\"j\", 13}), Verw_Bank_QXWINAbgleichAuto()"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_NE(log().find(" 002 | 70000  : QxWin-Lieferantendatei konnte nicht ge\x94" "ffnet werden!\r\n"), std::string::npos)
      << log();
}

// Each log line begins with the working date, the text DD.MM.YYYY the
// program keeps (or a date value), then the time.
TEST_F(QxWinAbgleich, TheLogLineBeginsWithTheWorkingDate) {
  const struct {
    const char* datum;
    const char* zeile;
  } faelle[] = {{"\"15.03.2024\"", "15.03.2024 "}, {"STOD(\"20240401\")", "01.04.2024 "}};
  for (const auto& f : faelle) {
    std::filesystem::remove(path("QX5/FIRMA1/QXWINABGL_FEHLER.LOG"));
    auto r = eval({anlegen("QXKUNDE", "{{\"K2\", \"10000\", \"DE00ALT\", \"ALTBIC\"}}"),
                   std::string("cp_datum := ") + f.datum +
                       ", cp_sbnr := \"001\", cKTOArt := \"D\", opendbf(\"QXBANK\", \"DBANK\"), "
                       "QXSEEK(\"DBANK\", 1, \"10001\"), aMSKAdminVariablen := {2}, GuiTestScript({13}), "
                       "Verw_Bank_QXWINAbgleichAuto()"});
    ASSERT_EQ(r.size(), 2u) << output_;
    const std::string l = log();
    EXPECT_EQ(l.rfind(f.zeile, 0), 0u) << f.datum << "\n" << l;
    EXPECT_NE(l.find(" 001 | 10001  : Kein zugeh\x94riger"), std::string::npos) << l;
  }
}

}  // namespace
}  // namespace qx::fibu::test
