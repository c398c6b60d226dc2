// The dunning's proposal run on the demo company with open items of the
// test's own, working date and clock on 15 March 2024 (a leap year): the
// item rules (due date, level, interest, limitation) as a table, the whole
// run through the dunning form with hand-derived rows, the order-free
// escalation cap, and the entry's settings, languages, levels and the work
// table another clerk holds.
#include <gtest/gtest.h>

#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::listen {
namespace {

// An open item: kind, number, account, document date, due date, amount,
// paid amount, recorded level and further assignments.
std::string posten(const char* fart, const char* nummer, const char* konto, const char* datum, const char* frist,
                   double betrag, double bezahlt = 0, int stufe = 0, const std::string& weiter = {}) {
  return std::string("RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := '") + fart + "', RECH->NUMMER := '" +
         nummer + "', RECH->KONTONR := '" + konto + "', RECH->SUCHKODE := 'S" + konto + "', RECH->DATUM := '" +
         datum + "', RECH->FRIST := '" + frist + "', RECH->BETRAG := " + std::to_string(betrag) +
         ", RECH->BIS_ZAHL := " + std::to_string(bezahlt) + ", RECH->MAHN_STUFE := " + std::to_string(stufe) +
         weiter + ", RECH->(DBCOMMIT()), RECH->(DBUNLOCK())";
}

constexpr const char* kUhr = "GuiTestClock(36000, STOD('20240315')), cp_datum := '15.03.2024'";
// The direct-debit payment code 003 (TEXT3 "J").
constexpr const char* kLastschrift =
    "INFO->(DBAPPEND()), INFO->ART := 'ZK', INFO->KEY1 := '003', INFO->TEXT1 := 'Lastschrift', "
    "INFO->TEXT3 := 'J', INFO->(DBUNLOCK())";

// The settings file of the company, written before the dunning starts.
std::string einstellungen(const std::string& selektion, const std::string& werte) {
  return "QxStrfile('[SELEKTION]' + CHR(13) + CHR(10) + " + selektion + " + '[WERTE]' + CHR(13) + CHR(10) + " +
         werte + ", cQXLaufwerk + cQXVerzeichniss + 'QxMahnung.DBI', .F.)";
}
std::string z(const char* key, const char* value) {
  return std::string("'") + key + " = " + value + "' + CHR(13) + CHR(10)";
}

// The rows of the work table as the run left it, in record order.
constexpr const char* kZeilen =
    "aR := {}, DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + 'QXAKTMA', 'MA', .T.), "
    "MA->(DBEVAL({|| AADD(aR, TRIM(KONTONR) + ' ' + MAHN_STUFE + ' ' + LTRIM(STR(SALDO, 12, 2)) + ' ' + "
    "LTRIM(STR(FSALDO, 12, 2)) + ' ' + LTRIM(STR(ZINSEN, 12, 2)) + ' ' + LTRIM(STR(STUFE1, 12, 2)) + '/' + "
    "LTRIM(STR(STUFE2, 12, 2)) + ' ' + TRIM(DRUCK + MAHN_DAT))})), MA->(DBCLOSEAREA()), aR";

class Mahnung : public fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo> {
 protected:
  // The dunning with the proposal run started from its form and left.
  std::string lauf(const std::string& maske = "") {
    return "GuiTestScript({{'CLICK', 'Ermitteln'}, " + maske + "{'CLICK', 'Starten'}, 27}), QxMahnung()";
  }
};

TEST_F(Mahnung, TheItemRulesGiveDueDateLevelInterestAndLimitation) {
  std::vector<std::string> t = {kUhr, kLastschrift,
                                "cZinsen := 'J', nZinsSatz := 8, nJahrTage := 360, cGutKeineZinsen := '', "
                                "cAbStufeMahnZinsen := '', cBisFrist := '20240315', nMaxStufe := 3, "
                                "cKeinMahnstop := '0', nMonateVerjaehrung := 36"};
  // Each case: the item, then the four rules on it.
  const struct {
    std::string item, vorher, erwartet;
  } faelle[] = {
      // 45 days overdue: 1000 * 8 / 360 * 45 * 0.01.
      {posten("R", "A1", "10000", "20240101", "20240130", 1000), "", "{\"20240130\",\"1\",10.00,.f.}"},
      {posten("G", "A2", "10000", "20240130", "        ", 1000), "", "{\"20240130\",\"1\",-10.00,.f.}"},
      {posten("G", "A3", "10000", "20240130", "        ", 1000), "cGutKeineZinsen := 'J'",
       "{\"20240130\",\"1\",0.00,.f.}"},
      // The later of due date and value date.
      {posten("R", "A4", "10000", "20240101", "20240120", 1000, 0, 0, ", RECH->VALUTA := '20240130'"), "",
       "{\"20240130\",\"1\",10.00,.f.}"},
      {posten("R", "A5", "10000", "20240101", "20240130", 1000, 0, 0, ", RECH->VALUTA := '20240120'"), "",
       "{\"20240130\",\"1\",10.00,.f.}"},
      // Due a day after the cut-off: no level, no interest.
      {posten("R", "A6", "10000", "20240101", "20240316", 1000), "", "{\"20240316\",\"\",0.00,.f.}"},
      // The cut-off after today: days before the due date give no interest.
      {posten("R", "A7", "10000", "20240101", "20240320", 1000), "cBisFrist := '20240331'",
       "{\"20240320\",\"1\",0.00,.f.}"},
      // Direct debit: no level and no interest.
      {posten("R", "A8", "10000", "20240101", "20240130", 1000, 0, 0, ", RECH->ZKODE := '003'"), "",
       "{\"20240130\",\"\",0.00,.f.}"},
      // The highest level stays; a paid item reaches none.
      {posten("R", "A9", "10000", "20240101", "20240130", 1000, 0, 3), "", "{\"20240130\",\"3\",10.00,.f.}"},
      {posten("R", "B1", "10000", "20240101", "20240130", 1000, 1000, 1), "", "{\"20240130\",\"\",0.00,.f.}"},
      // Interest from level 2 on.
      {posten("R", "B2", "10000", "20240101", "20240130", 1000, 0, 1), "cAbStufeMahnZinsen := '2'",
       "{\"20240130\",\"2\",0.00,.f.}"},
      {posten("R", "B3", "10000", "20240101", "20240130", 1000, 0, 2), "cAbStufeMahnZinsen := '2'",
       "{\"20240130\",\"3\",10.00,.f.}"},
      // The cap holds the item's own level.
      {posten("R", "B4", "10000", "20240101", "20240130", 1000, 0, 2), "cKeinMahnstop := '2'",
       "{\"20240130\",\"2\",10.00,.f.}"},
      // Time-barred after 36 months: due 31 January 2021, working date 15 March 2024.
      {posten("R", "B5", "10000", "20210101", "20210131", 100), "cZinsen := 'N'", "{\"20210131\",\"1\",0.00,.t.}"},
      {posten("R", "B6", "10000", "20210101", "20210315", 100), "cZinsen := 'N'", "{\"20210315\",\"1\",0.00,.f.}"},
  };
  for (const auto& f : faelle) {
    t.push_back(f.item);
    t.push_back("cZinsen := 'J', cGutKeineZinsen := '', cAbStufeMahnZinsen := '', cBisFrist := '20240315', "
                "cKeinMahnstop := '0'" + (f.vorher.empty() ? std::string() : ", " + f.vorher) +
                ", {Mahn_Frist(), Mahn_aktStufe(), mahn_zinsen(), Mahn_CheckVerjaehrung()}");
  }
  const auto l = eval(t);
  ASSERT_EQ(l.size(), 3u + 2 * std::size(faelle)) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i)
    EXPECT_EQ(l[3 + 2 * i + 1], faelle[i].erwartet) << faelle[i].item << "\n" << output_;
}

// Three debtors of the demo and one of the test's own; the hand-derived
// rows on 15 March 2024 (8 %, 365 days, levels 1-3 with minimum 10.00):
//  10000: invoice 1000.00 due 15.01. (60 days: 13.15), invoice 500.00 not
//         yet due, credit note 200.00 of 01.02. (43 days: -1.88);
//  10001: invoice 1200.00 at level 1 due 01.02. (43 days: 11.31), a paid
//         invoice at level 2 (it raises nothing), a blocked invoice;
//  10002: a direct-debit invoice 900.00 (in the balance, no interest, no
//         level) and an invoice 50.00 due 01.03. (14 days: 0.15);
//  10003: 5.00 due, below the minimum.
std::vector<std::string> kVierKonten() {
  return {kUhr, kLastschrift,
          "KTO->(DBAPPEND()), KTO->ART := 'D', KTO->KONTONR := '10003', KTO->VNR := '7', KTO->(DBUNLOCK())",
          posten("R", "R1", "10000", "20240101", "20240115", 1000),
          posten("R", "R2", "10000", "20240301", "20240401", 500),
          posten("G", "G1", "10000", "20240201", "        ", 200),
          posten("R", "R3", "10001", "20240101", "20240201", 1200, 0, 1, ", RECH->MAHN_DAT := '20240220'"),
          posten("R", "R4", "10001", "20240101", "20240101", 300, 300, 2),
          posten("R", "R5", "10001", "20240101", "20240101", 400, 0, 0, ", RECH->GESPERRT := 'M'"),
          posten("R", "R6", "10002", "20240101", "20240110", 900, 0, 0, ", RECH->ZKODE := '003'"),
          posten("R", "R7", "10002", "20240201", "20240301", 50),
          posten("R", "R8", "10003", "20240201", "20240301", 5),
          "ADR->(DBSEEK('10001')), ADR->(RLOCK()), ADR->MAHN_DAT := '20240220', ADR->(DBUNLOCK())"};
}

TEST_F(Mahnung, TheProposalRunGivesTheHandDerivedRows) {
  auto t = kVierKonten();
  t.push_back(einstellungen(z("DRUCK", "\"J\"") + " + " + z("ZINSEN", "\"J\""),
                            z("ZINSEN", "8") + " + " + z("BELASSEN", "\"J\"")));
  t.push_back(lauf());
  t.push_back(kZeilen);
  t.push_back("aD := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QxMahnung.DBI'), {INIFind(aD, 'SELEKTION', "
              "'DRUCK-STUFE'), INIFind(aD, 'WERTE', 'TAGE'), INIFind(aD, 'WERTE', 'BELASSEN')}");
  const auto l = eval(t);
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2],
            "{\"10000 1 1300.00 800.00 11.27 800.00/0.00 J\",\"10001 2 1200.00 1200.00 11.31 0.00/1200.00 J20240220\","
            "\"10002 1 950.00 50.00 0.15 50.00/0.00 J\"}")
      << output_;
  EXPECT_EQ(l.back(), "{\"123\",365,\"J\"}") << output_;
}

TEST_F(Mahnung, CreditNotesThatStayOpenAndTheOrderByBalance) {
  auto t = kVierKonten();
  // 10000 only a credit note: with "G" and "0" a row without level.
  t.push_back(posten("G", "G9", "10002", "20240201", "        ", 2000));
  t.push_back(einstellungen(z("DRUCK-STUFE", "\"1G0\"") + " + " + z("SORTIERUNG", "5") + " + " + z("DRUCK", "\"J\"") +
                                " + " + z("ZINSEN", "\"J\""),
                            z("BELASSEN", "\"J\"") + " + " + z("ZINSEN", "8")));
  t.push_back(lauf());
  t.push_back(kZeilen);
  t.push_back("DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + 'QXAKTMA', 'MA', .T.), "
              "MA->(ORDLISTADD(cQXLaufwerk + cQXVerzeichniss + 'QXAKTMA')), aR := {}, "
              "MA->(DBEVAL({|| AADD(aR, TRIM(KONTONR))})), MA->(DBCLOSEAREA()), aR");
  const auto l = eval(t);
  ASSERT_GE(l.size(), 2u) << output_;
  // Credit notes are neither netted against the due amount nor tested
  // against the minimum: 10003 stays with 5.00; 10002's credit note gives a
  // credit balance; 10001 has level 2, not selected.
  EXPECT_EQ(l[l.size() - 2],
            "{\"10000 1 1300.00 1000.00 11.27 1000.00/0.00 J\",\"10002 1 -1050.00 50.00 -18.70 50.00/0.00 J\","
            "\"10003 1 5.00 5.00 0.02 5.00/0.00 J\"}")
      << output_;
  EXPECT_EQ(l.back(), "{\"10002\",\"10003\",\"10000\"}") << output_;
}

TEST_F(Mahnung, TheEscalationCapHoldsEachItemWhateverItsOrder) {
  std::vector<std::string> t = {kUhr};
  // 10000: level 2 before level 1; 10001: level 1 before level 2.
  t.push_back(posten("R", "A1", "10000", "20240101", "20240115", 100, 0, 2));
  t.push_back(posten("R", "B1", "10000", "20240101", "20240115", 100, 0, 1));
  t.push_back(posten("R", "A1", "10001", "20240101", "20240115", 100, 0, 1));
  t.push_back(posten("R", "B1", "10001", "20240101", "20240115", 100, 0, 2));
  t.push_back(einstellungen(z("DRUCK", "\"N\""), z("BELASSEN", "\"J\"") + " + " + z("KEIN-MAHNSTOP", "\"2\"")));
  t.push_back(lauf());
  t.push_back(kZeilen);
  const auto l = eval(t);
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_EQ(l.back(), "{\"10000 2 200.00 200.00 0.00 0.00/200.00 N\",\"10001 2 200.00 200.00 0.00 0.00/200.00 N\"}")
      << output_;
}

TEST_F(Mahnung, TheSelectionMaskNarrowsAccountsAndEscChangesNothing) {
  auto t = kVierKonten();
  t.push_back(einstellungen(z("DRUCK", "\"J\"") + " + " + z("ZINSEN", "\"J\""),
                            z("BELASSEN", "\"J\"") + " + " + z("ZINSEN", "8")));
  // Accounts 10001 to 10002 only.
  t.push_back(lauf("13, '10001', 13, '10002', 13, "));
  t.push_back(kZeilen);
  // Esc in the mask: the rows stay, and the settings are not written.
  t.push_back("FERASE(cQXLaufwerk + cQXVerzeichniss + 'QxMahnung.DBI'), QxStrfile('[WERTE]' + CHR(13) + CHR(10) + "
              "'BELASSEN = \"J\"' + CHR(13) + CHR(10), cQXLaufwerk + cQXVerzeichniss + 'QxMahnung.DBI', .F.), "
              "GuiTestScript({{'CLICK', 'Ermitteln'}, {'CLICK', 'Abbruch'}, 27}), QxMahnung()");
  t.push_back(kZeilen);
  t.push_back("QxMemoRead(cQXLaufwerk + cQXVerzeichniss + 'QxMahnung.DBI')");
  const auto l = eval(t);
  ASSERT_GE(l.size(), 4u) << output_;
  const std::string rows = "{\"10001 2 1200.00 1200.00 11.31 0.00/1200.00 J20240220\",\"10002 1 950.00 50.00 0.15 50.00/0.00 J\"}";
  EXPECT_EQ(l[l.size() - 4], rows) << output_;
  EXPECT_EQ(l[l.size() - 2], rows) << output_;
  EXPECT_EQ(l.back().find("DRUCK-STUFE"), std::string::npos) << output_;
}

TEST_F(Mahnung, TheEntryMakesLanguagesFindsTheHighestLevelAndRespectsAHeldTable) {
  const auto l = eval(
      {kUhr,
       // No language records, levels 1, 2 and 5.
       "INFO->(DBSETORDER(0)), INFO->(DBEVAL({|| IF(ART == 'FS', (RLOCK(), FIELD->ART := 'XX', DBUNLOCK()), "
       "nil)})), INFO->(DBSETORDER(1))",
       "INFO->(DBAPPEND()), INFO->ART := 'MF', INFO->KEY1 := '5', INFO->(DBUNLOCK())",
       "GuiTestScript({{'EVAL', \"QxStrfile(STR(nMaxStufe, 1) + cBestStufe + '|' + STR(nJahrTage, 3) + "
       "'|' + cBisFrist, 'R:\\M.TXT', .F.)\"}, 27}), QxMahnung()",
       "QxMemoRead('R:\\M.TXT')",
       "aS := {}, INFO->(DBSEEK('FS')), INFO->(DBEVAL({|| AADD(aS, TRIM(KEY1) + TRIM(TEXT1))}, , {|| ART == 'FS'})), aS",
       // Another clerk holds the work table: it keeps its row.
       "DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + 'QXAKTMA', 'HALT', .F.), HALT->(DBAPPEND()), "
       "HALT->KONTONR := '99999', HALT->(DBCOMMIT())",
       "GuiTestLog(), GuiTestScript({13}), QxMahnung(), GuiTestLog()", "HALT->(LASTREC())"});
  ASSERT_GE(l.size(), 5u) << output_;
  EXPECT_EQ(l[l.size() - 5], "\"5123|365|20240315\"") << output_;
  EXPECT_EQ(l[l.size() - 4], "{\"DDeutsch\",\"EEnglisch\"}") << output_;
  EXPECT_EQ(l[l.size() - 2], "{\"QxMsgBox: Datei wird bereits benutz !\"}") << output_;
  EXPECT_EQ(l.back(), "1") << output_;
}

}  // namespace
}  // namespace qx::fibu::listen
