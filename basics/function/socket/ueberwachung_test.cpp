// The supervision on a test clock: connection threads that only wait (their
// members set as a connection would), tickets and restarts with a recording
// restart, and the user e-mail check with a recording stand-in for the
// outside mail function.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "basics/function/socket/qxsocket.h"
#include "basics/function/socket/ueberwachung.h"
#include "platform/lang/dates.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/net/tcp.h"

namespace qx::socket::sockettest {

// The outside mail function of every socket test: records its calls,
// answers gMailAnswer.
std::mutex gMailMutex;
// One entry per call as "account|recipient|subject", recorded even when the answer is false; the
// tests count attempts with it.
std::vector<std::string> gMails;
// False plays a mail that could not be sent.
bool gMailAnswer = true;

}  // namespace qx::socket::sockettest

using qx::socket::sockettest::gMailAnswer;
using qx::socket::sockettest::gMailMutex;
using qx::socket::sockettest::gMails;

// Registered under the name that Socket_PruefUserEmail looks up, so the check finds this function
// without knowing of the test.
QX_FUNCTION(QxEmail_SendSofort) {
  std::lock_guard g(gMailMutex);
  gMails.push_back(qx::lang::args::textOr(args[0]) + "|" + qx::lang::args::textOr(args[1]) + "|" +
                   qx::lang::args::textOr(args[2]));
  return qx::lang::Value(gMailAnswer);
}

namespace qx::socket {
namespace {

namespace fs = std::filesystem;
using lang::Value;

// Fixture with its own installation folders, a clock that moves only when told, and a restart that
// is merely recorded. The connections are real ClientThread objects on loopback sockets, so a pass
// finds them among the running threads and can really shut them down.
class Ueberwachung : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    fs::create_directories(native("c/QX5/TEMP"));
    fs::create_directories(native("k/QX5/RESET"));
    lang::setClock(&clock_);
    // Without this a due restart would go to os::restartProgram and launch the test program again.
    setNeustart([this](const std::vector<std::string>& args) { restarts_.push_back(args); });
    setPublic("CP_START", Value("/X=QxSocketServer() /F=1"));
    gMails.clear();
    gMailAnswer = true;
  }
  void TearDown() override {
    // Has to come before the waits: the thread bodies loop until it is true, and they read it
    // through this fixture, so they must end before the fixture goes.
    release_ = true;
    for (auto& t : threads_) std::static_pointer_cast<lang::Thread>(t.object())->wait(1000);
    for (int s : peers_) net::closeSocket(s);
    // Clears the recorder, which holds a pointer to this fixture; the clock is taken back below
    // for the same reason.
    setNeustart(nullptr);
    lang::declarePublic("XP_SocketServer", Value());
    lang::setClock(nullptr);
    Installation::TearDown();
  }
  void server(const std::string& ini) {
    // The reset folder is part of each server's INI, so a ticket test only has to write the ticket
    // file there.
    setPublic("aINIFirma", INIRead("[SOCKET]\r\nRESET-DIR=\"K:\\QX5\\RESET\"\r\n" + ini));
    lang::declarePublic("XP_SocketServer", newQxSocket());
  }
  // Looks the server up by name on each call, so it follows the object that server() installed
  // last.
  Value member(const char* n) { return lang::getVariable("XP_SocketServer").object()->var(n); }
  // A connection thread that waits on a connected socket; `receiving`:
  // seconds of the day its receive began (0: none under way).
  Value connection(const std::string& sb, const std::string& client, double started, double receiving,
                   const std::string& log = "") {
    // One listener serves all connections of a test; port 0 lets the system pick a free one, which
    // localPort then reports.
    if (listen_ < 0) {
      int e = 0;
      listen_ = net::listenTcp("", 0, e);
    }
    int e = 0;
    // The system completes the connect from the listener's queue, so one thread can connect first
    // and accept afterwards.
    const int peer = net::connectTcp("127.0.0.1", net::localPort(listen_), e, 5000);
    const int s = net::acceptTcp(listen_, e);
    peers_.push_back(peer);
    lang::ArgList a{Value(s)};
    Value t = lang::findClass("CLIENTTHREAD")->newObject(a.args());
    auto& o = *t.object();
    o.setVar("cSbNr", Value(sb));
    o.setVar("cQxClient", Value(client));
    o.setVar("nSeconds", Value(started));
    o.setVar("cQxStarttime", Value(lang::timeOfDayText(started)));
    o.setVar("nZeitSpanne", Value(receiving));
    o.setVar("LOG_DATEI", Value(log));
    // Replaces the work of a connection with plain waiting: the thread counts as active until
    // release_ is set, and nothing but the test changes its members.
    std::static_pointer_cast<lang::Thread>(t.object())->start([this] {
      while (!release_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return Value();
    });
    threads_.push_back(t);
    return t;
  }
  // Takes seconds of the first day, while the clock wants milliseconds since its start at 36000:
  // at(36001) advances to 1000, and at(86430) lands on 00:00:30 of the next day.
  void at(double seconds) { clock_.advanceTo(static_cast<std::int64_t>((seconds - 36000) * 1000)); }
  std::string fileText(const std::string& rel) { return has(rel) ? read(rel) : std::string(); }

  lang::VirtualClock clock_{36000, lang::julianFromYmd(2026, 12, 16)};
  std::vector<std::vector<std::string>> restarts_;
  std::vector<Value> threads_;
  std::vector<int> peers_;
  int listen_ = -1;
  // Atomic because the waiting threads read it while the test writes it.
  std::atomic<bool> release_{false};
};

// The hung receive is 12 seconds old and so beyond both limits; the rounds differ only through the
// rule that a limit must be above 10.
TEST_F(Ueberwachung, AbortsOnlyReceivesHungBeyondTheLimitAndWritesTheStatusFile) {
  for (auto [limit, aborted] : {std::pair{"10", false}, std::pair{"11", true}}) {
    SCOPED_TRACE(limit);
    server(std::string("GET-TIMEOUT-SEKUNDEN=") + limit + "\r\nPROTOKOLL-SERVER=\"K:\\QX5\\STATUS.TXT\"\r\n");
    write("k/QX5/FIRMA1/PEER.LOG", "alt\r\n");
    // The round before ended its threads with this flag; left true, the new ones would finish at
    // once and not be seen as running.
    release_ = false;
    connection("003", "Anna/PC1", 36000 - 3000, 0);           // idle between receives
    connection("017", "Bernd/PC2", 36000 - 100, 36000 - 12, "K:\\QX5\\FIRMA1\\PEER.LOG");  // hung 12 s
    connection("020", "Cora/PC3", 36000 - 50, 36000 - 5);      // receiving 5 s
    Value logged;
    const std::string text = Socket_Control(&logged);
    // 36000 - 3000 = 33000 seconds is 09:10:00, which at 10:00 makes an age of 00:50:00.
    EXPECT_NE(text.find("003 Anna/PC1 aktiv 09:10:00 00:50:00\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find(" **ABBRUCH**") != std::string::npos, aborted) << text;
    const std::string status = read("k/QX5/STATUS.TXT");
    // The cut clerk 017 is missing from the list but still included in the 3.
    EXPECT_EQ(status, std::string(aborted ? "003,020," : "003,017,020,") + "3 User Online am 16.12.2026 / 10:00");
    EXPECT_EQ(logged.arr().items.size(), aborted ? 2u : 3u);
    EXPECT_EQ(logged.arr().items[0].arr().items[0].text(), "003 Anna/PC1");
    if (aborted) {
      EXPECT_NE(fileText("k/QX5/FIRMA1/QXSOCKET_FEHLER.LOG")
                    .find("16.12.2026 017 Bernd/PC2 aktiv 09:58:20 00:01:40 Timeout 00:00:12 **ABBRUCH**\r\n"),
                std::string::npos);
      EXPECT_EQ(read("k/QX5/FIRMA1/PEER.LOG"), "16.12.2026 10:00 ABBRUCH Zeitueberlauf \r\nalt\r\n");
      // Only shut down: the peer sees the end, the thread still owns the socket.
      ASSERT_TRUE(net::waitReadable(peers_[peers_.size() - 2], 5000));
      char b;
      int e = 0;
      bool closed = false;
      EXPECT_EQ(net::recvSome(peers_[peers_.size() - 2], &b, 1, e, &closed), 0);
      EXPECT_TRUE(closed);
      EXPECT_GT(threads_[1].object()->var("nQxSocket").asInt(), 0);
    } else {
      EXPECT_EQ(read("k/QX5/FIRMA1/PEER.LOG"), "alt\r\n");
    }
    // Ends and drops this round's threads, otherwise the next pass would count them as well.
    release_ = true;
    for (auto& t : threads_) std::static_pointer_cast<lang::Thread>(t.object())->wait(1000);
    threads_.clear();
  }
}

TEST_F(Ueberwachung, AnExitTicketRestartsOnceNoConnectionIsYoung) {
  server("RESET-LOOP=1\r\n");
  const std::string ticket = member("cReset_TicketNr").text();
  write("k/QX5/RESET/" + ticket + ".EXIT", "16.12.2026 09:59 007 Anna");
  connection("003", "Anna/PC1", 36000 - 3000, 0);
  // One second short of the 600, so this connection alone holds the restart although the ticket is
  // there.
  connection("017", "Bernd/PC2", 36000 - 599, 0);
  Socket_Control();
  EXPECT_TRUE(restarts_.empty());
  EXPECT_FALSE(has("k/QX5/FIRMA1/QXSOCKET_RESET.LOG"));
  at(36001);  // the younger one is 600 s old; the running time is over too
  Socket_Control();
  ASSERT_EQ(restarts_.size(), 1u);  // one restart, not one per reason
  EXPECT_EQ(restarts_[0], (std::vector<std::string>{"/X=QxSocketServer()", "/F=1"}));
  // The ticket's own text followed by the time of the restart.
  EXPECT_EQ(read("k/QX5/FIRMA1/QXSOCKET_RESET.LOG"), "16.12.2026 09:59 007 Anna 16.12.2026 / 10:00\r\n");
}

// Ages and hung receives that began before midnight are counted across it.
TEST_F(Ueberwachung, AgesAndHungReceivesAreCountedAcrossMidnight) {
  server("GET-TIMEOUT-SEKUNDEN=60\r\n");
  // The start times below are seconds of the day before and so larger than the 30 of now, which is
  // how a pass recognises them as yesterday's.
  at(86400 + 30);  // 00:00:30 of the next day
  connection("003", "Anna/PC1", 86400 - 100, 0);       // started 23:58:20
  connection("017", "Bernd/PC2", 86400 - 50, 86400 - 40);  // receiving since 23:59:20: 70 s
  connection("020", "Cora/PC3", 86400 - 20, 86400 - 10);   // receiving since 23:59:50: 40 s
  const std::string text = Socket_Control();
  EXPECT_NE(text.find("003 Anna/PC1 aktiv 23:58:20 00:02:10"), std::string::npos) << text;
  EXPECT_NE(text.find("017 Bernd/PC2 aktiv 23:59:10 00:01:20"), std::string::npos) << text;
  EXPECT_NE(text.find("Timeout 00:01:10 **ABBRUCH**"), std::string::npos) << text;
  // Its receive is 40 seconds old, under the limit of 60, so the change of day alone must not cut
  // it.
  EXPECT_EQ(text.find("Cora/PC3 aktiv 23:59:40 00:00:50 Timeout"), std::string::npos) << text;
}

// The monitor's server restarts only when no connection runs.
TEST_F(Ueberwachung, WithTheMonitorsRuleAnOldConnectionHoldsTheRestart) {
  server("RESET-LOOP=60\r\n");
  // The connection is past 600 seconds and the running time of two hours is over, so nothing but
  // this member holds the restart.
  lang::getVariable("XP_SocketServer").object()->addMember("lNeustartNurOhneVerbindung", Value(true));
  lang::getVariable("XP_SocketServer").object()->setVar("nStartSeconds", Value(8 * 3600));
  connection("003", "Anna/PC1", 36000 - 3000, 0);  // 50 minutes old, a long transfer
  Socket_Control();
  EXPECT_TRUE(restarts_.empty());
  // With its thread ended the connection is gone from the running threads, and the same running
  // time now leads to the restart.
  release_ = true;
  for (auto& t : threads_) std::static_pointer_cast<lang::Thread>(t.object())->wait(1000);
  Socket_Control();
  EXPECT_EQ(restarts_.size(), 1u);
}

TEST_F(Ueberwachung, TheRunningTimeRestartsAndSavesTheAccessList) {
  server("RESET-LOOP=60\r\n");
  member("nStartSeconds");
  lang::getVariable("XP_SocketServer").object()->setVar("nStartSeconds", Value(8 * 3600));
  Socket_Control();  // 10:00, started 08:00
  ASSERT_EQ(restarts_.size(), 1u);
  // Shows that SaveUser ran on the way to the restart.
  EXPECT_TRUE(has("k/QX5/FIRMA1/QXSOCKET_DISPLAY.LOG"));
  restarts_.clear();
  lang::getVariable("XP_SocketServer").object()->setVar("nStartSeconds", Value(36000 - 3600));
  Socket_Control();  // exactly 60 minutes: not yet
  EXPECT_TRUE(restarts_.empty());
  at(36001);
  Socket_Control();
  EXPECT_EQ(restarts_.size(), 1u);
}

TEST_F(Ueberwachung, WarningMailsForAClientThatStoppedLoggingOn) {
  server("");
  // Watched from 07:00 to 18:00 with a limit of 30 minutes; then subject, account and recipient.
  const Value entry = Value::array({Value("Kasse/PC12"), Value("07:00"), Value("18:00"), Value(30),
                                    Value("Kasse meldet sich nicht"), Value("konto"), Value("leitung")});
  // The client is spelled in other case than in the entry and must still match. The eighth field
  // is the last logon, the ninth takes the time of the last warning.
  auto row = Value::array({Value("005"), Value("KASSE/pc12"), Value("16.12 09:00"), Value(""), Value(""), Value(0),
                           Value(0), Value("2026121609:00:00"), Value(""), Value("")});
  lang::getVariable("XP_SocketServer").object()->setVar("aListeSocketZugriffe", Value::array({row}));
  // Starts at 09:00, an hour before the fixture's clock, and is local to this test, so the
  // fixture's clock has to be put back at the end.
  lang::VirtualClock mail(9 * 3600, lang::julianFromYmd(2026, 12, 16));
  lang::setClock(&mail);
  // Returns all mails so far, not those of this call: an unchanged number means that no mail was
  // tried.
  auto check = [&](double seconds) {
    mail.advanceTo(static_cast<std::int64_t>((seconds - 9 * 3600) * 1000));
    Socket_PruefUserEmail(entry);
    return gMails.size();
  };
  auto state = [&](const char* key) {
    return INIFindOhne(INIRead(QxGetDir("QXSOCKET_CHECK_MAIL.ADM")), Value("KASSEPC12_LEITUNG"), key);
  };
  constexpr double h = 3600, m = 60;
  EXPECT_EQ(check(9 * h), 0u);  // the first check only takes note
  EXPECT_EQ(state("LETZTER-PRUEF"), "2026121609:00:00");
  EXPECT_EQ(state("LETZTER-ZUGRIFF"), "2026121609:00:00");
  EXPECT_EQ(check(9 * h + 29 * m + 59), 0u);
  EXPECT_EQ(check(9 * h + 30 * m), 1u);
  EXPECT_EQ(gMails[0], "konto|leitung|Kasse meldet sich nicht");
  EXPECT_EQ(state("EMAIL-SEND"), "16.12.2026 / 09:30");
  // 29 minutes after the mail of 09:30, which began a new waiting time.
  EXPECT_EQ(check(9 * h + 59 * m), 1u);
  EXPECT_EQ(check(10 * h), 2u);
  EXPECT_EQ(state("EMAIL-ANZAHL"), "2");
  // A mail that does not go out changes nothing: tried again next time.
  gMailAnswer = false;
  // The attempt is recorded as the third, but its answer is false, so EMAIL-SEND stays at 10:00.
  EXPECT_EQ(check(10 * h + 30 * m), 3u);
  EXPECT_EQ(state("EMAIL-SEND"), "16.12.2026 / 10:00");
  gMailAnswer = true;
  // Tried again after one minute, since the failed mail began no new waiting time.
  EXPECT_EQ(check(10 * h + 31 * m), 4u);
  // Indexes count from 1 here, so [1][9] is items[8] of the first row.
  EXPECT_EQ(lang::eval("XP_SocketServer:aListeSocketZugriffe[1][9]").text(), "2026121610:31:00");
  // A new logon within the limit: no mail, the count starts again.
  lang::eval("XP_SocketServer:aListeSocketZugriffe[1][8] := '2026121610:40:00'");
  // The last check is 31 minutes old, but the logon of 10:40 only 22, so the limit of 30 is not
  // reached.
  EXPECT_EQ(check(11 * h + 2 * m), 4u);
  EXPECT_EQ(state("EMAIL-ANZAHL"), "0");
  EXPECT_EQ(state("LETZTER-ZUGRIFF"), "2026121610:40:00");
  // 18:00 still belongs to the window, 18:31 not, nor 06:59 of the next day.
  EXPECT_EQ(check(18 * h), 5u);
  EXPECT_EQ(check(18 * h + 31 * m), 5u);
  EXPECT_EQ(check(24 * h + 6 * h + 59 * m), 5u);
  // Thirteen hours after the mail of 18:00 and on the next day: the stamps are measured across
  // midnight.
  EXPECT_EQ(check(24 * h + 7 * h), 6u);
  lang::setClock(&clock_);
}

}  // namespace
}  // namespace qx::socket
