// The open items of ledger accounts through the journal writer on the demo
// company: the list text, a line per listed side, the automatic matching of
// an item of the other side with exactly the amount (archived to QXALTOP),
// no item for a sides text with "-", the empty list's display line, a list
// changed in another instance.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/kasse/opsach_testutil.h"

namespace qx::fibu::test {
namespace {

using OpSach = OhneBuchungen<FibuDemo>;

TEST_F(OpSach, TheListTextNamesEachAccountWithItsMarkers) {
  auto r = eval({opKonto("1590", "I", " H"), opKonto("1591", " ", "S"), opKonto("", "I", "S"), "OPSACH_LOAD()",
                 "DBSELECTAREA('KTO'), INFO->(DBSETORDER(2), DBGOTO(3)), OPSACH_LOAD(), ALIAS() + STR(INFO->(RECNO())) + "
                 "STR(INFO->(INDEXORD()))"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[3], "\"1590   -I,1590   -AH,1591   - ,1591   -AS,\"") << output_;
  EXPECT_EQ(r[4], "\"KTO         3         2\"");
}

TEST_F(OpSach, EachListedSideBecomesAnOpenItem) {
  auto r = eval({kBuchen + std::string(", ") + sachKonto("1591", "Verrechnungskonto Durchlaufende Posten", "B"), opKonto("1590", " ", ""), opKonto("1591", " ", ""),
                 // a listed and an unlisted account; two listed accounts; none listed
                 "cBelNr := 'A-1', buchAdd('SA', '1590', '1200', 100, '', 0, 'x', '', 0)",
                 "cBelNr := 'A-2', buchAdd('SA', '1591', '1590', 40, '', 0, 'x', '', 0)",
                 "cBelNr := 'A-3', buchAdd('SA', '1000', '1200', 7, '', 0, 'x', '', 0)",
                 // a sides text with "-" leaves the hook out
                 "cBelNr := 'A-4', buchAdd('SA', '1590', '1200', 9, '', 0, 'x', '', 0, 'SH-')", kOpOffen});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[7], "\"1590S1200 100.00 202403    1A-1;1590H1591 40.00 202403    2A-2;1591S1590 40.00 202403    2A-2;\"")
      << output_;
}

// Account 1590 matches debit postings: an open credit item of exactly the
// amount is archived and the new line makes none; no tolerance; a line of 0
// is refused by the posting and makes no item; a credit posting is not
// matched.
TEST_F(OpSach, ADebitPostingMatchesTheOpenCreditItemOfItsAmount) {
  auto r = eval({kBuchen, opKonto("1590", " ", "S"),
                 "cBelNr := 'H-1', buchAdd('SA', '1200', '1590', 100, '', 0, 'x', '', 0)",
                 "cBelNr := 'H-2', buchAdd('SA', '1200', '1590', 99.99, '', 0, 'x', '', 0)",
                 "cBelNr := 'H-3', buchAdd('SA', '1200', '1590', 0, '', 0, 'x', '', 0)",
                 "cBelNr := 'S-1', buchAdd('SA', '1590', '1200', 100, '', 0, 'x', '', 0)",
                 "cBelNr := 'S-2', buchAdd('SA', '1590', '1200', 100, '', 0, 'x', '', 0)",
                 "cBelNr := 'S-3', buchAdd('SA', '1590', '1200', 0, '', 0, 'x', '', 0)", kOpOffen, kOpArchiv});
  ASSERT_EQ(r.size(), 10u) << output_;
  EXPECT_EQ(r[4], ".f.") << output_;
  EXPECT_EQ(r[7], ".f.") << output_;
  EXPECT_EQ(r[8], "\"1590H1200 99.99 202403    2H-2;1590S1200 100.00 202403    4S-2;\"") << output_;
  EXPECT_EQ(r[9], "\"1590H 100.00    1[     ];\"") << output_;
}

// The archive is open only while a match is written: after a match
// through the journal writer and after one made by name it is closed.
TEST_F(OpSach, TheArchiveIsClosedAgainOnceAMatchIsWritten) {
  auto r = eval({kBuchen, opKonto("1590", " ", "S"),
                 "cBelNr := 'H-1', buchAdd('SA', '1200', '1590', 100, '', 0, 'x', '', 0)",
                 "cBelNr := 'H-2', buchAdd('SA', '1200', '1590', 50, '', 0, 'x', '', 0)",
                 "cBelNr := 'S-1', buchAdd('SA', '1590', '1200', 100, '', 0, 'x', '', 0), SELECT('ALTOP')",
                 "cBelNr := 'S-2', buchAdd('SA', '1590', '1200', 50, '', 0, 'x', '', 0, 'SH-')",
                 "BUCH->(DBSETORDER(0), DBGOTO(LASTREC())), OpSach_buch(), SELECT('ALTOP')", kOpOffen, kOpArchiv});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[4], "0") << output_;
  EXPECT_EQ(r[6], "0") << output_;
  EXPECT_EQ(r[7], "\"\"") << output_;
  EXPECT_EQ(r[8], "\"1590H 100.00    1[     ];1590H 50.00    2[     ];\"") << output_;
}

// Two candidates and no confirmed choice (the demo has no choice window
// yet): the new line stays an open item and nothing is archived.
TEST_F(OpSach, TwoCandidatesWithoutAChoiceArchiveNothing) {
  auto r = eval({kBuchen, opKonto("1590", " ", "S"), "buchAdd('SA', '1200', '1590', 50, '', 0, 'x', '', 0)",
                 "buchAdd('SA', '1200', '1590', 50, '', 0, 'x', '', 0)",
                 "buchAdd('SA', '1590', '1200', 50, '', 0, 'x', '', 0)",
                 "OP->(DBGOTOP(), cN := '', DBEVAL({|| cN := cN + S_H}, {|| !EMPTY(KONTONR)})), cN", kOpArchiv});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[5], "\"HHS\"") << output_;
  EXPECT_EQ(r[6], "\"\"") << output_;
}

// Without any open-item ledger account every posting says so in the display
// box and makes no item.
TEST_F(OpSach, NoListedAccountSaysSoAndMakesNothing) {
  // with the error channel, where the display box writes headless
  std::string out;
  qxeval({kBuchen, "INFO->(DBSEEK('OP'), RLOCK(), delsatz(), DBUNLOCK())",
          "buchAdd('SA', '1590', '1200', 100, '', 0, 'x', '', 0)", kOpOffen},
         out, {.mitFehlern = true});
  EXPECT_NE(out.find("\n\"\"\n"), std::string::npos) << out;
  EXPECT_NE(out.find("FEHLER OPSACHKONTO"), std::string::npos) << out;
}

// The list changes in another instance (its record and the list file): the
// next posting here, a second on, follows it.
TEST_F(OpSach, AListChangedElsewhereIsReadAgain) {
  auto r = eval({kBuchen + std::string(", ") + sachKonto("1591", "Verrechnungskonto Durchlaufende Posten", "B"), opKonto("1590", " ", ""),
                 "buchAdd('SA', '1591', '1200', 1, '', 0, 'x', '', 0)",
                 opKonto("1591", " ", ""), "QxStrfile('neu', cQXLaufwerk + cQXVerzeichniss + 'QXOPSACH.TXT', .F.)",
                 "SLEEP(110), buchAdd('SA', '1591', '1200', 2, '', 0, 'x', '', 0)", kOpOffen});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[6], "\"1591S1200 2.00 202403    2B-1;\"") << output_;
}

// The open item of a listed side goes with its journal line: a posting
// killed before its n-th write (QX_TEST_KILL_AT_WRITE) leaves, once the
// period is opened again, the line with its one open item, or neither.
TEST_F(OpSach, KilledAtEveryWriteTheLineAndItsOpenItemStandTogether) {
  auto r = eval({kBuchen, opKonto("1590", " ", "")});
  ASSERT_EQ(r.size(), 2u) << output_;
  std::filesystem::copy(path("QX5"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  const std::vector<std::string> buchung = {kBuchen, "cBelNr := 'A-1', buchAdd('SA', '1590', '1200', 100, '', 0, 'x', '', 0)"};
  const std::vector<std::string> danach = {
      kBuchen, kOpOffen,
      "nJ := 0, BUCH->(DBSETORDER(0), DBEVAL({|| nJ := nJ + IF(DELETED() .OR. EMPTY(SOLL), 0, 1)})), LTRIM(STR(nJ))"};
  killVersuche(path("QX5"), path("VORLAGE"), buchung, 200, [&] {
    r = eval(danach);
    EXPECT_EQ(r.size(), 3u) << output_;
    if (r.size() != 3) return false;
    if (r[2] == "\"1\"") {
      EXPECT_EQ(r[1], "\"1590S1200 100.00 202403    1A-1;\"") << output_;
      return true;
    }
    EXPECT_EQ(r[2], "\"0\"") << output_;
    EXPECT_EQ(r[1], "\"\"") << output_;
    return false;
  });
}

// A debit posting on an account with automatic matching moves the credit
// item of its amount into QXALTOP: killed before its n-th write
// (QX_TEST_KILL_AT_WRITE), the next program finds the line with its match
// done (the item archived once, blanked in OP, no item of its own) or
// neither (the item open, nothing archived).
TEST_F(OpSach, KilledAtEveryWriteTheLineAndItsMatchStandTogether) {
  auto r = eval({kBuchen, opKonto("1590", " ", "S"), "cBelNr := 'H-1', buchAdd('SA', '1200', '1590', 100, '', 0, 'x', '', 0)"});
  ASSERT_EQ(r.size(), 3u) << output_;
  std::filesystem::copy(path("QX5"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  const std::vector<std::string> buchung = {kBuchen, "cBelNr := 'S-1', buchAdd('SA', '1590', '1200', 100, '', 0, 'x', '', 0)"};
  const std::vector<std::string> danach = {
      kBuchen, kOpOffen, kOpArchiv,
      "nJ := 0, BUCH->(DBSETORDER(0), DBEVAL({|| nJ := nJ + IF(DELETED() .OR. EMPTY(SOLL), 0, 1)})), LTRIM(STR(nJ))",
      "nB := 0, OP->(DBSETORDER(0), DBEVAL({|| nB := nB + IF(EMPTY(KONTONR), 1, 0)}), DBSETORDER(1)), LTRIM(STR(nB))"};
  killVersuche(path("QX5"), path("VORLAGE"), buchung, 300, [&] {
    r = eval(danach);
    EXPECT_EQ(r.size(), 5u) << output_;
    if (r.size() != 5) return false;
    if (r[3] == "\"2\"") {
      EXPECT_EQ(r[1], "\"\"") << output_;
      EXPECT_EQ(r[2], "\"1590H 100.00    1[     ];\"") << output_;
      EXPECT_EQ(r[4], "\"1\"") << output_;  // the matched item, blanked
      return true;
    }
    EXPECT_EQ(r[3], "\"1\"") << output_;
    EXPECT_EQ(r[1], "\"1590H1200 100.00 202403    1H-1;\"") << output_;
    EXPECT_EQ(r[2], "\"\"") << output_;
    EXPECT_EQ(r[4], "\"0\"") << output_;
    return false;
  });
}

// Called by name on a line booked without the hook (sides with "-"), the
// hook's match is a unit of its own referring to the line: killed before
// its n-th write (QX_TEST_KILL_AT_WRITE), the next program finds the item
// archived once and blanked in OP, or open and not archived.
TEST_F(OpSach, ByNameKilledAtEveryWriteTheMatchIsMadeWholeOrNotAtAll) {
  auto r = eval({kBuchen, opKonto("1590", " ", "S"), "cBelNr := 'H-1', buchAdd('SA', '1200', '1590', 100, '', 0, 'x', '', 0)",
                 "cBelNr := 'S-1', buchAdd('SA', '1590', '1200', 100, '', 0, 'x', '', 0, 'SH-')", kOpOffen});
  ASSERT_EQ(r.size(), 5u) << output_;
  ASSERT_EQ(r[4], "\"1590H1200 100.00 202403    1H-1;\"") << output_;
  std::filesystem::copy(path("QX5"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  const std::vector<std::string> aufruf = {kBuchen, "BUCH->(DBSETORDER(0), DBGOTO(LASTREC())), OpSach_buch()"};
  const std::vector<std::string> danach = {
      kBuchen, kOpOffen, kOpArchiv,
      "nB := 0, OP->(DBSETORDER(0), DBEVAL({|| nB := nB + IF(EMPTY(KONTONR), 1, 0)}), DBSETORDER(1)), LTRIM(STR(nB))"};
  killVersuche(path("QX5"), path("VORLAGE"), aufruf, 200, [&] {
    r = eval(danach);
    EXPECT_EQ(r.size(), 4u) << output_;
    if (r.size() != 4) return false;
    if (r[1] == "\"\"") {
      EXPECT_EQ(r[2], "\"1590H 100.00    1[     ];\"") << output_;
      EXPECT_EQ(r[3], "\"1\"") << output_;
      return true;
    }
    EXPECT_EQ(r[1], "\"1590H1200 100.00 202403    1H-1;\"") << output_;
    EXPECT_EQ(r[2], "\"\"") << output_;
    EXPECT_EQ(r[3], "\"0\"") << output_;
    return false;
  });
}

// The whole bytes of a file.
std::string lesen(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
std::uint32_t wort(const std::string& d, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v * 256 + static_cast<unsigned char>(d[at + static_cast<std::size_t>(i)]);
  return v;
}

// A kill can stop the write of the open item's values at a page boundary:
// the bytes before it are the new ones, those after it still the blank
// record the append wrote.  Once the period is opened again the item is
// whole, once, with its keys, and no second item is added.
TEST_F(OpSach, AnOpenItemCutAtAPageBoundaryIsWrittenAgain) {
  // 40 items first: the 41st record of QXOPSACH.DBF crosses the file's first page boundary
  std::vector<std::string> vorher = {kBuchen, opKonto("1590", " ", "")};
  for (int i = 1; i <= 40; ++i)
    vorher.push_back("cBelNr := 'V-" + std::to_string(i) + "', buchAdd('SA', '1590', '1200', 1, '', 0, 'x', '', 0)");
  ASSERT_EQ(eval(vorher).size(), vorher.size()) << output_;
  std::filesystem::copy(path("QX5"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  auto zurueck = [&] {
    std::filesystem::remove_all(path("QX5"));
    std::filesystem::copy(path("VORLAGE"), path("QX5"), std::filesystem::copy_options::recursive);
  };
  const std::vector<std::string> buchung = {kBuchen, "cBelNr := 'A-1', buchAdd('SA', '1590', '1200', 100, '', 0, 'x', '', 0)"};
  const std::filesystem::path datei = path("QX5/FIRMA1/QXOPSACH.DBF");
  std::string out;
  ASSERT_EQ(qxeval(buchung, out), 0) << out;
  const std::string ganz = lesen(datei);
  const std::size_t kopf = wort(ganz, 8, 2), laenge = wort(ganz, 10, 2);
  ASSERT_EQ(wort(ganz, 4, 4), 41u);
  const std::size_t anfang = kopf + 40 * laenge, grenze = (anfang / 4096 + 1) * 4096;
  ASSERT_LT(grenze, anfang + laenge) << "record 41 lies inside one page";
  const std::string satz = ganz.substr(anfang, laenge);

  // the kill after the item's blank append, before its values
  bool gefunden = false;
  for (int n = 1; n < 200 && !gefunden; ++n) {
    zurueck();
    if (qxeval(buchung, out, {.umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}}) != 137) break;
    const std::string d = lesen(datei);
    gefunden = wort(d, 4, 4) == 41 && d.size() >= anfang + laenge &&
               d.substr(anfang, laenge).find_first_not_of(' ') == std::string::npos;
  }
  ASSERT_TRUE(gefunden) << "no kill left the item's record blank";
  {
    // ... and its values written up to the page's end
    std::fstream f(datei, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(anfang));
    f.write(satz.data(), static_cast<std::streamsize>(grenze - anfang));
  }
  const auto r = eval({kBuchen, kOpOffen,
                       "nA := 0, nB := 0, OP->(DBSETORDER(1), DBGOTOP(), DBEVAL({|| nA := nA + 1}), DBSETORDER(2), "
                       "DBGOTOP(), DBEVAL({|| nB := nB + 1}), DBSETORDER(1)), STR(OP->(LASTREC()), 3) + STR(nA, 3) + STR(nB, 3)",
                       "OP->(DBSETORDER(2), DBSEEK('   41'), DBSETORDER(1)), OP->(RECNO())"});
  ASSERT_EQ(r.size(), 4u) << output_;
  std::string erwartet;
  for (int i = 1; i <= 40; ++i) {
    const std::string nr = std::to_string(i);
    erwartet += "1590S1200 1.00 202403" + std::string(5 - nr.size(), ' ') + nr + "V-" + nr + ";";
  }
  EXPECT_EQ(r[1], "\"" + erwartet + "1590S1200 100.00 202403   41A-1;\"") << output_;
  EXPECT_EQ(r[2], "\" 41 41 41\"") << output_;
  EXPECT_EQ(r[3], "41") << output_;
  EXPECT_EQ(lesen(datei).substr(anfang, laenge), satz);
}

// The same for the change that blanks a matched item: the kill stops it
// at a page boundary (blanks before it, the item's values after it).  Once
// the period is opened again the item is blank and archived once.
TEST_F(OpSach, AMatchedItemBlankedOnlyUpToAPageBoundaryIsBlankedWhole) {
  // 41 credit items on 1590 (matching on debit postings only): the 41st,
  // of 100.00, crosses the file's first page boundary
  std::vector<std::string> vorher = {kBuchen, opKonto("1590", " ", "S")};
  for (int i = 1; i <= 41; ++i)
    vorher.push_back("cBelNr := 'V-" + std::to_string(i) + "', buchAdd('SA', '1200', '1590', " +
                     (i == 41 ? std::string("100") : std::to_string(i)) + ", '', 0, 'x', '', 0)");
  ASSERT_EQ(eval(vorher).size(), vorher.size()) << output_;
  std::filesystem::copy(path("QX5"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  const std::filesystem::path datei = path("QX5/FIRMA1/QXOPSACH.DBF"), archiv = path("QX5/FIRMA1/QXALTOP.DBF");
  const std::string vor = lesen(datei);
  const std::size_t kopf = wort(vor, 8, 2), laenge = wort(vor, 10, 2);
  ASSERT_EQ(wort(vor, 4, 4), 41u);
  const std::size_t anfang = kopf + 40 * laenge, grenze = (anfang / 4096 + 1) * 4096;
  ASSERT_LT(grenze, anfang + laenge) << "record 41 lies inside one page";
  const std::string satz = vor.substr(anfang, laenge), blank = std::string(laenge, ' ');
  ASSERT_NE(satz, blank);

  // the item as the uninterrupted booking leaves it
  const std::vector<std::string> buchung = {kBuchen, "cBelNr := 'S-1', buchAdd('SA', '1590', '1200', 100, '', 0, 'x', '', 0)"};
  std::string ganz;
  {
    std::string out;
    ASSERT_EQ(qxeval(buchung, out), 0) << out;
    ganz = lesen(datei).substr(anfang, laenge);
    ASSERT_NE(ganz, satz);
  }
  // the kill after the item's copy into QXALTOP, before its blanking
  bool gefunden = false;
  for (int n = 1; n < 300 && !gefunden; ++n) {
    std::filesystem::remove_all(path("QX5"));
    std::filesystem::copy(path("VORLAGE"), path("QX5"), std::filesystem::copy_options::recursive);
    std::string out;
    if (qxeval(buchung, out, {.umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}}) != 137) break;
    const std::string a = lesen(archiv), d = lesen(datei);
    if (a.size() < 12 || wort(a, 4, 4) != 1) continue;
    const std::size_t aKopf = wort(a, 8, 2), aLaenge = wort(a, 10, 2);
    gefunden = a.size() >= aKopf + aLaenge && a.substr(aKopf + 1, aLaenge - 1).find_first_not_of(' ') != std::string::npos &&
               d.substr(anfang, laenge) == satz;
  }
  ASSERT_TRUE(gefunden) << "no kill came between the item's copy and its blanking";
  {
    std::fstream f(datei, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(anfang));
    f.write(blank.data(), static_cast<std::streamsize>(grenze - anfang));
  }
  const auto r = eval({kBuchen, kOpArchiv,
                       "nJ := 0, BUCH->(DBSETORDER(0), DBEVAL({|| nJ := nJ + IF(DELETED() .OR. EMPTY(SOLL), 0, 1)})), LTRIM(STR(nJ))"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[1], "\"1590H 100.00   41[     ];\"") << output_;
  EXPECT_EQ(r[2], "\"42\"") << output_;
  EXPECT_EQ(lesen(datei).substr(anfang, laenge), ganz);
}

}  // namespace
}  // namespace qx::fibu::test
