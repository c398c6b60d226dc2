// The monitor's socket server: the settings of its section, the server log,
// the supervised hosts with their alarms (stamps, accounts, midnight), and
// the server process on loopback answering a host's sign of life.
#include "monitor/socket/server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>

#include "basics/function/helpers/literal.h"
#include "basics/function/socket/anfrage.h"
#include "basics/function/socket/frame.h"
#include "basics/function/socket/qxsocket.h"
#include "basics/function/socket/ueberwachung.h"
#include "monitor/kern/monitor_testutil.h"
#include "monitor/kern/start.h"
#include "monitor/socket/client.h"
#include "monitor/socket/klient.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/os/system.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/net/tcp.h"
#include "platform/table/workarea.h"

namespace qx::monitor::socket::test {
namespace {

using monitor::test::MonitorInstallation;

std::mutex gStartMutex;
std::vector<std::vector<std::string>> gStarts;

class Server : public MonitorInstallation {
 protected:
  // The section NORD on a free loopback port with its transfer folder and
  // one supervised host PC1, and the client list to match; the port.
  int nordAufFreiemPort() {
    int e = 0;
    const int l = net::listenTcp("127.0.0.1", 0, e);
    const int port = net::localPort(l);
    net::closeSocket(l);
    std::filesystem::create_directories(native("k/QX5/CARGO"));
    speichere("QxSocket.DBI", "[PARAMETER]\r\nCLIENT-PORTS={\"127.0.0.1:" + std::to_string(port) +
                                  "\"}\r\nCLIENT-VERSUCHE=1\r\n[NORD]\r\nPORT=127.0.0.1:" + std::to_string(port) +
                                  "\r\nCARGO_DIR=\"K:\\QX5\\CARGO\"\r\nCONTROL={{'PC1',30,60,'A',{},'s','t',.T.}}\r\n");
    return port;
  }
  // NORD on a free loopback port that lets its clients run the function
  // `funktion` by FUNCT (and no supervised host).
  void nordMitFunktion(const std::string& funktion) {
    const std::string port = std::to_string(nordAufFreiemPort());
    speichere("QxSocket.DBI", "[PARAMETER]\r\nCLIENT-PORTS={\"127.0.0.1:" + port +
                                  "\"}\r\nCLIENT-VERSUCHE=1\r\n[NORD]\r\nPORT=127.0.0.1:" + port +
                                  "\r\nCARGO_DIR=\"K:\\QX5\\CARGO\"\r\nFUNCT-ERLAUBT=\"" + funktion + "\"\r\n");
  }
  // Runs the server process of NORD `mal` times in this process with a
  // stand-in for its window (`zwischen` between two runs); the results.
  std::vector<std::string> mitFenster(lang::NativeFn fenster, int mal,
                                      const std::function<void()>& zwischen = {}) {
    const lang::FunctionEntry* original = lang::findFunction("QXPROJEKT");
    const std::string modul = original ? original->module : std::string("QXVYKBASICS");
    lang::registerFunction("QXPROJEKT", fenster, modul);
    std::vector<std::string> laeufe;
    for (int i = 0; i < mal; ++i) {
      if (i > 0 && zwischen) zwischen();
      laeufe.push_back(QxMoSocket_ServerStart("nord", "K:\\QX5\\EMAIL\\LOG\\"));
    }
    if (original) lang::registerFunction("QXPROJEKT", original->fn, original->module);
    lang::declarePublic("XP_SocketServer", Value());
    return laeufe;
  }
  void SetUp() override {
    MonitorInstallation::SetUp();
    setPublic("cQXLaufwerk", Value("K:"));
    setPublic("cQXTemp", Value("C:\\QX5\\TEMP\\"));
    {
      std::lock_guard lk(gStartMutex);
      gStarts.clear();
    }
    qx::socket::setNeustart([](const std::vector<std::string>& a) {
      std::lock_guard lk(gStartMutex);
      gStarts.push_back(a);
    });
    speichere("QxMKonten.DBI", "[A]\r\nDEFAULT-SENDER=\"alarm@a.de\"\r\n[B]\r\nDEFAULTSENDER=\"b@b.de\"\r\n");
  }
  void TearDown() override {
    qx::socket::setNeustart({});
    lang::declarePublic("oSocketServer", Value());
    MonitorInstallation::TearDown();
  }
  static std::string text(const Value& o, const char* n) { return lang::objectGet(o, n).text(); }
  std::vector<std::string> out(const std::string& ext) {
    std::vector<std::string> namen;
    if (!std::filesystem::exists(native("k/QX5/EMAIL/OUT"))) return namen;
    for (const auto& e : std::filesystem::directory_iterator(native("k/QX5/EMAIL/OUT")))
      if (e.path().extension() == ext) namen.push_back(e.path().filename().string());
    std::sort(namen.begin(), namen.end());
    return namen;
  }
  std::string kommandos() {
    const std::string f = hostKommandoDatei("SOFORTEMAIL");
    return lang::callFunction("QxReadFile", {Value(f)}).text();
  }
  std::size_t starts() {
    std::lock_guard lk(gStartMutex);
    return gStarts.size();
  }
};

TEST_F(Server, TheSectionGivesPortTimeOutAndTheSortedHosts) {
  struct Fall {
    std::string port, mehr;
    long long nPort;
    std::string server;
    long long timeout;
    std::size_t prozessor;  // among the processors the test may use, from 0
  };
  // The processors the tests may run on (given back after each test).
  const std::vector<int> alle = os::allowedProcessors();
  ASSERT_FALSE(alle.empty());
  const std::string zweiter = alle.size() >= 2 ? "CPU=2\r\n" : "CPU=1\r\n";
  const Fall faelle[] = {
      {"srv:8095", "", 8095, "srv", 60, 0},
      {"8095", "TIMEOUT-SEKUNDEN=0\r\n" + zweiter, 8095, "", 60, alle.size() >= 2 ? 1u : 0u},
      {"8095", "TIMEOUT-SEKUNDEN=-5\r\nCPU=" + std::to_string(alle.size() + 1) + "\r\n", 8095, "", -5, 0},
      {"8095", "TIMEOUT-SEKUNDEN=90\r\nRESET-LOOP=120\r\nCPU=" + std::to_string(alle.size()) + "\r\n", 8095, "", 90,
       alle.size() - 1},
  };
  for (const Fall& f : faelle) {
    speichere("QxSocket.DBI",
              "[PARAMETER]\r\n[NORD]\r\nPORT=" + f.port + "\r\n" + f.mehr +
                  "CONTROL={{'H2',30,60,'B',{'x@b.de'},'s','t',.T.},{'H1',30,60,'A',{},'s','t',.F.}}\r\n");
    const Value s = neuerServer("nord", "K:\\LOG\\");
    ASSERT_TRUE(s.isObject());
    SCOPED_TRACE(f.port + " " + f.mehr);
    EXPECT_EQ(lang::objectGet(s, "nPort").asInt(), f.nPort);
    EXPECT_EQ(text(s, "cServerName"), f.server);
    EXPECT_EQ(lang::objectGet(s, "nTimeOut").asInt(), f.timeout);
    EXPECT_EQ(os::allowedProcessors(), std::vector<int>{alle[f.prozessor]});
    os::setProcessProcessors(alle);
    EXPECT_EQ(text(s, "cLog"), "K:\\LOG\\QxMonitor_SocketServer16.LOG");
    EXPECT_EQ(text(s, "cCargoDir"), "C:\\QX5\\TEMP\\");
    const Value hosts = lang::objectGet(s, "aMonitorHosts");
    ASSERT_EQ(hosts.arr().items.size(), 2u);
    // Sorted by account, widened to twelve columns, column 8 emptied.
    EXPECT_EQ(hosts.arr().items[0].arr().items[0].text(), "H1");
    EXPECT_EQ(hosts.arr().items[0].arr().items.size(), 12u);
    EXPECT_TRUE(hosts.arr().items[1].arr().items[7].isNil());
  }
  EXPECT_TRUE(neuerServer("sued", "").isNil());
}

TEST_F(Server, TheSignOfLifeNeedsTheExactName) {
  speichere("QxSocket.DBI",
            "[NORD]\r\nPORT=1\r\nCONTROL={{'PC10',30,60,'A',{},'s','t',.T.},{'PC1',30,60,'A',{},'s','t',.T.}}\r\n");
  const Value s = neuerServer("nord", "");
  lang::declarePublic("oSocketServer", s);
  uhr(9, 0);
  EXPECT_TRUE(lang::eval("QxMoSocket_ControlMeldung('PC1')").isTrue());
  EXPECT_FALSE(lang::eval("QxMoSocket_ControlMeldung('PC')").isTrue());
  const Value hosts = lang::objectGet(s, "aMonitorHosts");
  EXPECT_TRUE(hosts.arr().items[0].arr().items[9].isNil());  // PC10 untouched
  EXPECT_EQ(hosts.arr().items[1].arr().items[10].asInt(), 9 * 3600);
}

TEST_F(Server, SilentHostsRaiseOneStampedAlarmPerQuietInterval) {
  speichere("QxSocket.DBI",
            "[NORD]\r\nPORT=1\r\nCONTROL={"
            "{'H1',30,60,'A',{'a1@x.de','a2@x.de'},'H1 \"weg\"  ','Bitte<CR>pr\x81" "fen',.T.},"
            "{'H2',30,60,'B',{'b@x.de'},'H2 weg','b',.T.},"
            "{'H3',30,60,'A',{'c@x.de'},'H3','c',.T.}}\r\n");
  const Value s = neuerServer("nord", "K:\\LOG\\");
  lang::declarePublic("oSocketServer", s);
  uhr(8, 30);
  lang::eval("QxMoSocket_ControlMeldung('H3')");
  // 60 minutes of silence is no alarm yet.
  uhr(9, 0);
  EXPECT_TRUE(hostsPruefen(s).empty());
  EXPECT_EQ(starts(), 0u);
  uhr(9, 0, 1);
  EXPECT_EQ(hostsPruefen(s), (std::vector<std::string>{"H1", "H2"}));
  // One command line per account, the last one sending at once, and one
  // process of the mail host.
  EXPECT_EQ(kommandos(), "QxMo_EmailSend(\"A\")\r\nQxMo_EmailSend(\"B\",NIL,NIL,.T.)\r\n");
  ASSERT_EQ(starts(), 1u);
  EXPECT_EQ(gStarts[0], (std::vector<std::string>{"/X=QxMonitorHost()", "/MO-EMAIL", "/HOST=SOFORTEMAIL", "/D=K:"}));
  const auto inis = out(".INI");
  ASSERT_EQ(inis.size(), 3u);
  EXPECT_EQ(inis[0].substr(0, 6), "001001");
  EXPECT_EQ(inis[1].substr(0, 6), "001003");  // H2 stands third, after H1 and H3 of account A
  EXPECT_EQ(inis[2].substr(0, 6), "002001");
  EXPECT_EQ(read("k/QX5/EMAIL/OUT/" + inis[2]),
            "[EMAIL]\r\nSender = \"alarm@a.de\"\r\nEmpfaenger     = {\"a2@x.de\"}\r\nBetreff        = \"H1 weg\"\r\n");
  EXPECT_NE(read("k/QX5/EMAIL/OUT/" + inis[1]).find("Sender = \"b@b.de\""), std::string::npos);
  const std::string txt = inis[0].substr(0, inis[0].size() - 4) + ".TXT";
  EXPECT_EQ(read("k/QX5/EMAIL/OUT/" + txt), "Bitte\r\npr\x81" "fen\r\n");
  EXPECT_NE(read("k/LOG/QxMonitor_SocketServer16.LOG").find("\x9a" "berwachung H1: Timeout \x81" "berschritten"),
            std::string::npos)
      << read("k/LOG/QxMonitor_SocketServer16.LOG");
  // Stamped: quiet for 30 minutes; H3 is 40 minutes silent.
  uhr(9, 10);
  EXPECT_TRUE(hostsPruefen(s).empty());
  EXPECT_EQ(starts(), 1u);
  // After the quiet interval the silent ones alarm again, H3 now too.
  uhr(9, 31);
  EXPECT_EQ(hostsPruefen(s), (std::vector<std::string>{"H1", "H3", "H2"}));
  EXPECT_EQ(starts(), 2u);
}

TEST_F(Server, SilenceIsCountedAcrossMidnight) {
  speichere("QxSocket.DBI", "[NORD]\r\nPORT=1\r\nCONTROL={{'H',0,30,'A',{'a@x.de'},'s','t',.T.}}\r\n");
  const Value s = neuerServer("nord", "K:\\LOG\\");
  lang::declarePublic("oSocketServer", s);
  uhr(23, 50);
  lang::eval("QxMoSocket_ControlMeldung('H')");
  naechsterTag(0, 10);
  EXPECT_TRUE(hostsPruefen(s).empty());
  uhr(0, 20, 1);
  EXPECT_EQ(hostsPruefen(s), (std::vector<std::string>{"H"}));
}

TEST_F(Server, TheServerLogStartsAfreshOnTheDayNumberOfANewMonth) {
  speichere("QxSocket.DBI", "[NORD]\r\nPORT=1\r\n");
  const Value s = neuerServer("nord", "K:\\LOG\\");
  std::filesystem::create_directories(native("k/LOG"));
  write("k/LOG/QxMonitor_SocketServer16.LOG", "Mo 16.11.2026  08:00:00  vom letzten Monat\r\n");
  lang::declarePublic("oSocketServer", s);
  lang::eval("oSocketServer:Aufzeichnung('eins')");
  lang::eval("oSocketServer:Aufzeichnung('zwei')");
  const std::string log = read("k/LOG/QxMonitor_SocketServer16.LOG");
  EXPECT_EQ(log.find("vom letzten Monat"), std::string::npos) << log;
  EXPECT_NE(log.find("Mi 16.12.2026  08:00:00   : 1 eins\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(": 1 zwei\r\n"), std::string::npos);
}

// The server process on loopback: its form (a stand-in) lets a monitor
// client report a host's sign of life and looks at the connection list.
Value gFormErgebnis;
int gPort = 0;
Value serverForm(lang::Args&) {
  const Value server = lang::getVariable("oSocketServer");
  const Value listener = lang::objectGet(server, "oServerThread");
  for (int i = 0; i < 500 && lang::objectGet(listener, "nListenPort").asInt() == 0; ++i) lang::sleepHundredths(1);
  const Value c = neuerClient(1, 1);
  Value ret;
  const bool ok = QxMoSocket_Befehl(*alsClient(c), Value("QxMoSocket_ControlMeldung('PC1')"), 0, ret);
  const Value clients = lang::objectGet(server, "aAktiveClients");
  gFormErgebnis = Value::array({Value(ok), ret, clients, lang::objectGet(server, "aMonitorHosts")});
  return Value();
}

TEST_F(Server, TheProcessListensOnItsAddressAndTakesTheSignOfLife) {
  lang::setClock(nullptr);
  gPort = nordAufFreiemPort();
  const std::string lauf = mitFenster(&serverForm, 1)[0];
  EXPECT_EQ(lauf, "");
  ASSERT_TRUE(gFormErgebnis.isArray());
  EXPECT_TRUE(gFormErgebnis.arr().items[0].isTrue()) << Variable2Text(gFormErgebnis);
  EXPECT_EQ(Variable2Text(gFormErgebnis.arr().items[1]), "{.t.,.t.}");
  // The live connection has its row.
  EXPECT_EQ(gFormErgebnis.arr().items[2].arr().items.size(), 1u);
  EXPECT_FALSE(gFormErgebnis.arr().items[3].arr().items[0].arr().items[9].isNil());
  EXPECT_NE(read("k/QX5/EMAIL/LOG/QxMonitor_SocketServer" + lang::callFunction("DTOC", {lang::callFunction("DATE")})
                     .text()
                     .substr(0, 2) +
                 ".LOG")
                .find("Socketserver nord gestartet"),
            std::string::npos);
}

// The listener and the connections of the server process by their classes:
// the listener, a QxSocketServerThread of the server object, keeps the
// listening socket in the object's nSocket while it listens and leaves 0
// when stopped; a request runs in a QxSocketClientThread of that object.
Value gKlassen;
Value klassenForm(lang::Args&) {
  const Value server = lang::getVariable("oSocketServer");
  const Value listener = lang::objectGet(server, "oServerThread");
  for (int i = 0; i < 500 && lang::objectGet(server, "nSocket").asInt() == 0; ++i) lang::sleepHundredths(1);
  const Value c = neuerClient(1, 1);
  Value ret;
  const bool ok = QxMoSocket_Befehl(*alsClient(c), Value("QxMoTest_Verbindung()"), 0, ret);
  gKlassen = Value::array({Value(std::string(listener.object()->className())),
                           Value(lang::objectGet(server, "nSocket").asInt() > 0),
                           Value(lang::objectGet(listener, "oSocketServer").object() == server.object()), Value(ok),
                           ret});
  return Value();
}

TEST_F(Server, TheListenerAndItsConnectionsAreTheMonitorsThreadClasses) {
  lang::setClock(nullptr);
  lang::registerFunction("QxMoTest_Verbindung", [](lang::Args&) {
    const lang::ThreadRef t = lang::currentThread();
    const Value server = t ? t->var("oSocketServer") : Value();
    return Value(std::string(t ? t->className() : "") + "|" +
                 (server.isObject() ? std::string(server.object()->className()) : std::string()) + "|" +
                 std::to_string(t ? lang::args::intOr(t->var("nTimeOutRecv")) : 0));
  }, "QXVYKMONITOR");
  nordMitFunktion("QxMoTest_Verbindung");
  EXPECT_EQ(mitFenster(&klassenForm, 1)[0], "");
  ASSERT_TRUE(gKlassen.isArray());
  const auto& k = gKlassen.arr().items;
  EXPECT_EQ(k[0].text(), "QxSocketServerThread");
  EXPECT_TRUE(k[1].isTrue());
  EXPECT_TRUE(k[2].isTrue());
  EXPECT_TRUE(k[3].isTrue()) << Variable2Text(k[4]);
  EXPECT_NE(Variable2Text(k[4]).find("QxSocketClientThread|QxMonitorSocketServer|300"), std::string::npos)
      << Variable2Text(k[4]);
  // Stopped with the window: no listening socket any more.
  EXPECT_EQ(lang::objectGet(lang::getVariable("oSocketServer"), "nSocket").asInt(), 0);
}

// A connection waits by its own time-outs and reports through its own
// Meldung: a function the client has run shortens the connection's receive
// time-out to one second and notes a text through Meldung; the client then
// stays silent.  Its connection ends after that second, with the time-out
// line in QXSOCKET_FEHLER.LOG, its row marked failed with the receive's
// error text, and the FUNCT request noted in the server's log.
std::vector<std::string> gFrist;
Value feld(const Value& a, std::size_t i) {
  return a.isArray() && a.arr().items.size() > i ? a.arr().items[i] : Value();
}
Value fristForm(lang::Args&) {
  gFrist.clear();
  const Value server = lang::getVariable("oSocketServer");
  const Value listener = lang::objectGet(server, "oServerThread");
  for (int i = 0; i < 500 && lang::objectGet(listener, "nListenPort").asInt() == 0; ++i) lang::sleepHundredths(1);
  int e = 0;
  const int s = net::connectTcp("127.0.0.1", static_cast<int>(lang::objectGet(listener, "nListenPort").asInt()), e);
  if (s <= 0) return Value();
  qx::socket::QxSocket_Send("START", Value(qx::socket::anmeldeText()), s);
  Value ret;
  const bool ok = qx::socket::QxSocket_Send("FUNCT", Value("QxMoTest_Frist()"), s, "Ret", &ret);
  gFrist.push_back(ok ? Variable2Text(ret) : std::string("kein Ret"));
  auto zeile = [&] { return feld(lang::objectGet(server, "aAktiveClients"), 0); };
  for (int i = 0; i < 1000 && lang::args::intOr(feld(zeile(), 4)) != 1; ++i) lang::sleepHundredths(1);
  gFrist.push_back(Variable2Text(feld(zeile(), 3)) + "|" + Variable2Text(feld(zeile(), 4)));
  net::closeSocket(s);
  return Value();
}

TEST_F(Server, AConnectionWaitsByItsOwnTimeOutAndReportsThroughItsMeldung) {
  lang::setClock(nullptr);
  setPublic("cp_sbnr", Value("007"));
  setPublic("cp_sbname", Value("Buchhaltung"));
  lang::registerFunction("QxMoTest_Frist", [](lang::Args&) {
    const lang::ThreadRef t = lang::currentThread();
    if (!t) return Value("kein Thread");
    t->setVar("nTimeOutRecv", Value(1));
    lang::ArgList a{Value("Frist 1 Sekunde"), Value(0)};
    lang::objectCall(Value(lang::ObjectRef(t)), "Meldung", a.args());
    const Value zeile = feld(lang::objectGet(t->var("oSocketServer"), "aAktiveClients"),
                             static_cast<std::size_t>(lang::args::intOr(t->var("nNr")) - 1));
    return Value(lang::args::textOr(feld(zeile, 3)) + "|" + std::to_string(lang::args::intOr(feld(zeile, 4))));
  }, "QXVYKMONITOR");
  nordMitFunktion("QxMoTest_Frist");
  EXPECT_EQ(mitFenster(&fristForm, 1)[0], "");
  ASSERT_EQ(gFrist.size(), 2u);
  // Meldung wrote the row's action, not its error mark.
  EXPECT_EQ(gFrist[0], "\"Frist 1 Sekunde|0\"");
  EXPECT_EQ(gFrist[1], "\"ERROR:99 BYTES RECEIVED:0\"|1");
  std::string fehlerLog;
  std::string serverLog;
  for (const auto& f : std::filesystem::recursive_directory_iterator(tmp_.path())) {
    const std::string name = f.path().filename().string();
    if (name == "QXSOCKET_FEHLER.LOG") fehlerLog += os::test::readFile(f.path().string());
    if (name.rfind("QxMonitor_SocketServer", 0) == 0) serverLog += os::test::readFile(f.path().string());
  }
  EXPECT_NE(fehlerLog.find(" Receive-Timout sec. 1\r\n"), std::string::npos) << fehlerLog;
  EXPECT_NE(serverLog.find("QxMoTest_Frist() wird ausgef\x81hrt"), std::string::npos) << serverLog;
}

// The server window's data, read by a stand-in of the window in the
// server process: the mask, the row slots of ZWIPOS (as many as the
// catalogue's QXZWIPOS has), the live connection in the first slot in the
// window's row layout, nothing in the slots beyond it, and the start line
// among the log lines of aLog.  A second start keeps the slot table it
// finds, with its record count.
std::vector<std::string> gFenster;
Value fensterForm(lang::Args& a) {
  gFenster.clear();
  gFenster.push_back(a[0].isText() ? a[0].text() : std::string("?"));
  const Value listener = lang::objectGet(lang::getVariable("oSocketServer"), "oServerThread");
  for (int i = 0; i < 500 && lang::objectGet(listener, "nListenPort").asInt() == 0; ++i) lang::sleepHundredths(1);
  const Value c = neuerClient(1, 1);
  Value ret;
  QxMoSocket_Befehl(*alsClient(c), Value("QxMoSocket_ControlMeldung('PC1')"), 0, ret);
  for (const char* t : {"LTRIM(STR(ZWIPOS->(LASTREC())))",
                        "ZWIPOS->(DBGOTO(1)), QxmoSocket_ServerDisplay(1) + '|' + QxmoSocket_ServerDisplay(2) + '|' + "
                        "QxmoSocket_ServerDisplay(4) + '|' + QxmoSocket_ServerDisplay(5) + '|' + "
                        "QxmoSocket_ServerDisplay(7) + '|' + QxmoSocket_ServerDisplay(9) + '|' + "
                        "QxmoSocket_ServerDisplay(11)",
                        "ZWIPOS->(DBGOTO(2)), QxmoSocket_ServerDisplay(1) + '|' + QxmoSocket_ServerDisplay(2)",
                        "LTRIM(STR(LEN(oSocketServer:aAktiveClients[1])))",
                        "IIF(ASCAN(aLog, {|c| VALTYPE(c) == 'C' .AND. 'Socketserver nord gestartet' $ c}) > 0, 'ja', "
                        "'nein')"})
    gFenster.push_back(lang::eval(t).text());
  return Value();
}

TEST_F(Server, TheWindowListsTheLiveConnectionInItsRowSlots) {
  lang::setClock(nullptr);
  setPublic("cp_sbnr", Value("007"));
  setPublic("cp_sbname", Value("Buchhaltung"));
  lang::eval("AADD(aINIQxDateien, {'QXZWIPOS', 'DATEI=\"QXZWIPOS.DBF\"', 'ALIAS=\"ZWIPOS\"', 'DIR=\"\\QX5\\\"'})");
  table::createTable("K:\\QX5\\QXZWIPOS.DBF", {{"NR", 'N', 4, 0}});
  auto vorlage = [](int n) {
    table::WorkArea* z = table::useArea(true, "", "K:\\QX5\\QXZWIPOS.DBF", "VORLAGE", false);
    for (int i = 0; i < n; ++i) z->append();
    table::closeArea();
  };
  vorlage(3);
  nordAufFreiemPort();
  std::vector<std::string> erster;
  const std::vector<std::string> laeufe = mitFenster(&fensterForm, 2, [&] {
    erster = gFenster;
    vorlage(2);
  });
  const std::string& lauf = laeufe[0];
  const std::string& lauf2 = laeufe[1];
  EXPECT_EQ(lauf, "");
  EXPECT_EQ(lauf2, "");
  ASSERT_EQ(erster.size(), 6u);
  EXPECT_EQ(erster[0], "QxMo_SocketServer.MSK");
  EXPECT_EQ(erster[1], "3");
  // Clerk, client name, action, error flag, the unused seventh column 0;
  // columns beyond the row and beyond the table give "".
  EXPECT_TRUE(erster[2].rfind("007|Buchhaltung/", 0) == 0) << erster[2];
  EXPECT_NE(erster[2].find("|0|0||"), std::string::npos) << erster[2];
  EXPECT_EQ(erster[3], "|");
  EXPECT_EQ(erster[4], "10");
  EXPECT_EQ(erster[5], "ja");
  ASSERT_EQ(gFenster.size(), 6u);
  EXPECT_EQ(gFenster[1], "3");  // the slot table of the first start, kept
  EXPECT_FALSE(table::areaByAlias("ZWIPOS"));
}

}  // namespace
}  // namespace qx::monitor::socket::test
