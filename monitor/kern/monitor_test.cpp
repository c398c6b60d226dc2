// The monitor object, its command list and its cycle, on a virtual clock.
#include "monitor/kern/monitor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/kern/laden.h"
#include "monitor/kern/monitor_testutil.h"
#include "basics/function/dialogs/dialogs.h"
#include "platform/lang/registry.h"
#include "platform/os/file.h"

namespace {
// The runs of the test command, "<parameter>@HH:MM:SS" each.
std::vector<std::string>& laeufe() {
  static std::vector<std::string> l;
  return l;
}
}  // namespace

QX_FUNCTION(QxMoTest_Lauf) {
  laeufe().push_back((args[0].isText() ? args[0].text() : std::string("?")) + "@" + qx::monitor::jetzt());
  return qx::Value(0);
}
QX_FUNCTION(QxMoTest_Fehler) {
  qx::lang::raiseError(qx::lang::kGenArg, "Argument error", "QXMOTEST_FEHLER");
}

namespace qx::monitor::test {
namespace {

std::string el(const Value& e, std::size_t i) {
  const Value& v = e.arr().items[i];
  return v.isText() ? v.text() : v.isLogical() ? (v.logical() ? ".T." : ".F.") : "?";
}

TEST(MonitorZeile, ALineSplitsIntoKeyValueClauseAndCategory) {
  struct Fall {
    const char* line;
    bool skip;
    const char *key, *value, *clause, *kat;
  };
  const Fall faelle[] = {
      {"QXMO_EMAILGET = 'POST' <<EMAIL>> [10 MIN]", false, "QXMO_EMAILGET", "'POST'", "10 MIN", "EMAIL"},
      // The clause is cut off first: a category behind it is lost.
      {"QXMO_EMAILGET = 'POST' [10 MIN] <<EMAIL>>", false, "QXMO_EMAILGET", "'POST'", "10 MIN", ""},
      {"  rem QxMo_X = 1", true, "", "", "", ""},
      {"//QxMo_X = 1", true, "", "", "", ""},
      {"QxMo_Lauf = \"a<<b\" [START]", false, "QxMo_Lauf", "\"a<<b\"", "START", ""},
      {"QxMo_Copy = \"C:\\\\X//Y\" [08:00] // nachts", false, "QxMo_Copy", "\"C:\\\\X//Y\"", "08:00", ""},
      {"QxMo_X = 1 [08:00 // 09:00]", false, "QxMo_X", "1", "", ""},
      {"nur text", false, "", "nur text", "", ""},
      {"QxMo_X = 1 [offen", false, "QxMo_X", "1", "", ""},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.line);
    const BefehlsZeile z = befehlsZeile(f.line);
    EXPECT_EQ(z.skip, f.skip);
    if (f.skip) continue;
    EXPECT_EQ(z.key, f.key);
    EXPECT_EQ(z.value, f.value);
    EXPECT_EQ(z.clause, f.clause);
    EXPECT_EQ(z.category, f.kat);
  }
}

class Monitor : public MonitorInstallation {
 protected:
  void SetUp() override {
    MonitorInstallation::SetUp();
    laeufe().clear();
  }
  // One cycle (the form already taken over).
  void zyklus(const Value& m) {
    set(m, "oProjekt", Value(true));
    Befehle(m);
  }
  int anzahl(const std::string& para) {
    int n = 0;
    for (const auto& l : laeufe()) n += l.rfind(para + "@", 0) == 0;
    return n;
  }
};

TEST_F(Monitor, InitTakesTheTargetFromTheStartSwitches) {
  setPublic("CP_START", Value("/X=QxMonitorHost()/HOST=lager/USERNR=012"));
  const Value m = newMonitor(Value(3));
  EXPECT_EQ(text(m, "cHost"), "lager");
  EXPECT_EQ(text(m, "cUserNr"), "012");
  EXPECT_EQ(get(m, "nAktiv").asInt(), 3);
  EXPECT_EQ(befehlsDatei(m), "QXMONITOR-H-lager.DBI");
  EXPECT_EQ(get(m, "aLog").arr().items.size(), 11u);
  EXPECT_EQ(get(m, "aLog").arr().items[3].arr().items[1].text(), "QxMonitor_Fehler");
  setPublic("CP_START", Value(""));
  setPublic("cp_sbnr", Value("abc"));
  const Value u = newMonitor();
  EXPECT_EQ(text(u, "cUserNr"), "ABC");
  EXPECT_EQ(get(u, "nAktiv").asInt(), 0);
  EXPECT_EQ(befehlsDatei(u), "QXMONITOR-U-ABC.DBI");
}

TEST_F(Monitor, AttributeLoadReadsTheAdminKeys) {
  befehle("", "LOG-EREIGNIS-AKTIV=\"JA\"\r\nEIGENSCHAFTEN=\"JA\"\r\n");
  Value m = newMonitor();
  AttributeLoad(m);
  EXPECT_TRUE(get(m, "tfLogEreignisAktiv").isTrue());
  EXPECT_FALSE(get(m, "tfLogServerAktiv").isTrue());
  EXPECT_FALSE(get(m, "tfMenuEigenschaften").isTrue());  // only exactly "J"
  EXPECT_EQ(text(m, "cLogDir"), "K:\\QX5\\EMAIL\\LOG\\");
  EXPECT_EQ(text(m, "cLogDirLocal"), "C:\\QX5\\TEMP\\");
  EXPECT_EQ(text(m, "cCommDatei"), "K:\\QX5\\QXMONITOR-U-007.COMM");
  // The tables are closed again.
  EXPECT_EQ(table::areaByAlias("MO_DBI"), nullptr);
  befehle("", "EIGENSCHAFTEN=\"J\"\r\nLOG-DIR=\"K:\\QX5\\LOGS\\\"\r\n");
  AttributeLoad(m);
  EXPECT_TRUE(get(m, "tfMenuEigenschaften").isTrue());
  EXPECT_EQ(text(m, "cLogDir"), "K:\\QX5\\LOGS\\");
  EXPECT_FALSE(has("k/QX5/LOGS"));  // a folder set is not made
}

TEST_F(Monitor, AHostWithoutCommandFileRunsWithTheBuiltInEntriesOnly) {
  setPublic("CP_START", Value("/HOST=LAGER"));
  befehle("QxMoTest_Lauf = 'x' [START]\r\n");  // the clerk's file, not the host's
  const Value m = geladen();
  const Value list = get(m, "aBefehle");
  ASSERT_EQ(list.arr().items.size(), 2u);
  EXPECT_EQ(el(list.arr().items[0], 0), "oQxMonitor:BefehleRefresh");
  EXPECT_EQ(el(list.arr().items[0], 2), "1 MIN");
  EXPECT_EQ(el(list.arr().items[1], 0), "QxMo_HostLogRefresh");
  setPublic("CP_START", Value(""));
}

TEST_F(Monitor, TheLoadBuildsEntriesCategoriesAndMailSlots) {
  befehle("QXMO_EMAILGET = 'POST' <<EMAIL>> [10 MIN]\r\n"
          "REM QxMoTest_Lauf = 'rem'\r\n"
          "QxMoTest_Lauf = 'nur-adm' [START]\r\n"
          "QxMoTest_Lauf = \"S:\\SICH\\<DATKURZ>.ZIP\" <<SOCKET>> [START]\r\n"
          "QxMoTest_Lauf = 'soc' <<SOC>>\r\n"
          "QxMoTest_Lauf = 'filiale <LAPTOP>' <<SOCKETS>>\r\n",
          "REFRESH-TIME=5\r\n",
          "[BEFEHLE-ZUSATZ-0003]\r\nADMAKTIV=1\r\n[POST]\r\nPRIORITAET=2\r\n");
  const Value m = geladen();
  const auto& list = get(m, "aBefehle").arr().items;
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(el(list[0], 2), "5 MIN");
  EXPECT_EQ(el(list[1], 0), "QXMO_EMAILGET");
  EXPECT_EQ(el(list[1], 1), "'POST'");
  EXPECT_EQ(el(list[1], 2), "10 MIN");
  EXPECT_EQ(el(list[1], 3), "");
  EXPECT_EQ(el(list[1], 5), ".T.");
  EXPECT_EQ(el(list[1], 6), "EMAIL");
  // The third line (after a comment) runs only with /ADM.
  EXPECT_EQ(el(list[2], 1), "\"S:\\SICH\\\"+datkurz(cp_datum)+\".ZIP\"");
  EXPECT_EQ(el(list[4], 1), "'filiale 07 '");
  const auto& kats = get(m, "aKategorien").arr().items;
  ASSERT_EQ(kats.size(), 4u);
  EXPECT_EQ(kats[0].arr().items[0].text(), "SYSTEM");
  EXPECT_EQ(kats[1].arr().items[0].text(), "EMAIL");
  EXPECT_EQ(kats[2].arr().items[0].text(), "SOCKET");
  EXPECT_EQ(kats[3].arr().items[0].text(), "SOCKETS");  // SOC was not added
  const auto& mail = get(m, "aEmail").arr().items;
  EXPECT_TRUE(mail[0].isNil());
  ASSERT_TRUE(mail[1].isArray());
  EXPECT_EQ(get(m, "nEmailEinlesenAllgThread").asInt(), 2);
  EXPECT_EQ(get(m, "nAktiv").asInt(), 1);
  EXPECT_NE(log("QxMonitor_Protokoll16.LOG").find("Befehle neu geladen"), std::string::npos);

  setPublic("CP_START", Value("/ADM"));
  EXPECT_EQ(get(geladen(), "aBefehle").arr().items.size(), 6u);
  setPublic("CP_START", Value(""));
}

TEST_F(Monitor, TheCompanysSectionWinsOverTheGeneralOne) {
  speichere("QXMONITOR-U-007.DBI",
            "[BEFEHLE]\r\nQxMoTest_Lauf = 'alle' [START]\r\n[BEFEHLE-FIRMA1]\r\nQxMoTest_Lauf = 'f1' [START]\r\n");
  EXPECT_EQ(el(get(geladen(), "aBefehle").arr().items[1], 1), "'f1'");
  setPublic("cQXFirma", Value("firma1"));  // the folder as held: no match
  EXPECT_EQ(el(get(geladen(), "aBefehle").arr().items[1], 1), "'alle'");
}

TEST_F(Monitor, ClockTimesRunOnceADayAndMissedOnesAreNotCaughtUp) {
  befehle("QxMoTest_Lauf = 'acht' [08:30]\r\n");
  const Value m = geladen();
  zyklus(m);
  uhr(8, 29, 59);
  zyklus(m);
  EXPECT_TRUE(laeufe().empty());
  uhr(8, 31);
  zyklus(m);
  uhr(9, 0);
  zyklus(m);
  EXPECT_EQ(laeufe(), std::vector<std::string>{"acht@08:31:00"});
  naechsterTag(8, 30);
  zyklus(m);
  EXPECT_EQ(anzahl("acht"), 2);
  // Started after the time: not that day.
  uhr(8, 45);
  const Value spaet = geladen();
  uhr(9, 0);
  zyklus(spaet);
  EXPECT_EQ(anzahl("acht"), 2);
}

TEST_F(Monitor, IntervalsCountFromMidnightAndAcrossIt) {
  befehle("QxMoTest_Lauf = 'zehn' [600 MIN]\r\nQxMoTest_Lauf = 'fuenf' [5 MIN]\r\n");
  const Value m = geladen();
  zyklus(m);
  EXPECT_EQ(anzahl("zehn"), 0);
  EXPECT_EQ(anzahl("fuenf"), 1);
  uhr(9, 59, 59);
  zyklus(m);
  EXPECT_EQ(anzahl("zehn"), 0);
  uhr(10, 0);
  zyklus(m);
  EXPECT_EQ(anzahl("zehn"), 1);
  EXPECT_EQ(el(eintrag(m, "QxMoTest_Lauf"), 4), "10:00:00");
  // 5 MIN last run at 23:58:00: due at 00:03:00, not at 00:02:59.
  uhr(23, 58);
  zyklus(m);
  const int vorher = anzahl("fuenf");
  naechsterTag(0, 2, 59);
  zyklus(m);
  EXPECT_EQ(anzahl("fuenf"), vorher);
  uhr(0, 3);
  zyklus(m);
  EXPECT_EQ(anzahl("fuenf"), vorher + 1);
}

TEST_F(Monitor, DaysPlansStartAndQuitClauses) {
  // 16.12.2026 is a Wednesday.
  befehle("QxMoTest_Lauf = 'mo-di' [08:00 TG=MO TG=DI]\r\n"
          "QxMoTest_Lauf = 'nicht-mi' [1 MIN NO-TAG=MI]\r\n"
          "QxMoTest_Lauf = 'mi' [1 MIN TG=MI]\r\n"
          "QxMoTest_Lauf = 'start' [START]\r\n"
          "QxMoTest_Lauf = 'quit' [QUIT]\r\n"
          "QxMoTest_Lauf = 'plan' [PLAN-BUERO]\r\n",
          "", "[PLAN-BUERO]\r\nMITTWOCH={{\"08:00\",\"12:00\",30},{1,2,3}}\r\n");
  const Value m = geladen();
  uhr(9, 10);
  zyklus(m);
  uhr(9, 40);
  zyklus(m);
  uhr(9, 41);
  zyklus(m);
  uhr(12, 1);
  zyklus(m);
  EXPECT_EQ(anzahl("mo-di"), 0);
  EXPECT_EQ(anzahl("nicht-mi"), 0);
  EXPECT_EQ(anzahl("mi"), 4);
  EXPECT_EQ(anzahl("start"), 1);
  EXPECT_EQ(anzahl("quit"), 4);
  EXPECT_EQ(anzahl("plan"), 2);  // 09:10 and 09:41, not 09:40, not after 12:00
}

// Two program instances of one clerk: the jobs run once for the clerk, in
// the instance that holds the clerk's job lock; the other takes over when
// the first ends, without running the start jobs again.
TEST_F(Monitor, TwoInstancesOfOneClerkRunEachJobOnce) {
  befehle("QxMoTest_Lauf = 'start' [START]\r\nQxMoTest_Lauf = 'minute' [1 MIN]\r\n");
  Value eins = geladen();
  Value zwei = geladen();
  for (int minute = 0; minute < 3; ++minute) {
    uhr(9, minute);
    zyklus(eins);
    zyklus(zwei);
  }
  EXPECT_EQ(anzahl("start"), 1);
  EXPECT_EQ(anzahl("minute"), 3);
  // The lock is a byte-range lock on the clerk's lock file: others see it.
  std::error_code ec;
  os::File f = os::File::open("K:\\QX5\\QXMONITOR-U-007.LCK", os::Access::ReadWrite, os::Share::Shared,
                              os::Disposition::OpenExisting, ec);
  ASSERT_TRUE(f.isOpen());
  EXPECT_FALSE(f.canLock(0, 1, os::LockKind::Write));
  EXPECT_NE(log("QxMonitor_Protokoll16.LOG").find("Befehle von QXMONITOR-U-007 laufen in einer anderen Instanz"),
            std::string::npos)
      << log("QxMonitor_Protokoll16.LOG");
  // The first instance ends: the second runs the minute's job on, the start
  // job not again.
  eins = Value();
  setPublic("oQxMonitor", zwei);
  uhr(9, 3);
  zyklus(zwei);
  uhr(9, 4);
  zyklus(zwei);
  EXPECT_EQ(anzahl("start"), 1);
  EXPECT_EQ(anzahl("minute"), 5);
  // Another clerk's instance has its own lock and runs its own jobs.
  speichere("QXMONITOR-U-008.DBI", "[ADMIN]\r\n[BEFEHLE]\r\nQxMoTest_Lauf = 'acht' [START]\r\n");
  setPublic("cp_sbnr", Value("008"));
  setPublic("CP_START", Value("/USERNR=008"));
  Value anderer = geladen();
  zyklus(anderer);
  EXPECT_EQ(anzahl("acht"), 1) << text(anderer, "cUserNr");
}

// Two instances started together, the second a cycle behind (its first
// cycle comes only after the first instance has run the jobs and ended):
// it goes on from what the first did, kept in the clerk's lock file, and
// runs neither the start job nor the minute's job again before its time.
// An instance begun later is a new load: its start job runs.
TEST_F(Monitor, AnInstanceACycleBehindGoesOnFromWhatTheOtherDid) {
  befehle("QxMoTest_Lauf = 'start' [START]\r\nQxMoTest_Lauf = 'minute' [1 MIN]\r\n");
  uhr(9, 0);
  Value eins = geladen();
  Value zwei = geladen();
  zyklus(eins);
  EXPECT_EQ(anzahl("start"), 1);
  EXPECT_EQ(anzahl("minute"), 1);
  eins = Value();
  setPublic("oQxMonitor", zwei);
  uhr(9, 0, 30);
  zyklus(zwei);
  EXPECT_EQ(anzahl("start"), 1);
  EXPECT_EQ(anzahl("minute"), 1);
  uhr(9, 1);
  zyklus(zwei);
  EXPECT_EQ(anzahl("minute"), 2);
  zwei = Value();
  uhr(9, 5);
  Value drei = geladen();
  zyklus(drei);
  EXPECT_EQ(anzahl("start"), 2);
  EXPECT_EQ(anzahl("minute"), 3);
}

TEST_F(Monitor, AHaltedMonitorLoadsButRunsNothing) {
  befehle("QxMoTest_Lauf = 'start' [START]\r\n");
  Value m = newMonitor(Value(2));
  setPublic("oQxMonitor", m);
  set(m, "oProjekt", Value(true));
  EXPECT_TRUE(Befehle(m).isNumber());
  EXPECT_TRUE(get(m, "aBefehle").isArray());
  EXPECT_TRUE(laeufe().empty());
}

TEST_F(Monitor, TheFirstCyclesWaitThreeSecondsAndTheMessageTableIsMade) {
  befehle("QxMoTest_Lauf = 'start' [START]\r\n");
  Value m = newMonitor();
  setPublic("oQxMonitor", m);
  Befehle(m);
  EXPECT_TRUE(get(m, "aBefehle").isNil());
  uhr(8, 0, 3);
  Befehle(m);
  EXPECT_EQ(anzahl("start"), 1);
  EXPECT_TRUE(has("k/QX5/QXWait_007.DBF"));
  EXPECT_TRUE(has("k/QX5/QxWait_007_.DBF"));
}

TEST_F(Monitor, UnknownAndFailingCommandsAreLoggedAndTheCycleGoesOn) {
  befehle("QxMo_GibtEsNicht = 1 [START]\r\nQxMoTest_Fehler = 1 [START]\r\nQxMoTest_Lauf = 'danach' [START]\r\n");
  const Value m = geladen();
  zyklus(m);
  EXPECT_EQ(anzahl("danach"), 1);
  const std::string fehler = log("QxMonitor_Fehler16.LOG");
  EXPECT_NE(fehler.find("Funktion QxMo_GibtEsNicht nicht vorhanden !"), std::string::npos) << fehler;
  EXPECT_NE(fehler.find("QxMoTest_Fehler(1)"), std::string::npos) << fehler;
  // Each runs once: the unknown command is not logged again every pass.
  zyklus(m);
  EXPECT_EQ(fehler, log("QxMonitor_Fehler16.LOG"));
}

TEST_F(Monitor, ARefreshReloadsOnlyWhenTheTableChangedAndKeepsTheMarks) {
  befehle("QxMoTest_Lauf = 'zwei' [2 MIN]\r\nQxMoTest_Lauf = 'einmal' [START]\r\nQxMoTest_Lauf = 'ohne'\r\n");
  const Value m = geladen();
  zyklus(m);
  EXPECT_EQ(anzahl("zwei"), 1);
  EXPECT_EQ(anzahl("ohne"), 1);
  const Value before = get(m, "aBefehle");
  uhr(8, 0, 30);
  BefehleRefresh(m);
  EXPECT_TRUE(get(m, "aBefehle").arr().items.size() == before.arr().items.size() &&
              get(m, "aBefehle").arrayRef() == before.arrayRef());  // nothing changed: no reload
  // Another target's file is written: the table's stamp changes.
  speichere("QXMONITOR-U-099.DBI", "[BEFEHLE]\r\n");
  BefehleRefresh(m);
  ASSERT_NE(get(m, "aBefehle").arrayRef(), before.arrayRef());
  zyklus(m);
  // The interval command keeps its last run; the line without clause is
  // not loaded again; START runs again after the load.
  EXPECT_EQ(anzahl("zwei"), 1);
  EXPECT_EQ(anzahl("ohne"), 1);
  EXPECT_EQ(anzahl("einmal"), 2);
  uhr(8, 2);
  zyklus(m);
  EXPECT_EQ(anzahl("zwei"), 2);
}

TEST_F(Monitor, AReloadKeepsQueuedMailRequests) {
  befehle("QXMO_EMAILGET = 'POST' [10 MIN]\r\n", "", "[POST]\r\nPRIORITAET=3\r\n");
  const Value m = geladen();
  const Value queue = get(m, "aEmail").arr().items[2].arr().items[1];
  queue.arr().items.push_back(Value::array({Value("GET"), Value("POST")}));
  befehle("QxMoTest_Lauf = 'neu' [10 MIN]\r\n");
  BefehleLoad(m, false);
  const Value slot = get(m, "aEmail").arr().items[2];
  ASSERT_TRUE(slot.isArray());
  ASSERT_EQ(slot.arr().items[1].arr().items.size(), 1u);
  EXPECT_EQ(slot.arr().items[1].arr().items[0].arr().items[0].text(), "GET");
}

TEST_F(Monitor, TheDayChangeMovesTheWorkingDateOnlyFromThePreviousDay) {
  befehle("QxMoTest_Lauf = 'x' [1 MIN]\r\n");
  const Value m = geladen();
  naechsterTag(0, 1);
  zyklus(m);
  EXPECT_EQ(publicText("cp_datum"), "17.12.2026");
  setPublic("cp_datum", Value("01.12.2026"));  // the clerk chose a date
  naechsterTag(0, 1);
  zyklus(m);
  EXPECT_EQ(publicText("cp_datum"), "01.12.2026");
}

TEST_F(Monitor, CategoriesSwitchOnAndOff) {
  befehle("QxMoTest_Lauf = 's' <<SOCKET>> [QUIT]\r\n");
  const Value m = geladen();
  EXPECT_EQ(BefehlsKatAktiv(m, "SOCKET", Value()), 0);
  zyklus(m);
  EXPECT_EQ(anzahl("s"), 0);
  EXPECT_EQ(BefehlsKatAktiv(m, "SOCKET", Value()), 0);
  zyklus(m);
  EXPECT_EQ(anzahl("s"), 1);
  EXPECT_EQ(BefehlsKatAktiv(m, "GIBTS", Value()), -1);
  EXPECT_EQ(lang::eval("oQxMonitor:BefehlsKatAktiv('SOCKET', .F.)").asInt(), 0);
  EXPECT_EQ(el(eintrag(m, "QxMoTest_Lauf"), 5), ".F.");
}

TEST_F(Monitor, SuspendingReadingInTouchesOnlyUsedSlots) {
  befehle("QXMO_EMAILGET = 'POST' [10 MIN]\r\n");
  const Value m = geladen();
  setzeEinlesenGlobal(m, true);
  const auto& slots = get(m, "aEmail").arr().items;
  EXPECT_TRUE(slots[0].arr().items[2].isTrue());
  for (std::size_t i = 1; i < 5; ++i) EXPECT_TRUE(slots[i].isNil());
}

TEST_F(Monitor, SavingThePersonalSettingsKeepsANewerCompiledFile) {
  befehle("QxMoTest_Lauf = 'alt' [START]\r\n");
  const Value m = geladen();
  set(m, "aUserDBI", INISet(get(m, "aUserDBI"), Value("PARAMETER"), "WAIT-WAVAKTIV", Value("N")));
  befehle("QxMoTest_Lauf = 'neu' [START]\r\n");  // recompiled meanwhile
  saveUserDBI(m);
  lang::callFunction("opendbf", {Value("QXMO_DBI")});
  lang::callFunction("opendbf", {Value("QXMO_DBI_")});
  const Value stored = INIReadDBF("QXMONITOR-U-007.DBI", {}, "MO_DBI", "DBTMO_DBI");
  EXPECT_EQ(INIFind(stored, Value("PARAMETER"), "WAIT-WAVAKTIV").text(), "N");
  EXPECT_EQ(INIFindOhne(stored, Value("BEFEHLE"), "QxMoTest_Lauf"), "'neu' [START]");
}

TEST_F(Monitor, ThePassVariablesDescribeTheRunningCommand) {
  befehle("QxMoTest_Lauf = cBefehl + '|' + cBefehlUhr + '|' + cRun [2 MIN]\r\n");
  const Value m = geladen();
  zyklus(m);
  ASSERT_EQ(laeufe().size(), 1u);
  EXPECT_EQ(laeufe()[0], "QxMoTest_Lauf|       120|QxMoTest_Lauf(cBefehl + '|' + cBefehlUhr + '|' + cRun)@08:00:00");
}

}  // namespace
}  // namespace qx::monitor::test

namespace qx::monitor::test {
namespace {

class MonitorOhneTabelle : public MonitorInstallation {};

// The monitor starts in every program instance: a missing table shows no
// box, the monitor runs without commands and says why in its error list.
TEST_F(MonitorOhneTabelle, AMissingTableIsLoggedNotShown) {
  std::filesystem::remove(native("k/QX5/QXMO_DBI.DBF"));
  const Value m = newMonitor();
  AttributeLoad(m);
  EXPECT_TRUE(dialogs::messageBoxes().empty());
  EXPECT_TRUE(get(m, "aUserDBI").arr().items.empty());
  EXPECT_NE(log("QxMonitor_Fehler16.LOG").find("QXMO_DBI ist nicht zu \x94" "ffnen"), std::string::npos);
}

TEST_F(MonitorOhneTabelle, AMissingIndexIsBuilt) {
  befehle("QxMoTest_Lauf = 'x' [START]\r\n", "REFRESH-TIME=7\r\n");
  std::filesystem::remove(native("k/QX5/QXMO_DBI.NTX"));
  const Value m = newMonitor();
  AttributeLoad(m);
  EXPECT_TRUE(has("k/QX5/QXMO_DBI.NTX"));
  EXPECT_EQ(INIFindNum(get(m, "aUserDBI"), Value("ADMIN"), "REFRESH-TIME").asInt(), 7);
}

}  // namespace
}  // namespace qx::monitor::test
