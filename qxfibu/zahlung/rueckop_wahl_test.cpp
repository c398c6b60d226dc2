// A returned direct debit booked as a clerk does it, in the booking mask of
// the demo company (2024/03): kind "ROP", debit the debtor 10000, credit the
// bank 1200.  The save opens the debtor's settled invoices ("FI ROP
// STAPEL"); Enter picks one, F2 enters a returned part, Buchen posts.
//   - the whole payment of AR-2024-001 (1190.00) returned: the invoice is
//     open again with nothing paid, its history shows -1190.00 on the new
//     "DH" line; the reversal form takes the line back and the invoice is
//     archived again as it was;
//   - a part (1000.00 of the 2332.40 paid on AR-2024-003) through the mask
//     of a returned part;
//   - a pick released again, Buchen with nothing picked (the amounts do not
//     add up: "FALSCHE", the list again), then Esc: nothing is written and
//     the archive and the open items are under their own aliases again;
//   - refusals before the list: a wrong pair of accounts, a negative amount,
//     a debtor without settled invoices.
// hledger agrees with the totals after every step.
#include <gtest/gtest.h>

#include <string>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/storno/storno_testutil.h"

namespace qx::fibu::test {
namespace {

class RueckOpMaske : public StornoDemo {
 protected:
  // the demo has a year of bookings: every period from its opening balances
  void hledgerPruefen() {
    if (!hledgerDa()) return;
    const std::string out = hledgerVergleich(path("QX5/FIRMA1").string(), "", Eroeffnung::ausDenSummen);
    EXPECT_EQ(out.substr(0, 3), "OK ") << out;
  }
  std::string datei(const std::string& rel) {
    std::ifstream in(path(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static std::string text(const std::string& s) {
    return s.size() >= 2 && s.front() == '"' && s.back() == '"' ? s.substr(1, s.size() - 2) : s;
  }
};

// The return typed into the booking mask up to its save: kind, date,
// debtor, bank, amount; voucher and text set, then Speichern.
std::string rueckgabe(const std::string& betrag, const std::string& beleg) {
  return "\"ROP\", 13, \"26032024\", 13, \"10000\", 13, \"1200\", 13, \"" + betrag + "\", 13, " +
         "{\"EVAL\", \"cBelNr := PADR('" + beleg + "', 15), cBuchText := PADR('Ruecklastschrift', 30)\"}, " +
         "{\"CLICK\", \"Speichern\"}, ";
}

// Where an invoice of 10000 is: "O" open or "A" archived, with paid/discount.
const char* kZeige =
    "bZeigeR := {|nr| cK := 'D' + PADR(nr, 15) + 'R' + PADR('10000', 7), IF(QXSEEK('RECH', 1, cK) <> 'EOF()', 'O' + "
    "LTRIM(STR(RECH->BIS_ZAHL, 10, 2)) + '/' + LTRIM(STR(RECH->BIS_SKONTO, 10, 2)), IF(QXSEEK('ALTR', 1, cK) <> 'EOF()', "
    "'A' + LTRIM(STR(ALTR->BIS_ZAHL, 10, 2)) + '/' + LTRIM(STR(ALTR->BIS_SKONTO, 10, 2)), '-'))}"
    // the invoice's live history lines: "amount/discount@journal line;"
    ", bHistR := {|nr| cH := '', BZAHL->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cH := cH + LTRIM(STR(BETRAG, 10, 2)) + "
    "'/' + LTRIM(STR(SKONTO, 10, 2)) + '@' + ALLTRIM(BUCHSNR) + ';'}, {|| !DELETED() .AND. TRIM(NUMMER) == nr})), cH}"
    // the return lines of the period: "record kind debit credit amount item;"
    ", bRueckR := {|| cJ := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ := cJ + LTRIM(STR(RECNO())) + ' ' + ART + "
    "' ' + TRIM(SOLL) + ' ' + TRIM(HABEN) + ' ' + LTRIM(STR(BETRAG, 10, 2)) + ' ' + TRIM(RECH_NR) + ';'}, "
    "{|| LEFT(BEL_NR, 2) == 'RL'})), cJ}"
    ", .T.";

// The reversal run over the journal line n, as the form's keys do it.
const char* kStorno =
    "bLaufR := {|n| BUCH->(DBGOTO(n)), STOR_DEF(-5), GuiTestLog(), GuiTestScript({13, 13}), STOR_DEF(-7), "
    "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + LEFT(x, AT('Eintrag', x + 'Eintrag') + 6) + '|'}), cL}";

TEST_F(RueckOpMaske, TheClerkReturnsAPaidInvoiceAndReversesTheReturn) {
  const std::string skript =
      "GuiTestScript({" + rueckgabe("1190", "RL-1") + notizSchritt("LISTE.TXT", "GuiTestDump(GuiActiveWindow())") +
      // the cursor stands on the debtor's first settled invoice, AR-2024-001
      "13, " + notizSchritt("GEWAEHLT.TXT", "LTRIM(STR(nGesZahl, 10, 2)) + '|' + ZWI->SATZNR + '|' + RECH->NUMMER") +
      "{\"CLICK\", \"Buchen\"}, " + notizSchritt("GEBUCHT.TXT", "TRIM(cBuchArt) + '|' + LTRIM(STR(nBetrag, 10, 2))") +
      "{\"CLICK\", \"Ende\"}})";
  // a settled credit note of the debtor and, after it, a settled invoice
  const char* archiv =
      "AEVAL({{'G', 'GS-ALT'}, {'R', 'AR-ALT'}}, {|a| ALTR->(DBAPPEND()), ALTR->ART := 'D', ALTR->FART := a[1], "
      "ALTR->NUMMER := a[2], ALTR->KONTONR := '10000', ALTR->BETRAG := 50, ALTR->BIS_ZAHL := 50, ALTR->(DBUNLOCK())}), .T.";
  auto r = eval({"cp_sbnr := '001', c_hwahl := ''", kZeige, "EVAL(bZeigeR, 'AR-2024-001')", archiv, skript,
                 "QxBuchMaske('')", kStornoForm, "EVAL(bZeigeR, 'AR-2024-001') + '|' + EVAL(bHistR, 'AR-2024-001')",
                 "EVAL(bRueckR)"});
  ASSERT_EQ(r.size(), 9u) << output_;
  r.erase(r.begin() + 3);
  EXPECT_EQ(text(r[2]), "A1190.00/0.00") << output_;
  const std::string liste = datei("QX5/TEMP/LISTE.TXT");
  EXPECT_NE(liste.find("AR-2024-001"), std::string::npos) << liste;
  EXPECT_NE(liste.find("AR-2024-003"), std::string::npos) << liste;
  // open items and other debtors' invoices are not offered
  EXPECT_EQ(liste.find("AR-2024-004"), std::string::npos) << liste;
  EXPECT_EQ(liste.find("GS-2024-001"), std::string::npos) << liste;
  // the settled credit note is passed over, the invoice after it shown
  EXPECT_EQ(liste.find("GS-ALT"), std::string::npos) << liste;
  EXPECT_NE(liste.find("AR-ALT"), std::string::npos) << liste;
  const std::string gewaehlt = datei("QX5/TEMP/GEWAEHLT.TXT");
  EXPECT_EQ(gewaehlt.substr(0, 8), "1190.00|") << gewaehlt;
  EXPECT_EQ(gewaehlt.substr(17, 11), "AR-2024-001") << gewaehlt;
  // posted: the mask is ready for the next booking
  EXPECT_EQ(datei("QX5/TEMP/GEBUCHT.TXT"), "B|0.00");
  // open again, nothing paid; its history: the payment and the return on the new line
  const std::string stand = text(r[6]);
  const std::string rueck = text(r[7]);
  ASSERT_EQ(rueck.find(' '), rueck.find(" DH 10000 1200 1190.00 AR-2024-001;")) << rueck;
  const std::string zeile = rueck.substr(0, rueck.find(' '));
  EXPECT_EQ(stand.substr(0, 11), "O0.00/0.00|") << stand;
  EXPECT_NE(stand.find("1190.00/0.00@"), std::string::npos) << stand;
  EXPECT_NE(stand.find("-1190.00/0.00@" + zeile + ";"), std::string::npos) << stand;
  hledgerPruefen();

  // reversed in the reversal form: archived again with its payment, the
  // return's line and history line gone
  auto s = eval({kStornoForm, kZeige, kStorno, "EVAL(bLaufR, " + zeile + ")",
                 "EVAL(bZeigeR, 'AR-2024-001') + '|' + EVAL(bHistR, 'AR-2024-001') + '|' + EVAL(bRueckR)"});
  ASSERT_EQ(s.size(), 5u) << output_;
  EXPECT_EQ(text(s[3]), "QXMENU: LOESCHEN|") << output_;
  const std::string nach = text(s[4]);
  EXPECT_EQ(nach.substr(0, 14), "A1190.00/0.00|") << nach;
  EXPECT_EQ(nach.find("-1190.00"), std::string::npos) << nach;
  EXPECT_EQ(nach.back(), '|') << nach;
  hledgerPruefen();
}

// A return over two settled invoices: AR-2024-001 (1190.00 paid) and
// AR-2024-003 (2332.40 paid, 47.60 discount), picked with Enter, Down,
// Enter.  The posting writes one split group: the returned discount "DT",
// a documentation line "DH" per invoice and the booking line of blank
// kind.  Marking any line of it in the reversal form and reversing takes
// the whole group back: both invoices are archived again with what was
// paid on them, their history and the period totals are as before.
TEST_F(RueckOpMaske, AReturnOverTwoInvoicesIsReversedFromTheReversalForm) {
  const std::string skript = "GuiTestScript({" + rueckgabe("3522,40", "RL-5") + "13, 65576, 13, " +
                             "{\"CLICK\", \"Buchen\"}, {\"CLICK\", \"Ende\"}})";
  const std::string stand = "EVAL(bZeigeR, 'AR-2024-001') + '|' + EVAL(bHistR, 'AR-2024-001') + '|' + "
                            "EVAL(bZeigeR, 'AR-2024-003') + '|' + EVAL(bHistR, 'AR-2024-003')";
  auto r = eval({"cp_sbnr := '001', c_hwahl := ''", kZeige, std::string(kBuchen) + ", " + stand, kSummen,
                 "CLOSEPERIODE()", skript, "QxBuchMaske('')", std::string(kStornoForm) + ", " + stand, "EVAL(bRueckR)"});
  ASSERT_EQ(r.size(), 9u) << output_;
  const std::string vorher = text(r[2]), summenVorher = text(r[3]);
  EXPECT_EQ(vorher.substr(0, 14), "A1190.00/0.00|") << vorher;
  EXPECT_NE(vorher.find("|A2332.40/47.60|"), std::string::npos) << vorher;
  // both open again with nothing paid; the group's lines
  const std::string offen = text(r[7]);
  EXPECT_EQ(offen.substr(0, 11), "O0.00/0.00|") << offen;
  EXPECT_NE(offen.find("|O0.00/0.00|"), std::string::npos) << offen;
  const std::string rueck = text(r[8]);
  EXPECT_NE(rueck.find(" DH   1190.00 AR-2024-001;"), std::string::npos) << rueck;
  EXPECT_NE(rueck.find(" DH   2332.40 AR-2024-003;"), std::string::npos) << rueck;
  EXPECT_NE(rueck.find(" DT "), std::string::npos) << rueck;
  const auto blank = rueck.find("    10000 1200 3522.40 ;");
  ASSERT_NE(blank, std::string::npos) << rueck;
  const std::string zeile = rueck.substr(rueck.rfind(';', blank) + 1, rueck.find(' ', rueck.rfind(';', blank) + 1) -
                                                                            rueck.rfind(';', blank) - 1);
  hledgerPruefen();

  auto s = eval({kStornoForm, kZeige, kStorno, "EVAL(bLaufR, " + zeile + ")", stand + " + '#' + EVAL(bRueckR)", kSummen});
  ASSERT_EQ(s.size(), 6u) << output_;
  EXPECT_EQ(text(s[3]), "QXMENU: LOESCHEN|") << output_;
  EXPECT_EQ(text(s[4]), vorher + "#") << output_;
  EXPECT_EQ(text(s[5]), summenVorher) << output_;
  hledgerPruefen();
}

TEST_F(RueckOpMaske, APartOfAPaymentReturnedThroughThePartMask) {
  // AR-2024-003 is the debtor's second settled invoice (2332.40 paid, 47.60 discount)
  const std::string skript =
      "GuiTestScript({" + rueckgabe("1000", "RL-2") + "65576, 65649, " + notizSchritt("TEILZ.TXT", "GuiTestDump()") +
      // F10 saves the part (a click on "Speichern" would find the booking form's button)
      "\"1000\", 13, 65657, " +
      notizSchritt("GEWAEHLT.TXT", "LTRIM(STR(nGesZahl, 10, 2)) + '|' + RECH->NUMMER") + "{\"CLICK\", \"Buchen\"}, " +
      "{\"CLICK\", \"Ende\"}})";
  auto r = eval({"cp_sbnr := '001', c_hwahl := ''", kZeige, "EVAL(bZeigeR, 'AR-2024-003')", skript, "QxBuchMaske('')",
                 kStornoForm, "EVAL(bZeigeR, 'AR-2024-003') + '|' + EVAL(bHistR, 'AR-2024-003')", "EVAL(bRueckR)"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(text(r[2]), "A2332.40/47.60") << output_;
  EXPECT_NE(datei("QX5/TEMP/TEILZ.TXT").find("R\x81" "cklastschrift Zahlung"), std::string::npos)
      << datei("QX5/TEMP/TEILZ.TXT");
  EXPECT_EQ(datei("QX5/TEMP/GEWAEHLT.TXT").substr(0, 19), "1000.00|AR-2024-003") << datei("QX5/TEMP/TEILZ.TXT");
  const std::string rueck = text(r[7]);
  ASSERT_NE(rueck.find(" DH 10000 1200 1000.00 AR-2024-003;"), std::string::npos) << rueck;
  const std::string zeile = rueck.substr(0, rueck.find(' '));
  const std::string stand = text(r[6]);
  // open again with the rest paid and the discount kept
  EXPECT_EQ(stand.substr(0, 15), "O1332.40/47.60|") << stand;
  EXPECT_NE(stand.find("-1000.00/0.00@" + zeile + ";"), std::string::npos) << stand;
  hledgerPruefen();
}

TEST_F(RueckOpMaske, NothingPickedOrEscInTheListWritesNothing) {
  // Enter picks, Enter again releases; Buchen with nothing picked does not
  // add up ("FALSCHE", Ok, the list again); Esc abandons
  const std::string skript =
      "GuiTestScript({" + rueckgabe("1190", "RL-3") + "13, 13, " +
      notizSchritt("FREI.TXT", "LTRIM(STR(nGesZahl, 10, 2)) + '|' + LTRIM(STR(ZWI->ZAHLUNG, 10, 2))") +
      "{\"CLICK\", \"Buchen\"}, 13, " + notizSchritt("WIEDER.TXT", "ALIAS() + '|' + RECH->NUMMER") + "13, 27, " +
      "{\"CLICK\", \"Ende\"}})";
  const char* vorher =
      "cVor := LTRIM(STR(BUCH->(LASTREC()))) + '/' + LTRIM(STR(BZAHL->(LASTREC()))) + '/' + "
      "LTRIM(STR(RECH->(LASTREC()))) + '/' + LTRIM(STR(ALTR->(LASTREC()))), cVor";
  auto r = eval({"cp_sbnr := '001', c_hwahl := ''", kZeige, "OPENPERIODE(2024, 3), " + std::string(vorher), "CLOSEPERIODE()",
                 skript, "QxBuchMaske('')", "GuiTestLog()",
                 // after the mask: the same counts, the invoice still archived,
                 // an open item under RECH and a settled one under ALTR
                 "OPENPERIODE(2024, 3), " + std::string(vorher) + " + '|' + EVAL(bZeigeR, 'AR-2024-001') + '|' + "
                 "IF(QXSEEK('RECH', 1, 'D' + PADR('AR-2024-004', 15) + 'R' + PADR('10002', 7)) <> 'EOF()', 'rech', '?') + "
                 "IF(QXSEEK('ALTR', 1, 'D' + PADR('AR-2024-003', 15) + 'R' + PADR('10000', 7)) <> 'EOF()', 'altr', '?')"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(datei("QX5/TEMP/FREI.TXT"), "0.00|0.00");
  EXPECT_EQ(datei("QX5/TEMP/WIEDER.TXT").substr(0, 16), "RECH|AR-2024-001");
  EXPECT_NE(r[6].find("FALSCHE"), std::string::npos) << r[6];
  EXPECT_EQ(text(r[7]), text(r[2]) + "|A1190.00/0.00|rechaltr") << output_;
  hledgerPruefen();
}

struct Abweisung {
  const char* name;
  const char* soll;
  const char* haben;
  const char* betrag;
  const char* meldung;
  int lkey;  // -1: n_lkey is the message's key
};

// Refused before anything is opened or written: the stored message,
// nBetrag 0 (n_lkey 27 for the account pair and the amount).
TEST_F(RueckOpMaske, RefusalsChangeNothing) {
  const Abweisung faelle[] = {
      {"debit on the bank", "1200", "10000", "100", "FI ROP FALSCHE", 27},
      {"credit on a debtor", "10000", "10001", "100", "FI ROP FALSCHE", 27},
      {"negative amount", "10000", "1200", "-5", "FI ROP FALSCHE", 27},
      {"no settled invoice of the debtor", "10004", "1200", "100", "FI ROP FALSCHE2", -1},
  };
  for (const Abweisung& f : faelle) {
    SCOPED_TRACE(f.name);
    const std::string soll = f.soll, haben = f.haben;
    auto r = eval({std::string(kBuchen) + ", cVor := LTRIM(STR(BUCH->(LASTREC()))) + '/' + LTRIM(STR(ALTR->(LASTREC())))",
                   "cSoll := PADR('" + soll + "', 7), cHaben := PADR('" + haben + "', 7), cKontoNr := cSoll, nBetrag := " +
                       f.betrag + ", n_lkey := 0, cSteuer := '', nStBetrag := 0, cBuchText := 'R', cFKode := '', "
                       "nFBetrag := 0, cp_para := '', opendbf('QXKTO', 'S_KTO'), opendbf('QXKTO', 'H_KTO'), "
                       "QXSEEK('S_KTO', 1, cSoll), QXSEEK('H_KTO', 1, cHaben), GuiTestLog(), .T.",
                   "GuiTestScript({13}), QxBuchRueckOp(), cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL",
                   "LTRIM(STR(nBetrag, 10, 2)) + '|' + LTRIM(STR(n_lkey)) + '|' + LTRIM(STR(BUCH->(LASTREC()))) + '/' + "
                   "LTRIM(STR(ALTR->(LASTREC()))) + '|' + cVor + '|' + ALIAS(SELECT('RECH'))"});
    ASSERT_EQ(r.size(), 4u) << output_;
    EXPECT_NE(r[2].find(std::string("QXMENU: ") + f.meldung + "|"), std::string::npos) << r[2];
    const std::string t = text(r[3]);
    const std::string zaehler = t.substr(t.find('|', t.find('|') + 1) + 1);
    EXPECT_EQ(t.substr(0, 5), "0.00|") << t;
    if (f.lkey >= 0) {
      EXPECT_EQ(t.substr(0, t.find('|', t.find('|') + 1)), "0.00|" + std::to_string(f.lkey)) << t;
    }
    EXPECT_EQ(zaehler.substr(0, zaehler.find('|')), zaehler.substr(zaehler.find('|') + 1, zaehler.rfind('|') - zaehler.find('|') - 1))
        << t;
  }
}

// With "ROP=on" the reopened invoice is recorded once in QXROP for the
// merchandise transfer; the table is closed again with the exchange.
TEST_F(RueckOpMaske, WithTheSwitchTheReopenedInvoiceIsRecordedForTheTransfer) {
  auto r = eval({std::string(kBuchen) + ", " + kZeige,
                 "cSoll := PADR('10000', 7), cHaben := PADR('1200', 7), cKontoNr := cSoll, nBetrag := 1190, n_lkey := 0, "
                 "cSteuer := '', nStBetrag := 0, cBuchText := 'Ruecklastschrift', cFKode := '', nFBetrag := 0, "
                 "cBelNr := PADR('RL-9', 15), cp_para := 'X=1 ROP=on', opendbf('QXKTO', 'S_KTO'), opendbf('QXKTO', 'H_KTO'), "
                 "QXSEEK('S_KTO', 1, cSoll), QXSEEK('H_KTO', 1, cHaben), .T.",
                 "GuiTestScript({13, {'CLICK', 'Buchen'}}), QxBuchRueckOp(), EVAL(bZeigeR, 'AR-2024-001') + '|' + "
                 "LTRIM(STR(SELECT('ROP'))) + '|' + ALIAS()",
                 "opendbf('QXROP', 'ROP'), cR := '', ROP->(DBGOTOP(), DBEVAL({|| cR := cR + ART + FART + TRIM(NUMMER) + '/' + "
                 "TRIM(KONTONR) + ';'})), cR"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(text(r[2]), "O0.00/0.00|0|BUCH") << output_;
  EXPECT_EQ(text(r[3]), "DRAR-2024-001/10000;") << output_;
  hledgerPruefen();
}

// The key function on the archive (aliases exchanged as the list has them):
// an invoice of another currency than the booking is not picked ("FI FWR
// FALSCH"); a pick proposes the smaller of what was paid and what is still
// unassigned of the amount; a second pick releases it.
TEST_F(RueckOpMaske, TheKeyFunctionPicksReleasesAndRefusesAnotherCurrency) {
  const char* posten =
      "bA := {|nr, fw, z| RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->NUMMER := nr, "
      "RECH->KONTONR := '10000', RECH->FW_KODE := fw, RECH->BETRAG := z, RECH->BIS_ZAHL := z, RECH->FW_BIS_ZAH := z, "
      "RECH->(DBUNLOCK()), RECH->(RECNO())}";
  auto r = eval({std::string(kBuchen) + ", CP_FWR := 1, cFKode := 'USD', nGesZahl := 0, nBetrag := 100",
                 "cF := 'QXZWISP', CreateDBFTemp(@cF, 'ZWI', {{'SATZNR', 'C', 8, 0}, {'KONTONR', 'C', 7, 0}, "
                 "{'ZAHLUNG', 'N', 14, 2}, {'SKONTO', 'N', 14, 2}, {'AUSGL', 'N', 14, 2}, {'RABATT', 'N', 14, 2}}, 'satznr')",
                 "RECH->(DBCLOSEAREA()), opendbf('QXALTR', 'RECH'), " + std::string(posten) +
                     ", nC := EVAL(bA, 'AR-CHF', 'CHF', 80), nU := EVAL(bA, 'AR-USD', 'USD', 150), .T.",
                 "GuiTestLog(), GuiTestScript({13}), RECH->(DBGOTO(nC)), ROP_WAHL(1), cL := '', "
                 "AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL + LTRIM(STR(ZWI->(LASTREC()))) + '/' + LTRIM(STR(nGesZahl, 10, 2))",
                 "RECH->(DBGOTO(nU)), ROP_WAHL(1), ZWI->SATZNR + '|' + LTRIM(STR(ZWI->ZAHLUNG, 10, 2)) + '/' + "
                 "LTRIM(STR(nGesZahl, 10, 2))",
                 "RECH->(DBGOTO(nU)), ROP_WAHL(1), LTRIM(STR(ZWI->(LASTREC()))) + '|' + LTRIM(STR(ZWI->ZAHLUNG, 10, 2)) + '/' + "
                 "LTRIM(STR(nGesZahl, 10, 2)) + '|' + STR(nU, 8)"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(text(r[3]), "QXMENU: FI FWR FALSCH|0/0.00") << output_;
  // 150.00 paid, 100.00 returned in all: 100.00 proposed
  EXPECT_EQ(text(r[4]).substr(8), "|100.00/100.00") << output_;
  EXPECT_EQ(text(r[5]).substr(0, 12), "1|0.00/0.00|") << output_;
  EXPECT_EQ(text(r[5]).substr(12), text(r[4]).substr(0, 8)) << output_;
}

}  // namespace
}  // namespace qx::fibu::test
