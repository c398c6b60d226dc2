// Instalment plans: the amounts and due dates of the instalments, the split
// lines that add up to their instalment, and the plan of the demo's two
// invoices of 10000 posted through its forms: journal, instalment items
// with terms and split lines, archived invoices; refused for a changed
// invoice, a locked period, bad parameters; a plan killed at every write
// stands whole or not at all.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/kasse/kasse_testutil.h"
#include "qxfibu/kasse/rate.h"

namespace qx::fibu::test {
namespace {


// The plans' tests work on two invoices of 10000 added to the demo.
class Ratenplan : public FibuDemo {
 protected:
  void SetUp() override {
    FibuDemo::SetUp();
    ASSERT_EQ(last({kRatenRechnungen}), "1") << output_;
  }
};


TEST(Raten, TheLastInstalmentTakesTheRest) {
  struct Fall {
    double gesamt;
    int anzahl;
    std::vector<double> raten;
  } faelle[] = {{100.00, 3, {33.33, 33.33, 33.34}},
                {100.00, 1, {100.00}},
                {0.02, 3, {0.01, 0.01, 0.01}},
                {583.00, 3, {194.33, 194.33, 194.34}},
                {10.00, 4, {2.50, 2.50, 2.50, 2.50}}};
  for (const Fall& f : faelle) {
    const std::vector<double> r = kasse::rateBetraege(f.gesamt, f.anzahl);
    ASSERT_EQ(r.size(), f.raten.size()) << f.gesamt;
    for (std::size_t i = 0; i < r.size(); ++i) EXPECT_DOUBLE_EQ(r[i], f.raten[i]) << f.gesamt << "/" << f.anzahl << " " << i;
  }
}

TEST(Raten, TheDueDayIsTheDocumentsDayOrTheMonthsLast) {
  struct Fall {
    const char* beleg;
    int i;
    const char* frist;
  } faelle[] = {{"20090115", 1, "20090215"}, {"20090115", 2, "20090315"}, {"20090115", 3, "20090415"},
                {"20090101", 1, "20090101"}, {"20090101", 2, "20090301"}, {"20090101", 3, "20090401"},
                {"20090129", 1, "20090228"}, {"20240131", 1, "20240331"}, {"20240130", 1, "20240229"},
                {"20240331", 2, "20240531"}, {"20240531", 1, "20240630"}};
  for (const Fall& f : faelle) EXPECT_EQ(kasse::rateFrist(f.beleg, f.i), f.frist) << f.beleg << " + " << f.i;
}

TEST(Raten, TheSplitLinesAddUpToTheInstalment) {
  const double p3 = 476.0 / 5.83, p2 = 107.0 / 5.83;
  struct Fall {
    double rate;
    std::vector<double> prozente, teile;
  } faelle[] = {{194.33, {p3, p2}, {158.66, 35.67}},
                {33.33, {90, 10}, {30.00, 3.33}},
                {100.00, {100.0 / 3, 100.0 / 3, 100.0 / 3}, {33.33, 33.33, 33.34}},
                {0.01, {50, 50}, {0.01, 0.00}}};
  for (const Fall& f : faelle) {
    const std::vector<double> t = kasse::splitBetraege(f.rate, f.prozente);
    ASSERT_EQ(t.size(), f.teile.size());
    double s = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
      EXPECT_DOUBLE_EQ(t[i], f.teile[i]) << f.rate << " " << i;
      s += t[i];
    }
    EXPECT_NEAR(s, f.rate, 0.001);
  }
}

// The plan run through its forms: the two invoices of 10000 chosen, the
// parameters (period 2024/03, `anz` instalments), the review, `ende` the
// last keys (the answers to the boxes).
std::string plan(const std::string& anz = "3", const std::string& review = "", const std::string& ende = "13") {
  return "cp_sbnr := '001', cp_datum := '15.03.2024', GuiTestScript({"
         "{'EVAL', 'RECH->(DBSETORDER(1), DBSEEK(\"DAR-2024-020\")), Rate_SetRg(1)'}, "
         "{'EVAL', 'RECH->(DBSETORDER(1), DBSEEK(\"DAR-2024-021\")), Rate_SetRg(1)'}, 65657, "
         "13, 13, 13, 13, 13, '" + anz + "', 13, '2024/03', 65657, " + review + "65657" +
         (ende.empty() ? "" : ", " + ende) + "}), Rate_Def()";
}
// The open items of 10000 as "form number amount due terms key;".
const char* kPosten =
    "cR := '', RECH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cR := cR + FART + TRIM(NUMMER) + ' ' + LTRIM(STR(BETRAG, 14, 2)) + "
    "' ' + FRIST + ' ' + TRIM(ZKODE) + ' ' + TRIM(ST_SCHL) + ' ' + PERIODE + ' ' + TRIM(INFOTEXT) + ';'}, "
    "{|| ART == 'D' .AND. TRIM(KONTONR) == '10000' .AND. FART == 'R'})), cR";
// The split lines of the instalments as "number key amount;".
const char* kSplit =
    "cS := '', SPLIT->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cS := cS + TRIM(NUMMER) + ' ' + TRIM(ST_SCHL) + ' ' + "
    "LTRIM(STR(BETRAG, 14, 2)) + ';'}, {|| LEFT(NUMMER, 3) == 'RV-'})), cS";
// The journal lines of kind DR as "debit>credit amount number invoice text;".
const char* kJournal =
    "OPENPERIODE(2024, 3), cJ := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ := cJ + TRIM(SOLL) + '>' + TRIM(HABEN) + "
    "' ' + LTRIM(STR(BETRAG, 14, 2)) + ' ' + TRIM(BEL_NR) + ' ' + TRIM(RECH_NR) + ' ' + TRIM(BUCH_TEXT) + ';'}, "
    "{|| TRIM(BUCH_ART) == 'DR'})), CLOSEPERIODE(), cJ";
const char* kArchiv =
    "cA := '', ALTR->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cA := cA + TRIM(NUMMER) + ' ' + AUSBUCHDAT + ';'}, "
    "{|| LEFT(NUMMER, 10) == 'AR-2024-02' .AND. TRIM(KONTONR) == '10000'})), cA";

TEST_F(Ratenplan, TheDemoInvoicesBecomeThreeInstalments) {
  auto r = eval({kPosten, plan(), kPosten, kSplit, kJournal, kArchiv, "INIFind(INIRead('QXRATE.DBI'), 'RATE', 'LFDNR')",
                 "GuiTestLog()"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[1], "7") << output_;
  // debtor 10000's January invoices of the demo bookings (those on factoring
  // terms among them) stay open beside the instalments
  EXPECT_EQ(r[2],
            "\"RAR-2025-003 1190.00 20250212 Z10 3 202501 ;RAR-2025-002 595.00 20250216 N30 3 202501 ;RAR-2025-004 357.00 20250216 N30 3 202501 ;"
            "RAR-US-2025-01 1187.50 20250223 N30 3 202501 ;RAR-2025-FAC1 1190.00 20250227 FAC 3 202501 ;"
            "RAR-2025-FAC2 226.00 20250228 FAC  202501 ;RRV-0001-01 194.33 20240415 N30  202403  1. Rate;RRV-0001-02 194.33 20240515 N30  202403  2. Rate;"
            "RRV-0001-03 194.34 20240615 N30  202403  3. Rate;\"")
      << output_;
  EXPECT_EQ(r[3],
            "\"RV-0001-01 3 158.66;RV-0001-01 2 35.67;RV-0001-02 3 158.66;RV-0001-02 2 35.67;RV-0001-03 3 158.67;"
            "RV-0001-03 2 35.67;\"");
  EXPECT_EQ(r[4],
            "\"1360>10000 238.00 AR-2024-020 RV-0001 Umbuchung auf Ratenzahlung;1360>10000 345.00 AR-2024-021 RV-0001 "
            "Umbuchung auf Ratenzahlung;10000>1360 194.33 RV-0001-01 RV-0001-01 81% 3   /  18% 2   /;"
            "10000>1360 194.33 RV-0001-02 RV-0001-02 81% 3   /  18% 2   /;10000>1360 194.34 RV-0001-03 RV-0001-03 81% 3   "
            "/  18% 2   /;\"")
      << output_;
  EXPECT_EQ(r[5], "\"AR-2024-020 20240315;AR-2024-021 20240315;\"");
  EXPECT_EQ(r[6], "1");
  EXPECT_NE(r[7].find("Ratenzahlungen wurden erfolgreich definiert !"), std::string::npos) << r[7];
  if (hledgerDa()) {
    const std::string out = hledgerVergleich(path("QX5/FIRMA1").string(), "202403", Eroeffnung::ausDenSummen);
    EXPECT_EQ(out.substr(0, 3), "OK ") << out;
  }
}

// The payment-code field: F7 there picks the terms from their list and the
// mask stays open; F10 pressed in that field saves the parameters as from
// any other field, and the plan is posted (it was dropped without a word).
TEST_F(Ratenplan, ThePaymentCodeFieldPicksByF7AndSavesByF10) {
  const std::string ab = plan().substr(0, plan().find("13, 13, 13, 13, 13, '3'"));
  auto r = eval({ab + "13, 13, 13, 13, 65654, 13, 65657, 65657, 13}), Rate_Def()", kPosten,
                 "GuiTestLog()"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "7") << output_;
  // the first terms of the list (001), three instalments as the mask preset
  EXPECT_EQ(r[1],
            "\"RAR-2025-003 1190.00 20250212 Z10 3 202501 ;RAR-2025-002 595.00 20250216 N30 3 202501 ;RAR-2025-004 357.00 20250216 N30 3 202501 ;"
            "RAR-US-2025-01 1187.50 20250223 N30 3 202501 ;RAR-2025-FAC1 1190.00 20250227 FAC 3 202501 ;"
            "RAR-2025-FAC2 226.00 20250228 FAC  202501 ;RRV-0001-01 194.33 20240415 001  202403  1. Rate;RRV-0001-02 194.33 20240515 001  202403  2. Rate;"
            "RRV-0001-03 194.34 20240615 001  202403  3. Rate;\"")
      << output_;
  EXPECT_NE(r[2].find("\"Ratenzahlungen\",\"Zahlungsbedingung w"), std::string::npos) << r[2];
}

// Z/R: the overview lists the plans' instalment items; a plan made from it
// by F1 shows its instalments there as soon as it is posted (the posting
// opens the open-items table anew under the running window).
TEST_F(Ratenplan, TheOverviewShowsAPlanRightAfterItIsPosted) {
  const std::string def = plan().substr(plan().find("{'EVAL', 'RECH->(DBSETORDER(1), DBSEEK(\"DAR-2024-020"));
  const std::string schritte = def.substr(0, def.rfind("}), Rate_Def()"));
  auto r = eval({"cp_sbnr := '001', cp_datum := '15.03.2024', c1 := '', c2 := '', GuiTestScript({{'EVAL', 'c1 := "
                 "STRTRAN(GuiTestDump(), CHR(10), \"~\")'}, 65648, " + schritte +
                     ", {'EVAL', 'c2 := STRTRAN(GuiTestDump(), CHR(10), \"~\")'}, 27}), QxZusatzpaketeRaten()",
                 "c1", "c2"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "0") << output_;
  EXPECT_EQ(r[1].find("RV-0001-01"), std::string::npos) << r[1];
  for (const char* n : {"RV-0001-01", "RV-0001-02", "RV-0001-03", "194.34"})
    EXPECT_NE(r[2].find(n), std::string::npos) << n << "\n" << r[2];
}

// An invoice paid in part after it was chosen, a locked period: the plan
// is refused, nothing written; 0 or 100 instalments are refused in the
// mask.
TEST_F(Ratenplan, AChangedInvoiceOrALockedPeriodRefusesThePlan) {
  const std::string gezahlt =
      "{'EVAL', 'RECH->(DBSETORDER(1), DBSEEK(\"DAR-2024-020\"), RLOCK()), RECH->BIS_ZAHL := 100, RECH->(DBUNLOCK())'}, ";
  auto r = eval({kPosten, plan("3", gezahlt), kPosten, kJournal, "GuiTestLog()",
                 "QXSEEK('INFO', 1, 'P0202403'), INFO->(RLOCK()), INFO->TEXT := 'J', INFO->(DBUNLOCK()), "
                 "RECH->(DBSETORDER(1), DBSEEK('DAR-2024-020'), RLOCK()), RECH->BIS_ZAHL := 0, RECH->(DBUNLOCK())",
                 plan("3", "", "13"), kPosten, kJournal, "GuiTestLog()",
                 plan("0", "", "").replace(plan("0", "", "").find("65657, 65657"), 12, "65657, 13, 27"), kPosten,
                 "GuiTestLog()"});
  ASSERT_EQ(r.size(), 13u) << output_;
  EXPECT_EQ(r[1], "0") << output_;
  EXPECT_EQ(r[2], r[0]) << output_;
  EXPECT_EQ(r[3], "\"\"");
  EXPECT_NE(r[4].find("AR-2024-020 ist seit der Auswahl ge"), std::string::npos) << r[4];
  EXPECT_EQ(r[6], "0") << output_;
  EXPECT_EQ(r[8], "\"\"");
  EXPECT_NE(r[9].find("FI PER GESPERRT"), std::string::npos) << r[9];
  EXPECT_EQ(r[10], "0") << output_;
  EXPECT_NE(r[12].find("Die Zahl der Raten geht von 1 bis 99 !"), std::string::npos) << r[12];
}

// Per order of the journal the records its keys list, beside the live
// records: a line whose key the recovery added twice is listed twice.
const char* kJournalSchluessel =
    "OPENPERIODE(2024, 3), nL := 0, BUCH->(DBSETORDER(0), DBEVAL({|| nL := nL + IF(DELETED(), 0, 1)})), cO := STR(nL, 3), "
    "nK := 0, BUCH->(DBSETORDER(1), DBGOTOP(), DBEVAL({|| nK := nK + IF(DELETED(), 0, 1)})), cO := cO + STR(nK, 3), "
    "nK := 0, BUCH->(DBSETORDER(2), DBGOTOP(), DBEVAL({|| nK := nK + IF(DELETED(), 0, 1)})), cO := cO + STR(nK, 3), "
    "BUCH->(DBSETORDER(0)), CLOSEPERIODE(), cO";

// Killed before its n-th write, the plan stands whole (journal lines,
// instalment items, split lines, invoices archived) or not at all, and
// each journal line is listed once in each order.
TEST_F(Ratenplan, KilledAtEveryWriteThePlanStandsWholeOrNotAtAll) {
  const std::string vorher = last({kPosten});
  ASSERT_NE(vorher.find("AR-2024-021"), std::string::npos) << output_;
  std::filesystem::copy(path("QX5"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  const std::vector<std::string> texte = {plan()};
  killVersuche(path("QX5"), path("VORLAGE"), texte, 600, [&] {
    auto r = eval({"OPENPERIODE(2024, 3), buchAddNachholen(), CLOSEPERIODE()", kPosten, kSplit, kJournal, kArchiv,
                   kJournalSchluessel});
    EXPECT_EQ(r.size(), 6u) << output_;
    if (r.size() != 6) return false;
    // "live" then one count per order, all the same
    const std::string o = r[5].substr(1, r[5].size() - 2);
    for (std::size_t i = 3; i + 3 <= o.size(); i += 3) EXPECT_EQ(o.substr(i, 3), o.substr(0, 3)) << r[5];
    const bool ganz = r[3].find("RV-0001-03") != std::string::npos;
    if (ganz) {
      EXPECT_EQ(r[1].find("AR-2024-02"), std::string::npos) << r[1];
      EXPECT_NE(r[1].find("RV-0001-03 194.34"), std::string::npos) << r[1];
      EXPECT_EQ(std::count(r[2].begin(), r[2].end(), ';'), 6) << r[2];
      EXPECT_EQ(r[4], "\"AR-2024-020 20240315;AR-2024-021 20240315;\"");
    } else {
      EXPECT_EQ(r[1], vorher) << r[1];
      EXPECT_EQ(r[2], "\"\"");
      EXPECT_EQ(r[3], "\"\"");
      EXPECT_EQ(r[4], "\"\"");
    }
    return ganz;
  });
}

}  // namespace
}  // namespace qx::fibu::test
