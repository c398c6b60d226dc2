// The callbacks of the booking form's first fields, called as the form
// calls them, on the demo company: the date range of DATUM-CHECK, the
// presets of a booking type with thousands marks, the routing of the
// special kinds, the tax-key preset and when its field is shown, and the
// account display.
#include "qxfibu/buchen/buchen_testutil.h"

namespace qx::fibu::test {
namespace {

using Felder = FibuDemo;

// Set-up expression that goes first in each test's list, so r[0] is its result and the cases
// follow. QXKTO is opened twice, as S_KTO and H_KTO, so that the debit and the credit account can
// stand on different records at once. The variables live on through the list: a case inherits
// whatever an earlier one left unless it sets it again.
const char* kFelder =
    "cp_sbnr := '001', opendbf('QXKTO', 'S_KTO'), opendbf('QXKTO', 'H_KTO'), cSperre := '', cPeriode := '202403', "
    "OPENPERIODE(2024, 3), cBuchArt := 'B  ', cSoll := SPACE(7), cHaben := SPACE(7), nBetrag := 0, nFBetrag := 0, "
    "cFKode := SPACE(3), cSteuer := SPACE(3), cStArt := ' ', cStSH := ' ', cBuchText := SPACE(30), c2BuchText := "
    "SPACE(30), cBelDat := '20240315', cBuchDatumCheck := '', nSic2Betrag := 0, nBank_F6_Buch := 0, "
    "cLetztesEingabeFeld := '', cSteuerAen := 'V', n_lkey := 13";

TEST_F(Felder, TheVoucherDateAroundThePeriod) {
  struct Fall {
    const char *periode, *check, *datum;
    bool gut;
    const char* antwort = "";  // the clerk's answer to the question, when one is asked
  };
  // Check "1" takes the month before to the month after: period 202403 runs from 20240201 to
  // 20240430, and 202312 crosses the year up to 20240131. Check "2" reaches two months back, from
  // 202401 to 20231101. Check "0" stops at the period's end, while an early date passes even with
  // month 13.
  const Fall faelle[] = {
      {"202403", "1", "20240201", true},  {"202403", "1", "20240430", true},  {"202403", "1", "20240131", false},
      {"202403", "1", "20240501", false}, {"202312", "1", "20231101", true},  {"202312", "1", "20240131", true},
      {"202312", "1", "20231031", false}, {"202312", "1", "20240201", false}, {"202403", "0", "20240331", true},
      {"202403", "0", "20240401", false}, {"202413", "0", "19991231", true},  {"202401", "2", "20231101", true},
      {"202401", "2", "20231031", false},
      // without the range check a date outside the period's month is
      // taken only when the clerk confirms it
      {"202403", "", "20240331", true},
      {"202403", "", "19991231", true, "Ja"},   {"202403", "-1", "20240506", true, "Ja"},
      {"202403", "x", "20240507", false, "Nein"}, {"202405", "", "20521206", false, "Nein"},
  };
  std::vector<std::string> texte = {kFelder};
  // Each case sets period, check and date anew, so its outcome does not hang on the row before.
  // The scripted click has to be queued before the callback runs, because the question is asked
  // inside it; rows without an answer queue nothing.
  for (const Fall& f : faelle)
    texte.push_back(std::string("cPeriode := '") + f.periode + "', cBuchDatumCheck := '" + f.check + "', cBelDat := '" +
                    f.datum + "', " + (*f.antwort ? std::string("GuiTestScript({{'CLICK', '") + f.antwort + "'}}), " : "") +
                    "BUCH_CHECK_BelDatum()");
  auto r = eval(texte);
  ASSERT_EQ(r.size(), texte.size()) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i)
    EXPECT_EQ(r[i + 1], faelle[i].gut ? ".t." : ".f.") << faelle[i].periode << " " << faelle[i].check << " " << faelle[i].datum;
}

TEST_F(Felder, BookingTypePresetsAndTheSpecialKinds) {
  // BUCH_NR_ART gives either the number 0 or a text, hence STR() only where 0 is expected. The
  // INFO records must be appended before the TS cases look them up. The DZ case puts n_lkey back
  // to 13, as the -9 of the case before would otherwise remain.
  auto r = eval({kFelder,
                 "AEVAL({{'TS1', '1.234,50'}, {'TS2', '12,50'}, {'TS3', '12.50'}, {'TS4', '1.234.567'}}, {|a| "
                 "INFO->(DBAPPEND()), INFO->ART := 'BA', INFO->KEY1 := a[1], INFO->TEXT2 := 'Miete ' + a[1], INFO->TEXT3 "
                 ":= '4200', INFO->TEXT4 := '1200', INFO->TEXT5 := a[2], INFO->TEXT7 := 'zweite Zeile', "
                 "INFO->(DBUNLOCK())})",
                 "cBuchArt := 'TS1', x := BUCH_NR_ART(), STR(x, 1) + '|' + cSoll + cHaben + '|' + STR(nBetrag, 12, 2) + "
                 "'|' + TRIM(cBuchText) + '|' + TRIM(c2BuchText)",
                 "cBuchArt := 'TS2', BUCH_NR_ART(), STR(nBetrag, 12, 2)", "cBuchArt := 'TS3', BUCH_NR_ART(), STR(nBetrag, 12, 2)",
                 "cBuchArt := 'TS4', BUCH_NR_ART(), STR(nBetrag, 12, 2)",
                 "cBuchArt := 'XYZ', nBetrag := 7, BUCH_NR_ART(), cBuchArt + STR(nBetrag, 5, 2)",
                 "cBuchArt := '   ', n_lkey := 13, BUCH_NR_ART() + '|' + cBuchArt",
                 "cBuchArt := '   ', n_lkey := -9, x := BUCH_NR_ART(), STR(x, 1) + '|' + cBuchArt + '|'",
                 "GuiTestScript({27}), n_lkey := 13, cBuchArt := 'DZ ', BUCH_NR_ART() + '|' + cBuchArt",
                 "GuiTestScript({27}), cBuchArt := 'LD ', BUCH_NR_ART() + '|' + cBuchArt",
                 "nBank_F6_Buch := 5, cBuchArt := 'RLD', nBetrag := 3, x := BUCH_NR_ART(), STR(x, 1) + cBuchArt + STR(nBetrag, 5, 2)"});
  ASSERT_EQ(r.size(), 12u) << output_;
  EXPECT_EQ(r[2], "\"0|4200   1200   |     1234.50|Miete TS1|zweite Zeile\"");
  EXPECT_EQ(r[3], "\"       12.50\"");
  // A single point with two digits after it is a decimal point, so '12.50' equals '12,50'; the two
  // points of '1.234.567' are thousands marks.
  EXPECT_EQ(r[4], "\"       12.50\"");
  EXPECT_EQ(r[5], "\"  1234567.00\"");
  // No INFO record was appended for XYZ: the type and the amount of 7 stay untouched.
  EXPECT_EQ(r[6], "\"XYZ 7.00\"");
  EXPECT_EQ(r[7], "\"cBuchArt|B  \"");
  EXPECT_EQ(r[8], "\"0|   |\"");
  EXPECT_EQ(r[9], "\"cBuchArt|B  \"");
  EXPECT_EQ(r[10], "\"cBuchArt|B  \"");
  EXPECT_EQ(r[11], "\"0RLD 3.00\"");
}

// The tax key of the account on the tax side is preset when the accounts
// are entered; the field is shown only when the key may be changed.
TEST_F(Felder, TheTaxKeyFollowsTheAccounts) {
  struct Fall {
    const char *soll, *haben, *aender, *ergebnis;
  };
  // Row order matters: the row with an empty credit account still expects 1000, the record H_KTO
  // was left on by the row before. The fourth row also shows that the key 3 of the third is
  // cleared when neither account brings one.
  const Fall faelle[] = {
      {"10000", "8400", "V", "2|3  |H|10000  |8400   "},  {"4200", "70000", "V", "0|9  |S|4200   |70000  "},
      {"10000", "8400", "MV", "0|3  |H|10000  |8400   "}, {"1200", "1000", "MV", "2|   | |1200   |1000   "},
      {"1200", "", "MV", "2|   | |1200   |1000   "},      {"8400", "8300", "MV", "2|   | |8400   |8300   "},
      {"1200", "8300", "M", "0|2  |H|1200   |8300   "},
  };
  std::vector<std::string> texte = {kFelder};
  for (const Fall& f : faelle)
    texte.push_back(std::string("cSteuerAen := '") + f.aender + "', cSoll := PADR('" + f.soll + "', 7), cHaben := PADR('" +
                    f.haben + "', 7), BUCH_NR_SOLL(), BUCH_NR_HABEN(), x := OK_Steuer(1), STR(x, 1) + '|' + cSteuer + '|' + "
                    "cStSH + '|' + S_KTO->KONTONR + '|' + H_KTO->KONTONR");
  // The key is overwritten after BUCH_NR_HABEN has preset it, and OK_Steuer must leave the entered
  // 2 alone.
  texte.push_back("cSoll := PADR('10000', 7), cHaben := PADR('8400', 7), BUCH_NR_HABEN(), cSteuer := '2  ', OK_Steuer(1), "
                  "cSteuer + cLetztesEingabeFeld + STR(n_lkey, 1)");
  // Only the debit side is set here; the 8400 shown for 'H' comes from the expression before.
  texte.push_back("cSoll := PADR('1200', 7), DisplayKto('S') + '|' + DisplayKto('H')");
  auto r = eval(texte);
  ASSERT_EQ(r.size(), texte.size()) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i)
    EXPECT_EQ(r[i + 1], "\"" + std::string(faelle[i].ergebnis) + "\"") << faelle[i].soll << " " << faelle[i].haben;
  EXPECT_EQ(r[std::size(faelle) + 1], "\"2  HABEN0\"");
  // Both displays are padded to 45 characters: 9 + 36 and 20 + 25, the umlaut counting as one
  // although it takes two bytes here.
  EXPECT_EQ(r[std::size(faelle) + 2], "\"1200 Bank" + std::string(36, ' ') + "|8400 Erl\xC3\xB6se 19 % USt" + std::string(25, ' ') + "\"");
}

}  // namespace
}  // namespace qx::fibu::test
