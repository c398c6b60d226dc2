// The host command file, the order import window, the mail intake and the
// calendar autostart.  Main, the outside import and intake functions and
// the message table are stand-ins that record their calls.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/appshell_services.h"
#include "monitor/kern/monitor_testutil.h"
#include "monitor/kern/start.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/table/workarea.h"
#include "qxfibu/befehle/host.h"

namespace qx::fibu::befehle::test {
namespace {

using monitor::set;
using monitor::test::MonitorInstallation;

std::vector<std::string>& aufrufe() {
  static std::vector<std::string> a;
  return a;
}
std::string argText(lang::Args& a) {
  std::string out;
  for (std::size_t i = 0; i < a.size(); ++i) out += (i ? "," : "") + (a[i].isText() ? a[i].text() : a[i].isNil() ? "nil" : "?");
  return out;
}
Value probe(lang::Args& a) {
  aufrufe().push_back("probe(" + argText(a) + ")");
  return Value(0);
}
Value mainStandIn(lang::Args& a) {
  aufrufe().push_back("Main " + argText(a) + (publicValue("IniMacroAufruf").isTrue() ? " makro" : " ohne-makro"));
  return Value();
}
Value waitStandIn(lang::Args& a) {
  aufrufe().push_back("Wait " + argText(a));
  return Value();
}
Value leer(lang::Args&) { return Value(); }

class Host : public MonitorInstallation {
 protected:
  void SetUp() override {
    MonitorInstallation::SetUp();
    aufrufe().clear();
    for (const char* n : {"Main", "QxWait_OpenDBF", "QxMo_Probe", "QXCImportZentraleMonitor", "EmailEinlesen"}) {
      const lang::FunctionEntry* e = lang::findFunction(n);
      gesichert_.push_back({n, e ? std::optional<lang::FunctionEntry>(*e) : std::nullopt});
    }
    lang::registerFunction("Main", &mainStandIn, "QXFWIN");
    lang::registerFunction("QxWait_OpenDBF", &waitStandIn, "QXVYKMONITOR");
    lang::registerFunction("QxMo_Probe", &probe, "QXFWIN");
    setPublic("cQXLaufwerk", Value("K:"));
    setPublic("cQXFirma", Value("FIRMA2"));
    setPublic("CP_SBSNR", Value("007"));
    setPublic("cQXTemp", Value("C:\\QX5\\TEMP\\"));
    setPublic("CP_START", Value(""));
    setPublic("IniMacroAufruf", Value(true));
    befehle("");
    mon_ = geladen();
    set(mon_, "cUserNr", Value("007  "));
  }
  void TearDown() override {
    // Stand-ins of functions the system lacks stay registered (the
    // registry keeps every name); the others get their own back.
    for (auto& [name, e] : gesichert_)
      if (e) lang::registerFunction(name, e->fn, e->module);
    MonitorInstallation::TearDown();
  }
  std::string protokoll() { return log("QxMonitor_Protokoll16.LOG"); }
  std::string fehler() { return log("QxMonitor_Fehler16.LOG"); }
  std::vector<std::pair<std::string, std::optional<lang::FunctionEntry>>> gesichert_;
  Value mon_;
};

TEST_F(Host, TheCommandFileRunsItsAdmittedLinesOnce) {
  const std::string datei = monitor::hostKommandoDatei("NACHT");
  set(mon_, "cCommDatei", Value(datei));
  EXPECT_EQ(lang::eval("QxMo_ExtBefehle()").asInt(), 0);  // no file: nothing
  write("k/QX5/QXMONITOR-H-NACHT.COMM",
        "QxMo_Probe('eins')\r\n\r\nFErase('K:\\QX5\\FIRMA1\\QXKTO.DBF')\r\nQxMo_Probe(\"zwei\", 3)\r\n"
        "QxMo_Probe(cQXLaufwerk)\r\nQxMo_Probe('drei')");
  lang::eval("QxMo_ExtBefehle()");
  EXPECT_EQ(aufrufe(), (std::vector<std::string>{"probe(eins)", "probe(zwei,?)", "probe(drei)"}));
  EXPECT_FALSE(has("k/QX5/QXMONITOR-H-NACHT.COMM"));
  // Lines that are no monitor command with literal arguments do not run.
  EXPECT_NE(fehler().find("QxMo_ExtBefehle: FErase('K:\\QX5\\FIRMA1\\QXKTO.DBF') nicht zugelassen"), std::string::npos);
  EXPECT_NE(fehler().find("QxMo_ExtBefehle: QxMo_Probe(cQXLaufwerk) nicht zugelassen"), std::string::npos);
  // The file was taken: a second call runs nothing; an empty file is removed.
  aufrufe().clear();
  lang::eval("QxMo_ExtBefehle()");
  write("k/QX5/QXMONITOR-H-NACHT.COMM", "");
  lang::eval("QxMo_ExtBefehle()");
  EXPECT_TRUE(aufrufe().empty());
  EXPECT_FALSE(has("k/QX5/QXMONITOR-H-NACHT.COMM"));
}

TEST_F(Host, TheOrderImportRunsPerCompanyOutsideItsNightWindow) {
  struct Fall {
    const char* zeit;
    bool gesperrt;
  } faelle[] = {{"22:25:00", false}, {"22:25:01", true}, {"22:30:00", true}, {"22:59:59", true}, {"23:00:00", false}};
  for (const Fall& f : faelle) EXPECT_EQ(auftragsImportGesperrt(f.zeit), f.gesperrt) << f.zeit;
  // The import function is not there: the log line, no run.
  if (!lang::isFunction("QXCImportZentraleMonitor")) {
    lang::eval("QxMo_AuftragsImport({1, 3})");
    EXPECT_TRUE(aufrufe().empty());
    EXPECT_NE(protokoll().find("QxMo_Auftragsimport: Funktion QXCImportZentraleMonitor nicht vorhanden !"), std::string::npos);
  }
  lang::registerFunction("QXCImportZentraleMonitor", &leer, "QXFWIN");
  uhr(22, 30);
  lang::eval("QxMo_AuftragsImport({1, 3})");
  EXPECT_TRUE(aufrufe().empty());
  uhr(23, 0);
  lang::eval("QxMo_AuftragsImport({1, 3})");
  const std::string zeile = "/S=QXCImportZentraleMonitor()/D=K:/P=007/TEMP=C:\\QX5\\TEMP\\";
  EXPECT_EQ(aufrufe(), (std::vector<std::string>{"Main " + zeile + "/F=FIRMA1/MO-START=1 ohne-makro", "Wait 007",
                                                 "Main " + zeile + "/F=FIRMA3/MO-START=1 ohne-makro", "Wait 007"}));
  EXPECT_TRUE(publicValue("IniMacroAufruf").isTrue());
  EXPECT_NE(protokoll().find("QxMo_Auftragsimport ausgeführt"), std::string::npos);
}

TEST_F(Host, TheMailIntakeRunsInsideTheInstanceWithItsTextsAsLiterals) {
  lang::eval("QxMo_EmailEinlesen('K:\\POST\\', 'x')");
  EXPECT_NE(protokoll().find("QxMo_EmailEinlesen: Keine Emails vorhanden"), std::string::npos);
  write("k/POST/E0001.INI", "[EMAIL]\r\n");
  if (!lang::isFunction("EmailEinlesen")) {
    lang::eval("QxMo_EmailEinlesen('K:\\POST\\', 'x')");
    EXPECT_NE(protokoll().find("QxMo_EmailEinlesen: Funktion EmailEinlesen nicht vorhanden !"), std::string::npos);
    EXPECT_TRUE(aufrufe().empty());
  }
  lang::registerFunction("EmailEinlesen", &leer, "QXFWIN");
  lang::eval("QxMo_EmailEinlesen('K:\\POST\\', \"a'b\")");
  lang::eval("QxMo_EmailEinlesen('K:\\POST\\', 'c', 3)");
  ASSERT_EQ(aufrufe().size(), 4u);
  // The text with a quote reaches the intake as one literal.
  EXPECT_EQ(aufrufe()[0], "Main /S=EmailEinlesen(\"K:\\POST\\\", \"a'b\")/D=K:/P=007/MO-START=1/F=FIRMA2 ohne-makro");
  EXPECT_EQ(aufrufe()[1], "Wait 007");
  EXPECT_EQ(aufrufe()[2], "Main /S=EmailEinlesen(\"K:\\POST\\\", \"c\")/D=K:/P=007/MO-START=1/F=FIRMA3 ohne-makro");
  EXPECT_TRUE(publicValue("IniMacroAufruf").isTrue());
  // A host instance opens no message table.
  aufrufe().clear();
  set(mon_, "cHost", Value("NACHT"));
  lang::eval("QxMo_EmailEinlesen('K:\\POST\\', 'c')");
  EXPECT_EQ(aufrufe().size(), 1u);
}

}  // namespace
}  // namespace qx::fibu::befehle::test

namespace qx::fibu::befehle::test {
namespace {

TEST_F(Host, TheCalendarAutostartSetsItsPageAndOpensTheTask) {
  setPublic("CP_SBNR", Value("007"));
  lang::eval("QxMo_TermAuto()");
  EXPECT_NE(protokoll().find("QxMo_TermAuto: Terminkalender Autostart nicht gesetzt"), std::string::npos);
  befehle("", "", "[PARAMETER]\r\nTERM-SB=\"012\"\r\n");
  mon_ = geladen();
  struct Fall {
    const char* maske;
    const char* nr;
  } faelle[] = {{"07", "7"}, {"123", "3"}, {"", "3"}, {"3 ", "3"}};
  write("k/QX5/FIRMA1/QxTermin_User_007.DBI", "[PARAMETER]\r\nAKTUELLE-NR=3\r\n");
  for (const Fall& f : faelle) {
    write("k/QX5/FIRMA1/QxTermin_User_007.DBI",
          std::string("[PARAMETER]\r\nAKTUELLE-NR=3\r\nAUTOSTART-MSK=\"") + f.maske + "\"\r\n");
    lang::eval("QxMo_TermAuto()");
    EXPECT_EQ(INIFindOhne(INIRead("K:\\QX5\\FIRMA1\\QxTermin_User_007.DBI"), Value("PARAMETER"), "AKTUELLE-NR"), f.nr)
        << f.maske;
  }
  lang::registerFunction("QxTermin", &leer, "QXFWIN");
  dialogs::reset();
  lang::eval("QxMo_TermAuto()");
  ASSERT_EQ(dialogs::taskStarts().size(), 1u);
  const std::string zeile = dialogs::taskStarts()[0].startLine;
  EXPECT_EQ(zeile.substr(0, zeile.find("/UEB=")), "/D=K:/F=FIRMA2/S=QxTermin(\"012\")/P=007");
  EXPECT_NE(protokoll().find("QxMo_TermAuto: Terminkalender geöffnet"), std::string::npos);
}

TEST_F(Host, TheLoopIntervalOfTheRunningForm) {
  lang::ArgList none{};
  const Value form = lang::findClass("MVProjekt")->newObject(none.args());
  setPublic("oProjekt", form);
  lang::objectSet(form, "nLoopInterval", Value(10));
  lang::eval("QxMo_TaskZyklusZeit(0)");
  EXPECT_EQ(lang::objectGet(form, "nLoopInterval").asInt(), 10);
  lang::eval("QxMo_TaskZyklusZeit(4)");
  EXPECT_EQ(lang::objectGet(form, "nLoopInterval").asInt(), 200);
  setPublic("oProjekt", Value());
}

// The developer's test boxes: "stop", then the current customer's name;
// without a customer table the second box is empty, and a table the
// command did not open stays open.
TEST_F(Host, TheSecondTestShowsStopAndTheCurrentCustomer) {
  auto boxen = [] {
    std::vector<std::string> t;
    for (const auto& b : dialogs::messageBoxes()) t.push_back(b.text);
    return t;
  };
  dialogs::reset();
  lang::eval("QxMo_Test2()");
  EXPECT_EQ(boxen(), (std::vector<std::string>{"stop", ""}));
  table::createTable("K:\\QX5\\FIRMA1\\QXKUNDE.DBF", {{"KNR", 'C', 5, 0}, {"NAME1", 'C', 40, 0}});
  table::WorkArea* k = table::useArea(true, "", "K:\\QX5\\FIRMA1\\QXKUNDE.DBF", "KUNDE", true);
  for (const char* n : {"Adler GmbH", "Berger KG"}) {
    k->append();
    k->put("NAME1", Value(n));
    k->unlock();
  }
  k->goTo(2);
  dialogs::reset();
  lang::eval("QxMo_Test2()");
  EXPECT_EQ(boxen(), (std::vector<std::string>{"stop", "Berger KG"}));
  EXPECT_NE(table::areaByAlias("KUNDE"), nullptr);
}

}  // namespace
}  // namespace qx::fibu::befehle::test
