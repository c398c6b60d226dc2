// One-time addresses of collective accounts and the view of an open item,
// on the demo company, through the classic masks as a clerk types: a new
// address gets its identifier from record number, seconds and minutes; a
// code already stored is reused (its last use noted, nothing else
// changed); Esc keeps the item's address and leaves the reserved blank
// record; a blanked code removes the address; the F7 list starts at the
// first address of a small table and at the typed code in a large one; a
// stored address is changed only through its own mask.  The view changes
// nothing in view mode and holds no lock while its masks wait.
#include <filesystem>

#include "qxfibu/buchen/buchen_testutil.h"

namespace qx::fibu::test {
namespace {

// The demo without its bookings: the bookings' January items of the
// collective creditor leave its two one-time addresses (and the blank
// records reserved when they were typed) in QXSAMM, and these tests count
// and number the addresses from an empty table.
using Sammel = OhneBuchungen<FibuDemoDatei>;

// 10:05:07 on the virtual clock: new identifiers end in "0705".
const char* kKontext = "cp_sbnr := '001', cp_datum := '15.03.2024', GuiTestClock(36307), n_lkey := 0";
// Every address as "code|name|bank code|identifier|created|last used;", record order.
const char* kAdressen =
    "cA := '', SAMM->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cA := cA + TRIM(SUCHKODE) + '|' + TRIM(NAME1) + '|' + TRIM(BLZ) "
    "+ '|' + TRIM(KENNUNG) + '|' + ZUGANG + '|' + ZULETZT + ';'})), cA";
// The typed address of a new code, saved with the mask's button.
const char* kNeu =
    "13, 'Max Muster', 13, 13, 'Hauptstr. 1', 13, '50667 Koeln', 13, '37040044', 13, '0532013000', 13, 'Commerzbank', 13, "
    "'DE89370400440532013000', 13, {'CLICK', 'Speichern'}";

TEST_F(Sammel, NewStoredBlankedAndCancelledAddresses) {
  auto r = eval({kKontext,
                 // a new code: the address fields are open, the record reserved first is filled
                 std::string("GuiTestScript({'ABC', ") + notizSchrittEinfach("NEU.TXT", "IF(tfSammEingabe, \"neu\", \"alt\")") + kNeu +
                     "}), cK1 := RGSamm_adressen(''), cK1 + '|' + STR(n_lkey, 1)",
                 // a required field missing: "FALSCHE" and the mask again; Esc keeps the item's
                 // (blank) address and leaves one more blank record
                 "GuiTestScript({'XYZ', 13, {'CLICK', 'Speichern'}, 13, " + notizSchrittEinfach("WIEDER.TXT", "TRIM(cSuchkode)") +
                     "27}), x := RGSamm_adressen(''), '[' + x + ']' + STR(SAMM->(LASTREC()), 2)",
                 // the stored code typed for another item: its identifier, its last use noted, nothing else changed
                 "cp_datum := '20.03.2024', GuiTestScript({'ABC', 13, " +
                     notizSchrittEinfach("ALT.TXT", "IF(tfSammEingabe, \"neu\", \"alt\") + \"|\" + TRIM(cName1)") +
                     "{'CLICK', 'Speichern'}}), x := RGSamm_adressen(''), x + STR(SAMM->(LASTREC()), 2)",
                 // an item's address: the code blanked removes it
                 "GuiTestScript({" + notizSchrittEinfach("GELADEN.TXT", "TRIM(cSuchkode) + \"|\" + TRIM(cName1)") +
                     "1, 65582, 13}), x := RGSamm_adressen(cK1), '[' + x + ']' + STR(SAMM->(LASTREC()), 2)",
                 // Esc on an item's address keeps it
                 "GuiTestScript({27}), RGSamm_adressen(cK1) == cK1", kAdressen});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[1], "\"0000010705|0\"") << output_;
  EXPECT_EQ(datei("QX5/TEMP/NEU.TXT"), "neu");
  EXPECT_EQ(r[2], "\"[] 2\"");
  EXPECT_EQ(datei("QX5/TEMP/WIEDER.TXT"), "XYZ");
  EXPECT_EQ(r[3], "\"0000010705 3\"");
  EXPECT_EQ(datei("QX5/TEMP/ALT.TXT"), "alt|Max Muster");
  EXPECT_EQ(datei("QX5/TEMP/GELADEN.TXT"), "ABC|Max Muster");
  EXPECT_EQ(r[4], "\"[] 3\"");
  EXPECT_EQ(r[5], ".t.");
  const std::string leer = "||||" + std::string(8, ' ') + "|" + std::string(8, ' ') + ";";
  EXPECT_EQ(r[6], "\"ABC|Max Muster|37040044|0000010705|20240315|20240320;" + leer + leer + "\"");
}

// An IBAN given with the address must be one: a wrong one gets "FALSCHE"
// and the mask again.
TEST_F(Sammel, AWrongIbanIsRefused) {
  auto r = eval({kKontext,
                 "GuiTestScript({'IBAN', 13, 'Max Muster', 13, 13, 13, 13, '37040044', 13, '0532013000', 13, 'Commerzbank', "
                 "13, 'DE89370400440532013001', 13, {'CLICK', 'Speichern'}, 13, " +
                     notizSchrittEinfach("IBAN.TXT", "\"wieder \" + TRIM(cIban)") + "27}), x := RGSamm_adressen(''), '[' + x + ']'",
                 "SAMM->(DBSETORDER(2), DBSEEK('IBAN')), SAMM->(FOUND())"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(datei("QX5/TEMP/IBAN.TXT"), "wieder DE89370400440532013001");
  EXPECT_EQ(r[1], "\"[]\"");
  EXPECT_EQ(r[2], ".f.");
}

// F7 on the code lists the addresses: from the first one while the table
// holds fewer than 100 records, else from the first code not below the
// typed text; the chosen code is taken with its address.
TEST_F(Sammel, TheListStartsAtTheFirstAddressOrAtTheTypedCode) {
  const std::string anlegen =
      "AEVAL(ARRAY(n), {|x, i| SAMM->(DBAPPEND()), SAMM->SUCHKODE := 'K' + STRZERO(i, 3), SAMM->NAME1 := 'Name ' + "
      "STRZERO(i, 3), SAMM->KENNUNG := STRZERO(i, 6) + '0000', SAMM->(DBUNLOCK())})";
  auto r = eval({kKontext, "n := 20, " + anlegen,
                 "GuiTestScript({'K015', 65654, " + notizSchrittEinfach("KLEIN.TXT", "SAMM->SUCHKODE") + "13, " +
                     notizSchrittEinfach("GEWAEHLT.TXT", "TRIM(cSuchkode) + \"|\" + TRIM(cName1) + \"|\" + TRIM(cSammKenn)") +
                     "27}), RGSamm_adressen('')",
                 "n := 120, " + anlegen,
                 "GuiTestScript({'K015', 65654, " + notizSchrittEinfach("GROSS.TXT", "SAMM->SUCHKODE") + "27, 27}), RGSamm_adressen('')"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(datei("QX5/TEMP/KLEIN.TXT"), "K001           ");
  EXPECT_EQ(datei("QX5/TEMP/GEWAEHLT.TXT"), "K001|Name 001|0000010000");
  EXPECT_EQ(datei("QX5/TEMP/GROSS.TXT"), "K015           ");
}

// A stored address changed through its mask keeps identifier and dates; a
// change left with Esc, or with a required field blanked, writes nothing.
TEST_F(Sammel, AStoredAddressIsChangedOnlyThroughItsMask) {
  auto r = eval({kKontext,
                 "SAMM->(DBAPPEND()), SAMM->SUCHKODE := 'ABC', SAMM->NAME1 := 'Max Muster', SAMM->BLZ := '37040044', "
                 "SAMM->BANKKONTO := '0532013000', SAMM->BANKNAME := 'Commerzbank', SAMM->KENNUNG := '0000010705', "
                 "SAMM->ZUGANG := '20240315', SAMM->ZULETZT := '20240315', SAMM->(DBUNLOCK())",
                 "GuiTestScript({13, 'Erika Muster', {'CLICK', 'Speichern'}}), SAMM->(DBGOTO(1)), RGSamm_Aendern()",
                 "GuiTestScript({27, 13}), SAMM->(DBGOTO(1)), RGSamm_Aendern()",
                 "GuiTestScript({13, 13, 13, 13, 13, 1, 65582, {'CLICK', 'Speichern'}, 13}), SAMM->(DBGOTO(1)), RGSamm_Aendern()",
                 kAdressen, "STR(SAMM->(LASTREC()), 1) + '|' + STR(LEN(SAMM->(DBRLOCKLIST())), 1)"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[5], "\"ABC|Erika Muster|37040044|0000010705|20240315|20240315;\"") << output_;
  EXPECT_EQ(r[6], "\"1|0\"");
}

// An invoice of the collective debtor 10090 whose clerk types a code already
// stored: the item gets that address's identifier, the address its last
// use and nothing else; the item is not locked while the address mask waits.
TEST_F(Sammel, AnInvoiceOfTheCollectiveAccountTakesAStoredAddress) {
  auto r = eval({kKontext,
                 "SAMM->(DBAPPEND()), SAMM->SUCHKODE := 'ABC', SAMM->NAME1 := 'Max Muster', SAMM->BLZ := '37040044', "
                 "SAMM->BANKKONTO := '0532013000', SAMM->BANKNAME := 'Commerzbank', SAMM->KENNUNG := '0000010705', "
                 "SAMM->ZUGANG := '20240301', SAMM->ZULETZT := '20240301', SAMM->(DBUNLOCK()), 'ok'",
                 "cp_sbnr := '001', cPeriode := '202403', cSperre := '', OPENPERIODE(2024, 3), opendbf('QXKTO', 'S_KTO'), "
                 "opendbf('QXKTO', 'H_KTO'), cBuchArt := 'B  ', nFBetrag := 0, cFKode := SPACE(3), cStArt := ' ', "
                 "cStSH := ' ', cBelDat := '20240315', cBuchText := SPACE(30), c2BuchText := SPACE(30), cKST2 := SPACE(8), "
                 "cKTraeger := SPACE(10), cFremdBelNr := SPACE(15), cUStID := '', cSplitNr := '', cRechArt := ' ', "
                 "cRechFArt := ' ', cAusbuchungOP := ' ', cKontoNr := SPACE(7), cGKontonr := SPACE(7), cOPBelNr := SPACE(15), "
                 "cRechNr := SPACE(15), nOPAusb := 0, nOPDiff := 0, nFWOpAusb := 0, cOpAusb := SPACE(7), "
                 "cKTO_disp := SPACE(7), nKTO_Summe := 0, cBuchDatumCheck := '', nBank_F6_Buch := 0, cBankAktKontoNr := '', "
                 "cVSoll := SPACE(7), c_hwahl := '', 'ok'",
                 "cSoll := PADR('10090', 7), cHaben := PADR('8400', 7), nBetrag := 119, cBelNr := PADR('RE-E1', 15), "
                 "QXSEEK('S_KTO', 1, cSoll), QXSEEK('H_KTO', 1, cHaben), defSteuer(cSoll, cHaben), cSteuer := '3', "
                 "cKST := PADR('100', 8), nStBetrag := ErmSteuer(cSteuer, nBetrag), "
                 "GuiTestScript({'Z10', 13, 'ABC', 13, " + notizSchrittEinfach("POSTEN.TXT", "\"Sperren \" + LTRIM(STR(LEN(RECH->(DBRLOCKLIST()))))") +
                     "{'CLICK', 'Speichern'}}), x := Buch_Save(''), VALTYPE(x)",
                 "RECH->(DBSETORDER(1), DBSEEK('DRE-E1')), TRIM(RECH->SAMMKENN) + '|' + STR(LEN(RECH->(DBRLOCKLIST())), 1)",
                 "nL := SAMM->(LASTREC()), " + std::string(kAdressen) + ", STR(nL, 1) + '|' + cA"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[3], "\"C\"") << output_;
  EXPECT_EQ(datei("QX5/TEMP/POSTEN.TXT"), "Sperren 0");
  EXPECT_EQ(r[4], "\"0000010705|0\"") << output_;
  const std::string leer = "||||" + std::string(8, ' ') + "|" + std::string(8, ' ') + ";";
  EXPECT_EQ(r[5], "\"2|ABC|Max Muster|37040044|0000010705|20240301|20240315;" + leer + "\"");
}

// Under Qt (offscreen) every mask, menu, list and form of the view and of
// the addresses shows what its model holds: nothing outside its window,
// nothing covered.  The payment-terms forms had their buttons below the
// window's client area.
TEST_F(Sammel, TheMasksAndFormsAreRightUnderQt) {
  if (!std::filesystem::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so")) GTEST_SKIP() << "no Qt backend";
  env_.set("QX_GUI", "qt");
  env_.set("QT_QPA_PLATFORM", "offscreen");
  const std::string bild =
      "{'EVAL', 'aF := GuiTestScreen(NIL, \"R:\\QX5\\TEMP\\X.PNG\"), QxStrfile(QxMemoRead(\"R:\\QX5\\TEMP\\QT.TXT\") + "
      "oQXHaupt:className() + Variable2Text(aF) + \";\", \"R:\\QX5\\TEMP\\QT.TXT\", .F.)'}, ";
  auto r = eval({std::string(kKontext) + ", QxStrfile('', 'R:\\QX5\\TEMP\\QT.TXT', .F.), RECH->(DBAPPEND()), "
                 "RECH->ART := 'D', RECH->FART := 'R', RECH->NUMMER := 'RE-S1', RECH->KONTONR := '10090', RECH->BETRAG := 119, "
                 "RECH->(DBUNLOCK()), nS := RECH->(RECNO()), RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', "
                 "RECH->NUMMER := 'RE-7', RECH->KONTONR := '10000', RECH->BETRAG := 238, RECH->ZKODE := 'Z10', "
                 "RECH->(DBUNLOCK()), nD := RECH->(RECNO()), AEVAL(ARRAY(5), {|x, i| SAMM->(DBAPPEND()), SAMM->SUCHKODE := "
                 "'K' + STRZERO(i, 3), SAMM->NAME1 := 'Name ' + STRZERO(i, 3), SAMM->(DBUNLOCK())}), 'ok'",
                 // the collective account's menu, the address mask, its list
                 "RECH->(DBGOTO(nS)), GuiTestScript({" + bild + "{'CLICK', 'Adresse'}, " + bild + "'K00', 65654, " + bild +
                     "27, 27}), RGSICHT()",
                 // the view form and the payment-terms form of the view, the outside number
                 "RECH->(DBGOTO(nD)), GuiTestScript({" + bild + "{'CLICK', 'Zahlungsbedingungen'}, " + bild +
                     "{'CLICK', 'Ende'}}), RGSICHT()",
                 "RECH->(DBGOTO(nD)), GuiTestScript({{'CLICK', 'Fremdbeleg'}, " + bild + "27}), RGSICHT()",
                 // the change of a stored address, the payment terms of a new item, the item choice
                 "SAMM->(DBGOTO(2)), GuiTestScript({" + bild + "27, 13}), RGSamm_Aendern()",
                 "RECH->(DBGOTO(nD)), GuiTestScript({" + bild + "27}), QXPROJEKT('QxFib_RG_ZKode.MSK')",
                 "cRechArt := 'D', cKontoNr := PADR('10000', 7), RECH->(DBSETORDER(2), DBSEEK('D10000')), GuiTestScript({" +
                     bild + "27}), QXPROJEKT('QxFib_BuchOPBeleg.MSK')"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(datei("QX5/TEMP/QT.TXT"),
            "MVMenu{};MVEmask_AnzeigeBereich{};MVSuche{};QxDialog{};QxDialog{};MVEmask_AnzeigeBereich{};"
            "MVEmask_AnzeigeBereich{};QxDialog{};QxDialog{};") << output_;
}

TEST_F(Sammel, CollectiveAccountsInUse) {
  // the demo company has them on (its marker file); without the file only
  // the switch turns them on
  auto r = eval({"cp_para := '', QxSammel()", "FERASE(cQXLaufwerk + cQXVerzeichniss + 'QXSAMMEL.OK'), QxSammel()",
                 "cp_para := 'XY SAMMELKONTO=on', QxSammel()",
                 "cp_para := '', QxStrfile('', cQXLaufwerk + cQXVerzeichniss + 'QXSAMMEL.OK'), QxSammel()"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[0], ".t.");
  EXPECT_EQ(r[1], ".f.");
  EXPECT_EQ(r[2], ".t.");
  EXPECT_EQ(r[3], ".t.");
}

// The view of an item of the collective debtor 10090: the address in
// change mode (no lock on the item while the masks wait), nothing changed
// and nothing locked in view mode.  An item of debtor 10000 shows the view
// form: its outside voucher number changed in change mode only; its
// payment terms shown, entered only in change mode.
TEST_F(Sammel, TheViewOfAnItem) {
  const std::string posten =
      "RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->NUMMER := 'RE-S1', RECH->KONTONR := '10090', "
      "RECH->BETRAG := 119, RECH->DATUM := '20240310', RECH->(DBUNLOCK()), nS := RECH->(RECNO()), "
      "RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->NUMMER := 'RE-7', RECH->KONTONR := '10000', "
      "RECH->BETRAG := 238, RECH->DATUM := '20240310', RECH->ZKODE := 'Z10', RECH->(DBUNLOCK()), nD := RECH->(RECNO())";
  const std::string gesperrt = "\"gesperrt \" + STR(LEN(RECH->(DBRLOCKLIST())), 1)";
  auto r = eval({kKontext, posten,
                 // view mode: the address choice does nothing
                 "RECH->(DBGOTO(nS)), GuiTestScript({" + notizSchrittEinfach("SICHT.TXT", gesperrt) +
                     "{'CLICK', 'Adresse'}}), RGSICHT(1), '[' + TRIM(RECH->SAMMKENN) + ']' + STR(SAMM->(LASTREC()), 2)",
                 // change mode: the address asked and stored in the item
                 "RECH->(DBGOTO(nS)), GuiTestScript({{'CLICK', 'Adresse'}, 'EINMAL1', " + notizSchrittEinfach("MASKE.TXT", gesperrt) +
                     kNeu + "}), RGSICHT(), RECH->(DBGOTO(nS)), TRIM(RECH->SAMMKENN) + '|' + STR(n_lkey, 1)",
                 // the view form of another debtor's item: the outside number in view mode and in change mode
                 "RECH->(DBGOTO(nD)), GuiTestScript({{'CLICK', 'Fremdbeleg'}, 'F-1', {'CLICK', 'Speichern'}}), RGSICHT(2), RECH->(DBGOTO(nD)), "
                     "'[' + TRIM(RECH->FREMDNR) + ']'",
                 "RECH->(DBGOTO(nD)), GuiTestScript({{'CLICK', 'Fremdbeleg'}, 'F-4711', " + notizSchrittEinfach("FREMD.TXT", gesperrt) +
                     "{'CLICK', 'Speichern'}}), RGSICHT(), RECH->(DBGOTO(nD)), TRIM(RECH->FREMDNR)",
                 // the payment terms: shown only in view mode, entered in change mode
                 "RECH->(DBGOTO(nD)), GuiTestScript({{'CLICK', 'Zahlungsbedingungen'}, " +
                     notizSchrittEinfach("ZK1.TXT", "IF(oProjekt:oEmask:oLastFocus == NIL, \"kein Feld\", \"Feld\")") +
                     "{'CLICK', 'Ende'}}), RGSICHT(1), RECH->ZKODE",
                 "RECH->(DBGOTO(nD)), GuiTestScript({{'CLICK', 'Zahlungsbedingungen'}, " + notizSchrittEinfach("ZK2.TXT", gesperrt) +
                     "'N30', 13}), RGSICHT(), RECH->(DBGOTO(nD)), RECH->ZKODE + '|' + RECH->FRIST"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(datei("QX5/TEMP/SICHT.TXT"), "gesperrt 0");
  EXPECT_EQ(r[2], "\"[] 0\"") << output_;
  EXPECT_EQ(datei("QX5/TEMP/MASKE.TXT"), "gesperrt 0");
  EXPECT_EQ(r[3], "\"0000010705|0\"") << output_;
  EXPECT_EQ(r[4], "\"[]\"") << output_;
  EXPECT_EQ(datei("QX5/TEMP/FREMD.TXT"), "gesperrt 0");
  EXPECT_EQ(r[5], "\"F-4711\"") << output_;
  EXPECT_EQ(r[6], "\"Z10\"") << output_;
  EXPECT_EQ(datei("QX5/TEMP/ZK2.TXT"), "gesperrt 0");
  EXPECT_EQ(r[7], "\"N30|20240409\"") << output_;
}

// The item's view, the item choice and both payment-terms forms show dates
// as DD.MM.YYYY and amounts in the German number format, as the rest of
// the screens do (no "20240310" and no "1190.00" beside "1.190,00").
TEST_F(Sammel, TheItemScreensShowGermanDatesAndAmounts) {
  auto r = eval({kKontext,
                 "RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->NUMMER := 'RE-9', "
                 "RECH->KONTONR := '10000', RECH->BETRAG := 1190, RECH->DATUM := '20240310', RECH->SK_DAT := '20240320', "
                 "RECH->FRIST := '20240409', RECH->ZKODE := 'Z10', RECH->(DBUNLOCK()), nD := RECH->(RECNO()), cD1 := '', "
                 "cD2 := '', cD3 := '', cD4 := '', 'ok'",
                 "RECH->(DBGOTO(nD)), GuiTestScript({{'EVAL', 'cD1 := GuiTestDump()'}, 27}), RGSICHT(1), 'ok'",
                 "cRechArt := 'D', cKontoNr := PADR('10000', 7), RECH->(DBSETORDER(2), DBSEEK('D10000')), "
                 "GuiTestScript({{'EVAL', 'cD2 := GuiTestDump()'}, 27}), QXPROJEKT('QxFib_BuchOPBeleg.MSK'), 'ok'",
                 // the payment terms of the view and of a new item
                 "RECH->(DBGOTO(nD)), GuiTestScript({{'CLICK', 'Zahlungsbedingungen'}, {'EVAL', 'cD3 := GuiTestDump()'}, "
                 "{'CLICK', 'Ende'}}), RGSICHT(1), 'ok'",
                 "RECH->(DBGOTO(nD)), GuiTestScript({{'EVAL', 'cD4 := GuiTestDump()'}, 27}), QXPROJEKT('QxFib_RG_ZKode.MSK'), 'ok'",
                 "cZ := '', AEVAL({cD1, cD2}, {|c| cZ := cZ + IF('10.03.2024' $ c, 'D', '') + IF('09.04.2024' $ c, 'F', '') + "
                 "IF('1.190,00' $ c, 'B', '') + IF('20240310' $ c .OR. '20240409' $ c .OR. '1190.00' $ c, 'roh', '') + ';'}), cZ",
                 "cZ := '', AEVAL({cD3, cD4}, {|c| cZ := cZ + IF('20.03.2024' $ c, 'S', '') + IF('09.04.2024' $ c, 'F', '') + "
                 "IF('20240320' $ c .OR. '20240409' $ c, 'roh', '') + ';'}), cZ",
                 // a due date typed as the clerk does, with or without its dots, is held as YYYYMMDD
                 "RECH->(DBGOTO(nD)), GuiTestScript({{'CLICK', 'Zahlungsbedingungen'}, {'CLICK', 'FRIST'}, '30.04.2024', 13, "
                 "{'CLICK', 'SKDAT'}, '25042024', 13, {'CLICK', 'Ende'}}), RGSICHT(), RECH->(DBGOTO(nD)), "
                 "RECH->FRIST + '|' + RECH->SK_DAT"});
  ASSERT_GE(r.size(), 8u) << output_;
  EXPECT_EQ(r[r.size() - 3], "\"DFB;DFB;\"") << output_;
  EXPECT_EQ(r[r.size() - 2], "\"SF;SF;\"") << output_;
  EXPECT_EQ(r.back(), "\"20240430|20240425\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
