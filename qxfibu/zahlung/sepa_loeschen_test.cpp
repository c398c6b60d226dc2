// Deleting and restoring SEPA orders, the settlement grouping, a posting
// completed after a cut-off run, the order numbers of a new year and the
// change dialog's date.
#include <string>
#include <vector>

#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/zahlung/sepa_testutil.h"

namespace qx::fibu::test {
namespace {

std::string posten(const char* fart, const char* nr, const char* konto, double betrag) {
  return std::string("RECH->(DBAPPEND()), RECH->ART := 'K', RECH->FART := '") + fart + "', RECH->NUMMER := '" + nr +
         "', RECH->KONTONR := '" + konto + "', RECH->BETRAG := " + betragText(betrag) +
         ", RECH->FRIST := '20240310', RECH->ST_SCHL := '9', RECH->GKONTONR := '3400', RECH->(DBUNLOCK())";
}

class SepaLoeschen : public SepaDemo {
 protected:
  std::vector<std::string> auftrag() {
    return {"RECH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| IF(ART == 'K', (RLOCK(), FIELDPUT(FIELDPOS('ART'), 'X'), DBUNLOCK()), nil)}), DBSETORDER(1))", "cp_sbnr := '001', cp_sbname := 'Test', cp_datum := '15.03.2024'",
            posten("R", "ER-1", "70000", 100), posten("G", "EG-1", "70000", 30), posten("R", "ER-2", "70001", 200),
            // the new order with all three items, its file written
            "GuiTestScript({{'CLICK', 'Neu'}, {'EVAL', \"cEMBankKontoNr := '1200', cEMUmlKonto := '1360', "
            "cEMABDatum := '20240318'\"}, {'CLICK', 'Speichern'}, {'CLICK', 'Offene Posten'}, "
            "{'EVAL', \"SEPAOP->(DBGOTOP()), AEVAL(ARRAY(3), {|| QxSepa_Zahlung(0), SEPAOP->(DBSKIP())})\"}, 27, "
            "{'EVAL', \"QxStrfile(cEMABDatum + '|', 'R:\\\\D.TXT', .F.)\"}, {'CLICK', 'Ende'}, 27}), QxSepa('KZ')",
            "SEPAKOPF->(DBSETORDER(2), DBSEEK('24010001'), RLOCK()), SEPAKOPF->ERSTDAT := '20240318', SEPAKOPF->ABDATUM := '20240518', SEPAKOPF->(DBUNLOCK())",
            // the file where the settings put it
            "a := INIReadDBF('QxSepa_' + cQXFirma + '.DBI'), a := INISet(a, 'PARAMETER-KZ', 'VERZ', 'R:\\QX5\\TEMP\\'), "
            "INIWriteDBF(a, 'QxSepa_' + cQXFirma + '.DBI'), QxStrfile('<xml/>', 'R:\\QX5\\TEMP\\Kreditorzahlung_24010001.XML', .F.)"};
  }
};

const char* kGehalten =
    "cH := '', RECH->(DBSETORDER(1), DBGOTOP(), DBEVAL({|| cH := cH + IF(BIS_SEPA == 0, '', TRIM(NUMMER) + '=' + "
    "LTRIM(STR(BIS_SEPA, 14, 2)) + ';')})), cH";

TEST_F(SepaLoeschen, AWrittenOrderIsDeletedAfterTheQuestionItsFileRenamedAndItsItemsFreed) {
  auto t = auftrag();
  t.push_back(kGehalten);
  // No to the question: nothing changes
  t.push_back("GuiTestScript({{'EVAL', 'QxSepa_AuftragLoeschen()'}, {'EVAL', 'nEMLoesch := 0'}, {'CLICK', 'Weiter'}, "
              "{'CLICK', 'Nein'}, 27}), QxSepa('KZ'), IF(SEPAKOPF->(DBSETORDER(2), DBSEEK('24010001')), 'da', 'weg')");
  t.push_back("GuiTestScript({{'EVAL', 'QxSepa_AuftragLoeschen()'}, {'EVAL', 'nEMLoesch := 0'}, {'CLICK', 'Weiter'}, "
              "{'CLICK', 'Ja'}, 27}), QxSepa('KZ'), IF(SEPAKOPF->(DBSETORDER(2), DBSEEK('24010001')), 'da', 'weg') + '|' + "
              "IF(FILE('R:\\QX5\\TEMP\\Kreditorzahlung_24010001.XML'), 'Datei', '') + "
              "IF(FILE('R:\\QX5\\TEMP\\Kreditorzahlung_24010001.XML.GELOESCHT'), 'umbenannt', '')");
  t.push_back(kGehalten);
  t.push_back("opendbf('QXALTSE_K', 'SEPAALTK'), opendbf('QXALTSE_S', 'SEPAALTS'), SEPAALTK->(DBGOTOP(), TRIM(NUMMER) + ' ' + "
              "LEFT(INFO, 14)) + '|' + LTRIM(STR(SEPAALTS->(LASTREC())))");
  // restored: the items held again
  t.push_back("QxSepa_AuftragWiederherstellen('KZ', '24010001'), IF(SEPAKOPF->(DBSETORDER(2), DBSEEK('24010001')), 'da', 'weg')");
  t.push_back(kGehalten);
  t.push_back("QxMemoRead('R:\\D.TXT')");
  const auto r = eval(t);
  ASSERT_GE(r.size(), 8u) << output_;
  const std::size_t n = r.size();
  // 70003's two invoices stay held by the demo's own order throughout
  EXPECT_EQ(r[n - 8], "\"EG-1=30.00;ER-1=100.00;ER-2=200.00;ER-2024-103=2000.00;ER-2024-104=800.00;\"") << output_;
  EXPECT_EQ(r[n - 7], "\"da\"") << output_;
  EXPECT_EQ(r[n - 6], "\"weg|umbenannt\"") << output_;
  EXPECT_EQ(r[n - 5], "\"ER-2024-103=2000.00;ER-2024-104=800.00;\"") << output_;
  EXPECT_EQ(r[n - 4], "\"24010001 DEL 15.03.2024|3\"") << output_;
  EXPECT_EQ(r[n - 3], "\"da\"") << output_;
  EXPECT_EQ(r[n - 2], "\"EG-1=30.00;ER-1=100.00;ER-2=200.00;ER-2024-103=2000.00;ER-2024-104=800.00;\"") << output_;
  // the change dialog proposed the order's own date
  EXPECT_EQ(r[n - 1], "\"20240318|\"") << output_;
}

// Refused: a deletion of an order with a posted line; a restore of a
// posted order, of a live number and of an order whose item another order
// holds now.
TEST_F(SepaLoeschen, RefusalsOfDeletionAndRestore) {
  auto t = auftrag();
  t.push_back("SEPASPLIT->(DBSETORDER(1), DBSEEK('24010001'), RLOCK()), SEPASPLIT->BUCHRECNO := 7, SEPASPLIT->(DBUNLOCK()), "
              "GuiTestScript({{'EVAL', 'QxSepa_AuftragLoeschen()'}, 13, 27}), QxSepa('KZ'), "
              "IF(SEPAKOPF->(DBSETORDER(2), DBSEEK('24010001')), 'da', 'weg')");
  t.push_back("GuiTestScript({13}), QxSepa_AuftragWiederherstellen('KZ', '24010001')");
  t.push_back("opendbf('QXALTSE_K', 'SEPAALTK'), SEPAALTK->(DBAPPEND()), SEPAALTK->ART := 'KZ', SEPAALTK->NUMMER := '24010077', "
              "SEPAALTK->INFO := 'BUCH 15.03.2024', SEPAALTK->(DBUNLOCK()), GuiTestScript({13}), "
              "QxSepa_AuftragWiederherstellen('KZ', '24010077')");
  t.push_back("opendbf('QXALTSE_S', 'SEPAALTS'), SEPAALTK->(DBAPPEND()), SEPAALTK->ART := 'KZ', SEPAALTK->NUMMER := '24010078', "
              "SEPAALTK->INFO := 'DEL 15.03.2024', SEPAALTK->(DBUNLOCK()), SEPAALTS->(DBAPPEND()), SEPAALTS->NUMMER := '24010078', "
              "SEPAALTS->ART := 'K', SEPAALTS->KONTONR := '70001', SEPAALTS->FART := 'R', SEPAALTS->BEL_NR := 'ER-2', "
              "SEPAALTS->BETRAG := 10, SEPAALTS->(DBUNLOCK()), GuiTestScript({13}), QxSepa_AuftragWiederherstellen('KZ', '24010078'), "
              "IF(SEPAKOPF->(DBSETORDER(2), DBSEEK('24010078')), 'da', 'weg')");
  t.push_back("GuiTestLog()");
  const auto r = eval(t);
  ASSERT_GE(r.size(), 3u) << output_;
  const std::size_t n = r.size();
  EXPECT_EQ(r[n - 5], "\"da\"") << output_;
  EXPECT_EQ(r[n - 2], "\"weg\"") << output_;
  for (const char* m : {"teilweise verbucht", "Ung\xC3\xBCltige Auftragsart/ -nummer!",
                        "Der Auftrag ist verbucht und kann nicht wiederhergestellt werden!", "ist in einem anderen Auftrag"})
    EXPECT_NE(r[n - 1].find(m), std::string::npos) << m << "\n" << r[n - 1];
}

// The grouping offsets per account both sides up to the other's total and
// clears what an earlier grouping left.
TEST_F(SepaLoeschen, SettlementGroupingClearsAndOffsets) {
  const auto r = eval({kSepaTabellen, zeile("24010001", "K", "70000", "R", "R-1", 50, 0),
                       zeile("24010001", "K", "70000", "G", "G-1", 30, 0), zeile("24010001", "K", "70000", "G", "G-2", 40, 0),
                       zeile("24010001", "K", "70001", "R", "R-2", 80, 0, ", SEPASPLIT->AUSGL := 99"),
                       "QxSepa_AusgleichErmitteln('R')",
                       "cS := '', SEPASPLIT->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cS := cS + IF(NUMMER = '24010001', TRIM(BEL_NR) + '=' + "
                       "LTRIM(STR(AUSGL, 14, 2)) + ';', '')})), cS"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[6], "\"R-1=50.00;G-1=30.00;G-2=20.00;R-2=0.00;\"") << output_;
}

// A posting cut off after the payment booking of a line (marked -1): the
// next run books nothing twice and completes the item.
TEST_F(SepaLoeschen, ACutOffPostingIsCompletedWithoutSecondBooking) {
  os::test::writeFile(path("QX5/FIRMA1/QXSB_FIRMA1_001.INFO").string(), "[BUCHEN]\r\nAKT-PERIODE=\"202405\"\r\n");
  auto t = auftrag();
  t.push_back("cS := '', SEPASPLIT->(DBSETORDER(3), DBSEEK('24010001'), DBEVAL({|| cS := cS + TRIM(BEL_NR) + ' ' + POSNR + ' ' + "
              "SPLITNR + ';'}, , {|| NUMMER == '24010001   '})), cS");
  // the cut-off run: ER-2 marked, its payment booked
  std::string buchen = kBuchen;
  buchen.replace(buchen.find("202403"), 6, "202405");
  buchen.replace(buchen.find("OPENPERIODE(2024, 3)"), 20, "OPENPERIODE(2024, 5)");
  t.push_back(buchen + ", nKTO_Summe := 0, cBuchArt := 'KZ', cRechNr := 'ER-2', cBelNr := 'ER-2', "
              "SEPASPLIT->(DBSETORDER(2), DBSEEK('KER-2'), RLOCK()), SEPASPLIT->BUCHRECNO := -1, SEPASPLIT->(DBUNLOCK()), "
              "buchAdd('KZ', '70001', '1360', 200, '', 0, 'SEPA Zahlung #' + SEPASPLIT->SPLITNR + SPACE(12) + "
              "'24010001    ' + SEPASPLIT->POSNR + ' ' + SEPASPLIT->SPLITNR, '   ', 0), CLOSEPERIODE()");
  t.push_back("GuiTestScript({{'CLICK', 'Verbuchen'}, {'CLICK', 'Speichern'}, 27}), QxSepa('KZ')");
  t.push_back("OPENPERIODE(2024, 5), n := 0, BUCH->(DBSETORDER(0), DBEVAL({|| n := n + IF(ART = 'KZ' .AND. TRIM(RECH_NR) == 'ER-2', "
              "1, 0)})), LTRIM(STR(n))");
  t.push_back("opendbf('QXALTR', 'ALTR'), ALTR->(DBSETORDER(1), DBSEEK('KER-2')), LTRIM(STR(ALTR->BIS_ZAHL, 14, 2))");
  const auto r = eval(t);
  ASSERT_GE(r.size(), 3u) << output_;
  const std::size_t n = r.size();
  EXPECT_EQ(r[n - 2], "\"1\"") << output_;
  EXPECT_EQ(r[n - 1], "\"200.00\"") << output_;
  const std::string out = sepaHledger(path("QX5/FIRMA1").string(), "202405", "1360,70000,70001");
  EXPECT_EQ(out.substr(0, 2), "OK") << out;
}

// A posting cut off after ER-2's payment history (and, in the second case,
// after its item's update too): the rerun writes neither booking nor
// history again, gives the item its payment exactly once and archives it,
// as an uninterrupted posting does.
class SepaAbbruchNachHistorie : public SepaLoeschen, public ::testing::WithParamInterface<bool> {};

TEST_P(SepaAbbruchNachHistorie, TheRerunCompletesWhatIsMissingOnce) {
  const bool postenSchonBezahlt = GetParam();
  os::test::writeFile(path("QX5/FIRMA1/QXSB_FIRMA1_001.INFO").string(), "[BUCHEN]\r\nAKT-PERIODE=\"202405\"\r\n");
  auto t = auftrag();
  std::string buchen = kBuchen;
  buchen.replace(buchen.find("202403"), 6, "202405");
  buchen.replace(buchen.find("OPENPERIODE(2024, 3)"), 20, "OPENPERIODE(2024, 5)");
  std::string abbruch = buchen + ", nKTO_Summe := 0, cBuchArt := 'KZ', cRechNr := 'ER-2', cBelNr := 'ER-2', "
      "SEPASPLIT->(DBSETORDER(2), DBSEEK('KER-2'), RLOCK()), SEPASPLIT->BUCHRECNO := -1, SEPASPLIT->(DBUNLOCK()), "
      "buchAdd('KZ', '70001', '1360', 200, '', 0, 'SEPA Zahlung #' + SEPASPLIT->SPLITNR + SPACE(12) + "
      "'24010001    ' + SEPASPLIT->POSNR + ' ' + SEPASPLIT->SPLITNR, '   ', 0), "
      "RECH->(DBSETORDER(1), DBSEEK('KER-2')), SELECT('RECH'), bzahlAdd(200, 0, 0, 0, SPACE(12), '1200')";
  if (postenSchonBezahlt)
    abbruch += ", RECH->(DBSEEK('KER-2'), RLOCK()), RECH->BIS_ZAHL := RECH->BIS_ZAHL + 200, "
               "RECH->BIS_SEPA := RECH->BIS_SEPA - 200, RECH->(DBUNLOCK())";
  t.push_back(abbruch + ", CLOSEPERIODE()");
  t.push_back("GuiTestScript({{'CLICK', 'Verbuchen'}, {'CLICK', 'Speichern'}, 27}), QxSepa('KZ')");
  t.push_back("OPENPERIODE(2024, 5), n := 0, BUCH->(DBSETORDER(0), DBEVAL({|| n := n + IF(ART = 'KZ' .AND. TRIM(RECH_NR) == 'ER-2', "
              "1, 0)})), LTRIM(STR(n))");
  t.push_back("n := 0, BZAHL->(DBSETORDER(0), DBEVAL({|| n := n + IF(TRIM(NUMMER) == 'ER-2', 1, 0)})), LTRIM(STR(n))");
  t.push_back("opendbf('QXALTR', 'ALTR'), ALTR->(DBSETORDER(1), DBSEEK('KER-2')), LTRIM(STR(ALTR->BIS_ZAHL, 14, 2)) + '/' + "
              "LTRIM(STR(ALTR->BIS_SEPA, 14, 2)) + IF(RECH->(DBSETORDER(1), DBSEEK('KER-2')), ' offen', ' ausgeglichen')");
  t.push_back("cS := '', SEPAKOPF->(DBSETORDER(2), DBSEEK('24010001')), IF(SEPAKOPF->(FOUND()), 'Auftrag da', 'Auftrag weg')");
  const auto r = eval(t);
  ASSERT_GE(r.size(), 4u) << output_;
  const std::size_t n = r.size();
  EXPECT_EQ(r[n - 4], "\"1\"") << output_;
  EXPECT_EQ(r[n - 3], "\"1\"") << output_;
  EXPECT_EQ(r[n - 2], "\"200.00/0.00 ausgeglichen\"") << output_;
  EXPECT_EQ(r[n - 1], "\"Auftrag weg\"") << output_;
  const std::string out = sepaHledger(path("QX5/FIRMA1").string(), "202405", "1360,70000,70001");
  EXPECT_EQ(out.substr(0, 2), "OK") << out;
}

INSTANTIATE_TEST_SUITE_P(NachHistorie, SepaAbbruchNachHistorie, ::testing::Values(false, true));

// A line whose open item is gone when the order is posted is left as it
// was (unmarked, so the order can still be changed or deleted), the other
// lines are posted and the order stays in the live tables.
TEST_F(SepaLoeschen, ALineWithoutItsItemStaysUnmarkedAndTheOrderStays) {
  os::test::writeFile(path("QX5/FIRMA1/QXSB_FIRMA1_001.INFO").string(), "[BUCHEN]\r\nAKT-PERIODE=\"202405\"\r\n");
  auto t = auftrag();
  t.push_back("RECH->(DBSETORDER(1), DBSEEK('KER-2'), RLOCK()), RECH->ART := 'X', RECH->(DBUNLOCK())");
  t.push_back("GuiTestScript({{'CLICK', 'Verbuchen'}, {'CLICK', 'Speichern'}, 27}), QxSepa('KZ')");
  t.push_back("cS := '', SEPASPLIT->(DBSETORDER(3), DBSEEK('24010001'), DBEVAL({|| cS := cS + TRIM(BEL_NR) + '=' + "
              "IF(BUCHRECNO > 0, 'gebucht', LTRIM(STR(BUCHRECNO))) + ';'}, , {|| NUMMER == '24010001   '})), "
              "SEPAKOPF->(DBSETORDER(2), DBSEEK('24010001')), cS + IF(SEPAKOPF->(FOUND()), ' Auftrag da', ' Auftrag weg')");
  t.push_back("GuiTestLog()");
  const auto r = eval(t);
  ASSERT_GE(r.size(), 2u) << output_;
  const std::size_t n = r.size();
  EXPECT_EQ(r[n - 2], "\"EG-1=gebucht;ER-1=gebucht;ER-2=0; Auftrag da\"") << output_;
  EXPECT_NE(r[n - 1].find("Beim Verbuchen sind 1 Fehler aufgetreten!"), std::string::npos) << r[n - 1];
}

// The running number is the working date's year's (2026: the demo's own
// order has one of 2025); a cancelled dialog draws none.
TEST_F(SepaLoeschen, NumbersByTheWorkingDatesYear) {
  const auto r = eval({"cp_sbnr := '001', cp_sbname := 'Test', cp_datum := '02.01.2026', "
                       "a := INISet(INIReadDBF('QxSepa_' + cQXFirma + '.DBI'), 'PARAMETER', 'LFDNR-2024', 41), "
                       "INIWriteDBF(a, 'QxSepa_' + cQXFirma + '.DBI')",
                       "GuiTestScript({{'CLICK', 'Neu'}, {'CLICK', 'Abbruch'}, {'CLICK', 'Neu'}, {'EVAL', \"cEMBankKontoNr := '1200', "
                       "cEMUmlKonto := '1360'\"}, {'CLICK', 'Speichern'}, {'EVAL', \"QxStrfile(cAuftragsnummer, 'R:\\\\N.TXT', .F.)\"}, "
                       "{'CLICK', 'Ende'}, {'CLICK', 'Nein'}, {'CLICK', 'Ende'}, {'CLICK', 'Ja'}, 27}), QxSepa('LD')",
                       "QxMemoRead('R:\\N.TXT')",
                       "a := INIReadDBF('QxSepa_' + cQXFirma + '.DBI'), LTRIM(STR(INIFindNum(a, 'PARAMETER', 'LFDNR-2026'))) + '/' + "
                       "LTRIM(STR(INIFindNum(a, 'PARAMETER', 'LFDNR-2024')))",
                       "opendbf('QXSEPA_K', 'SEPAKOPF'), IF(SEPAKOPF->(DBSETORDER(2), DBSEEK('26010001')), 'da', 'weg')"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[2], "\"26010001   \"") << output_;
  EXPECT_EQ(r[3], "\"1/41\"") << output_;
  // the empty order went after the question
  EXPECT_EQ(r[4], "\"weg\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
