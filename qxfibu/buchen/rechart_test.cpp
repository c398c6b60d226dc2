// The open-item kind of a booking from its accounts, sign and open-item
// number, on the demo chart (10000/10001 debtors, 70000 creditor, 8400
// output-tax revenue, 4200 input-tax expense, 1200 bank without tax kind).
#include "qxfibu/buchen/buchen_testutil.h"

namespace qx::fibu::test {
namespace {

using RechArt = FibuDemo;

// The rows share one session and the same three open items. Def_RechArt only looks items up, and
// each row assigns its inputs anew, so no row depends on the one before it.
TEST_F(RechArt, KindsOfTheEdgeCases) {
  struct Fall {
    // betrag goes into the expression unquoted and must be a number even when both accounts are
    // empty; ergebnis holds the return code and five variables, or the refused field and its
    // message in braces.
    const char *soll, *haben, *betrag, *belNr, *opBelNr, *ergebnis;
  };
  // Bank payment 10000/1200 of 50 naming AK-1 gives "DS+", which settles a credit note (G). No G
  // item has that number, so the lookup is repeated with Z, finds AK-1 and leaves Z with the mark
  // J. RE-1 is refused for 10000 but accepted for 10001, because the account is part of the item
  // key.
  const Fall faelle[] = {
      {"10000", "8400", "119", "RE-100", "", "0|D|R|10000  |8400   | "},
      {"10000", "8400", "-119", "RE-100", "", "0|D|G|10000  |8400   | "},
      {"1200", "10000", "119", "", "", "0|D|R|10000  |1200   |J"},
      {"1200", "10000", "119", "", "GS-1", "{cOpBelNr,Falsche Rechnungsnr.}"},
      {"10000", "1200", "50", "", "GS-1", "0|D|G|10000  |1200   |J"},
      {"10000", "1200", "50", "", "AK-1", "0|D|Z|10000  |1200   |J"},
      {"10000", "8400", "119", "RE-1", "", "{cBelNr,Falsche Rechnungsnr.}"},
      {"10001", "8400", "119", "RE-1", "", "0|D|R|10001  |8400   | "},
      {"10000", "8400", "119", "", "", "{cBelNr,Falsche Rechnungsnr.}"},
      {"8400", "10000", "119", "GS-1", "", "{cBelNr,Falsche Gutschriftsnr.}"},
      {"10000", "", "-50", "", "", "0|D|G|10000  |       | "},
      {"", "10000", "50", "", "", "0|D|G|10000  |       | "},
      {"", "70000", "50", "", "", "0|K|R|70000  |       | "},
      {"70000", "", "50", "", "", "0|K|G|70000  |       | "},
      {"4200", "70000", "238", "ER-7", "", "0|K|R|70000  |4200   | "},
      {"70000", "4200", "238", "ER-7", "", "0|K|G|70000  |4200   | "},
      {"1200", "8400", "119", "X", "", "1| | |       |       | "},
      {"10000", "10001", "119", "X", "", "1| | |       |       | "},
      {"", "", "0", "", "", "1| | |       |       | "},
  };
  std::vector<std::string> texte = {
      "opendbf(\"QXKTO\", \"S_KTO\"), opendbf(\"QXKTO\", \"H_KTO\")",
      // an open invoice RE-1 and a credit note GS-1 of 10000, a payment on account AK-1
      "AEVAL({{\"RE-1\", \"R\"}, {\"GS-1\", \"G\"}, {\"AK-1\", \"Z\"}}, {|a| RECH->(DBAPPEND()), RECH->ART := \"D\", "
      "RECH->FART := a[2], RECH->NUMMER := a[1], RECH->KONTONR := \"10000\", RECH->BETRAG := 100, RECH->(DBUNLOCK())})"};
  // Both seeks must come before Def_RechArt, which takes an account's kind from S_KTO and H_KTO
  // only when they stand on the entered number.
  for (const Fall& f : faelle)
    texte.push_back(std::string("cSoll := PADR(\"") + f.soll + "\", 7), cHaben := PADR(\"" + f.haben + "\", 7), nBetrag := " +
                    f.betrag + ", cBelNr := PADR(\"" + f.belNr + "\", 15), cOPBelNr := PADR(\"" + f.opBelNr +
                    "\", 15), QXSEEK(\"S_KTO\", 1, cSoll), QXSEEK(\"H_KTO\", 1, cHaben), x := Def_RechArt(), IF(VALTYPE(x) "
                    "== \"A\", \"{\" + x[1] + \",\" + x[2] + \"}\", STR(x, 1) + \"|\" + cRechArt + \"|\" + cRechFArt + \"|\" + "
                    "cKontoNr + \"|\" + cGKontonr + \"|\" + cAusbuchungOP)");
  auto r = eval(texte);
  // A missing result must end the test here, since the loop indexes r without a check.
  ASSERT_EQ(r.size(), texte.size()) << output_;
  // Results 0 and 1 belong to the two set-up texts, so row i is found at i + 2.
  for (std::size_t i = 0; i < std::size(faelle); ++i)
    EXPECT_EQ(r[i + 2], "\"" + std::string(faelle[i].ergebnis) + "\"")
        << faelle[i].soll << " " << faelle[i].haben << " " << faelle[i].betrag << " " << faelle[i].opBelNr;
}

}  // namespace
}  // namespace qx::fibu::test
