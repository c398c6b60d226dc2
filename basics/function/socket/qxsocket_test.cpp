// The socket server object: settings from the company INI, the access list
// and its saving, the tickets, the listener on loopback and the rule that a
// connection's socket is closed once, by its owner.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <filesystem>
#include <future>
#include <string>

#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/tempdbf.h"
#include "basics/function/socket/frame.h"
#include "basics/function/socket/qxsocket.h"
#include "basics/function/socket/zugriff.h"
#include "platform/lang/dates.h"
#include "platform/lang/eval.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/net/tcp.h"
#include "platform/os/os_testutil.h"

namespace qx::socket {
namespace {

namespace fs = std::filesystem;
using lang::Value;

// Gives the tests a temporary installation and a [SOCKET] section, but creates no XP_SocketServer.
// A test calls QxIfSocket() when its INI and clock are ready, since the object takes its settings
// from the INI at creation.
class Server : public test::Installation {
 protected:
  // The base set-up comes first because write() and native() work on its directories. The
  // server-name file must exist before QxIfSocket() runs, as cServerName is read from it.
  void SetUp() override {
    Installation::SetUp();
    write("k/QX5/SERVER.TXT", "fileserver\r\n");
    fs::create_directories(native("k/QX5/RESET"));
    fs::create_directories(native("c/QX5/TEMP"));
    setIni("");
  }
  // The listener is stopped while the object that holds it can still be reached; otherwise its
  // thread would run on into the next test. The isObject checks cover tests that created no server
  // or put a plain text into oServerThread. The clock is reset because the virtual clocks are
  // locals of the test bodies and are gone by now.
  void TearDown() override {
    Value s;
    if (lang::tryGetPublic("XP_SocketServer", s) && s.isObject()) {
      const Value t = s.object()->var("oServerThread");
      if (t.isObject()) lang::objectCall(t, "stop", lang::ArgList{}.args());
    }
    lang::declarePublic("XP_SocketServer", Value());
    lang::setClock(nullptr);
    Installation::TearDown();
  }
  // extra lands inside [SOCKET] because it is appended after the last key, so it must consist of
  // whole lines ending in CR LF. A server object that already exists keeps its old settings.
  void setIni(const std::string& extra) {
    setPublic("aINIFirma", INIRead("[SOCKET]\r\nDATEI_SERVERNAME=\"K:\\QX5\\SERVER.TXT\"\r\nPORT=47011\r\n"
                                   "CARGO_DIR=\"K:\\QX5\\CARGO\"\r\nRESET-DIR=\"K:\\QX5\\RESET\"\r\n" +
                                   extra));
  }
  // Looked up by name on each call, so after a test has replaced XP_SocketServer the next call
  // gives the new object. member() relies on it being an object, so QxIfSocket() must have run
  // first.
  Value object() { return lang::getVariable("XP_SocketServer"); }
  Value member(const char* name) { return object().object()->var(name); }
};

TEST_F(Server, SettingsComeFromTheCompanyIni) {
  EXPECT_TRUE(QxIfSocket());
  EXPECT_EQ(member("cServerName").text(), "fileserver");
  EXPECT_EQ(member("nPort").asInt(), 47011);
  // The INI gives the directory without a trailing backslash and the object adds one, so file
  // names can be appended directly.
  EXPECT_EQ(member("cCargoDir").text(), "K:\\QX5\\CARGO\\");
  EXPECT_EQ(member("cReset_Dir").text(), "K:\\QX5\\RESET\\");
  EXPECT_EQ(member("cVersion").text(), "2014.1a");
  // 26 characters in all: the word SOCKET, the date as YYYYMMDD and 12 more.
  EXPECT_EQ(member("cReset_TicketNr").text().size(), 6u + 8u + 12u);
  EXPECT_TRUE(member("aListeSocketZugriffe").arr().items.empty());
  // Created once: a later call keeps the object.
  member("nPort");
  // This flag makes QxIfSocket() answer false although the object exists. It also proves that the
  // object was kept: a newly created one would have read the INI again and answered true.
  object().object()->setVar("deaktivClient", Value(true));
  EXPECT_FALSE(QxIfSocket());

  // Without dropping the object the shorter INI below would have no effect, because an existing
  // object is not set up again.
  lang::declarePublic("XP_SocketServer", Value());
  setIni("");
  setPublic("aINIFirma", INIRead("[SOCKET]\r\nPORT=47011\r\n"));
  EXPECT_FALSE(QxIfSocket());  // no server-name file: client switched off
}

// Puts a CR before each LF, so "a\nb" becomes "a\r\nb". The input must have bare LFs; a text
// already in CR LF form would get a second CR.
std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The [SOCKET] values are evaluated as every INI value: paths are quoted
// texts, as the demo company writes them, and a port is a number.
TEST_F(Server, SettingsAreEvaluatedAsTheDemoCompanyWritesThem) {
  lang::declarePublic("XP_SocketServer", Value());
  write("k/QX5/FIRMA1/SOCKSRV.TXT", "srv7\r\n");
  // Three spellings are mixed on purpose: blanks around the equals sign, a directory that already
  // ends in a backslash, and a number written as a sum.
  setPublic("aINIFirma", INIRead("[SOCKET]\r\nDATEI_SERVERNAME=\"K:\\QX5\\FIRMA1\\SOCKSRV.TXT\"\r\nPORT=47011\r\n"
                                 "CARGO_DIR = \"K:\\QX5\\CARGO\"\r\nRESET-DIR=\"K:\\QX5\\RESET\\\"\r\n"
                                 "GET-TIMEOUT-SEKUNDEN=40+20\r\n"));
  EXPECT_TRUE(QxIfSocket());
  EXPECT_EQ(member("cServerNameDatei").text(), "K:\\QX5\\FIRMA1\\SOCKSRV.TXT");
  EXPECT_EQ(member("cServerName").text(), "srv7");
  EXPECT_EQ(member("cCargoDir").text(), "K:\\QX5\\CARGO\\");
  // This directory came with its backslash, and no second one is added.
  EXPECT_EQ(member("cReset_Dir").text(), "K:\\QX5\\RESET\\");
  // 40+20 is calculated to 60. That is above 10, so it is used instead of the default of 300
  // seconds.
  EXPECT_EQ(empfangsTimeout(), 60);

  // The demo company's own INI.
  lang::declarePublic("XP_SocketServer", Value());
  write("k/QX5/FIRMA1/SOCKETSERVER.TXT", "demohost\r\n");
  // Read from the source tree, so a change to the demo INI that breaks these settings shows up
  // here.
  setPublic("aINIFirma", INIRead(crlf(os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/FIRMA1/QXFIRMA.INI"))));
  EXPECT_TRUE(QxIfSocket());
  EXPECT_EQ(member("cServerNameDatei").text(), "K:\\QX5\\FIRMA1\\SOCKETSERVER.TXT");
  EXPECT_EQ(member("cServerName").text(), "demohost");
  EXPECT_EQ(member("nPort").asInt(), 47011);
  EXPECT_EQ(member("cCargoDir").text(), "K:\\QX5\\CARGO\\");
  EXPECT_EQ(socketIniText("LOGIN-CHECK"), "ON");
  EXPECT_EQ(socketIniText("PROTOKOLL-USER"), "K:\\QX5\\FIRMA1\\QXSOCKET_USER.LOG");
  // The branch exchange's socket test reads the same key evaluated.
  EXPECT_EQ(INIFind(lang::getVariable("aINIFirma"), Value("SOCKET"), "DATEI_SERVERNAME").text(),
            "K:\\QX5\\FIRMA1\\SOCKETSERVER.TXT");
}

// Both limits belong to the smaller unit: 60 is still "60.0 sec" and 3600 still "60.0 min". Above
// them the value is divided and shown with one decimal: 61 / 60 = 1.02 gives "1.0 min", 9000 /
// 3600 gives "2.5 Std".
TEST_F(Server, RunningTimeTexts) {
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {{45.34, "45.3 sec"}, {60, "60.0 sec"}, {61, "1.0 min"}, {90, "1.5 min"},
               {3600, "60.0 min"}, {7200, "2.0 Std"}, {9000, "2.5 Std"}};
  for (const Case& c : cases) EXPECT_EQ(laufzeitText(c.seconds), c.text) << c.seconds;
}

// Builds a row with all kRowColumns columns. The key is at index 1 and the stamp,
// YYYYMMDDHH:MM:SS, at index 7; script code counts from 1 and sees them as columns 2 and 8.
Value row(const std::string& key, const std::string& stamp) {
  return Value::array({Value("007"), Value(key), Value("29.12 10:00"), Value(""), Value(""), Value(0), Value(0),
                       Value(stamp), Value(""), Value("")});
}

TEST_F(Server, MeldungWritesOnlyTheConnectionsOwnRow) {
  QxIfSocket();
  // 36000 seconds is 10:00:00. With nStartSeconds 90 seconds earlier, the running time in the row
  // comes out as "1.5 min".
  lang::VirtualClock clock(36000, lang::julianFromYmd(2026, 12, 29));
  lang::setClock(&clock);
  Value list = Value::array({row("Anna/PC1", "2026122909:00:00"),
                             Value::array({Value("short"), Value("row")})});
  object().object()->setVar("aListeSocketZugriffe", list);
  // The threads change the list by copy: the current one is read by name.
  auto liste = [&] { return member("aListeSocketZugriffe"); };

  QxSocket_Meldung(Value("outside"), 1, 1);  // no connection in this thread
  EXPECT_EQ(liste().arr().items[0].arr().items[4].text(), "");

  // The message functions find their connection through the privates nNr (row, counted from 1) and
  // nStartSeconds. The scope removes both at the end of the test.
  lang::PrivateScope scope;
  lang::declarePrivate("nNr", Value(1));
  lang::declarePrivate("nStartSeconds", Value(36000 - 90));
  // The four calls add up: commands 0 + 1 + 0 + 0 = 1 and errors 2. The call without arguments
  // must count nothing, or the command column would show more than 1.
  lang::eval("QxSocket_Meldung('Start', 0)");
  lang::eval("QxSocket_Meldung('FUNCT', 1)");
  lang::eval("QxSocket_Meldung()");
  lang::eval("QxSocket_Meldung('x', 0, 2)");
  const Value zeile = liste().arr().items[0];
  const auto& c = zeile.arr().items;
  EXPECT_EQ(c[3].text(), "1.5 min");
  EXPECT_EQ(c[4].text(), "x");
  EXPECT_EQ(c[5].asInt(), 1);
  EXPECT_EQ(c[6].asInt(), 2);
  // The status text has a column of its own, the last one, so it does not overwrite the message
  // text "x" at index 4.
  lang::eval("QxSocket_StatusMeldung('Recv INIT ok')");
  EXPECT_EQ(liste().arr().items[0].arr().items[9].text(), "Recv INIT ok");

  // A row of fewer than 10 columns is never written; a row beyond the list neither.
  lang::setVariable("nNr", Value(2));
  lang::eval("QxSocket_StatusMeldung('no')");
  lang::eval("QxSocket_Meldung('no', 1)");
  EXPECT_EQ(liste().arr().items[1].arr().items.size(), 2u);
  lang::setVariable("nNr", Value(3));
  lang::eval("QxSocket_Meldung('no', 1)");
  EXPECT_EQ(liste().arr().items.size(), 2u);
}

// What a reader took by name (the server's form, the supervision) stays as
// it was while a connection thread writes its row and logs on: the threads
// change a copy under the list lock, and the next read by name sees it.
TEST_F(Server, AListReadByNameIsNotChangedUnderItsReader) {
  QxIfSocket();
  object().object()->setVar("aListeSocketZugriffe", Value::array({row("Anna/PC1", "x")}));
  // Taken before the change and held across it, as a form does while it draws the list.
  const Value gelesen = lang::eval("XP_SocketServer:aListeSocketZugriffe");
  ASSERT_TRUE(withAccessList([](Value& list) {
    list.arr().items[0].arr().items[4] = Value("FUNCT");
    list.arr().items.push_back(row("Bernd/PC2", "y"));
  }));
  ASSERT_EQ(gelesen.arr().items.size(), 1u);
  EXPECT_EQ(gelesen.arr().items[0].arr().items[4].text(), "");
  const Value jetzt = lang::eval("XP_SocketServer:aListeSocketZugriffe");
  ASSERT_EQ(jetzt.arr().items.size(), 2u);
  EXPECT_EQ(jetzt.arr().items[0].arr().items[4].text(), "FUNCT");
  // A change made through the name is the list the threads go on from.
  lang::eval("XP_SocketServer:aListeSocketZugriffe[2][6] := 12");
  withAccessList([](Value& list) { list.arr().items[1].arr().items[6] = Value(1); });
  EXPECT_EQ(lang::eval("XP_SocketServer:aListeSocketZugriffe[2][6]").asInt(), 12);
  EXPECT_EQ(lang::eval("XP_SocketServer:aListeSocketZugriffe[2][7]").asInt(), 1);
}

// Socket_disp(n) gives column n of the access-list row whose number is the current record of
// SOCKETLOG. It returns an empty text until both a listener and that table are there.
TEST_F(Server, SocketDispShowsTheRowOfTheDisplayRecord) {
  QxIfSocket();
  object().object()->setVar("aListeSocketZugriffe", Value::array({row("Anna/PC1", "x"), row("Bernd/PC2", "y")}));
  lang::eval("XP_SocketServer:aListeSocketZugriffe[2][6] := 12");
  EXPECT_EQ(lang::eval("Socket_disp(2)").text(), "");  // no listener yet
  // A plain text is enough to count as a running listener here, so no thread or port is needed.
  object().object()->setVar("oServerThread", Value("running"));
  EXPECT_EQ(lang::eval("Socket_disp(2)").text(), "");  // no display table
  std::string file = "QXSOCKETLOG";
  ASSERT_EQ(CreateDBFTemp(file, std::string("SOCKETLOG"), lang::eval("{{'SORT','C',30,0}}"), Value("SORT")), 0);
  // DBAPPEND makes the new record current, so after two of them the table stands on record 2,
  // Bernd's row.
  lang::eval("SOCKETLOG->(DBAPPEND()), SOCKETLOG->(DBAPPEND())");
  EXPECT_EQ(lang::eval("Socket_disp(6)").text(), "12");
  EXPECT_EQ(lang::eval("Socket_disp(2)").text(), "Bernd/PC2");
  lang::eval("SOCKETLOG->(DBGOTO(1))");
  EXPECT_EQ(lang::eval("Socket_disp(2)").text(), "Anna/PC1");
  lang::eval("SOCKETLOG->(DBCLOSEAREA())");
  object().object()->setVar("oServerThread", Value());
}

TEST_F(Server, SaveUserKeepsOneRecentRowPerClientAndInitRestoresThem) {
  lang::VirtualClock clock(36000, lang::julianFromYmd(2026, 12, 29));
  lang::setClock(&clock);
  QxIfSocket();
  // At 10:00 on 29 December, Anna's three rows shrink to the latest, 09:30, although it is neither
  // first nor last. The limit for old rows is a calendar day: Old/PC9 at 23:59:59 on the 26th
  // goes, while Two/PC3, two seconds younger on the 27th, stays.
  object().object()->setVar(
      "aListeSocketZugriffe",
      Value::array({row("Anna/PC1", "2026122908:00:00"), row("Anna/PC1", "2026122909:30:00"),
                    row("Anna/PC1", "2026122907:00:00"), row("Old/PC9", "2026122623:59:59"),
                    row("Two/PC3", "2026122700:00:01")}));
  lang::eval("XP_SocketServer:SaveUser()");
  // Dropping the object and calling QxIfSocket() again acts as a program restart, so the list can
  // only come from the saved file.
  lang::declarePublic("XP_SocketServer", Value());
  QxIfSocket();
  const Value list = member("aListeSocketZugriffe");
  ASSERT_EQ(list.arr().items.size(), 2u);
  EXPECT_EQ(list.arr().items[0].arr().items[1].text(), "Anna/PC1");
  EXPECT_EQ(list.arr().items[0].arr().items[7].text(), "2026122909:30:00");
  EXPECT_EQ(list.arr().items[1].arr().items[1].text(), "Two/PC3");

  // A damaged or short list starts empty.
  for (const char* saved : {"USER={{1,2,3}}", "USER=ferase('x')", "USER={}"}) {
    write("k/QX5/FIRMA1/QXSOCKET_DISPLAY.LOG", std::string("[SOCKET]\r\n") + saved + "\r\n");
    lang::declarePublic("XP_SocketServer", Value());
    QxIfSocket();
    EXPECT_TRUE(member("aListeSocketZugriffe").arr().items.empty()) << saved;
  }
}

TEST_F(Server, OnlyTheServerWritesItsTicketAndOnlyFrom0800) {
  write("k/QX5/RESET/SOCKET2026122800000000000001.SERVER", "old");
  // 8 * 3600 - 60 is 07:59, one minute before tickets may be touched.
  lang::VirtualClock early(8 * 3600 - 60, lang::julianFromYmd(2026, 12, 29));
  lang::setClock(&early);
  QxIfSocket();  // a client's object: tickets untouched
  writeServerTicket(object());  // 07:59: nothing either
  EXPECT_TRUE(has("k/QX5/RESET/SOCKET2026122800000000000001.SERVER"));

  lang::VirtualClock eight(8 * 3600, lang::julianFromYmd(2026, 12, 29));
  lang::setClock(&eight);
  // A new object stands for a new start and has its own ticket number, here with the date of the
  // virtual clock.
  lang::declarePublic("XP_SocketServer", Value());
  QxIfSocket();
  writeServerTicket(object());
  EXPECT_FALSE(has("k/QX5/RESET/SOCKET2026122800000000000001.SERVER"));
  const std::string ticket = member("cReset_TicketNr").text();
  EXPECT_EQ(ticket.substr(0, 14), "SOCKET20261229");
  // The ticket's content is the server name, as read from SERVER.TXT.
  EXPECT_EQ(read("k/QX5/RESET/" + ticket + ".SERVER"), "fileserver");
}

TEST_F(Server, SpeedChoosesThePriority) {
  // The index is the speed. Values outside 1 to 7, here 0, 8 and -3, get the same priority as
  // speed 5, which is -2.
  const int expected[] = {-2, 2, 1, 0, -1, -2, 15, -15, -2};
  for (int speed = 0; speed <= 8; ++speed) EXPECT_EQ(priorityForSpeed(speed), expected[speed]) << speed;
  EXPECT_EQ(priorityForSpeed(-3), -2);
}

TEST_F(Server, ServerStartListensOnLoopbackOnceAndNamesItsHost) {
  // Port 0 lets the system choose a free port, so the test cannot collide with a running server.
  // No ADRESSE is set, which selects loopback.
  setPublic("aINIFirma", INIRead("[SOCKET]\r\nDATEI_SERVERNAME=\"K:\\QX5\\SERVER.TXT\"\r\nPORT=0\r\n"
                                 "CARGO_DIR=\"K:\\QX5\\CARGO\"\r\n"));
  QxIfSocket();
  EXPECT_EQ(lang::eval("XP_SocketServer:ServerStart()").asInt(), 0);
  const Value listener = member("oServerThread");
  ASSERT_TRUE(listener.isObject());
  EXPECT_EQ(lang::eval("XP_SocketServer:ServerStart()").asInt(), 0);
  EXPECT_EQ(member("oServerThread").object(), listener.object());  // no second listener
  EXPECT_FALSE(member("deaktivClient").logical());
  // The start replaces the "fileserver" written by SetUp with the name of this host, which is how
  // clients learn where the server runs.
  EXPECT_EQ(read("k/QX5/SERVER.TXT"), net::hostName());
  EXPECT_TRUE(fs::is_directory(native("k/QX5/CARGO")));

  int port = 0;
  // The listener thread reports its port only once it is listening, so the test polls, at most 500
  // times a hundredth of a second, about 5 seconds.
  for (int i = 0; i < 500 && port == 0; ++i) {
    port = static_cast<int>(lang::eval("XP_SocketServer:oServerThread:nListenPort").asInt());
    if (port == 0) lang::sleepHundredths(1);
  }
  ASSERT_GT(port, 0);
  int error = 0;
  const int c = net::connectTcp("127.0.0.1", port, error, 5000);
  ASSERT_GT(c, 0);
  // A first message other than START is closed at once, unanswered.
  const std::string request = frameBytes("FUNCT", 'C', "Socket_Pruef(1)");
  ASSERT_EQ(net::sendSome(c, request.data(), request.size(), error), static_cast<long long>(request.size()));
  ASSERT_TRUE(net::waitReadable(c, 10000));
  char b;
  bool closed = false;
  // Zero bytes together with closed means an orderly end of the connection; an answer would have
  // given 1 and a failure would not have set closed.
  EXPECT_EQ(net::recvSome(c, &b, 1, error, &closed), 0);
  EXPECT_TRUE(closed);
  net::closeSocket(c);
  lang::objectCall(listener, "stop", lang::ArgList{}.args());
  // Tried right after stop, so the listening socket must already be closed when stop returns.
  EXPECT_EQ(net::connectTcp("127.0.0.1", port, error, 2000), -1);
  EXPECT_EQ(error, net::kErrRefused);
}

TEST_F(Server, AConnectionSocketIsClosedOnceByItsOwner) {
  int error = 0;
  const int l = net::listenTcp("", 0, error);
  const int c = net::connectTcp("127.0.0.1", net::localPort(l), error);
  const int s = net::acceptTcp(l, error);
  lang::ArgList a{Value(s)};
  const Value thread = lang::findClass("CLIENTTHREAD")->newObject(a.args());
  EXPECT_EQ(thread.object()->var("nQxSocket").asInt(), s);
  shutdownConnection(thread);  // the supervision: shut down, still open
  // F_GETFD succeeds only on an open descriptor, which shows that the shutdown left the number
  // with its owner.
  EXPECT_GE(::fcntl(s, F_GETFD), 0);
  closeConnection(s, thread);
  EXPECT_EQ(thread.object()->var("nQxSocket").asInt(), 0);
  // The number is reused by the next socket; a second close by the old
  // owner, and a shutdown by the supervision, leave the new one alone.
  const int again = net::connectTcp("127.0.0.1", net::localPort(l), error);
  // POSIX hands out the lowest free descriptor, so the number just closed comes back. The checks
  // below mean nothing without this, hence the ASSERT.
  ASSERT_EQ(again, s);
  // The call passes the old number, but the thread object now holds 0, and that decides: nothing
  // is closed.
  closeConnection(s, thread);
  shutdownConnection(thread);
  // The byte can be sent without an accept, because the system completes the connection in the
  // listener's queue.
  EXPECT_EQ(net::sendSome(again, "x", 1, error), 1);
  net::closeSocket(again);
  net::closeSocket(c);
  net::closeSocket(l);
}

}  // namespace
}  // namespace qx::socket
