// The monitor's administration window in qxfwin on a real X server (Xvfb,
// Qt's xcb platform): the clerk opens it, adds a schedule plan in
// "Zeitplaene" and a mail account in "Mailkonten", adds a command for
// himself and takes the changes over; the settings files then hold the
// plan, the account and the compiled command, and the window's picture is
// legible.  The picture in <screenshots>/xvfb/verwaltung/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/xvfb_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

using VerwaltungXvfb = XvfbProgramm;

TEST_F(VerwaltungXvfb, TheClerkAddsAPlanAnAccountAndACommandAndTakesThemOver) {
  gemeinsameTabellen();
  fs::copy_file(std::string(QX_BINARY_DIR) + "/demo/QX5/QXMO_DBI.NTX", dir_ / "QX5/QXMO_DBI.NTX",
                fs::copy_options::overwrite_existing);
  // The window's picture and its screen check are taken while it shows,
  // from a step that goes to the window in front.
  const std::string skript =
      "GuiTestScript({\"demo\", 13, {\"EVAL\", \"QxMonitorEigenschaften()\"}, {\"EVAL\", \"oB := GuiActiveWindow(), aF := GuiTestScreen(oB, 'R:\\SHOT\\VERWALTUNG.PNG'), "
      "QxStrfile(Variable2Text(aF), 'R:\\SHOT\\PRUEFUNG.TXT', .F.)\"}, "
      "{\"CLICK\", \"PLAENE\"}, {\"CLICK\", \"NEU\"}, {\"EVAL\", \"cEingabePlanName := 'Nacht2', cEingabePlan := "
      "'MONTAG = {{' + CHR(34) + '01:00' + CHR(34) + ',' + CHR(34) + '02:00' + CHR(34) + ',10}}'\"}, "
      "{\"CLICK\", \"OK\"}, {\"CLICK\", \"OK\"}, "
      "{\"CLICK\", \"KONTEN\"}, {\"CLICK\", \"NEU\"}, {\"EVAL\", \"cEingabeKontoName := 'Buero', cEingabeSMTPPW := "
      "'GeHeim', aKtWerte[1] := 'smtp.example'\"}, {\"CLICK\", \"OK\"}, {\"CLICK\", \"OK\"}, "
      "{\"CLICK\", \"NEUUSER\"}, {\"EVAL\", \"cName := 'QXMO_TESTLAUF'\"}, {\"CLICK\", \"OK\"}, "
      "{\"EVAL\", \"aParameter[1] := 'vom Bildschirm'\"}, {\"CLICK\", \"OK\"}, {\"CLICK\", \"KOPF-UEBERNAHME-BUTTON\"}, "
      "13, {\"CLICK\", \"SCHLIESSEN\"}, {\"MENUBAR\", \"System\", \"Ende\"}})\n";
  // The third step opens the window and waits in it; the later steps go
  // to the window in front.
  ASSERT_EQ(qxfwin(skript), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");

  EXPECT_EQ(read("SHOT/PRUEFUNG.TXT"), "{}") << read("SHOT/PRUEFUNG.TXT");
  std::string aus;
  const std::string lesen = "opendbf('QXMO_DBI'), opendbf('QXMO_DBI_'), ";
  ASSERT_EQ(qxeval({lesen + "INIFind(INIReadDBF('QxMPlaene.DBI', , 'MO_DBI', 'DBTMO_DBI'), 'PLAN-NACHT2', 'MONTAG')",
                    lesen + "INIFind(INIReadDBF('QxMKonten.DBI', , 'MO_DBI', 'DBTMO_DBI'), 'BUERO', 'SMTPSERVERNAME')",
                    lesen + "aB := INIReadDBF('QXMONITOR-U-001.DBI', , 'MO_DBI', 'DBTMO_DBI'), "
                            "aS := aB[ASCAN(aB, {|s| s[1] == 'BEFEHLE'})], cZ := '', AEVAL(aS, {|z| cZ += '|' + z}, 2), cZ",
                    lesen + "INIFind(INIReadDBF('QxMonitor.DBI', , 'MO_DBI', 'DBTMO_DBI'), 'USER_AKTIV', '001')"},
                   aus, {.temp = "/TEMP=R:\\TEMP\\"}),
            0)
      << aus;
  EXPECT_NE(aus.find("{{\"01:00\",\"02:00\",10}}"), std::string::npos) << aus;
  EXPECT_NE(aus.find("\"smtp.example\""), std::string::npos) << aus;
  EXPECT_NE(aus.find("QxMo_TestLauf = \"vom Bildschirm\""), std::string::npos) << aus;
  // Taken over: the clerk's state is empty again.
  EXPECT_NE(aus.find("\n\"\""), std::string::npos) << aus;

  const Bildpunkte fenster = bildpunkte(dir_ / "SHOT/VERWALTUNG.PNG", 0, 0, 4000, 4000);
  EXPECT_GT(fenster.punkte, 100000) << fenster.ausgabe;
  EXPECT_GT(fenster.dunkel, 500) << fenster.ausgabe;
  bildBehalten(dir_ / "SHOT/VERWALTUNG.PNG", "verwaltung");
}

}  // namespace
}  // namespace qx::fibu::test
