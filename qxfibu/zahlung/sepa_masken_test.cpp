// What the SEPA order forms show: the order total of the item selection
// follows Zahlen (Enter on an item), in German notation; the order head's
// form asks for the debit kind only in a direct-debit order.
#include <string>
#include <vector>

#include "qxfibu/zahlung/sepa_testutil.h"

namespace qx::fibu::test {
namespace {

// Each test drives its dialog with a key script that saves GuiTestDump() to a text file while the
// form is still open; later expressions of the same eval() list search that text, so the dump step
// has to come before the closing 27.
class SepaMasken : public SepaDemo {};

TEST_F(SepaMasken, TheOrderTotalFollowsZahlen) {
  // The order matters: the order record must be current before QxSepa_ZahlungDef() opens, and the
  // script locates SU-1 before 13 acts on the current item. If a total is not found, the whole
  // dump takes its place in the result, so a failure shows the form.
  const std::vector<std::string> t = {
      std::string(kSepaTabellen) + ", " + kLD + ", opendbf('QXRECH', 'RECH'), opendbf('QXBANK', 'BANK')",
      "RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->NUMMER := 'SU-1', RECH->KONTONR := '10002', "
      "RECH->BETRAG := 1234.5, RECH->ZKODE := 'LB1', RECH->FRIST := '20240320', RECH->DATUM := '20240301', "
      "RECH->PERIODE := '202403', RECH->(DBUNLOCK())",
      kopf("24010001", "LD", 1, "20240320", ", SEPAKOPF->KONTONR := '1200'"),
      "SEPAKOPF->(DBSETORDER(2), DBSEEK('24010001'))",
      "GuiTestScript({{'EVAL', \"SEPAOP->(DBGOTOP(), __dbLocate({|| TRIM(NUMMER) == 'SU-1'}))\"}, "
      "{'EVAL', \"QxStrfile(GuiTestDump(), 'R:\\S0.TXT', .F.)\"}, 13, "
      "{'EVAL', \"QxStrfile(GuiTestDump(), 'R:\\S1.TXT', .F.)\"}, 27}), QxSepa_ZahlungDef()",
      "c0 := QxMemoRead('R:\\S0.TXT'), c1 := QxMemoRead('R:\\S1.TXT'), "
      "IF('Summe Auftrag: 0,00' $ c0, 'vorher 0', c0) + '|' + IF('Summe Auftrag: 1.234,50' $ c1, 'nachher', c1)"};
  const auto r = eval(t);
  // back() on an empty vector is undefined, so the test has to stop here.
  ASSERT_FALSE(r.empty()) << output_;
  EXPECT_EQ(r.back(), "\"vorher 0|nachher\"") << output_;
}

// The label is expected in the dump for both kinds; only ' hidden' on the control's own line tells
// them apart.
TEST_F(SepaMasken, OnlyADirectDebitOrderAsksForTheDebitKind) {
  for (const char* art : {"LD", "KZ"}) {
    const std::vector<std::string> t = {
        std::string(kSepaTabellen) + ", " + (art[0] == 'L' ? kLD : kKZ) + ", nVerband := 0, nURV := 0",
        "GuiTestScript({{'EVAL', \"QxStrfile(GuiTestDump(), 'R:\\K.TXT', .F.)\"}, 27}), QxSepa_AuftragNeu()",
        "cD := QxMemoRead('R:\\K.TXT'), nA := AT('#EINGABE-LS ', cD), cZ := IF(nA == 0, 'fehlt', "
        "SUBSTR(cD, nA, AT(CHR(10), SUBSTR(cD, nA)))), IF(nA == 0, cD, IF(' hidden' $ cZ, 'verdeckt', 'sichtbar')) + "
        "'|' + IF('Lastschriftart' $ cD, 'Feld', 'ohne')"};
    const auto r = eval(t);
    ASSERT_FALSE(r.empty()) << output_;
    // LD gives "sichtbar|Feld" and KZ "verdeckt|Feld", compared with the quotes eval() puts around
    // a string.
    EXPECT_EQ(r.back(), std::string("\"") + (std::string(art) == "LD" ? "sichtbar" : "verdeckt") + "|Feld\"")
        << art << output_;
  }
}

}  // namespace
}  // namespace qx::fibu::test
