// The asset entry and the register's field functions through qxeval on the
// demo company (assets "    1" M-001, "    2" M-002 and "    4" D-001 on
// account 0420, "    3" F-001 on 0320; types L10, D25, L10R, GWG), the asset mask "FI
// AFA" driven by scripted keys.
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gui/qt/qt_offscreen_testutil.h"
#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/stamm/definition/definition_testutil.h"
#include "qxfibu/anlagen/anlagen_testutil.h"

namespace qx::fibu::test {
namespace {

using AfaEingabe = DefinitionDemo;

// The register's state and tables as its run declares and opens them;
// AFA by asset number.
const char* kTabellen =
    "aAFADBF := {}, cBilanzArt := 'H', cLastBilanzArt := 'H', cAfaUpdate := '', cAfa2Update := '', cZugang := '', "
    "tfAbgang := .F., cp_datum := '05.04.2024', "
    "ifopendbf(aAFADBF, 'QXAFASYS', 'AFASYS'), ifopendbf(aAFADBF, 'QXAFA', 'AFA'), "
    "ifopendbf(aAFADBF, 'QXAFAJAHR', 'AFAJJ'), ifopendbf(aAFADBF, 'QXAFATZUGANG', 'TZUGANG'), "
    "AFA->(DBSETORDER(3)), .T.";
const std::string kRegister = std::string(kM001Schlicht) + kTabellen;

std::string aufAnlage(int nr) { return "AFA->(DBSETORDER(3), DBSEEK(STR(" + std::to_string(nr) + ", 5), .F.)), .T."; }

// The asset AFA stands on, its fields joined.
const char* kAnlage =
    "AFA->SNR + '|' + TRIM(AFA->INVENTARNR) + '|' + TRIM(AFA->BEZEICH1) + '|' + TRIM(AFA->KONTONR) + '|' + "
    "TRIM(AFA->KST) + '|' + AFA->ZUGANG + '|' + TRIM(AFA->LIEF_KTONR) + '|' + TRIM(AFA->LIEF_NAME) + '|' + "
    "LTRIM(STR(AFA->BETRAG, 12, 2)) + '|' + TRIM(AFA->AFA_ART) + STR(AFA->AFA_JAHRE, 3) + STR(AFA->AFA_PROZ, 7, 2) + "
    "'|' + TRIM(AFA->AFA_2ART) + STR(AFA->AFA_2JAHRE, 3) + STR(AFA->AFA_2PROZ, 7, 2) + '|' + AFA->AFA_SCHUTZ + "
    "AFA->AFA_2SCHUT + '|' + AFA->ABGANG + STR(AFA->ABBETRAG, 8, 2) + STR(AFA->ABMONAT, 5, 1)";

// The first year and the number of records of the asset's schedule in one
// valuation ("H" or "S").
std::string plan(const char* bewertung) {
  return std::string("AFA_SetBilanzArt('") + bewertung +
         "'), nN := 0, cE := '', AFAJJ->(DBSEEK(AFA->SNR), DBEVAL({|| nN++, cE := IF(EMPTY(cE), JAHR + STR(AFA_MONAT, 5, 1) "
         "+ STR(BETRAG, 10, 2), cE)}, , {|| SNR == AFA->SNR})), AFA_SetBilanzArt('H'), LTRIM(STR(nN)) + ' ' + cE";
}

// F1: a new asset numbered behind the last one, with the working date; the
// supplier's name from the chart, the types' years and percentages, both
// schedules built.
TEST_F(AfaEingabe, ANewAssetGetsTheNextNumberItsFieldsAndBothSchedules) {
  auto r = evalM({kRegister,
                  "GuiTestScript({'M-010', 13, 'Drucker', 13, 13, 13, 13, '4930', 13, '100', 13, 13, '70000', 13, "
                  "'1200', 13, 'L10', 13, 13, 13, 'L10R', 13, {'CLICK', 'Speichern'}}), AFA_EIN(28)",
                  kAnlage, "AFASYS->LFDNR", plan("H"), plan("S"), "AFA->(RLOCK())"});
  ASSERT_EQ(r.size(), 7u) << output_ << meldungen_;
  EXPECT_EQ(r[1], "6");
  EXPECT_EQ(r[2],
            "\"    5|M-010|Drucker|4930|100|20240405|70000|Büro Schneider GmbH|1200.00|L10 10  10.00|L10R 10  10.00|  |"
            "            0.00  0.0\"")
      << output_;
  EXPECT_EQ(r[3], "5");
  EXPECT_EQ(r[4], "\"12 2024    9.0     90.00\"") << "kind 3 from April: 11 years and the total";
  EXPECT_EQ(r[5], "\"11 2024   12.0    120.00\"") << "whole units: 120 in the first year";
  EXPECT_EQ(r[6], ".t.") << "the asset's lock is given back";
}

// Left with Esc a new asset stays with its number and date; the next gets
// the number after it.
TEST_F(AfaEingabe, ANumberLeftWithEscIsNotGivenAgain) {
  auto r = evalM({kRegister, "GuiTestScript({27}), AFA_EIN(28)", "AFA->SNR + AFA->ZUGANG",
                  "GuiTestScript({27}), AFA_EIN(28)", "AFA->SNR + STR(AFASYS->LFDNR, 3)"});
  ASSERT_EQ(r.size(), 5u) << output_ << meldungen_;
  EXPECT_EQ(r[2], "\"    520240405\"");
  EXPECT_EQ(r[4], "\"    6  6\"");
}

// Two clerks entering assets at once never get one number twice.
TEST_F(AfaEingabe, TwoClerksAtOnceGetDistinctNumbers) {
  std::string neu = "GuiTestScript({27, 27, 27, 27, 27, 27, 27, 27, 27, 27})";
  for (int i = 0; i < 10; ++i) neu += ", AFA_EIN(28)";
  const auto out = zweiZugleich({kTabellen, neu});
  auto r = eval({kTabellen, "cN := '', AFA->(DBEVAL({|| cN := cN + AFA->SNR + ';'})), cN", "AFASYS->LFDNR"});
  ASSERT_EQ(r.size(), 3u) << output_ << out.first << out.second;
  std::set<std::string> nummern;
  std::istringstream in(r[1].substr(1, r[1].size() - 2));
  int anzahl = 0;
  for (std::string n; std::getline(in, n, ';');) {
    nummern.insert(n);
    ++anzahl;
  }
  EXPECT_EQ(anzahl, 24) << r[1];
  EXPECT_EQ(nummern.size(), 24u) << r[1];
  EXPECT_EQ(r[2], "24");
}

// F8/copy of a disposed and protected asset: a new number, no disposal and
// no protection, both schedules built although only the inventory number
// was changed.
TEST_F(AfaEingabe, ACopyHasANewNumberNoDisposalNoProtectionAndBothSchedules) {
  auto r = evalM({kRegister, aufAnlage(3),
                  "AFA->(RLOCK()), AFA->ABGANG := '20240510', AFA->ABBETRAG := 100, AFA->ABMONAT := 5, "
                  "AFA->AFA_SCHUTZ := 'J', AFA->AFA_2SCHUT := 'J', AFA->(DBUNLOCK()), .T.",
                  "GuiTestScript({'F-002', 13, {'CLICK', 'Speichern'}}), AFA_EIN(-6)", kAnlage, plan("H"), plan("S"),
                  aufAnlage(3), kAnlage});
  ASSERT_EQ(r.size(), 9u) << output_ << meldungen_;
  EXPECT_EQ(r[3], "6");
  EXPECT_EQ(r[4],
            "\"    5|F-002|Lieferwagen|0320|200|20230301|||30000.00|L10 10  10.00|D25  4  25.00|  |            0.00  0.0\"")
      << output_;
  EXPECT_EQ(r[5], "\"12 2023   10.0   2500.00\"");
  EXPECT_EQ(r[6], "\"5 2023   12.0   7500.00\"");
  EXPECT_EQ(r[8],
            "\"    3|F-001|Lieferwagen|0320|200|20230301|||30000.00|L10 10  10.00|D25  4  25.00|JJ|20240510  100.00  5.0\"")
      << "the source keeps its own";
}

// F2: a changed acquisition date rebuilds the schedule of an unprotected
// valuation only.  (The asset's account 0420 takes cost centres, so the
// cost centre's field comes before the date's.)
TEST_F(AfaEingabe, AChangeRebuildsOnlyTheUnprotectedSchedule) {
  auto r = evalM({kRegister, aufAnlage(1), "AFA->(RLOCK()), AFA->AFA_SCHUTZ := 'J', AFA->(DBUNLOCK()), .T.",
                  "GuiTestScript({13, 13, 13, 13, 13, 13, 13, '20200501', 13, {'CLICK', 'Speichern'}}), AFA_EIN(-1)",
                  "AFA->ZUGANG", plan("H"), plan("S")});
  ASSERT_EQ(r.size(), 7u) << output_ << meldungen_;
  EXPECT_EQ(r[4], "\"20200501\"");
  EXPECT_EQ(r[5], "\"12 2020    9.0    900.00\"") << "protected: kept";
  EXPECT_EQ(r[6], "\"12 2020    8.0    800.00\"") << "rebuilt from May";
}

// A date that is no calendar date is refused in the field and never
// reaches the asset, also when the mask is then left with Esc.
TEST_F(AfaEingabe, AWrongAcquisitionDateNeverReachesTheAsset) {
  auto r = evalM({kRegister, aufAnlage(1),
                  "GuiTestScript({13, 13, 13, 13, 13, 13, 13, '20241332', 13, 13, 27}), AFA_EIN(-1)", "AFA->ZUGANG + '|' + cZugang",
                  plan("H"),
                  // the after-field check alone
                  "AFA->(RLOCK()), cZugang := '20230229', STR(afa_nzugang(), 1) + AFA->ZUGANG",
                  "cZugang := '2024022', STR(afa_nzugang(), 1) + AFA->ZUGANG",
                  "cZugang := '20240229', STR(afa_nzugang(), 1) + AFA->ZUGANG",
                  "cZugang := '', STR(afa_nzugang(), 1) + '[' + AFA->ZUGANG + ']'",
                  "AFA->ZUGANG := '20200415', afa_vzugang(), cZugang"});
  ASSERT_EQ(r.size(), 10u) << output_ << meldungen_;
  EXPECT_EQ(r[3], "\"20200415|20241332\"") << "typed into the date's field, refused there";
  EXPECT_EQ(r[4], "\"12 2020    9.0    900.00\"");
  EXPECT_EQ(r[5], "\"120200415\"");
  EXPECT_EQ(r[6], "\"120200415\"");
  EXPECT_EQ(r[7], "\"020240229\"");
  EXPECT_EQ(r[8], "\"0[        ]\"");
  EXPECT_EQ(r[9], "\"20200415\"");
}

// The inventory number is unique when given; a useful life sets the
// percentage.
TEST_F(AfaEingabe, TheInventoryNumberIsUniqueAndTheLifeSetsThePercentage) {
  auto r = evalM({kRegister, aufAnlage(1), "AFA->(RLOCK()), AFA->INVENTARNR := 'M-002', GuiTestScript({13}), GuiTestLog(), NR_ITARNR()",
                  "STR(AFA->(INDEXORD())) + STR(AFA->(RECNO()))", "AFA->INVENTARNR := 'M-001', NR_ITARNR()",
                  "AFA->INVENTARNR := '', NR_ITARNR()",
                  "FeldUpdate := .T., AFA->AFA_JAHRE := 3, STR(NR_AFAJAHR()) + STR(AFA->AFA_PROZ, 7, 2)",
                  "AFA->AFA_JAHRE := 0, STR(NR_AFAJAHR()) + STR(AFA->AFA_PROZ, 7, 2)",
                  "FeldUpdate := .F., AFA->AFA_JAHRE := 8, STR(NR_AFAJAHR()) + STR(AFA->AFA_PROZ, 7, 2)",
                  "FeldUpdate := .T., AFA->AFA_2JAHRE := 8, STR(NR_AFA2JAHR()) + STR(AFA->AFA_2PROZ, 7, 2) + "
                  "STR(AFA->AFA_PROZ, 7, 2)",
                  "GuiTestLog()"});
  ASSERT_EQ(r.size(), 11u) << output_ << meldungen_;
  EXPECT_EQ(r[2], "2");
  EXPECT_EQ(r[3], "\"         3         1\"") << "the order and record kept";
  EXPECT_EQ(r[4], "0");
  EXPECT_EQ(r[5], "0");
  EXPECT_EQ(r[6], "\"         3  33.33\"");
  EXPECT_EQ(r[7], "\"         3   0.00\"");
  EXPECT_EQ(r[8], "\"         3   0.00\"");
  EXPECT_EQ(r[9], "\"         3  12.50   0.00\"");
  EXPECT_EQ(r[10], "{\"QXMENU: FI AFA EXIST\"}") << output_;
}

// F5 after "LOESCHEN" answered Ja: the asset, its year records of both
// valuations and its movements go; answered Nein nothing does.
TEST_F(AfaEingabe, ADeletedAssetTakesItsSchedulesAndMovementsAlong) {
  const char* kReste =
      "nH := 0, AFAJJ->(DBEVAL({|| nH++}, {|| SNR == '    2'})), AFA_SetBilanzArt('S'), nS := 0, "
      "AFAJJ->(DBEVAL({|| nS++}, {|| SNR == '    2'})), AFA_SetBilanzArt('H'), nT := 0, "
      "TZUGANG->(DBEVAL({|| nT++}, {|| SNR == '    2'})), STR(nH, 3) + STR(nS, 3) + STR(nT, 3)";
  auto r = evalM({kRegister, aufAnlage(2),
                  "TZUGANG->(DBAPPEND()), TZUGANG->SNR := '    2', TZUGANG->ART := 'A', TZUGANG->(DBUNLOCK()), .T.",
                  kReste, "GuiTestScript({'N'}), AFA_EIN(-4)", kReste, aufAnlage(2), "GuiTestScript({'J'}), AFA_EIN(-4)",
                  kReste, "STR(AFA->(RECNO())) + '[' + AFA->SNR + AFA->INVENTARNR + ']'"});
  ASSERT_EQ(r.size(), 10u) << output_ << meldungen_;
  EXPECT_EQ(r[3], "\"  5 11  2\"");
  EXPECT_EQ(r[4], "0");
  EXPECT_EQ(r[5], r[3]);
  EXPECT_EQ(r[7], "1");
  EXPECT_EQ(r[8], "\"  0  0  0\"");
  EXPECT_EQ(r[9], "\"         2[                    ]\"");
}

// F4: the first asset whose inventory number begins with the text; none
// found: "FALSCHE" and the end of the table.
TEST_F(AfaEingabe, TheSearchByInventoryNumber) {
  auto r = evalM({kRegister, "GuiTestScript({'M-00', {'CLICK', 'Suchen'}}), STR(AFA_EIN(-3), 1) + AFA->INVENTARNR",
                  "GuiTestScript({{'CLICK', 'Suchen'}}), STR(AFA_EIN(-3), 1) + AFA->INVENTARNR",
                  "GuiTestScript({'X', {'CLICK', 'Suchen'}, 13}), GuiTestLog(), STR(AFA_EIN(-3), 1) + "
                  "IF(AFA->(EOF()), 'EOF', AFA->INVENTARNR)",
                  "ATAIL(GuiTestLog())"});
  ASSERT_EQ(r.size(), 5u) << output_ << meldungen_;
  EXPECT_EQ(r[1], "\"7M-001          \"");
  EXPECT_EQ(r[2], "\"7D-001          \"");
  EXPECT_EQ(r[3], "\"7EOF\"");
  EXPECT_EQ(r[4], "\"QXMENU: FALSCHE\"") << output_;
}

// F3: an asset account exchanged in every asset that holds it exactly; a
// target the chart does not hold is refused, Esc and blanks do nothing.
TEST_F(AfaEingabe, TheAccountExchange) {
  const char* kKonten = "cK := '', AFA->(DBEVAL({|| cK := cK + TRIM(AFA->KONTONR) + ';'})), cK";
  auto r = evalM({kRegister, aufAnlage(3),
                  "GuiTestScript({'042', 13, '4930', 13, {'CLICK', 'Tauschen'}}), STR(AFA_EIN(-2), 2) + STR(AFA->(RECNO()), 2)",
                  kKonten, "GuiTestScript({'0420', 13, '9999', 13, {'CLICK', 'Tauschen'}, 13}), AFA_EIN(-2)", kKonten,
                  "GuiTestScript({'0420', 13, '4930', 13, 27}), AFA_EIN(-2)",
                  "GuiTestScript({'0420', 13, {'CLICK', 'Tauschen'}}), AFA_EIN(-2)",
                  "GuiTestScript({'0420', 13, '4930', 13, {'CLICK', 'Tauschen'}}), AFA_EIN(-2)", kKonten});
  ASSERT_EQ(r.size(), 10u) << output_ << meldungen_;
  EXPECT_EQ(r[2], "\"10 3\"") << "a part of a number matches nothing; the list stays on its asset";
  EXPECT_EQ(r[3], "\"0420;0420;0320;0420;\"");
  EXPECT_EQ(r[4], "0") << "an account the chart does not hold";
  EXPECT_EQ(r[5], r[3]);
  EXPECT_EQ(r[6], "0") << "Esc";
  EXPECT_EQ(r[7], "0") << "no new account";
  EXPECT_EQ(r[8], "10");
  EXPECT_EQ(r[9], "\"4930;4930;0320;4930;\"");
}

// The field functions of the accounts: a supplier's name and search code
// from the chart (by F7 only when asked so), an asset account that takes
// no cost centre clears it.
TEST_F(AfaEingabe, TheAccountFieldsTakeWhatTheChartHolds) {
  auto r = evalM({kRegister, aufAnlage(1), "AFA->(RLOCK()), AFA->LIEF_KTONR := '70001', n_lkey := 13, afa_setLiefkto(1)",
                  "'[' + TRIM(AFA->LIEF_NAME) + ']'", "afa_setLiefkto(2)",
                  "TRIM(AFA->LIEF_NAME) + '|' + TRIM(AFA->LIEF_KODE)",
                  "AFA->KONTONR := '4200', AFA->KST := '100', STR(afa_ktonr(), 1) + AFA->KST",
                  "AFA->KONTONR := '1000', STR(afa_ktonr(), 1) + '[' + TRIM(AFA->KST) + ']'",
                  "AFA->KONTONR := '4200', AFA->KST := '100', AFA->KONTONR := '0410', afa_ktonr(), '[' + TRIM(AFA->KST) + ']'",
                  "dzafa(0, 12, 2) + '|' + dzafa(0, 10, 0) + '|' + dzafa(1234.5, 12, 2)"});
  ASSERT_EQ(r.size(), 10u) << output_ << meldungen_;
  EXPECT_EQ(r[2], "0");
  EXPECT_EQ(r[3], "\"[]\"");
  EXPECT_EQ(r[4], "20");
  EXPECT_EQ(r[5], "\"Fischer Logistik AG|FISCHER\"") << output_;
  EXPECT_EQ(r[6], "\"3100     \"");
  EXPECT_EQ(r[7], "\"3[]\"");
  EXPECT_EQ(r[8], "\"[]\"") << "an account not in the chart";
  EXPECT_EQ(r[9], "\"        0,--|        0 |    1.234,50\"");
}

// The reorganisation: a schedule protected by hand is marked "X" and kept
// once, the next run builds it again; the other valuation is rebuilt at
// once.  Not confirmed, nothing happens.
TEST_F(AfaEingabe, TheReorganisationKeepsAHandProtectedScheduleOnce) {
  const char* kErstes =
      "AFA_SetBilanzArt('H'), AFAJJ->(DBSEEK(AFA->SNR)), cH := STR(AFAJJ->BETRAG, 8, 2), AFA_SetBilanzArt('S'), "
      "AFAJJ->(DBSEEK(AFA->SNR)), cS := STR(AFAJJ->BETRAG, 8, 2), AFA_SetBilanzArt('H'), "
      "cH + cS + '|' + AFA->AFA_SCHUTZ + AFA->AFA_2SCHUT";
  const char* kVonHand =
      "AFA_SetBilanzArt('H'), AFAJJ->(DBSEEK(AFA->SNR), RLOCK()), AFAJJ->BETRAG := 1, AFAJJ->(DBUNLOCK()), "
      "AFA_SetBilanzArt('S'), AFAJJ->(DBSEEK(AFA->SNR), RLOCK()), AFAJJ->BETRAG := 1, AFAJJ->(DBUNLOCK()), "
      "AFA_SetBilanzArt('H'), AFA->(RLOCK()), AFA->AFA_SCHUTZ := 'J', AFA->(DBUNLOCK()), .T.";
  auto r = evalM({kRegister, aufAnlage(1), kVonHand, "GuiTestScript({'N'}), afa_reorg()", aufAnlage(1), kErstes,
                  "GuiTestScript({'J'}), afa_reorg()", aufAnlage(1), kErstes, "GuiTestScript({'J'}), afa_reorg()",
                  aufAnlage(1), kErstes, "cLastBilanzArt"});
  ASSERT_EQ(r.size(), 13u) << output_ << meldungen_;
  EXPECT_EQ(r[3], "0");
  EXPECT_EQ(r[5], "\"    1.00    1.00|J \"");
  EXPECT_EQ(r[6], "1");
  EXPECT_EQ(r[8], "\"    1.00  900.00|X \"");
  EXPECT_EQ(r[11], "\"  900.00  900.00|X \"");
  EXPECT_EQ(r[12], "\"H\"");
}

// A rebuild takes the records it blanked again: each further
// reorganisation leaves both year tables as long as the first left them,
// with the same live and blank records and schedules (read by
// python3-dbfread).
TEST_F(AfaEingabe, ASecondReorganisationLeavesTheTablesAsLongAsTheFirst) {
  const char* kLaengen =
      "AFA_SetBilanzArt('H'), nH := AFAJJ->(LASTREC()), AFA_SetBilanzArt('S'), nS := AFAJJ->(LASTREC()), "
      "AFA_SetBilanzArt('H'), LTRIM(STR(nH)) + ' ' + LTRIM(STR(nS))";
  auto plaene = [&] {
    return os::test::shellOutput(
        "/usr/bin/python3 -c \"import dbfread,hashlib,sys\n"
        "for f in sys.argv[1:]:\n"
        "  r=[tuple(str(v) for v in x.values()) for x in dbfread.DBF(f, encoding='cp850')]\n"
        "  print(len([x for x in r if x[0].strip()]), len([x for x in r if not x[0].strip()]), "
        "hashlib.md5(repr(sorted(x for x in r if x[0].strip())).encode()).hexdigest())\" '" +
        path("QX5/FIRMA1/QXZ2AJJ.DBF").string() + "' '" + path("QX5/FIRMA1/QXZ2ATJJ.DBF").string() + "' 2>&1");
  };
  // The first run keeps the disposed printer's protected schedule once
  // (marked "X"), the second builds it afresh; from then on every run
  // writes the same schedules.
  auto r = evalM({kRegister, "GuiTestScript({'J'}), afa_reorg()", kLaengen, "GuiTestScript({'J'}), afa_reorg()",
                  kLaengen});
  ASSERT_EQ(r.size(), 5u) << output_ << meldungen_;
  EXPECT_EQ(r[4], r[2]) << "the second reorganisation";
  const std::string laengen = r[4], zweimal = plaene();
  r = evalM({kRegister, "GuiTestScript({'J'}), afa_reorg()", kLaengen, "GuiTestScript({'J'}), afa_reorg()", kLaengen});
  ASSERT_EQ(r.size(), 5u) << output_ << meldungen_;
  EXPECT_EQ(r[2], laengen) << "the third reorganisation";
  EXPECT_EQ(r[4], laengen) << "the fourth reorganisation";
  EXPECT_EQ(plaene(), zweimal) << "live and blank records and the schedules as after the second";
}

// The sort choice of a list goes into the register record after F7 only;
// the free-text search left with Esc keeps the old text.
TEST_F(AfaEingabe, TheSortChoiceAndTheFreeTextSearch) {
  auto r = evalM({kRegister, "n_lkey := -6, ms_button := 0, GuiTestScript({'K'}), afa_nsort('1', 1)",
                  "AFASYS->SORTART1 + STR(AFASYS->LFDNR, 2)", "n_lkey := 13, afa_nsort('1', 1), AFASYS->SORTART1",
                  "AFASYS->(RLOCK())", "cFreitextSuche := 'Alt', GuiTestScript({27}), Suche_AFAFreitext('X')",
                  "cFreitextSuche", "GuiTestScript({'Presse', {'CLICK', 'Suchen'}}), Suche_AFAFreitext('X')"});
  ASSERT_EQ(r.size(), 8u) << output_ << meldungen_;
  EXPECT_EQ(r[1], "0");
  EXPECT_EQ(r[2], "\"2  4\"");
  EXPECT_EQ(r[3], "\"2 \"");
  EXPECT_EQ(r[4], ".t.") << "the register record's lock is given back";
  EXPECT_EQ(r[5], "0");
  EXPECT_EQ(r[6], "\"Alt\"");
  EXPECT_EQ(r[7].substr(0, 16), "{\"XFIND\",\"Presse") << r[7];
  EXPECT_NE(r[7].find("\"QXAFA\"}"), std::string::npos) << r[7];
}

// The register form of Z/5: F1 enters an asset through the mask, F5
// deletes it again; headless and on the Qt backend offscreen.
TEST_F(AfaEingabe, TheRegisterFormEntersAndDeletesAnAsset) {
  for (const char* g : {"headless", "qt"}) {
    if (std::string(g) == "qt" && !std::filesystem::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so"))
      continue;
    SCOPED_TRACE(g);
    frisch();
    env_.set("QX_GUI", g);
    env_.set("QT_QPA_PLATFORM", gui::test::offscreenPlatform(dir_.path()));
    auto r = eval({"cD := '', cp_datum := '05.04.2024', GuiTestClock(36000, '20240405'), GuiTestScript({65648, 'A-100', 13, "
                   "'Regal', 13, {'CLICK', 'Speichern'}, {'EVAL', 'cD := GuiTestDump()'}, 27}), QxZusatzpaketeAFA()",
                   "'A-100' $ cD .AND. 'Regal' $ cD", "opendbf('QXAFA'), AFA->(DBSETORDER(1), DBSEEK('A-100')), AFA->SNR",
                   // A-100 sorts first: F5 on the first row
                   "closedbf('AFA'), GuiTestScript({65652, 'J', 27}), QxZusatzpaketeAFA()",
                   "opendbf('QXAFA'), nN := 0, AFA->(DBEVAL({|| nN++}, {|| !EMPTY(SNR)})), nN"});
    ASSERT_EQ(r.size(), 5u) << output_;
    EXPECT_EQ(r[1], ".t.") << output_;
    EXPECT_EQ(r[2], "\"    5\"") << output_;
    EXPECT_EQ(r[4], "4") << output_;
  }
}

}  // namespace
}  // namespace qx::fibu::test
