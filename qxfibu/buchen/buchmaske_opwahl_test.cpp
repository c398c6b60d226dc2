// The open item of a payment chosen in the booking form as a clerk does
// it (B/1 on the demo company): F7 on the open-item number lists the
// debtor's items; Enter takes one, whose rest opens the write-off dialog
// with the number already shown in the form; Sofort buchen saves at once as
// a batch payment; Ansicht shows the item.  The save posts the payment on
// the item chosen (the rest stays open); a refusal of Sofort buchen (no
// voucher number) stays in the status line.

#include "qxfibu/buchen/buchen_testutil.h"

namespace qx::fibu::test {
namespace {

using BuchMaskeOpWahl = OhneBuchungen<FibuDemoDatei>;

// Two open invoices of debtor 10000 and one of 10001.
const char* kPosten =
    "AEVAL({{'RE-1', '10000', 100}, {'RE-2', '10000', 238}, {'RE-9', '10001', 50}}, {|a| RECH->(DBAPPEND()), "
    "RECH->ART := 'D', RECH->FART := 'R', RECH->NUMMER := a[1], RECH->KONTONR := a[2], RECH->BETRAG := a[3], "
    "RECH->ST_SCHL := '3', RECH->DATUM := '20240301', RECH->(DBUNLOCK())}), 'ok'";
// A payment of 95.00 from debtor 10000 to the bank, up to its open-item field.
const char* kZahlung = "13, \"14032024\", 13, \"1200\", 13, \"10000\", 13, \"95\", 13, ";
// The refusal: still waiting for the next focus gain, or shown in the status
// line since the last look (the driver's log of what was shown).
const char* kStatus = "TRIM(cOPBelNr) + '|' + LTRIM(STR(nBetrag, 10, 2)) + '|' + TRIM(cBuchArt) + '|' + "
                      "IF(oProjekt:aStatusZeile[5] == NIL, ATAIL(GuiTestLog()), oProjekt:aStatusZeile[5][1])";
const char* kOpFeld = "TRIM(Projekt_SucheObjekt(oProjekt, {'EMASK-OPBELEGNR'})[1]:editBuffer())";

TEST_F(BuchMaskeOpWahl, TheItemTakenFromTheListAndItsPaymentPosted) {
  const std::string skript =
      "GuiTestScript({" + std::string(kZahlung) + "65654, " + notizSchritt("LISTE.TXT", "GuiTestDump()") +
      // the second row is RE-2: Down, Up, Enter takes RE-1; its rest of 5.00 opens the write-off dialog
      "65576, 65574, 13, " + notizSchritt("DIALOG.TXT", std::string(kOpFeld) + " + '|' + LTRIM(STR(nOPAusb, 10, 2)) + '|' + cOpAusb") +
      "27, " + notizSchritt("NACH.TXT", "TRIM(cOPBelNr) + '|' + LTRIM(STR(nOPAusb, 10, 2))") +
      "{\"EVAL\", \"cBelNr := PADR('K-4', 15)\"}, {\"CLICK\", \"Speichern\"}, " +
      notizSchritt("GESPEICHERT.TXT", "TRIM(cOPBelNr) + '|' + LTRIM(STR(nBetrag, 10, 2)) + '|' + TRIM(cBuchArt)") +
      "{\"CLICK\", \"Ende\"}})";
  auto r = eval({"cp_sbnr := '001', c_hwahl := ''", kPosten, skript, "QxBuchMaske('')", "OPENPERIODE(2024, 3), LTRIM(STR(BUCH->(LASTREC())))",
                 "QXSEEK('RECH', 1, 'D' + PADR('RE-1', 15) + 'R' + PADR('10000', 7)), RECH->(LTRIM(STR(BIS_ZAHL, 10, 2)))"});
  ASSERT_EQ(r.size(), 6u) << output_;
  const std::string liste = datei("QX5/TEMP/LISTE.TXT");
  EXPECT_NE(liste.find("RE-1"), std::string::npos) << liste;
  EXPECT_NE(liste.find("RE-2"), std::string::npos) << liste;
  EXPECT_EQ(liste.find("RE-9"), std::string::npos) << liste;
  // the form's field shows the chosen number while the dialog waits
  EXPECT_EQ(datei("QX5/TEMP/DIALOG.TXT"), "RE-1|5.00|8736   ");
  EXPECT_EQ(datei("QX5/TEMP/NACH.TXT"), "RE-1|0.00");
  // posted: the entries cleared for the next booking, the item 95.00 paid
  EXPECT_EQ(datei("QX5/TEMP/GESPEICHERT.TXT"), "|0.00|B");
  EXPECT_EQ(r[4], "\"1\"");
  EXPECT_EQ(r[5], "\"95.00\"");
}

TEST_F(BuchMaskeOpWahl, PostAtOnceAndTheViewFromTheList) {
  const std::string skript =
      "GuiTestScript({" + std::string(kZahlung) + "{\"EVAL\", \"cBelNr := PADR('K-5', 15)\"}, 65654, 65650, " + notizSchritt("SICHT.TXT", "GuiTestDump()") +
      "{\"CLICK\", \"Ende\"}, 65656, 13, 65657, " + notizSchritt("SOFORT.TXT", kStatus) + "{\"CLICK\", \"Ende\"}})";
  auto r = eval({"cp_sbnr := '001', c_hwahl := ''", kPosten, skript, "QxBuchMaske('')", "OPENPERIODE(2024, 3), LTRIM(STR(BUCH->(LASTREC())))"});
  ASSERT_EQ(r.size(), 5u) << output_;
  const std::string sicht = datei("QX5/TEMP/SICHT.TXT");
  EXPECT_NE(sicht.find("Offener Posten RE-1"), std::string::npos) << sicht;
  EXPECT_NE(sicht.find("Offen:" + std::string(14, ' ') + "100,00"), std::string::npos) << sicht;
  // posted as a batch payment: Enter in its form takes RE-1 for the 95.00,
  // F10 books the payment share and the payment line; the entries cleared
  EXPECT_EQ(datei("QX5/TEMP/SOFORT.TXT"), "|0.00|B|Zahlungseingang 10000 K-5");
  EXPECT_EQ(r[4], "\"2\"");
}

// Enter on the write-off dialog's account (its last field) confirms it:
// the dialog ends and the write-off stays for the save.
TEST_F(BuchMaskeOpWahl, EnterOnTheWriteOffAccountConfirmsTheDialog) {
  const std::string skript =
      "GuiTestScript({" + std::string(kZahlung) + "65654, 65576, 65574, 13, 13, 13, " +
      notizSchritt("NACH.TXT", "TRIM(cOPBelNr) + '|' + LTRIM(STR(nOPAusb, 10, 2)) + '|' + TRIM(cOpAusb) + '|' + "
                               "GuiActiveWindow():title") +
      "{\"CLICK\", \"Ende\"}})";
  auto r = eval({"cp_sbnr := '001', c_hwahl := ''", kPosten, skript, "QxBuchMaske('')"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(datei("QX5/TEMP/NACH.TXT"), "RE-1|5.00|8736|Buchungserfassung");
}

// The 7 % invoice RE-7 of 535.00 and its payment of 524.30 (10.70 discount).
const char* s7Posten =
    "RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->NUMMER := 'RE-7', RECH->KONTONR := '10000', "
    "RECH->BETRAG := 535, RECH->ST_SCHL := '2', RECH->DATUM := '20240301', RECH->(DBUNLOCK()), 'ok'";
const char* s7Zahlung = "13, \"14032024\", 13, \"1200\", 13, \"10000\", 13, \"524,30\", 13, ";
const char* s7Stand = "TRIM(cOPBelNr) + '|' + LTRIM(STR(nOPAusb, 10, 2)) + '|' + TRIM(cOpAusb) + '|' + GuiActiveWindow():title";
// inside the dialog: write-off, account, the window in front
const char* s7ImDialog = "LTRIM(STR(nOPAusb, 10, 2)) + '|' + TRIM(cOpAusb) + '|' + GuiActiveWindow():title";
const char* s7Meldungen = "(a := GuiTestLog(), s := '', AEVAL(a, {|t| IF('nicht vorhanden' $ t, s += t + ';', nil)}), s)";
const char* s7Journal =
    "OPENPERIODE(2024, 3), s := '', BUCH->(DBEVAL({|| s += TRIM(BUCH->SOLL) + '/' + TRIM(BUCH->HABEN) + ' ' + "
    "LTRIM(STR(ABS(BUCH->BETRAG), 10, 2)) + ' ' + TRIM(BUCH->RECH_NR) + ';'})), s";

// The cash discount of a 7 % invoice (tax key 2) as the clerk books it: the
// dialog proposes the key's discount account 8731, which the demo's chart
// holds, and the save posts the discount on it with the payment.
TEST_F(BuchMaskeOpWahl, TheDiscountOfA7PercentInvoiceIsBookedOnTheKeysAccount) {
  const std::string skript =
      "GuiTestScript({" + std::string(s7Zahlung) + "65654, 13, 13, 13, " + notizSchritt("NACH.TXT", s7Stand) +
      notizSchritt("MELDUNG.TXT", s7Meldungen) + "{\"EVAL\", \"cBelNr := PADR('K-7', 15)\"}, {\"CLICK\", \"Speichern\"}, "
      "{\"CLICK\", \"Ende\"}})";
  auto r = eval({"cp_sbnr := '001', c_hwahl := ''", s7Posten, skript, "QxBuchMaske('')", s7Journal});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(datei("QX5/TEMP/NACH.TXT"), "RE-7|10.70|8731|Buchungserfassung");
  EXPECT_EQ(datei("QX5/TEMP/MELDUNG.TXT"), "");
  EXPECT_EQ(r[4], "\"1200/10000 524.30 RE-7;8731/10000 10.70 RE-7;\"") << r[4];
}

// Where the chart lacks the proposed account the dialog says so when the
// amount is taken and again when Enter is pressed on the account, keeps the clerk in the
// field, and F7 chooses one from the chart; the save books the write-off
// on the account chosen, with the payment on the item.
TEST_F(BuchMaskeOpWahl, AWriteOffAccountTheChartLacksIsToldAndChosenWithF7) {
  const std::string skript =
      "GuiTestScript({" + std::string(s7Zahlung) + "65654, 13, 13, 13, 13, 13, " + notizSchritt("FELD.TXT", s7ImDialog) +
      "65654, 13, 65657, " + notizSchritt("NACH.TXT", s7ImDialog) + notizSchritt("MELDUNG.TXT", s7Meldungen) +
      "{\"EVAL\", \"cBelNr := PADR('K-8', 15)\"}, {\"CLICK\", \"Speichern\"}, {\"CLICK\", \"Ende\"}})";
  auto r = eval({"cp_sbnr := '001', c_hwahl := ''", s7Posten,
                 "KTO->(DBSETORDER(1)), KTO->(DBSEEK(PADR('8731', 7))), KTO->(RLOCK()), KTO->KONTONR := '', "
                 "KTO->ART := '', KTO->(DBUNLOCK()), 'ok'",
                 skript, "QxBuchMaske('')", s7Journal});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(datei("QX5/TEMP/FELD.TXT"), "10.70|8731|OP-Differenz ausbuchen");
  EXPECT_EQ(datei("QX5/TEMP/NACH.TXT"), "10.70|0320|Buchungserfassung");
  EXPECT_EQ(datei("QX5/TEMP/MELDUNG.TXT"), "QxMsgBox: Konto 8731 nicht vorhanden;QxMsgBox: Konto 8731 nicht vorhanden;");
  EXPECT_EQ(r[5], "\"1200/10000 524.30 RE-7;0320/10000 10.70 RE-7;\"") << r[5];
}

// A refusal of Sofort buchen (the voucher number missing) stays in the
// status line for the clerk to read: the focus coming back to the open-item field and going on to the
// booking kind does not clear it; leaving the next field does.
TEST_F(BuchMaskeOpWahl, ARefusalOfPostAtOnceStaysReadableUntilTheNextField) {
  const char* zeile = "oProjekt:aStatusZeile[2]:caption + '|' + IF(oProjekt:aStatusZeile[3], 'an', 'aus')";
  const std::string skript =
      "GuiTestScript({" + std::string(kZahlung) + "65654, 65656, " + notizSchritt("ZEILE.TXT", zeile) + "13, " + notizSchritt("WEITER.TXT", zeile) + "{\"CLICK\", \"Ende\"}})";
  auto r = eval({"cp_sbnr := '001', c_hwahl := ''", kPosten, skript, "QxBuchMaske('')"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(datei("QX5/TEMP/ZEILE.TXT"), "Falsche Belegnummer !|an");
  const std::string weiter = datei("QX5/TEMP/WEITER.TXT");
  EXPECT_EQ(weiter.substr(weiter.size() - 4), "|aus") << weiter;
}

}  // namespace
}  // namespace qx::fibu::test
