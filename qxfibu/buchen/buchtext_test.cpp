// The tax-key and booking-text fields of the booking form, called as the
// form calls them, on the demo company: the tax line, a known key
// accepted, a short code expanded (an 11-character text never is),
// and Enter on the last text field saving the booking while a choice from
// the list does not.
#include "qxfibu/buchen/buchen_testutil.h"

namespace qx::fibu::test {
namespace {

using BuchText = FibuDemo;

// the booking mask's context, the tax changed by the clerk
const std::string kKontext = std::string(kBuchmaskenKontext) + ", cSteuerAen := 'V'";

TEST_F(BuchText, TheTaxLineAndAKnownKey) {
  auto r = eval({kKontext,
                 // no tax between two accounts without tax type: 50 blanks
                 "cSoll := PADR('1200', 7), cHaben := PADR('1000', 7), nBetrag := 119, OK_Steuer(), "
                 "x := DispSteuer(), STR(LEN(x)) + '|' + cSteuer + '|' + IF(EMPTY(x), 'leer', x) + STR(nStBetrag, 8, 2)",
                 // input tax 19 % from the gross amount
                 "cSoll := PADR('4200', 7), cHaben := PADR('1200', 7), BUCH_NR_SOLL(), BUCH_NR_HABEN(), "
                 "cSteuer + '|' + DispSteuer() + '|' + STR(nStBetrag, 8, 2)",
                 "cSteuer := '9  ', n_lkey := 13, x := Buch_NR_Steuer(), STR(x, 1) + cSteuer + STR(n_lkey, 3)"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[1], "\"        50|   |leer    0.00\"");
  ASSERT_GE(r[2].size(), 4u);
  EXPECT_EQ(r[2].substr(0, 5), "\"9  |");
  // German notation, as the form's amounts beside it.
  EXPECT_EQ(r[2], "\"9  |Vorsteuer 19      19,00  19,00 %|   19.00\"");
  EXPECT_EQ(r[3], "\"09    0\"");
}

// An unknown key is refused (the field keeps the focus, 2) with the
// message naming it; the tax line shows no rate for it.
using BuchTextMeldung = FibuDemoDatei;

TEST_F(BuchTextMeldung, AnUnknownKeyIsRefusedNamingIt) {
  auto r = eval({kKontext,
                 "cSoll := PADR('4200', 7), cHaben := PADR('1200', 7), nBetrag := 119, BUCH_NR_SOLL(), BUCH_NR_HABEN(), "
                 "cSteuer := 'KA-', n_lkey := 13, GuiTestScript({" + notizSchritt("BOX.TXT", "GuiTestDump()") + "13}), "
                 "x := Buch_NR_Steuer(), STR(x, 1) + cSteuer + '|' + DispSteuer() + '|' + STR(nStBetrag, 6, 2)"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[1], "\"2KA-|" + std::string(50, ' ') + "|  0.00\"") << output_;
  const std::string box = datei("QX5/TEMP/BOX.TXT");
  EXPECT_NE(box.find("Der Steuerschl\x81ssel \"KA-\" ist nicht angelegt."), std::string::npos) << box;
}

// A stored short code of up to 10 characters is replaced on Enter by its
// texts; an 11-character text and an unknown code stay as typed; Enter on
// the first text does not save while the journal has a second text, Enter
// on the second text does; a choice from the list with Esc changes nothing.
TEST_F(BuchText, ShortCodesAndTheSaveOnTheLastText) {
  auto r = eval(
      {kKontext,
       "AEVAL({{'MTEST', 'Miete Buero', 'Monat'}, {'MTEST12345', 'Miete zehn', 'zehn'}, {'MTEST12345X', 'elf', 'elf'}}, "
       "{|a| INFO->(DBAPPEND()), INFO->ART := 'TT', INFO->KEY1 := a[1], INFO->TEXT1 := a[2], INFO->TEXT2 := a[3], "
       "INFO->(DBUNLOCK())})",
       "STR(OK_2BTEXT(), 1)",
       "n_lkey := 13, cBuchText := PADR('MTEST', 30), x := BUCH_NR_BTEXT(), STR(x, 1) + TRIM(cBuchText) + '|' + "
       "TRIM(c2BuchText) + STR(n_lkey, 2)",
       "n_lkey := 13, c2BuchText := SPACE(30), cBuchText := PADR('MTEST12345', 30), BUCH_NR_BTEXT(), TRIM(cBuchText) + "
       "'|' + TRIM(c2BuchText)",
       "n_lkey := 13, c2BuchText := SPACE(30), cBuchText := PADR('MTEST12345X', 30), BUCH_NR_BTEXT(), TRIM(cBuchText) + "
       "'|' + TRIM(c2BuchText)",
       "n_lkey := 13, cBuchText := PADR('MTES', 30), BUCH_NR_BTEXT(), TRIM(cBuchText)",
       // a complete booking; Enter on the second text posts it
       "nZeilen := BUCH->(LASTREC()), cSoll := PADR('4200', 7), cHaben := PADR('1200', 7), nBetrag := 119, "
       "cBelNr := PADR('BT-1', 15), cKST := PADR('100', 8), BUCH_NR_SOLL(), BUCH_NR_HABEN(), nStBetrag := ErmSteuer(cSteuer, nBetrag), "
       "cBuchText := PADR('Miete Maerz', 30), n_lkey := 13, BUCH_NR_BTEXT(), STR(BUCH->(LASTREC()) - nZeilen, 1)",
       "n_lkey := 13, BUCH_NR_2BTEXT(), STR(BUCH->(LASTREC()) - nZeilen, 1) + '|' + TRIM(BUCH->BUCH_TEXT) + '|' + "
       "STR(BUCH->BETRAG, 8, 2)",
       // another key on the second text saves nothing
       "cSoll := PADR('4200', 7), cHaben := PADR('1200', 7), nBetrag := 50, cBelNr := PADR('BT-2', 15), cKST := PADR('100', 8), "
       "BUCH_NR_SOLL(), BUCH_NR_HABEN(), n_lkey := 9, x := BUCH_NR_2BTEXT(), STR(x, 1) + STR(BUCH->(LASTREC()) - "
       "nZeilen, 2) + STR(n_lkey, 2)"});
  ASSERT_EQ(r.size(), 10u) << output_;
  EXPECT_EQ(r[2], "\"0\"");
  EXPECT_EQ(r[3], "\"0Miete Buero|Monat 0\"");
  EXPECT_EQ(r[4], "\"Miete zehn|zehn\"");
  EXPECT_EQ(r[5], "\"MTEST12345X|\"");
  EXPECT_EQ(r[6], "\"MTES\"");
  EXPECT_EQ(r[7], "\"0\"");
  EXPECT_EQ(r[8], "\"1|Miete Maerz|  119.00\"");
  EXPECT_EQ(r[9], "\"0 1 0\"");
}

}  // namespace
}  // namespace qx::fibu::test
