// The posting of a payment run through qxeval on the demo company, period
// 2024/03: a creditor run of bank 1200 (transit 1360, second transit 1361)
// over three items of 70000 (invoices 100.00 and 80.00, a credit note of
// 30.00) paid by one payment number and an invoice of 70001 paid by
// another.  The offsets, payments and transit lines in the journal, the
// items settled and archived, the posted lines in QXUML, the work table
// emptied; hledger agrees with the totals.  Killed at every write and run
// again, the posting ends exactly so, never a line posted twice.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/zahlung/zahllauf_testutil.h"

namespace qx::fibu::test {
namespace {

const char* kTabelle =
    "QxFibuTabelle('QXSZAHL', 'R:\\QX5\\FIRMA1\\', .T.), "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), "
    "IF(KTO->(DBSEEK(PADR('1361', 7))), nil, (KTO->(DBAPPEND()), KTO->ART := 'S', KTO->KONTONR := '1361', "
    "KTO->KONTOBEZ := 'Umlauf 2', KTO->B_G := 'B', KTO->(DBUNLOCK()))), .T.";

// The run as the posting sees it, and the posting confirmed.
const char* kLauf =
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), "
    "ORDCREATE('R:\\QX5\\FIRMA1\\QXSZAHL.NTX', , 'SATZNR'), cp_sbnr := '001', cp_datum := '15.03.2024', "
    "cPeriode := '202403', cBuchArt := 'KZ', cBelNr := SPACE(15), cBelDat := '20240315', cStSH := ' ', "
    "cRechNr := '', cKST := '', cSplitNr := '', cKTO_disp := SPACE(7), nKTO_Summe := 0, cGKontonr := '1200', "
    "cSperre := '', OPENPERIODE(2024, 3), cRechArt := 'K', cRechFArt := 'R', cBank := '1200   ', "
    "cUmlauf := '1360   ', cUmlauf2 := '1361   ', cDruckArt := 'D', cVerband := '   ', CP_FWR := 1, "
    "cFKode := '   ', cDatei := 'R:\\QX5\\FIRMA1\\QXSZAHL', nGesZahl := 0, nFwGesZahl := 0, .T.";
const char* kBuchen = "GuiTestScript({{'CLICK', 'Speichern'}}), KZ_Verbuchen()";

// The journal lines of the run (second text "ZL..."), each as
// "kind debit>credit amount voucher", sorted; the items open ("O") or
// archived ("A") with their paid and credited parts and history lines; the
// posted copies and the lines left.
const std::vector<std::string> kBefund = {
    "aJ := {}, BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| AADD(aJ, ART + ' ' + TRIM(SOLL) + '>' + TRIM(HABEN) + ' ' + "
    "LTRIM(STR(BETRAG, 14, 2)) + ' ' + TRIM(BEL_NR))}, {|| LEFT(BUCH_2TEXT, 2) == 'ZL' .AND. !DELETED()})), "
    "ASORT(aJ), cJ := '', AEVAL(aJ, {|x| cJ := cJ + x + ';'}), cJ",
    "opendbf('QXALTR', 'ALTR'), opendbf('QXBZAHL', 'BZAHL'), cP := '', "
    "AEVAL({{'ZLR1', 'R'}, {'ZLR2', 'R'}, {'ZLG1', 'G'}, {'ZLR3', 'R'}}, {|x| nH := 0, "
    "BZAHL->(DBEVAL({|| nH := nH + 1}, {|| TRIM(NUMMER) == x[1]})), cP := cP + x[1] + "
    "IF(QXSEEK('RECH', 1, 'K' + PADR(x[1], 15) + x[2]) <> 'EOF()' .AND. TRIM(RECH->NUMMER) == x[1], "
    "' O' + RECH->(LTRIM(STR(BIS_ZAHL, 14, 2)) + '/' + LTRIM(STR(BIS_GUT, 14, 2)) + '/' + TRIM(RSACHBE)), "
    "IF(QXSEEK('ALTR', 1, 'K' + PADR(x[1], 15) + x[2]) <> 'EOF()' .AND. TRIM(ALTR->NUMMER) == x[1], "
    "' A' + ALTR->(LTRIM(STR(BIS_ZAHL, 14, 2)) + '/' + LTRIM(STR(BIS_GUT, 14, 2))), ' -')) + ' h' + "
    "LTRIM(STR(nH)) + ';'}), cP",
    "opendbf('QXUML', 'UML'), cU := '', UML->(DBEVAL({|| cU := cU + TRIM(RECH_NR) + '=' + LTRIM(STR(ZAHLUNG, 14, 2)) + "
    "';'})), cU + ' zeilen ' + LTRIM(STR(SZAHL->(LASTREC())))",
};
const std::vector<std::string> kGebucht = {
    "\" Y 1360>1361 70.00 000000000007; Y 1360>1361 80.00 000000000007;B  1360>1361 50.00 000000000008;"
    "B  >1361 150.00 000000000007;KA > 30.00 ZLR1;KB > 30.00 ZLG1;KZ 70000>1360 70.00 ZLR1;KZ 70000>1360 80.00 ZLR2;"
    "KZ 70001>1360 50.00 ZLR3;\"",
    "\"ZLR1 A70.00/30.00 h1;ZLR2 A80.00/0.00 h1;ZLG1 A0.00/30.00 h1;ZLR3 A50.00/0.00 h1;\"",
    "\"ZLG1=-30.00;ZLR1=70.00;ZLR2=80.00;ZLR3=50.00; zeilen 0\"",
};

class ZahllaufBuchen : public FibuDemo {
 protected:
  std::vector<std::string> aufbau() {
    return {kTabelle,
            zahllaufPosten("ZLR1", "R", "70000", 100, 100, "000000000007"),
            zahllaufPosten("ZLR2", "R", "70000", 80, 80, "000000000007"),
            zahllaufPosten("ZLG1", "G", "70000", 30, -30, "000000000007"),
            zahllaufPosten("ZLR3", "R", "70001", 50, 50, "000000000008"),
            "SZAHL->(DBCLOSEAREA()), .T."};
  }
  std::string hledger() {
    if (!hledgerDa()) return "OK (no hledger)";
    return hledgerVergleich(path("QX5/FIRMA1").string(), "202403", Eroeffnung::ausDenSummen);
  }
};

TEST_F(ZahllaufBuchen, OffsetsPaymentsAndTransitGroupsArePostedAndTheItemsSettled) {
  const auto r = eval(plus(plus(aufbau(), {kLauf, kBuchen}), kBefund));
  ASSERT_GE(r.size(), kBefund.size() + 2) << output_;
  EXPECT_EQ(r[r.size() - kBefund.size() - 1], "7") << output_;
  for (std::size_t i = 0; i < kBefund.size(); ++i)
    EXPECT_EQ(r[r.size() - kBefund.size() + i], kGebucht[i]) << "#" << i << "\n" << output_;
  const std::string hl = hledger();
  EXPECT_EQ(hl.substr(0, 2), "OK") << hl;
  // an independent reader sees the posted lines with their journal line and period
  if (std::ifstream("/usr/bin/python3")) {
    std::string out;
    const int rc = os::test::runProgram(
        {"/usr/bin/python3", "-c",
         "import sys, dbfread\n"
         "t = dbfread.DBF(sys.argv[1], encoding='cp850')\n"
         "print(';'.join('%s %.2f %s %s' % (r['RECH_NR'].strip(), r['ZAHLUNG'], r['PERIODE'], "
         "'j' if r['BUCHRECNO'] > 0 else 'n') for r in sorted(t, key=lambda r: r['RECH_NR'])))\n",
         path("QX5/FIRMA1/QXUML.DBF").string()},
        out);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_EQ(out, "ZLG1 -30.00 202403 j;ZLR1 70.00 202403 j;ZLR2 80.00 202403 j;ZLR3 50.00 202403 j\n") << out;
  }
}

TEST_F(ZahllaufBuchen, CreditsAboveThePaymentsTheLockedPeriodAndEscPostNothing) {
  const std::vector<std::string> t = {
      kTabelle,
      zahllaufPosten("ZLR1", "R", "70000", 100, 100, "000000000009"),
      zahllaufPosten("ZLG1", "G", "70000", 200, -200, ""),
      "SZAHL->(DBCLOSEAREA()), .T.",
      kLauf,
      "GuiTestLog(), GuiTestScript({13}), KZ_Verbuchen()",
      "cA := '', SZAHL->(DBEVAL({|| cA := cA + LTRIM(STR(AUSGL, 14, 2)) + ';'})), cA",
      // credits cut back: the period locked, then the confirmation left with Esc
      "SZAHL->(DBGOTO(2)), SZAHL->ZAHLUNG := -20, cSperre := 'J', GuiTestScript({{'CLICK', 'Speichern'}, 13}), "
      "KZ_Verbuchen()",
      "cSperre := '', GuiTestScript({27}), KZ_Verbuchen()",
      "nB := 0, BUCH->(DBEVAL({|| nB := nB + 1}, {|| LEFT(BUCH_2TEXT, 2) == 'ZL'})), LTRIM(STR(nB)) + ' ' + "
      "LTRIM(STR(SZAHL->(LASTREC())))",
      "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[5], "0") << output_;
  EXPECT_EQ(r[6], "\"999999999.99;999999999.99;\"") << output_;
  EXPECT_EQ(r[7], "0") << output_;
  EXPECT_EQ(r[8], "0") << output_;
  EXPECT_EQ(r[9], "\"0 2\"") << output_;
  EXPECT_NE(r[10].find("FI KZ FEHL 1"), std::string::npos) << r[10];
  EXPECT_NE(r[10].find("FI PER GESPERRT"), std::string::npos) << r[10];
}

// A creditor payment whose medium was not made (no payment number from
// the print) refuses the posting of the whole run before anything is
// posted; once every payment has its number the run is posted.
TEST_F(ZahllaufBuchen, APaymentWithoutItsMediumIsNotPosted) {
  const std::vector<std::string> t = {
      kTabelle,
      zahllaufPosten("ZLR1", "R", "70000", 100, 100, "000000000007"),
      zahllaufPosten("ZLR3", "R", "70001", 50, 50, ""),
      "SZAHL->(DBCLOSEAREA()), .T.",
      kLauf,
      "GuiTestScript({13}), KZ_Verbuchen()",
      "nB := 0, BUCH->(DBEVAL({|| nB := nB + 1}, {|| LEFT(BUCH_2TEXT, 2) == 'ZL'})), LTRIM(STR(nB)) + ' ' + "
      "LTRIM(STR(SZAHL->(LASTREC())))",
      "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL",
      "SZAHL->(DBGOTO(2), RLOCK()), SZAHL->LFDNR := '000000000008', SZAHL->(DBUNLOCK()), " + std::string(kBuchen),
      "LTRIM(STR(SZAHL->(LASTREC())))",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[5], "0") << output_;
  EXPECT_EQ(r[6], "\"0 2\"") << output_;
  EXPECT_NE(r[7].find("Zahlungen ohne Zahlungsnummer"), std::string::npos) << r[7];
  EXPECT_EQ(r[8], "7") << output_;
  EXPECT_EQ(r[9], "\"0\"") << output_;
}

TEST_F(ZahllaufBuchen, DeletingAllLinesFreesEveryItem) {
  const std::vector<std::string> t = plus(aufbau(), {
      kLauf,
      "RECH->(DBGOTO(VAL(SZAHL->(DBGOTOP(), SATZNR))), RLOCK()), RECH->RSACHBE := '002', RECH->(DBUNLOCK()), "
      "GuiTestScript({{'CLICK', 'Nein'}}), KZ_LoeschAll()",
      "GuiTestScript({{'CLICK', 'Ja'}}), KZ_LoeschAll()",
      "nR := 0, RECH->(DBEVAL({|| nR := nR + 1}, {|| LEFT(NUMMER, 2) == 'ZL' .AND. !EMPTY(RSACHBE)})), "
      "LTRIM(STR(nR)) + ' ' + LTRIM(STR(SZAHL->(LASTREC()))) + ' ' + LTRIM(STR(nGesZahl, 14, 2))",
      "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL",
  });
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[r.size() - 4], "0") << output_;
  EXPECT_EQ(r[r.size() - 3], "7") << output_;
  EXPECT_EQ(r[r.size() - 2], "\"0 0 0.00\"") << output_;
  // the question names what goes: all the proposal's payments
  const std::string log = r[r.size() - 1];
  const std::string frage = "Alle Zahlungen des Vorschlags l";
  const std::size_t erst = log.find(frage);
  EXPECT_NE(erst, std::string::npos) << log;
  EXPECT_NE(log.find(frage, erst + 1), std::string::npos) << log;
  EXPECT_EQ(log.find("Datensatz wirklich"), std::string::npos) << log;
}

// A line of the run for an item with further fields: "nr|fart|account|amount|fields" and the line's fields.
// (numbered 1, as the print numbers a paid line)
std::string zeile(const char* nr, const char* konto, double betrag, const std::string& rech, const std::string& szahl) {
  return std::string("RECH->(DBAPPEND()), RECH->ART := 'K', RECH->FART := 'R', RECH->NUMMER := '") + nr +
         "', RECH->KONTONR := '" + konto + "', RECH->BETRAG := " + std::to_string(betrag) +
         ", RECH->PERIODE := '202403', RECH->GKONTONR := '3400', RECH->RSACHBE := '001'" + rech +
         ", RECH->(DBUNLOCK()), SZAHL->(DBAPPEND()), SZAHL->SATZNR := STR(RECH->(RECNO()), 6), SZAHL->KONTONR := '" +
         konto + "', SZAHL->RECH_NR := '" + nr + "', SZAHL->RECHART := 'K', SZAHL->BANK_KTO := '1200', SZAHL->LFDNR := '000000000001', " + szahl +
         ", SZAHL->(DBUNLOCK()), .T.";
}

// The journal lines of the run as "kind debit>credit amount text" in order.
const char* kJournalZeilen =
    "cJ := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ := cJ + ART + ' ' + TRIM(SOLL) + '>' + TRIM(HABEN) + ' ' + "
    "LTRIM(STR(BETRAG, 14, 2)) + ' ' + TRIM(BUCH_TEXT) + ';'}, {|| LEFT(BUCH_2TEXT, 2) == 'ZL' .AND. !DELETED()})), cJ";

// Each item's paid parts "nr O|A BIS_ZAHL/BIS_SKONTO/BIS_GUT/BIS_SONS".
std::string teile(const std::vector<const char*>& nummern) {
  std::string liste;
  for (const char* n : nummern) liste += std::string(liste.empty() ? "" : ", ") + "'" + n + "'";
  return "opendbf('QXALTR', 'ALTR'), cP := '', AEVAL({" + liste +
         "}, {|x| cP := cP + x + IF(QXSEEK('RECH', 1, 'K' + PADR(x, 15) + 'R') <> 'EOF()' .AND. TRIM(RECH->NUMMER) == x, "
         "' O' + RECH->(LTRIM(STR(BIS_ZAHL, 14, 2)) + '/' + LTRIM(STR(BIS_SKONTO, 14, 2)) + '/' + "
         "LTRIM(STR(BIS_GUT, 14, 2)) + '/' + LTRIM(STR(BIS_SONS, 14, 2))), "
         "IF(QXSEEK('ALTR', 1, 'K' + PADR(x, 15) + 'R') <> 'EOF()' .AND. TRIM(ALTR->NUMMER) == x, "
         "' A' + ALTR->(LTRIM(STR(BIS_ZAHL, 14, 2)) + '/' + LTRIM(STR(BIS_SKONTO, 14, 2)) + '/' + "
         "LTRIM(STR(BIS_GUT, 14, 2)) + '/' + LTRIM(STR(BIS_SONS, 14, 2))), ' -')) + ';'}), cP";
}

// Discount, an exchange loss, an exchange difference of a currency without
// accounts (not booked, logged, the item stays open by it); without a
// second transit account every payment credits the transit account.
TEST_F(ZahllaufBuchen, DiscountAndExchangeDifferences) {
  const std::vector<std::string> t = {
      kTabelle,
      zeile("ZLD1", "70000", 100, ", RECH->ST_SCHL := '9', RECH->ZKODE := 'Z10'",
            "SZAHL->UML_KTO := '1360', SZAHL->ZAHLUNG := 98, SZAHL->SKONTO := 2"),
      zeile("ZLU1", "70002", 900, ", RECH->FW_KODE := 'USD', RECH->FW_BETRAG := 1000",
            "SZAHL->UML_KTO := '1360', SZAHL->ZAHLUNG := 940, SZAHL->FW_ZAHLUNG := 1000, SZAHL->KURSDIF := -40"),
      // a currency of its own without gain and loss accounts
      "INFO->(DBAPPEND()), INFO->ART := 'FW', INFO->KEY1 := 'XXX', INFO->TEXT1 := 'Ohne Konten', INFO->(DBUNLOCK()), .T.",
      zeile("ZLX1", "70002", 100, ", RECH->FW_KODE := 'XXX', RECH->FW_BETRAG := 100",
            "SZAHL->UML_KTO := '1360', SZAHL->ZAHLUNG := 90, SZAHL->FW_ZAHLUNG := 100, SZAHL->KURSDIF := 10"),
      "SZAHL->(DBCLOSEAREA()), .T.",
      std::string(kLauf) + ", cUmlauf2 := SPACE(7)",
      kBuchen,
      kJournalZeilen,
      teile({"ZLD1", "ZLU1", "ZLX1"}),
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[7], "7") << output_;
  const std::string j = r[8];
  EXPECT_NE(j.find("KZ 70000>1360 98.00 Zahlung  #000000000001;"), std::string::npos) << j;
  EXPECT_NE(j.find("KS "), std::string::npos) << j;
  EXPECT_NE(j.find("KZ 70002>1360 940.00 Zahlung  #000000000001;"), std::string::npos) << j;
  EXPECT_NE(j.find("KW 70002>2150 -40.00 Kurs-Verlust;"), std::string::npos) << j;
  EXPECT_NE(j.find("KZ 70002>1360 90.00 Zahlung  #000000000001;"), std::string::npos) << j;
  EXPECT_EQ(j.find("Kurs-Gewinn"), std::string::npos) << j;
  EXPECT_EQ(r[9], "\"ZLD1 A98.00/2.00/0.00/0.00;ZLU1 A940.00/0.00/0.00/-40.00;ZLX1 O90.00/0.00/0.00/0.00;\"") << output_;
  std::string log;
  for (const char* datei : {"QX5/FIRMA1/QXERROR.LOG", "QX5/QXERROR.LOG"}) {
    std::ifstream in(path(datei), std::ios::binary);
    log += std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_NE(log.find("XXX ist kein Kursgewinnkonto"), std::string::npos) << log;
  const std::string hl = hledger();
  EXPECT_EQ(hl.substr(0, 2), "OK") << hl;
}

// An association run leaves the offsets alone: the marker of missing bank
// details in AUSGL is neither booked nor added to the item, and a credit
// note's negative line is posted as a payment of its own sign.
TEST_F(ZahllaufBuchen, TheMarkerIsNeverPostedAndAnAssociationPostsCreditNotesAsPayments) {
  const std::vector<std::string> t = {
      kTabelle,
      zeile("ZLM1", "70000", 50, "", "SZAHL->UML_KTO := '1360', SZAHL->ZAHLUNG := 50, SZAHL->AUSGL := 999999999.99"),
      "RECH->(DBAPPEND()), RECH->ART := 'K', RECH->FART := 'G', RECH->NUMMER := 'ZLM2', RECH->KONTONR := '70000', "
      "RECH->BETRAG := 30, RECH->PERIODE := '202403', RECH->GKONTONR := '3400', RECH->(DBUNLOCK()), "
      "SZAHL->(DBAPPEND()), SZAHL->SATZNR := STR(RECH->(RECNO()), 6), SZAHL->KONTONR := '70000', "
      "SZAHL->RECH_NR := 'ZLM2', SZAHL->RECHART := 'K', SZAHL->UML_KTO := '1360', SZAHL->ZAHLUNG := -30, "
      "SZAHL->(DBUNLOCK()), SZAHL->(DBCLOSEAREA()), .T.",
      std::string(kLauf) + ", cUmlauf2 := SPACE(7), cVerband := 'V1 '",
      kBuchen,
      kJournalZeilen,
      "opendbf('QXALTR', 'ALTR'), cP := '', AEVAL({{'ZLM1', 'R'}, {'ZLM2', 'G'}}, {|x| cP := cP + x[1] + "
      "IF(QXSEEK('ALTR', 1, 'K' + PADR(x[1], 15) + x[2]) <> 'EOF()', ' A' + ALTR->(LTRIM(STR(BIS_ZAHL, 14, 2)) + '/' + "
      "LTRIM(STR(BIS_GUT, 14, 2))), ' O' + RECH->(QXSEEK('RECH', 1, 'K' + PADR(x[1], 15) + x[2]), "
      "LTRIM(STR(BIS_ZAHL, 14, 2)) + '/' + LTRIM(STR(BIS_GUT, 14, 2)))) + ';'}), cP",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[4], "7") << output_;
  EXPECT_EQ(r[5], "\"KZ 70000>1360 50.00 Zahlung  #000000000001;KZ 70000>1360 -30.00 Zahlung  #;\"") << output_;
  EXPECT_EQ(r[6], "\"ZLM1 A50.00/0.00;ZLM2 A30.00/0.00;\"") << output_;
  const std::string hl = hledger();
  EXPECT_EQ(hl.substr(0, 2), "OK") << hl;
}

// Killed at every write of the posting, then run again.
class ZahllaufBuchenEinheit : public ZahllaufBuchen, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ZahllaufBuchenEinheit, KilledAtEveryWriteTheRerunEndsAsOnePosting) {
  const auto [von, bis] = GetParam();
  ASSERT_FALSE(eval(aufbau()).empty()) << output_;
  std::filesystem::copy(path("QX5"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  int getoetet = 0;
  bool durch = false;
  for (int n = von; n < bis && !durch; ++n) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    std::filesystem::remove_all(path("QX5"));
    std::filesystem::copy(path("VORLAGE"), path("QX5"), std::filesystem::copy_options::recursive);
    std::string out;
    const int rc = qxeval({kLauf, kBuchen}, out, {.umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}});
    if (rc != 137) {
      ASSERT_EQ(rc, 0) << out;
      durch = true;
    } else {
      ++getoetet;
    }
    auto r = eval(plus({kLauf, kBuchen}, kBefund));
    ASSERT_GE(r.size(), kGebucht.size()) << output_;
    r.erase(r.begin(), r.end() - static_cast<std::ptrdiff_t>(kGebucht.size()));
    for (std::size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i], kGebucht[i]) << "#" << i << "\n" << output_;
    const std::string hl = hledger();
    EXPECT_EQ(hl.substr(0, 2), "OK") << hl;
    if (HasFailure()) break;
  }
  if (von > 1) EXPECT_GT(getoetet, 0);
  else EXPECT_GT(getoetet, 20);
}

INSTANTIATE_TEST_SUITE_P(Schreibstellen, ZahllaufBuchenEinheit,
                         ::testing::Values(std::pair{1, 61}, std::pair{61, 121}, std::pair{121, 181},
                                           std::pair{181, 241}, std::pair{241, 301}, std::pair{301, 361},
                                           std::pair{361, 1000}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& i) {
                           return "ab" + std::to_string(i.param.first);
                         });

}  // namespace
}  // namespace qx::fibu::test
