// The recurring booking templates: heads numbered under the table's lock
// (never two on one line table, never above 999), a head's files removed
// only while its table is free, the line table made at the first opening,
// the composed document numbers, the run with its cost units, second texts,
// open items referred to by their journal lines and cleared marks, and a
// run killed at every write.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/kasse/stdbuch.h"

namespace qx::fibu::test {
namespace {

using WiederBuchung = FibuDemo;

// The heads list as the menu opens it.
const char* kKoepfe =
    "cp_sbnr := '001', cp_datum := '15.03.2024', cDateiWieder := cQXLaufwerk + cQXVerzeichniss + 'QXWIEDER', "
    "opendbf('QXWIEDER', 'WIEKOPF'), WIEKOPF->(LASTREC())";
// The demo head "Fahrzeug" open as its lines list holds it.
const char* kKopf =
    "cp_sbnr := '001', cp_datum := '15.03.2024', cWiePos := cQXLaufwerk + cQXVerzeichniss + 'QX00112000', "
    "nGesBetrag := 0, opendbf('QXKTO', 'S_KTO'), opendbf('QXKTO', 'H_KTO'), "
    "IF(FILE(cWiePos + '.NTX'), nil, QxIndex('QXWIEDERPOS', .F.)), "
    "opendbf('QXWIEDERPOS', 'STDBU', '', .T., '', .F.), STDBU->(LASTREC())";
// The run mask filled: year, month, date, prefix, selection; F6 posts.
std::string lauf(const std::string& prefix, const std::string& merker = "M", const std::string& frage = "") {
  std::string s = "GuiTestScript({'2024', 13, '03', 13, '20240315', 13, '" + prefix + "', 13, '" + merker + "', 65653";
  if (!frage.empty()) s += ", " + frage;
  return s + "}), Wie_Ein(-8)";
}
// Every journal line of kind STD as "debit>credit amount number invoice cost-unit text|text2;".
const char* kJournalWie =
    "OPENPERIODE(2024, 3), buchAddNachholen(), cJ := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ := cJ + TRIM(SOLL) + '>' + "
    "TRIM(HABEN) + ' ' + LTRIM(STR(BETRAG, 14, 2)) + ' ' + TRIM(BEL_NR) + ' ' + TRIM(RECH_NR) + ' ' + TRIM(KTRAEGER) + "
    "' ' + TRIM(BUCH_TEXT) + '|' + TRIM(BUCH_2TEXT) + ';'}, {|| BUCH_ART == 'STD'})), CLOSEPERIODE(), cJ";
// The open items of the run's date as "kind form account number amount;".
const char* kPosten =
    "cR := '', RECH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cR := cR + ART + FART + TRIM(KONTONR) + ' ' + TRIM(NUMMER) + "
    "' ' + LTRIM(STR(BETRAG, 14, 2)) + ';'}, {|| DATUM == '20240315'})), cR";
// Every line as "mark number/period;".
const char* kZeilen =
    "cV := '', STDBU->(DBGOTOP(), DBEVAL({|| cV := cV + MERKER + TRIM(BEL_NR) + '/' + PERIODE + ';'})), cV";

TEST(WieBelegnr, TheRecordNumberIsTwoOrThreeDigitsBehindThePrefix) {
  struct Fall {
    const char* prefix;
    unsigned satz;
    const char* aus;
  } faelle[] = {{"AB", 5, "AB-05"}, {"AB", 123, "AB-123"}, {"RE24        ", 7, "RE24-07"}, {"X", 99, "X-99"},
                {"X", 100, "X-100"}, {"X", 1000, "X-1000"}};
  for (const Fall& f : faelle) EXPECT_EQ(kasse::wieBelegnr(f.prefix, f.satz), f.aus) << f.prefix << f.satz;
}

// With head 6 the last one, a new head at 14:25:36 gets number 7 and the
// identity 00742536; with a head 999 there is no new one; a line table
// already there under the new identity refuses the head.
TEST_F(WiederBuchung, ANewHeadIsNumberedAfterTheHighestAndNeverSharesATable) {
  const std::string kopf6 =
      "WIEKOPF->(DBGOTOP(), RLOCK()), WIEKOPF->POSNR := '  6', WIEKOPF->(DBUNLOCK()), WIEKOPF->(DBAPPEND()), "
      "WIEKOPF->POSNR := '  2', WIEKOPF->BEZEICH := 'Alt', WIEKOPF->KENNUNG := '00200000', WIEKOPF->(DBUNLOCK())";
  const std::string neu = "GuiTestClock('14:25:36'), GuiTestScript({13, 'Miete Lager', 65657}), Wie_Wahl(28)";
  const char* letzter =
      "WIEKOPF->(DBGOBOTTOM()), WIEKOPF->POSNR + '|' + WIEKOPF->KENNUNG + '|' + TRIM(WIEKOPF->BEZEICH) + '|' + "
      "WIEKOPF->ZUGANG + '|' + TRIM(WIEKOPF->SACHBE)";
  auto r = eval({kKoepfe, kopf6, neu, letzter, "WIEKOPF->(LASTREC())",
                 // a table of the identity the next head would get is there
                 "QxStrfile('x', cQXLaufwerk + cQXVerzeichniss + 'QX00842536.DBF', .F.), " + neu, "WIEKOPF->(LASTREC())",
                 "WIEKOPF->(DBGOTO(2), RLOCK()), WIEKOPF->POSNR := '999', WIEKOPF->(DBUNLOCK()), " + neu,
                 "WIEKOPF->(LASTREC())", "GuiTestLog()"});
  ASSERT_EQ(r.size(), 10u) << output_;
  EXPECT_EQ(r[2], "1") << output_;
  EXPECT_EQ(r[3], "\"  7|00742536|Miete Lager|20240315|001\"") << output_;
  EXPECT_EQ(r[4], "3");
  EXPECT_EQ(r[6], "3") << output_;
  EXPECT_EQ(r[8], "3") << output_;
  EXPECT_NE(r[9].find("QX00842536.DBF besteht schon"), std::string::npos) << r[9];
  EXPECT_NE(r[9].find("schon 999 Wiederkehrende Buchungen"), std::string::npos) << r[9];
}

// Esc in the head's mask leaves no head; its blank record is taken again
// by the next new head.
TEST_F(WiederBuchung, AHeadLeftWithEscIsBlankAndReused) {
  auto r = eval({kKoepfe, "GuiTestClock('09:00:00'), GuiTestScript({27}), Wie_Wahl(28), WIEKOPF->(LASTREC())",
                 "WIEKOPF->(DBGOTO(2)), WIEKOPF->POSNR + '|' + WIEKOPF->KENNUNG + '|'",
                 "GuiTestScript({13, 'Neu', 65657}), Wie_Wahl(28), WIEKOPF->(LASTREC())",
                 "WIEKOPF->(DBGOTO(2)), WIEKOPF->POSNR + '|' + WIEKOPF->KENNUNG + '|' + TRIM(WIEKOPF->BEZEICH)"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], "2") << output_;
  EXPECT_EQ(r[2], "\"   |        |\"");
  EXPECT_EQ(r[3], "2");
  EXPECT_EQ(r[4], "\"  2|00290000|Neu\"");
}

// The first opening of a head makes its line table (the template's fields,
// then the five of a recurring line) and its index; deleting the head
// removes both files and the record, packed when the table is free.
TEST_F(WiederBuchung, AHeadsTableIsMadeAtItsFirstOpeningAndGoesWithIt) {
  // the demo's head is number 1: the new one is 2
  const std::string firma = "cQXLaufwerk + cQXVerzeichniss + 'QX00242536'";
  auto r = eval({kKoepfe, "GuiTestClock('14:25:36'), GuiTestScript({13, 'Neu', 65657}), Wie_Wahl(28)",
                 "WIEKOPF->(DBGOBOTTOM()), GuiTestScript({27}), Wie_Wahl(13), "
                 "IF(FILE(" + firma + " + '.DBF'), 'D', '') + IF(FILE(" + firma + " + '.NTX'), 'N', '')",
                 "cWiePos := " + firma + ", opendbf('QXWIEDERPOS', 'X', '', .T., '', .T.), cF := '', "
                 "AEVAL(X->(DBSTRUCT()), {|f| cF := cF + f[1] + STR(f[3], 3) + ' '}), X->(DBCLOSEAREA()), cF",
                 "WIEKOPF->(DBGOBOTTOM()), GuiTestScript({27}), Wie_Wahl(-4), WIEKOPF->(LASTREC())",
                 "WIEKOPF->(DBGOBOTTOM()), GuiTestScript({13}), Wie_Wahl(-4), WIEKOPF->(LASTREC())",
                 "IF(FILE(" + firma + " + '.DBF'), 'D', '') + IF(FILE(" + firma + " + '.NTX'), 'N', '')",
                 "GuiTestLog()"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[2], "\"DN\"") << output_;
  EXPECT_EQ(r[3],
            "\"SOLL  7 HABEN  7 BETRAG 14 ST_BETRAG 14 ST_SCHL  3 ST_SH  1 BUCH_TEXT 30 BEL_NR 15 KST  8 MERKER  1 "
            "PERIODE  6 SACHBE  5 BEL_DAT  8 KTRAEGER 10 LZ_START  8 LZ_ENDE  8 LZ_DSC  8 BUCH_2TEXT 30 \"")
      << output_;
  EXPECT_EQ(r[4], "2");
  EXPECT_EQ(r[5], "1") << output_;
  EXPECT_EQ(r[6], "\"\"");
  EXPECT_NE(r[7].find("LOESCHEN"), std::string::npos) << r[7];
}

// A line's end of validity in descending form; an incomplete line is
// refused with what it lacks, a changed one keeps what it was, and the
// running total follows.
TEST_F(WiederBuchung, ALineKeepsItsDescendingEndAndTheTotal) {
  auto r = eval({kKopf,
                 "STDBU->(DBGOTOP(), RLOCK()), STDBU->LZ_ENDE := '20251231', STDBU->(DBUNLOCK()), nGesBetrag := 845, "
                 "GuiTestScript({65657}), Wie_Ein(-1), STDBU->LZ_DSC",
                 "STDBU->(DBGOTO(2)), GuiTestScript({65657}), Wie_Ein(-1), STDBU->LZ_DSC",
                 "STDBU->(DBGOTO(2)), GuiTestScript({13, 13, '0', 65657, 13, 13}), Wie_Ein(-1), "
                 "LTRIM(STR(STDBU->BETRAG, 8, 2)) + '|' + LTRIM(STR(nGesBetrag, 8, 2))",
                 "GuiTestScript({'4200', 13, '1200', 13, '10', 65657}), Wie_Ein(28), STDBU->(LASTREC()), "
                 "LTRIM(STR(nGesBetrag, 8, 2))",
                 "GuiTestScript({'4200', 65657, 13, 13}), Wie_Ein(28), STDBU->(LASTREC())", "GuiTestLog()"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[1], "\"hjheihgi\"") << output_;
  EXPECT_EQ(r[2], "\"kkkkkkkk\"");
  EXPECT_EQ(r[3], "\"250.00|845.00\"") << output_;
  EXPECT_EQ(r[4], "\"855.00\"") << output_;
  EXPECT_EQ(r[5], "3") << output_;
  EXPECT_NE(r[6].find("Es fehlt: Betrag; die Buchung bleibt wie zuvor."), std::string::npos) << r[6];
  EXPECT_NE(r[6].find("Es fehlt: Betrag, Habenkonto."), std::string::npos) << r[6];
}

// The demo head posted into 2024/03 (F8 marks all): numbers prefix-01 and
// -02, the cost unit and second text in the journal line, the creditor's
// open item with the journal line referring to it, the marks cleared; a
// second run with the default selection posts nothing; the ledger balances.
TEST_F(WiederBuchung, TheHeadIsPostedWithComposedNumbersAndItsMarksCleared) {
  auto r = eval({kKopf, "Wie_Ein(-7), " + std::string(kZeilen), lauf("KFZ"), kJournalWie, kPosten, kZeilen,
                 lauf("KFZ"), kJournalWie, "GuiTestLog()"});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[1], "\"J/      ;J/      ;\"");
  EXPECT_EQ(r[2], "7") << output_;
  EXPECT_EQ(r[3],
            "\"4200>70001 595.00 KFZ-01 KFZ-01 FZ-01 Kfz-Leasing|Transporter;4200>1200 250.00 KFZ-02   Kfz-Steuer|;\"")
      << output_;
  EXPECT_EQ(r[4], "\"KR70001 KFZ-01 595.00;\"");
  EXPECT_EQ(r[5], "\" KFZ-01/202403; KFZ-02/202403;\"");
  EXPECT_EQ(r[6], "7") << output_;
  EXPECT_EQ(r[7], r[3]);
  if (hledgerDa()) {
    const std::string out = hledgerVergleich(path("QX5/FIRMA1").string(), "202403", Eroeffnung::ausDenSummen);
    EXPECT_EQ(out.substr(0, 3), "OK ") << out;
  }
}

// Lines in records 5 and 123 with the prefix AB: AB-05 and AB-123; an empty
// prefix posts nothing ("Falsche Belegnummer"), and so does a prefix whose
// numbers outgrow BEL_NR (for that line; 15 characters still fit).
TEST_F(WiederBuchung, TheNumbersFollowTheRecordNumbersAndAnEmptyPrefixIsRefused) {
  const std::string zeilen =
      "STDBU->(DBEVAL({|| RLOCK(), DBDELETE(), DBUNLOCK()}), __DBPACK()), AEVAL(ARRAY(123), {|x, i| STDBU->(DBAPPEND()), "
      "STDBU->SOLL := '4200', STDBU->HABEN := '1200', STDBU->BETRAG := i, STDBU->BUCH_TEXT := 'Z' + LTRIM(STR(i)), "
      "STDBU->MERKER := IF(i == 5 .OR. i == 123, 'J', ' '), STDBU->(DBUNLOCK())}), STDBU->(LASTREC())";
  auto r = eval({kKopf, zeilen, lauf(" ", "M", "13"), kJournalWie, lauf("AB"), kJournalWie,
                 "AEVAL({5, 123}, {|n| STDBU->(DBGOTO(n), RLOCK()), STDBU->MERKER := 'J', STDBU->(DBUNLOCK())})",
                 lauf("ABCDEFGHIJKL", "M", "13, 13"),
                 kJournalWie, "GuiTestLog()"});
  ASSERT_EQ(r.size(), 10u) << output_;
  EXPECT_EQ(r[2], "0") << output_;
  EXPECT_EQ(r[3], "\"\"");
  EXPECT_EQ(r[4], "7") << output_;
  EXPECT_EQ(r[5], "\"4200>1200 5.00 AB-05   Z5|;4200>1200 123.00 AB-123   Z123|;\"") << output_;
  EXPECT_EQ(r[8], r[5].substr(0, r[5].size() - 1) + "4200>1200 5.00 ABCDEFGHIJKL-05   Z5|;\"") << output_;
  EXPECT_NE(r[9].find("Falsche Belegnummer"), std::string::npos) << r[9];
  EXPECT_NE(r[9].find("ABCDEFGHIJKL-123 ist breiter als 15"), std::string::npos) << r[9];
}

// Killed before its n-th write, the run leaves whole lines (journal line,
// open item, the line's new number and cleared mark together); the next
// run posts just the rest, every line once.
TEST_F(WiederBuchung, KilledAtEveryWriteTheNextRunPostsOnlyTheRest) {
  ASSERT_EQ(last({kKopf, "Wie_Ein(-7), STDBU->(DBGOTOP()), STDBU->MERKER"}), "\"J\"") << output_;
  std::filesystem::copy(path("QX5"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  const std::vector<std::string> texte = {kKopf, lauf("KFZ")};
  const std::string ganzJournal =
      "\"4200>70001 595.00 KFZ-01 KFZ-01 FZ-01 Kfz-Leasing|Transporter;4200>1200 250.00 KFZ-02   Kfz-Steuer|;\"";
  killVersuche(path("QX5"), path("VORLAGE"), texte, 400, [&] {
    auto r = eval({kKopf, kJournalWie, kPosten, kZeilen});
    EXPECT_EQ(r.size(), 4u) << output_;
    if (r.size() != 4) return false;
    // each journal line whole with its open item; a line stamped only
    // once posted (a posted one may wait for its stamp)
    const bool leasing = r[1].find("KFZ-01") != std::string::npos, steuer = r[1].find("KFZ-02") != std::string::npos;
    EXPECT_EQ(r[2].find("KFZ-01") != std::string::npos, leasing) << r[2];
    if (!leasing) {
      EXPECT_EQ(r[3].find("KFZ-01/"), std::string::npos) << r[3];
    }
    if (!steuer) {
      EXPECT_EQ(r[3].find("KFZ-02/"), std::string::npos) << r[3];
    }
    const bool ganz = r[1] == ganzJournal && r[3] == "\" KFZ-01/202403; KFZ-02/202403;\"";
    // the next run finishes the rest
    auto n = eval({kKopf, ganz ? std::string("0") : lauf("KFZ"), kJournalWie, kPosten, kZeilen});
    EXPECT_EQ(n.size(), 5u) << output_;
    if (n.size() != 5) return false;
    EXPECT_EQ(n[2], ganzJournal) << output_;
    EXPECT_EQ(n[3], "\"KR70001 KFZ-01 595.00;\"");
    EXPECT_EQ(n[4], "\" KFZ-01/202403; KFZ-02/202403;\"");
    return ganz;
  });
}

}  // namespace
}  // namespace qx::fibu::test
