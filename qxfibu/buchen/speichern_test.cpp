// Saving a booking as the booking form's save does, on the demo company:
// every refusal keeps the entries and writes nothing; a plain booking and
// an invoice with its open item are posted and the mask is cleared; the
// payment-terms form cancelled, an archived number and a split without its
// sub-mask leave no open item and no journal line; a bank statement line is
// marked booked only by a save that wrote a journal line.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "qxfibu/buchen/buchen_testutil.h"

namespace qx::fibu::test {
namespace {

class Speichern : public OhneBuchungen<FibuDemo> {
 protected:
  // The error log of the company (and of the installation).
  std::string protokoll() {
    std::string s;
    for (const char* f : {"QX5/FIRMA1/QXERROR.LOG", "QX5/QXERROR.LOG"}) {
      std::ifstream in(path(f), std::ios::binary);
      s += std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return s;
  }
  std::string datei(const char* rel) {
    std::ifstream in(path(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

// The booking mask's context and save (buchen_testutil.h).
const char* const kKontext = kBuchmaskenKontext;
std::string speichern(const std::string& soll, const std::string& haben, const std::string& betrag, const std::string& belNr,
                      const std::string& sonst = "nil") {
  return buchmaskeSpeichern(soll, haben, betrag, belNr, sonst);
}

TEST_F(Speichern, RefusalsKeepTheEntriesAndWriteNothing) {
  struct Fall {
    std::string text, ergebnis;
  };
  const Fall faelle[] = {
      {speichern("1200", "1000", "10", "K-1", "cSperre := 'J'"), "cBuchArt:Periode ist gesperrt"},
      {speichern("1200", "8400", "10", "K-1", "cSperre := ''"), "cKST:Kostenstellen fehlt !"},
      {speichern("4200", "1200", "10", "K-1", "cKST := '200'"), "cKST:Kostenstellen fehlt !"},
      {speichern("4200", "1200", "10", "", "cKST := '100'"), "cBelNr:Falsche Belegnummer !"},
      {speichern("", "", "0", "", "cKST := SPACE(8), n_lkey := 13"), "CcBuchArt"},
      {speichern("", "", "0", "", "n_lkey := 0"), "N0"},
      {speichern("10000", "10001", "10", "K-1"), "cSoll:Soll/Haben Falsch !"},
      {speichern("10000", "70000", "10", "K-1"), "cSoll:Soll/Haben Falsch !"},
      {speichern("1200", "1200", "10", "K-1"), "cSoll:Soll/Haben Falsch !"},
      {speichern("9999", "1200", "10", "K-1"), "cSoll:Soll/Haben Falsch !"},
      {speichern("1200", "1000", "10", "K-1", "cBuchDatumCheck := '1', cBelDat := '20240131'"), "cBelDat:Datum Falsch !"},
      {speichern("1200", "1000", "10", "K-1", "cBelDat := '20240501'"), "cBelDat:Datum Falsch !"},
      {speichern("1200", "1000", "10", "K-1", "cBuchDatumCheck := '0', cBelDat := '20240401'"), "cBelDat:Datum Falsch !"},
      {speichern("70002", "1200", "100", "K-1", "cBuchDatumCheck := '', cFKode := 'USD'"), "nBetrag:Fremdw"},
      {speichern("10000", "8400", "119", "RE-1", "cFKode := SPACE(3), cSteuer := '3', cKST := '100'"),
       "cBelNr:Falsche Rechnungsnr."},
  };
  std::vector<std::string> texte = {
      kKontext, "RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->NUMMER := 'RE-1', RECH->KONTONR := "
                "'10000', RECH->BETRAG := 119, RECH->(DBUNLOCK())"};
  for (const Fall& f : faelle) texte.push_back(f.text);
  texte.push_back("STR(BUCH->(LASTREC())) + STR(KTOSUM->(LASTREC())) + STR(RECH->(LASTREC())) + '|' + TRIM(cSoll) + '|' + "
                  "TRIM(cBelNr) + '|' + LTRIM(STR(nBetrag)) + '|' + cBuchArt + '|' + TRIM(cVSoll) + '|'");
  auto r = eval(texte);
  ASSERT_EQ(r.size(), texte.size()) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i)
    EXPECT_EQ(r[i + 2].rfind("\"" + faelle[i].ergebnis, 0), 0u) << r[i + 2] << "\n" << faelle[i].text;
  EXPECT_EQ(r.back(), "\"         0         0         1|10000|RE-1|119|B  ||\"");
}

// Clerk 2 has the booking form's context open on 2024/03 (the period line
// read "offen": the register's record read and cached); clerk 1, in a
// program of its own, locks 2024/03 in the period register a moment later.
// Clerk 2's save refuses the booking with the lock's reason and writes
// nothing; so does a second save, and the cancel of the lock is seen too.
TEST_F(Speichern, APeriodLockedByAnotherProgramMeanwhileRefusesTheBooking) {
  const std::string sperren = andererSachbearbeiter({"QXSEEK('INFO', 1, 'P0202403'), VerwPer_sperren(), INFO->TEXT"});
  auto r = eval({kKontext, "Buch_PeriodeZeile()", sperren, "Buch_PeriodeZeile()",
                 speichern("1200", "1000", "10", "K-1"), "STR(BUCH->(LASTREC()), 3)", sperren,
                 speichern("1200", "1000", "10", "K-1", "cSperre := ''"), "STR(BUCH->(LASTREC()), 3)"});
  // (the other program's lines: its opening's and the register's TEXT)
  const std::vector<std::string> soll = {"\"\"", "\"Periode 2024/03  offen\"", "\"\"", "\"J\"", "0",
                                         "\"Periode 2024/03  gesperrt\"",
                                         "\"cBuchArt:Periode ist gesperrt, Eingabe nicht M\xC3\xB6glich !\"", "\"  0\"",
                                         "\"\"", "\" \"", "0", "\"CcBuchArt\"", "\"  1\""};
  EXPECT_EQ(r, soll) << output_;
}

// Clerk 2's form was opened with the clerk's own mark "X" in the rights
// file; clerk 1 locks 2024/03 and takes the mark away in a program of its
// own.  Clerk 2's save reads the rights file as it is now: the period's
// lock holds for the clerk, the booking is refused with its reason.
TEST_F(Speichern, ARightTakenAwayByAnotherProgramMeanwhileHoldsAtTheSave) {
  os::test::writeFile(path("QX5/FIRMA1/QXSB_ALLE_FIRMA1.INFO").string(), "[SPERRE]\r\n001=\"X\"\r\n");
  const std::string wegnehmen = andererSachbearbeiter(
      {"QXSEEK('INFO', 1, 'P0202403'), VerwPer_sperren(), INFO->TEXT",
       "QxStrfile(CHR(91) + 'SPERRE' + CHR(93) + CHR(13) + CHR(10) + '001=' + CHR(34) + ' ' + CHR(34) + CHR(13) + "
       "CHR(10), 'R:\\QX5\\FIRMA1\\QXSB_ALLE_FIRMA1.INFO', .F.)"});
  auto r = eval({kKontext, "cSperre := GetPeriodenSperre()", wegnehmen, speichern("1200", "1000", "10", "K-1"),
                 "STR(BUCH->(LASTREC()), 3)"});
  const std::vector<std::string> soll = {"\"\"", "\"X\"", "\"\"", "\"J\"", "0", "0",
                                         "\"cBuchArt:Periode ist gesperrt, Eingabe nicht M\xC3\xB6glich !\"", "\"  0\""};
  EXPECT_EQ(r, soll) << output_;
}

TEST_F(Speichern, APostedBookingClearsTheMaskAndKeepsDateAndPeriod) {
  auto r = eval({kKontext,
                 speichern("1200", "1000", "250", "K-1", "cBuchDatumCheck := '1', cBelDat := '20240201', cBuchText := "
                                                          "PADR('Einzahlung', 30), c2BuchText := PADR('Kasse', 30)"),
                 "cBuchArt + '|' + cSoll + '|' + cHaben + '|' + cBelNr + '|' + STR(nBetrag, 5) + '|' + cBelDat + '|' + "
                 "cPeriode + '|' + TRIM(cVSoll) + TRIM(cVHaben) + TRIM(cVBelNr) + STR(nVBetrag, 7, 2) + TRIM(cVBuchText) + "
                 "TRIM(c2VBuchText) + '|' + cRechArt + cRechFArt + cAusbuchungOP + '|' + cSteuer + cStSH + '|' + cSplitNr + "
                 "'|' + cKST",
                 speichern("1200", "1000", "5", "K-2", "cBelDat := '20240430'"),
                 "CLOSEPERIODE(), cPeriode := '202413', OPENPERIODE(2024, 13), " +
                     speichern("1200", "1000", "7", "K-3", "cBelDat := '20240101'"),
                 "CLOSEPERIODE(), cPeriode := '202403', OPENPERIODE(2024, 3), " + std::string(kJournal),
                 "BUCH->(DBSETORDER(0), DBGOTOP(), '[' + ART + ']' + TRIM(BUCH_TEXT) + '|' + TRIM(BUCH_2TEXT) + '|' + BUCH_ART + BEL_NR + "
                 "BEL_DAT)"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[1], "\"CcBuchArt\"") << output_;
  EXPECT_EQ(r[2], "\"B  |       |       |               |    0|20240201|202403|12001000K-1 250.00EinzahlungKasse|   |    |"
                  "|        \"");
  EXPECT_EQ(r[3], "\"CcBuchArt\"");
  EXPECT_EQ(r[4], "\"CcBuchArt\"");
  EXPECT_EQ(r[5], "\"1200>1000 250.00    0.00;1200>1000 5.00    0.00;\"");
  EXPECT_EQ(r[6], "\"[  ]Einzahlung|Kasse|B  K-1            20240201\"");
}

// An invoice: its open item with the terms the clerk confirmed in the
// payment-terms form, the journal line "DR"; cancelled terms, a number
// archived within 180 days and a split abandoned in its sub-mask create nothing.
TEST_F(Speichern, InvoicesAndWhatLeavesNoOpenItem) {
  const std::string rechnung = "cSteuer := '3', cKST := '100'";
  const std::string posten =
      "cL := '', RECH->(DBEVAL({|| cL := cL + ART + FART + TRIM(NUMMER) + '/' + TRIM(KONTONR) + '/' + TRIM(GKONTONR) + "
      "'/' + LTRIM(STR(BETRAG, 14, 2)) + '/' + LTRIM(STR(ST_BETRAG, 14, 2)) + '/' + ZKODE + SK_DAT + FRIST + "
      "LTRIM(STR(SK_BETRAG, 14, 2)) + '/' + TRIM(SACHBE) + PERIODE + ';'}, {|| !EMPTY(NUMMER)})), cL";
  auto r = eval({kKontext,
                 "GuiTestScript({'Z10', 13}), " + speichern("10000", "8400", "119", "RE-7", rechnung),
                 "GuiTestScript({27}), " + speichern("10000", "8400", "50", "RE-8", rechnung),
                 "LTRIM(STR(nBetrag, 10, 2)) + '/' + LTRIM(STR(nFBetrag, 10, 2))",
                 "AEVAL({{'RE-9', 180}, {'RE-10', 181}}, {|a| ALTR->(DBAPPEND()), ALTR->ART := 'D', ALTR->FART := 'R', "
                 "ALTR->NUMMER := a[1], ALTR->KONTONR := '10000', ALTR->DATUM := DTOS(DATE() - a[2]), "
                 "ALTR->(DBUNLOCK())}), GuiTestScript({13}), " +
                     speichern("10000", "8400", "10", "RE-9", rechnung),
                 "LTRIM(STR(nBetrag, 10, 2))",
                 "GuiTestScript({'N30', 13}), " + speichern("10000", "8400", "11.9", "RE-10", rechnung),
                 "GuiTestScript({'Z10', 13, {'CLICK', 'Abbruch'}, {'CLICK', 'Ja'}}), " +
                     speichern("10000", "", "20", "RE-11", rechnung),
                 posten,
                 std::string(kJournal)});
  ASSERT_EQ(r.size(), 10u) << output_;
  EXPECT_EQ(r[1], "\"CcBuchArt\"") << output_;
  EXPECT_EQ(r[2], "\"N0\"");
  EXPECT_EQ(r[3], "\"0.00/0.00\"");
  EXPECT_EQ(r[4], "\"N0\"");
  EXPECT_EQ(r[5], "\"0.00\"");
  EXPECT_EQ(r[6], "\"CcBuchArt\"");
  EXPECT_EQ(r[7], "\"CcBuchArt\"");
  EXPECT_EQ(r[8], "\"DRRE-10/10000/8400/11.90/1.90/N30        20240414" "0.00/001202403;"
                  "DRRE-7/10000/8400/119.00/19.00/Z102024032520240414" "2.38/001202403;\"");
  EXPECT_EQ(r[9], "\"10000>8400 119.00 3 H 19.00;10000>8400 11.90 3 H 1.90;\"");
}

// While the clerk reviews the payment terms no lock is held on the new
// item; what the form stores (a manual code with its percent and days) is
// written under the item's lock for each change.
TEST_F(Speichern, NoLockIsHeldWhileThePaymentTermsWait) {
  auto r = eval({kKontext,
                 "GuiTestScript({{'EVAL', \"strfile(STR(LEN(RECH->(DBRLOCKLIST())), 1), 'R:\\QX5\\TEMP\\L.TXT')\"}, "
                 "'MB ', 13, 13, '3', 13, '14', 13, {'EVAL', \"strfile(STR(LEN(RECH->(DBRLOCKLIST())), 1), "
                 "'R:\\QX5\\TEMP\\L2.TXT', .T.)\"}, {'CLICK', 'OK'}}), " +
                     speichern("10000", "8400", "200", "RE-20", "cSteuer := '3', cKST := '100', cBelDat := '20240301'"),
                 "QXSEEK('RECH', 1, 'DRE-20'), RECH->(ZKODE + '|' + LTRIM(STR(SK_PROZ, 6, 2)) + '|' + LTRIM(STR(SK_TAGE)) + "
                 "'|' + SK_DAT + '|' + LTRIM(STR(SK_BETRAG, 14, 2))) + '|' + STR(LEN(RECH->(DBRLOCKLIST())), 1)"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[1], "\"CcBuchArt\"") << output_;
  EXPECT_EQ(datei("QX5/TEMP/L.TXT"), "0");
  EXPECT_EQ(datei("QX5/TEMP/L2.TXT"), "0");
  EXPECT_EQ(r[2], "\"MB |3.00|14|20240315|6.00|0\"");
}

// Two clerks save invoices with the same numbers at once: each number
// gets one open item.
TEST_F(Speichern, TheSameInvoiceNumberTwiceAtOnceMakesOneItem) {
  const std::string lauf =
      "AEVAL(ARRAY(25), {|x, i| GuiTestScript({'Z10', 13}), cRechArt := 'D', cRechFArt := 'R', cKontoNr := '10000', "
      "cGKontonr := '8400', nBetrag := 10, cBelNr := 'RC-' + LTRIM(STR(i)), QxBuchRech()})";
  const auto [out1, out2] = zweiZugleich({kKontext, lauf}, 120);
  auto r = eval({"nAll := 0, nBad := 0, AEVAL(ARRAY(25), {|x, i, n| n := 0, RECH->(DBEVAL({|| n := n + 1}, {|| TRIM(NUMMER) "
                 "== 'RC-' + LTRIM(STR(i))})), nAll := nAll + n, nBad := nBad + IF(n == 1, 0, 1)}), STR(nAll) + STR(nBad)"});
  ASSERT_EQ(r.size(), 1u) << output_ << out1 << out2;
  EXPECT_EQ(r[0], "\"        25         0\"") << out1 << out2;
}

// A bank statement line being booked is marked with the journal line the
// save wrote; a save that wrote nothing leaves it open.  The booked mark's
// toggle flips only 0 and 999999, never a journal line's number.
TEST_F(Speichern, StatementLinesAreMarkedOnlyByAJournalLine) {
  auto r = eval({kKontext,
                 "openTemp('QXBVKT', 'BVK', {{'PERIODE', 'C', 6, 0}, {'KONTONR', 'C', 7, 0}, {'BUCH_SNR', 'N', 7, 0}, "
                 "{'SACHBE', 'C', 5, 0}, {'GKONTONR', 'C', 7, 0}}), AEVAL({1, 2, 3, 4}, {|| BVK->(DBAPPEND()), BVK->PERIODE := "
                 "'202403', BVK->KONTONR := '1200', BVK->BUCH_SNR := 0, BVK->(DBUNLOCK())})",
                 "RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->NUMMER := 'RE-1', RECH->KONTONR := "
                 "'10000', RECH->BETRAG := 119, RECH->RSACHBE := '002', RECH->(DBUNLOCK())",
                 "nBank_F6_Buch := 1, " + speichern("1200", "1000", "100", "A-1"),
                 // a payment of the open item, which a payment run holds: refused, nothing is
                 // written, the entries stay and the line stays unbooked
                 "GuiTestScript({13}), nBank_F6_Buch := 2, " +
                     speichern("1200", "10000", "119", "A-2", "cOPBelNr := PADR('RE-1', 15)"),
                 "STR(nBank_F6_Buch, 1) + '|' + STR(nBetrag, 5)",
                 // line 4 booked by another clerk after it was taken over: refused, the
                 // entries stay, no second journal line
                 "BVK->(DBGOTO(4), RLOCK()), BVK->BUCH_SNR := 5, BVK->(DBUNLOCK()), nBank_F6_Buch := 4, " +
                     speichern("1200", "1000", "50", "A-3"),
                 "STR(nBank_F6_Buch, 1) + '|' + STR(nBetrag, 5) + '|' + LTRIM(STR(BUCH->(LASTREC())))",
                 "cM := '', BVK->(DBEVAL({|| cM := cM + LTRIM(STR(BUCH_SNR)) + TRIM(SACHBE) + ';'})), cM",
                 "BVK->(DBGOTO(3)), Buch_SetBankVerbucht('1200'), x1 := BVK->BUCH_SNR, Buch_SetBankVerbucht(), "
                 "x2 := BVK->BUCH_SNR, BVK->(DBGOTO(1)), Buch_SetBankVerbucht(), LTRIM(STR(x1)) + '/' + LTRIM(STR(x2)) + '/' + "
                 "LTRIM(STR(BVK->BUCH_SNR))",
                 "BVK->(DBGOTO(3)), cPeriode := '202404', Buch_SetBankVerbucht('1200'), LTRIM(STR(BVK->BUCH_SNR))",
                 "LTRIM(STR(BUCH->(LASTREC())))"});
  ASSERT_EQ(r.size(), 12u) << output_;
  EXPECT_EQ(r[3], "\"CcBuchArt\"") << output_;
  EXPECT_EQ(r[4], "\"CcBuchArt\"") << output_;
  EXPECT_EQ(r[5], "\"0|    0\"");
  EXPECT_EQ(r[6], "\"cBuchArt:Kontoauszugszeile ist schon verbucht !\"") << output_;
  EXPECT_EQ(r[7], "\"0|   50|1\"");
  EXPECT_EQ(r[8], "\"1001;0;0;5;\"");
  EXPECT_EQ(r[9], "\"999999/0/1\"");
  EXPECT_EQ(r[10], "\"0\"");
  EXPECT_EQ(r[11], "\"1\"");
}

// Another clerk holds the statement line while this save runs and books it
// before letting go: the save waits for the line's lock, reads it again and
// refuses; the other clerk's number stays and no journal line is written.
TEST_F(Speichern, AStatementLineBookedByAnotherClerkDuringTheSaveIsNotOverwritten) {
  const std::string bereit = path("QX5/BEREIT").string();
  std::string anderer;
  std::thread halter([&] {
    qxeval({"INFO->(DBSETORDER(1), DBSEEK('P0202403')), cDirPeriode := TRIM(INFO->TEXT1), opendbf('QXBVK', 'BVK'), "
            "BVK->(DBGOTO(1), RLOCK()), QxMemoWrite('ja', 'R:\\QX5\\BEREIT'), "
            "SLEEP(150), BVK->BUCH_SNR := 77, BVK->(DBUNLOCK()), 'fertig'"},
           anderer);
  });
  for (int i = 0; i < 3000 && !std::filesystem::exists(bereit); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  auto r = eval({kKontext,
                 "INFO->(DBSETORDER(1), DBSEEK('P0202403')), cDirPeriode := TRIM(INFO->TEXT1), opendbf('QXBVK', 'BVK'), "
                 "LTRIM(STR(BVK->(DBGOTO(1), BUCH_SNR)))",
                 "nBank_F6_Buch := 1, " + speichern("1200", "1000", "100", "A-1"),
                 "LTRIM(STR(BVK->(DBGOTO(1), BUCH_SNR))) + '|' + LTRIM(STR(BUCH->(LASTREC()))) + '|' + "
                 "LTRIM(STR(LEN(BVK->(DBRLOCKLIST()))))"});
  halter.join();
  ASSERT_EQ(r.size(), 4u) << output_ << anderer;
  EXPECT_NE(anderer.find("fertig"), std::string::npos) << anderer;
  EXPECT_EQ(r[1], "\"0\"") << output_;
  EXPECT_EQ(r[2], "\"cBuchArt:Kontoauszugszeile ist schon verbucht !\"") << output_;
  EXPECT_EQ(r[3], "\"77|0|0\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
