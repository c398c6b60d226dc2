// The demo's SZ order as a clerk works it in qxfwin (scripts/run.sh): log
// in, SEPA / Scheck (the orders of other payments), change the order, which
// opens its payments, enter one more payment, end the payments (positions
// and totals rebuilt), then write the order's SEPA file.  The file passes
// the schema check and its counts and sums are those of the three payments.  Headless and
// under Qt offscreen.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/zahlung/sepadatei_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

class SonsZAblauf : public FibuProgramm {
 protected:
  // The demo's settings name the SEPA folder of the installation (Q:); this
  // company's copy writes into its own folder.
  void eigenerOrdner() {
    const std::string s = std::regex_replace(read("QX5/FIRMA1/QxSepa_FIRMA1.DBI"),
                                             std::regex("Q:\\\\QX5\\\\FIRMA1\\\\SEPA\\\\"),
                                             "R:\\QX5\\FIRMA1\\SEPA\\");
    os::test::writeFile(dir_ / "QX5/FIRMA1/QxSepa_FIRMA1.DBI", s);
    fs::create_directories(dir_ / "QX5/FIRMA1/SEPA");
  }
  void lauf();
};

TEST_F(SonsZAblauf, TheClerkEntersAPaymentAndWritesTheOrdersFile) {
  const bool qt = fs::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so");
  for (const char* gui : {"headless", "qt"}) {
    if (std::string(gui) == "qt" && !qt) continue;
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    env_.set("QT_QPA_PLATFORM", "offscreen");
    demoFirma();
    lauf();
  }
}

void SonsZAblauf::lauf() {
  eigenerOrdner();
  const std::string script =
      "GuiTestScript({\"demo\", 13, {\"MENUBAR\", \"SEPA\", \"Scheck\"}, "
      // F2: change the order; saving it opens its payments
      "65649, {\"CLICK\", \"Speichern\"}, "
      "{\"CLICK\", \"NEU\"}, {\"EVAL\", \"cEMFibuKonto := '4200', nEMBetrag := 12.5, cEMEmpfSuchkode := 'KIOSK', "
      "cEMEmpfName1 := 'Kiosk am Markt', cEMEmpfIBAN := 'DE89 3704 0044 0532 0130 00', cEMEmpfBIC := 'COBADEFFXXX', "
      "cEMBelNr := 'SZ-DEMO-3', cEMVZweck1 := 'Zeitschriften'\"}, {\"CLICK\", \"Speichern\"}, "
      "{\"CLICK\", \"Fertig\"}, "
      // F6: the order's file
      "65653, {\"CLICK\", \"OK\"}, 13, "
      "27, {\"MENUBAR\", \"System\", \"Ende\"}})";
  ASSERT_EQ(qxfwin("GuiTestClock(36000)\n" + script + "\n"), 0) << output_;
  const std::string datei = dir_ / "QX5/FIRMA1/SEPA/SonstigeZahlung_24019001.XML";
  ASSERT_TRUE(fs::exists(datei)) << output_;
  EXPECT_EQ(sepaSchemaPruefung(datei, false), "OK");
  EXPECT_EQ(sepaSummen(datei), "n=3 sum=1500.50 blocks=TRF");
}

}  // namespace
}  // namespace qx::fibu::test
