// The company switch: the new instance gets exactly "/D=<drive>/F=FIRMA<n>"
// and the old one ends only once it started; Esc keeps everything; the list
// offers active companies only, and none the clerk's group is locked out
// of; the companies list shows every company.
#include <chrono>
#include <thread>

#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::firma::test {
namespace {

const char* kMelde =
    "\"KIND\" + STR(QxStrfile(CP_START + \"|\" + cQXVerzeichniss, \"R:\\QX5\\TEMP\\START.TXT\", .F.))";

using Wechsel = FirmaDemo;

// The started instance writes its start text; it runs on its own, so the
// test waits for the file (the instance ends by itself on its input's end).
std::string warteAuf(const std::filesystem::path& p) {
  for (int i = 0; i < 300 && !std::filesystem::exists(p); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(Wechsel, TheChosenCompanyStartsWithExactlyItsTwoSwitchesAndTheOldInstanceEnds) {
  auto l = evalMit({"CP_SBGruppe := \"M\"", "c_hwahl := \"\"", "GuiTestScript({65576, 13})",
                    "QxVerwMandantenWechsel()", "\"noch da\""},
                   kMelde);
  EXPECT_EQ(output_.find("noch da"), std::string::npos) << output_;
  EXPECT_EQ(warteAuf(path("QX5/TEMP/START.TXT")), "/D=R:/F=FIRMA2|\\QX5\\FIRMA2\\") << output_;
  // The new instance's temp folder (it has no temp switch) is the test's own.
  EXPECT_TRUE(std::filesystem::exists(path("C/QX5/TEMP/QXTEMP.OK")));
}

TEST_F(Wechsel, EscKeepsTheInstanceInItsCompanyWithItsTablesOpen) {
  auto l = evalMit({"c_hwahl := \"\"", "GuiTestScript({65576, 27})", "QxVerwMandantenWechsel()",
                    "SELECT(\"KTO\") > 0 .AND. SELECT(\"SYSDAT\") > 0 .AND. SELECT(\"FIRMA\") == 0", "cQXVerzeichniss"},
                   kMelde);
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2], ".t.") << output_;
  EXPECT_EQ(l.back(), "\"\\QX5\\FIRMA1\\\"") << output_;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/START.TXT")));
}

// A new process that does not come up: the instance stays, says so, and
// has its company's tables open again.
TEST_F(Wechsel, AStartThatFailsKeepsTheInstanceRunning) {
  const std::string programm = eigenesProgramm();
  auto l = evalMit({"c_hwahl := \"\"", "FERASE(\"R:\\QX5\\qxeval\")", "GuiTestScript({65576, 13, 13})",
                    "QxVerwMandantenWechsel()", "GuiTestLog()", "SELECT(\"KTO\") > 0 .AND. SELECT(\"SYSDAT\") > 0"},
                   kMelde, programm);
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l.back(), ".t.") << output_;
  EXPECT_NE(l[l.size() - 2].find("konnte nicht in FIRMA2 gestartet werden"), std::string::npos) << output_;
}

// Which companies the switch offers, by AKTIV and the group lock; each row
// is the switch list's records for the clerk's group.
TEST_F(Wechsel, TheListOffersActiveCompaniesThatTheGroupIsNotLockedOutOf) {
  struct Fall {
    const char *aktiv2, *sperre2, *gruppe, *erwartet;
  } faelle[] = {{"J", "", "M", "{1,2}"},  {" ", "", "M", "{1,2}"}, {"N", "", "M", "{1}"},
                {"J", "MB", "M", "{1}"},  {"J", "B", "M", "{1,2}"}, {"J", "M", "", "{1,2}"}};
  for (const auto& f : faelle) {
    auto l = eval({"c_hwahl := \"\"", "aSicht := {}",
                   std::string("opendbf(\"QXFIRMA\"), FIRMA->(DBGOTO(2)), FIRMA->(RLOCK()), FIRMA->AKTIV := \"") +
                       f.aktiv2 + "\", FIRMA->GRP_SPERRE := \"" + f.sperre2 + "\", FIRMA->(DBUNLOCK()), closedbf(\"FIRMA\")",
                   std::string("CP_SBGruppe := \"") + f.gruppe + "\"",
                   "GuiTestScript({{\"EVAL\", \"FIRMA->(DBEVAL({|| AADD(aSicht, RECNO())}))\"}, 27})",
                   "QxVerwMandantenWechsel()", "aSicht"});
    ASSERT_FALSE(l.empty()) << output_;
    EXPECT_EQ(l.back(), f.erwartet) << f.aktiv2 << "/" << f.sperre2 << "/" << f.gruppe << "\n" << output_;
  }
}

TEST_F(Wechsel, TheCompaniesListShowsEveryCompany) {
  auto l = eval({"c_hwahl := \"\"", "aSicht := {}",
                 "opendbf(\"QXFIRMA\"), FIRMA->(DBGOTO(2)), FIRMA->(RLOCK()), FIRMA->AKTIV := \"N\", FIRMA->(DBUNLOCK()), "
                 "FIRMA->(DBSETFILTER({|| .F.}, \".F.\")), FIRMA->(DBGOTO(2))",
                 "GuiTestScript({{\"EVAL\", \"FIRMA->(DBEVAL({|| AADD(aSicht, RECNO())}))\"}, 27})", "QxVerwMandanten()",
                 "aSicht", "FIRMA->(RECNO())"});
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2], "{1,2}") << output_;
  EXPECT_EQ(l.back(), "2") << output_;
}

}  // namespace
}  // namespace qx::fibu::firma::test
