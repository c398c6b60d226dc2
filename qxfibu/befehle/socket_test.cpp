// The socket commands on a monitor of the clerk 007: the wait for a remote
// answer (by thread id, with its limit), the jobs queued, the client task
// over a real socket server on loopback, the socket server start, the
// server check with its alarm mail and the switch-over of a silent client.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/socket/qxsocket.h"
#include "monitor/kern/monitor_testutil.h"
#include "monitor/kern/start.h"
#include "monitor/socket/client.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/net/tcp.h"
#include "platform/os/file.h"
#include "platform/os/library.h"
#include "basics/function/socket/kommando.h"
#include "qxfibu/befehle/rahmen.h"
#include "qxfibu/befehle/socket.h"

namespace qx::fibu::befehle::test {
namespace {

using monitor::get;
using monitor::set;
using monitor::test::MonitorInstallation;

// Runs the socket commands against a monitor object whose client entries are set up by hand, so a
// test can play the client task itself: it reads the job queue, writes answers into the wait list
// and sets the last sign of life. Commands are called directly or through lang::eval, which shows
// their script-side results and by-reference arguments. Two fixtures build on this one, the first
// adding a real server and client task on loopback, the second a server folder and a script in
// place of the program. Tests that depend on an age set the clock with uhr; tests with real
// threads or tasks call setClock(nullptr) first.
class Socket : public MonitorInstallation {
 protected:
  void SetUp() override {
    MonitorInstallation::SetUp();
    setPublic("cQXLaufwerk", Value("K:"));
    setPublic("cQXExeLaufwerk", Value("K:"));
    setPublic("cQXExeVerzeichniss", Value("\\QX5\\PROG\\"));
    befehle("");
    mon_ = geladen();
    // Two client entries, the first active, as the load leaves them with sockets.
    Value slots = Value::newArray();
    // An entry is {{end flag, jobs, last sign of life, wait list}, active flag}. Only i == 0 is
    // active, which has to agree with nAktiverSocket = 1, as that number counts from 1.
    for (int i = 0; i < 2; ++i)
      slots.arr().items.push_back(Value::array(
          {Value::array({Value(false), Value::newArray(), Value(0), Value::newArray()}), Value(i == 0)}));
    set(mon_, "aSocketThreads", slots);
    set(mon_, "nAktiverSocket", Value(1));
    set(mon_, "nSocketTimeOut", Value(60));
    // A client object standing in for the active task.
    lang::ArgList none{};
    set(mon_, "oAktiverSocket", lang::findClass("QxClientSocket")->newObject(none.args()));
    // Without configured servers a client object is switched off; the
    // stand-in is a usable one.
    lang::objectSet(get(mon_, "oAktiverSocket"), "deaktiv", Value(false));
  }
  // The client tasks end before the server and the installation, because they work on the
  // monitor's state and talk to that server. A test without a server finds no object in
  // XP_SocketServer and skips the stop.
  void TearDown() override {
    monitor::socket::clientsBeenden();
    Value s;
    if (lang::tryGetPublic("XP_SocketServer", s) && s.isObject()) {
      const Value t = s.object()->var("oServerThread");
      if (t.isObject()) lang::objectCall(t, "stop", lang::ArgList{}.args());
    }
    lang::declarePublic("XP_SocketServer", Value());
    MonitorInstallation::TearDown();
  }
  // The number n counts from 1 like nAktiverSocket, so zustand(1) reads items[0]; the inner
  // items[0] is the state and items[1] would be the active flag. The returned Value shares its
  // array with the monitor, so a write through it changes the real entry.
  Value zustand(int n) { return get(mon_, "aSocketThreads").arr().items[n - 1].arr().items[0]; }
  // An element is {thread id, answer}, and the answer stays nil until somebody fills it in.
  Value warteliste(int n) { return zustand(n).arr().items[3]; }
  // The whole queue as text, so that one comparison covers the kind, the arguments and the order
  // of the jobs.
  std::string jobs(int n) { return Variable2Text(zustand(n).arr().items[1]); }
  std::string protokoll() { return log("QxMonitor_Protokoll16.LOG"); }
  // Waits (real time, bounded) until the wait list of entry n holds k entries.
  bool warteAuf(int n, std::size_t k) {
    // At most 1000 looks with 5 ms between them, about five seconds. The lock is held for the look
    // alone, since the caller being waited for needs it to enter itself.
    for (int i = 0; i < 1000; ++i) {
      bool da = false;
      unterSperre(mon_, [&] { da = warteliste(n).arr().items.size() >= k; });
      if (da) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // The answer of the waiting caller with the thread id.
  void antworte(int n, int tid, Value antwort) {
    // Plays the client task: the answer goes into the second place of the entry with this thread
    // id, where the polling caller finds it. With no such entry nothing changes.
    unterSperre(mon_, [&] {
      for (Value& e : warteliste(n).arr().items)
        if (e.arr().items[0].asInt() == tid) e.arr().items[1] = antwort;
    });
  }
  Value mon_;
};

TEST(SocketRegeln, MessagesAgesAndNames) {
  EXPECT_EQ(socketFehlerText(Value("noClient")), "Kein Socketclient aktiv");
  EXPECT_EQ(socketFehlerText(Value("noActive")), "Port oder Adresse ungültig");
  EXPECT_EQ(socketFehlerText(Value("no")), "Socketserver nicht erreichbar");
  // A nil code, as when no value came back, gets the same message as "no".
  EXPECT_EQ(socketFehlerText(Value()), "Socketserver nicht erreichbar");
  const std::int32_t heute = lang::julianFromYmd(2026, 12, 16);
  // The reach of 15 minutes is 900 seconds: 36899 - 36000 = 899 is fresh, 901 is not. Across
  // midnight the rest of yesterday counts too: 86400 - 85860 + 300 = 840 is fresh, 86400 - 85740 +
  // 300 = 960 is not.
  struct Fall {
    std::int32_t d;
    double t, s, minuten;
    bool frisch;
  } faelle[] = {
      {heute, 36000, 36899, 15, true},       // 10:00:00 checked at 10:14:59
      {heute, 36000, 36901, 15, false},      // ... at 10:15:01
      {heute - 1, 85860, 300, 15, true},     // yesterday 23:51:00 checked at 00:05:00
      {heute - 1, 85740, 300, 15, false},    // yesterday 23:49:00
      {heute, 100, 300, 15, true},           // today, within the reach over midnight
      {heute - 2, 86399, 300, 15, false},    // two days ago
      {heute - 1, 86000, 40000, 15, false},  // yesterday, after the reach is today's
  };
  // The failure text gives the day's distance from today, which is easier to read than two julian
  // numbers.
  for (const Fall& f : faelle)
    EXPECT_EQ(serverAntwortFrisch(f.d, f.t, heute, f.s, f.minuten), f.frisch) << f.d - heute << " " << f.t << " " << f.s;
  // 50 seconds before midnight plus 30 after it make 80; a plain difference would be negative.
  EXPECT_EQ(sekundenSeit(86400 - 50, 30), 80);
  EXPECT_EQ(sekundenSeit(100, 130), 30);
  // The name is the recipient in three digits, the port in five and the milliseconds: 001, 08000,
  // 123456.
  EXPECT_EQ(alarmName(1, 8000, 123456), "00108000123456");
  // The milliseconds are not padded: 012, 00021, 7.
  EXPECT_EQ(alarmName(12, 21, 7), "012000217");
}

TEST_F(Socket, WithoutClientNothingIsQueued) {
  set(mon_, "nAktiverSocket", Value(0));
  // The variable has to exist before the command gets it by reference with @aDaten.
  lang::eval("aDaten := NIL");
  EXPECT_FALSE(lang::eval("QxMo_SocketBefehl('x', @aDaten)").isTrue());
  EXPECT_EQ(Variable2Text(lang::getVariable("aDaten")), "{\"noClient\"}");
  EXPECT_EQ(lang::eval("QxMo_SocketBefehlFehler(aDaten[1])").text(), "Kein Socketclient aktiv");
  EXPECT_FALSE(lang::eval("QxMo_SocketBefehlAsynchron('x')").isTrue());
  // The copy and address commands return 0 here and also when they do queue a job, so their result
  // proves nothing; the empty queue checked below does.
  EXPECT_EQ(lang::eval("QxMo_SocketDateiCopyTo(1,2,3,4,5,6,7,8,9)").asInt(), 0);
  EXPECT_EQ(lang::eval("QxMo_SocketAdresseAendern()").asInt(), 0);
  EXPECT_EQ(lang::eval("QxMo_SocketServerCheck('srv1:8000', 15, 'a', {'b'}, 's', 't')").asInt(), 0);
  EXPECT_EQ(jobs(1), "{}");
  // Without a client the server check does not even register the server, so no age starts to run
  // that nobody could refresh.
  EXPECT_EQ(Variable2Text(get(mon_, "aPruefSocketServer")), "{}");
  // A client switched off.
  set(mon_, "nAktiverSocket", Value(1));
  // An entry is active again, but its client object is off. That is a case of its own with its own
  // code, \"noActive\" instead of \"noClient\".
  lang::eval("oQxMonitor:oAktiverSocket:deaktiv := .T.");
  EXPECT_FALSE(lang::eval("QxMo_SocketBefehl('x', @aDaten)").isTrue());
  EXPECT_EQ(Variable2Text(lang::getVariable("aDaten")), "{\"noActive\"}");
  EXPECT_EQ(lang::eval("QxMo_SocketBefehlFehler(aDaten[1])").text(), "Port oder Adresse ungültig");
}

TEST_F(Socket, TheJobsQueuedAndTheirLogLines) {
  // The job carries 0 where a waiting command puts its thread id, so no wait list entry belongs to
  // its answer.
  EXPECT_TRUE(lang::eval("QxMo_SocketBefehlAsynchron('Tu()')").isTrue());
  EXPECT_EQ(lang::eval("QxMo_SocketDateiCopyTo('a','b','c','d','e','f','g','h','i')").asInt(), 0);
  EXPECT_EQ(lang::eval("QxMo_SocketDateiCopyFrom('a','b','c','d','e','f','g')").asInt(), 0);
  EXPECT_EQ(lang::eval("QxMo_SocketAdresseAendern()").asInt(), 0);
  EXPECT_EQ(lang::eval("QxMo_SocketAdresseAendern('srv2', 8001)").asInt(), 0);
  // The seventh argument of the copy to the server, g, does not reach the job. The copy from the
  // server was given seven arguments, and its eighth place is filled with an empty text. An
  // address change without arguments queues two empty texts, which stand for the reset.
  EXPECT_EQ(jobs(1),
            "{{\"BEFEHL\",{\"Tu()\",0}},"
            "{\"COPYTO\",{\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"h\",\"i\"}},"
            "{\"COPYFROM\",{\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"\"}},"
            "{\"ADRCHANGE\",{\"\",\"\"}},{\"ADRCHANGE\",{\"srv2\",8001}}}");
  const std::string p = protokoll();
  // Each line is looked for on its own, so the test pins the wording but not the time stamps or
  // the order in the log.
  for (const char* zeile : {"QxMo_Socketbefehl Tu() ausgeführt", "QxMo_SocketDateiCopyTo b causgeführt: ",
                            "QxMo_SocketDateiCopyFrom b causgeführt: ", "QxMo_SocketAdresseAendern RESET ausgeführt: ",
                            "QxMo_SocketAdresseAendern srv2: 8001ausgeführt: "})
    EXPECT_NE(p.find(zeile), std::string::npos) << zeile << "\n" << p;
}

TEST_F(Socket, WaitingCallersGetTheirOwnAnswersAndGiveUpAtTheLimit) {
  lang::setClock(nullptr);  // the callers poll once a (real) second
  Value r1, d1, r2, d2;
  int t1 = 0, t2 = 0;
  // The thread notes its id before it calls the command. Once its wait list entry has been seen
  // under the lock, t1 can be read here.
  std::thread a([&] {
    t1 = lang::threadId();
    r1 = socketBefehl(Value("eins()"), d1);
  });
  // The second caller starts only after the first has entered itself; this fixes the order of the
  // jobs compared further down.
  ASSERT_TRUE(warteAuf(1, 1));
  std::thread b([&] {
    t2 = lang::threadId();
    r2 = socketBefehl(Value("zwei()"), d2);
  });
  ASSERT_TRUE(warteAuf(1, 2));
  // The second caller is answered first; each finds its own answer.
  antworte(1, t2, Value::array({Value(true), Value(5), Value("fünf")}));
  // Joining comes before r2 and d2 are read, as the thread writes them until it ends.
  b.join();
  antworte(1, t1, Value::array({Value("ok")}));
  a.join();
  // The first element of an answer becomes the result and the rest the returned values: {.T., 5,
  // \"fünf\"} gives true and {5, \"fünf\"}.
  EXPECT_TRUE(r2.isTrue());
  EXPECT_EQ(Variable2Text(d2), "{5,\"fünf\"}");
  // An answer of one element leaves an empty array of returned values, not nil.
  EXPECT_EQ(r1.text(), "ok");
  EXPECT_EQ(Variable2Text(d1), "{}");
  // Each caller has taken its own entry out of the wait list after reading the answer.
  EXPECT_EQ(warteliste(1).arr().items.size(), 0u);
  // The jobs are still queued because no client task runs in this test. Each carries the id of the
  // thread that waits for it.
  EXPECT_EQ(jobs(1), "{{\"BEFEHL\",{\"eins()\"," + std::to_string(t1) + "}},{\"BEFEHL\",{\"zwei()\"," +
                         std::to_string(t2) + "}}}");
  // Nobody answers: after twice the client time-out the caller gives up.
  set(mon_, "nSocketTimeOut", Value(1));
  Value d3;
  const auto beginn = std::chrono::steady_clock::now();
  // With a time-out of 1 second the caller gives up after about 2; the bound of 10 leaves room for
  // a slow machine.
  EXPECT_FALSE(socketBefehl(Value("drei()"), d3).isTrue());
  EXPECT_LT(std::chrono::steady_clock::now() - beginn, std::chrono::seconds(10));
  EXPECT_EQ(Variable2Text(d3), "{\"no\"}");
  // Giving up removes the entry too; otherwise the wait list would grow with each unanswered
  // command.
  EXPECT_EQ(warteliste(1).arr().items.size(), 0u);
}

TEST_F(Socket, ASilentClientHandsItsWorkToTheNextOne) {
  // 10:00:00 is second 36000 of the day, the base of the signs of life set below.
  uhr(10, 0, 0);
  lang::eval("QxMo_SocketBefehlAsynchron('a()')");
  unterSperre(mon_, [&] {
    zustand(1).arr().items[2] = Value(36000 - 59);
    // A caller of thread 99 still without an answer, there to show that waiting callers move along
    // with the jobs.
    warteliste(1).arr().items.push_back(Value::array({Value(99), Value()}));
  });
  lang::eval("QxMo_SocketCheck()");
  EXPECT_EQ(get(mon_, "nAktiverSocket").asInt(), 1);  // 59 seconds are within 60
  // 61 seconds exceed the time-out of 60, so this check switches over.
  unterSperre(mon_, [&] { zustand(1).arr().items[2] = Value(36000 - 61); });
  lang::eval("QxMo_SocketCheck()");
  EXPECT_EQ(get(mon_, "nAktiverSocket").asInt(), 2);
  EXPECT_TRUE(zustand(1).arr().items[0].isTrue());  // the first task is told to end
  // The active flags move together with nAktiverSocket: off for the first entry, on for the
  // second.
  EXPECT_FALSE(get(mon_, "aSocketThreads").arr().items[0].arr().items[1].isTrue());
  EXPECT_TRUE(get(mon_, "aSocketThreads").arr().items[1].arr().items[1].isTrue());
  // The job not yet done is now in the second queue, so the command is not lost with the silent
  // client.
  EXPECT_EQ(jobs(2), "{{\"BEFEHL\",{\"a()\",0}}}");
  // The wait list has moved as well, so thread 99 can be answered from the new entry.
  EXPECT_EQ(Variable2Text(warteliste(2)), "{{99,nil}}");
  // The old client object is no longer in use, and the second entry has none in this test.
  EXPECT_TRUE(get(mon_, "oAktiverSocket").isNil());
  // The last one silent too: all socket work stops, and the clerk is told.
  dialogs::reset();
  // 86350 is 50 seconds before midnight. At 00:00:30 of the next day the age is 50 + 30 = 80, just
  // over the time-out of 79 set below.
  unterSperre(mon_, [&] { zustand(2).arr().items[2] = Value(86400 - 50); });
  naechsterTag(0, 0, 30);
  set(mon_, "nSocketTimeOut", Value(79));
  lang::eval("QxMo_SocketCheck()");  // 80 seconds across midnight
  // No third entry is left to switch to, so 0 marks that no client is active, the state in which
  // commands return \"noClient\".
  EXPECT_EQ(get(mon_, "nAktiverSocket").asInt(), 0);
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs::messageBoxes()[0].text, "Alle vorhandenen Sockets reagieren nicht mehr! Bitte System neu starten.");
}

TEST_F(Socket, TheServerCheckRegistersProbesAndSendsTheAlarm) {
  uhr(10, 0, 0);
  // The check is given 0 minutes and, as the steps below show, works with 15. The literal is split
  // after \x81 because the compiler would otherwise read the f and e that follow as further hex
  // digits.
  const char* pruef = "QxMo_SocketServerCheck('srv1:8000', 0, 'alarm', {'a@x.de','b@x.de'}, 'Server \"1\" weg  ', 'Bitte pr\x81" "fen')";
  lang::eval(pruef);
  // The key is the server name with the port in five digits, srv1 and 08000. Date and second of
  // the registration count as the first answer.
  EXPECT_EQ(Variable2Text(get(mon_, "aPruefSocketServer")), "{{\"srv108000\",ctod(\"16.12.2026\"),36000}}");
  EXPECT_EQ(jobs(1), "{}");  // the first check only registers
  EXPECT_NE(protokoll().find("QxMo_SocketServerCheck srv1: 8000 registriert"), std::string::npos);
  uhr(10, 14, 59);
  lang::eval(pruef);
  // The three jobs belong together in this order: go to the server to be checked, probe it, return
  // to the client's own server. No task runs them here, so the last answer stays at 36000.
  EXPECT_EQ(jobs(1), "{{\"ADRCHANGE\",{\"srv1\",8000}},{\"SERVERCHECK\",{\"srv108000\"}},{\"ADRCHANGE\",{\"\",0}}}");
  EXPECT_NE(protokoll().find("QxMo_SocketServerCheck srv1: 8000 OK"), std::string::npos);
  EXPECT_FALSE(has("k/QX5/EMAIL/OUT"));
  uhr(10, 15, 1);
  // 10:15:01 is 901 seconds after the registration, one more than the 900 allowed.
  lang::eval(pruef);
  EXPECT_NE(protokoll().find("QxMo_SocketServerCheck srv1: 8000 Timeout überschritten, Email versandt"),
            std::string::npos);
  std::vector<std::string> namen;
  for (auto& e : std::filesystem::directory_iterator(native("k/QX5/EMAIL/OUT"))) namen.push_back(e.path().filename());
  // A directory is listed in no fixed order. Sorted, the names put both files of recipient 1
  // before those of recipient 2.
  std::sort(namen.begin(), namen.end());
  // Two recipients with an .INI and a .TXT file each.
  ASSERT_EQ(namen.size(), 4u);
  EXPECT_EQ(namen[0].substr(0, 8), "00108000");
  EXPECT_EQ(namen[2].substr(0, 8), "00208000");
  // Cutting the four characters of the extension gives the base name that both files share.
  const std::string basis = namen[0].substr(0, namen[0].size() - 4);
  // Each recipient gets a mail of his own, so the list holds one address. The subject has lost its
  // quotation marks and trailing blanks, since it stands between quotation marks itself.
  EXPECT_EQ(read("k/QX5/EMAIL/OUT/" + basis + ".INI"),
            "[EMAIL]\r\nSender = \"alarm\"\r\nEmpfaenger     = {\"a@x.de\"}\r\nBetreff        = \"Server 1 weg\"\r\n");
  EXPECT_EQ(read("k/QX5/EMAIL/OUT/" + basis + ".TXT"), "Bitte pr\x81" "fen\r\n");
  // The mail host instance gets its send command as a line it admits.
  const auto zeilen = monitor::hostKommandosHolen(monitor::hostKommandoDatei("SOFORTEMAIL"));
  // One send command serves both mails.
  ASSERT_EQ(zeilen.size(), 1u);
  EXPECT_EQ(zeilen[0], "QxMo_EmailSend(\"alarm\",NIL,NIL,.T.)");
  EXPECT_TRUE(monitor::hostKommandoZulaessig(zeilen[0]));
}

// A socket server on loopback in this process, and the monitor's client
// task talking to it.
class SocketServer : public Socket {
 protected:
  // The order counts: the settings and the cargo folder exist before the server starts, and the
  // client starts only once the server's port is known.
  void SetUp() override {
    Socket::SetUp();
    lang::setClock(nullptr);
    std::filesystem::create_directories(native("k/QX5/CARGO"));
    // PORT=0 lets the system choose a free port. FUNCT-ERLAUBT names the one function the tests
    // may call through the server.
    setPublic("aINIFirma", INIRead("[PARAMETER]\r\nADS=\"OFF\"\r\n[SOCKET]\r\nPORT=0\r\nCARGO_DIR=\"K:\\QX5\\CARGO\"\r\n"
                                   "GET-TIMEOUT-SEKUNDEN=11\r\nFUNCT-ERLAUBT=\"QxMo_DowSocketTest\"\r\n"));
    lang::declarePublic("XP_SocketServer", socket::newQxSocket());
    lang::eval("XP_SocketServer:ServerStart()");
    // The server listens in its own task, so its port shows up some time after ServerStart; the
    // loop gives it up to 500 hundredths, five seconds.
    for (int i = 0; i < 500 && port_ == 0; ++i) {
      port_ = static_cast<int>(lang::eval("XP_SocketServer:oServerThread:nListenPort").asInt());
      if (port_ == 0) lang::sleepHundredths(1);
    }
    ASSERT_GT(port_, 0);
    client_ = monitor::socket::clientStarten(mon_, 1, "127.0.0.1", port_);
    ASSERT_TRUE(client_.isObject());
  }
  // 0 means not known yet, which ends up as a failed assertion in SetUp if the server never
  // listens.
  int port_ = 0;
  Value client_;
};

TEST_F(SocketServer, TheClientTaskRunsCommandsAndProbesOverLoopback) {
  EXPECT_EQ(get(mon_, "oAktiverSocket").object(), client_.object());
  lang::eval("aDaten := NIL");
  EXPECT_TRUE(lang::eval("QxMo_SocketBefehl('QxMo_DowSocketTest(1,2)', @aDaten)").isTrue());
  const Value daten = lang::getVariable("aDaten");
  ASSERT_TRUE(daten.isArray()) << Variable2Text(daten);
  ASSERT_EQ(daten.arr().items.size(), 1u);
  EXPECT_EQ(alsText(daten.arr().items[0]), "0");
  EXPECT_GT(zustand(1).arr().items[2].asDouble(), 0);  // the task shows signs of life
  // A call the server does not allow comes back as its error text.
  const Value fil = lang::eval("QxMo_FilSocketBefehl('FErase(\"K:\\X\")')");
  // The result is {result, returned values}. The function is not listed in FUNCT-ERLAUBT, and the
  // refusal arrives as one returned value.
  ASSERT_EQ(fil.arr().items[1].arr().items.size(), 1u) << Variable2Text(fil);
  EXPECT_EQ(alsText(fil.arr().items[1].arr().items[0]).substr(0, 6), "ERROR:");
  // The probe of a server sets its entry; a server that does not answer leaves it.
  set(mon_, "aPruefSocketServer", lang::eval("{{'a', CTOD(''), 0}}"));
  lang::eval("QxMo_SocketAdresseAendern('127.0.0.1', " + std::to_string(port_) + ")");
  // The task is running and reads the same queue, so the probe is added under the lock. It follows
  // the address change queued just before and therefore goes to the server that answers.
  unterSperre(mon_, [&] {
    zustand(1).arr().items[1].arr().items.push_back(lang::eval("{'SERVERCHECK', {'a'}}"));
  });
  lang::eval("QxMo_SocketAdresseAendern('127.0.0.1', 1)");  // nobody listens there
  // This command waits behind the jobs queued before it. When it returns, the probe has been done,
  // and the entry can be read below without another wait.
  EXPECT_FALSE(lang::eval("QxMo_SocketBefehl('QxMo_DowSocketTest(1,2)', @aDaten)").isTrue());
  EXPECT_EQ(lang::eval("QxMo_SocketBefehlFehler(aDaten[1])").text(), "Socketserver nicht erreichbar");
  const Value e = get(mon_, "aPruefSocketServer").arr().items[0];
  EXPECT_TRUE(e.arr().items[1].isDate());
  // The entry began with an empty date, so a positive day number can only come from the answered
  // probe.
  EXPECT_GT(e.arr().items[1].julian(), 0);
  // Back to its first server.
  lang::eval("QxMo_SocketAdresseAendern()");
  EXPECT_TRUE(lang::eval("QxMo_SocketBefehl('QxMo_DowSocketTest(1,2)', @aDaten)").isTrue());
}

// The server process's side: QxMoSocket_ServerStart runs the server of the
// named section of QxSocket.DBI.  Its form (a stand-in) asks it a question
// over loopback while it runs.
Value& serverAntwort() {
  // The form is called through the function registry and returns nothing to the test, so its
  // findings are left here.
  static Value v;
  return v;
}
// Set by the test before the server starts, as the form takes no arguments from it.
int gServerPort = 0;
// Stands where the server's window would be: the server runs while this function does. It waits up
// to five seconds for the port, then turns the server object's client side to its own address and
// sends itself a command.
Value serverForm(lang::Args&) {
  Value server;
  lang::tryGetPublic("XP_SocketServer", server);
  const Value listener = server.object()->var("oServerThread");
  for (int i = 0; i < 500 && lang::objectGet(listener, "nListenPort").asInt() == 0; ++i) lang::sleepHundredths(1);
  Value ret;
  server.object()->setVar("cServerName", Value("127.0.0.1"));
  server.object()->setVar("nPort", Value(gServerPort));
  server.object()->setVar("deaktivClient", Value(false));
  const bool ok = socket::QxSocketBefehl(Value("QxMo_DowSocketTest(1,2)"), ret, false, 1);
  serverAntwort() = Value::array({lang::objectGet(listener, "nListenPort"), Value(ok), ret});
  return Value();
}

TEST_F(Socket, TheServerProcessRunsTheSocketOfItsSection) {
  lang::setClock(nullptr);
  int fehler = 0;
  // Port 0 yields a free port from the system. The socket is closed again so that the server can
  // listen on that number, which has to stand in the settings beforehand.
  const int s = net::listenTcp("127.0.0.1", 0, fehler);
  ASSERT_GT(s, 0);
  gServerPort = net::localPort(s);
  net::closeSocket(s);
  std::filesystem::create_directories(native("k/QX5/CARGO"));
  speichere("QxSocket.DBI", "[PARAMETER]\r\nCLIENT-PORTS={}\r\n[NACHT]\r\nPORT=" + std::to_string(gServerPort) +
                                "\r\nADRESSE=\"127.0.0.1\"\r\nCARGO_DIR=\"K:\\QX5\\CARGO\"\r\nFUNCT-ERLAUBT=\"QxMo_DowSocketTest\"\r\n");
  // The registry outlives this test, so the real function is remembered here and put back right
  // after the two starts.
  const lang::FunctionEntry* original = lang::findFunction("QXPROJEKT");
  const std::string modul = original ? original->module : std::string("QXVYKBASICS");
  lang::registerFunction("QXPROJEKT", &serverForm, modul);
  const std::string unbekannt = monitor::socket::QxMoSocket_ServerStart("tag", "");
  const std::string lauf = monitor::socket::QxMoSocket_ServerStart("nacht", "K:\\QX5\\EMAIL\\LOG\\");
  if (original) lang::registerFunction("QXPROJEKT", original->fn, original->module);
  // The settings have no section TAG, and the caller gets a message instead of a running server.
  EXPECT_EQ(unbekannt, "Socketserver nicht gestartet. tag nicht definiert!");
  // The name \"nacht\" finds the section [NACHT], and an empty text means the server ran and ended
  // without an error.
  EXPECT_EQ(lauf, "");
  ASSERT_TRUE(serverAntwort().isArray());
  EXPECT_EQ(serverAntwort().arr().items[0].asInt(), gServerPort);
  EXPECT_TRUE(serverAntwort().arr().items[1].isTrue()) << Variable2Text(serverAntwort());
}

// The socket server start: its folder, program copy and command line.
class SocketStart : public Socket {
 protected:
  void SetUp() override {
    Socket::SetUp();
    // The "program": a script that notes its library path and its arguments.
    write("k/QX5/PROG/qxwin.sh", "#!/bin/sh\nprintf '%s\\n' \"$LD_LIBRARY_PATH\" > \"$(dirname \"$0\")/LIB.TXT\"\n"
                                 "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/ARGS.TXT\"\n");
    // The copy is started as a program, so the script has to be executable.
    std::filesystem::permissions(native("k/QX5/PROG/qxwin.sh"), std::filesystem::perms::owner_all);
    speichere("QxSocket.DBI", "[PARAMETER]\r\nCLIENT-PORTS={}\r\n[ABC]\r\nPORT=9001\r\n");
    set(mon_, "cLogDir", Value("K:\\QX5\\EMAIL\\LOG\\"));
  }
  // The folder carries the socket's name in capitals, although the tests pass \"abc\".
  std::string ordner() { return "k/QX5__SOCKETABC/"; }
};

// The start is refused once for each thing it needs, and the test supplies them one by one: the
// folder, the program's name in USERUPD.DBI, the section in QxSocket.DBI.
TEST_F(SocketStart, TheServerProgramIsCopiedAndStartedWithTheNameAsGiven) {
  lang::eval("QxMo_SocketStart('abc')");
  EXPECT_NE(protokoll().find("QxMo_SocketStart abc wurde nicht gestartet: Verzeichnis K:\\QX5__SOCKETABC\\ nicht angelegt"),
            std::string::npos)
      << protokoll();
  std::filesystem::create_directories(native(ordner()));
  lang::eval("QxMo_SocketStart('abc')");
  EXPECT_NE(protokoll().find("QxMo_SocketStart abc wurde nicht gestartet: Lokale Exe in UserUPD.DBI nicht definiert"),
            std::string::npos);
  write(ordner() + "USERUPD.DBI", "[PARAMETER]\r\nEXE-NAME=\"K:\\QX5\\PROG\\qxwin.sh\"\r\n");
  std::filesystem::create_directories(native("k/QX5__SOCKETXYZ"));
  write("k/QX5__SOCKETXYZ/USERUPD.DBI", "[PARAMETER]\r\nEXE-NAME=\"K:\\QX5\\PROG\\qxwin.sh\"\r\n");
  // XYZ has its folder and program name but no section, so the refusal comes before the program is
  // copied.
  lang::eval("QxMo_SocketStart('xyz')");
  EXPECT_NE(protokoll().find("Socketserver nicht gestartet. xyz nicht definiert!"), std::string::npos);
  EXPECT_FALSE(has("k/QX5__SOCKETXYZ/QXSOCKET_XYZ.EXE"));

  lang::eval("QxMo_SocketStart('abc')");
  ASSERT_TRUE(has(ordner() + "QXSOCKET_ABC.EXE"));
  EXPECT_EQ(read(ordner() + "QXSOCKET_ABC.EXE"), read("k/QX5/PROG/qxwin.sh"));
  EXPECT_NE(protokoll().find("QxMo_SocketStart abc wurde gestartet"), std::string::npos);
  std::string args;
  // The script runs in a process of its own. Its redirection creates ARGS.TXT before the text is
  // in it, so the loop goes on until the file has content, for about five seconds at most.
  for (int i = 0; i < 500 && args.empty(); ++i) {
    if (has(ordner() + "ARGS.TXT")) args = read(ordner() + "ARGS.TXT");
    if (args.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The script prints one line per argument, so a single line shows that the whole command arrives
  // as one argument. The name in it is as given, \"abc\", while folder and copy use ABC.
  EXPECT_EQ(args, "/F=FIRMA1/D=K:/X=QxMoSocket_ServerStart(\"abc\",\"K:\\QX5\\EMAIL\\LOG\\\")\n");
  // The copy's folder holds none of the program's libraries: the copy
  // searches the folder of this program's libraries first.
  const std::string basis = os::objectPathOf(reinterpret_cast<const void*>(&qx::Qxfile));
  // The script writes LIB.TXT before ARGS.TXT, so it is complete by now.
  const std::string lib = read(ordner() + "LIB.TXT");
  EXPECT_EQ(lib.substr(0, lib.find_first_of(":\n")), basis.substr(0, basis.find_last_of('/') + 1)) << lib;

  // A running copy holds its file: no second start.
  std::filesystem::remove(native(ordner() + "ARGS.TXT"));
  std::error_code ec;
  os::File laeuft = os::File::open("K:\\QX5__SOCKETABC\\QXSOCKET_ABC.EXE", os::Access::Read, os::Share::Shared,
                                   os::Disposition::OpenExisting, ec);
  ASSERT_FALSE(ec);
  lang::eval("QxMo_SocketStart('abc')");
  EXPECT_NE(protokoll().find("QxMo_SocketStart abc wurde nicht gestartet: Socket ist bereits gestartet"),
            std::string::npos);
  // Gives a copy started by mistake the time to write its file; without the pause the next check
  // would pass too early.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(has(ordner() + "ARGS.TXT"));
}

}  // namespace
}  // namespace qx::fibu::befehle::test
