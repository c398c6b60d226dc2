// The cost-centre list from the menu of the running program, as a clerk
// picks it: Listen / Kostenstellen (L/A) offers the demo's variants, Drucken
// on the first runs its selection mask and prints the bookings of 2024/03
// per cost centre into the temp folder.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::listen {
namespace {

class KstMenue : public fibu::test::FibuProgramm {
 protected:
  void SetUp() override {
    FibuProgramm::SetUp();
    gemeinsameTabellen();
  }
};

TEST_F(KstMenue, VariantOnePrintsTheMarchBookingsPerCostCentre) {
  os::test::writeFile(dir_ / "QX5/FIRMA1/QXLISTEKST.DBI",
                      "[WERTE]\r\nSPALTE-PERIODE-VON = \"2024/03\"\r\nSPALTE-PERIODE-BIS = \"2024/03\"\r\n");
  const std::string script =
      "GuiTestClock(36000)\n"
      "GuiTestScript({\"demo\", 13, {\"EVAL\", \"cKSTAusgabe := 'DATEI'\"}, {\"MENUBAR\", \"Listen\", \"Kostenstellen\"}, "
      "{\"CLICK\", \"Drucken\"}, {\"CLICK\", \"Speichern\"}, 27, "
      "{\"EVAL\", \"QxStrfile(Variable2Text(GuiTestLog()), 'R:\\LOG.TXT', .F.)\"}, {\"MENUBAR\", \"System\", \"Ende\"}})\n";
  ASSERT_EQ(qxfwin(script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  const std::string log = read("LOG.TXT");
  EXPECT_NE(log.find("Kostenstellen / Kostenarten"), std::string::npos) << log;
  const std::string pdf = os::test::shellOutput("pdftotext -layout '" + std::string(dir_ / "TEMP/KST.PDF") + "' - 2>&1");
  // The demo's March: the spare parts invoice AR-2024-003 of 2,380.00 with
  // 19 % tax on the revenue side lists 2,000.00 for 8400 on cost centre 100.
  for (const char* z : {"Kostenstellen Kostenstellen je Buchung", "Perioden 2024/03-2024/03", "AR-2024-003",
                        "2.000,00", "Ende der Kostenstellenliste"})
    EXPECT_NE(pdf.find(z), std::string::npos) << z << "\n" << pdf << log;
  // The sum line holds the amounts' sum alone: this variant has no second
  // range, so no balance column and no balance sum (0,00 beside the sum).
  const std::size_t summe = pdf.find("\nSumme ");
  ASSERT_NE(summe, std::string::npos) << pdf;
  const std::string zeile = pdf.substr(summe + 1, pdf.find('\n', summe + 1) - summe - 1);
  EXPECT_EQ(std::count(zeile.begin(), zeile.end(), ','), 1) << zeile;
  EXPECT_EQ(pdf.find("SALDO"), std::string::npos) << pdf;
}

}  // namespace
}  // namespace qx::fibu::listen
