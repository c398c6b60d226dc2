// The balance sheet and the profit-and-loss statement from the menu of the
// running program, as a clerk picks them: Listen / Bilanz (L/7) and
// Listen / GuV (L/8) open the layout list of their kind; "Drucken" runs the
// selection and prints the demo's layout into the temp folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::listen {
namespace {

class BilanzMenue : public fibu::test::FibuProgramm {
 protected:
  void SetUp() override {
    FibuProgramm::SetUp();
    gemeinsameTabellen();
  }
};

TEST_F(BilanzMenue, BilanzAndGuVPrintTheDemoLayoutsFromTheMenu) {
  // The columns December 2024 and January 2025, both in the register.
  os::test::writeFile(dir_ / "QX5/FIRMA1/QXLISTEBZ.DBI",
                      "[WERTE]\r\nSPALTE-PERIODE-VON = \"2024/12\"\r\nSPALTE-JAHR-VON = \"2025/01\"\r\n"
                      "SPALTE-JAHR-BIS = \"2025/01\"\r\n");
  const std::string script =
      "GuiTestClock(36000)\n"
      "GuiTestScript({\"demo\", 13, {\"EVAL\", \"cBZAusgabe := 'DATEI'\"}, {\"MENUBAR\", \"Listen\", \"Bilanz\"}, "
      "{\"CLICK\", \"Drucken\"}, {\"CLICK\", \"Speichern\"}, 27, {\"MENUBAR\", \"Listen\", \"GuV\"}, "
      "{\"CLICK\", \"Drucken\"}, {\"CLICK\", \"Speichern\"}, 27, "
      "{\"EVAL\", \"QxStrfile(Variable2Text(GuiTestLog()), 'R:\\LOG.TXT', .F.)\"}, {\"MENUBAR\", \"System\", \"Ende\"}})\n";
  ASSERT_EQ(qxfwin(script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  const std::string log = read("LOG.TXT");
  EXPECT_NE(log.find("Gliederungen"), std::string::npos) << log;
  const std::string b = os::test::shellOutput("pdftotext -layout '" + std::string(dir_ / "TEMP/BILANZ.PDF") + "' - 2>&1");
  for (const char* z : {"Bilanz B1", "AKTIVA", "Summe Aktiva", "V. Jahres\xC3\xBC" "berschuss/Jahresfehlbetrag", "Summe Passiva"})
    EXPECT_NE(b.find(z), std::string::npos) << z << "\n" << b << log;
  const std::string g = os::test::shellOutput("pdftotext -layout '" + std::string(dir_ / "TEMP/GUV.PDF") + "' - 2>&1");
  for (const char* z : {"Gewinn- und Verlustrechnung G1", "1. Umsatzerl\xC3\xB6se", "17. Jahres\xC3\xBC" "berschuss"})
    EXPECT_NE(g.find(z), std::string::npos) << z << "\n" << g << log;
}

}  // namespace
}  // namespace qx::fibu::listen
