// The e-mail commands on a monitor of the clerk 007: the lock window, the
// requests queued by priority, the commands run by the scheduler from the
// command file, and appends racing a mail task that takes requests.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "basics/function/helpers/appshell_services.h"
#include "monitor/kern/monitor_testutil.h"
#include "qxfibu/befehle/email.h"

namespace qx::fibu::befehle::test {
namespace {

using monitor::get;
using monitor::test::MonitorInstallation;


class Email : public MonitorInstallation {
 protected:
  void TearDown() override {
    setQuitHandler(nullptr);
    MonitorInstallation::TearDown();
  }
  // Queue `prio` of the monitor as a text of its entries ("" for none).
  static std::string schlange(const Value& mon, int prio) {
    const Value slot = get(mon, "aEmail").arr().items[prio - 1];
    if (!slot.isArray()) return "-";
    std::string out;
    for (const Value& e : slot.arr().items[1].arr().items) {
      const auto& f = e.arr().items;
      out += f[0].text() + "|" + f[1].text() + "|";
      for (const Value& a : f[2].arr().items)
        out += a.isText() ? "'" + a.text() + "'," : a.isLogical() ? (a.logical() ? ".T.," : ".F.,")
               : a.isNumber() ? std::to_string(a.asInt()) + "," : "NIL,";
      out += "|" + std::to_string(f[3].asInt()) + ";";
    }
    return out;
  }
};

TEST(EmailSperre, TheWindowClosesByDayAndAcrossMidnight) {
  struct Fall {
    const char *start, *ende, *jetzt;
    bool gesperrt;
  } faelle[] = {
      {"22:00:00", "06:00:00", "23:30:00", true},  {"22:00:00", "06:00:00", "05:59:59", true},
      {"22:00:00", "06:00:00", "06:00:01", false}, {"22:00:00", "06:00:00", "21:59:59", false},
      {"22:00:00", "06:00:00", "22:00:00", true},  {"12:00:00", "13:00:00", "12:30:00", true},
      {"12:00:00", "13:00:00", "13:00:00", true},  {"12:00:00", "13:00:00", "13:00:01", false},
      {"12:00:00", "13:00:00", "11:59:59", false}, {"", "23:59:59", "12:00:00", false},
      {"", "", "00:00:00", false},
  };
  for (const Fall& f : faelle)
    EXPECT_EQ(emailGesperrt(f.start, f.ende, f.jetzt), f.gesperrt) << f.start << "-" << f.ende << " " << f.jetzt;
}

TEST_F(Email, TheSchedulerQueuesTheRequestsAtTheAccountsPriority) {
  befehle("QxMo_EmailGet = 'post' <<EMAIL>> [START]\r\n"
          "QxMo_EmailGetSend = 'Nacht' <<EMAIL>> [START]\r\n"
          "QxMo_EmailSend = 'post', '*.TXT', 'meier', .F., 3 <<EMAIL>> [START]\r\n",
          "", "[POST]\r\nPRIORITAET=3\r\n[NACHT]\r\nPRIORITAET=9\r\n");
  const Value m = geladen();
  monitor::TaskZyklus(m);
  EXPECT_EQ(schlange(m, 3), "POST|GET|.T.,'',|0;POST|SEND|'*.TXT','meier',.F.,|3;");
  // A priority beyond the five queues is priority 1; GetSend queues the
  // fetch before the send.
  EXPECT_EQ(schlange(m, 1), "NACHT|GET|.T.,'',|0;NACHT|SEND|'*.INI','',.F.,|0;");
  EXPECT_EQ(schlange(m, 2), "-");
}

TEST_F(Email, TheLockWindowStopsFetchAndSendOnly) {
  befehle("", "", "[EMAIL-SPERRE]\r\nSTARTZEIT=\"22:00:00\"\r\nENDZEIT=\"06:00:00\"\r\n[POST]\r\nPRIORITAET=2\r\n");
  const Value m = geladen();
  uhr(23, 30);
  EXPECT_EQ(lang::eval("QxMo_EmailGet('post')").asInt(), 0);
  EXPECT_EQ(lang::eval("QxMo_EmailSend('post')").asInt(), 0);
  EXPECT_EQ(lang::eval("QxMo_EmailGetSend('post')").text(), "ok");
  EXPECT_EQ(schlange(m, 2), "-");
  // The automatic transfer and the request file are sent inside the window.
  lang::eval("QxMo_EmailAutoSend('Post', 'K:\\AUS\\', '*.DAT', 1, 'x', '', 'Auto', 1, 2)");
  lang::eval("QxMo_IfFileEmailSend('K:\\AUFTRAG.INI', 'post', 'drei')");
  EXPECT_EQ(schlange(m, 2),
            "POST|AUTO|'K:\\AUS\\','*.DAT',1,'x','','Auto',1,|2;POST|IFFILE|'K:\\AUFTRAG.INI','drei',|0;");
  const std::string protokoll = log("QxMonitor_Protokoll16.LOG");
  EXPECT_NE(protokoll.find("QxMo_EmailGet: post nicht ausgeführt: Email-Sperre aktiv\r\n"), std::string::npos)
      << protokoll;
  EXPECT_NE(protokoll.find("QxMo_EmailSend: post nicht ausgeführt: Email-Sperre aktiv\r\n"), std::string::npos);
  // The send with the end flag ends the instance also while the window is closed.
  int ende = -1;
  setQuitHandler([&](int code) {
    ende = code;
    throw std::runtime_error("beendet");
  });
  EXPECT_ANY_THROW(lang::eval("QxMo_EmailSend('post', , , .T.)"));
  EXPECT_EQ(ende, 0);
  // At 06:00:01 the window is open again.
  naechsterTag(6, 0, 1);
  lang::eval("QxMo_EmailGet('post', 'x', .F.)");
  EXPECT_NE(schlange(m, 2).find("POST|GET|.F.,'x',|0;"), std::string::npos) << schlange(m, 2);
}

TEST_F(Email, WithoutAMonitorNothingIsQueuedAndTheCallSaysSo) {
  EXPECT_EQ(lang::eval("QxMo_EmailGet('post')").asInt(), -1);
  EXPECT_EQ(lang::eval("QxMo_EmailGetSend('post')").text(), "ok");
}

// A mail task takes requests from the front while the commands append at
// the end: with both under the monitor's lock no request is lost and the
// queue is never seen half changed.
TEST_F(Email, AppendsRacingAMailTaskLoseNoRequest) {
  befehle("QxMo_EmailGet = 'post' <<EMAIL>> [10 MIN]\r\n");
  const Value m = geladen();
  constexpr int n = 20000;
  std::atomic<bool> fertig{false};
  int genommen = 0;
  std::thread task([&] {
    monitor::QxMonitor* mon = monitor::asMonitor(m);
    for (;;) {
      const bool zuletzt = fertig.load();
      {
        std::lock_guard lk(mon->mutex);
        auto& q = get(m, "aEmail").arr().items[0].arr().items[1].arr().items;
        while (!q.empty()) {
          EXPECT_EQ(q.front().arr().items[1].text(), "GET");
          q.erase(q.begin());
          ++genommen;
        }
      }
      if (zuletzt) break;
      std::this_thread::yield();
    }
  });
  for (int i = 0; i < n; ++i)
    ASSERT_TRUE(emailEinreihen(1, Value::array({Value("POST"), Value("GET"), Value::newArray(), Value(0)})));
  fertig = true;
  task.join();
  EXPECT_EQ(genommen, n);
}

}  // namespace
}  // namespace qx::fibu::befehle::test
