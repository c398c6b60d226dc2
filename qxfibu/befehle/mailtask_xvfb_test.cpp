// The host task form of a mail task in qxfwin on a real X server (Xvfb,
// Qt's xcb platform): the session's monitor becomes the host HOST1, whose
// command file holds a fetch of the account DEMO; its load starts the mail
// task of the fetch's slot, whose host task form (with its three progress
// elements) stands on the screen while a slow POP3 server on loopback
// hands out eight mails, and shows "Inaktiv" and 0/0 once they are in.
// The screen itself (the server's frame buffer, read from outside the
// program) shows the counter moving while the mails come in.
// The picture in <screenshots>/xvfb/mailtask/.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "monitor/email/testserver/mail_testutil.h"
#include "platform/os/os_testutil.h"
#include "qxfibu/common/xvfb_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

using MailTaskXvfb = XvfbProgramm;

// The screen as the X server keeps it: its XWD frame buffer of 32 bits a
// pixel, read whole.
struct Schirm {
  std::string d;
  std::uint32_t breite = 0, hoehe = 0, folge = 0, zeile = 0;
  std::size_t start = 0;

  explicit Schirm(std::string daten) : d(std::move(daten)) {
    if (d.size() < 100) return;
    auto wort = [&](std::size_t i) {
      const auto* p = reinterpret_cast<const unsigned char*>(d.data()) + i * 4;
      return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    };
    if (wort(11) != 32) return;
    start = wort(0) + std::size_t(wort(19)) * 12;
    if (d.size() < start + std::size_t(wort(12)) * wort(5)) return;
    breite = wort(4), hoehe = wort(5), folge = wort(7), zeile = wort(12);
  }
  bool gelesen() const { return breite > 0; }

  // The rectangle's pixels as RGB bytes, with its white and dark pixels.
  struct Ausschnitt {
    std::string rgb;
    long weiss = 0, dunkel = 0, punkte = 0;
  };
  Ausschnitt ausschnitt(int x0, int y0, int w, int h) const {
    Ausschnitt a;
    for (int y = std::max(0, y0); y < std::min<int>(hoehe, y0 + h); ++y)
      for (int x = std::max(0, x0); x < std::min<int>(breite, x0 + w); ++x) {
        const auto* p = reinterpret_cast<const unsigned char*>(d.data()) + start + std::size_t(y) * zeile + x * 4;
        const unsigned char r = folge == 0 ? p[2] : p[1], g = folge == 0 ? p[1] : p[2], b = folge == 0 ? p[0] : p[3];
        a.rgb += char(r), a.rgb += char(g), a.rgb += char(b);
        ++a.punkte;
        a.weiss += r == 255 && g == 255 && b == 255;
        a.dunkel += (r * 299 + g * 587 + b * 114) / 1000 < 96;
      }
    return a;
  }
};

std::string dateiInhalt(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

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
                    "'PASSWORD=\"demo\"'" + nl + "'POP3-TLS=\"AUS\"'" + nl +  // the test server speaks plain POP3
                    "''), 'QXMONITOR-H-HOST1.DBI', , 'MO_DBI', 'DBTMO_DBI'), "
                    "closedbf('MO_DBI'), closedbf('DBTMO_DBI')"},
                   aus, {.temp = "/TEMP=R:\\TEMP\\"}),
            0)
      << aus;
  // After the login the monitor becomes the host and loads its commands:
  // the load starts the slot's mail task; the fetch is queued unless the
  // load ran it already.  Four seconds later the form is looked at, and
  // again once the fetch has ended.
  const std::string zeigen =
      "oB := GuiActiveWindow(), QxStrfile(GuiTestDump(oB), 'R:\\SHOT\\%1.TXT', .F.), "
      "QxStrfile(LTRIM(STR(oB:currentPos()[1])) + '|' + LTRIM(STR(oB:currentPos()[2])) + '|' + "
      "LTRIM(STR(oB:currentSize()[1])) + '|' + LTRIM(STR(oB:currentSize()[2])), 'R:\\SHOT\\%1.POS', .F.)";
  auto schritt = [&](const std::string& name) {
    std::string s = zeigen;
    for (std::size_t i; (i = s.find("%1")) != std::string::npos;) s.replace(i, 2, name);
    return s;
  };
  const std::string skript =
      "GuiTestScript({\"demo\", 13, {\"WAIT\", 200}, {\"EVAL\", \"oQxMonitor:cHost := 'HOST1', oQxMonitor:BefehleLoad(.F.), "
      "IIF(VALTYPE(oQxMonitor:aEmail[1]) == 'A' .AND. LEN(oQxMonitor:aEmail[1][2]) == 0, AADD(oQxMonitor:aEmail[1][2], {'DEMO', 'GET', {.F., ''}, 0}), NIL)\"}, "
      "{\"WAIT\", 400}, {\"EVAL\", \"" + schritt("LAUF") + ", GuiTestScreen(oB, 'R:\\SHOT\\MAILTASK.PNG')\"}, "
      "{\"WAIT\", 700}, {\"EVAL\", \"" + schritt("ENDE") + "\"}, {\"CLOSE\"}, {\"WAIT\", 50}, "
      "{\"MENUBAR\", \"System\", \"Ende\"}})\n";
  // While the program runs, the screen is looked at every tenth of a
  // second, from outside the program (the frame buffer), and every new
  // picture of it is kept: the driver's own steps see the form only
  // between jobs, the clerk sees it all the time.
  std::atomic<bool> fertig{false};
  std::vector<std::string> bilder;
  std::thread beobachter([&] {
    std::size_t zuletzt = 0;
    while (!fertig) {
      std::string b = dateiInhalt(x_->bildschirm());
      const std::size_t h = std::hash<std::string>{}(b);
      if (h != zuletzt && bilder.size() < 60) zuletzt = h, bilder.push_back(std::move(b));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  EXPECT_EQ(qxfwin(skript), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  fertig = true;
  beobachter.join();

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
  // On the screen, the form's counter (right of the caption, its first
  // line) went through pictures of its own while the mails came in, each
  // white with dark text and none the "0/0" it shows at the end: the
  // progress a clerk watches.
  const std::vector<std::string> f = felder(read("SHOT/ENDE.POS"));
  ASSERT_EQ(f.size(), 4u) << read("SHOT/ENDE.POS");
  const int x = std::atoi(f[0].c_str()), y = std::atoi(f[1].c_str()), h = std::atoi(f[3].c_str());
  // The model's frame is y up from the screen's lower edge of 1024 rows;
  // its client area begins below the title (28 rows) and inside the
  // border (4 columns).
  const int oben = 1024 - (y + h) + 28, links = x + 4;
  ASSERT_FALSE(bilder.empty());
  // Of every picture, the counter's place; where it shows white with dark
  // text, the form stands there.  The last such picture is the form after
  // its fetch ("0/0"); the others, unlike it, are the counts on the way.
  std::vector<std::string> zaehler;
  for (const std::string& b : bilder) {
    const Schirm s(b);
    if (!s.gelesen()) continue;
    const Schirm::Ausschnitt a = s.ausschnitt(links + 320, oben, 150, 26);
    if (a.weiss * 10 >= a.punkte * 8 && a.dunkel > 0) zaehler.push_back(a.rgb);
  }
  ASSERT_FALSE(zaehler.empty()) << bilder.size() << " pictures of the screen, none with the form's counter";
  std::set<std::string> zwischen(zaehler.begin(), zaehler.end());
  zwischen.erase(zaehler.back());
  EXPECT_GE(zwischen.size(), 2u) << bilder.size() << " pictures of the screen";
  bildBehalten(dir_ / "SHOT/MAILTASK.PNG", "mailtask");
}

}  // namespace
}  // namespace qx::fibu::test
