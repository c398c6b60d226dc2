// The factoring, representative and association tests on an open item,
// with merchandise-program records of the test's own: a factored invoice,
// representatives by the invoice, its second representative, the main
// representative and the customer, and the lookups without their tables.
#include <gtest/gtest.h>

#include "qxfibu/firma/firma_testutil.h"
#include "qxfibu/listen/ware_testutil.h"

namespace qx::fibu::listen {
namespace {

class Factoring : public fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo> {
 protected:
  void SetUp() override {
    FirmaDemo::SetUp();
    test::warenKatalogAnlegen(path("QX5/FIRMA1/QXOPEN.INI").string());
  }
};

TEST_F(Factoring, FactoredItemsRepresentativesAndAssociation) {
  const auto l = eval(
      {test::kWarenTabellen, "opendbf('QXDRECH', 'DRECH'), opendbf('QXDHVERT', 'DHVERT'), opendbf('QXKUNDE', 'KUNDE'), "
       "opendbf('QXDINFO', 'DINFO')",
       // R1 factored, sold by 11 with second representative 12; R2 of
       // representative 21 whose main representative is 20; R3 without
       // representative, its customer's representative 31 under main 30.
       "AEVAL({{'R', 'R1', '1', '11', '12', 'J'}, {'R', 'R2', '1', '21', '', 'N'}, {'R', 'R3', '1', '', '', ''}}, "
       "{|a| DRECH->(DBAPPEND()), DRECH->FART := a[1], DRECH->NUMMER := a[2], DRECH->KNR := a[3], "
       "DRECH->VNR := a[4], DRECH->VNR2 := a[5], DRECH->FACT := a[6], DRECH->(DBUNLOCK())})",
       "AEVAL({{'20', '21'}, {'30', '31'}}, {|a| DHVERT->(DBAPPEND()), DHVERT->VNR := a[1], DHVERT->UVNR := a[2], "
       "DHVERT->(DBUNLOCK())})",
       "KUNDE->(DBAPPEND()), KUNDE->FIBU_KONTO := '10000', KUNDE->VERNR := '31', KUNDE->VERBAND := 'V1', "
       "KUNDE->(DBUNLOCK())",
       "DINFO->(DBAPPEND()), DINFO->ART := 'p', DINFO->KEY := '11', DINFO->TEXT := 'Hans Vertreter', "
       "DINFO->(DBUNLOCK())",
       "INFO->(DBAPPEND()), INFO->ART := 'ZK', INFO->KEY1 := '009', INFO->TEXT6 := 'J', INFO->(DBUNLOCK())",
       "AEVAL({'R1', 'R2', 'R3', 'R4'}, {|n| RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', "
       "RECH->NUMMER := n, RECH->KONTONR := '10000', RECH->ZKODE := IF(n == 'R4', '009', '001'), "
       "RECH->(DBUNLOCK())})",
       "cFactoring := ZkodeFactoring(), aR := {}, RECH->(DBGOTOP()), DBSELECTAREA('KTO'), "
       "RECH->(DBEVAL({|| AADD(aR, TRIM(NUMMER) + IF(factoring(), 'F', '-') + IF(filterfactoring(), 'f', '-') + "
       "IF(PLX('12'), '1', '-') + IF(PLX('20'), '2', '-') + IF(PLX('30'), '3', '-'))})), {aR, ALIAS(), cFactoring}",
       "{Get_VNRName('11'), Get_VNRName('99'), TOVVerband()}",
       "aINIFirma := INISet(aINIFirma, 'PARAMETER', 'TOV-VERBAND', 'ON'), RECH->(DBGOTOP()), TOVVerband('RECH')"});
  ASSERT_GE(l.size(), 3u) << output_;
  // R1: factored, second representative 12; R2: main representative 20;
  // all three invoices are of customer 1, whose representative 31 has the
  // main representative 30 (asked when the invoice's own do not match);
  // R4: a factoring payment code (beside the demo's FAC), no invoice.
  EXPECT_EQ(l[l.size() - 3], "{{\"R1Ff1-3\",\"R2-f-23\",\"R3-f--3\",\"R4-----\"},\"KTO\",\",009,FAC\"}") << output_;
  EXPECT_EQ(l[l.size() - 2], "{\"Hans Vertreter\",\"\",\"\"}") << output_;
  EXPECT_EQ(l.back(), "\"V1     \"") << output_;
}

}  // namespace
}  // namespace qx::fibu::listen
