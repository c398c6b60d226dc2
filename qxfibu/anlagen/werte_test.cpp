// The depreciation schedule through qxeval on the demo company: the worked
// schedules of every calculation kind, the month rule, the number fitter,
// a fiscal year ending in June; a rebuild killed at any write and two
// rebuilds at once.
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "qxfibu/anlagen/anlagen_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using Afa = FibuDemo;

// The asset's year table: JAHR months amount percent book value; ...
const char* kPlan =
    "cP := '', AFAJJ->(DBSEEK(AFA->SNR), DBEVAL({|| cP := cP + TRIM(JAHR) + ' ' + LTRIM(STR(AFA_MONAT, 4, 1)) + ' ' + "
    "LTRIM(STR(BETRAG, 12, 2)) + ' ' + LTRIM(STR(PROZ, 6, 2)) + ' ' + LTRIM(STR(BUCH_WERT, 12, 2)) + ';'}, , "
    "{|| SNR == AFA->SNR})), cP";

std::string jahre(int von, int bis, const std::string& werte, double start, double schritt) {
  std::string s;
  char b[64];
  for (int j = von; j <= bis; ++j) {
    start -= schritt;
    std::snprintf(b, sizeof b, "%.2f", start);
    s += std::to_string(j) + " " + werte + " " + b + ";";
  }
  return s;
}

struct Fall {
  const char* name;
  const char* methode;
  const char* rund;
  const char* art;
  const char* rest;
  const char* zugang;
  const char* betrag;
  int jahre;
  const char* proz;
  std::string plan;
};

TEST_F(Afa, TheWorkedSchedulesOfEveryKind) {
  const std::vector<Fall> faelle = {
      {"kind 3 from April", "L", "", "3", "0", "20200415", "12000", 10, "10",
       "2020 9.0 900.00 7.50 11100.00;" + jahre(2021, 2029, "12.0 1200.00 10.00", 11100, 1200) +
           "2030 3.0 300.00 2.50 0.00;GESAMT 0.0 12000.00 100.00 0.00;"},
      {"residual value 1", "L", "", "3", "1", "20200415", "12000", 10, "10",
       "2020 9.0 900.00 7.50 11100.00;" + jahre(2021, 2029, "12.0 1200.00 10.00", 11100, 1200) +
           "2030 3.0 299.00 2.50 1.00;GESAMT 0.0 11999.00 100.00 1.00;"},
      {"kind 2 after the 15th", "L", "", "2", "0", "20200420", "12000", 10, "10",
       "2020 8.5 850.00 7.08 11150.00;" + jahre(2021, 2029, "12.0 1200.00 10.00", 11150, 1200) +
           "2030 3.5 350.00 2.92 0.00;GESAMT 0.0 12000.00 100.00 0.00;"},
      {"kind 1 in April", "L", "", "1", "0", "20200415", "12000", 10, "10",
       jahre(2020, 2029, "12.0 1200.00 10.00", 12000, 1200) + "GESAMT 0.0 12000.00 100.00 0.00;"},
      {"kind 1 in August", "L", "", "1", "0", "20200815", "12000", 10, "10",
       "2020 6.0 600.00 5.00 11400.00;" + jahre(2021, 2029, "12.0 1200.00 10.00", 11400, 1200) +
           "2030 6.0 600.00 5.00 0.00;GESAMT 0.0 12000.00 100.00 0.00;"},
      {"kind 5", "L", "", "5", "0", "20200415", "12000", 10, "10",
       "2020 0.0 0.00 0.00 12000.00;" + jahre(2021, 2030, "12.0 1200.00 10.00", 12000, 1200) +
           "GESAMT 0.0 12000.00 100.00 0.00;"},
      {"declining", "D", "", "4", "0", "20240102", "10000", 4, "25",
       "2024 12.0 2500.00 25.00 7500.00;2025 12.0 1875.00 25.00 5625.00;2026 12.0 1406.25 25.00 4218.75;"
       "2027 12.0 4218.75 25.00 0.00;GESAMT 0.0 10000.00 100.00 0.00;"},
      {"whole units", "L", "J", "4", "0", "20240102", "1234.56", 10, "10",
       "2024 12.0 123.96 10.00 1110.60;" + jahre(2025, 2033, "12.0 123.40 10.00", 1110.60, 123.40) +
           "GESAMT 0.0 1234.56 100.00 0.00;"},
      {"12 % over 10 years", "L", "", "4", "0", "20240102", "1000", 10, "12",
       jahre(2024, 2033, "12.0 120.00 12.00", 1000, 120) + "GESAMT 0.0 1200.00 120.00 -200.00;"},
  };
  int nr = 900;
  for (const Fall& f : faelle) {
    const std::string code = "T" + std::to_string(++nr);
    auto r = eval({kRegisterWerte, afaTyp(code, f.methode, f.rund, f.art, f.rest),
                   afaAnlage(" " + std::to_string(nr), f.zugang, f.betrag, code, f.jahre, f.proz), kPlan});
    ASSERT_EQ(r.size(), 4u) << f.name << output_;
    EXPECT_EQ(r[3], "\"" + f.plan + "\"") << f.name;
  }
}

TEST_F(Afa, AFiscalYearEndingInJuneMovesTheScheduleToTheNextYear) {
  auto r = eval({"SYSDAT->(RLOCK()), SYSDAT->SVOR_LETZT := 6, SYSDAT->(DBUNLOCK())", kRegisterWerte,
                 afaTyp("TT", "L", "", "3", "0"), afaAnlage("  901", "20200915", "12000", "TT", 10, "10"),
                 kPlan, "LEFT(cP, 60)"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[5], "\"2021 10.0 1000.00 8.33 11000.00;2022 12.0 1200.00 10.00 9800\"");
}

TEST_F(Afa, TheMonthRule) {
  struct M {
    const char* svor;
    const char* art;
    const char* datum;
    const char* abgang;
    const char* monate;
  };
  const M faelle[] = {
      {"12", "3", "20200415", "", "9.0"},  {"06", "3", "20200915", "", "10.0"}, {"12", "3", "20201215", "", "1.0"},
      {"12", "2", "20201216", "", "0.5"},  {"12", "1", "20200715", "", "6.0"},  {"12", "1", "20200615", "", "12.0"},
      {"12", "7", "20200615", "", "0.0"},  {"12", "2", "20240515", "J", "4.5"}, {"12", "2", "20240516", "J", "5.0"},
      {"12", "3", "20240110", "J", "1.0"}, {"12", "1", "20240110", "J", "6.0"}, {"12", "3", "20240710", "J", "7.0"},
      {"12", "1", "20240710", "J", "12.0"}, {"", "3", "20200415", "", "9.0"},   {"00", "3", "20200415", "", "9.0"},
  };
  std::vector<std::string> texte;
  for (const M& m : faelle)
    texte.push_back(std::string("SYSDAT->(RLOCK()), SYSDAT->SVOR_LETZT := VAL('") + m.svor + "'), SYSDAT->(DBUNLOCK()), " +
                    "cBerArt := '" + m.art + "', STR(afa_defmonat('" + m.datum + "', '" + m.abgang + "'), 4, 1)");
  auto r = eval(texte);
  ASSERT_EQ(r.size(), std::size(faelle)) << output_;
  for (std::size_t i = 0; i < r.size(); ++i)
    EXPECT_EQ(r[i], std::string("\"") + std::string(4 - std::string(faelle[i].monate).size(), ' ') + faelle[i].monate + "\"")
        << faelle[i].art << " " << faelle[i].datum << " " << faelle[i].abgang;
}

TEST_F(Afa, TheNumberFitter) {
  auto r = eval({"STR(chcklen(999.999, 6, 2), 8, 2)", "STR(chcklen(-100, 6, 2), 8, 2)", "STR(chcklen(12.346, 6, 2), 8, 2)",
                 "STR(chcklen(12345678, 6, 0), 8)", "STR(chcklen(12.345, 6, 2), 8, 2)"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[0], "\"  999.99\"");
  EXPECT_EQ(r[1], "\"  -99.99\"");
  EXPECT_EQ(r[2], "\"   12.35\"");
  EXPECT_EQ(r[3], "\"  999999\"");
  EXPECT_EQ(r[4], "\"   12.35\"");
}

// The tax valuation's table under AFAJJ only while asked for; the call
// ends on the commercial one.
TEST_F(Afa, TheTaxScheduleGoesToItsOwnTable) {
  auto r = eval({kRegisterWerte, afaTyp("TT", "L", "", "4", "0"),
                 "AFA->(DBAPPEND()), AFA->SNR := '  901', AFA->ZUGANG := '20240102', AFA->BETRAG := 1000, "
                 "AFA->AFA_2ART := 'TT', AFA->AFA_2JAHRE := 2, AFA->AFA_2PROZ := 50, AFA->(DBUNLOCK()), "
                 "afa_werte('LOESCH_JJ NEU', 'S')",
                 std::string(kPlan) + " + '|' + cLastBilanzArt", "AFA_SetBilanzArt('S'), " + std::string(kPlan),
                 "AFA_SetBilanzArt('S'), AFA_SetBilanzArt(), cLastBilanzArt + ALIAS(SELECT('AFAJJ'))"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[3], "\"|H\"");
  EXPECT_EQ(r[4], "\"2024 12.0 500.00 50.00 500.00;2025 12.0 500.00 50.00 0.00;GESAMT 0.0 1000.00 100.00 0.00;\"");
  EXPECT_EQ(r[5], "\"SAFAJJ\"");
}

// The caller's own commercial table under AFAJJ (opened directly, or open
// before the register borrowed it through its list): the switch to the tax
// valuation still puts the tax table under the alias, so the tax schedule
// goes there and the commercial table gets none; back on "H" and at the
// list's end the caller's table is open again on its record.
TEST_F(Afa, TheSwitchReachesTheTaxTableWhenTheCallerOpenedTheCommercialOne) {
  const char* kZaehlen =
      "opendbf('QXAFAJAHR', 'HJ'), opendbf('QXAFA2JAHR', 'SJ'), nH := 0, nS := 0, "
      "HJ->(DBEVAL({|| nH++}, {|| SNR == '  901'})), SJ->(DBEVAL({|| nS++}, {|| SNR == '  901'})), "
      "closedbf('HJ'), closedbf('SJ'), LTRIM(STR(nH)) + ' ' + LTRIM(STR(nS))";
  for (const char* oeffnen :
       {"opendbf('QXAFAJAHR', 'AFAJJ'), AFAJJ->(DBGOTO(3))",
        "opendbf('QXAFAJAHR', 'AFAJJ'), AFAJJ->(DBGOTO(3)), ifopendbf(aAFADBF, 'QXAFAJAHR', 'AFAJJ')"}) {
    auto r = eval({"aAFADBF := {}, cBilanzArt := 'H', cLastBilanzArt := 'H', cAfaUpdate := '', cAfa2Update := '', "
                   "ifopendbf(aAFADBF, 'QXAFASYS', 'AFASYS'), ifopendbf(aAFADBF, 'QXAFA', 'AFA'), "
                   "ifopendbf(aAFADBF, 'QXAFATZUGANG', 'TZUGANG'), " + std::string(oeffnen) +
                       ", nJJ := AFAJJ->(LASTREC()), .T.",
                   afaTyp("TT", "L", "", "4", "0"),
                   "AFA->(DBAPPEND()), AFA->SNR := '  901', AFA->ZUGANG := '20240102', AFA->BETRAG := 1000, "
                   "AFA->AFA_2ART := 'TT', AFA->AFA_2JAHRE := 2, AFA->AFA_2PROZ := 50, AFA->(DBUNLOCK()), "
                   "afa_werte('LOESCH_JJ NEU', 'S')",
                   kZaehlen,
                   "AFA_SetBilanzArt('S'), AFA_SetBilanzArt('H'), STR(AFAJJ->(RECNO()), 3) + "
                   "IIF(AFAJJ->(LASTREC()) == nJJ, ' H', ' ?')",
                   "ifclosedbfAll(aAFADBF), STR(SELECT('AFAJJ'), 1) + STR(AFAJJ->(RECNO()), 3)"});
    ASSERT_EQ(r.size(), 6u) << oeffnen << "\n" << output_;
    EXPECT_EQ(r[3], "\"0 3\"") << oeffnen << ": the tax schedule in the tax table only";
    EXPECT_EQ(r[4], "\"  3 H\"") << oeffnen;
    EXPECT_NE(r[5].substr(0, 2), "\"0") << oeffnen << ": the caller's table open again";
    EXPECT_EQ(r[5].substr(2), "  3\"") << oeffnen;
  }
}

// Killed at any write, a rebuild leaves a whole schedule (the new one or,
// killed before it began, the old one) or one the change detector reports
// as changed (and so builds again); the
// next rebuild gives the whole schedule, each record once.  Each killed
// rebuild changes the cost (12,000.00 and 6,000.00 in turn), so that a
// rebuild broken off leaves a mixture of the two schedules.
TEST_F(Afa, ARebuildKilledAtAnyWriteIsBuiltAgain) {
  auto erst = eval({kRegisterWerte, afaTyp("TT", "L", "", "3", "0"), afaAnlage("  901", "20200415", "6000", "TT", 10, "10"), kPlan,
                    "AFA->(RLOCK()), AFA->BETRAG := 12000, AFA->(DBUNLOCK()), afa_werte('LOESCH_JJ NEU')", kPlan});
  ASSERT_EQ(erst.size(), 6u) << output_;
  const std::string ganz6000 = erst[3], ganz12000 = erst[5];
  ASSERT_NE(ganz6000, ganz12000);
  const std::string suchen = "AFA->(DBSEEK('  901', .F.))";
  auto ganz = [&](const std::string& betrag) { return betrag.rfind("12000", 0) == 0 ? ganz12000 : ganz6000; };
  bool einmalUnterbrochen = false;
  for (int n = 1; n <= 40; ++n) {
    evalMit({"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)},
            {kRegisterWerte, "AFA->(DBSETORDER(3)), " + suchen,
             "AFA->(RLOCK()), AFA->BETRAG := IF(AFA->BETRAG == 12000, 6000, 12000), AFA->(DBUNLOCK())",
             "afa_werte('LOESCH_JJ NEU')"});
    auto r = eval({kRegisterWerte, "AFA->(DBSETORDER(3)), " + suchen, "afa_update()", "afa_update()", kPlan,
                   "LTRIM(STR(AFA->BETRAG))"});
    ASSERT_EQ(r.size(), 6u) << n << output_;
    const std::string betrag = r[5].substr(1, r[5].size() - 2);
    if (r[4] != ganz(betrag)) einmalUnterbrochen = true;
    // (killed before its first change of the year table, the rebuild left
    // the whole schedule of the cost before)
    if (r[3] == ".f.") {
      EXPECT_TRUE(r[4] == ganz6000 || r[4] == ganz12000) << "killed at write " << n << ": " << r[4];
    }
    // After the index run that follows a program killed while writing (the
    // table engine may leave the index without the keys of the records it
    // wrote last), built again: the schedule is whole and each year stands
    // once in the table, read in record order (blanked records taken
    // again, none twice).
    auto w = eval({"QxIndex('QXAFAJAHR', .F.)", kRegisterWerte, "AFA->(DBSETORDER(3)), " + suchen,
                   "afa_werte('LOESCH_JJ NEU')", kPlan,
                   "nN := 0, AFAJJ->(DBSETORDER(0), DBEVAL({|| nN++}, {|| SNR == '  901'}), DBSETORDER(1)), nN"});
    ASSERT_EQ(w.size(), 6u) << n << output_;
    EXPECT_EQ(w[4], ganz(betrag)) << "rebuilt after the kill at write " << n;
    EXPECT_EQ(w[5], "12") << "rebuilt after the kill at write " << n;
  }
  EXPECT_TRUE(einmalUnterbrochen);
}

// Kill trials of a run over the company as it stands: `lauf` (its last
// text 'fertig') killed at each write in turn on a fresh copy, then run
// again whole; `stand` must give what it gives after one uninterrupted
// run.  Returns the number of runs killed, or -1 after a failure.
class AfaAbbruch : public FibuDemo {
 protected:
  int beiJedemSchreiben(const std::vector<std::string>& lauf, const std::vector<std::string>& stand,
                        std::vector<std::string>* sollAus = nullptr) {
    const std::filesystem::path firma = path("QX5/FIRMA1"), vorlage = path("VORLAGE");
    std::filesystem::copy(firma, vorlage, std::filesystem::copy_options::recursive);
    if (eval(lauf).back() != "\"fertig\"") {
      ADD_FAILURE() << "the run did not end: " << output_;
      return -1;
    }
    const std::vector<std::string> soll = eval(stand);
    if (sollAus) *sollAus = soll;
    int getoetet = 0;
    for (int n = 1; n < 2000; ++n) {
      SCOPED_TRACE("killed at write " + std::to_string(n));
      std::filesystem::remove_all(firma);
      std::filesystem::copy(vorlage, firma, std::filesystem::copy_options::recursive);
      evalMit({"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}, lauf);
      if (output_.find("\"fertig\"") != std::string::npos) break;
      ++getoetet;
      EXPECT_EQ(eval(lauf).back(), "\"fertig\"") << output_;
      EXPECT_EQ(eval(stand), soll) << output_;
      if (HasFailure()) return -1;
    }
    return getoetet;
  }
};

// The rebuild of three assets' schedules with new costs, killed at each
// write in turn: the next rebuild, with no index run between, leaves each
// asset with exactly its year records (read through the order and in
// record order) and the year table as an uninterrupted rebuild leaves it.
TEST_F(AfaAbbruch, ThreeRebuildsKilledAtEveryWriteEndAsAnUninterruptedOne) {
  const std::vector<std::string> snrs = {"  901", "  902", "  903"};
  std::vector<std::string> anlegen = {kRegisterWerte, afaTyp("TT", "L", "", "3", "0"), afaTyp("TD", "D", "", "4", "0")};
  anlegen.push_back(afaAnlage("  901", "20200415", "12000", "TT", 10, "10"));
  anlegen.push_back(afaAnlage("  902", "20210110", "5000", "TD", 5, "20"));
  anlegen.push_back(afaAnlage("  903", "20190701", "800", "TT", 4, "25"));
  ASSERT_EQ(eval(anlegen).size(), anlegen.size()) << output_;
  // the run: new costs and useful lives, each schedule rebuilt
  std::vector<std::string> lauf = {kRegisterWerte, "AFA->(DBSETORDER(3)), .T."};
  const char* aenderung[] = {"AFA->BETRAG := 9000, AFA->AFA_JAHRE := 12", "AFA->BETRAG := 7000, AFA->AFA_JAHRE := 3",
                             "AFA->BETRAG := 1600, AFA->AFA_JAHRE := 8"};
  for (std::size_t i = 0; i < snrs.size(); ++i)
    lauf.push_back("AFA->(DBSEEK('" + snrs[i] + "', .F.)), AFA->(RLOCK()), " + aenderung[i] +
                   ", AFA->(DBUNLOCK()), afa_werte('LOESCH_JJ NEU')");
  lauf.push_back("'fertig'");
  // what stands: each schedule through the order and its records in record
  // order, and the table's length
  std::vector<std::string> stand = {kRegisterWerte, "AFA->(DBSETORDER(3)), .T."};
  for (const std::string& s : snrs) {
    stand.push_back("AFA->(DBSEEK('" + s + "', .F.)), " + std::string(kPlan));
    stand.push_back("aS := {}, AFAJJ->(DBSETORDER(0), DBEVAL({|| AADD(aS, JAHR + POS + STR(BETRAG, 12, 2) + "
                    "STR(BUCH_WERT, 12, 2))}, {|| SNR == '" + s + "'}), DBSETORDER(1)), ASORT(aS), cS := '', "
                    "AEVAL(aS, {|x| cS += x + ';'}), cS");
  }
  stand.push_back("LTRIM(STR(AFAJJ->(LASTREC())))");
  // (the year records of a unit reach the file with few writes, after its
  // index batch: some 34 places to be killed at)
  EXPECT_GT(beiJedemSchreiben(lauf, stand), 25);
}

// The reorganisation over both valuations, killed at each write in turn,
// after the costs of three assets changed: the next reorganisation, with no
// index run between, leaves both year tables as an uninterrupted one does,
// each asset with exactly its year records.
TEST_F(AfaAbbruch, AReorganisationKilledAtEveryWriteEndsAsAnUninterruptedOne) {
  const std::vector<std::string> anlegen = reorgAnlegen();
  ASSERT_EQ(eval(anlegen).size(), anlegen.size()) << output_;
  const std::vector<std::string> lauf = reorgLauf(), stand = reorgStand();
  std::vector<std::string> soll;
  EXPECT_GT(beiJedemSchreiben(lauf, stand, &soll), 25);  // (see above)
  ASSERT_FALSE(soll.empty());
  EXPECT_NE(soll[0].find("9000.00"), std::string::npos) << soll[0];
}

TEST_F(Afa, TwoRebuildsAtOnceLeaveOneSchedule) {
  auto r = eval({kRegisterWerte, afaTyp("TT", "L", "", "3", "0"), afaAnlage("  901", "20200415", "12000", "TT", 10, "10")});
  ASSERT_EQ(r.size(), 3u) << output_;
  std::string laeufe = "AFA->(DBSETORDER(3), DBSEEK('  901', .F.))";
  for (int i = 0; i < 6; ++i) laeufe += ", afa_werte('LOESCH_JJ NEU')";
  zweiZugleich({kRegisterWerte, laeufe});
  auto p = eval({kRegisterWerte, "AFA->(DBSETORDER(3), DBSEEK('  901', .F.))",
                 "nN := 0, AFAJJ->(DBEVAL({|| nN++}, {|| SNR == '  901'})), nN", kPlan});
  ASSERT_EQ(p.size(), 4u) << output_;
  EXPECT_EQ(p[2], "12");
  EXPECT_EQ(p[3].substr(0, 31), "\"2020 9.0 900.00 7.50 11100.00;");
}

// Two clerks rebuilding two assets at once take blanked records from the
// same table: a record one of them has just taken is never taken by the
// other, so both schedules stay whole, each of its eleven records once.
TEST_F(Afa, TwoRebuildsOfTwoAssetsAtOnceTakeEachBlankRecordOnce) {
  auto r = eval({kRegisterWerte, afaTyp("TT", "L", "", "3", "0"), afaAnlage("  901", "20200415", "12000", "TT", 10, "10"),
                 afaAnlage("  902", "20210415", "6000", "TT", 10, "10")});
  ASSERT_EQ(r.size(), 4u) << output_;
  auto laeufe = [](const char* snr) {
    std::string l = std::string("AFA->(DBSETORDER(3), DBSEEK('") + snr + "', .F.))";
    for (int i = 0; i < 40; ++i) l += ", afa_werte('LOESCH_JJ NEU')";
    return l;
  };
  std::string a, b;
  std::thread t([&] { qxeval({kRegisterWerte, laeufe("  901")}, a); });
  qxeval({kRegisterWerte, laeufe("  902")}, b);
  t.join();
  auto p = eval({"opendbf('QXAFAJAHR', 'HJ'), cJ := '', "
                 "HJ->(DBSETORDER(1), DBSEEK('  90'), DBEVAL({|| cJ := cJ + ALLTRIM(SNR) + '/' + TRIM(JAHR) + "
                 "'/' + LTRIM(STR(BETRAG, 10, 2)) + ' '}, , {|| LEFT(SNR, 4) == '  90'})), cJ"});
  ASSERT_EQ(p.size(), 1u) << output_ << a << b;
  std::string soll;
  const char* zeilen[] = {"901/2020/900.00", "901/2021/1200.00", "901/2022/1200.00", "901/2023/1200.00",
                          "901/2024/1200.00", "901/2025/1200.00", "901/2026/1200.00", "901/2027/1200.00",
                          "901/2028/1200.00", "901/2029/1200.00", "901/2030/300.00", "901/GESAMT/12000.00",
                          "902/2021/450.00", "902/2022/600.00", "902/2023/600.00", "902/2024/600.00",
                          "902/2025/600.00", "902/2026/600.00", "902/2027/600.00", "902/2028/600.00",
                          "902/2029/600.00", "902/2030/600.00", "902/2031/150.00", "902/GESAMT/6000.00"};
  for (const char* z : zeilen) soll += std::string(z) + " ";
  EXPECT_EQ(p[0], "\"" + soll + "\"") << a << b;
}

// Changes by hand recalculated (12,000.00 from 15.04.2020, linear 10 %,
// kind 3).  "AEN": a year whose amount was set to 0 takes cost x percent
// again, a year whose percentage was set to 0 keeps its amount and gets
// the percentage from it; the book values and the total follow.  "MAN": a
// year added by hand is numbered, gets its percentage, and a missing total
// record is appended.
TEST_F(Afa, ChangesByHandAreRecalculated) {
  const std::string jahr = "AFAJJ->(DBSEEK(AFA->SNR + '";
  auto r = eval({kRegisterWerte, afaTyp("TT", "L", "", "3", "0"), afaAnlage("  901", "20200415", "12000", "TT", 10, "10"),
                 kPlan,
                 jahr + "2022'), RLOCK()), AFAJJ->BETRAG := 0, AFAJJ->PROZ := 20, " + jahr +
                     "2023'), RLOCK()), AFAJJ->BETRAG := 600, AFAJJ->PROZ := 0, AFAJJ->(DBUNLOCK()), "
                     "afa_werte('AEN')",
                 kPlan,
                 "AFAJJ->(DBSEEK(AFA->SNR + 'GESA'), RLOCK(), delsatz(), DBUNLOCK(), DBAPPEND()), AFAJJ->SNR := AFA->SNR, "
                 "AFAJJ->JAHR := '2031', AFAJJ->BETRAG := 120, AFAJJ->(DBUNLOCK()), afa_werte('MAN')",
                 kPlan, "AFAJJ->(DBSEEK(AFA->SNR + '2031')), AFAJJ->POS"});
  ASSERT_EQ(r.size(), 9u) << output_;
  const std::string fest = "2020 9.0 900.00 7.50 11100.00;2021 12.0 1200.00 10.00 9900.00;";
  const std::string aen = fest +
      "2022 12.0 2400.00 20.00 7500.00;2023 12.0 600.00 5.00 6900.00;2024 12.0 1200.00 10.00 5700.00;"
      "2025 12.0 1200.00 10.00 4500.00;2026 12.0 1200.00 10.00 3300.00;2027 12.0 1200.00 10.00 2100.00;"
      "2028 12.0 1200.00 10.00 900.00;2029 12.0 1200.00 10.00 -300.00;2030 3.0 300.00 2.50 -600.00;";
  EXPECT_EQ(r[4], "0");
  // 105 % in all: no final-year correction
  EXPECT_EQ(r[5], "\"" + aen + "GESAMT 0.0 12600.00 105.00 -600.00;\"") << output_;
  EXPECT_EQ(r[6], "0");
  EXPECT_EQ(r[7], "\"" + aen + "2031 0.0 120.00 1.00 -720.00;GESA 0.0 12720.00 106.00 -720.00;\"") << output_;
  EXPECT_EQ(r[8], "\"12\"") << output_;
}


// A change of the method from a year on, marked by hand in that year's
// LINEAR: "X" turns a declining schedule linear on the cost, "Y" a linear
// one declining on what is left; the years before stay, the last year ends
// the schedule at 0.
TEST_F(Afa, AMethodSwitchMarkedByHandRecalculatesFromThatYearOn) {
  const char* kLinear =
      "cL := '', AFAJJ->(DBSEEK(AFA->SNR), DBEVAL({|| cL := cL + LINEAR}, , {|| SNR == AFA->SNR .AND. POS <> 'X'})), cL";
  struct Wechsel {
    const char* name;
    const char* methode;
    int jahre;
    const char* proz;
    const char* marke;
    const char* plan;
    const char* linear;
  };
  const Wechsel faelle[] = {
      {"declining to linear from 2026", "D", 4, "25", "X",
       "2024 12.0 2500.00 25.00 7500.00;2025 12.0 1875.00 25.00 5625.00;2026 12.0 2500.00 25.00 3125.00;"
       "2027 12.0 3125.00 25.00 0.00;GESAMT 0.0 10000.00 100.00 0.00;",
       "DDLL"},
      {"linear to declining from 2026", "L", 10, "10", "Y",
       "2024 12.0 1000.00 10.00 9000.00;2025 12.0 1000.00 10.00 8000.00;2026 12.0 700.00 10.00 7300.00;"
       "2027 12.0 630.00 10.00 6670.00;2028 12.0 567.00 10.00 6103.00;2029 12.0 510.30 10.00 5592.70;"
       "2030 12.0 459.27 10.00 5133.43;2031 12.0 413.34 10.00 4720.09;2032 12.0 372.01 10.00 4348.08;"
       "2033 12.0 4348.08 10.00 0.00;GESAMT 0.0 10000.00 100.00 0.00;",
       "LLDDDDDDDD"},
  };
  int nr = 910;
  for (const Wechsel& f : faelle) {
    const std::string code = "W" + std::to_string(++nr);
    auto r = eval({kRegisterWerte, afaTyp(code, f.methode, "", "4", "0"),
                   afaAnlage(" " + std::to_string(nr), "20240102", "10000", code, f.jahre, f.proz),
                   std::string("AFAJJ->(DBSEEK(AFA->SNR + '2026'), RLOCK()), AFAJJ->LINEAR := '") + f.marke +
                       "', AFAJJ->(DBUNLOCK()), afa_werte('AEN')",
                   kPlan, kLinear});
    ASSERT_EQ(r.size(), 6u) << f.name << output_;
    EXPECT_EQ(r[3], "0") << f.name;
    EXPECT_EQ(r[4], "\"" + std::string(f.plan) + "\"") << f.name;
    EXPECT_EQ(r[5], "\"" + std::string(f.linear) + "\"") << f.name;
  }
}

// The special depreciation of a year (10,000.00 linear 10 % from 2024,
// kind 4) spread by "SONDER" over the months of the later years as
// negative shares; a rest of rounding goes to the last share; what exceeds
// 100 % or finds nothing is refused with nothing changed.
TEST_F(Afa, SpecialDepreciationIsOffsetInTheFollowingYears) {
  const char* kSonder =
      "cS := '', AFAJJ->(DBSEEK(AFA->SNR), DBEVAL({|| cS := cS + LEFT(JAHR, 4) + ' ' + LTRIM(STR(SON_PROZ, 6, 2)) + ' ' + "
      "LTRIM(STR(SON_BETRAG, 12, 2)) + ' ' + LTRIM(STR(SON_BWERT, 12, 2)) + ' ' + LTRIM(STR(SON_BWPROZ, 6, 2)) + ';'}, , "
      "{|| SNR == AFA->SNR})), cS";
  auto setze = [](const char* jahr, const char* proz, const char* betrag) {
    return std::string("AFAJJ->(DBSEEK(AFA->SNR + '") + jahr + "'), RLOCK()), AFAJJ->SON_PROZ := " + proz +
           ", AFAJJ->SON_BETRAG := " + betrag + ", AFAJJ->(DBUNLOCK()), .T.";
  };
  auto r = eval({kRegisterWerte, afaTyp("SO", "L", "", "4", "0"), afaAnlage("  931", "20240102", "10000", "SO", 10, "10"),
                 setze("2025", "20", "2000"), "afa_werte('SONDER')", kSonder,
                 // again from 2026: 20 % over 84 months leaves 0.02 % and 2.00 to the last year
                 "afa_werte('LOESCH_SON')", setze("2026", "20", "2000"), "afa_werte('SONDER')", kSonder,
                 // 120 % in two years, and none at all: refused, nothing written
                 "afa_werte('LOESCH_SON')", setze("2025", "60", "6000"), setze("2027", "60", "6000"),
                 "STR(afa_werte('SONDER'), 1) + ALIAS()", kSonder, "afa_werte('LOESCH_SON')",
                 "STR(afa_werte('SONDER'), 1) + ALIAS()"});
  ASSERT_EQ(r.size(), 17u) << output_;
  std::string plan = "2024 0.00 0.00 0.00 0.00;2025 20.00 2000.00 2000.00 0.00;";
  const char* rest[] = {"2026 -2.50 -250.00 1750.00 17.50;", "2027 -2.50 -250.00 1500.00 15.00;",
                        "2028 -2.50 -250.00 1250.00 12.50;", "2029 -2.50 -250.00 1000.00 10.00;",
                        "2030 -2.50 -250.00 750.00 7.50;",   "2031 -2.50 -250.00 500.00 5.00;",
                        "2032 -2.50 -250.00 250.00 2.50;",   "2033 -2.50 -250.00 0.00 0.00;"};
  for (const char* j : rest) plan += j;
  EXPECT_EQ(r[4], "0");
  EXPECT_EQ(r[5], "\"" + plan + "GESA 0.00 0.00 0.00 0.00;\"") << output_;
  EXPECT_EQ(r[8], "0");
  std::string plan2 = "2024 0.00 0.00 0.00 0.00;2025 0.00 0.00 0.00 0.00;2026 20.00 2000.00 2000.00 0.00;";
  const char* rest2[] = {"2027 -2.86 -286.00 1714.00 17.14;", "2028 -2.86 -286.00 1428.00 14.28;",
                         "2029 -2.86 -286.00 1142.00 11.42;", "2030 -2.86 -286.00 856.00 8.56;",
                         "2031 -2.86 -286.00 570.00 5.70;",   "2032 -2.86 -286.00 284.00 2.84;",
                         "2033 -2.84 -284.00 0.00 0.00;"};
  for (const char* j : rest2) plan2 += j;
  EXPECT_EQ(r[9], "\"" + plan2 + "GESA 0.00 0.00 0.00 0.00;\"") << output_;
  EXPECT_EQ(r[13], "\"1AFAJJ\"");
  EXPECT_NE(r[14].find("2025 60.00 6000.00 0.00 0.00;2026 0.00 0.00 0.00 0.00;2027 60.00 6000.00 0.00 0.00;"),
            std::string::npos)
      << r[14];
  EXPECT_EQ(r[16], "\"1AFAJJ\"");
}

}  // namespace
}  // namespace qx::fibu::test
