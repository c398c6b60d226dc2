// The posting of an order killed after each step of a line, then run
// again: the rerun completes what the killed run left, books nothing twice
// and ends with what an uninterrupted posting gives.
#include <string>
#include <vector>

#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/zahlung/sepa_testutil.h"

namespace qx::fibu::test {
namespace {

// The order 24010001 of bank 1200 over 1360, its file written: 70000's
// invoice ER-1 (100.00) with its credit note EG-1 (30.00) offset against
// it, 70001's invoice ER-2 (200.00) paid with its discount of 4.00.
std::vector<std::string> abbruchAuftrag() {
  return {"RECH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| IF(ART == 'K', (RLOCK(), FIELDPUT(FIELDPOS('ART'), 'X'), DBUNLOCK()), nil)}), "
          "DBSETORDER(1))",
          "cp_sbnr := '001', cp_sbname := 'Test', cp_datum := '15.03.2024'",
          kreditorPosten("R", "ER-1", "70000", 100, 0, "", "20240310"),
          kreditorPosten("G", "EG-1", "70000", 30, 0, "", "20240310"),
          kreditorPosten("R", "ER-2", "70001", 200, 4, "20240320", "20240330"),
          "GuiTestScript({{'CLICK', 'Neu'}, {'EVAL', \"cEMBankKontoNr := '1200', cEMUmlKonto := '1360', "
          "cEMABDatum := '20240318'\"}, {'CLICK', 'Speichern'}, {'CLICK', 'Offene Posten'}, "
          "{'EVAL', \"SEPAOP->(DBGOTOP()), AEVAL(ARRAY(3), {|| QxSepa_Zahlung(0), SEPAOP->(DBSKIP())})\"}, 27, "
          "{'CLICK', 'Ende'}, 27}), QxSepa('KZ')",
          "SEPAKOPF->(DBSETORDER(2), DBSEEK('24010001'), RLOCK()), SEPAKOPF->ERSTDAT := '20240318', SEPAKOPF->(DBUNLOCK())",
          "a := INIReadDBF('QxSepa_' + cQXFirma + '.DBI'), a := INISet(a, 'PARAMETER-KZ', 'VERZ', 'R:\\QX5\\TEMP\\'), "
          "INIWriteDBF(a, 'QxSepa_' + cQXFirma + '.DBI'), QxStrfile('<xml/>', 'R:\\QX5\\TEMP\\Kreditorzahlung_24010001.XML', .F.)",
          "cS := '', SEPASPLIT->(DBSETORDER(3), DBSEEK('24010001'), DBEVAL({|| cS := cS + TRIM(BEL_NR) + '=' + "
          "LTRIM(STR(BETRAG, 14, 2)) + '/' + LTRIM(STR(SKONTO, 14, 2)) + ';'}, , {|| NUMMER == '24010001   '})), cS"};
}

const char* kVerbuchen = "GuiTestScript({{'CLICK', 'Verbuchen'}, {'CLICK', 'Speichern'}, 27}), QxSepa('KZ')";

// What the posting leaves: the journal lines of the three items in the
// period, their history lines, the items in the archive of settled items
// (paid/discount/credited/held) or still open, the order's place (its
// heads and positions in the archive, its archived lines), and the transit
// account's movement in the period.
std::vector<std::string> abbruchBefund() {
  return {"OPENPERIODE(2024, 5), cJ := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ := cJ + IF(TRIM(RECH_NR) $ 'ER-1 EG-1 ER-2', "
          "ART + ' ' + TRIM(SOLL) + '>' + TRIM(HABEN) + ' ' + LTRIM(STR(BETRAG, 14, 2)) + ' ' + TRIM(RECH_NR) + ' ' + "
          "TRIM(BUCH_TEXT) + '|' + TRIM(BUCH_2TEXT) + ';', '')})), cJ",
          "cZ := '', BZAHL->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cZ := cZ + IF(TRIM(NUMMER) $ 'ER-1 EG-1 ER-2', TRIM(NUMMER) + ' ' + "
          "LTRIM(STR(BETRAG, 14, 2)) + '/' + LTRIM(STR(SKONTO, 14, 2)) + '/' + LTRIM(STR(GUTSCHRIFT, 14, 2)) + ' ' + PERIODE + "
          "' ' + IF(BUCH->(DBGOTO(VAL(BZAHL->BUCHSNR)), TRIM(RECH_NR)) == TRIM(BZAHL->NUMMER), BUCH->ART, 'fremd') + ';', '')})), cZ",
          "opendbf('QXALTR', 'ALTR'), cA := '', ALTR->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cA := cA + IF(TRIM(NUMMER) $ "
          "'ER-1 EG-1 ER-2', TRIM(NUMMER) + ' ' + LTRIM(STR(BIS_ZAHL, 14, 2)) + '/' + LTRIM(STR(BIS_SKONTO, 14, 2)) + '/' + "
          "LTRIM(STR(BIS_GUT, 14, 2)) + '/' + LTRIM(STR(BIS_SEPA, 14, 2)) + ';', '')})), cR := '', RECH->(DBSETORDER(0), DBGOTOP(), "
          "DBEVAL({|| cR := cR + IF(ART == 'K', TRIM(NUMMER) + ' offen;', '')})), cA + cR",
          "opendbf('QXSEPA_K', 'SEPAKOPF'), opendbf('QXALTSE_K', 'SEPAALTK'), opendbf('QXALTSE_S', 'SEPAALTS'), cL := '', SEPAALTS->(DBGOTOP(), DBEVAL({|| cL := cL + "
          "IF(NUMMER == '24010001   ', TRIM(BEL_NR) + IF(BUCHRECNO > 0, '+', LTRIM(STR(BUCHRECNO))) + ';', '')})), "
          "nK := 0, SEPAALTK->(DBEVAL({|| nK := nK + IF(NUMMER == '24010001   ', 1, 0)})), "
          "nP := 0, opendbf('QXALTSE_P', 'SEPAALTP'), SEPAALTP->(DBEVAL({|| nP := nP + IF(NUMMER == '24010001   ', 1, 0)})), "
          "IF(SEPAKOPF->(DBSETORDER(2), DBSEEK('24010001')), 'live', 'gone') + ' ' + LTRIM(STR(nK)) + '/' + LTRIM(STR(nP)) + ' ' + cL",
          "KTOSUM->(DBSEEK('202405' + '1360   ')), LTRIM(STR(KTOSUM->SOLL - KTOSUM->HABEN, 14, 2))"};
}

// The state an uninterrupted posting leaves (see the first case).
const std::vector<std::string> kGanzGebucht = {
    "\"KB > 30.00 EG-1 SEPA GutAusgleich KTO 70000|24010001    0001 0001;"
    "KA > 30.00 ER-1 SEPA Rg-Ausgleich KTO 70000|24010001    0001 0002;"
    "KZ 70000>1360 70.00 ER-1 SEPA Zahlung #0002|24010001    0001 0002;"
    "KZ 70001>1360 196.00 ER-2 SEPA Zahlung #0003|24010001    0002 0003;"
    "KS 70001>3736 4.00 ER-2 Skonto|24010001    0002 0003;\"",
    "\"EG-1 0.00/0.00/30.00 202405 KB;ER-1 70.00/0.00/30.00 202405 KZ;ER-2 196.00/4.00/0.00 202405 KS;\"",
    "\"EG-1 0.00/0.00/30.00/0.00;ER-1 70.00/0.00/30.00/0.00;ER-2 196.00/4.00/0.00/0.00;\"",
    "\"gone 1/2 EG-1+;ER-1+;ER-2+;\"",
    "\"-266.00\""};

class SepaAbbruch : public SepaDemo, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    SepaDemo::SetUp();
    // a period without demo bookings: the checks see the posting alone
    os::test::writeFile(path("QX5/FIRMA1/QXSB_FIRMA1_001.INFO").string(), "[BUCHEN]\r\nAKT-PERIODE=\"202405\"\r\n");
  }
};

TEST_P(SepaAbbruch, TheRerunEndsAsAnUninterruptedPosting) {
  const std::string schritt = GetParam();
  auto t = abbruchAuftrag();
  t.push_back(kVerbuchen);
  t.push_back("'nicht abgebrochen'");
  if (!schritt.empty()) env_.set("QX_SEPA_ABBRUCH", schritt);
  const auto r0 = eval(t);
  env_.unset("QX_SEPA_ABBRUCH");
  const std::string zeilen = "\"EG-1=30.00/0.00;ER-1=100.00/0.00;ER-2=196.00/4.00;\"";
  std::vector<std::string> r;
  if (schritt.empty()) {
    ASSERT_GE(r0.size(), 3u) << output_;
    EXPECT_EQ(r0[r0.size() - 3], zeilen) << output_;
    EXPECT_EQ(r0.back(), "\"nicht abgebrochen\"") << output_;
    r = eval(abbruchBefund());
  } else {
    // killed in the posting: nothing after it ran
    ASSERT_FALSE(r0.empty()) << output_;
    EXPECT_EQ(r0.back(), zeilen) << schritt << "\n" << output_;
    r = eval(plus({"cp_sbnr := '001', cp_sbname := 'Test', cp_datum := '15.03.2024'", kVerbuchen, "GuiTestLog()", "QxMemoRead('R:\\QX5\\FIRMA1\\QXERROR.LOG') + QxMemoRead('R:\\QX5\\QXERROR.LOG') + QxMemoRead('QXSEPAFEHLER.LOG')"}, abbruchBefund()));
  }
  ASSERT_GE(r.size(), kGanzGebucht.size()) << schritt << "\n" << output_;
  r.erase(r.begin(), r.end() - static_cast<std::ptrdiff_t>(kGanzGebucht.size()));
  for (std::size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i], kGanzGebucht[i]) << schritt << " #" << i << "\n" << output_;
  const std::string out = sepaHledger(path("QX5/FIRMA1").string(), "202405", "1360,70000,70001");
  EXPECT_EQ(out.substr(0, 2), "OK") << schritt << "\n" << out;
}

INSTANTIATE_TEST_SUITE_P(Schritte, SepaAbbruch,
                         ::testing::Values("", "MARKE", "AUSGLEICH EG-1", "HISTORIE EG-1", "POSTEN EG-1", "ABLAGE EG-1",
                                           "AUSGLEICH ER-1", "ZAHLUNG ER-1", "HISTORIE ER-1", "POSTEN ER-1", "ABLAGE ER-1",
                                           "ZEILE ER-1", "ZAHLUNG ER-2", "SKONTO ER-2", "HISTORIE ER-2", "POSTEN ER-2",
                                           "ABLAGE ER-2", "ZEILE ER-2", "ARCHIV", "KOPF"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           std::string n = *i.param ? i.param : "OhneAbbruch";
                           for (char& c : n)
                             if (c == ' ' || c == '-') c = '_';
                           return n;
                         });

// A line a cut-off run marked whose item is gone from the open items and
// is not settled by it in the archive of settled items (no booking, no
// history): the order is not archived, the line keeps its mark and the
// clerk reads why.
TEST_F(SepaAbbruch, AMarkedLineWithoutItsItemKeepsTheOrder) {
  auto t = abbruchAuftrag();
  t.push_back("SEPASPLIT->(DBSETORDER(2), DBSEEK('KER-2'), RLOCK()), SEPASPLIT->BUCHRECNO := -1, SEPASPLIT->(DBUNLOCK()), "
              "RECH->(DBSETORDER(1), DBSEEK('KER-2'), RLOCK()), RECH->ART := 'X', RECH->(DBUNLOCK())");
  t.push_back(kVerbuchen);
  t.push_back("cS := '', SEPASPLIT->(DBSETORDER(3), DBSEEK('24010001'), DBEVAL({|| cS := cS + TRIM(BEL_NR) + '=' + "
              "IF(BUCHRECNO > 0, 'gebucht', LTRIM(STR(BUCHRECNO))) + ';'}, , {|| NUMMER == '24010001   '})), "
              "SEPAKOPF->(DBSETORDER(2), DBSEEK('24010001')), cS + IF(SEPAKOPF->(FOUND()), ' Auftrag da', ' Auftrag weg')");
  t.push_back("QxMemoRead('QXSEPAFEHLER.LOG')");
  const auto r = eval(t);
  ASSERT_GE(r.size(), 2u) << output_;
  EXPECT_EQ(r[r.size() - 2], "\"EG-1=gebucht;ER-1=gebucht;ER-2=-1; Auftrag da\"") << output_;
  EXPECT_NE(r.back().find("ER-2            R       196,00: OP nicht gefunden"), std::string::npos) << r.back();
}

}  // namespace
}  // namespace qx::fibu::test
