// The company settings (QXSYSDAT_<company>.DBI) reach the accounting in the
// command prompt qxeval as they do in qxfwin: the booking mask and the cash
// book take [BUCH] DATUM-CHECK from them, and a voucher date outside the
// range is refused.
#include "platform/os/os_testutil.h"
#include "qxfibu/buchen/buchen_testutil.h"

namespace qx::fibu::test {
namespace {

using EinstellungenImQxeval = FibuDemoDatei;

TEST_F(EinstellungenImQxeval, TheDateCheckOfTheSettingsReachesTheFormsAndTheCheck) {
  os::test::writeFile(path("QX5/FIRMA1/QXSYSDAT_FIRMA1.DBI").string(), "[BUCH]\r\nDATUM-CHECK = \"1\"\r\n");
  const std::string buchMaske = "GuiTestScript({" + notizSchritt("BUCH.TXT", "cBuchDatumCheck") +
                                "{\"CLICK\", \"Ende\"}}), QxBuchMaske('')";
  const std::string kasse = "GuiTestClock(36000), GuiTestScript({" + notizSchritt("KASSE.TXT", "cBuchDatumCheck") +
                            "27, 13}), QxZusatzpaketeKassenBuch()";
  auto r = eval({"INIFind(SysDatIniReadDBF(), 'BUCH', 'DATUM-CHECK')", "cp_sbnr := '001', c_hwahl := ''", buchMaske,
                 kasse,
                 // the check the booking runs, with the setting the mask read
                 "cSperre := '', cPeriode := '202403', OPENPERIODE(2024, 3), "
                 "cBuchDatumCheck := INIFind(SysDatIniReadDBF(), 'BUCH', 'DATUM-CHECK'), cBelDat := '20240131', "
                 "BUCH_CHECK_BelDatum()"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[0], "\"1\"") << output_;
  EXPECT_EQ(datei("QX5/TEMP/BUCH.TXT"), "1") << output_;
  EXPECT_EQ(datei("QX5/TEMP/KASSE.TXT"), "1") << output_;
  EXPECT_EQ(r[4], ".f.") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
