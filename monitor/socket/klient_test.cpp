// The monitor's socket client object and its request runner: the settings
// it reads, its address changes and log lines, and request lists against a
// real socket server on loopback (a free port) in this process; frames from
// a raw peer that lies about its length or stalls; the client task serving
// its queue; the monitor's load starting the tasks.
#include "monitor/socket/klient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "basics/function/helpers/literal.h"
#include "basics/function/socket/anfrage.h"
#include "basics/function/socket/frame.h"
#include "basics/function/socket/qxsocket.h"
#include "monitor/kern/monitor_testutil.h"
#include "monitor/kern/programm_testutil.h"
#include "monitor/socket/client.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/net/tcp.h"

namespace qx::monitor::socket::test {
namespace {

using monitor::test::MonitorInstallation;

class Klient : public MonitorInstallation {
 protected:
  void SetUp() override {
    MonitorInstallation::SetUp();
    setPublic("cQXLaufwerk", Value("K:"));
    setPublic("cQXTemp", Value("C:\\QX5\\TEMP\\"));
    befehle("");
    mon_ = geladen();
  }
  void TearDown() override {
    clientsBeenden();
    Value s;
    if (lang::tryGetPublic("XP_SocketServer", s) && s.isObject()) {
      const Value t = s.object()->var("oServerThread");
      if (t.isObject()) lang::objectCall(t, "stop", lang::ArgList{}.args());
    }
    lang::declarePublic("XP_SocketServer", Value());
    MonitorInstallation::TearDown();
  }
  void ports(const std::string& liste, const std::string& mehr = "") {
    speichere("QxSocket.DBI", "[PARAMETER]\r\nCLIENT-PORTS=" + liste + "\r\n" + mehr);
  }
  // A client of task 1 with its own cargo.
  Value client(int start = 1, int task = 1) {
    cargo_ = Value::array({Value(false), Value::newArray(), Value(0), Value::newArray()});
    return neuerClient(start, task, mon_, cargo_);
  }
  static long long zahl(const Value& c, const char* n) { return lang::objectGet(c, n).asInt(); }
  static std::string text(const Value& c, const char* n) { return lang::objectGet(c, n).text(); }
  // All log files of the kind (any day) as one text.
  std::string logs(const std::string& art) {
    std::string alles;
    for (const auto& e : std::filesystem::directory_iterator(native("c/QX5/TEMP")))
      if (e.path().filename().string().rfind("QxMonitor_" + art, 0) == 0)
        alles += read("c/QX5/TEMP/" + e.path().filename().string());
    return alles;
  }
  Value mon_;
  Value cargo_;
};

TEST_F(Klient, TheSettingsGiveTheServerListAndTheStartEntry) {
  struct Fall {
    std::string liste, mehr;
    int start;
    std::string server;
    long long port;
    bool deaktiv;
    long long versuche, warten;
  };
  const Fall faelle[] = {
      {"{\"srv1:4711\",\"srv2:4712\"}", "", 2, "srv2", 4712, false, 5, 0},
      {"{\"srv1:4711\",\"srv2:4712\"}", "", 3, "", 0, true, 5, 0},
      {"{\"4711\"}", "", 1, "", 4711, true, 5, 0},
      {"{\"srv1:4711\"}", "CLIENT-VERSUCHE=3\r\nCLIENT-WARTEZEIT=2\r\n", 1, "srv1", 4711, false, 3, 120},
      {"{\"srv1:4711\"}", "CLIENT-VERSUCHE=0\r\n", 1, "srv1", 4711, false, 5, 0},
      {"", "", 1, "", 0, true, 5, 0},
  };
  for (const Fall& f : faelle) {
    ports(f.liste, f.mehr);
    const Value c = client(f.start);
    SCOPED_TRACE(f.liste + " " + f.mehr);
    EXPECT_EQ(text(c, "cServerName"), f.server);
    EXPECT_EQ(zahl(c, "nPort"), f.port);
    EXPECT_EQ(zahl(c, "nSocketNr"), 1);
    EXPECT_EQ(lang::objectGet(c, "deaktiv").isTrue(), f.deaktiv);
    EXPECT_EQ(zahl(c, "nVerbindungsversuche"), f.versuche);
    EXPECT_EQ(zahl(c, "nWartezeit"), f.warten);
    EXPECT_EQ(lang::objectGet(c, "nTimeOutRecv").asDouble(), 540.0);
    EXPECT_EQ(text(c, "cCargoDir"), "C:\\QX5\\TEMP\\");
    // The client made last is the monitor's active one.
    EXPECT_EQ(get(mon_, "oAktiverSocket").object(), c.object());
  }
}

TEST_F(Klient, AddressChangesAndTheLogLine) {
  // The folder is a value of the settings' dialect: a quoted text.
  ports("{\"srv1:4711\",\"srv2:4712\"}", "CLIENT-CARGO_DIR = \"K:\\CARGO\"\r\n");
  const Value c = client(2, 3);
  EXPECT_EQ(text(c, "cCargoDir"), "K:\\CARGO\\");
  lang::eval("oQxMonitor:oAktiverSocket:SetServerAdresse('srv9', 4800)");
  EXPECT_EQ(text(c, "cServerName"), "srv9");
  EXPECT_EQ(zahl(c, "nPort"), 4800);
  EXPECT_EQ(zahl(c, "nSocketNr"), 0);
  lang::eval("oQxMonitor:oAktiverSocket:SetServerAdresse('', 0)");
  EXPECT_EQ(text(c, "cServerName"), "srv2");
  EXPECT_EQ(zahl(c, "nPort"), 4712);
  EXPECT_EQ(zahl(c, "nSocketNr"), 1);
  lang::eval("oQxMonitor:oAktiverSocket:Aufzeichnung('x')");
  EXPECT_NE(logs("Socket").find("Socket 3:4712 x"), std::string::npos) << logs("Socket");
  // The sign of life goes into the task's cargo.
  clock_.advanceTo(clock_.nowMs() + 5000);
  lang::eval("oQxMonitor:oAktiverSocket:SetTimestamp()");
  EXPECT_EQ(cargo_.arr().items[2].asInt(), 8 * 3600 + 5);
}

TEST_F(Klient, ASwitchedOffClientRefusesEveryList) {
  ports("{}");
  const Value c = client();
  cargo_.arr().items[3].arr().items.push_back(Value::array({Value(12), Value()}));
  Value ret;
  EXPECT_FALSE(QxMoSocket_Befehl(*alsClient(c), Value("Socket_Pruef(1)"), 12, ret));
  EXPECT_EQ(Variable2Text(ret), "{.f.}");
  EXPECT_EQ(Variable2Text(cargo_.arr().items[3].arr().items[0]), "{12,{.f.}}");
  EXPECT_EQ(text(c, "cFehlerText"), "ERROR: Servername oder Portangabe inkorrekt");
  EXPECT_EQ(zahl(c, "nFehlerStatus"), 1);
  EXPECT_EQ(zahl(c, "nZustand"), 4);
}

// A socket server of this program on loopback.
class KlientServer : public Klient {
 protected:
  void SetUp() override {
    Klient::SetUp();
    lang::setClock(nullptr);
    std::filesystem::create_directories(native("k/QX5/CARGO"));
    setPublic("aINIFirma", INIRead("[PARAMETER]\r\nADS=\"OFF\"\r\n[SOCKET]\r\nPORT=0\r\nCARGO_DIR=\"K:\\QX5\\CARGO\"\r\n"
                                   "GET-TIMEOUT-SEKUNDEN=11\r\nFUNCT-ERLAUBT=\"Socket_Pruef\"\r\n"));
    lang::declarePublic("XP_SocketServer", qx::socket::newQxSocket());
    lang::eval("XP_SocketServer:ServerStart()");
    for (int i = 0; i < 500 && port_ == 0; ++i) {
      port_ = static_cast<int>(lang::eval("XP_SocketServer:oServerThread:nListenPort").asInt());
      if (port_ == 0) lang::sleepHundredths(1);
    }
    ASSERT_GT(port_, 0);
    ports("{\"127.0.0.1:" + std::to_string(port_) + "\"}", "CLIENT-VERSUCHE=1\r\n");
  }
  // A port nobody listens on.
  static int freierPort() { return monitor::test::freierLoopbackPort(); }
  int port_ = 0;
};

TEST_F(KlientServer, RequestListsRunInOrderAndStopAtTheFirstFailure) {
  const Value c = client();
  ClientSocket& k = *alsClient(c);
  Value ret;
  // A text runs as FUNCT; its result is the answer's value.
  EXPECT_TRUE(QxMoSocket_Befehl(k, Value("Socket_Pruef({1,'a',.t.})"), 0, ret));
  EXPECT_EQ(Variable2Text(ret), "{.t.,{1,\"a\",.t.}}");
  EXPECT_EQ(zahl(c, "nSocket"), 0);
  EXPECT_EQ(zahl(c, "nZustand"), 0);
  // FILECHECK is answered with another word: the list fails there, the
  // third request is not run, and the server is told ENDE all the same.
  const Value liste = lang::eval("{{'FUNCT', 'Socket_Pruef(5)'}, {'FILECHECK', 'K:\\NIX'}, 'Socket_Pruef(6)'}");
  EXPECT_FALSE(QxMoSocket_Befehl(k, liste, 0, ret));
  ASSERT_EQ(ret.arr().items.size(), 3u) << Variable2Text(ret);
  EXPECT_FALSE(ret.arr().items[0].isTrue());
  EXPECT_EQ(ret.arr().items[1].asInt(), 5);
  EXPECT_EQ(zahl(c, "nFehlerStatus"), 4);
  EXPECT_EQ(zahl(c, "nZustand"), 4);
  // The connection after the failure is a new one, and works.
  EXPECT_TRUE(QxMoSocket_Befehl(k, Value("Socket_Pruef(7)"), 0, ret));
  EXPECT_EQ(Variable2Text(ret), "{.t.,7}");
}

TEST_F(KlientServer, ANoConnectionIsNoConnWithTheServerNamed) {
  const int frei = freierPort();
  ports("{\"127.0.0.1:" + std::to_string(frei) + "\"}", "CLIENT-VERSUCHE=1\r\n");
  const Value c = client();
  cargo_.arr().items[3].arr().items.push_back(Value::array({Value(9), Value()}));
  Value ret;
  EXPECT_FALSE(QxMoSocket_Befehl(*alsClient(c), Value("Socket_Pruef(1)"), 9, ret));
  EXPECT_EQ(Variable2Text(ret), "{.f.,\"noConn\"}");
  EXPECT_EQ(Variable2Text(cargo_.arr().items[3].arr().items[0].arr().items[1]), "{.f.,\"noConn\"}");
  EXPECT_EQ(text(c, "cFehlerText"),
            "ERROR: 10061 (127.0.0.1/" + std::to_string(frei) + ") Server not found !");
  EXPECT_EQ(zahl(c, "nFehlerStatus"), 2);
  EXPECT_EQ(zahl(c, "nZustand"), 3);
  // Without a result entry nothing is added.
  EXPECT_FALSE(QxMoSocket_Befehl(*alsClient(c), Value("Socket_Pruef(1)"), 0, ret));
  EXPECT_EQ(Variable2Text(ret), "{.f.}");
}

TEST_F(KlientServer, AttemptsMoveOnThroughTheServersUnlessTheAddressIsFixed) {
  const int frei = freierPort();
  // Entry 1 is dead, entry 2 the server: the second attempt reaches it.
  ports("{\"127.0.0.1:" + std::to_string(frei) + "\",\"127.0.0.1:" + std::to_string(port_) + "\"}",
        "CLIENT-VERSUCHE=3\r\n");
  const Value c = client();
  Value ret;
  EXPECT_TRUE(QxMoSocket_Befehl(*alsClient(c), Value("Socket_Pruef(2)"), 0, ret));
  EXPECT_EQ(zahl(c, "nSocketNr"), 2);
  EXPECT_EQ(zahl(c, "nPort"), port_);
  // A fixed address is tried again and again.
  SetServerAdresse(*alsClient(c), "127.0.0.1", frei);
  lang::objectSet(c, "nVerbindungsversuche", Value(2));
  EXPECT_FALSE(QxMoSocket_Befehl(*alsClient(c), Value("Socket_Pruef(2)"), 0, ret));
  EXPECT_EQ(zahl(c, "nPort"), frei);
  EXPECT_EQ(zahl(c, "nSocketNr"), 0);
}

TEST_F(KlientServer, FilesTravelBothWaysAndAMissingOneIsNoFile) {
  std::filesystem::create_directories(native("k/LOKAL"));
  std::string inhalt;
  for (int i = 0; i < 3001; ++i) inhalt += static_cast<char>('a' + i % 26);
  write("k/LOKAL/A.TXT", inhalt);
  write("k/QX5/CARGO/B.TXT", "alt und lang, viel laenger als neu");
  const Value c = client();
  Value ret;
  const Value hin = lang::eval("{{'COPY', 'K:\\LOKAL\\A.TXT', 'K:\\QX5\\CARGO\\B.TXT'}}");
  EXPECT_TRUE(QxMoSocket_Befehl(*alsClient(c), hin, 0, ret)) << text(c, "cFehlerText");
  EXPECT_EQ(Variable2Text(ret), "{.t.,\"ok\"}");
  EXPECT_EQ(read("k/QX5/CARGO/B.TXT"), inhalt);
  // Back, with a file the server does not have in between.
  write("k/LOKAL/C.TXT", "alt");
  const Value zurueck = lang::eval(
      "{{'COPYFROM', 'K:\\QX5\\CARGO\\FEHLT.TXT', 'K:\\LOKAL\\D.TXT'},"
      " {'COPYFROM', 'K:\\QX5\\CARGO\\B.TXT', 'K:\\LOKAL\\C.TXT'}}");
  EXPECT_TRUE(QxMoSocket_Befehl(*alsClient(c), zurueck, 0, ret)) << text(c, "cFehlerText");
  EXPECT_EQ(Variable2Text(ret), "{.t.,\"noFile\",\"ok\"}");
  EXPECT_EQ(read("k/LOKAL/C.TXT"), inhalt);
  EXPECT_FALSE(has("k/LOKAL/D.TXT"));
  // A local source that is missing is "noFile" and fails the list; nothing
  // was announced, so the server is still in step for ENDE.
  const Value fehlt = lang::eval("{{'COPY', 'K:\\LOKAL\\NIX.TXT', 'K:\\QX5\\CARGO\\NIX.TXT'}, 'Socket_Pruef(3)'}");
  EXPECT_FALSE(QxMoSocket_Befehl(*alsClient(c), fehlt, 0, ret));
  EXPECT_EQ(Variable2Text(ret), "{.f.,\"noFile\"}");
  EXPECT_FALSE(has("k/QX5/CARGO/NIX.TXT"));
  // The log lines of the copies.
  const std::string transfer = logs("Transfer");
  EXPECT_NE(transfer.find("COPY K:\\LOKAL\\A.TXT -> K:\\QX5\\CARGO\\B.TXT: erfolgreich versendet"), std::string::npos)
      << transfer;
  EXPECT_NE(transfer.find("COPYFROM K:\\QX5\\CARGO\\FEHLT.TXT -> K:\\LOKAL\\D.TXT: erfolgreich versendet"),
            std::string::npos);
  EXPECT_NE(transfer.find("COPY K:\\LOKAL\\NIX.TXT -> K:\\QX5\\CARGO\\NIX.TXT: Versand fehlgeschlagen"),
            std::string::npos);
  // An empty file travels too.
  write("k/LOKAL/LEER.TXT", "");
  write("k/QX5/CARGO/LEER.TXT", "alt");
  EXPECT_TRUE(QxMoSocket_Befehl(*alsClient(c), lang::eval("{'COPY', 'K:\\LOKAL\\LEER.TXT', 'K:\\QX5\\CARGO\\LEER.TXT'}"),
                                0, ret))
      << Variable2Text(ret);
  EXPECT_EQ(read("k/QX5/CARGO/LEER.TXT"), "");
}

// Zipped and moved files: the server gets the target's name, the moved
// source is gone, a lock name left by a killed run is taken up.
TEST_F(KlientServer, ZippedAndMovedFilesArriveUnderTheTargetsName) {
  std::filesystem::create_directories(native("k/LOKAL/BACK"));
  std::string inhalt;
  for (int i = 0; i < 20000; ++i) inhalt += static_cast<char>('A' + i % 7);
  write("k/LOKAL/Q1.TRA", inhalt);
  write("k/LOKAL/Q2.TRA", "zwei");
  write("k/LOKAL/Q3.TRA.thread1", "drei");  // left by a killed run of task 1
  write("k/LOKAL/Z.DAT", inhalt + "z");
  const Value c = client();
  Value ret;
  const Value liste = lang::eval(
      "{{'COPYLOCKZIP', 'K:\\LOKAL\\Q1.TRA', 'K:\\QX5\\CARGO\\Q1.TRA'},"
      " {'COPYLOCK', 'K:\\LOKAL\\Q2.TRA', 'K:\\QX5\\CARGO\\Q2.TRA'},"
      " {'COPYLOCK', 'K:\\LOKAL\\Q3.TRA', 'K:\\QX5\\CARGO\\Q3.TRA'},"
      " {'COPYZIP', 'K:\\LOKAL\\Z.DAT', 'K:\\QX5\\CARGO\\Z.DAT'},"
      " {'COPYZIP', 'K:\\LOKAL\\Z.DAT', 'K:\\QX5\\CARGO\\Z.DAT'}}");
  EXPECT_TRUE(QxMoSocket_Befehl(*alsClient(c), liste, 0, ret)) << Variable2Text(ret) << text(c, "cFehlerText");
  EXPECT_EQ(Variable2Text(ret), "{.t.,\"ok kopiert\",\"ok\",\"ok\",\"ok kopiert\",\"ok vorh\"}");
  EXPECT_EQ(read("k/QX5/CARGO/Q1.TRA"), inhalt);
  EXPECT_FALSE(has("k/QX5/CARGO/Q1.TRA.thread1"));
  EXPECT_EQ(read("k/QX5/CARGO/Q2.TRA"), "zwei");
  EXPECT_EQ(read("k/QX5/CARGO/Q3.TRA"), "drei");
  EXPECT_EQ(read("k/QX5/CARGO/Z.DAT"), inhalt + "z");
  for (const char* f : {"k/LOKAL/Q1.TRA", "k/LOKAL/Q2.TRA", "k/LOKAL/Q3.TRA", "k/LOKAL/Q1.TRA.thread1",
                        "k/LOKAL/Q3.TRA.thread1"})
    EXPECT_FALSE(has(f)) << f;
  // Back, zipped.
  EXPECT_TRUE(QxMoSocket_Befehl(*alsClient(c),
                                lang::eval("{'COPYFROMZIP', 'K:\\QX5\\CARGO\\Q1.TRA', 'K:\\LOKAL\\BACK\\Q1.TRA'}"), 0,
                                ret))
      << Variable2Text(ret);
  EXPECT_EQ(read("k/LOKAL/BACK/Q1.TRA"), inhalt);
  // A moved file whose transfer fails keeps its own name.
  write("k/LOKAL/Q4.TRA", "vier");
  EXPECT_FALSE(QxMoSocket_Befehl(*alsClient(c), lang::eval("{'COPYLOCK', 'K:\\LOKAL\\Q4.TRA', 'C:\\FREMD\\Q4.TRA'}"),
                                 0, ret));
  EXPECT_EQ(read("k/LOKAL/Q4.TRA"), "vier");
  EXPECT_FALSE(has("k/LOKAL/Q4.TRA.thread1"));
}

// Folder copies to the server: held-back names, repaired leftovers,
// moved and zipped, the function after the entry.
TEST_F(KlientServer, FolderCopiesToTheServerRepairCutMovesAndWaitForTheirTime) {
  std::filesystem::create_directories(native("k/LOKAL/OUT"));
  std::filesystem::create_directories(native("k/QX5/CARGO/IN"));
  write("k/LOKAL/OUT/A.TRA", "a");
  write("k/LOKAL/OUT/B_[0000].TRA", "b");
  write("k/LOKAL/OUT/C_[2400].TRA", "c");       // its time has not come
  write("k/LOKAL/OUT/D.TRA.thread1", "d");      // a cut move: D.TRA comes back
  write("k/LOKAL/OUT/E.TRA", "e");
  write("k/LOKAL/OUT/E.TRA.thread3", "alt");    // the file is there again: the leftover goes
  write("k/LOKAL/OUT/X.TXT", "x");
  const Value c = client();
  const std::string r = QxMoSocket_DateiCopyTo(*alsClient(c), lang::eval("{{'OUT\\*.TRA', 'IN\\'}}"), "K:\\LOKAL\\",
                                               "K:\\QX5\\CARGO\\", true, true, "Socket_Pruef(1)", Value(), "");
  EXPECT_EQ(r, "4 Dateien Kopiert ") << text(c, "cFehlerText");
  for (const char* f : {"A.TRA", "B_[0000].TRA", "D.TRA", "E.TRA"}) {
    EXPECT_TRUE(has(std::string("k/QX5/CARGO/IN/") + f)) << f;
    EXPECT_FALSE(has(std::string("k/LOKAL/OUT/") + f)) << f;
  }
  EXPECT_EQ(read("k/QX5/CARGO/IN/D.TRA"), "d");
  EXPECT_EQ(read("k/QX5/CARGO/IN/E.TRA"), "e");
  EXPECT_FALSE(has("k/LOKAL/OUT/E.TRA.thread3"));
  EXPECT_TRUE(has("k/LOKAL/OUT/C_[2400].TRA"));
  EXPECT_FALSE(has("k/QX5/CARGO/IN/C_[2400].TRA"));
  EXPECT_FALSE(has("k/QX5/CARGO/IN/X.TXT"));
  EXPECT_NE(logs("Socket").find("DateiCopyTo: 4 Dateien Kopiert"), std::string::npos);
  // Plain copies keep the sources; a target the server refuses stops the run.
  write("k/LOKAL/OUT/F.TRA", "f");
  const std::string r2 = QxMoSocket_DateiCopyTo(
      *alsClient(c), lang::eval("{{'OUT\\F.TRA', 'IN\\'}, {'OUT\\F.TRA', 'FREMD\\'}, {'OUT\\F.TRA', 'IN2\\'}}"),
      "K:\\LOKAL\\", "K:\\QX5\\CARGO\\", false, false, "", Value(), "");
  EXPECT_EQ(r2.substr(0, 17), "1 Dateien Kopiert") << r2;
  EXPECT_TRUE(has("k/LOKAL/OUT/F.TRA"));
  EXPECT_EQ(read("k/QX5/CARGO/IN/F.TRA"), "f");
  EXPECT_FALSE(has("k/QX5/CARGO/IN2/F.TRA"));
}

// Folder fetches: the day log, the server's log, and the remote delete of
// only what this fetch took over.
TEST_F(KlientServer, AFolderFetchDeletesOnTheServerOnlyWhatItTookOver) {
  std::filesystem::create_directories(native("k/QX5/CARGO/OUT"));
  std::filesystem::create_directories(native("k/LOKAL"));
  write("k/QX5/CARGO/OUT/A.DAT", "aaa");
  write("k/QX5/CARGO/OUT/B.DAT", "bbb");
  const Value c = client();
  const std::string r1 = QxMoSocket_DateiCopyFrom(*alsClient(c), Value("OUT\\*.DAT"), "K:\\QX5\\CARGO\\",
                                                  "K:\\LOKAL\\", "K:\\LOKAL\\TAG.LOG", "K:\\QX5\\CARGO\\SOCK.LOG", "",
                                                  false, "");
  EXPECT_NE(r1.find("Start\r\n"), std::string::npos) << r1;
  EXPECT_NE(r1.find("OUT\\ ok 2 von 2 kopiert\r\n"), std::string::npos) << r1;
  EXPECT_EQ(read("k/LOKAL/OUT/A.DAT"), "aaa");
  EXPECT_EQ(read("k/LOKAL/OUT/B.DAT"), "bbb");
  // The next fetch deletes: C is taken over and goes on the server; A and B
  // are up to date here and were not part of this fetch, so they stay.
  const std::string gross(200000, 'c');  // 0.2 MB: the day log gets its summary
  write("k/QX5/CARGO/OUT/C.DAT", gross);
  const std::string r2 = QxMoSocket_DateiCopyFrom(*alsClient(c), lang::eval("{'OUT\\*.DAT'}"), "K:\\QX5\\CARGO\\",
                                                  "K:\\LOKAL\\", "K:\\LOKAL\\TAG.LOG", "K:\\QX5\\CARGO\\SOCK.LOG", "",
                                                  true, "");
  EXPECT_NE(r2.find("OUT\\ ok 1 von 3 kopiert\r\n"), std::string::npos) << r2;
  EXPECT_EQ(read("k/LOKAL/OUT/C.DAT"), gross);
  EXPECT_FALSE(has("k/QX5/CARGO/OUT/C.DAT"));
  EXPECT_TRUE(has("k/QX5/CARGO/OUT/A.DAT"));
  EXPECT_TRUE(has("k/QX5/CARGO/OUT/B.DAT"));
  const std::string tag = read("k/LOKAL/TAG.LOG");
  EXPECT_NE(tag.find("Gesamtanzahl Kopie 1 von 3 Dateie(n) 0.2 Mb\r\n"), std::string::npos) << tag;
  const std::string server = read("k/QX5/CARGO/SOCK.LOG");
  EXPECT_NE(server.find("OUT\\*.DAT 1 von 3 kopiert"), std::string::npos) << server;
  EXPECT_NE(server.find("ERFOLGREICH KOPIERTGesamtanzahl Kopie 1 von 3"), std::string::npos) << server;
  // Another local folder than the server folder's path is refused.
  Value ret;
  EXPECT_FALSE(QxMoSocket_Befehl(*alsClient(c),
                                 lang::eval("{'DIR_COPYFROMZIP', {'OUT\\*.DAT', 'ANDERS\\'}, 'K:\\QX5\\CARGO\\', "
                                            "'K:\\LOKAL\\'}"),
                                 0, ret));
  EXPECT_FALSE(has("k/LOKAL/ANDERS"));
}

// The server passes over a sender's notice of a missing file and stays in
// step for the next request.
TEST_F(KlientServer, TheServerPassesOverTheNoticeOfAMissingFile) {
  const Value c = client();
  ClientSocket& k = *alsClient(c);
  int e = 0;
  const int s = net::connectTcp("127.0.0.1", port_, e);
  ASSERT_GT(s, 0);
  lang::objectSet(c, "nSocket", Value(s));
  ASSERT_TRUE(Send(k, "START", Value(qx::socket::anmeldeText())));
  ASSERT_TRUE(Send(k, "COPY", Value("/ERROR=1/NOFILE=K:\\LOKAL\\NIX.TXT")));
  Value a;
  EXPECT_TRUE(Send(k, "FUNCT", Value("Socket_Pruef(8)"), "Ret", &a));
  EXPECT_EQ(a.asInt(), 8);
  Send(k, "ENDE", Value(std::string()));
  net::closeSocket(s);
}

// The server check stamps only the entry of its exact key, and only when
// the server answered.
TEST_F(KlientServer, TheServerCheckStampsItsEntry) {
  set(mon_, "aPruefSocketServer", lang::eval("{{'SRV04711', CTOD(''), 0}, {'SRV0471', CTOD(''), 0}}"));
  const Value c = client();
  QxMoSocket_Servercheck(*alsClient(c), "SRV0471");
  const Value liste = get(mon_, "aPruefSocketServer");
  EXPECT_EQ(liste.arr().items[0].arr().items[2].asInt(), 0);
  EXPECT_GT(liste.arr().items[1].arr().items[1].julian(), 0);
  // A server that does not answer leaves the stamp alone.
  SetServerAdresse(*alsClient(c), "127.0.0.1", freierPort());
  QxMoSocket_Servercheck(*alsClient(c), "SRV04711");
  EXPECT_EQ(get(mon_, "aPruefSocketServer").arr().items[0].arr().items[2].asInt(), 0);
}

// A raw peer on loopback: accepts one connection and sends what it is
// given, then holds the connection open until told to end.
class RoherPeer {
 public:
  explicit RoherPeer(std::string bytes, int verzoegerungMs = 0) {
    int e = 0;
    listen_ = net::listenTcp("127.0.0.1", 0, e);
    port = net::localPort(listen_);
    thread_ = std::thread([this, b = std::move(bytes), verzoegerungMs] {
      int e2 = 0;
      const int s = net::acceptTcp(listen_, e2);
      if (s <= 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(verzoegerungMs));
      int e3 = 0;
      net::sendSome(s, b.data(), b.size(), e3);
      char puffer[65536];
      while (!ende_) {
        int e4 = 0;
        bool zu = false;
        if (net::waitReadable(s, 10)) {
          const long long n = net::recvSome(s, puffer, sizeof puffer, e4, &zu);
          if (n > 0) {
            std::lock_guard lk(m_);
            empfangen_.append(puffer, static_cast<std::size_t>(n));
          } else if (zu || n < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
        }
      }
      net::closeSocket(s);
    });
  }
  ~RoherPeer() {
    ende_ = true;
    net::shutdownBoth(listen_);
    thread_.join();
    net::closeSocket(listen_);
  }
  int port = 0;
  // The bytes the peer has received so far.
  std::string empfangen() {
    std::lock_guard lk(m_);
    return empfangen_;
  }

 private:
  std::mutex m_;
  std::string empfangen_;
  int listen_ = -1;
  std::atomic<bool> ende_{false};
  std::thread thread_;
};

TEST_F(Klient, FramesThatLieOrStallFailWithTheSocketClosed) {
  lang::setClock(nullptr);
  struct Fall {
    std::string bytes;
    std::string text;  // the start of cFehlerText
  };
  const std::string koerper = "Qx5Win/ST=Ret/LG=0000005/TYPE=C/>ab";  // three bytes short
  const Fall faelle[] = {
      // A length word far above any frame: refused before reading.
      {net::le32(0x7fffffff) + "Qx5Win", "ERROR: Rahmen zu lang"},
      // A frame shorter than its length field.
      {net::le32(static_cast<std::uint32_t>(koerper.size())) + koerper, "ERROR: Textl\x84nge ist falsch ! 2"},
      // Half a frame, then nothing: the receive time-out (1 s here).
      {net::le32(100) + "Qx5Win/ST=", "ERROR:99 BYTES RECEIVED:10"},
      // Foreign bytes with a plausible length.
      {net::le32(4) + "HTTP", ""},
  };
  for (const Fall& f : faelle) {
    RoherPeer peer(f.bytes);
    const Value c = client();
    lang::objectSet(c, "nTimeOutRecv", Value(1.0));
    int e = 0;
    const int s = net::connectTcp("127.0.0.1", peer.port, e);
    ASSERT_GT(s, 0);
    lang::objectSet(c, "nSocket", Value(s));
    Value inhalt;
    EXPECT_FALSE(Get(*alsClient(c), inhalt));
    SCOPED_TRACE(f.text);
    EXPECT_EQ(zahl(c, "nSocket"), 0);
    EXPECT_EQ(zahl(c, "nFehlerStatus"), 3);
    EXPECT_EQ(zahl(c, "nZustand"), 4);
    EXPECT_EQ(text(c, "cFehlerText").substr(0, f.text.size()), f.text);
  }
}

// A transfer that breaks off leaves the old target whole and nothing beside it.
TEST_F(Klient, ABrokenReceiveKeepsTheOldTarget) {
  lang::setClock(nullptr);
  std::filesystem::create_directories(native("k/LOKAL"));
  write("k/LOKAL/Z.TXT", "der alte Inhalt");
  RoherPeer peer(qx::socket::frameBytes("SATZCOPY", 'C', std::string(3000, 'x')));
  const Value c = client();
  lang::objectSet(c, "nTimeOutRecv", Value(1.0));
  int e = 0;
  const int s = net::connectTcp("127.0.0.1", peer.port, e);
  ASSERT_GT(s, 0);
  lang::objectSet(c, "nSocket", Value(s));
  EXPECT_FALSE(CopyGet(*alsClient(c), "K:\\LOKAL\\Z.TXT", 6000, ""));
  EXPECT_EQ(read("k/LOKAL/Z.TXT"), "der alte Inhalt");
  EXPECT_FALSE(has("k/LOKAL/Z.TXT.QXEMPFANG"));
  EXPECT_EQ(zahl(c, "nSocket"), 0);
}

// The sender's outcomes against a peer that answers as it is told: a
// receiver holding 1000 bytes gets the rest, a wrong size reported back is
// "error File", a refused target "error".
TEST_F(Klient, TheSendersOutcomesFollowTheReceiversAnswers) {
  lang::setClock(nullptr);
  std::filesystem::create_directories(native("k/LOKAL"));
  write("k/LOKAL/Q.DAT", std::string(5000, 'q'));
  struct Fall {
    std::string antworten;
    std::string ergebnis;
  };
  const Fall faelle[] = {
      {qx::socket::frameBytes("READYCOPY", 'C', "1000") + qx::socket::frameBytes("CHECKCOPY", 'C', "      5000"), "ok"},
      {qx::socket::frameBytes("READYCOPY", 'C', "0") + qx::socket::frameBytes("CHECKCOPY", 'C', "        12"),
       "error File"},
      {qx::socket::frameBytes("FEHLER", 'C', "Datei konnte nicht angelegt werden"), "error"},
  };
  for (const Fall& f : faelle) {
    RoherPeer peer(f.antworten);
    const Value c = client();
    lang::objectSet(c, "nTimeOutRecv", Value(2.0));
    int e = 0;
    const int s = net::connectTcp("127.0.0.1", peer.port, e);
    ASSERT_GT(s, 0);
    lang::objectSet(c, "nSocket", Value(s));
    SCOPED_TRACE(f.ergebnis);
    EXPECT_EQ(Copy(*alsClient(c), "K:\\LOKAL\\Q.DAT", "K:\\ZIEL\\Q.DAT"), f.ergebnis);
    if (f.ergebnis == "ok") {
      EXPECT_EQ(lang::objectGet(c, "nSizeAktuell").asInt(), 5000);
      // Only the 4000 bytes after the first 1000 travelled.
      std::string bytes;
      for (int i = 0; i < 200; ++i) {
        bytes = peer.empfangen();
        if (std::count(bytes.begin(), bytes.end(), 'q') >= 4000) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'q'), 4000);
    }
    if (lang::objectGet(c, "nSocket").asInt() > 0) net::closeSocket(static_cast<int>(zahl(c, "nSocket")));
  }
}

// A source that shrinks while it is sent: the receiver is told FEHLER in
// place of the missing block and answers; the sender says "Lesefehler".
TEST_F(Klient, AReadErrorTellsTheReceiverAndKeepsStep) {
  lang::setClock(nullptr);
  std::filesystem::create_directories(native("k/LOKAL"));
  write("k/LOKAL/S.DAT", std::string(9000, 's'));
  // The answers come late: meanwhile the file is cut to 100 bytes.
  RoherPeer peer(qx::socket::frameBytes("READYCOPY", 'C', "0") + qx::socket::frameBytes("CHECKCOPY", 'C', "        -1"),
                 400);
  const Value c = client();
  lang::objectSet(c, "nTimeOutRecv", Value(3.0));
  int e = 0;
  const int s = net::connectTcp("127.0.0.1", peer.port, e);
  ASSERT_GT(s, 0);
  lang::objectSet(c, "nSocket", Value(s));
  std::thread kuerzen([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::filesystem::resize_file(native("k/LOKAL/S.DAT"), 100);
  });
  EXPECT_EQ(Copy(*alsClient(c), "K:\\LOKAL\\S.DAT", "K:\\ZIEL\\S.DAT"), "Lesefehler");
  kuerzen.join();
  std::string bytes;
  for (int i = 0; i < 200 && bytes.find("ST=FEHLER") == std::string::npos; ++i) {
    bytes = peer.empfangen();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_NE(bytes.find("Qx5Win/ST=FEHLER/LG="), std::string::npos);
  EXPECT_EQ(bytes.find("ST=SATZCOPY"), std::string::npos);
  // The answer was read: the connection is in step and still open.
  EXPECT_GT(zahl(c, "nSocket"), 0);
  net::closeSocket(static_cast<int>(zahl(c, "nSocket")));
}

// The client task: requests from its queue, results by ID, the stop flag.
TEST_F(KlientServer, TheTaskServesItsQueueAndAnswersByID) {
  Value slots = Value::newArray();
  for (int i = 0; i < 2; ++i)
    slots.arr().items.push_back(
        Value::array({Value::array({Value(false), Value::newArray(), Value(0), Value::newArray()}), Value(i == 0)}));
  set(mon_, "aSocketThreads", slots);
  set(mon_, "nAktiverSocket", Value(1));
  const Value c = clientStarten(mon_, 1);
  ASSERT_TRUE(alsClient(c));
  EXPECT_EQ(get(mon_, "oAktiverSocket").object(), c.object());
  QxMonitor* m = asMonitor(mon_);
  Value cargo = slots.arr().items[0].arr().items[0];
  {
    std::lock_guard lk(m->mutex);
    auto& s = cargo.arr().items;
    s[3].arr().items.push_back(Value::array({Value(41), Value()}));
    s[3].arr().items.push_back(Value::array({Value(42), Value()}));
    s[1].arr().items.push_back(lang::eval("{'UNBEKANNT', {}}"));
    s[1].arr().items.push_back(lang::eval("{'BEFEHL', {'Socket_Pruef(41)', 41}}"));
    s[1].arr().items.push_back(lang::eval("{'BEFEHL', {'Socket_Pruef(42)', 42}}"));
  }
  std::string ergebnis;
  for (int i = 0; i < 1000; ++i) {
    {
      std::lock_guard lk(m->mutex);
      if (cargo.arr().items[1].arr().items.empty()) ergebnis = Variable2Text(cargo.arr().items[3]);
    }
    if (!ergebnis.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(ergebnis, "{{41,{.t.,41}},{42,{.t.,42}}}");
  {
    std::lock_guard lk(m->mutex);
    EXPECT_GT(cargo.arr().items[2].asDouble(), 0);
  }
}

// A stopped task leaves its request for the task that takes the queue over.
TEST_F(KlientServer, AStoppedTaskLeavesTheRequestQueued) {
  Value slots = Value::array(
      {Value::array({Value::array({Value(true), Value::newArray(), Value(0), Value::newArray()}), Value(true)})});
  set(mon_, "aSocketThreads", slots);
  set(mon_, "nAktiverSocket", Value(1));
  Value cargo = slots.arr().items[0].arr().items[0];
  cargo.arr().items[1].arr().items.push_back(lang::eval("{'BEFEHL', {'Socket_Pruef(1)', 0}}"));
  ASSERT_TRUE(alsClient(clientStarten(mon_, 1)));
  clientsBeenden();  // waits for the task's end
  QxMonitor* m = asMonitor(mon_);
  std::lock_guard lk(m->mutex);
  EXPECT_EQ(Variable2Text(cargo.arr().items[1]), "{{\"BEFEHL\",{\"Socket_Pruef(1)\",0}}}");
}

// One pass of the task's body: at most one request, the sign of life only
// when there was one, the stop flag seen only with a request queued.
TEST_F(Klient, TheBodyRunsOneRequestAPass) {
  struct Fall {
    const char* cargo;  // before the pass
    int ergebnis;
    bool ende;
    const char* danach;  // the cargo after it (the test clock stands at 08:00)
    int gelaufen;
  } faelle[] = {
      {"{.F., {}, 0, {}}", 0, false, "{.f.,{},0,{}}", 0},
      {"{.F., {{'UNBEKANNT', {}}, {'BEFEHL', {'x', 0}}}, 0, {}}", 1, false, "{.f.,{{\"BEFEHL\",{\"x\",0}}},28800,{}}", 1},
      {"{.T., {{'BEFEHL', {'x', 0}}}, 0, {}}", 0, true, "{.t.,{{\"BEFEHL\",{\"x\",0}}},0,{}}", 0},
      {"{.T., {}, 0, {}}", 0, false, "{.t.,{},0,{}}", 0},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.cargo);
    Value cargo = lang::eval(f.cargo);
    std::atomic<bool> ende{false};
    int gelaufen = 0;
    EXPECT_EQ(QxMoSocket_Update(mon_, cargo, ende, [&](const Value&) { ++gelaufen; }), f.ergebnis);
    EXPECT_EQ(ende.load(), f.ende);
    EXPECT_EQ(gelaufen, f.gelaufen);
    EXPECT_EQ(Variable2Text(cargo), f.danach);
  }
  // Outside a task's thread there is no body to run.
  EXPECT_EQ(lang::eval("QxMoSocket_Update()").asInt(), 0);
}

// The load starts one client task per configured client.
TEST_F(Klient, TheLoadStartsTheClientTasks) {
  ports("{\"127.0.0.1:1\",\"127.0.0.1:2\"}");
  befehle("QxMo_SocketClientStart = 2\r\n");
  mon_ = geladen();
  const Value aktiv = get(mon_, "oAktiverSocket");
  ASSERT_TRUE(alsClient(aktiv)) << "no client task";
  // The monitor's commands see a client (not "noClient").
  EXPECT_EQ(get(mon_, "nAktiverSocket").asInt(), 1);
  // The active one is the client of task 1, at the first server.
  EXPECT_EQ(lang::objectGet(aktiv, "nThreadNr").asInt(), 1);
  EXPECT_EQ(lang::objectGet(aktiv, "nPort").asInt(), 1);
  // A second load ends the tasks of the first (their cargo is stopped).
  const Value alt = get(mon_, "aSocketThreads").arr().items[0].arr().items[0];
  BefehleLoad(mon_);
  EXPECT_TRUE(alt.arr().items[0].isTrue());
}

}  // namespace
}  // namespace qx::monitor::socket::test

namespace qx::monitor::socket::test {
namespace {

// A monitor loaded with a socket command starts its client task by name,
// and the task runs the commands' requests against the server on loopback.
TEST_F(KlientServer, ALoadedMonitorRunsItsSocketCommandsAgainstTheServer) {
  for (const char* f : {"QxMoSocket_Start", "QxMoSocket_Update"}) EXPECT_TRUE(lang::isFunction(f)) << f;
  for (const char* m : {"CopyZip", "CopyLock", "CopyZipFromServerDir", "CopyZipFromServerFile"})
    EXPECT_NE(lang::findClass("QxClientSocket")->findMethod(m), nullptr) << m;
  EXPECT_NE(lang::findClass("QxMonitorSocketServer")->findMethod("StartServerThread"), nullptr);
  befehle("QxMo_SocketClientStart = 1\r\n");
  mon_ = geladen();
  ASSERT_EQ(get(mon_, "nAktiverSocket").asInt(), 1);
  const Value aktiv = get(mon_, "oAktiverSocket");
  ASSERT_TRUE(alsClient(aktiv)) << "no client task";
  EXPECT_FALSE(lang::objectGet(aktiv, "deaktiv").isTrue());
  QxMonitor* m = asMonitor(mon_);
  Value cargo;
  {
    std::lock_guard lk(m->mutex);
    cargo = get(mon_, "aSocketThreads").arr().items[0].arr().items[0];
    cargo.arr().items[3].arr().items.push_back(Value::array({Value(77), Value()}));
    cargo.arr().items[1].arr().items.push_back(lang::eval("{'BEFEHL', {'Socket_Pruef(77)', 77}}"));
  }
  std::string ergebnis;
  for (int i = 0; i < 1000 && ergebnis.empty(); ++i) {
    {
      std::lock_guard lk(m->mutex);
      const Value e = cargo.arr().items[3].arr().items[0].arr().items[1];
      if (!e.isNil()) ergebnis = Variable2Text(e);
    }
    if (ergebnis.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(ergebnis, "{.t.,77}");
}

}  // namespace
}  // namespace qx::monitor::socket::test
