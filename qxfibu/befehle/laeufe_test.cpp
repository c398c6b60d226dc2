// The program runs of the monitor: the command lines handed to Main, the
// instance's settings put back after a run for another company, the
// direct run and its log lines.  Main is replaced for these tests by one
// that notes its command line and, as the real one does, switches the
// directory variables to the command line's company.
#include <gtest/gtest.h>

#include <fstream>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/param.h"
#include "monitor/kern/monitor_testutil.h"
#include "platform/lang/registry.h"
#include "basics/function/dialogs/dialogs.h"

namespace qx::fibu::befehle::test {
namespace {

using monitor::test::MonitorInstallation;

// Evaluates the run commands and checks the command lines that arrive at Main, where a recorder
// stands in for the real procedure. The recorder and the tests share this one list, which lives as
// long as the test program, so SetUp empties it for each test. The recorder switches to FIRMA3
// whatever company the line names; finding FIRMA1 afterwards therefore proves that the command
// restored the settings. The registry is shared as well, so TearDown has to register the real Main
// again.
std::vector<std::string>& mainZeilen() {
  static std::vector<std::string> z;
  return z;
}

Value mainAufgezeichnet(lang::Args& a) {
  std::string zeile = a[0].isText() ? a[0].text() : std::string();
  // The monitor's lock flags as the run sees them.
  const Value mon = publicValue("oQxMonitor");
  if (mon.isObject()) {
    // The first mail slot exists because SetUp gives the monitor a QxMo_EmailGet command; its
    // third item is the flag that stops the intake.
    const Value slot = monitor::get(mon, "aEmail").arr().items[0];
    zeile += monitor::get(mon, "tfEigenschaftenGesperrt").isTrue() ? " gesperrt" : " frei";
    if (slot.isArray()) zeile += slot.arr().items[2].isTrue() ? " ohne-einlesen" : " einlesen";
  }
  mainZeilen().push_back(zeile);
  setPublic("cQXFirma", Value("FIRMA3"));
  setPublic("cQXVerzeichniss", Value("\\QX5\\FIRMA3\\"));
  setPublic("cp_para", Value("anders"));
  return Value();
}

// Builds an instance of company FIRMA1 whose files carry recognisable values, so that a restore
// from the wrong directory would show.
class Laeufe : public MonitorInstallation {
 protected:
  void SetUp() override {
    MonitorInstallation::SetUp();
    original_ = lang::findFunction("Main");
    // Ends SetUp if Main is not registered; the next line would otherwise read through a null
    // pointer.
    ASSERT_NE(original_, nullptr);
    lang::registerFunction("Main", &mainAufgezeichnet, original_->module);
    mainZeilen().clear();
    write("k/QX5/FIRMA1/QXPARA.TXT", "para der firma");
    // The company settings and the catalogue the restore loads again.
    write("k/QX5/FIRMA1/QXFIRMA.INI", "[PARAMETER]\r\nADS=\"OFF\"\r\nKENNUNG=\"EINS\"\r\n");
    write("k/QX5/FIRMA1/QXOPEN.INI",
          "[PARAMETER]\r\n[QXMO_DBI]\r\nDATEI=\"QXMO_DBI.DBF\"\r\nALIAS=\"MO_DBI\"\r\nDIR=\"\\QX5\\\"\r\n"
          "PERMANENT-OFFEN=\"OFF\"\r\n");
    setPublic("CP_START", Value("/D=K:/F=FIRMA1/TEMP=C:\\QX5\\TEMP\\"));
    setPublic("cp_start", Value("/D=K:/F=FIRMA1/TEMP=C:\\QX5\\TEMP\\"));
    setPublic("cQXLaufwerk", Value("K:"));
    setPublic("cQXFirma", Value("FIRMA1"));
    setPublic("cQXVerzeichniss", Value("\\QX5\\FIRMA1\\"));
    setPublic("cQXTemp", Value("C:\\QX5\\TEMP\\"));
    setPublic("CP_SBSNR", Value("007"));
    setPublic("CP_DATUM", Value("16.12.2026"));
    // Starts as true, so a run that sets it to false and forgets to put it back is noticed.
    setPublic("IniMacroAufruf", Value(true));
    // The commands have to be written before geladen() loads the monitor, or its mail slot would
    // be missing.
    befehle("QxMo_EmailGet = 'post' <<EMAIL>> [10 MIN]\r\n");
    geladen();
  }
  void TearDown() override {
    lang::registerFunction("Main", original_->fn, original_->module);
    MonitorInstallation::TearDown();
  }
  const lang::FunctionEntry* original_ = nullptr;
};

TEST_F(Laeufe, TheDailyStatisticsRunForAnotherCompanyLeavesTheInstancesSettings) {
  try {
    EXPECT_EQ(lang::eval("QxMo_StatistikTag(3)").asInt(), 0);
  } catch (...) {
    // A command that fails may have told its reason only in a message box, so the texts are added
    // to the test's report before the exception goes on.
    for (const auto& m : dialogs::messageBoxes()) ADD_FAILURE() << m.text;
    throw;
  }
  ASSERT_EQ(mainZeilen().size(), 1u);
  // "frei einlesen" at the end shows that a statistics run takes no locks, unlike the index run.
  EXPECT_EQ(mainZeilen()[0], "/D=K:/F=FIRMA3/MO-START=1/P=001/TEMP=C:\\QX5\\TEMP\\/S=F/1 frei einlesen");
  EXPECT_EQ(publicText("cQXFirma"), "FIRMA1");
  EXPECT_EQ(publicText("cQXVerzeichniss"), "\\QX5\\FIRMA1\\");
  EXPECT_EQ(publicText("cQXVerzeichnis"), "\\QX5\\FIRMA1\\");
  // The recorder left "anders" here; the expected text can only come from FIRMA1's QXPARA.TXT.
  EXPECT_EQ(publicText("cp_para"), "para der firma");
  EXPECT_EQ(INIFind(publicValue("aINIFirma"), Value("PARAMETER"), "KENNUNG").text(), "EINS");
  // The "/MO-START=1" added while the settings load must be gone again.
  EXPECT_EQ(publicText("cp_start"), "/D=K:/F=FIRMA1/TEMP=C:\\QX5\\TEMP\\");
  EXPECT_NE(log("QxMonitor_Protokoll16.LOG").find("QxMo_StatistikTag: Täglicher Statistiklauf für FIRMA3 beendet"),
            std::string::npos);
  // Company 0 stands for cQXFirma, which is FIRMA1 here only because the first run put it back.
  lang::eval("QxMo_StatistikGesamt(0, '/XY')");
  EXPECT_EQ(mainZeilen()[1], "/D=K:/F=FIRMA1/XY/MO-START=1/P=001/S=F/G frei einlesen");
}

TEST_F(Laeufe, TheIndexRunInProcessHoldsMailAndSettingsAndRestores) {
  clock_.setAutoAdvance(true);  // the run's pause of 2 seconds passes at once
  const double vorher = lang::clock().secondsSinceMidnight();
  lang::eval("QxMo_Index(2)");
  clock_.setAutoAdvance(false);
  // The command pauses 200 hundredths of a second before Main, so at least 2.0 seconds must have
  // passed on the test clock.
  EXPECT_GE(lang::clock().secondsSinceMidnight() - vorher, 2.0);
  ASSERT_EQ(mainZeilen().size(), 1u);
  // Both locks are seen from inside Main; the checks below show them released once the command has
  // returned.
  EXPECT_EQ(mainZeilen()[0], "/D=K:/F=FIRMA2/INDEX/TEMP=C:\\QX5\\TEMP\\/MO-START=1 gesperrt ohne-einlesen");
  const Value mon = publicValue("oQxMonitor");
  EXPECT_FALSE(monitor::get(mon, "tfEigenschaftenGesperrt").isTrue());
  EXPECT_FALSE(monitor::get(mon, "aEmail").arr().items[0].arr().items[2].isTrue());
  EXPECT_EQ(publicText("cQXFirma"), "FIRMA1");
  EXPECT_NE(log("QxMonitor_Protokoll16.LOG").find("QxMo_Index:Indexlauf für FIRMA2 beendet"), std::string::npos);
}

TEST_F(Laeufe, AMenuRunInProcessKeepsTheCompanyOfItsCommandLine) {
  // The empty places keep their positions, so the last 2 is nFirma and gives "/F=FIRMA2".
  lang::eval("QxMo_QxWinMain('F/G', 2, .T., .F., , , 2)");
  ASSERT_EQ(mainZeilen().size(), 1u);
  EXPECT_EQ(mainZeilen()[0], "/S=F/G/D=K:/P=007" + WeitereStartParameter() +
                                 "/TEMP=C:\\QX5\\TEMP\\/TAG=16.12.2026/F=FIRMA2/MO-START=1 frei einlesen");
  // FIRMA3 is the recorder's value: this command does not put the company back, while
  // IniMacroAufruf does return to true.
  EXPECT_EQ(publicText("cQXFirma"), "FIRMA3");
  EXPECT_TRUE(publicValue("IniMacroAufruf").isTrue());
  EXPECT_NE(log("QxMonitor_Protokoll16.LOG").find("QxMo_QxWinMain: F/G ausgeführt"), std::string::npos);
  // Company 0 names the instance's company only when its own command line does.
  lang::eval("QxMo_QxWinMain('Lauf()', 2, .F., .F.)");
  // CP_START holds "/F=", so the line names the current company, by now FIRMA3 from the run
  // before.
  EXPECT_NE(mainZeilen()[1].find("/TAG=16.12.2026/F=FIRMA3/MO-START=1"), std::string::npos) << mainZeilen()[1];
  // rfind from position 0 tests the beginning only: an expression starts the line with "/X=".
  EXPECT_EQ(mainZeilen()[1].rfind("/X=Lauf()/D=K:", 0), 0u);
}

TEST_F(Laeufe, ADirectRunLogsItsValueAndAFailingOneAnEmptyValue) {
  // The last argument 2 asks for a start line and the duration, which is 0.00 because the test
  // clock stands still.
  lang::eval("QxMo_QxWinMain('2 + 3', 1, , , , , 0, 2)");
  lang::eval("QxMo_QxWinMain('QxGibtEsNicht()', 1)");
  // With nLog 0 the expression runs but leaves no log line, as the last check confirms.
  lang::eval("QxMo_QxWinMain('.T.', 1, , , , , 0, 0)");
  // Mode 1 evaluates the text itself, so Main is not called in any of the three runs.
  EXPECT_TRUE(mainZeilen().empty());
  const std::string p = log("QxMonitor_Protokoll16.LOG");
  EXPECT_NE(p.find("QxMo_QxWinMain: 2 + 3 Start"), std::string::npos) << p;
  EXPECT_NE(p.find("QxMo_QxWinMain: 2 + 3 direkt ausgeführt (Ret: 5) (0.00 Sekunden)"), std::string::npos) << p;
  EXPECT_NE(p.find("QxMo_QxWinMain: QxGibtEsNicht() direkt ausgeführt (Ret: )"), std::string::npos) << p;
  EXPECT_EQ(p.find("QxMo_QxWinMain: .T."), std::string::npos) << p;
}

}  // namespace
}  // namespace qx::fibu::befehle::test
