// The accounting's payment state carried back into the merchandise tables
// on the demo company through qxeval: a settled invoice and a settled
// credit note archived through the invoice run (bez_rech), a partly paid
// invoice and credit note (teil_rech), values beyond the merchandise
// fields, the removal of archived invoices (U1_RLOESCH), the dunning data
// (u1_mahndat), and an archiving killed at any write and finished by the
// next run.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/wawi/wawi_testutil.h"

namespace qx::fibu::test {
namespace {

// The run's variables (working date 15.04.2024) and the merchandise tables:
//   bRg(fart, nr, betrag, bezahlt): a transferred document of customer 1
//     (account 10000, OFFENEPOST 500.00 when first made) with two positions
//     and two booking lines;
//   bAlt(fart, nr, zahl, gut, sons, skonto): its settled item in QXALTR,
//     settled on 20.03.2024;
//   bOp(fart, nr, zahl): its open item in QXRECH, paid zahl;
//   bZ: the merchandise state "OFFENEPOST|DRECH: NUMMER FART LOESCHEN
//     BEZAHLT;|DALTR: NUMMER FART BEZAHLT AUSGLEICH SKONTO AUSBUCHDAT;|
//     DALTP count|DALTB count|DBUCH ABLAGE;|nAnzZahl".
const std::string kLauf =
    "GuiTestClock(36000), cp_datum := '15.04.2024', cQxLw := cQXLaufwerk + cQXVerzeichniss, cBisDatum := '20240430', "
    "cPeriode := '202404', cOpPeriode := '202404', cQX_JN := 'D', nFehler := 0, nAnzRg := 0, nAnzGut := 0, "
    "nAnzZahl := 0, nAnzADR := 0, nGesRg := 0, nGesGut := 0, nGesZahl := 0, cp_sbnr := '001', cp_para := '', "
    "cSelektionDebitorRG := '', cDebiOPausFibu := 'N', tfArchiv := .F., tfRechKnrOff := .F., nIndexOrdKNR := 0, "
    "CP_ALTJJ := '2024', opendbf('QXLOG'), "
    "AEVAL({'QXKUNDE', 'QXDRECH', 'QXDPOS', 'QXDBUCH', 'QXDALTR', 'QXDALTP', 'QXDALTB'}, {|t| opendbf(t)}), "
    "bRg := {|fart, nr, betrag, bezahlt| IF(KUNDE->(LASTREC()) == 0, (KUNDE->(DBAPPEND()), KUNDE->KNR := '00001', "
    "KUNDE->FIBU_KONTO := '10000', KUNDE->FIB_DAT := '20240101', KUNDE->OFFENEPOST := 500, KUNDE->(DBUNLOCK())), nil), "
    "DRECH->(DBAPPEND()), DRECH->FART := fart, DRECH->NUMMER := nr, DRECH->KNR := '00001', DRECH->DATUM := '20240310', "
    "DRECH->AUFWERT := betrag, DRECH->KUNDE_OP := betrag, DRECH->BEZAHLT := bezahlt, DRECH->FIB_DAT := '20240310', "
    "DRECH->(DBUNLOCK()), AEVAL({'1', '2'}, {|p| DPOS->(DBAPPEND()), DPOS->NUMMER := nr, DPOS->FART := fart, "
    "DPOS->POSNR := p, DPOS->(DBUNLOCK())}), AEVAL({'8400', '8300'}, {|k| DBUCH->(DBAPPEND()), DBUCH->BELEGNR := nr, "
    "DBUCH->SOLL := '10000', DBUCH->HABEN := k, DBUCH->UMSATZ := betrag / 2, DBUCH->FIB_DAT := '20240310', "
    "DBUCH->(DBUNLOCK())}), .T.}, "
    "bAlt := {|fart, nr, zahl, gut, sons, skonto| ALTR->(DBAPPEND()), ALTR->ART := 'D', ALTR->FART := fart, "
    "ALTR->NUMMER := nr, ALTR->KONTONR := '10000', ALTR->DATUM := '20240310', ALTR->BETRAG := zahl + gut + sons + skonto, "
    "ALTR->BIS_ZAHL := zahl, ALTR->BIS_GUT := gut, ALTR->BIS_SONS := sons, ALTR->BIS_SKONTO := skonto, "
    "ALTR->AUSBUCHDAT := '20240320', ALTR->(DBUNLOCK()), .T.}, "
    "bOp := {|fart, nr, zahl| RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := fart, RECH->NUMMER := nr, "
    "RECH->KONTONR := '10000', RECH->DATUM := '20240310', RECH->BETRAG := 200, RECH->BIS_ZAHL := zahl, "
    "RECH->(DBUNLOCK()), .T.}, "
    "bZ := {|| cX := LTRIM(STR(KUNDE->(DBGOTO(1), OFFENEPOST), 12, 2)) + '|', "
    "DRECH->(DBGOTOP(), DBEVAL({|| cX += TRIM(NUMMER) + ' ' + FART + ' ' + LOESCHEN + ' ' + LTRIM(STR(BEZAHLT, 12, 2)) + ';'})), "
    "cX += '|', DALTR->(DBGOTOP(), DBEVAL({|| cX += TRIM(NUMMER) + ' ' + FART + ' ' + LTRIM(STR(BEZAHLT, 12, 2)) + ' ' + "
    "LTRIM(STR(AUSGLEICH, 12, 2)) + ' ' + LTRIM(STR(SKONTO, 12, 2)) + ' ' + AUSBUCHDAT + ';'}, {|| !EMPTY(NUMMER)})), "
    "nP := 0, DALTP->(DBEVAL({|| nP++}, {|| !EMPTY(NUMMER)})), nB := 0, DALTB->(DBEVAL({|| nB++}, {|| !EMPTY(BELEGNR)})), "
    "cX += '|' + LTRIM(STR(nP)) + '|' + LTRIM(STR(nB)) + '|', DBUCH->(DBGOTOP(), DBEVAL({|| cX += ABLAGE + ';'})), "
    "cX + '|' + LTRIM(STR(nAnzZahl))}, .T.";

// The error list of the run so far (lines file of log record 1).
const std::string kFehler =
    "closedbf('LOGWERTE'), cX := '', DBUSEAREA(.T., , cQxLw + 'QXLOG001.DBF', 'LW', .T.), "
    "LW->(DBEVAL({|| cX += IF(LW->ART == 'FF', TRIM(LW->TEXT) + ';', '')})), LW->(DBCLOSEAREA()), cX";

using WawiZahlung = MitWarenwirtschaft<OhneBuchungen<DefinitionDemo>>;

// A settled invoice lowers the customer's balance by its open amount, a
// settled credit note raises it; both are archived with their positions and
// booking lines, the copies carrying the accounting's paid amounts and
// settlement date, and are marked for removal, which then blanks them and
// marks their positions.
TEST_F(WawiZahlung, SettledDocumentsAreArchivedAndTheBalanceFollows) {
  auto r = evalM({kLauf, "SCHN_LogEintrag(0, 'D'), EVAL(bRg, 'R', '4711', 100, 0), EVAL(bAlt, 'R', '4711', 95, 3, 2, 0), "
                         "EVAL(bRg, 'G', '4712', 100, 0), EVAL(bAlt, 'G', '4712', 100, 0, 0, 0), "
                         "U1_BuchLauf('D', 'R')",
                  "EVAL(bZ)", "U1_BuchLauf('D', 'G'), EVAL(bZ)",
                  "U1_RLOESCH('R'), U1_RLOESCH('G'), cX := '', DRECH->(DBGOTOP(), DBEVAL({|| cX += '[' + TRIM(NUMMER) + ']'})), "
                  "DPOS->(DBGOTOP(), DBEVAL({|| cX += LOESCHEN})), cX"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[2], "\"400.00|4712 G   0.00;4711 R J 0.00;|4711 R 95.00 -5.00 0.00 20240320;|2|2|J;J; ; ;|1\"");
  EXPECT_EQ(r[3], "\"500.00|4712 G J 0.00;4711 R J 0.00;|4712 G 100.00 0.00 0.00 20240320;4711 R 95.00 -5.00 0.00 20240320;"
                  "|4|4|J;J;J;J;|2\"");
  EXPECT_EQ(r[4], "\"[][]JJJJ\"");
}

// A partly paid invoice: BEZAHLT takes the accounting's paid part and the
// balance drops by what was paid since; a partly paid credit note raises
// it.  A paid part the field cannot hold is not written, with an error line.
TEST_F(WawiZahlung, PartlyPaidDocumentsCarryTheirPaymentsBack) {
  auto r = evalM({kLauf, "SCHN_LogEintrag(0, 'D'), EVAL(bRg, 'R', '4721', 200, 10), EVAL(bOp, 'R', '4721', 30), "
                         "EVAL(bRg, 'G', '4722', 200, 10), EVAL(bOp, 'G', '4722', 50), "
                         "U1_BuchLauf('D', 'R'), EVAL(bZ)",
                  "U1_BuchLauf('D', 'G'), EVAL(bZ)",
                  "EVAL(bRg, 'R', '4723', 200, 10), EVAL(bOp, 'R', '4723', 123456789), U1_BuchLauf('D', 'R'), EVAL(bZ)",
                  kFehler});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], "\"480.00|4722 G   10.00;4721 R   30.00;||0|0| ; ; ; ;|1\"");
  EXPECT_EQ(r[2], "\"520.00|4722 G   50.00;4721 R   30.00;||0|0| ; ; ; ;|2\"");
  // 4721 again (paid part unchanged: balance unchanged), 4723 refused
  EXPECT_NE(r[3].find("4723 R   10.00;"), std::string::npos) << r[3];
  EXPECT_NE(r[4].find("Rg. 4723") , std::string::npos) << r[4];
  // neither the paid part nor the balance it would give fits its field
  EXPECT_NE(r[4].find("Rg. 4723             Konto 10000    Betrag außerhalb des Wertebereichs, nicht übernommen;Rg. 4723"),
            std::string::npos)
      << r[4];
}

// The dunning data go the way of the later date: an open item without one
// takes the merchandise invoice's date and level; an item dunned later
// gives its date and level to the invoice.  A creditor invoice whose sum
// check passed loses its payment block.  MinusRG: only an invoice below 0.
TEST_F(WawiZahlung, TheLaterDunningWinsAndThePassedSumCheckLiftsTheBlock) {
  auto r = evalM({kLauf, "EVAL(bRg, 'R', '4731', 200, 0), EVAL(bOp, 'R', '4731', 0), DRECH->(RLOCK()), DRECH->MAHN_DAT := '240401', "
                         "DRECH->MAHN_STUFE := 1, DRECH->(DBUNLOCK()), cRechArt := 'D', cRechFart := 'R', u1_mahndat(), "
                         "RECH->(MAHN_DAT + STR(MAHN_STUFE, 2))",
                  "RECH->(RLOCK()), RECH->MAHN_DAT := '20240410', RECH->MAHN_STUFE := 2, RECH->(DBUNLOCK()), u1_mahndat(), "
                  "DRECH->(MAHN_DAT + STR(MAHN_STUFE, 2)) + '|' + RECH->(MAHN_DAT + STR(MAHN_STUFE, 2))",
                  "RECH->(RLOCK()), RECH->GESPERRT := 'A', RECH->(DBUNLOCK()), DRECH->(RLOCK()), DRECH->KSUM_OK := 'N', DRECH->(DBUNLOCK()), cRechArt := 'K', "
                  "tfKRgSperre := .T., u1_mahndat(), c1 := RECH->GESPERRT, DRECH->(RLOCK()), DRECH->KSUM_OK := 'J', DRECH->(DBUNLOCK()), "
                  "u1_mahndat(), c1 + '|' + RECH->GESPERRT + '|'",
                  "cX := '', DRECH->(RLOCK()), AEVAL({{'R', -1}, {'R', 0}, {'G', -1}, {'R', 5}}, {|z| DRECH->FART := z[1], "
                  "DRECH->AUFWERT := z[2], cX += IF(MinusRG(), 'j', 'n')}), DRECH->(DBUNLOCK()), cX"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], "\"20240401 1\"");
  EXPECT_EQ(r[2], "\"20240410 2|20240410 2\"");
  EXPECT_EQ(r[3], "\"A| |\"");
  EXPECT_EQ(r[4], "\"jnnn\"");
}

// The archiving of a settled invoice killed at each of its writes: the next
// invoice run finishes it, so the archive holds one copy of the invoice,
// its positions and booking lines, and the balance has dropped once.
TEST_F(WawiZahlung, AnArchivingKilledAtAnyWriteIsFinishedOnceByTheNextRun) {
  auto r = evalM({kLauf, "EVAL(bRg, 'R', '4741', 100, 0), EVAL(bAlt, 'R', '4741', 100, 0, 0, 0)"});
  ASSERT_EQ(r.size(), 2u) << output_;
  std::string ganz;
  jedeSchreibstelle({kLauf, "SCHN_LogEintrag(0, 'D'), U1_BuchLauf('D', 'R')"},
                    {kLauf, "SCHN_LogEintrag(0, 'D'), U1_BuchLauf('D', 'R'), nAnzZahl := 0, EVAL(bZ)"}, ganz);
  EXPECT_EQ(ganz, "\"400.00|4741 R J 0.00;|4741 R 100.00 0.00 0.00 20240320;|2|2|J;J;|0\"");
}

// The returned debits: bArch(nr) an archived invoice of customer 1 with
// two positions; bRop(nr) a return record of debtor item R nr on 10000;
// bI the open invoices and positions "NUMMER FART LOESCHEN BEZAHLT SKONTO
// ROP;|NUMMER POSNR LOESCHEN;|archived invoices|archived positions|
// return records".
const std::string kRop =
    "bArch := {|nr| DALTR->(DBAPPEND()), DALTR->FART := 'R', DALTR->NUMMER := nr, DALTR->KNR := '00001', "
    "DALTR->DATUM := '20240310', DALTR->AUFWERT := 200, DALTR->KUNDE_OP := 200, DALTR->BEZAHLT := 200, "
    "DALTR->FIB_DAT := '20240310', DALTR->(DBUNLOCK()), AEVAL({'1', '2'}, {|p| DALTP->(DBAPPEND()), "
    "DALTP->NUMMER := nr, DALTP->FART := 'R', DALTP->POSNR := p, DALTP->TEXT := 'Pos ' + p, DALTP->(DBUNLOCK())}), .T.}, "
    "opendbf('QXROP'), bRop := {|nr| ROP->(DBAPPEND()), ROP->ART := 'D', ROP->FART := 'R', ROP->NUMMER := nr, "
    "ROP->KONTONR := '10000', ROP->(DBUNLOCK()), .T.}, "
    "bI := {|| cX := '', DRECH->(DBGOTOP(), DBEVAL({|| cX += TRIM(NUMMER) + ' ' + FART + ' ' + LOESCHEN + ' ' + "
    "LTRIM(STR(BEZAHLT, 12, 2)) + ' ' + LTRIM(STR(SKONTO, 12, 2)) + ' ' + ROP + ';'}, {|| !EMPTY(NUMMER)})), cX += '|', "
    "DPOS->(DBGOTOP(), DBEVAL({|| cX += TRIM(NUMMER) + ' ' + POSNR + ' ' + LOESCHEN + ';'}, {|| !EMPTY(NUMMER)})), "
    "cX += '|', DALTR->(DBEVAL({|| cX += TRIM(NUMMER) + ';'}, {|| !EMPTY(NUMMER)})), cX += '|', "
    "DALTP->(DBEVAL({|| cX += TRIM(NUMMER) + ';'}, {|| !EMPTY(NUMMER)})), cX += '|', "
    "ROP->(DBEVAL({|| cX += TRIM(NUMMER) + ';'}, {|| !EMPTY(NUMMER)})), cX}, .T.";

// An archived invoice whose debit came back goes back among the open
// invoices with the accounting's paid and discount amounts and ROP "J";
// its position already open is not doubled, only its mark cleared.  A
// return without open item gets an error line; one whose invoice is still
// open changes nothing; every return record is consumed.  The check run
// then names the open item without merchandise invoice and passes over one
// after the end date.
TEST_F(WawiZahlung, ReturnedDebitsReopenArchivedInvoicesAndTheCheckRunNamesWhatIsMissing) {
  auto r = evalM({kLauf, kRop,
                  "SCHN_LogEintrag(0, 'D'), EVAL(bArch, '4751'), EVAL(bOp, 'R', '4751', 120), RECH->(RLOCK()), "
                  "RECH->BIS_SKONTO := 4, RECH->(DBUNLOCK()), DPOS->(DBAPPEND()), DPOS->NUMMER := '4751', "
                  "DPOS->FART := 'R', DPOS->POSNR := '1', DPOS->LOESCHEN := 'J', DPOS->(DBUNLOCK()), "
                  "EVAL(bRop, '4751'), EVAL(bRop, '4752'), EVAL(bRg, 'R', '4753', 200, 0), EVAL(bOp, 'R', '4753', 10), "
                  "EVAL(bRop, '4753'), ROP->(DBAPPEND()), ROP->(DBUNLOCK()), closedbf('ROP'), U1ROP()",
                  "opendbf('QXROP'), EVAL(bI)",
                  "EVAL(bOp, 'R', '4754', 0), EVAL(bOp, 'R', '4755', 0), RECH->(RLOCK()), RECH->DATUM := '20240501', "
                  "RECH->(DBUNLOCK()), U1QXPruef('D')",
                  kFehler});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[3], "\"4751 R   120.00 4.00 J;4753 R   0.00 0.00  ;|4751 1     ;4751 2     ;4753 1     ;4753 2     ;|||\"")
      << r[3];
  EXPECT_NE(r[5].find("Rg. 4752             Konto 10000    R\xC3\xBC" "cklastschrift nicht in QX \xC3\xBC" "bernommen;"),
            std::string::npos)
      << r[5];
  EXPECT_EQ(r[5].find("4751", r[5].find("Konto")), std::string::npos) << r[5];
  EXPECT_NE(r[5].find("Rg/Gut R 4754            10.03.2024      200.00 10000                   nicht in QX;"),
            std::string::npos)
      << r[5];
  EXPECT_EQ(r[5].find("4755"), std::string::npos) << r[5];
}

// The return killed at each of its writes: the next run completes the move
// or makes it whole, so the invoice stands once among the open invoices
// with its positions once, and nothing of it stays in the archive.
TEST_F(WawiZahlung, AReturnKilledAtAnyWriteIsCompletedByTheNextRun) {
  auto r = evalM({kLauf, kRop, "EVAL(bArch, '4761'), EVAL(bOp, 'R', '4761', 120), EVAL(bRop, '4761'), closedbf('ROP')"});
  ASSERT_EQ(r.size(), 3u) << output_;
  std::string ganz;
  jedeSchreibstelle({kLauf, kRop, "closedbf('ROP'), SCHN_LogEintrag(0, 'D'), U1ROP()"},
                    {kLauf, kRop, "closedbf('ROP'), SCHN_LogEintrag(0, 'D'), U1ROP(), opendbf('QXROP'), EVAL(bI)"}, ganz);
  EXPECT_EQ(ganz, "\"4761 R   120.00 0.00 J;|4761 1     ;4761 2     ;|||\"");
}

// The representative test reads its list once and tests containment; an
// invoice without representative is never on it.  The repair run gives
// each debtor item its account's number (blank when the account is
// missing) and leaves creditor items; the factoring run marks the items of
// invoices marked for factoring.
TEST_F(WawiZahlung, RepresentativesAndTheRepairRuns) {
  auto r = evalM({kLauf, "strfile('VNR 123 456', cQxLw + 'QXLISTEVNRA.TXT'), EVAL(bRg, 'R', '4771', 10, 0), "
                         "DRECH->(RLOCK()), cX := '', AEVAL({'12', '', '789'}, {|v| DRECH->VNR := v, "
                         "cX += IF(vertreter('A'), 'j', 'n')}), strfile('789', cQxLw + 'QXLISTEVNRB.TXT'), "
                         "cX += IF(vertreter('B'), 'j', 'n'), DRECH->FACT := 'J', DRECH->(DBUNLOCK()), cX",
                  "KTO->(DBSEEK('10000'), RLOCK()), KTO->VNR := '07', KTO->(DBUNLOCK()), EVAL(bOp, 'R', '4771', 0), "
                  "EVAL(bOp, 'R', '4772', 0), RECH->(RLOCK()), RECH->KONTONR := '19999', RECH->VNR := 'X', "
                  "RECH->(DBUNLOCK()), EVAL(bOp, 'R', '4773', 0), RECH->(RLOCK()), RECH->ART := 'K', RECH->VNR := 'Y', "
                  "RECH->(DBUNLOCK()), GuiTestScript({13}), BBsetVNR(), cX := '', "
                  "RECH->(DBEVAL({|| cX += TRIM(NUMMER) + '=' + TRIM(VNR) + ';'}, {|| !EMPTY(NUMMER)})), cX",
                  "closedbf('DRECH'), SetFact_Quenbrat(), cX := '', "
                  "RECH->(DBEVAL({|| cX += TRIM(NUMMER) + '=' + TRIM(INFOTEXT) + ';'}, {|| !EMPTY(NUMMER)})), cX",
                  "LaufwerkDowGemDaten() + '|' + (cQXFirma := 'K', LaufwerkDowGemDaten())"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], "\"jnnn\"");
  EXPECT_EQ(r[2], "\"4771=07;4772=;4773=Y;\"");
  EXPECT_NE(meldungen_.find("    2 Datens"), std::string::npos) << meldungen_;
  EXPECT_EQ(r[3], "\"4771=FACT;4772=;4773=;\"");
  EXPECT_EQ(r[4], "\"\\QX5WIN\\DATEN1\\|\\QX5WIN\\DATEN4\\\"");
}

// The representatives from the customer group: a customer whose number
// differs takes its group, then its account, its invoice and the invoice's
// debtor item follow, each change logged first; a customer already in
// line changes nothing and logs nothing.
TEST_F(WawiZahlung, TheRepresentativesFollowTheCustomerGroup) {
  auto r = evalM({kLauf, "EVAL(bRg, 'R', '4781', 10, 0), KUNDE->(DBGOTO(1), RLOCK()), KUNDE->KGR := '07', "
                         "KUNDE->(DBUNLOCK()), EVAL(bOp, 'R', '4781', 0), KTO->(DBSEEK('10000'), RLOCK()), KTO->VNR := '', "
                         "KTO->(DBUNLOCK()), GuiTestScript({13}), SetVnr_LaufDowelmar(), "
                         "opendbf('QXKUNDE'), opendbf('QXDRECH'), KUNDE->(DBGOTO(1), TRIM(VERNR)) + '|' + "
                         "KTO->(DBSEEK('10000'), TRIM(VNR)) + '|' + DRECH->(DBGOTOP(), TRIM(VNR)) + '|' + "
                         "RECH->(DBGOTOP(), TRIM(VNR))",
                  "GuiTestScript({13}), SetVnr_LaufDowelmar(), .T."});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[1], "\"07|07|07|07\"");
  EXPECT_NE(meldungen_.find("         1 RG/GUT gesetzt !"), std::string::npos) << meldungen_;
  EXPECT_NE(meldungen_.find("         0 RG/GUT gesetzt !"), std::string::npos) << meldungen_;
  // a bare file name: where the program's file lookup puts it (the
  // company folder)
  const std::string text = os::test::readFile(path("QX5/FIRMA1/VNRDOWEL.TXT"));
  EXPECT_NE(text.find("15.04.2024 KUNDE 00001"), std::string::npos) << text;
  EXPECT_NE(text.find(" KTO 10000"), std::string::npos) << text;
  EXPECT_NE(text.find(" DRECH R4781"), std::string::npos) << text;
  EXPECT_NE(text.find(" RECH R4781"), std::string::npos) << text;
  // the second run found everything in line: four lines only
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;
}

}  // namespace
}  // namespace qx::fibu::test
