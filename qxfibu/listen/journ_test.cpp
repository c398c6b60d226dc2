// The journal on the demo's two companies (bookings posted through buchAdd
// in FIRMA1 2025/01, one booking written into FIRMA2's 2025/01): the two-line
// journal with a start amount in the order of gathering, balanced by hledger
// from a python3-dbfread export; the entry journal with the payment codes of
// an open and a settled item; the booking filter; a consolidation entry that
// names no company; Esc.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/os/os_testutil.h"
#include "qxfibu/firma/firma_testutil.h"
#include "qxfibu/listen/buchung_testutil.h"
#include "qxfibu/listen/journ.h"

namespace qx::fibu::listen {
namespace {

// Both posting lists run this step before OPENPERIODE and the first journBuche, since the later
// steps assign to and read variables that have to exist by then.
constexpr const char* kJournVariablen = test::kListenBuchVariablen;

// Builds the text of one evaluation step; nothing is posted until eval runs it. The arguments go
// between single quotes unescaped, so a text with an apostrophe would end its string early.
std::string journBuche(const char* art, const char* beleg, const char* datum, const char* stSH, const char* soll,
                       const char* haben, double betrag, const char* schl, double steuer, const char* text,
                       const char* rechnung = "") {
  // The voucher variables are assigned before buchAdd in the same step, and cRechNr even when it
  // is empty, so no booking inherits the invoice number of the one before it. std::to_string
  // writes a decimal point and six places: 119 becomes 119.000000.
  return std::string("cBelNr := '") + beleg + "', cBelDat := '" + datum + "', cStSH := '" + stSH + "', cRechNr := '" +
         rechnung + "', buchAdd('" + art + "', '" + soll + "', '" + haben + "', " + std::to_string(betrag) + ", '" +
         schl + "', " + std::to_string(steuer) + ", '" + text + "', '', 0)";
}

// B-1 is posted before B-2 although its voucher date is later (15 against 10 January), so a
// journal sorted by date would differ from one in the order of gathering. The second company's
// booking is appended straight to its period table without buchAdd, and it alone carries an
// invoice number, R-N1, which the credit line has to show.
const std::vector<std::string> kJournFirmen = {
    kJournVariablen, "cPeriode := '202501', OPENPERIODE(2025, 1)",
    journBuche("SA", "B-1", "20250115", "S", "4200", "1200", 119, "9", 19, "Miete"),
    journBuche("SA", "B-2", "20250110", " ", "1200", "8400", 50, "", 0, "Einnahme"), "CLOSEPERIODE()",
    "cDirPeriode := 'R:\\QX5\\FIRMA2\\202501\\', opendbf('QXBUCH', 'B2'), B2->(DBAPPEND()), B2->ART := 'SA', "
    "B2->SACHBE := '002', B2->EIN_DAT := '20250120', B2->EIN_UHR := '100000', B2->PERIODE := '202501', "
    "B2->BEL_NR := 'N-1', B2->BEL_DAT := '20250120', B2->SOLL := '1200', B2->HABEN := '8400', B2->BETRAG := 80, "
    "B2->BUCH_TEXT := 'Nordlicht', B2->RECH_NR := 'R-N1', B2->(DBCOMMIT()), closedbf('B2')"};

// Prepares the remembered selection that the run starts from, so it has to be evaluated before
// lauf. The argument is spliced in as source text, not as a value: it must be empty or start with
// " + ", and each entry in it has to end with CHR(13) + CHR(10).
std::string journGedaechtnis(const std::string& werte) {
  return "INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'PERIODE-VON = \"2025/01\"' + CHR(13) + CHR(10) + "
         "'PERIODE-BIS = \"2025/01\"' + CHR(13) + CHR(10)" + werte + "), 'QXLISTEJOURNAL.DBI')";
}

// The lines of the journal's intermediate table left in the temp folder.
constexpr const char* kJournZeilen =
    "aR := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'JOURNAL', 'ZW', .T.), ZW->(DBEVAL({|| AADD(aR, PERIODE + '|' + "
    "LTRIM(POS) + '|' + TRIM(BELEGNR) + '|' + TRIM(KONTO) + '|' + TRIM(GKONTO) + '|' + LTRIM(STR(SOLL, 12, 2)) + '/' + "
    "LTRIM(STR(HABEN, 12, 2)) + '|' + TRIM(ST) + '|' + TRIM(ST_SCHL) + '|' + LTRIM(STR(ST_BETRAG, 12, 2)) + '|' + "
    "TRIM(BUCH_TEXT))})), ZW->(DBCLOSEAREA()), aR";

// Each row is booked against the one account gegen, so gegen ends at zero exactly when debits and
// credits are equal over the whole table. The start amount's rows have neither date nor account
// and get substitutes, because hledger needs both. The switch -E keeps accounts with a zero
// balance in the output; without it gegen and anfang would vanish just when they balance. The tax
// column is not exported.
constexpr const char* kJournHledger = R"PY(
import csv, subprocess, sys
from dbfread import DBF
temp = sys.argv[1]
with open(temp + '/journal.csv', 'w', newline='') as f:
    w = csv.writer(f)
    w.writerow(['DATUM', 'KONTO', 'SOLL', 'HABEN'])
    for r in DBF(temp + '/JOURNAL.DBF', encoding='cp850'):
        d = r['BELEGDAT'].strip() or '01.01.2025'
        w.writerow([d, r['KONTO'].strip() or 'anfang', '%.2f' % r['SOLL'], '%.2f' % r['HABEN']])
with open(temp + '/journal.rules', 'w') as f:
    f.write('skip 1\nfields date, account1, amount-in, amount-out\ndate-format %d.%m.%Y\naccount2 gegen\n')
out = subprocess.run(['hledger', '-f', temp + '/journal.csv', '--rules-file', temp + '/journal.rules',
                      'bal', '--flat', '-E', '-O', 'csv'], capture_output=True, text=True)
print(out.stdout.replace('\n', ' '), out.stderr.strip())
)PY";

class Journ : public fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo> {
 protected:
  // Returns one step that sets the run's variables, queues the mask input and only then calls
  // ListeJOURN_Druck, which uses that input up while it runs. The parameter schritte is inserted
  // as an array literal, so it brings its own braces, as in {27}.
  std::string lauf(const char* variante, int taste, const std::string& schritte) {
    return std::string("nJOURNWahl := ") + std::to_string(taste) + ", cJOURNNr := '" + variante +
           "', aJOURNINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEJOURNAL.INI'), cJournAusgabe := "
           "'DATEI', GuiTestScript(" + schritte + "), ListeJOURN_Druck()";
  }
  std::string pdf(const std::string& name) {
    // The switch -layout keeps the columns of a line side by side, and 2>&1 puts an error of
    // pdftotext into the text that a failed expectation prints.
    return os::test::shellOutput("pdftotext -layout '" + path("QX5/TEMP/" + name).string() + "' - 2>&1");
  }
};

// Field 14 of the journal mask is the order (0: as gathered), 15 the start
// amount.
constexpr const char* kOrdnungUndStart =
    "{13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, '0', 13, '500', {'CLICK', 'Speichern'}, 13}";

TEST_F(Journ, TheTwoLineJournalOfTwoCompaniesBalancesWithItsStartAmount) {
  // A copy, because the shared list is const and this test appends its own steps.
  auto t = kJournFirmen;
  // Entry 3 of the list is 7, a number without a company here; the run has to report it and still
  // print companies 1 and 2.
  t.push_back(journGedaechtnis(" + 'DOPPELZEILIG = \"J\"' + CHR(13) + CHR(10) + 'KONSOLDIERT = {1, 2, 7}' + CHR(13) + CHR(10)"));
  // Thirteen Enters pass fields 1 to 13, then '0' goes into field 14 and '500' into field 15. The
  // 500 comes back as the first two lines of the table, once as debit and once as credit.
  t.push_back(lauf("02", -5, kOrdnungUndStart));
  t.push_back(kJournZeilen);
  t.push_back("GuiTestLog()");
  t.push_back("INIFind(INIRead('QXLISTEJOURNAL.DBI'), 'WERTE', 'DOPPELZEILIG')");
  const auto l = eval(t);
  // The results are read from the end of the list, so setup steps can be added in front without
  // moving them. The assertion comes first because size() is unsigned and a short list would wrap
  // the index.
  ASSERT_GE(l.size(), 3u) << output_;
  // The start amount first; company by company, each booking a debit line
  // (tax with it when the tax is on the debit side) and a credit line with
  // the invoice number and the second text.
  EXPECT_EQ(l[l.size() - 3],
            "{\"  /  |1||||500.00/0.00|||0.00|Anfang\",\"  /  |2||||0.00/500.00|||0.00|\","
            "\"01/25|3|B-1|4200|1200|119.00/0.00|9|9|19.00|Miete\",\"01/25|4||1200|4200|0.00/119.00|||0.00|\","
            "\"01/25|5|B-2|1200|8400|50.00/0.00|||0.00|Einnahme\",\"01/25|6||8400|1200|0.00/50.00|||0.00|\","
            "\"01/25|7|N-1|1200|8400|80.00/0.00|||0.00|Nordlicht\",\"01/25|8|R-N1|8400|1200|0.00/80.00|||0.00|\"}")
      << output_;
  // The message names the position in the list, counted from 1, and not the value 7 found there.
  EXPECT_EQ(l[l.size() - 2], "{\"Journal\",\"Journal/Erfassungsjornal\",\"QxMsgBox: Konsolidierung: Eintrag 3 nennt "
                             "keine Firma - uebergangen.\"}")
      << output_;
  // The two-line setting is still in the selection file after the run.
  EXPECT_EQ(l.back(), "\"J\"") << output_;

  const std::string p = pdf("JOURNAL.PDF");
  for (const char* z : {"Journal (Konsolidierung)", "Perioden 2025/01-2025/01", "zweizeilig", "Anfang", "Nordlicht",
                        "R-N1", "15.01.2025"})
    EXPECT_NE(p.find(z), std::string::npos) << z << "\n" << p;

  // The stream is a temporary that closes at the end of this statement, so the script is
  // completely on disk before python3 starts.
  std::ofstream(path("journal.py")) << kJournHledger;
  const std::string h = os::test::shellOutput("/usr/bin/python3 '" + path("journal.py").string() + "' '" +
                                              path("QX5/TEMP").string() + "' 2>&1");
  // Account 1200 is credited 119 and debited 50 and 80, which leaves 11.00; 8400 is credited 50
  // and 80, hence -130.00. The start amount cancels itself: 500 - 500 = 0.
  for (const char* z : {"\"gegen\",\"0\"", "\"1200\",\"11.00\"", "\"4200\",\"119.00\"", "\"8400\",\"-130.00\"",
                        "\"anfang\",\"0\""})
    EXPECT_NE(h.find(z), std::string::npos) << z << "\n" << h;
}

// The entry journal prints the booking copy itself: every field of the
// journal and the payment code of the open item (open in QXRECH, settled
// in QXALTR, a number given without its padding).
TEST_F(Journ, TheEntryJournalCarriesThePaymentCodesOfOpenAndSettledItems) {
  // Both items are stored before the run that looks them up: RE-7 only in the open table, RE-8
  // only in the settled one. S-1 has a kind without an open item. The last step opens the two
  // tables again under the aliases that ListeJourn_zkode reads, to call it directly.
  const auto l = eval(
      {"RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->NUMMER := 'RE-7', RECH->KONTONR := '10000', "
       "RECH->ZKODE := 'Z01', RECH->(DBCOMMIT(), DBUNLOCK())",
       "ALTR->(DBAPPEND()), ALTR->ART := 'D', ALTR->FART := 'R', ALTR->NUMMER := 'RE-8', ALTR->KONTONR := '10000', "
       "ALTR->ZKODE := 'Z02', ALTR->(DBCOMMIT(), DBUNLOCK())",
       kJournVariablen, "cPeriode := '202501', OPENPERIODE(2025, 1)",
       journBuche("DR", "R-7", "20250103", " ", "10000", "8400", 100, "", 0, "Rechnung", "RE-7"),
       journBuche("DU", "Z-8", "20250104", " ", "1200", "10000", 60, "", 0, "Zahlung", "RE-8"),
       journBuche("SA", "S-1", "20250105", " ", "4200", "1200", 5, "", 0, "Sonst"), "CLOSEPERIODE()",
       journGedaechtnis(""), lauf("03", -5, "{{'CLICK', 'Speichern'}}"),
       "aR := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'ZWIBUCH', 'ZB', .T.), ZB->(DBEVAL({|| AADD(aR, TRIM(BEL_NR) + ':' + "
       "ZKODE)})), ZB->(DBCLOSEAREA()), aR",
       "FILE(cQXTemp + 'JOURNAL.DBF')", "GuiTestLog()",
       "opendbf('QXRECH', 'ZWIRECH'), opendbf('QXALTR', 'ZWIALTR'), "
       "ListeJourn_zkode('DR', 'RE-7') + ListeJourn_zkode('DY', 'RE-8') + '|' + ListeJourn_zkode('SA', 'RE-7') + '|'"});
  ASSERT_GE(l.size(), 4u) << output_;
  // ZKODE is collected without TRIM, so the three blanks of S-1 are part of the comparison.
  EXPECT_EQ(l[l.size() - 4], "{\"R-7:Z01\",\"Z-8:Z02\",\"S-1:   \"}") << output_;
  EXPECT_EQ(l[l.size() - 3], ".f.") << output_;
  EXPECT_EQ(l[l.size() - 2], "{\"Erfassungsjournall\",\"Journal/Erfassungsjornal\"}") << output_;
  // A credit note of RE-8 is looked up under G: none.
  EXPECT_EQ(l.back(), "\"Z01   |   |\"") << output_;
  const std::string p = pdf("ERFJOURNAL.PDF");
  for (const char* z : {"Erfassungsjournal", "Z01", "Z02", "Zahlung"})
    EXPECT_NE(p.find(z), std::string::npos) << z << "\n" << p;
}

// Key 27 is Esc, given as the only input. Neither the booking copy nor the selection file may
// exist afterwards, and TYPE gives "U" for an undefined expression, so no progress entry is left
// either.
TEST_F(Journ, EscGathersAndRemembersNothing) {
  const auto l = eval({lauf("01", -5, "{27}"), "FILE(cQXTemp + 'ZWIBUCH.DBF')", "FILE('QXLISTEJOURNAL.DBI')",
                       "TYPE('aQxProgress[1][1]')"});
  ASSERT_GE(l.size(), 3u) << output_;
  EXPECT_EQ(l[l.size() - 3], ".f.") << output_;
  EXPECT_EQ(l[l.size() - 2], ".f.") << output_;
  EXPECT_EQ(l.back(), "\"U\"") << output_;
}

TEST(JournFilter, ClerksAndBookingTypesAreWholeEntriesAndAnAccountOnEitherSide) {
  JournAuswahl s;
  s.periode = "202501";
  // Most values carry the trailing blanks of fixed-width table fields. The entry date (10 January)
  // and the voucher date (5 January) differ, so the voucher date case, which ends on the 5th,
  // fails if the two are mixed up; it also shows that the upper bound is inclusive.
  const JournBuchung b{"4200   ", "1200   ", "202501", "20250110", "20250105", "B-1", "ER ", "05   ", "100     "};
  // The setter is a plain function pointer, so the lambdas in the table cannot capture anything.
  // The values "0", "5" and "E" are parts of "05" and "ER", which a plain substring search would
  // wrongly accept.
  struct Fall {
    const char* name;
    void (*setze)(JournAuswahl&);
    JournBuchung b;
    bool nimmt;
  } faelle[] = {
      {"all", [](JournAuswahl&) {}, b, true},
      {"blanked", [](JournAuswahl&) {}, {"", "", "202501", "", "", "", "", "", ""}, false},
      {"other period", [](JournAuswahl&) {}, {"4200", "1200", "202412", "", "", "", "", "", ""}, false},
      {"clerk 05", [](JournAuswahl& a) { a.sachb = "01,05"; }, b, true},
      {"clerk 0 is not 05", [](JournAuswahl& a) { a.sachb = "0,1"; }, b, false},
      {"clerk 5 is not 05", [](JournAuswahl& a) { a.sachb = "01,5"; }, b, false},
      {"clerk with blanks", [](JournAuswahl& a) { a.sachb = "01, 05 "; }, b, true},
      {"type ER", [](JournAuswahl& a) { a.buchArten = "AR,ER"; }, b, true},
      {"type E", [](JournAuswahl& a) { a.buchArten = "AR,E"; }, b, false},
      {"credit in range", [](JournAuswahl& a) { a.ktoVon = "1000"; a.ktoBis = "1999"; }, b, true},
      {"neither in range", [](JournAuswahl& a) { a.ktoVon = "8000"; a.ktoBis = "8999"; }, b, false},
      {"entry date", [](JournAuswahl& a) { a.vonDatum = "20250111"; a.bisDatum = "20250131"; }, b, false},
      {"voucher date", [](JournAuswahl& a) { a.vonBelDat = "20250101"; a.bisBelDat = "20250105"; }, b, true},
      {"voucher number", [](JournAuswahl& a) { a.vonBelNr = "C"; a.bisBelNr = "C"; }, b, false},
      {"cost centre", [](JournAuswahl& a) { a.kst = "100     "; }, b, true},
      {"other cost centre", [](JournAuswahl& a) { a.kst = "200     "; }, b, false},
  };
  for (const Fall& f : faelle) {
    // A fresh copy for each case, so a condition set by one does not narrow the next; the period
    // 202501 stays in force throughout.
    JournAuswahl a = s;
    f.setze(a);
    EXPECT_EQ(journBuchungNehmen(a, f.b), f.nimmt) << f.name;
  }
}

}  // namespace
}  // namespace qx::fibu::listen
