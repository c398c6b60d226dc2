// A journal line as one unit: killed at any write it is there whole or not
// at all once the period is opened again; every check runs before the first
// write; bad input is refused with nothing written.
#include <sys/mount.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"

namespace qx::fibu::test {
namespace {

using Einheit = OhneBuchungen<FibuDemoDatei>;

// The counts of journal lines, totals rows, cross-reference lines and the
// change journal.
const char* kStand = "STR(BUCH->(LASTREC())) + STR(KTOSUM->(LASTREC())) + STR(KTO_X->(LASTREC()))";

// Every live journal line as "debit>credit amount key side tax split=own;"
// and each order's key count against the live records of its table.
const char* kPruefung =
    "cJ := \"\", BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ := cJ + IF(DELETED(), \"\", TRIM(SOLL) + \">\" + "
    "TRIM(HABEN) + \" \" + LTRIM(STR(BETRAG, 14, 2)) + \" \" + TRIM(ST_SCHL) + ST_SH + LTRIM(STR(ST_BETRAG, 14, 2)) + "
    "IF(SPLITNR == STR(RECNO(), 5) .AND. SNR == STR(RECNO(), 5), \"=\", \"!\") + \";\")})), cJ";
const char* kQuerLebend =
    "cX := \"\", KTO_X->(DBSETORDER(2), DBGOTOP(), DBEVAL({|| cX := cX + IF(DELETED(), \"\", TRIM(KONTONR) + S_H + "
    "ST_JN + LTRIM(STR(SATZNR)) + \";\")}), DBSETORDER(1)), cX";
// Per table (cross-reference lines, journal, totals): its live records, all
// its records, and the keys of each order, which must be all records.
// Per table (cross-reference lines, journal, totals): its live records, all
// its records, and the keys of each order, which must be all records.
const char* kSchluessel =
    "cZ := \"\", nL := 0, nA := 0, KTO_X->(DBSETORDER(0), DBEVAL({|| nA := nA + 1, nL := nL + IF(DELETED(), 0, 1)})), cZ := cZ + STR(nL) + STR(nA), nK := 0, KTO_X->(DBSETORDER(1), DBGOTOP(), DBEVAL({|| nK := nK + 1})), cZ := cZ + STR(nK), nK := 0, KTO_X->(DBSETORDER(2), DBGOTOP(), DBEVAL({|| nK := nK + 1})), cZ := cZ + STR(nK), KTO_X->(DBSETORDER(1)), nL := 0, nA := 0, BUCH->(DBSETORDER(0), DBEVAL({|| nA := nA + 1, nL := nL + IF(DELETED(), 0, 1)})), cZ := cZ + STR(nL) + STR(nA), nK := 0, BUCH->(DBSETORDER(1), DBGOTOP(), DBEVAL({|| nK := nK + 1})), cZ := cZ + STR(nK), nK := 0, BUCH->(DBSETORDER(2), DBGOTOP(), DBEVAL({|| nK := nK + 1})), cZ := cZ + STR(nK), BUCH->(DBSETORDER(0)), nL := 0, nA := 0, KTOSUM->(DBSETORDER(0), DBEVAL({|| nA := nA + 1, nL := nL + IF(DELETED(), 0, 1)})), cZ := cZ + STR(nL) + STR(nA), nK := 0, KTOSUM->(DBSETORDER(1), DBGOTOP(), DBEVAL({|| nK := nK + 1})), cZ := cZ + STR(nK), KTOSUM->(DBSETORDER(1)), cZ";

std::string mal(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

std::string betrag(int v) { return std::to_string(v) + ".00"; }

std::size_t vorkommen(const std::string& text, const std::string& wort) {
  std::size_t n = 0;
  for (std::size_t p = text.find(wort); p != std::string::npos; p = text.find(wort, p + 1)) ++n;
  return n;
}

// A booking cut by a kill and completed by the next program says so where
// the clerk sees it: the error log and the display box of the next start
// name it with its voucher, accounts and amount.  A booking that got
// through, or that the kill cut before anything of it stood, is not named.
TEST_F(Einheit, ABookingCompletedByTheNextProgramIsToldToTheClerk) {
  const std::string buchung =
      std::string(kBuchen) + ", buchAdd(\"SA\", \"4200\", \"70000\", 119, \"9\", 19, \"Buchung\", \"\", 0)";
  const std::string hinweis =
      "Die abgebrochene Buchung 1 (Beleg B-1, Soll 4200, Haben 70000, Betrag 119.00) wurde nachgeholt";
  int genannt = 0, ohne = 0;
  bool durch = false;
  for (int n = 1; n <= 400 && !durch; ++n) {
    std::filesystem::remove(path("QX5/FIRMA1/QXERROR.LOG"));
    const auto r = evalMit({"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}, {buchung, "\"fertig\""});
    durch = r.size() == 2 && r[1] == "\"fertig\"";
    const std::string vorher = datei("QX5/FIRMA1/QXERROR.LOG");
    auto c = eval({"GuiTestClock(36000)", std::string(kBuchen), "GuiTestLog()", "BUCH->(DBSETORDER(0), DBGOTO(1), "
                   "IF(EOF() .OR. DELETED() .OR. EMPTY(SOLL), 0, 1))"});
    ASSERT_EQ(c.size(), 4u) << n << output_;
    const std::string log = datei("QX5/FIRMA1/QXERROR.LOG");
    const bool imLog = log.find(hinweis) != std::string::npos;
    EXPECT_EQ(vorher.find(hinweis), std::string::npos) << "kill at write " << n << ": told before the next start";
    if (durch || c[3] == "0") {
      EXPECT_FALSE(imLog) << "kill at write " << n << ": " << log;
      ++ohne;
    } else {
      EXPECT_TRUE(imLog) << "kill at write " << n << ": completed without a word\n" << log;
      EXPECT_NE(c[2].find("QXERROR.LOG"), std::string::npos) << "kill at write " << n << ": " << c[2];
      ++genannt;
    }
    std::filesystem::remove_all(path("QX5/FIRMA1/202403"));
    std::filesystem::copy(demoDaten(true) + "/FIRMA1/202403", path("QX5/FIRMA1/202403"),
                          std::filesystem::copy_options::recursive);
  }
  EXPECT_TRUE(durch);
  EXPECT_GT(genannt, 3);
  EXPECT_GE(ohne, 2);  // the run that got through, and a kill before anything stood
}

// The period folder on a small file system of its own, filled so that only
// `frei` bytes are left (0 at first), for a disk that runs full mid-booking.
// Needs the right to mount (root); unmounted whatever the test's outcome.
class KleinePlatte {
 public:
  explicit KleinePlatte(const std::filesystem::path& ordner) : ordner_(ordner) {
    const std::filesystem::path sicher = ordner.string() + ".SICHER";
    std::filesystem::rename(ordner, sicher);
    std::filesystem::create_directory(ordner);
    if (::mount("tmpfs", ordner.c_str(), "tmpfs", 0, "size=512k") != 0) {
      std::filesystem::remove(ordner);
      std::filesystem::rename(sicher, ordner);
      return;
    }
    eingehaengt_ = true;
    std::filesystem::copy(sicher, ordner, std::filesystem::copy_options::recursive);
    std::filesystem::remove_all(sicher);
  }
  ~KleinePlatte() {
    if (!eingehaengt_) return;
    // the folder's files back on the disk for the fixture's cleanup
    const std::filesystem::path sicher = ordner_.string() + ".SICHER";
    std::filesystem::remove(ordner_ / "FUELLUNG");
    std::filesystem::copy(ordner_, sicher, std::filesystem::copy_options::recursive);
    ::umount2(ordner_.c_str(), MNT_DETACH);
    std::filesystem::remove(ordner_);
    std::filesystem::rename(sicher, ordner_);
  }
  bool da() const { return eingehaengt_; }
  // Fills the file system, then gives `frei` bytes back.
  void fuellen(std::size_t frei) {
    const std::filesystem::path f = ordner_ / "FUELLUNG";
    std::filesystem::remove(f);
    {
      std::ofstream out(f, std::ios::binary);
      const std::string block(4096, '\0');
      while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) out.flush();
    }
    const auto n = std::filesystem::file_size(f);
    std::filesystem::resize_file(f, n > frei ? n - frei : 0);
  }
  void leeren() { std::filesystem::remove(ordner_ / "FUELLUNG"); }

 private:
  std::filesystem::path ordner_;
  bool eingehaengt_ = false;
};

// Bookings on a disk that runs full at different points of their writes:
// each ends booked, refused before its first write, reported as taken back
// (and then leaving nothing), or cut by the runtime error and completed by
// the next program with the notice in the error log.  No live blank record
// stays, no order is short of its table, and nothing is completed silently.
TEST_F(Einheit, ADiskFullMidBookingLeavesNoBlankRecordAndNothingCompletedSilently) {
  KleinePlatte platte(path("QX5/FIRMA1/202403"));
  if (!platte.da()) GTEST_SKIP() << "no right to mount a small file system";
  const std::string buchung = "buchAdd(\"SA\", \"4200\", \"70000\", 119, \"9\", 19, \"Buchung\", \"\", 0)";
  const char* lebend = "nL := 0, BUCH->(DBSETORDER(0), DBEVAL({|| nL := nL + 1}, {|| !DELETED() .AND. !EMPTY(SOLL)})), nL";
  int erwartet = 0, gebucht = 0, zurueck = 0, abgelehnt = 0, nachgeholt = 0;
  for (std::size_t frei = 0; frei <= 48 * 1024; frei += 4096) {
    std::filesystem::remove(path("QX5/FIRMA1/QXERROR.LOG"));
    platte.fuellen(frei);
    const auto r = eval({"GuiTestClock(36000)", std::string(kBuchen), buchung});
    platte.leeren();
    const std::string lauf = datei("QX5/FIRMA1/QXERROR.LOG");
    const bool fertig = r.size() == 3 && r[2] == ".t.";
    const bool nein = r.size() == 3 && r[2] == ".f.";
    const bool zurueckGemeldet = lauf.find("Die Buchung wurde zur\x81" "ckgenommen") != std::string::npos;
    auto c = eval({"GuiTestClock(36000)", std::string(kBuchen), lebend, kLeereSaetze, kOrdnungen});
    ASSERT_EQ(c.size(), 5u) << frei << output_;
    const std::string log = datei("QX5/FIRMA1/QXERROR.LOG");
    const bool genannt = log.find("Die abgebrochene Buchung") != std::string::npos;
    EXPECT_EQ(c[3], "\"\"") << frei << " bytes free: a live blank record";
    EXPECT_EQ(ordnungenKurz(c[4]), "") << frei << " bytes free";
    const int jetzt = std::stoi(c[2]);
    if (fertig) {
      ++gebucht;
      ++erwartet;
      EXPECT_FALSE(genannt) << frei;
    } else if (nein) {
      // refused before its first write, or taken back: nothing of it stands
      (zurueckGemeldet ? zurueck : abgelehnt)++;
      EXPECT_FALSE(genannt) << frei << " bytes free: a booking told as refused was completed\n" << log;
    } else if (genannt) {
      ++nachgeholt;
      ++erwartet;
    }
    EXPECT_EQ(jetzt, erwartet) << frei << " bytes free: " << lauf << "\n" << log << "\n" << output_;
    erwartet = jetzt;
  }
  EXPECT_GT(gebucht, 0);
  EXPECT_GT(zurueck + abgelehnt + nachgeholt, 0);
}

// One booking with tax on a split line (its split number its own record
// number), killed before each of its writes in turn; the next program opens
// the period and finds the booking whole or absent, the totals equal to the
// journal (dbfread and hledger) and every line applied once, with each key
// of each order there.
TEST_F(Einheit, KilledAtEveryWriteTheBookingIsWholeOrAbsent) {
  const std::string buchung =
      std::string(kBuchen) + ", cStSH := \"S\", cSplitNr := \"START\", "
                             "buchAdd(\"SA\", \"4200\", \"70000\", 119, \"9\", 19, \"Buchung\", \"\", 0)";
  int ganz = 0, abgebrochen = 0;
  for (int n = 1; n <= 400; ++n) {
    const auto r = evalMit({"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}, {buchung, "\"fertig\""});
    const bool durch = r.size() == 2 && r[1] == "\"fertig\"";
    auto c = eval({std::string(kBuchen), kPruefung, kQuerLebend, kSummen, kSchluessel, kOrdnungen, kLeereSaetze});
    ASSERT_EQ(c.size(), 7u) << n << output_;
    // no order short of its table, no blank record
    EXPECT_EQ(ordnungenKurz(c[5]), "") << "kill at write " << n;
    EXPECT_EQ(c[6], "\"\"") << "kill at write " << n;
    ASSERT_EQ(c[0], "0") << "kill at write " << n << ": " << output_;
    // every line of the journal is whole, with its three postings
    const int k = static_cast<int>(vorkommen(c[1], ";"));
    EXPECT_EQ(c[1], "\"" + mal("4200>70000 119.00 9S19.00=;", k) + "\"") << "kill at write " << n;
    std::string quer;
    for (int i = 1; i <= k; ++i) {
      const std::string s = std::to_string(i);
      quer += "4200SN" + s + ";70000HN" + s + ";1576SJ" + s + ";";
    }
    EXPECT_EQ(sortiert(c[2]), sortiert("\"" + quer + "\"")) << "kill at write " << n;
    const std::string ks = std::to_string(k);
    if (k > 0) {
      EXPECT_EQ(c[3], "\"1576:" + betrag(19 * k) + "/0.00/" + ks + ";4200:" + betrag(100 * k) + "/0.00/" + ks +
                          ";70000:0.00/" + betrag(119 * k) + "/" + ks + ";\"")
          << "kill at write " << n;
    }
    // the orders hold every live record once
    std::vector<long> zahlen;
    ASSERT_EQ(c[4].size(), 112u) << "kill at write " << n << ": " << c[4];
    for (std::size_t i = 1; i + 10 <= c[4].size(); i += 10) zahlen.push_back(std::stol(c[4].substr(i, 10)));
    ASSERT_EQ(zahlen.size(), 11u) << c[4];
    // (a deleted record may keep its keys; a live one has every key)
    auto alleSchluessel = [&](std::size_t live, std::size_t von, std::size_t bis) {
      for (std::size_t i = von; i <= bis; ++i)
        if (zahlen[i] < zahlen[live] || zahlen[i] > zahlen[live + 1]) return false;
      return true;
    };
    EXPECT_EQ(zahlen[0], 3 * k) << "kill at write " << n;
    EXPECT_EQ(zahlen[4], k) << "kill at write " << n;
    EXPECT_TRUE(alleSchluessel(0, 2, 3) && alleSchluessel(4, 6, 7) && alleSchluessel(8, 10, 10))
        << "kill at write " << n << ": " << c[4];
    EXPECT_EQ(hledgerVergleich(path("QX5/FIRMA1").string(), "202403").substr(0, 2), "OK") << "kill at write " << n;
    // one booking per run at most, and the run that ended has its own
    EXPECT_LE(k, ganz + 1) << "kill at write " << n;
    if (durch) {
      EXPECT_EQ(k, ganz + 1);
    }
    if (durch) break;
    if (k > ganz) ++abgebrochen;
    ganz = k;
    if (HasFailure()) break;
  }
  // the kills came before, inside and after the booking's writes
  EXPECT_GT(abgebrochen, 0);
}

// With a branch number every journal line has its change-journal line
// (KENN, "N" of "BUCHUNG"): a booking killed at any write and finished by
// the next program has it exactly once, like one that got through.
TEST_F(Einheit, KilledAtEveryWriteTheRecoveryWritesTheChangeJournalLineOnce) {
  const std::string fil = "SYSDAT->(RLOCK()), SYSDAT->FIL_NR := \"01\", SYSDAT->(DBUNLOCK())";
  ASSERT_EQ(eval({kBuchen, fil}).size(), 2u) << output_;
  const std::string buchung = std::string(kBuchen) + ", cStSH := \"S\", "
                                                     "buchAdd(\"SA\", \"4200\", \"70000\", 119, \"9\", 19, \"Buchung\", \"\", 0)";
  // per live journal line: how many live KENN lines carry its key
  const char* kJeZeile =
      "cK := \"\", BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| IF(DELETED(), nil, (nK := 0, cS := BUCH->(PERIODE + "
      "FIL_NR + SNR + EIN_UHR), KENN->(DBGOTOP(), DBEVAL({|| nK := nK + IF(!DELETED() .AND. TRIM(KENNUNG) == TRIM(cS) .AND. "
      "TRIM(DATEI) == \"BUCHUNG\" .AND. ART == \"N\", 1, 0)})), cK := cK + LTRIM(STR(nK)) + \";\"))})), cK";
  int abgebrochen = 0;
  for (int n = 1; n <= 400; ++n) {
    const auto r = evalMit({"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}, {buchung, "\"fertig\""});
    const bool durch = r.size() == 2 && r[1] == "\"fertig\"";
    auto c = eval({std::string(kBuchen), kJeZeile});
    ASSERT_EQ(c.size(), 2u) << n << output_;
    const std::string& je = c[1];
    EXPECT_EQ(je.find_first_not_of("1;", 1), je.size() - 1) << "kill at write " << n << ": " << je;
    if (durch) break;
    if (je != "\"\"") ++abgebrochen;
    if (HasFailure()) break;
  }
  EXPECT_GT(abgebrochen, 0);
}

// Each bad value is refused with its message and nothing is written.
TEST_F(Einheit, BadInputIsRefusedWithNothingWritten) {
  struct Fall {
    std::string vorher, aufruf, grund;
  };
  const std::string s = "cStSH := \"S\", ";
  const std::vector<Fall> faelle = {
      {"", "buchAdd(\"SA\", \"4200\", \"70000\", \"12,50\", \"\", 0, \"x\", \"\", 0)", "keine Zahl (BETRAG)"},
      {"", "buchAdd(\"SA\", \"12345678\", \"70000\", 119, \"\", 0, \"x\", \"\", 0)", "l\x84nger als 7 Zeichen"},
      {"cBelDat := \"20240231\", ", "buchAdd(\"SA\", \"4200\", \"70000\", 119, \"\", 0, \"x\", \"\", 0)", "Datum Falsch ! (BEL_DAT \"20240231\")"},
      {"cBelDat := \"XXXXXXXX\", ", "buchAdd(\"SA\", \"4200\", \"70000\", 119, \"\", 0, \"x\", \"\", 0)", "Datum Falsch ! (BEL_DAT \"XXXXXXXX\")"},
      {"cBelNr := REPLICATE(\"9\", 40), ", "buchAdd(\"SA\", \"4200\", \"70000\", 119, \"\", 0, \"x\", \"\", 0)", "Falsche Belegnummer !"},
      {"", "buchAdd(\"SA\", \"4200\", \"70000\", 119, \"\", 0, \"a\" + CHR(0) + \"b\", \"\", 0)", "BUCH_TEXT enth\x84lt das Steuerzeichen CHR(0)"},
      {"", "buchAdd(\"SA\", \"4200\", \"70000\", 119, \"\", 0, \"a\" + CHR(13) + CHR(10), \"\", 0)", "Steuerzeichen CHR(13)"},
      {"", "buchAdd(\"SA\", \"4200\", \"70000\", 119, \"\", 0, \"x\", \"XXX\", 10)", "W\x84hrung XXX ist nicht angelegt"},
      {"", "buchAdd(\"SA\", \"4200\", \"4200\", 119, \"\", 0, \"x\", \"\", 0)", "SOLL 4200: gleich HABEN"},
      {"", "buchAdd(\"SA\", \"4200\", \"70000\", 10, \"9\", 500, \"x\", \"\", 0)", "Steuerbetrag 500.00 ist gr\x94\xe1" "er als der Betrag 10.00"},
      // fits BETRAG, not the totals row that holds 1.00 already
      {"", "buchAdd(\"SA\", \"4200\", \"70000\", 99999999999.99, \"\", 0, \"x\", \"\", 0)", "zu gro\xe1 f\x81r das Feld SOLL"},
  };
  std::vector<std::string> texte = {kBuchen + std::string(", ") + s + "buchAdd(\"SA\", \"4200\", \"70000\", 1, \"\", 0, \"x\", \"\", 0)",
                                    kStand};
  for (const Fall& f : faelle)
    texte.push_back("cBelDat := \"20240315\", cBelNr := \"B-1\", " + f.vorher + s + f.aufruf + ", " + kStand);
  const auto r = eval(texte);
  ASSERT_EQ(r.size(), texte.size()) << output_;
  const std::string log = datei(path("QX5/FIRMA1/QXERROR.LOG")) + datei(path("QX5/QXERROR.LOG"));
  for (std::size_t i = 0; i < faelle.size(); ++i) {
    EXPECT_EQ(r[2 + i], r[1]) << faelle[i].aufruf << " wrote";
    EXPECT_NE(log.find(faelle[i].grund), std::string::npos) << faelle[i].aufruf << ": " << faelle[i].grund;
  }
}

// A line that would post what the ledger cannot hold is refused before its
// first write, with the booking mask's message where it has one: one side
// without an account outside a split booking, a tax key the code
// table lacks, an amount that is 0 once rounded, an account the chart
// lacks, two personal accounts, a voucher outside the company's range around the period, a tax against
// the amount's sign.
TEST_F(Einheit, ValuesTheLedgerCannotHoldAreRefusedBeforeTheFirstWrite) {
  struct Fall {
    std::string vorher, aufruf, grund;
  };
  auto zeile = [](const char* soll, const char* haben, const char* betrag, const char* schl = "", const char* st = "0") {
    return std::string("buchAdd(\"SA\", \"") + soll + "\", \"" + haben + "\", " + betrag + ", \"" + schl + "\", " + st +
           ", \"x\", \"\", 0)";
  };
  const std::vector<Fall> faelle = {
      {"", zeile("", "70000", "119"), "Soll/Haben Falsch ! (SOLL leer ohne Splitbuchung)"},
      {"", zeile("4200", "", "119"), "Soll/Haben Falsch ! (HABEN leer ohne Splitbuchung)"},
      {"cStSH := \"S\", ", zeile("4200", "70000", "119", "ZZ", "19"), "Steuerschl\x81ssel ZZ ist nicht angelegt (ST_SCHL)"},
      {"", zeile("4200", "70000", "0"), "Der Betrag 0.000 ist 0 (BETRAG)"},
      {"", zeile("4200", "70000", "0.001"), "Der Betrag 0.001 ist 0 (BETRAG)"},
      {"", zeile("10000", "10001", "119"), "Soll/Haben Falsch ! (SOLL 10000 und HABEN 10001: zwei Personenkonten)"},
      {"", zeile("10000", "70000", "119"), "Soll/Haben Falsch ! (SOLL 10000 und HABEN 70000: zwei Personenkonten)"},
      {"", zeile("4400", "70000", "119"), "Soll/Haben Falsch ! (SOLL 4400: nicht im Kontenplan)"},
      {"", zeile("4200", "99999", "119"), "Soll/Haben Falsch ! (HABEN 99999: nicht im Kontenplan)"},
      {"cSplitNr := \"START\", ", zeile("", "99999", "119"), "Soll/Haben Falsch ! (HABEN 99999: nicht im Kontenplan)"},
      {"cBuchDatumCheck := \"0\", cBelDat := \"20240415\", ", zeile("4200", "70000", "119"), "Datum Falsch ! (BEL_DAT \"20240415\")"},
      {"cBuchDatumCheck := \"1\", cBelDat := \"20240131\", ", zeile("4200", "70000", "119"), "Datum Falsch ! (BEL_DAT \"20240131\")"},
      {"cStSH := \"H\", ", zeile("10000", "8400", "119", "3", "-19"),
       "Steuerbetrag -19.00 hat nicht das Vorzeichen des Betrags 119.00 (ST_BETRAG)"},
  };
  std::vector<std::string> texte = {kBuchen + std::string(", cStSH := \"S\", ") + zeile("4200", "70000", "1"), kStand};
  for (const Fall& f : faelle)
    texte.push_back("cBelDat := \"20240315\", cStSH := \" \", cSplitNr := \"\", " + f.vorher + "IF(" + f.aufruf +
                    ", \"T\", \"F\") + " + kStand);
  const auto r = eval(texte);
  ASSERT_EQ(r.size(), texte.size()) << output_;
  const std::string log = datei(path("QX5/FIRMA1/QXERROR.LOG")) + datei(path("QX5/QXERROR.LOG"));
  for (std::size_t i = 0; i < faelle.size(); ++i) {
    EXPECT_EQ(r[2 + i], "\"F" + r[1].substr(1)) << faelle[i].aufruf << " wrote";
    EXPECT_NE(log.find(faelle[i].grund), std::string::npos) << faelle[i].aufruf << ": " << faelle[i].grund;
  }
  if (hledgerDa()) {
    EXPECT_EQ(hledgerVergleich(path("QX5/FIRMA1").string(), "202403").substr(0, 2), "OK");
  }
}

// What a split booking needs still posts: its lines with one side each, a
// batch payment's note of a settled share without accounts; a payment
// run's offset note without accounts outside a split booking; and
// vouchers of other months while the company sets no range around the
// period.
TEST_F(Einheit, SplitLinesWithOneSideAndLateVouchersStillPost) {
  const auto r = eval({kBuchen,
                       "cStSH := \"S\", cSplitNr := \"START\", buchAdd(\"SA\", \"4200\", \"\", 100, \"9\", 15.97, \"x\", \"\", 0) "
                       ".AND. buchAdd(\"SA\", \"4930\", \"\", 19, \"\", 0, \"x\", \"\", 0) .AND. "
                       "buchAdd(\"DA\", \"\", \"\", 50, \"\", 0, \"Zahlung KTO 10000\", \"\", 0) .AND. "
                       "(cStSH := \" \", buchAdd(\"SA\", \"\", \"70000\", 119, \"\", 0, \"x\", \"\", 0))",
                       "cSplitNr := \"\", cBelDat := \"20240228\", buchAdd(\"SA\", \"4200\", \"70000\", 10, \"\", 0, \"x\", \"\", 0) .AND. "
                       "(cBelDat := \"20240415\", buchAdd(\"SA\", \"4200\", \"70000\", 10, \"\", 0, \"x\", \"\", 0))",
                       "buchAdd(\"DA\", \"\", \"\", 5, \"\", 0, \"Rg-Ausgleich KTO 10000\", \"\", 0)", kJournal});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], ".t.") << output_;
  EXPECT_EQ(r[2], ".t.") << output_;
  EXPECT_EQ(r[3], ".t.") << output_;
  EXPECT_EQ(r[4], "\"4200> 100.00 9 S 15.97;4930> 19.00  S 0.00;> 50.00  S 0.00;>70000 119.00    0.00;4200>70000 10.00    0.00;"
                  "4200>70000 10.00    0.00;> 5.00    0.00;\"");
  if (hledgerDa()) {
    EXPECT_EQ(hledgerVergleich(path("QX5/FIRMA1").string(), "202403").substr(0, 2), "OK");
  }
}

// A damaged journal index is found before the line is written.
TEST_F(Einheit, DamagedJournalIndexRefusesBeforeTheFirstWrite) {
  auto r = eval({kBuchen + std::string(", cStSH := \"S\", buchAdd(\"SA\", \"4200\", \"70000\", 1, \"\", 0, \"x\", \"\", 0)"),
                 kStand});
  ASSERT_EQ(r.size(), 2u) << output_;
  {
    std::fstream f(path("QX5/FIRMA1/202403/QXBUCH.NTX"), std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(f.good());
    f.seekp(1024);
    const std::string muell(1024, '\xa5');
    f.write(muell.data(), static_cast<std::streamsize>(muell.size()));
  }
  auto d = eval({kBuchen + std::string(", cStSH := \"S\", buchAdd(\"SA\", \"4200\", \"70000\", 1, \"\", 0, \"x\", \"\", 0)"),
                 kStand});
  ASSERT_EQ(d.size(), 2u) << output_;
  EXPECT_EQ(d[0], ".f.");
  EXPECT_EQ(d[1], r[1]);
  const std::string log = datei(path("QX5/FIRMA1/QXERROR.LOG")) + datei(path("QX5/QXERROR.LOG"));
  EXPECT_NE(log.find("Die Buchung ist nicht zu schreiben"), std::string::npos) << log;
}

}  // namespace
}  // namespace qx::fibu::test
