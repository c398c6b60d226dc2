// The division of the schedules at a short fiscal year through qxeval on
// the demo company, with assets of their own from 2008 on: the worked
// example (3,600.00 over 36 months from 2009, a short year of six months:
// 600.00, 1,200.00, 1,200.00 and 599.00 with a book value of 1), the
// rounding to whole units with the rest on the first record (kept at .97,
// rounded at .98), the percentage of an earlier full year, what is left
// alone, a second run, the movements' value records, and a run killed at
// every write.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "platform/table/table.h"
#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/stamm/definition/definition_testutil.h"

namespace qx::fibu::test {
namespace {

using AfaTeilung = DefinitionDemo;

struct Jahr {
  const char *jahr, *pos;
  double monate, betrag, proz, buchWert;
};

// An asset with its year records (and a total record) in QXAFAJAHR.
std::string anlage(const char* snr, const char* inventar, const std::vector<Jahr>& jahre, double kosten) {
  std::string s = std::string("opendbf('QXAFA', 'A'), A->(DBAPPEND()), A->SNR := '") + snr + "', A->INVENTARNR := '" +
                  inventar + "', A->BETRAG := " + std::to_string(kosten) + ", A->ZUGANG := '20080101', " +
                  "A->AFA_JAHRE := 4, A->(DBCOMMIT()), A->(DBUNLOCK()), closedbf('A'), opendbf('QXAFAJAHR', 'J'), ";
  for (const Jahr& j : jahre)
    s += std::string("J->(DBAPPEND()), J->SNR := '") + snr + "', J->JAHR := '" + j.jahr + "', J->POS := '" + j.pos +
         "', J->AFA_MONAT := " + std::to_string(j.monate) + ", J->BETRAG := " + std::to_string(j.betrag) +
         ", J->PROZ := " + std::to_string(j.proz) + ", J->BUCH_WERT := " + std::to_string(j.buchWert) +
         ", J->LINEAR := 'L', J->(DBUNLOCK()), ";
  s += std::string("J->(DBAPPEND()), J->SNR := '") + snr + "', J->JAHR := 'GESAMT', J->POS := 'XX', J->BETRAG := " +
       std::to_string(kosten) + ", J->PROZ := 100, J->(DBCOMMIT()), J->(DBUNLOCK()), closedbf('J'), .T.";
  return s;
}

// An asset's schedule read through the rebuilt index:
// "JAHR POS MONATE BETRAG PROZ BUCH_WERT;".
std::string plan(const char* snr) {
  return std::string("opendbf('QXAFAJAHR', 'J'), cP := '', J->(DBSEEK('") + snr +
         "'), DBEVAL({|| cP += TRIM(JAHR) + POS + STR(AFA_MONAT, 5, 1) + STR(BETRAG, 9, 2) + STR(PROZ, 7, 2) + "
         "STR(BUCH_WERT, 9, 2) + ';'}, , {|| SNR == '" + snr + "'})), closedbf('J'), cP";
}

const std::vector<std::string> kAnlagen = {
    // the worked example, after a full year 2008 at 25 %
    anlage("  901", "T-901",
           {{"2008", " 1", 12, 1200, 25, 3600}, {"2009", " 2", 12, 1200, 25, 2400}, {"2010", " 3", 12, 1200, 25, 1200},
            {"2011", " 4", 12, 1200, 25, 0}},
           4800),
    // 1,000.10 over 30 months: 200.02, 400.04, 400.04 -> 200 + 0.10, 400, 400
    anlage("  902", "T-902", {{"2009", " 1", 12, 400.10, 40, 600}, {"2010", " 2", 12, 400, 40, 200}, {"2011", " 3", 6, 200, 20, 0}},
           1000.10),
    // 1,000.98: 200.20, 400.39, 400.39 -> the first 200.98, rounded to 201
    anlage("  903", "T-903", {{"2009", " 1", 12, 400.98, 40, 600}, {"2010", " 2", 12, 400, 40, 200}, {"2011", " 3", 6, 200, 20, 0}},
           1000.98),
    // 1,000.97: 200.19, 400.39, 400.39 -> the first 200.97, kept
    anlage("  904", "T-904", {{"2009", " 1", 12, 400.97, 40, 600}, {"2010", " 2", 12, 400, 40, 200}, {"2011", " 3", 6, 200, 20, 0}},
           1000.97),
    // 2009 has no more months than the short year: left alone
    anlage("  905", "T-905", {{"2009", " 1", 6, 500, 50, 500}, {"2010", " 2", 6, 500, 50, 0}}, 1000),
    // no inventory number: left alone
    anlage("  906", "", {{"2009", " 1", 12, 500, 50, 500}, {"2010", " 2", 12, 500, 50, 0}}, 1000),
};

const char* kSoll[] = {
    "2008 1 12.0  1200.00  25.00  3600.00;2009 2  6.0   600.00  12.50  3000.00;2010 3 12.0  1200.00  25.00  1800.00;"
    "2011 4 12.0  1200.00  25.00   600.00;2012 5  6.0   599.00  12.50     1.00;GESAMTXX  0.0  4800.00 100.00     0.00;",
    "2009 1  6.0   200.10  20.00   800.00;2010 2 12.0   400.00  40.00   400.00;2011 3 12.0   399.00  40.00     1.00;"
    "GESAMTXX  0.0  1000.10 100.00     0.00;",
    "2009 1  6.0   201.00  20.00   799.98;2010 2 12.0   400.00  40.00   399.98;2011 3 12.0   399.00  40.00     1.00;"
    "GESAMTXX  0.0  1000.98 100.00     0.00;",
    "2009 1  6.0   200.97  20.00   800.00;2010 2 12.0   400.00  40.00   400.00;2011 3 12.0   399.00  40.00     1.00;"
    "GESAMTXX  0.0  1000.97 100.00     0.00;",
    "2009 1  6.0   500.00  50.00   500.00;2010 2  6.0   500.00  50.00     0.00;GESAMTXX  0.0  1000.00 100.00     0.00;",
    "2009 1 12.0   500.00  50.00   500.00;2010 2 12.0   500.00  50.00     0.00;GESAMTXX  0.0  1000.00 100.00     0.00;",
};

TEST_F(AfaTeilung, TheYearTableIsDividedFromTheShortYearInWholeUnits) {
  std::vector<std::string> t = kAnlagen;
  t.push_back(plan("    1"));
  t.push_back("afa_JahrTeilung(6, '2009')");
  for (const char* s : {"  901", "  902", "  903", "  904", "  905", "  906", "    1"}) t.push_back(plan(s));
  t.push_back("afa_JahrTeilung(6, '2009')");
  t.push_back(plan("  901"));
  auto r = evalM(t);
  ASSERT_EQ(r.size(), kAnlagen.size() + 11) << output_ << meldungen_;
  const std::size_t n = kAnlagen.size();
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(r[n + 2 + i], "\"" + std::string(kSoll[i]) + "\"") << i;
  EXPECT_EQ(r[n + 8], r[n]) << "the demo's assets have no 2009";
  EXPECT_EQ(r[n + 10], r[n + 2]) << "a second run divides nothing again";
  EXPECT_EQ(meldungen_, "");
}

// The movements' value records: a movement of 2,400.00 whose book value
// after 2008 is 1,800.00 over 36 months from 2009: 300.00, 600.00 (the
// percentage of the full year 2008), 600.00, 300.00 without a book value
// of 1; its total record stays.  A movement without a value record of the
// given year is not divided; a second run changes nothing.
TEST_F(AfaTeilung, TheMovementsOfTheGivenYearAreDividedOnce) {
  auto bewegung = [](const char* snr, const char* pos, const std::vector<Jahr>& jahre) {
    std::string s = std::string("opendbf('QXAFATZUGANG', 'T'), T->(DBAPPEND()), T->SNR := '") + snr +
                    "', T->ART := 'A', T->POS := '" + pos + "', T->DATUM := '20080101', T->ZU_AB := 'Z', " +
                    "T->BETRAG := 2400, T->(DBUNLOCK()), ";
    for (const Jahr& j : jahre)
      s += std::string("T->(DBAPPEND()), T->SNR := '") + snr + "', T->ART := 'B', T->POS := '" + pos +
           "', T->DATUM := '" + j.jahr + "', T->AFA_MONAT := " + std::to_string(j.monate) +
           ", T->BETRAG := " + std::to_string(j.betrag) + ", T->PROZ := " + std::to_string(j.proz) +
           ", T->BUCH_WERT := " + std::to_string(j.buchWert) + ", T->(DBUNLOCK()), ";
    return s + "T->(DBAPPEND()), T->SNR := '" + snr + "', T->ART := 'B', T->POS := '" + pos +
           "', T->DATUM := 'GESAMT', T->BETRAG := 2400, T->(DBCOMMIT()), T->(DBUNLOCK()), closedbf('T'), .T.";
  };
  auto werte = [](const char* snr) {
    return std::string("opendbf('QXAFATZUGANG', 'T'), cP := '', T->(DBSEEK('") + snr +
           "B'), DBEVAL({|| cP += TRIM(DATUM) + POS + STR(AFA_MONAT, 5, 1) + STR(BETRAG, 9, 2) + STR(PROZ, 7, 2) + "
           "STR(BUCH_WERT, 9, 2) + ';'}, , {|| SNR == '" + snr + "' .AND. ART == 'B'})), closedbf('T'), cP";
  };
  auto r = evalM({kAnlagen[0], kAnlagen[1],
                  bewegung("  901", " 1",
                           {{"2008", "", 12, 600, 25, 1800}, {"2009", "", 12, 600, 25, 1200}, {"2010", "", 12, 600, 25, 600},
                            {"2011", "", 12, 600, 25, 0}}),
                  bewegung("  902", " 1", {{"2010", "", 12, 1200, 50, 1200}, {"2011", "", 12, 1200, 50, 0}}), werte("  902"),
                  "afa2_JahrTeilung(6, '2009')", werte("  901"), werte("  902"), "afa2_JahrTeilung(6, '2009')",
                  werte("  901")});
  ASSERT_EQ(r.size(), 10u) << output_ << meldungen_;
  EXPECT_EQ(r[6],
            "\"2008 1 12.0   600.00  25.00  1800.00;2009 1  6.0   300.00  12.50  1500.00;2010 1 12.0   600.00  25.00   900.00;"
            "2011 1 12.0   600.00  25.00   300.00;2012 1  6.0   300.00  12.50     0.00;GESAMT 1  0.0  2400.00   0.00     0.00;\"")
      << output_;
  EXPECT_EQ(r[7], r[4]) << "no value record of 2009";
  EXPECT_EQ(r[9], r[6]) << "divided once";
}

// Killed before any of its writes, the division leaves the old year table
// or the new one, never a mixture; the next run ends as an uninterrupted
// one, its index included.
TEST_F(AfaTeilung, KilledAtEveryWriteTheNextRunEndsAsAnUninterruptedOne) {
  const auto tabelle = [&] { return os::test::readFile(path("QX5/FIRMA1/QXZ2AJJ.DBF").string()); };
  auto vorbereiten = [&] {
    frisch();
    auto r = evalM(kAnlagen);
    ASSERT_EQ(r.size(), kAnlagen.size()) << output_;
  };
  vorbereiten();
  const std::string alt = tabelle();
  auto r = evalM({"afa_JahrTeilung(6, '2009')", plan("  901")});
  ASSERT_EQ(r.size(), 2u) << output_;
  const std::string neu = tabelle(), neuPlan = r[1];
  ASSERT_NE(neu, alt);
  int getoetet = 0;
  for (int n = 1; n < 200; ++n) {
    SCOPED_TRACE(n);
    vorbereiten();
    evalMit({"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}, {"afa_JahrTeilung(6, '2009')", "'fertig'"});
    const bool fertig = output_.find("\"fertig\"") != std::string::npos;
    const std::string stand = tabelle();
    EXPECT_TRUE(stand == alt || stand == neu) << "a mixture after kill " << n;
    r = evalM({"afa_JahrTeilung(6, '2009')", plan("  901")});
    ASSERT_EQ(r.size(), 2u) << output_;
    EXPECT_EQ(tabelle(), neu);
    EXPECT_EQ(r[1], neuPlan) << "the index after the next run";
    if (fertig) break;
    ++getoetet;
  }
  EXPECT_GT(getoetet, 3);
}

// While another program has the year table open, the division cannot hold
// it alone: it says so and leaves the table as it was; once that program
// has closed it, the division runs.
TEST_F(AfaTeilung, ARunWhileAnotherProgramHoldsTheTableIsRefusedAndChangesNothing) {
  auto r = evalM(kAnlagen);
  ASSERT_EQ(r.size(), kAnlagen.size()) << output_;
  const std::string datei = path("QX5/FIRMA1/QXZ2AJJ.DBF").string();
  const std::string alt = os::test::readFile(datei);
  {
    auto anderes = table::Table::open(datei, {.shared = true});
    r = evalM({"afa_JahrTeilung(6, '2009')", plan("  901")});
    ASSERT_EQ(r.size(), 2u) << output_;
    EXPECT_NE(meldungen_.find("in Benutzung; die Teilung ist nicht gelaufen"), std::string::npos) << meldungen_;
    EXPECT_EQ(os::test::readFile(datei), alt);
    EXPECT_EQ(r[1], "\"2008 1 12.0  1200.00  25.00  3600.00;2009 2 12.0  1200.00  25.00  2400.00;"
                    "2010 3 12.0  1200.00  25.00  1200.00;2011 4 12.0  1200.00  25.00     0.00;"
                    "GESAMTXX  0.0  4800.00 100.00     0.00;\"");
  }
  r = evalM({"afa_JahrTeilung(6, '2009')", plan("  901")});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[1], "\"" + std::string(kSoll[0]) + "\"");
}

}  // namespace
}  // namespace qx::fibu::test
