// The command file compiler over a small command table.
#include "monitor/verwaltung/compiler.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/memokette.h"
#include "monitor/kern/monitor_testutil.h"
#include "platform/os/path.h"

namespace qx::monitor::test {
namespace {

class Compiler : public MonitorInstallation {
 protected:
  void SetUp() override {
    MonitorInstallation::SetUp();
    table::createTable("K:\\QX5\\QXMONITOR.DBF", {{"ART", 'C', 1, 0},
                                                  {"ARTKENN", 'C', 20, 0},
                                                  {"NAME", 'C', 30, 0},
                                                  {"BEFEHL", 'C', 40, 0},
                                                  {"BEZ", 'C', 60, 0},
                                                  {"ZEIT", 'C', 40, 0},
                                                  {"FIRMA", 'N', 3, 0},
                                                  {"AKTIV", 'N', 1, 0},
                                                  {"KAT", 'C', 20, 0},
                                                  {"SNR", 'N', 10, 0},
                                                  {"KEY", 'C', 20, 0}});
    table::createTable("K:\\QX5\\QXMONITOR_.DBF", {{"DATSVOR", 'N', 10, 0}, {"DATSZUR", 'N', 10, 0}, {"INHALT", 'C', 64, 0}});
    table::useArea(true, "", "K:\\QX5\\QXMONITOR_.DBF", "DBTMONITOR", true);
    mon_ = table::useArea(true, "", "K:\\QX5\\QXMONITOR.DBF", "MONITOR", true);
    oeffne();
  }
  void oeffne() {
    lang::callFunction("opendbf", {Value("QXMO_DBI")});
    lang::callFunction("opendbf", {Value("QXMO_DBI_")});
  }
  void zeile(const std::string& art, const std::string& kenn, int firma, const std::string& befehl,
             const std::string& zeit, const std::string& para = "", int aktiv = 1, const std::string& name = "TEST",
             const std::string& kat = "") {
    mon_->append();
    mon_->put("ART", Value(art));
    mon_->put("ARTKENN", Value(kenn));
    mon_->put("NAME", Value(name));
    mon_->put("BEFEHL", Value(befehl));
    mon_->put("ZEIT", Value(zeit));
    mon_->put("FIRMA", Value(firma));
    mon_->put("AKTIV", Value(aktiv));
    mon_->put("KAT", Value(kat));
    if (!para.empty()) mon_->put("SNR", Value(static_cast<double>(dbtwrite(0, "DBTMONITOR", "MONITOR", para))));
    mon_->unlock();
  }
  static std::vector<std::string> namen(const Value& ini) {
    std::vector<std::string> n;
    for (const Value& s : ini.arr().items) n.push_back(s.arr().items[0].text());
    return n;
  }
  static std::vector<std::string> zeilen(const Value& ini, const std::string& name) {
    for (const Value& s : ini.arr().items)
      if (s.arr().items[0].text() == name) {
        std::vector<std::string> z;
        for (std::size_t i = 1; i < s.arr().items.size(); ++i) z.push_back(s.arr().items[i].text());
        return z;
      }
    return {"(keine Sektion)"};
  }
  table::WorkArea* mon_ = nullptr;
};

TEST_F(Compiler, CompanySectionsCarryTheGeneralLines) {
  zeile("A", "ALLE", 0, "QxMo_A0", "START");
  zeile("A", "ALLE", 1, "QxMo_A1", "10 MIN", "", 1, "TEST", "EMAIL");
  zeile("U", "007", 2, "QxMo_U2", "08:00");
  zeile("U", "007", 0, "QxMo_U0", "START");
  zeile("U", "007", 1, "QxMo_U1", "5 MIN");
  zeile("U", "007", 0, "QxMo_Aus", "START", "", 0);
  zeile("U", "008", 0, "QxMo_Fremd", "START");
  speichere("QxMonitor.DBI", "[PARAMETER]\r\nVERSION=\"201402\"\r\n[ADMIN]\r\nREFRESH-TIME=2\r\n");
  speichere("QXMONITOR-U-007.DBI", "[PARAMETER]\r\nWAIT-WAVAKTIV=\"N\"\r\n[BEFEHLE]\r\nalt = 1\r\n");
  oeffne();
  const Value ini = QxMo_SchreibeDBI("U", "007");
  EXPECT_EQ(namen(ini), (std::vector<std::string>{"PARAMETER", "BEFEHLE", "BEFEHLE-FIRMA1", "BEFEHLE-FIRMA2", "ADMIN"}));
  EXPECT_EQ(zeilen(ini, "BEFEHLE"), (std::vector<std::string>{"QxMo_A0 =  <<>> [START]", "QxMo_U0 =  <<>> [START]"}));
  EXPECT_EQ(zeilen(ini, "BEFEHLE-FIRMA1"), (std::vector<std::string>{"QxMo_A0 =  <<>> [START]",
                                                                     "QxMo_A1 =  <<EMAIL>> [10 MIN]",
                                                                     "QxMo_U1 =  <<>> [5 MIN]"}));
  // A company only of the user's own rows starts with what [BEFEHLE] held
  // then (the user's general rows come first).
  EXPECT_EQ(zeilen(ini, "BEFEHLE-FIRMA2"), (std::vector<std::string>{"QxMo_A0 =  <<>> [START]",
                                                                     "QxMo_U0 =  <<>> [START]", "QxMo_U2 =  <<>> [08:00]"}));
  EXPECT_EQ(INIFind(ini, Value("PARAMETER"), "WAIT-WAVAKTIV").text(), "N");
  EXPECT_EQ(INIFind(ini, Value("PARAMETER"), "VERSION").text(), "201402");
  // Stored, and a monitor of the clerk loads the company's section.
  const Value stored = INIReadDBF("QXMONITOR-U-007.DBI", {}, "MO_DBI", "DBTMO_DBI");
  EXPECT_EQ(namen(stored), namen(ini));
  table::closeAll();
  const Value m = geladen();
  EXPECT_EQ(get(m, "aBefehle").arr().items.size(), 4u);
  EXPECT_EQ(get(m, "aBefehle").arr().items[0].arr().items[2].text(), "2 MIN");
}

TEST_F(Compiler, ParametersAccountsPlansAndAdditionalSections) {
  const std::string maske = QxGetDir("QxMo_Funktion_MAIL.MSK", "MSK");
  os::test::writeFile(os::toNativePath(maske).path,
                      "[HAUPTMASKE]\r\nMO_PARAMETER={\"KONTO\",\"TAGE\"}\r\n"
                      "[MO_WERKSEINSTELLUNG]\r\nTAGE-FUNKTION=\"LTRIM(STR(cWert * 2))\"\r\n");
  zeile("H", "NACHT", 0, "QXMO_EMAILGET", "PLAN-NACHT",
        "[PARAMETER]\r\nKONTO=\"post\"\r\nTAGE=3\r\n[ZUSATZ]\r\nADMAKTIV=2\r\n", 1, "MAIL");
  zeile("H", "NACHT", 0, "QXMO_EMAILSEND", "PLAN-NACHT", "[PARAMETER]\r\nKONTO=\"POST\"\r\nTAGE=1\r\n", 1, "MAIL");
  zeile("A", "ALLE", 0, "QxMo_NichtFuerHosts", "START");
  speichere("QxMKonten.DBI", "[POST]\r\nPRIORITAET=2\r\n[ANDERS]\r\nPRIORITAET=3\r\n");
  speichere("QXMPLAENE.DBI", "[PLAN-NACHT]\r\nMITTWOCH={{\"00:00\",\"06:00\",30}}\r\n[PLAN-TAG]\r\n");
  speichere("QxSocket.DBI", "[PARAMETER]\r\nCLIENT-TIMEOUT=5\r\n");
  oeffne();
  const Value ini = QxMo_SchreibeDBI("H", "nacht");
  EXPECT_EQ(namen(ini), (std::vector<std::string>{"BEFEHLE", "PARAMETER", "BEFEHLE-ZUSATZ-0001", "POST", "SOCKET",
                                                  "PLAN-NACHT"}));
  EXPECT_EQ(zeilen(ini, "BEFEHLE"), (std::vector<std::string>{"QXMO_EMAILGET = \"post\",6 <<>> [PLAN-NACHT]",
                                                              "QXMO_EMAILSEND = \"POST\",2 <<>> [PLAN-NACHT]"}));
  EXPECT_EQ(INIFindNum(ini, Value("BEFEHLE-ZUSATZ-0001"), "ADMAKTIV").asInt(), 2);
  // The file of the host holds its name as given, upper-cased in the table.
  EXPECT_FALSE(INIReadDBF("QXMONITOR-H-NACHT.DBI", {}, "MO_DBI", "DBTMO_DBI").arr().items.empty());
  // Shown only: nothing stored.
  QxMo_LoescheDBI("H", "nacht");
  EXPECT_TRUE(INIReadDBF("QXMONITOR-H-NACHT.DBI", {}, "MO_DBI", "DBTMO_DBI").arr().items.empty());
  QxMo_SchreibeDBI("H", "NACHT", true);
  EXPECT_TRUE(INIReadDBF("QXMONITOR-H-NACHT.DBI", {}, "MO_DBI", "DBTMO_DBI").arr().items.empty());
}

TEST_F(Compiler, OnceOnlyCommandsKeepOneLine) {
  const std::string maske = QxGetDir("QxMo_Funktion_EINMAL.MSK", "MSK");
  os::test::writeFile(os::toNativePath(maske).path, "[HAUPTMASKE]\r\nMO_EINMALIG=\"J\"\r\n");
  zeile("U", "007", 0, "QxMo_Einmal", "START", "", 1, "EINMAL");
  zeile("U", "007", 0, "QxMo_Einmal", "10 MIN", "", 1, "EINMAL");
  const Value ini = QxMo_SchreibeDBI("U", "007", true);
  const auto z = zeilen(ini, "BEFEHLE");
  ASSERT_EQ(z.size(), 1u);
  EXPECT_NE(z[0].find("[10 MIN]"), std::string::npos) << z[0];
}

}  // namespace
}  // namespace qx::monitor::test

namespace qx::monitor::test {
namespace {

class CreateUser : public Compiler {};

// A clerk without a command file gets one at the monitor's first load;
// a clerk switched off gets none.
TEST_F(CreateUser, TheFirstLoadCompilesTheClerksFile) {
  setPublic("aINIQxDateien",
            INIRead(INIWrite(publicValue("aINIQxDateien"), "", true).text() +
                    "[QXMO_EIG]\r\nDATEI=\"QXMONITOR.DBF\"\r\nALIAS=\"MONITOR\"\r\nDIR=\"\\QX5\\\"\r\n"
                    "[QXMO_EIG_]\r\nDATEI=\"QXMONITOR_.DBF\"\r\nALIAS=\"DBTMONITOR\"\r\nDIR=\"\\QX5\\\"\r\n"));
  zeile("U", "007", 0, "QxMoTest_Lauf", "START");
  speichere("QxMonitor.DBI", "[USER_AKTIV]\r\n008=\"N\"\r\n");
  table::closeAll();
  const Value m = geladen();
  ASSERT_EQ(get(m, "aBefehle").arr().items.size(), 2u);
  EXPECT_EQ(get(m, "aBefehle").arr().items[1].arr().items[0].text(), "QxMoTest_Lauf");
  oeffne();
  const Value settings = INIReadDBF("QxMonitor.DBI", {}, "MO_DBI", "DBTMO_DBI");
  const auto aktiv = zeilen(settings, "USER_AKTIV");
  EXPECT_TRUE(std::any_of(aktiv.begin(), aktiv.end(), [](const std::string& z) { return z.rfind("007", 0) == 0; }));
  EXPECT_TRUE(INIFind(settings, Value("USER_AKTIV"), "007").text().empty());
  EXPECT_EQ(INIFind(settings, Value("PARAMETER"), "VERSION").text(), "201402");
  EXPECT_TRUE(lang::callFunction("QxMo_CreateUser", {Value("008")}).isNil());
}

}  // namespace
}  // namespace qx::monitor::test

namespace qx::monitor::test {
namespace {

// The version is set in the settings as they are stored now, not in the
// copy the caller read earlier: a key another instance wrote meanwhile stays.
TEST_F(Compiler, TheVersionUpdateKeepsSettingsWrittenMeanwhile) {
  lang::PrivateScope scope;
  lang::declarePrivate("aMonitorDBI", INIRead("[PARAMETER]\r\nVERSION=\"201001\"\r\n"));
  speichere("QxMonitor.DBI", "[PARAMETER]\r\nVERSION=\"201001\"\r\n[HOSTS_AKTIV]\r\nNACHT=\"N\"\r\n");
  oeffne();
  QxMo_SchreibeDBI("H", "LAGER", true);
  const Value stored = INIReadDBF("QxMonitor.DBI", {}, "MO_DBI", "DBTMO_DBI");
  EXPECT_EQ(INIFind(stored, Value("PARAMETER"), "VERSION").text(), "201402");
  EXPECT_EQ(INIFind(stored, Value("HOSTS_AKTIV"), "NACHT").text(), "N");
}

}  // namespace
}  // namespace qx::monitor::test

namespace qx::monitor::test {
namespace {

// The run over all targets reads the table once for all of them: each file
// it writes is the one the target's own compile gives, for rows of several
// targets and companies interleaved and a parameter form shared by rows.
TEST_F(Compiler, TheRunOverAllTargetsWritesWhatEachTargetsOwnCompileGives) {
  os::test::writeFile(os::toNativePath(QxGetDir("QxMo_Funktion_ZWEI.MSK", "MSK")).path,
                      "[HAUPTMASKE]\r\nMO_PARAMETER={\"A\",\"B\"}\r\n");
  table::createTable("K:\\QX5\\FIRMA1\\QXPW.DBF", {{"SBNR", 'C', 5, 0}});
  table::WorkArea* pw = table::useArea(true, "", "K:\\QX5\\FIRMA1\\QXPW.DBF", "PW", true);
  for (const char* nr : {"008", "007"}) {
    pw->append();
    pw->put("SBNR", Value(nr));
    pw->unlock();
  }
  zeile("U", "007", 2, "QxMo_U2", "08:00", "[PARAMETER]\r\nA=\"x\"\r\nB=2\r\n", 1, "ZWEI");
  zeile("H", "NACHT", 1, "QxMo_H1", "1 MIN", "[PARAMETER]\r\nA=\"h\"\r\n", 1, "ZWEI");
  zeile("A", "ALLE", 1, "QxMo_A1", "10 MIN");
  zeile("U", "008", 0, "QxMo_Acht", "START", "[PARAMETER]\r\nB=8\r\n", 1, "ZWEI");
  zeile("U", "007", 0, "QxMo_U0", "START");
  zeile("A", "ALLE", 0, "QxMo_A0", "START");
  zeile("H", "NACHT", 0, "QxMo_H0", "2 MIN");
  zeile("U", "007", 1, "QxMo_U1", "5 MIN", "", 0);
  speichere("QxMonitor.DBI", "[PARAMETER]\r\nVERSION=\"201402\"\r\n[ADMIN]\r\nREFRESH-TIME=2\r\n"
                             "[HOSTS]\r\nHOST-ARRAY={\"NACHT\"}\r\n");
  oeffne();
  std::vector<std::string> einzeln;
  for (const auto& [art, kenn] : {std::pair{"U", "007"}, {"U", "008"}, {"H", "NACHT"}})
    einzeln.push_back(INIText(QxMo_SchreibeDBI(art, kenn, true), false));
  clock_.setAutoAdvance(true);  // the progress window's thread waits on the clock
  alleSchreiben();
  std::vector<std::string> gespeichert;
  for (const char* datei : {"QXMONITOR-U-007.DBI", "QXMONITOR-U-008.DBI", "QXMONITOR-H-NACHT.DBI"})
    gespeichert.push_back(INIText(INIReadDBF(datei, {}, "MO_DBI", "DBTMO_DBI"), false));
  EXPECT_EQ(gespeichert, einzeln);
  // The rows really differ per target: the host's company section holds
  // only its own lines, the clerk's its own after the general ones.
  EXPECT_NE(einzeln[2].find("QxMo_H1=\"h\","), std::string::npos) << einzeln[2];
  EXPECT_EQ(einzeln[2].find("QxMo_A"), std::string::npos) << einzeln[2];
  EXPECT_NE(einzeln[0].find("QxMo_U2=\"x\",2"), std::string::npos) << einzeln[0];
  EXPECT_EQ(einzeln[0].find("QxMo_Acht"), std::string::npos) << einzeln[0];
}

TEST_F(Compiler, AllTargetsNotSwitchedOffAreWritten) {
  table::createTable("K:\\QX5\\FIRMA1\\QXPW.DBF", {{"SBNR", 'C', 5, 0}});
  table::WorkArea* pw = table::useArea(true, "", "K:\\QX5\\FIRMA1\\QXPW.DBF", "PW", true);
  for (const char* nr : {"007", "008", "009"}) {
    pw->append();
    pw->put("SBNR", Value(nr));
    pw->unlock();
  }
  zeile("U", "007", 0, "QxMo_Sieben", "START");
  zeile("H", "NACHT", 0, "QxMo_Nacht", "1 MIN");
  zeile("A", "ALLE", 0, "QXMO_INDEXLOGOUT", "22:00", "[PARAMETER]\r\nSTARTZEIT=\"22:00\"\r\nENDZEIT=\"23:00\"\r\nGESAMTZEIT=\"02:00\"\r\n");
  speichere("QxMonitor.DBI", "[PARAMETER]\r\nVERSION=\"201402\"\r\n[USER_AKTIV]\r\n007=\"U\"\r\n008=\"N\"\r\n"
                             "[HOSTS]\r\nHOST-ARRAY={\"NACHT\",\"LAGER\"}\r\n[HOSTS_AKTIV]\r\nLAGER=\"N\"\r\n");
  oeffne();
  clock_.setAutoAdvance(true);  // the progress window's thread waits on the clock
  EXPECT_EQ(QxMo_SchreibeDBIAlle(), 0);
  auto datei = [](const char* n) { return INIReadDBF(n, {}, "MO_DBI", "DBTMO_DBI"); };
  EXPECT_EQ(zeilen(datei("QXMONITOR-U-007.DBI"), "BEFEHLE").size(), 2u);
  EXPECT_EQ(zeilen(datei("QXMONITOR-U-009.DBI"), "BEFEHLE").size(), 1u);  // the all-users line only
  EXPECT_TRUE(datei("QXMONITOR-U-008.DBI").arr().items.empty());
  EXPECT_EQ(zeilen(datei("QXMONITOR-H-NACHT.DBI"), "BEFEHLE"), std::vector<std::string>{"QxMo_Nacht =  <<>> [1 MIN]"});
  EXPECT_TRUE(datei("QXMONITOR-H-LAGER.DBI").arr().items.empty());
  const Value settings = datei("QxMonitor.DBI");
  EXPECT_TRUE(INIFind(settings, Value("USER_AKTIV"), "007").text().empty());
  EXPECT_EQ(INIFind(settings, Value("USER_AKTIV"), "008").text(), "N");
  EXPECT_EQ(INIFind(settings, Value("HOSTS_AKTIV"), "LAGER").text(), "N");
  // The night index window's file holds the log-out times of company 0.
  const Value info = INIRead("K:\\QX5\\FIRMA1\\QxIndex_Info.MON");
  EXPECT_EQ(INIFind(info, Value("FIRMA0"), "LOGOUT-ENDZEIT").text(), "23:00");
  EXPECT_EQ(INIFind(info, Value("FIRMA0"), "INDEX-ENDZEIT").text(), "02:00");
  ASSERT_FALSE(dialogs::messageBoxes().empty());
  EXPECT_EQ(dialogs::messageBoxes().back().text, "Alle \x8e" "nderungen \x81" "bernommen");
}

}  // namespace
}  // namespace qx::monitor::test
