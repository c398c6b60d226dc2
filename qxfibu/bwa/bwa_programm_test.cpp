// The demo's evaluations in the running program, as a clerk works them
// from Listen / BWA: evaluation 02 opened from the catalogue, computed and
// printed from its output dialog, then evaluation 03, which has no
// columns, put out as the cost-centre cross report of every cost centre;
// pdftotext reads both prints; and evaluation 02 as a workbook that
// openpyxl reads.  Headless, or on an X server with the Qt
// backend when the test command runs it there (QT_QPA_PLATFORM=xcb).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/bwa/bwa_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::bwa {
namespace {

class BWAProgramm : public fibu::test::FibuProgramm {
 protected:
  void SetUp() override {
    FibuProgramm::SetUp();
    gemeinsameTabellen();
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && std::string(platform) == "xcb" &&
        std::filesystem::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so"))
      oberflaeche_ = "qt";
    env_.set("QX_GUI", oberflaeche_);
  }
  std::string oberflaeche_ = "headless";
  std::string pdf(const std::string& datei) {
    return os::test::shellOutput("pdftotext -layout '" + std::string(dir_ / datei) + "' - 2>&1");
  }
};

TEST_F(BWAProgramm, ListenBWAPrintsEvaluationTwoAndTheCrossReportOfThree) {
  const std::string script =
      "GuiTestClock(36000)\n"
      "GuiTestScript({\"demo\", 13, {\"EVAL\", \"cBWADruckAusgabe := 'DATEI', cp_datum := '15.12.2024'\"}, "
      "{\"MENUBAR\", \"Listen\", \"BWA\"}, 65576, 13, {\"EVAL\", \"z28_druck()\"}, \"J\", {\"CLICK\", \"Drucken\"}, 13, "
      "{\"EVAL\", \"QXFILECOPY(cQXTemp + 'BWA.PDF', cQXTemp + 'BWA02.PDF')\"}, 27, 65576, 13, {\"EVAL\", \"z28_druck()\"}, "
      "{\"EVAL\", \"INFO->(DBSETORDER(1)), INFO->(DBSEEK('KO')), z28_AuswKST(-8)\"}, {\"CLICK\", \"Drucken\"}, 27, 27, "
      "{\"EVAL\", \"QxStrfile(Variable2Text(GuiTestLog()), 'R:\\LOG.TXT', .F.), QxStrfile(GuiVersion(), 'R:\\GUI.TXT', .F.)\"}, "
      "{\"MENUBAR\", \"System\", \"Ende\"}})\n";
  ASSERT_EQ(qxfwin(script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  const std::string log = read("LOG.TXT");
  // The user interface it ran in.
  EXPECT_NE(read("GUI.TXT").find("(" + oberflaeche_), std::string::npos) << read("GUI.TXT");
  const std::string zwei = pdf("TEMP/BWA02.PDF");
  for (const char* z : {"Erfolgsrechnung nach Kostenstellen", "BWA 02 KSt-BWA", "Quartal 1", "Umsatzerl\xC3\xB6se",
                        "Personal KSt 100 und", "Kostenquote %", "Ergebnis der Kurz-BW"})
    EXPECT_NE(zwei.find(z), std::string::npos) << z << "\n" << zwei << log;
  const std::string drei = pdf("TEMP/BWA.PDF");
  for (const char* z : {"BWA 03 KSt-Quer", "Verwaltung", "Vertrieb A", "Gesamt", "*4120 Geh\xC3\xA4lter", "-1.000,00"})
    EXPECT_NE(drei.find(z), std::string::npos) << z << "\n" << drei << log;
}

// The short evaluation 01 for May from its line list: "Drucken" opens the
// output dialog, which proposes the clerk's working period (March; the
// columns hold January); the clerk types May, the month column takes it and the year column stays
// 2024.  The computation names the result's accounts with values that no
// line takes (not the bank), the print is May's, and the list shows the
// values with a decimal comma.
TEST_F(BWAProgramm, ListenBWAPrintsTheMonthTheClerkChooses) {
  const std::string leeren = "65572, 65582, 65582, 65582, 65582, 65582, 65582, 65582, ";
  const std::string script =
      "GuiTestClock(36000)\n"
      "GuiTestScript({\"demo\", 13, {\"EVAL\", \"cBWADruckAusgabe := 'DATEI', cp_datum := '15.06.2024'\"}, "
      "{\"MENUBAR\", \"Listen\", \"BWA\"}, 13, {\"CLICK\", \"Drucken\"}, "
      "{\"EVAL\", \"QxStrfile(cVPeriode + '-' + cBPeriode, 'R:\\VOR.TXT', .F.)\"}, 13, " + leeren +
      "\"2024/05\", 13, " + leeren + "\"05/2024\", {\"CLICK\", \"Drucken\"}, 13, "
      "{\"EVAL\", \"cS := '', BWASP->(DBEVAL({|| cS += ALLTRIM(VONART) + '-' + ALLTRIM(BISART) + '|'})), "
      "cW := '', BWA->(DBEVAL({|| cW += BWASpaltenDisplay(2) + '|'})), QxStrfile(cS + CHR(10) + cW, 'R:\\WERTE.TXT', .F.)\"}, "
      "27, 27, {\"EVAL\", \"QxStrfile(Variable2Text(GuiTestLog()), 'R:\\LOG.TXT', .F.)\"}, "
      "{\"MENUBAR\", \"System\", \"Ende\"}})\n";
  ASSERT_EQ(qxfwin(script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG") << read("LOG.TXT");
  const std::string log = read("LOG.TXT");
  EXPECT_EQ(read("VOR.TXT"), "2024/03-2024/03") << log;
  const std::string werte = read("WERTE.TXT");
  EXPECT_EQ(werte.substr(0, werte.find('\n')), "202405-202405|202401-202412|02-01|") << werte << log;
  // Every value shown ends in a comma and two decimals.
  const std::string zeilen = werte.substr(werte.find('\n') + 1);
  int gezeigt = 0;
  for (std::size_t a = 0; a < zeilen.size();) {
    const std::size_t e = zeilen.find('|', a);
    if (e == std::string::npos) break;
    const std::string z = zeilen.substr(a, e - a);
    if (z.find_first_not_of(' ') != std::string::npos) {
      ++gezeigt;
      EXPECT_EQ(z.size(), 12u) << z;
      EXPECT_EQ(z[z.size() - 3], ',') << z;
    }
    a = e + 1;
  }
  EXPECT_GT(gezeigt, 0) << werte;
  // The note names the result's accounts that no line takes, never a
  // balance-sheet account (the bank 1200 has values but belongs to no line
  // of an evaluation of the result).
  const std::size_t note = log.find("Konten mit Werten ohne BWA-Zeile: ");
  ASSERT_NE(note, std::string::npos) << log;
  const std::string konten = log.substr(note, log.find('"', note) - note);
  EXPECT_NE(konten.find("8736"), std::string::npos) << konten;
  for (const char* bilanz : {"1200", "1400", "1576", "1600", "1776", "9000"})
    EXPECT_EQ(konten.find(bilanz), std::string::npos) << bilanz << " in " << konten;
  const std::string druck = pdf("TEMP/BWA.PDF");
  EXPECT_NE(druck.find("Betriebsergebnis"), std::string::npos) << druck << log;
}

// Evaluation 02 put out as a workbook from its output dialog (Excel): no
// bridge program is installed, so the interpreter makes the workbook
// beside the script and names it; openpyxl reads the title, the chart
// sheet's values (those of chart line 7 in the line table, written out by
// the script's last step) and the pie chart over them.
TEST_F(BWAProgramm, ListenBWAPutsEvaluationTwoIntoAWorkbookWithItsChart) {
  const std::string script =
      "GuiTestClock(36000)\n"
      "GuiTestScript({\"demo\", 13, {\"EVAL\", \"cp_datum := '15.12.2024'\"}, "
      "{\"MENUBAR\", \"Listen\", \"BWA\"}, 65576, 13, {\"EVAL\", \"z28_druck()\"}, \"J\", {\"CLICK\", \"Excel\"}, 13, 13, "
      "{\"EVAL\", \"cW := '', BWA->(DBEVAL({|| cW := LTRIM(STR(F01, 15, 2)) + '|' + LTRIM(STR(F02, 15, 2))}, "
      "{|| ALLTRIM(SNR) == '7'})), QxStrfile(cW, 'R:\\CHART.TXT', .F.)\"}, 27, 27, "
      "{\"EVAL\", \"QxStrfile(Variable2Text(GuiTestLog()), 'R:\\LOG.TXT', .F.), QxStrfile(GuiVersion(), 'R:\\GUI.TXT', .F.)\"}, "
      "{\"MENUBAR\", \"System\", \"Ende\"}})\n";
  ASSERT_EQ(qxfwin(script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  const std::string log = read("LOG.TXT");
  EXPECT_NE(read("GUI.TXT").find("(" + oberflaeche_), std::string::npos) << read("GUI.TXT");
  EXPECT_NE(log.find("/TEMP/BWAXLS/BWA.XLSX"), std::string::npos) << log;
  const std::string werte = read("CHART.TXT");
  ASSERT_NE(werte.find('|'), std::string::npos) << werte << log;
  const std::string x = test::mappeZwei(std::string(dir_ / "TEMP/BWAXLS/BWA.XLSX"));
  EXPECT_EQ(x, test::mappeZweiErwartet(werte)) << x << log;
}

}  // namespace
}  // namespace qx::fibu::bwa
