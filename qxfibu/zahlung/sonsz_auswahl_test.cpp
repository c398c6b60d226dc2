// The selection window of an SZ order's other payments on the demo
// company: deleting a payment takes its item line with it and the end of
// the window rebuilds positions and totals; an order left without payments
// is deleted only after the clerk agrees; a held head and a written file
// refuse.
#include <gtest/gtest.h>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/zahlung/sonsz_testutil.h"

namespace qx::fibu::test {
namespace {

class SonsZAuswahl : public FibuDemoDatei {};

TEST_F(SonsZAuswahl, DeletingAPaymentTakesItsLineAndTheEndRebuildsTheTotals) {
  auto r = eval({auftrag(zahlungMitZeile("0001", "4930", "100.50") + zahlungMitZeile("0002", "4200", "19.99")),
                 "GuiTestScript({{'CLICK', 'Entfernen'}, {'CLICK', 'Fertig'}}), QxSepa_ZahlungDefSonsZ()",
                 "GuiTestLog()",
                 "SEPAKOPF->(DBSETORDER(1), DBSEEK('SZ24010001')), STR(SEPAKOPF->ABANZAHL, 3) + "
                 "STR(SEPAKOPF->ABBETRAG, 10, 2)",
                 "opendbf('QXSEPA_SZ', 'SEPASONSZ'), SEPASONSZ->(DBSETORDER(1), DBSEEK(PADR('24010001', 11) + '0001'))",
                 "nZ := 0, SEPASPLIT->(DBSETORDER(0), DBEVAL({|| nZ := nZ + IIF(!DELETED() .AND. "
                 "SEPASPLIT->NUMMER = '24010001', 1, 0)})), nZ"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[3], "\"  1     19.99\"") << r[2] << output_;
  EXPECT_EQ(r[4], ".f.") << output_;
  EXPECT_EQ(r[5], "1") << output_;  // the deleted payment's item line is gone
}

TEST_F(SonsZAuswahl, AnOrderWithoutPaymentsIsDeletedOnlyAfterTheClerkAgrees) {
  auto r = eval({auftrag(""),
                 "GuiTestScript({{'CLICK', 'Fertig'}, {'CLICK', 'Nein'}, {'CLICK', 'Fertig'}, {'CLICK', 'Ja'}}), "
                 "QxSepa_ZahlungDefSonsZ()",
                 "GuiTestLog()", "SEPAKOPF->(DBSETORDER(1), DBSEEK('SZ24010001'))"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_NE(r[2].find("Keine Positionen vorhanden. Auftrag wird gel"), std::string::npos) << r[2];
  EXPECT_EQ(r[3], ".f.") << output_;
  // Nein alone keeps the window and the head
  r = eval({auftrag(""), "GuiTestScript({{'CLICK', 'Fertig'}, {'CLICK', 'Nein'}, 27}), QxSepa_ZahlungDefSonsZ()",
            "GuiTestLog()", "SEPAKOPF->(DBSETORDER(1), DBSEEK('SZ24010001'))"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[3], ".t.") << r[2] << output_;
}

TEST_F(SonsZAuswahl, AHeldHeadRefuses) {
  auto r = eval({auftrag(zahlungMitZeile("0001", "4930", "100.50")) +
                     ", opendbf('QXSEPA_K', 'ANDERER'), ANDERER->(DBSETORDER(1), DBSEEK('SZ24010001'), RLOCK())",
                 "GuiTestScript({}), QxSepa_ZahlungDefSonsZ()", "GuiTestLog()"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_NE(r[2].find("Auftrag befindet sich in Bearbeitung!"), std::string::npos) << r[2];
}

TEST_F(SonsZAuswahl, AWrittenFileKeepsThePayments) {
  auto r = eval({auftrag(zahlungMitZeile("0001", "4930", "100.50"), "20240315"),
            "GuiTestScript({{'CLICK', 'Entfernen'}, {'CLICK', 'Fertig'}}), QxSepa_ZahlungDefSonsZ()", "GuiTestLog()",
            "opendbf('QXSEPA_SZ', 'SEPASONSZ'), SEPASONSZ->(DBSETORDER(1), DBSEEK(PADR('24010001', 11) + '0001'))"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_NE(r[2].find("SEPA-Datei bereits erstellt!"), std::string::npos) << r[2];
  EXPECT_EQ(r[3], ".t.") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
