// The administration window's callbacks and its clean-up of the command
// table, over a small installation with a users table.
#include "monitor/verwaltung/fenster.h"

#include "monitor/verwaltung/compiler.h"
#include "monitor/verwaltung/einstellungstext.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/memokette.h"
#include "monitor/kern/monitor_testutil.h"
#include "monitor/kern/texte.h"

namespace qx::monitor::test {
namespace {

TEST(Fenster, SortKeysAndDisplayTextsOfTimeClauses) {
  struct Fall {
    const char* zeit;
    int firma;
    const char* key;
  };
  const Fall faelle[] = {{"08:30", 1, "10108:30"},      {"15 MIN", 0, "30000900"},
                         {"", 2, "402"},                {"PLAN-NACHT", 0, "200N-NACHT        "},
                         {"XYZ", 0, "4"},               {"30", 3, "30300030"},
                         {"PLAN-A:B", 0, "200N-A:B          "}, {"start", 1, "4"}};
  for (const Fall& f : faelle) EXPECT_EQ(QxMo_getKey(f.zeit, f.firma), f.key) << f.zeit;
  EXPECT_EQ(QxMo_GetZeit("30"), "30 SEK");
  EXPECT_EQ(QxMo_GetZeit("10 MIN"), "10 MIN");
  EXPECT_EQ(QxMo_GetZeit("22:00"), "22:00");
  EXPECT_EQ(QxMo_GetZeit(""), "");
  EXPECT_EQ(QxMo_GetZeit("START"), "START");
}

// A command table, a users table with 007 and 008, two hosts.
class Verwaltung : public MonitorInstallation {
 protected:
  void SetUp() override {
    MonitorInstallation::SetUp();
    table::createTable("K:\\QX5\\QXMONITOR.DBF", {{"ART", 'C', 1, 0},    {"ARTKENN", 'C', 20, 0}, {"NAME", 'C', 30, 0},
                                                  {"BEFEHL", 'C', 40, 0}, {"BEZ", 'C', 60, 0},     {"ZEIT", 'C', 40, 0},
                                                  {"FIRMA", 'N', 3, 0},   {"AKTIV", 'N', 1, 0},    {"KAT", 'C', 20, 0},
                                                  {"SNR", 'N', 10, 0},    {"KEY", 'C', 20, 0}});
    table::createTable("K:\\QX5\\QXMONITOR_.DBF", {{"DATSVOR", 'N', 10, 0}, {"DATSZUR", 'N', 10, 0}, {"INHALT", 'C', 64, 0}});
    table::createTable("K:\\QX5\\QXPW.DBF", {{"SBNR", 'C', 5, 0}, {"GRUPPE", 'C', 1, 0}});
    table::createTable("K:\\QX5\\QXZWIPOS.DBF", {{"POS", 'N', 3, 0}});
    pw_ = table::useArea(true, "", "K:\\QX5\\QXPW.DBF", "PW", true);
    for (const char* nr : {"007", "008"}) {
      pw_->append();
      pw_->put("SBNR", Value(nr));
      pw_->unlock();
    }
    pw_->goTop();
    zw_ = table::useArea(true, "", "K:\\QX5\\QXZWIPOS.DBF", "ZWIPOS", true);
    for (int i = 0; i < 3; ++i) {
      zw_->append();
      zw_->unlock();
    }
    zw_->goTop();
    table::useArea(true, "", "K:\\QX5\\QXMONITOR_.DBF", "DBTMONITOR", true);
    mon_ = table::useArea(true, "", "K:\\QX5\\QXMONITOR.DBF", "MONITOR", true);
    table::useArea(true, "", "K:\\QX5\\QXMONITOR.DBF", "MOHOST", true);
    table::useArea(true, "", "K:\\QX5\\QXMONITOR.DBF", "MOALLE", true);
    lang::callFunction("opendbf", {Value("QXMO_DBI")});
    lang::callFunction("opendbf", {Value("QXMO_DBI_")});
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("aMonitorDBI", INIRead("[USER_AKTIV]\r\n007=\r\n008=\"N\"\r\n009=\"U\"\r\n[HOSTS_AKTIV]\r\nNACHT=\"U\"\r\n"));
    lang::declarePrivate("aHosts", lang::eval("{\"NACHT\", \"TAG\"}"));
    lang::declarePrivate("cArtWahl", Value("U"));
    lang::declarePrivate("tfKat", Value(true));
    lang::declarePrivate("tfAdmin", Value(true));
    lang::declarePrivate("oProjekt", Value());
  }
  void TearDown() override {
    scope_.reset();
    MonitorInstallation::TearDown();
  }
  void zeile(const std::string& art, const std::string& kenn, const std::string& name = "TEST", int aktiv = 1,
             const std::string& para = "") {
    table::selectArea("MONITOR");
    QxMo_BefehlEdit(true, name, art, kenn, "QxMo_TestLauf", para, "10 min", "", 0, aktiv, "TEST");
  }
  std::vector<std::string> ziele() {
    std::vector<std::string> z;
    for (std::uint32_t r = 1; r <= mon_->lastRec(); ++r) {
      mon_->goTo(r);
      z.push_back(mon_->get("ART").text() + texte::rtrim(mon_->get("ARTKENN").text()));
    }
    return z;
  }
  std::string stand(const char* sektion, const char* key) {
    const Value v = INIFind(lang::getVariable("aMonitorDBI"), Value(sektion), key);
    return v.isText() ? v.text() : "(nil)";
  }
  Value gespeichert() { return INIReadDBF("QxMonitor.DBI", {}, "MO_DBI", "DBTMO_DBI"); }
  table::WorkArea* pw_ = nullptr;
  table::WorkArea* zw_ = nullptr;
  table::WorkArea* mon_ = nullptr;
  std::unique_ptr<lang::PrivateScope> scope_;
};

TEST_F(Verwaltung, TheStoreSetsTheFieldsTheKeyAndAParameterTextOfItsOwn) {
  zeile("U", "007", "TEST", 1, "[PARAMETER]\r\nA=\"x\"\r\n");
  mon_->goTo(1);
  EXPECT_EQ(texte::rtrim(mon_->get("ARTKENN").text()), "007");
  EXPECT_EQ(texte::rtrim(mon_->get("ZEIT").text()), "10 MIN");
  EXPECT_EQ(texte::rtrim(mon_->get("BEZ").text()), "TEST");
  EXPECT_EQ(texte::rtrim(mon_->get("KEY").text()), "30000600");
  EXPECT_EQ(texte::rtrim(mon_->get("KAT").text()), "TEST");
  const auto snr = static_cast<std::int64_t>(mon_->get("SNR").asDouble());
  EXPECT_NE(DBTRead(snr, "DBTMONITOR").find("A=\"x\""), std::string::npos);
}

TEST_F(Verwaltung, TheCleanUpRemovesEveryRowOfAVanishedUserAlsoAtTheEnd) {
  zeile("U", "009");
  zeile("U", "007");
  zeile("H", "NACHT");
  zeile("H", "WEG");
  zeile("A", "ALLE");
  zeile("U", "009");
  QxMo_DBFUpdate();
  EXPECT_EQ(ziele(), (std::vector<std::string>{" ", "U007", "HNACHT", "HWEG", "AALLE", " "}));
  EXPECT_EQ(stand("USER_AKTIV", "009"), "");
  EXPECT_TRUE(INIFind(gespeichert(), Value("USER_AKTIV"), "009").isNil() ||
              INIFind(gespeichert(), Value("USER_AKTIV"), "009").text().empty());
  EXPECT_EQ(INIFind(gespeichert(), Value("USER_AKTIV"), "008").text(), "N");
}

TEST_F(Verwaltung, RowColoursFollowTheActivityStates) {
  EXPECT_EQ(QxMo_GetAktivFarbe(), 2);  // 007: empty
  pw_->skip();
  EXPECT_EQ(QxMo_GetAktivFarbe(), 4);  // 008: "N"
  lang::setVariable("cArtWahl", Value("H"));
  EXPECT_EQ(QxMo_GetAktivFarbe(), 9);  // NACHT: "U"
  zw_->skip();
  EXPECT_EQ(QxMo_GetAktivFarbe(), 2);  // TAG: missing
  zw_->skip();
  EXPECT_EQ(QxMo_GetAktivFarbe(), 6);  // beyond the hosts
}

TEST_F(Verwaltung, KindListsAndTargets) {
  std::filesystem::create_directories(tmp_ / "k/QX5/FIRMA1");
  const std::string dir = QxGetDir("", "MSK");
  ASSERT_FALSE(dir.empty());
  struct Fall {
    const char* art;
    const char* u;
    const char* h;
    const char* a;
  };
  const Fall faelle[] = {{"USER", "", "Befehl nicht f\x81r Hosts definiert", "Befehl nicht f\x81r alle User definiert"},
                         {"USER,HOSTS", "", "", "Befehl nicht f\x81r alle User definiert"},
                         {"ALLE", "", "", ""},
                         {"ALLE,USER", "", "Befehl nicht f\x81r Hosts definiert", "Befehl nicht f\x81r alle User definiert"}};
  for (const Fall& f : faelle) {
    QxStrfile(std::string("[HAUPTMASKE]\r\nMO_ART=\"") + f.art + "\"\r\n", QxGetDir("QxMo_Funktion_K.MSK", "MSK"), false);
    EXPECT_EQ(fenster::artFehler("K", "U"), f.u) << f.art;
    EXPECT_EQ(fenster::artFehler("K", "H"), f.h) << f.art;
    EXPECT_EQ(fenster::artFehler("K", "A"), f.a) << f.art;
  }
  EXPECT_EQ(QxMo_GetBefehlsArt("OHNEMASKE"), "ALLE");
  EXPECT_TRUE(QxMo_pruefeUser(fenster::pad20("ALLE")));
  EXPECT_TRUE(QxMo_pruefeUser(fenster::pad20("008")));
  EXPECT_TRUE(QxMo_pruefeUser(fenster::pad20("TAG")));
  EXPECT_FALSE(QxMo_pruefeUser(fenster::pad20("009")));
}

TEST_F(Verwaltung, ChangingAnAllUsersCommandMarksEveryUserNotSwitchedOff) {
  QxMo_UpdateAktiv("A", "ALLE");
  EXPECT_EQ(stand("USER_AKTIV", "007"), "U");
  EXPECT_EQ(stand("USER_AKTIV", "008"), "N");
  QxMo_UpdateAktiv("H", "TAG");
  EXPECT_EQ(INIFind(gespeichert(), Value("HOSTS_AKTIV"), "TAG").text(), "U");
  EXPECT_EQ(INIFind(gespeichert(), Value("USER_AKTIV"), "007").text(), "U");
}


TEST_F(Verwaltung, TheAddFormsChecksRunInOrderAndKeepTheFormOpen) {
  struct Fall {
    const char *name, *art, *kenn, *meldung;
  };
  const Fall faelle[] = {{"", "U", "007", "Kein Befehl ausgew\x84hlt!"},
                         {"TEST", "U", "", "User nicht angegeben!"},
                         {"TEST", "U", "009", "User nicht definiert! User im F7-Fenster mit \"Neuen Host anlegen\" anlegen"}};
  for (const Fall& f : faelle) {
    dialogs::reset();
    lang::PrivateScope s;
    lang::declarePrivate("cName", Value(f.name));
    lang::declarePrivate("cArt", Value(f.art));
    lang::declarePrivate("cArtKenn", Value(f.kenn));
    lang::declarePrivate("tfGeaendert", Value(false));
    lang::callFunction("QxMo_BefehlHinzufuegenEnde");
    ASSERT_FALSE(dialogs::messageBoxes().empty()) << f.meldung;
    EXPECT_EQ(dialogs::messageBoxes().back().text, f.meldung);
    EXPECT_FALSE(lang::getVariable("tfGeaendert").isTrue());
  }
  EXPECT_EQ(mon_->lastRec(), 0u);
}

TEST_F(Verwaltung, SwitchingACommandTogglesAndMarksItsTarget) {
  zeile("U", "007", "TEST", 7);
  table::selectArea("MONITOR");
  mon_->goTo(1);
  lang::callFunction("QxMo_BefehlDeaktivieren");
  EXPECT_EQ(mon_->get("AKTIV").asDouble(), 0);
  lang::callFunction("QxMo_BefehlDeaktivieren");
  EXPECT_EQ(mon_->get("AKTIV").asDouble(), 1);
  EXPECT_EQ(INIFind(gespeichert(), Value("USER_AKTIV"), "007").text(), "U");
}

TEST_F(Verwaltung, DeletingBlanksTheRecordOnlyAfterYes) {
  zeile("H", "NACHT");
  lang::setVariable("cArtWahl", Value("H"));
  table::areaByAlias("MOHOST")->goTo(1);
  dialogs::scriptMsgBoxAnswer(Value("N"));
  lang::callFunction("QxMo_BefehlLoeschen");
  mon_->goTo(1);
  EXPECT_EQ(mon_->get("ART").text(), "H");
  dialogs::scriptMsgBoxAnswer(Value("J"));
  lang::callFunction("QxMo_BefehlLoeschen");
  mon_->goTo(1);
  EXPECT_EQ(mon_->get("ART").text(), " ");
  EXPECT_EQ(mon_->lastRec(), 1u);
  EXPECT_EQ(stand("HOSTS_AKTIV", "NACHT"), "U");
}

// A clerk outside the administrators' group changes only his own commands.
TEST_F(Verwaltung, OnlyAdministratorsChangeOtherTargetsCommands) {
  setPublic("cp_sbnr", Value("007"));
  lang::setVariable("tfAdmin", Value(false));
  zeile("U", "008");
  zeile("H", "NACHT");
  zeile("U", "007");
  table::selectArea("MONITOR");
  mon_->goTo(1);
  lang::callFunction("QxMo_BefehlDeaktivieren");
  EXPECT_EQ(mon_->get("AKTIV").asDouble(), 1);
  ASSERT_FALSE(dialogs::messageBoxes().empty());
  EXPECT_NE(dialogs::messageBoxes().back().text.find("Administrator"), std::string::npos);
  lang::setVariable("cArtWahl", Value("H"));
  table::areaByAlias("MOHOST")->goTo(2);
  dialogs::scriptMsgBoxAnswer(Value("J"));
  lang::callFunction("QxMo_BefehlLoeschen");
  mon_->goTo(2);
  EXPECT_EQ(mon_->get("ART").text(), "H");
  lang::setVariable("cArtWahl", Value("U"));
  mon_->goTo(3);
  lang::callFunction("QxMo_BefehlDeaktivieren");
  EXPECT_EQ(mon_->get("AKTIV").asDouble(), 0);
  // The all-users target is the administrators' as well.
  lang::PrivateScope s;
  lang::declarePrivate("cName", Value("TEST"));
  lang::declarePrivate("cArt", Value("A"));
  lang::declarePrivate("cArtKenn", Value(fenster::pad20("ALLE")));
  lang::declarePrivate("tfGeaendert", Value(false));
  lang::callFunction("QxMo_BefehlHinzufuegenEnde");
  EXPECT_NE(dialogs::messageBoxes().back().text.find("Administrator"), std::string::npos);
  EXPECT_EQ(mon_->lastRec(), 3u);
}


TEST_F(Verwaltung, SwitchingAUserOffClearsItsFileAndOnWritesIt) {
  zeile("U", "007");
  lang::setVariable("aMonitorDBI", INISet(lang::getVariable("aMonitorDBI"), Value("USER_AKTIV"), "007", Value("U")));
  QxMo_SchreibeDBI("U", fenster::pad20("007"));
  ASSERT_TRUE(INIReadDBF("QXMONITOR-U-007.DBI", {}, "MO_DBI", "DBTMO_DBI").arr().items.size() > 0);
  pw_->goTop();
  lang::callFunction("QxMo_UserDeaktivieren");
  EXPECT_EQ(INIFind(gespeichert(), Value("USER_AKTIV"), "007").text(), "N");
  EXPECT_TRUE(INIReadDBF("QXMONITOR-U-007.DBI", {}, "MO_DBI", "DBTMO_DBI").arr().items.empty());
  lang::callFunction("QxMo_UserDeaktivieren");
  EXPECT_EQ(INIFind(gespeichert(), Value("USER_AKTIV"), "007").text(), "");
  const Value datei = INIReadDBF("QXMONITOR-U-007.DBI", {}, "MO_DBI", "DBTMO_DBI");
  ASSERT_TRUE(datei.isArray());
  EXPECT_FALSE(datei.arr().items.empty());
  // A host: its own file is cleared.
  zeile("H", "NACHT");
  QxMo_SchreibeDBI("H", fenster::pad20("NACHT"));
  zw_->goTop();
  lang::callFunction("QxMo_HostDeaktivieren");
  EXPECT_EQ(INIFind(gespeichert(), Value("HOSTS_AKTIV"), "NACHT").text(), "N");
  EXPECT_TRUE(INIReadDBF("QXMONITOR-H-NACHT.DBI", {}, "MO_DBI", "DBTMO_DBI").arr().items.empty());
}

TEST_F(Verwaltung, CopyAndPasteGiveIndependentCommandsAndRefuseWrongKinds) {
  setPublic("cp_sbnr", Value("007"));
  lang::callFunction("QxMo_Einfuegen");
  ASSERT_FALSE(dialogs::messageBoxes().empty());
  EXPECT_EQ(dialogs::messageBoxes().back().text, "Kein Befehl in Zwischenablage!");
  QxStrfile("[HAUPTMASKE]\r\nMO_ART=\"USER\"\r\n", QxGetDir("QxMo_Funktion_NURUSER.MSK", "MSK"), false);
  zeile("U", "007", "NURUSER", 0, "[PARAMETER]\r\nA=\"eins\"\r\n");
  table::selectArea("MONITOR");
  mon_->goTo(1);
  lang::callFunction("QxMo_Kopieren");
  EXPECT_EQ(table::areaByAlias("MO_COPY"), nullptr);  // closed again
  pw_->goTo(2);  // 008
  lang::callFunction("QxMo_Einfuegen");
  lang::callFunction("QxMo_Einfuegen");
  ASSERT_EQ(mon_->lastRec(), 3u);
  mon_->goTo(2);
  const auto snr2 = static_cast<std::int64_t>(mon_->get("SNR").asDouble());
  EXPECT_EQ(texte::rtrim(mon_->get("ARTKENN").text()), "008");
  EXPECT_EQ(texte::rtrim(mon_->get("NAME").text()), "NURUSER");
  mon_->goTo(3);
  const auto snr3 = static_cast<std::int64_t>(mon_->get("SNR").asDouble());
  EXPECT_NE(snr2, snr3);
  EXPECT_EQ(DBTRead(snr2, "DBTMONITOR"), DBTRead(snr3, "DBTMONITOR"));
  EXPECT_NE(DBTRead(snr3, "DBTMONITOR").find("eins"), std::string::npos);
  EXPECT_EQ(stand("USER_AKTIV", "008"), "U");
  // A user-only command is not pasted for a host.
  lang::setVariable("cArtWahl", Value("H"));
  lang::callFunction("QxMo_Einfuegen");
  EXPECT_EQ(dialogs::messageBoxes().back().text, "Befehl nicht f\x81r Hosts definiert");
  EXPECT_EQ(mon_->lastRec(), 3u);
  // Copied to a given target: active and without category.
  table::selectArea("MONITOR");
  mon_->goTo(1);
  lang::callFunction("QxMo_KopiereBefehlzuUser", {Value("U"), Value("008")});
  EXPECT_EQ(mon_->recno(), 1u);
  mon_->goTo(4);
  EXPECT_EQ(mon_->get("AKTIV").asDouble(), 1);
  EXPECT_EQ(texte::rtrim(mon_->get("KAT").text()), "");
}

TEST_F(Verwaltung, PendingChangesAndTheHostListsCursor) {
  // 009 has "U" but is no user of PW; the host NACHT has "U".
  EXPECT_TRUE(QxMo_AenderungenVorhanden());
  lang::setVariable("aMonitorDBI", INISet(lang::getVariable("aMonitorDBI"), Value("HOSTS_AKTIV"), "NACHT", Value("")));
  EXPECT_FALSE(QxMo_AenderungenVorhanden());
  EXPECT_TRUE(pw_->eof());  // the scan stops at the end when nothing was found
  lang::setVariable("aMonitorDBI", INISet(lang::getVariable("aMonitorDBI"), Value("USER_AKTIV"), "008", Value("U")));
  EXPECT_TRUE(QxMo_AenderungenVorhanden());
  EXPECT_EQ(texte::rtrim(pw_->get("SBNR").text()), "008");
  lang::declarePrivate("cHostBrowserArtKenn", Value(""));
  for (const auto& [row, kenn] : {std::pair{1u, "NACHT"}, {2u, "TAG"}, {3u, ""}}) {
    zw_->goTo(row);
    QxMo_HostBrowserRefresh();
    EXPECT_EQ(lang::getVariable("cHostBrowserArtKenn").text(), fenster::pad20(kenn)) << row;
  }
}

TEST_F(Verwaltung, AllUsersOffRemoveTheirFilesAndOnWritesThemOnce) {
  zeile("U", "007");
  QxMo_SchreibeDBI("U", fenster::pad20("007"));
  lang::declarePrivate("aMSKVariablen", lang::eval("{NIL, NIL, NIL, 0}"));
  QxMo_DeaktiviereAlleUser();
  EXPECT_EQ(stand("USER_AKTIV", "007"), "N");
  EXPECT_EQ(stand("USER_AKTIV", "008"), "N");
  EXPECT_TRUE(INIReadDBF("QXMONITOR-U-007.DBI", {}, "MO_DBI", "DBTMO_DBI").arr().items.empty());
  lang::setVariable("aMSKVariablen", lang::eval("{NIL, NIL, NIL, 1}"));
  clock_.setAutoAdvance(true);  // the progress window's thread waits on the clock
  dialogs::setConfirmBoxesAtOnce(true);
  QxMo_DeaktiviereAlleUser();
  dialogs::setConfirmBoxesAtOnce(false);
  // The write-all run that follows clears the marks again.
  EXPECT_EQ(INIFind(gespeichert(), Value("USER_AKTIV"), "007").text(), "");
  EXPECT_FALSE(INIReadDBF("QXMONITOR-U-007.DBI", {}, "MO_DBI", "DBTMO_DBI").arr().items.empty());
}

// Mended: the window wrote QxMonitor.DBI whole from its load, losing what
// another instance stored meanwhile; only the window's own changes go in.
TEST_F(Verwaltung, TheWindowsWriteKeepsSettingsStoredMeanwhile) {
  INIWriteDBF(lang::getVariable("aMonitorDBI"), "QxMonitor.DBI", {}, "MO_DBI", "DBTMO_DBI");
  lang::declarePrivate("aMonitorDBIGeladen", einstellungstext::kopie(lang::getVariable("aMonitorDBI")));
  // Another instance: a monitor's first start marks its user current.
  Value fremd = gespeichert();
  fremd = INISet(fremd, Value("USER_AKTIV"), "009", Value(""));
  fremd = INISet(fremd, Value("ADMIN"), "REFRESH-TIME", Value(5));
  INIWriteDBF(fremd, "QxMonitor.DBI", {}, "MO_DBI", "DBTMO_DBI");
  QxMo_UpdateAktiv("U", "007");
  const Value jetzt = gespeichert();
  EXPECT_EQ(INIFind(jetzt, Value("USER_AKTIV"), "007").text(), "U");
  EXPECT_EQ(INIFind(jetzt, Value("USER_AKTIV"), "009").text(), "");
  EXPECT_EQ(INIFindNum(jetzt, Value("ADMIN"), "REFRESH-TIME").asDouble(), 5.0);
  // The window's array is the stored text now.
  EXPECT_EQ(INIFindNum(lang::getVariable("aMonitorDBI"), Value("ADMIN"), "REFRESH-TIME").asDouble(), 5.0);
}

// All commands of one user copied and pasted over another's: twice onto
// the same user leaves one set; a lower-case user number is found again
// in the form the store writes; No changes nothing.
TEST_F(Verwaltung, AUsersCommandsPastedTwiceReplaceTheTargetsOnce) {
  setPublic("cp_sbnr", Value("007"));
  pw_->append();
  pw_->put("SBNR", Value("ab"));
  pw_->unlock();
  zeile("U", "007", "EINS", 1, "[PARAMETER]\r\nA=\"eins\"\r\n");
  zeile("U", "007", "ZWEI");  // no parameter text
  zeile("U", "008", "ALT");
  zeile("H", "NACHT", "HOST");
  lang::callFunction("QxMo_UserPaste");
  EXPECT_EQ(dialogs::messageBoxes().back().text, "Kein User in Zwischenablage!");
  pw_->goTo(2);  // 008 to the clipboard
  lang::callFunction("QxMo_UserCopy");
  EXPECT_EQ(dialogs::messageBoxes().back().text, "User 008   in Zwischenablage kopiert");
  pw_->goTo(1);
  lang::callFunction("QxMo_UserCopy");
  EXPECT_EQ(table::areaByAlias("MO_COPY"), nullptr);
  const auto zaehle = [&](const std::string& ziel) {
    int n = 0;
    for (const std::string& z : ziele()) n += z == ziel ? 1 : 0;
    return n;
  };
  for (const char* antwort : {"N", "J", "J"}) {
    pw_->goTo(3);  // ab
    dialogs::scriptMsgBoxAnswer(Value(antwort));
    lang::callFunction("QxMo_UserPaste");
    EXPECT_EQ(table::areaByAlias("MO_COPY"), nullptr);
    EXPECT_EQ(zaehle("UAB"), std::string(antwort) == "N" ? 0 : 2) << antwort;
  }
  EXPECT_EQ(dialogs::messageBoxes().back().text, "User ab   wurde  mit User 007 \x81" "berschrieben");
  // onto 008: its own command goes, the copies come with chains of their own
  pw_->goTo(2);
  dialogs::scriptMsgBoxAnswer(Value("J"));
  lang::callFunction("QxMo_UserPaste");
  EXPECT_EQ(zaehle("U008"), 2);
  EXPECT_EQ(zaehle("U007"), 2);
  EXPECT_EQ(zaehle("HNACHT"), 1);
  std::vector<std::int64_t> ketten;
  for (std::uint32_t r = 1; r <= mon_->lastRec(); ++r) {
    mon_->goTo(r);
    if (texte::rtrim(mon_->get("ARTKENN").text()) != "008") continue;
    EXPECT_NE(texte::rtrim(mon_->get("NAME").text()), "ALT");
    const auto snr = static_cast<std::int64_t>(mon_->get("SNR").asDouble());
    if (texte::rtrim(mon_->get("NAME").text()) == "ZWEI") {
      EXPECT_EQ(snr, 0);
    } else {
      ketten.push_back(snr);
      EXPECT_NE(DBTRead(snr, "DBTMONITOR").find("eins"), std::string::npos);
    }
  }
  ASSERT_EQ(ketten.size(), 1u);
  mon_->goTo(1);
  EXPECT_NE(ketten[0], static_cast<std::int64_t>(mon_->get("SNR").asDouble()));
  EXPECT_EQ(stand("USER_AKTIV", "008"), "U");
  // A user without commands: the clipboard keeps what it holds.
  pw_->goTo(3);
  lang::callFunction("QxMo_UserCopy");
  pw_->goTo(4);
  pw_->append();
  pw_->put("SBNR", Value("009"));
  pw_->unlock();
  lang::callFunction("QxMo_UserCopy");
  EXPECT_EQ(dialogs::messageBoxes().back().text, "Angew\x84hlter User hat keine Befehle!");
  pw_->goTo(1);
  dialogs::scriptMsgBoxAnswer(Value("J"));
  lang::callFunction("QxMo_UserPaste");
  EXPECT_NE(dialogs::messageBoxes().back().text.find("mit User AB"), std::string::npos);
}

// A new host: its name in upper case, 20 characters, refused when empty,
// in use in any letter case or holding a character of a file name; it
// gets the standard command.  Deleting asks once, by whether it has
// commands, and removes its commands, file and state.
TEST_F(Verwaltung, HostsAreCreatedWithTheirStandardCommandAndDeletedWithAll) {
  for (const char* e : {"   ", "nacht", "Tag  ", "a:b", "server1"}) dialogs::scriptInputAnswer(Value(e));
  lang::callFunction("QxMo_U_ErstelleHost");
  std::vector<std::string> meldungen;
  for (const auto& m : dialogs::messageBoxes()) meldungen.push_back(m.text);
  EXPECT_EQ(std::count(meldungen.begin(), meldungen.end(), "Hostname ung\x81ltig oder bereits vorhanden!"), 4);
  const Value hosts = INIFindArray(gespeichert(), Value("HOSTS"), "HOST-ARRAY");
  ASSERT_EQ(hosts.arr().items.size(), 3u);
  EXPECT_EQ(hosts.arr().items[2].text(), "SERVER1             ");
  ASSERT_EQ(mon_->lastRec(), 1u);
  mon_->goTo(1);
  EXPECT_EQ(ziele(), std::vector<std::string>{"HSERVER1"});
  EXPECT_EQ(texte::rtrim(mon_->get("NAME").text()) + "|" + texte::rtrim(mon_->get("BEFEHL").text()) + "|" +
                texte::rtrim(mon_->get("ZEIT").text()),
            "QxMo_ExtBefehle|QxMo_ExtBefehle|1");
  EXPECT_EQ(stand("HOSTS_AKTIV", "SERVER1"), "");
  // The host with a command: one question, then all of it goes.
  zeile("H", "SERVER1", "ZWEI");
  zeile("H", "TAG", "BLEIBT");
  QxMo_SchreibeDBI("H", fenster::pad20("SERVER1"));
  lang::setVariable("aMonitorDBI", INISet(lang::getVariable("aMonitorDBI"), Value("HOSTS_AKTIV"), "SERVER1", Value("U")));
  const std::size_t vorher = dialogs::messageBoxes().size();
  zw_->goTo(3);
  dialogs::scriptMsgBoxAnswer(Value("J"));
  lang::callFunction("QxMo_U_LoescheHost");
  ASSERT_EQ(dialogs::messageBoxes().size(), vorher + 1);
  EXPECT_NE(dialogs::messageBoxes().back().text.find("Host vollst"), std::string::npos);
  EXPECT_EQ(ziele(), (std::vector<std::string>{" ", " ", "HTAG"}));  // blanked
  EXPECT_TRUE(INIReadDBF("QXMONITOR-H-SERVER1.DBI", {}, "MO_DBI", "DBTMO_DBI").arr().items.empty());
  EXPECT_EQ(INIText(gespeichert()).find("SERVER1"), std::string::npos);
  // Without commands: the plain question; No keeps the host.
  zw_->goTo(1);
  dialogs::scriptMsgBoxAnswer(Value("N"));
  lang::callFunction("QxMo_U_LoescheHost");
  EXPECT_EQ(dialogs::messageBoxes().back().text, "Host wirklich l\x94schen?");
  EXPECT_EQ(INIFindArray(gespeichert(), Value("HOSTS"), "HOST-ARRAY").arr().items.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    zw_->goTo(1);
    dialogs::scriptMsgBoxAnswer(Value("J"));
    lang::callFunction("QxMo_U_LoescheHost");
  }
  EXPECT_TRUE(INIFindArray(gespeichert(), Value("HOSTS"), "HOST-ARRAY").arr().items.empty());
  zw_->goTo(1);
  lang::callFunction("QxMo_U_LoescheHost");
  EXPECT_EQ(dialogs::messageBoxes().back().text, "Kein Host ausgew\x84hlt!");
}

}  // namespace
}  // namespace qx::monitor::test
