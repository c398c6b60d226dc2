// The open-items list as at the end of a past period, built by the
// periods' retro-dated open items (BLOG_CreateOp): an invoice paid in part
// later stands with its open part at the cut-off, a settled account is not
// listed, a balance without vouchers is a correction item.
#include <gtest/gtest.h>

#include "platform/os/os_testutil.h"
#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::listen {
namespace {

// November: invoices to 10000 and 10001, a credit note to 10000 and a
// booking to 10002 without item; December: 400 of 10000's and all of
// 10001's invoice paid.
const char* kZumDatumBuchungen =
    "bZ := {|c, a| DBSELECTAREA(c), DBAPPEND(), AEVAL({'ART', 'SOLL', 'HABEN', 'BETRAG', 'BEL_NR', 'RECH_NR', "
    "'PERIODE'}, {|f, i| FIELDPUT(FIELDPOS(f), a[i])}), FIELDPUT(FIELDPOS('BEL_DAT'), a[7] + '10'), "
    "FIELDPUT(FIELDPOS('BUCH_ART'), 'SA ')}, "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202411\\QXBUCH.DBF', 'B1', .F.), "
    "AEVAL({{'DR', '10000', '8400', 1000, 'R-A', 'R-A', '202411'}, {'DR', '10001', '8400', 300, 'R-B', 'R-B', "
    "'202411'}, {'SA', '10002', '8400', 250, 'X-1', '', '202411'}, {'DG', '8400', '10000', 200, 'G-A', 'G-A', "
    "'202411'}}, {|a| EVAL(bZ, 'B1', a)}), B1->(DBCLOSEAREA()), "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202412\\QXBUCH.DBF', 'B2', .F.), "
    "AEVAL({{'DZ', '1200', '10000', 400, 'Z-1', 'R-A', '202412'}, {'DZ', '1200', '10001', 300, 'Z-2', 'R-B', "
    "'202412'}}, {|a| EVAL(bZ, 'B2', a)}), B2->(DBCLOSEAREA()), "
    "QXSEEK('INFO', 1, 'P0202401'), VerwPER_ABSCHL(2), BLOG_Create('2024'), 'ok'";

using OpZumDatum = fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo>;

TEST_F(OpZumDatum, TheItemsStandAsAtTheEndOfThePeriod) {
  const auto l = eval({kZumDatumBuchungen,
                       "cOpAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Drucken'}, {'CLICK', 'Zum Datum'}, "
                       "'2024/11', 13, '2024/12', 13, {'CLICK', 'Speichern'}, 27}), QxListeOp()",
                       "{SELECT('RECH') > 0, RECH->(LASTREC()), FILE(cQXTemp + 'OPKONSOL.DBF')}"});
  ASSERT_GE(l.size(), 2u) << output_;
  // RECH is the company's own item table again.
  EXPECT_EQ(l.back(), "{.t.,0,.t.}") << output_;
  const std::string d =
      os::test::shellOutput("pdftotext -layout '" + path("QX5/TEMP/OPLISTE.PDF").string() + "' - 2>&1");
  for (const char* z : {"Stand 20241231", "G-A", "-200,00", "R-A", "600,00", "10002", "250,00", "650,00"})
    EXPECT_NE(d.find(z), std::string::npos) << z << "\n" << d << output_;
  EXPECT_EQ(d.find("R-B"), std::string::npos) << d;
}

}  // namespace
}  // namespace qx::fibu::listen
