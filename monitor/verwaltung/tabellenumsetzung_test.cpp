// The conversion of the old command table: commands with their parameter
// texts, the built-in user commands left out, the hosts and their states,
// and one conversion only when two instances start at once.
#include <gtest/gtest.h>

#include <thread>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/memokette.h"
#include "monitor/kern/monitor_testutil.h"
#include "monitor/kern/texte.h"
#include "monitor/verwaltung/umsetzung.h"

namespace qx::monitor::test {
namespace {

// Builds an old company folder (ALT) with a command table and its memo table next to an empty new
// pair, all below the test's temporary folder, which the K: paths lead to. A test fills the old
// table with alt(), opens the new one with oeffnen() and then runs dbfUmsetzen, which looks for
// the alias MONITOR.
class Tabellenumsetzung : public MonitorInstallation {
 protected:
  void SetUp() override {
    MonitorInstallation::SetUp();
    std::filesystem::create_directories(tmp_ / "k/QX5/ALT");
    table::createTable(kAlt, {{"EBENE", 'C', 1, 0}, {"OBER_KAT", 'C', 21, 0}, {"KEY", 'C', 10, 0},
                              {"KAT", 'C', 21, 0}, {"BEFEHL", 'C', 40, 0}, {"NAME", 'C', 40, 0},
                              {"ZEIT", 'C', 40, 0}, {"FIRMA", 'N', 3, 0}, {"AKTIV", 'N', 1, 0}, {"PARA", 'N', 10, 0}});
    table::createTable("K:\\QX5\\ALT\\QXMONITOR_.DBF", {{"DATSVOR", 'N', 10, 0}, {"DATSZUR", 'N', 10, 0}, {"INHALT", 'C', 64, 0}});
    // Left empty on purpose: the conversion does nothing once this table has a record.
    table::createTable("K:\\QX5\\QXMONITOR.DBF", {{"ART", 'C', 1, 0},    {"ARTKENN", 'C', 20, 0}, {"NAME", 'C', 30, 0},
                                                  {"BEFEHL", 'C', 40, 0}, {"BEZ", 'C', 60, 0},     {"ZEIT", 'C', 40, 0},
                                                  {"FIRMA", 'N', 3, 0},   {"AKTIV", 'N', 1, 0},    {"KAT", 'C', 20, 0},
                                                  {"SNR", 'N', 10, 0},    {"KEY", 'C', 20, 0}});
    table::createTable("K:\\QX5\\QXMONITOR_.DBF", {{"DATSVOR", 'N', 10, 0}, {"DATSZUR", 'N', 10, 0}, {"INHALT", 'C', 64, 0}});
    // The mask files give the parameter names of a command, and old values are matched to them by
    // position. QXMO_IFFILEEMAILSEND has three names, QXMO_TESTLAUF one.
    QxStrfile("[HAUPTMASKE]\r\nMO_PARAMETER={\"DATEI\",\"EMPFADRESSE\",\"BETREFF\"}\r\n",
              QxGetDir("QxMo_Funktion_QXMO_IFFILEEMAILSEND.MSK", "MSK"), false);
    QxStrfile("[HAUPTMASKE]\r\nMO_PARAMETER={\"TEXT\"}\r\n", QxGetDir("QxMo_Funktion_QXMO_TESTLAUF.MSK", "MSK"), false);
    // Maps the old command name QxTestAlt to QXMO_TESTLAUF, so the tests can tell the new NAME
    // from the unchanged BEFEHL.
    QxStrfile("[BEFEHLE-UMSETZ]\r\nQxTestAlt=\"QXMO_TESTLAUF\"\r\n", QxGetDir("QxMonitor.INI"), false);
    lang::callFunction("opendbf", {Value("QXMO_DBI")});
    lang::callFunction("opendbf", {Value("QXMO_DBI_")});
    scope_ = std::make_unique<lang::PrivateScope>();
    // Starts with an old host list and a state for a host B that no old record mentions. The
    // conversion must replace the list but leave that state alone.
    lang::declarePrivate("aMonitorDBI", INIRead("[HOSTS]\r\nHOST-ARRAY={\"FRUEHER\"}\r\n[HOSTS_AKTIV]\r\nB=\"N\"\r\n"));
  }
  // The private variables go first, while the installation they were declared in still stands.
  void TearDown() override {
    scope_.reset();
    MonitorInstallation::TearDown();
  }
  // Appends one record to the old table. The parameter text goes into the memo table first,
  // because its number is needed for PARA; 0 stands for no text. Both areas are closed again, so
  // the conversion can open the files under its own aliases.
  void alt(const std::string& ebene, const std::string& ober, const std::string& key, const std::string& kat,
           const std::string& befehl = "", const std::string& para = "", int aktiv = 1, const std::string& zeit = "") {
    table::WorkArea* d = table::useArea(true, "", "K:\\QX5\\ALT\\QXMONITOR_.DBF", "DBTALTW", true);
    const std::int64_t snr = para.empty() ? 0 : dbtwrite(0, "DBTALTW", "", para);
    table::closeArea();
    table::WorkArea* a = table::useArea(true, "", kAlt, "ALTW", true);
    a->append();
    for (const auto& [f, v] : std::vector<std::pair<const char*, std::string>>{
             {"EBENE", ebene}, {"OBER_KAT", ober}, {"KEY", key}, {"KAT", kat}, {"BEFEHL", befehl}, {"NAME", "alt " + befehl},
             {"ZEIT", zeit}})
      a->put(f, Value(v));
    a->put("AKTIV", Value(aktiv));
    a->put("PARA", Value(static_cast<double>(snr)));
    a->unlock();
    table::closeArea();
    (void)d;
  }
  // Opens the memo table first, so that MONITOR is the current area afterwards and its pointer is
  // returned.
  table::WorkArea* oeffnen() {
    table::useArea(true, "", "K:\\QX5\\QXMONITOR_.DBF", "DBTMONITOR", true);
    return table::useArea(true, "", "K:\\QX5\\QXMONITOR.DBF", "MONITOR", true);
  }
  struct Zeile {
    std::string art, kenn, name, befehl, bez, para, zeit, key;
  };
  // Reads the rows in record order, which is the order in which the conversion appended them. The
  // parameter text is fetched through SNR, so the area DBTMONITOR must still be open.
  std::vector<Zeile> zeilen(table::WorkArea* m) {
    std::vector<Zeile> z;
    for (std::uint32_t r = 1; r <= m->lastRec(); ++r) {
      m->goTo(r);
      const auto t = [&](const char* f) { return texte::rtrim(m->get(f).text()); };
      z.push_back({t("ART"), t("ARTKENN"), t("NAME"), t("BEFEHL"), t("BEZ"),
                   DBTRead(static_cast<std::int64_t>(m->get("SNR").asDouble()), "DBTMONITOR"), t("ZEIT"), t("KEY")});
    }
    return z;
  }
  // Returns "(nil)" for a missing entry, so that it differs from an empty text in a failure
  // message.
  std::string stand(const char* s, const char* k) {
    const Value v = INIFind(lang::getVariable("aMonitorDBI"), Value(s), k);
    return v.isText() ? v.text() : "(nil)";
  }
  static constexpr const char* kAlt = "K:\\QX5\\ALT\\QXMONITOR.DBF";
  std::unique_ptr<lang::PrivateScope> scope_;
};

TEST_F(Tabellenumsetzung, CommandsHostsAndTheirStatesAreTakenOver) {
  // A target node whose parent category does not begin with X is no host and must not appear in
  // the host list.
  alt("2", "U", "1", "U007");
  // Entered before the record with key 1, so the expected order below proves the sorting by key
  // and not the order of entry.
  alt("3", "U007", "2", "U007", "QXMO_IFFILEEMAILSEND", "\"C:\\x.txt\",{\"a\",\"b\"},\"Betreff\"", 1, "08:30");
  alt("3", "U007", "1", "U007", "QxTestAlt", "\"erster\",\"zuviel\"", 1, "10 MIN");
  alt("3", "U007", "3", "U007", "QXWAIT_CHECK()");
  alt("3", "U007", "4", "U007", "QXMO_IFFILEEMAILSEND", "\"C:\\y.txt\"");
  // The function call makes the whole list more than literals, so none of its values is taken
  // over, not even the harmless first one.
  alt("3", "U007", "5", "U007", "QXMO_IFFILEEMAILSEND", "\"C:\\z.txt\",QxMemoWrite(\"x\",\"K:\\\\QX5\\\\LAUF.TXT\")");
  alt("3", "XNACHT", "1", "XNACHT", "QXWAIT_CHECK()");
  // The hosts are entered as 2, 1, 3 and with the states 1, 2 and 0, which become no entry, "U"
  // and "N".
  alt("2", "XHOSTS", "2", "Xnacht", "", "", 1);
  alt("2", "XHOSTS", "1", "XTag", "", "", 2);
  alt("2", "XHOSTS", "3", "XWOCHE", "", "", 0);
  table::WorkArea* m = oeffnen();
  EXPECT_EQ(dbfUmsetzen(kAlt), 0);
  const auto z = zeilen(m);
  // Six records of level 3 were entered; QXWAIT_CHECK() under the user node drops out, which
  // leaves five.
  ASSERT_EQ(z.size(), 5u);
  // In the old order (key within the parent); the built-in user command
  // is left out, the same command of a host is taken over.
  EXPECT_EQ(z[0].name, "QXMO_TESTLAUF");
  EXPECT_EQ(z[0].befehl, "QxTestAlt");
  EXPECT_EQ(z[0].bez, "alt QxTestAlt");
  EXPECT_EQ(z[0].art + z[0].kenn, "U007");
  EXPECT_EQ(z[0].key, "30000600");
  EXPECT_NE(z[0].para.find("\"erster\""), std::string::npos) << z[0].para;
  // The command has one parameter name, so the second old value has nothing to belong to and is
  // dropped.
  EXPECT_EQ(z[0].para.find("zuviel"), std::string::npos) << z[0].para;
  const Value empf = INIFind(INIRead(z[1].para), Value("PARAMETER"), "EMPFADRESSE");
  // The lines joined; an INI text holds a line break of a value as <CR>.
  EXPECT_EQ(empf.isText() ? empf.text() : "(kein Text)", "a<CR>b") << z[1].para;
  EXPECT_NE(z[1].para.find("Betreff"), std::string::npos) << z[1].para;
  // Each text holds only its own parameters.
  EXPECT_NE(z[2].para.find("y.txt"), std::string::npos) << z[2].para;
  EXPECT_EQ(z[2].para.find("Betreff"), std::string::npos) << z[2].para;
  EXPECT_EQ(z[2].para.find("EMPFADRESSE"), std::string::npos) << z[2].para;
  // A parameter list that is more than literals is not run.
  EXPECT_EQ(z[3].para.find("z.txt"), std::string::npos) << z[3].para;
  // The file would exist if the call in the parameter text had been evaluated.
  EXPECT_FALSE(std::filesystem::exists(tmp_ / "k/QX5/LAUF.TXT"));
  EXPECT_EQ(z[4].art + z[4].kenn + "|" + z[4].befehl, "HNACHT|QXWAIT_CHECK()");
  // No parameter names are set up for this command, so SNR is 0 and no text is written.
  EXPECT_EQ(z[4].para, "");
  // Hosts in the old order, upper case; the states of others stay.
  const Value hosts = INIFindArray(INIReadDBF("QxMonitor.DBI", {}, "MO_DBI", "DBTMO_DBI"), Value("HOSTS"), "HOST-ARRAY");
  ASSERT_TRUE(hosts.isArray());
  ASSERT_EQ(hosts.arr().items.size(), 3u);
  EXPECT_EQ(texte::rtrim(hosts.arr().items[0].text()), "TAG");
  EXPECT_EQ(texte::rtrim(hosts.arr().items[1].text()), "NACHT");
  EXPECT_EQ(texte::rtrim(hosts.arr().items[2].text()), "WOCHE");
  const std::string text = INIText(lang::getVariable("aMonitorDBI"));
  // The search starts at the section of the states, since the name does occur earlier in the host
  // list. An active host gets no entry there.
  EXPECT_EQ(text.find("NACHT", text.find("[HOSTS_AKTIV]")), std::string::npos) << text;
  EXPECT_EQ(stand("HOSTS_AKTIV", "TAG"), "U");
  // An outside reader sees the converted rows and the head of a parameter
  // chain in the memo side table.
  table::closeAll();
  // SNR counts records from 1 while the Python list counts from 0, hence s - 1. Four records of 64
  // characters are joined, enough to hold the chain's head and the start of the text.
  const std::string out = befehlsAusgabe(
      "/usr/bin/python3 -c 'import dbfread,sys\n"
      "t = list(dbfread.DBF(sys.argv[1])); m = list(dbfread.DBF(sys.argv[2]))\n"
      "print([r[\"ART\"] + r[\"ARTKENN\"].strip() + \"/\" + r[\"NAME\"].strip() for r in t])\n"
      "s = int(t[0][\"SNR\"]); k = \"\".join(x[\"INHALT\"] for x in m[s - 1:s + 3])\n"
      "print(k[:7], \"[PARAMETER]\" in k, \"erster\" in k)' " +
      (tmp_ / "k/QX5/QXMONITOR.DBF") + " " + (tmp_ / "k/QX5/QXMONITOR_.DBF"));
  EXPECT_EQ(out, "['U007/QXMO_TESTLAUF', 'U007/QXMO_IFFILEEMAILSEND', 'U007/QXMO_IFFILEEMAILSEND', "
                 "'U007/QXMO_IFFILEEMAILSEND', 'HNACHT/QXWAIT_CHECK()']\nMONITOR True True\n");
  EXPECT_EQ(stand("HOSTS_AKTIV", "WOCHE"), "N");
  EXPECT_EQ(stand("HOSTS_AKTIV", "B"), "N");
}

TEST_F(Tabellenumsetzung, WithoutHostNodesTheHostListIsEmptyAndASecondRunConvertsNothing) {
  alt("3", "U007", "1", "U007", "QxTestAlt", "\"x\"");
  table::WorkArea* m = oeffnen();
  dbfUmsetzen(kAlt);
  EXPECT_EQ(m->lastRec(), 1u);
  const Value hosts = INIFindArray(lang::getVariable("aMonitorDBI"), Value("HOSTS"), "HOST-ARRAY");
  ASSERT_TRUE(hosts.isArray());
  // The list is written even without any host, so the earlier entry FRUEHER is gone.
  EXPECT_TRUE(hosts.arr().items.empty());
  table::closeAll();
  // closeAll also closed the settings tables, so they are opened again before the second run.
  lang::callFunction("opendbf", {Value("QXMO_DBI")});
  lang::callFunction("opendbf", {Value("QXMO_DBI_")});
  m = oeffnen();
  dbfUmsetzen(kAlt);
  // The record of the first run makes the second one return early; a repeated conversion would
  // give 2.
  EXPECT_EQ(m->lastRec(), 1u);
}

// Two instances found the table empty at once: the second one waits for
// the first one's lock and then finds the commands there.
TEST_F(Tabellenumsetzung, TwoInstancesAtOnceConvertTheTableOnce) {
  // Two hundred records make the first conversion last long enough for the two runs to overlap.
  for (int i = 0; i < 200; ++i) alt("3", "U007", std::to_string(i), "U007", "QxTestAlt", "\"x\"");
  oeffnen();
  // The second instance opens its own areas and declares its own aMonitorDBI instead of using
  // those of the main thread.
  std::thread zweiter([&] {
    lang::callFunction("opendbf", {Value("QXMO_DBI")});
    lang::callFunction("opendbf", {Value("QXMO_DBI_")});
    lang::PrivateScope s;
    lang::declarePrivate("aMonitorDBI", Value::newArray());
    oeffnen();
    dbfUmsetzen(kAlt);
    table::closeAll();
  });
  dbfUmsetzen(kAlt);
  zweiter.join();
  table::WorkArea* m = table::areaByAlias("MONITOR");
  // The rows may have been appended by the other thread, so the record count is read anew. Two
  // conversions would give 400.
  m->refresh();
  EXPECT_EQ(m->lastRec(), 200u);
}

}  // namespace
}  // namespace qx::monitor::test
