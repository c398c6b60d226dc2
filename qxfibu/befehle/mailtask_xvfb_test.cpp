// The host task form of a mail task in qxfwin on a real X server (Xvfb,
// Qt's xcb platform): the session's monitor becomes the host HOST1, whose
// command file holds a fetch of the account DEMO; its load starts the mail
// task of the fetch's slot, whose host task form (with its three progress
// elements) stands on the screen while a slow POP3 server on loopback
// hands out eight mails, and shows "Inaktiv" and 0/0 once they are in.
// The picture in <screenshots>/xvfb/mailtask/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "monitor/email/testserver/mail_testutil.h"
#include "platform/os/os_testutil.h"
#include "qxfibu/common/xvfb_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

using MailTaskXvfb = XvfbProgramm;

TEST_F(MailTaskXvfb, TheLoadStartsTheHostTaskFormWhichFetchesTheMail) {
  gemeinsameTabellen();
  fs::copy_file(std::string(QX_BINARY_DIR) + "/demo/QX5/QXMO_DBI.NTX", dir_ / "QX5/QXMO_DBI.NTX",
                fs::copy_options::overwrite_existing);
  for (const char* d : {"QX5/EMAIL/IN", "QX5/EMAIL/OUT", "QX5/EMAIL/MSG", "POP"}) fs::create_directories(dir_ / d);
  for (int i = 1; i <= 8; ++i)
    std::ofstream(dir_ / ("POP/m" + std::to_string(i) + ".eml"), std::ios::binary)
        << "From: kunde@example.org\r\nTo: demo@localhost\r\nSubject: Anfrage " << i << "\r\n\r\nText " << i << "\r\n";
  // Each mail takes the server 0.7 seconds (below the client's time-out of one).
  monitor::email::test::LoopbackServer pop("pop3_server.py", std::vector<std::string>{dir_ / "POP", "demo", "demo", "0.7"});
  ASSERT_GT(pop.port(), 0);
  const std::string nl = " + CHR(13) + CHR(10) + ";
  std::string aus;
  ASSERT_EQ(qxeval({"opendbf('QXMO_DBI'), opendbf('QXMO_DBI_'), INIWriteDBF(INIRead('[PARAMETER]'" + nl +
                    "'VERSION=\"201402\"'" + nl + "'[BEFEHLE]'" + nl + "\"QxMo_EmailGet = 'DEMO' <<>> [60 MIN]\"" + nl +
                    "'[ADMIN]'" + nl + "'REFRESH-TIME=60'" + nl + "'LOG-EREIGNIS-AKTIV=\"J\"'" + nl + "'[DEMO]'" + nl + "'POP3SERVERNAME=\"127.0.0.1\"'" + nl +
                    "'POPPORT=" + std::to_string(pop.port()) + "'" + nl + "'USER=\"demo\"'" + nl +
                    "'PASSWORD=\"demo\"'" + nl + "''), 'QXMONITOR-H-HOST1.DBI', , 'MO_DBI', 'DBTMO_DBI'), "
                    "closedbf('MO_DBI'), closedbf('DBTMO_DBI')"},
                   aus, {.temp = "/TEMP=R:\\TEMP\\"}),
            0)
      << aus;
  // After the login the monitor becomes the host and loads its commands:
  // the load starts the slot's mail task; the fetch is queued unless the
  // load ran it already.  Four seconds later the form is looked at, and
  // again once the fetch has ended.
  const std::string zeigen = "oB := GuiActiveWindow(), QxStrfile(GuiTestDump(oB), 'R:\\SHOT\\%1.TXT', .F.)";
  auto schritt = [&](const std::string& name) {
    std::string s = zeigen;
    s.replace(s.find("%1"), 2, name);
    return s;
  };
  const std::string skript =
      "GuiTestScript({\"demo\", 13, {\"WAIT\", 200}, {\"EVAL\", \"oQxMonitor:cHost := 'HOST1', oQxMonitor:BefehleLoad(.F.), "
      "IIF(VALTYPE(oQxMonitor:aEmail[1]) == 'A' .AND. LEN(oQxMonitor:aEmail[1][2]) == 0, AADD(oQxMonitor:aEmail[1][2], {'DEMO', 'GET', {.F., ''}, 0}), NIL)\"}, "
      "{\"WAIT\", 400}, {\"EVAL\", \"" + schritt("LAUF") + ", GuiTestScreen(oB, 'R:\\SHOT\\MAILTASK.PNG')\"}, "
      "{\"WAIT\", 700}, {\"EVAL\", \"" + schritt("ENDE") + "\"}, {\"CLOSE\"}, {\"WAIT\", 50}, "
      "{\"MENUBAR\", \"System\", \"Ende\"}})\n";
  EXPECT_EQ(qxfwin(skript), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");

  std::string logs;
  for (const auto& e : fs::recursive_directory_iterator(dir_.path()))
    if (e.path().filename().string().rfind("QxMonitor_", 0) == 0)
      logs += e.path().filename().string() + ":\n" + os::test::readFile(e.path().string());
  const std::string lauf = read("SHOT/LAUF.TXT");
  // The slot's task runs the host task form with its three progress
  // elements while the fetch is under way.
  EXPECT_NE(lauf.find("caption=\"E-Mail HOST1 (1)\""), std::string::npos) << lauf << logs;
  for (const char* e : {"#PROGRESS_CAPTION ", "#PROGRESS_ANZAHL ", "#PROGRESS_BAR_BALKEN "})
    EXPECT_NE(lauf.find(e), std::string::npos) << e << "\n" << lauf;
  const std::string ende = read("SHOT/ENDE.TXT");
  EXPECT_NE(ende.find("caption=\"Inaktiv\""), std::string::npos) << ende;
  EXPECT_NE(ende.find("caption=\"0/0\""), std::string::npos) << ende;
  int sets = 0;
  for (const auto& e : fs::directory_iterator(dir_ / "QX5/EMAIL/IN")) sets += e.path().extension() == ".INI";
  EXPECT_EQ(sets, 8) << logs << read("TEMP/QXFIBU_ERROR.LOG");
  bildBehalten(dir_ / "SHOT/MAILTASK.PNG", "mailtask");
}

}  // namespace
}  // namespace qx::fibu::test
