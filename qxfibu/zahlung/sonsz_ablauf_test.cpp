// The demo's SZ order as a clerk works it in qxfwin (scripts/run.sh): log
// in, SEPA / Scheck (the orders of other payments), change the order, which
// opens its payments, enter one more payment, end the payments (positions
// and totals rebuilt), then write the order's SEPA file.  The file passes
// the schema check and its counts and sums are those of the three payments.  Headless and
// under Qt offscreen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/menue_testutil.h"
#include "qxfibu/zahlung/sepadatei_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

class SonsZAblauf : public MenueProgramm<> {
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
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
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
      "65653, {\"CLICK\", \"OK\"}, {\"CLICK\", \"Ja\"}, 13, "
      "27, {\"MENUBAR\", \"System\", \"Ende\"}})";
  ASSERT_EQ(qxfwin("GuiTestClock(36000)\n" + script + "\n"), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  const std::string datei = dir_ / "QX5/FIRMA1/SEPA/SonstigeZahlung_24019001.XML";
  ASSERT_TRUE(fs::exists(datei)) << output_;
  EXPECT_EQ(sepaSchemaPruefung(datei, false), "OK");
  EXPECT_EQ(sepaSummen(datei), "n=3 sum=1500.50 blocks=TRF");
}

// The screen check as a step followed by the next.
std::string bild(const char* name) { return bildSchritt(name) + ", "; }

// The forms of the other payments under Qt offscreen: each one's picture
// shows what its model holds (legible, nothing cut, covered or outside its
// window); Enter walks the entry fields, F7 in the search code opens the
// register, Esc leaves each form without writing anything.
TEST_F(SonsZAblauf, TheFormsShowWhatTheyHoldAndEscLeavesThemUnchanged) {
  if (!fs::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so")) GTEST_SKIP() << "no Qt backend";
  env_.set("QX_GUI", "qt");
  eigenerOrdner();
  const char* namen[] = {"AUFTRAG", "AUSWAHL", "NEU", "EMPF", "VORAUS", "ALT", "VORSCHLAG", "VNEU", "DATERST"};
  const std::string script =
      "GuiTestScript({\"demo\", 13, {\"MENUBAR\", \"SEPA\", \"Scheck\"}, 65649, " + bild("AUFTRAG") +
      "{\"CLICK\", \"Speichern\"}, " + bild("AUSWAHL") +
      "{\"CLICK\", \"NEU\"}, " + bild("NEU") + "\"4200\", 13, 13, 13, 13, 13, 13, 13, 65654, {\"EVAL\", \"QxStrfile(Variable2Text(GuiTestLog()) + GuiTestDump(), 'R:\\\\SHOT\\\\LOG.TXT', .F.)\"}, " + bild("EMPF") + "27, 27, " +
      "{\"CLICK\", \"VORAUS\"}, " + bild("VORAUS") + "27, " +
      "{\"CLICK\", \"ALT\"}, " + bild("ALT") + "27, " +
      "{\"CLICK\", \"VORSCHLAG\"}, " + bild("VORSCHLAG") + "{\"CLICK\", \"NEU\"}, " + bild("VNEU") + "27, 27, " +
      "{\"CLICK\", \"Fertig\"}, 65653, " + bild("DATERST") + "27, " +
      "27, {\"MENUBAR\", \"System\", \"Ende\"}})";
  ASSERT_EQ(qxfwin("GuiTestClock(36000)\n" + script + "\n"), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  for (const char* n : namen) EXPECT_EQ(read(std::string("SHOT/") + n + ".TXT"), "{}") << n << read("SHOT/LOG.TXT");
  bilderBehalten("sonsz", namen);
  // nothing was written: the order still has its two payments, no file
  std::string out;
  os::test::runProgram({"/usr/bin/python3", "-c",
                        "from dbfread import DBF\nimport sys\n"
                        "print(sum(1 for r in DBF(sys.argv[1] + '/QXSEPA_SZ.DBF', encoding='cp850') if r['NUMMER'].strip() == '24019001'))\n",
                        dir_ / "QX5/FIRMA1"},
                       out, false);
  EXPECT_EQ(out, "2\n") << output_;
  EXPECT_FALSE(fs::exists(dir_ / "QX5/FIRMA1/SEPA/SonstigeZahlung_24019001.XML"));
}

}  // namespace
}  // namespace qx::fibu::test
