// The period index run on the demo company: a journal whose cost-centre
// field is narrower than the company's is converted with every record and
// its descending key, the old one kept as QXBUCHOLD.DBF; a successor that
// cannot hold the old values leaves the journal as it was; a journal in
// use is passed over; a swap stopped halfway is finished by the next run.
#include <gtest/gtest.h>

#include <filesystem>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

const char* kDir = "R:\\QX5\\FIRMA1\\202411\\";

// The period's journal made again with KST 6 wide and three lines.
std::string schmalesJournal() {
  const std::string d = kDir;
  return "OPENPERIODE(0, 0, '202411'), aS := BUCH->(DBSTRUCT()), CLOSEPERIODE(), "
         "AEVAL(aS, {|f| IF(f[1] == 'KST', f[3] := 6, nil)}), DBCREATE('" + d + "QXBUCH.DBF', aS), "
         "DBUSEAREA(.T., 'DBFNTX', '" + d + "QXBUCH.DBF', 'ALT', .F.), "
         "AEVAL({{'1200', '8400', 100.5, '100'}, {'4200', '1200', 20, '200'}, {'1000', '', 7.25, ''}}, "
         "{|a| ALT->(DBAPPEND()), ALT->PERIODE := '202411', ALT->SOLL := a[1], ALT->HABEN := a[2], "
         "ALT->BETRAG := a[3], ALT->KST := a[4], ALT->EIN_DAT := '20241115', ALT->SACHBE := '001'}), "
         "ALT->(DBCLOSEAREA()), 'ok'";
}

// "KST width|records|line 2's KST and amount|DATUM_DSC of line 2"
std::string zustand() {
  const std::string d = kDir;
  return "DBUSEAREA(.T., 'DBFNTX', '" + d + "QXBUCH.DBF', 'NEU', .T., .T.), aS := NEU->(DBSTRUCT()), "
         "nK := ASCAN(aS, {|f| f[1] == 'KST'}), NEU->(DBGOTO(2)), cZ := LTRIM(STR(aS[nK][3])) + '|' + "
         "LTRIM(STR(NEU->(LASTREC()))) + '|' + TRIM(NEU->KST) + ' ' + LTRIM(STR(NEU->BETRAG, 10, 2)) + '|' + "
         "NEU->DATUM_DSC, NEU->(DBCLOSEAREA()), cZ";
}

class Index : public FibuDemo {
 protected:
  // The texts run as eval does, with the display box's lines (written to
  // the error output) kept in output_.
  void mitAnzeige(const std::vector<std::string>& texts) {
    anzeige_.clear();
    qxeval(texts, anzeige_, {.mitFehlern = true});
  }
  std::string anzeige_;
};

TEST_F(Index, NarrowCostCentreIsConvertedWithEveryRecord) {
  const std::string d = kDir;
  auto r = eval({schmalesJournal(), zustand(), "STR(VerwPER_INDEX(), 1)", zustand(),
                 "FILE('" + d + "QXBUCHOLD.DBF') .AND. !FILE('" + d + "QXBUCHNEU.DBF')",
                 "QxNumDescend('2024111500002')",
                 // opened by the catalogue with its orders afterwards
                 "STR(OPENPERIODE(0, 0, '202411'), 1) + BUCH->(INDEXKEY(1))",
                 // a swap stopped after the journal went to its backup
                 "CLOSEPERIODE(), FRENAME('" + d + "QXBUCH.DBF', '" + d + "QXBUCHNEU.DBF'), FILE('" + d + "QXBUCH.DBF')",
                 "VerwPER_INDEX()", zustand()});
  ASSERT_EQ(r.size(), 10u) << output_;
  EXPECT_EQ(r[1].substr(0, 8), "\"6|3|200") << r[1];
  EXPECT_EQ(r[2], "\"1\"");
  EXPECT_EQ(r[3], "\"8|3|200 20.00|" + r[5].substr(1, 13) + "\"") << r[3];
  EXPECT_EQ(r[4], ".t.");
  EXPECT_EQ(r[6], "\"0SACHBE+DATUM_DSC\"");
  EXPECT_EQ(r[7], ".f.");
  EXPECT_EQ(r[9], r[3]);
}

// The company's journal too narrow for an amount of the period: the new
// table would cut it, so it never replaces the journal, which keeps its
// data; no backup and no half-made successor are left.
TEST_F(Index, ASuccessorThatCannotHoldTheDataIsNotSwapped) {
  const std::string d = kDir;
  auto r = eval({schmalesJournal(),
                 "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXBUCH.DBF', 'VORL', .T., .T.), aS := VORL->(DBSTRUCT()), "
                 "VORL->(DBCLOSEAREA()), AEVAL(aS, {|f| IF(f[1] == 'BETRAG', (f[3] := 5, f[4] := 2), nil)}), "
                 "DBCREATE('R:\\QX5\\FIRMA1\\QXBUCH.DBF', aS), 'ok'",
                 "STR(VerwPER_INDEX(), 1)", zustand(),
                 "FILE('" + d + "QXBUCHOLD.DBF') .OR. FILE('" + d + "QXBUCHNEU.DBF')"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[2], "\"1\"");
  // (the index run's own structure check may still widen the field from
  // the catalogue; every record and amount stays)
  EXPECT_NE(r[3].find("|3|200 20.00|"), std::string::npos) << r[3];
  EXPECT_EQ(r[4], ".f.");
  mitAnzeige({schmalesJournal(), "VerwPER_INDEX()"});
  EXPECT_NE(anzeige_.find("202411 QXBUCH nicht umgesetzt"), std::string::npos) << anzeige_;
}

TEST_F(Index, AJournalInUseIsPassedOver) {
  const std::string d = kDir;
  auto r = eval({schmalesJournal(), "DBUSEAREA(.T., 'DBFNTX', '" + d + "QXBUCH.DBF', 'KLERK', .T.), 'offen'",
                 "STR(VerwPER_INDEX(), 1)", "KLERK->(DBCLOSEAREA()), 'zu'", zustand(),
                 "FILE('" + d + "QXBUCHOLD.DBF')"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[2], "\"1\"");
  EXPECT_EQ(r[4].substr(0, 8), "\"6|3|200");
  EXPECT_EQ(r[5], ".f.");
  mitAnzeige({"DBUSEAREA(.T., 'DBFNTX', '" + d + "QXBUCH.DBF', 'KLERK', .T.), 'offen'", "VerwPER_INDEX()"});
  EXPECT_NE(anzeige_.find("202411 in Benutzung"), std::string::npos) << anzeige_;
  // the other periods were indexed all the same
  EXPECT_EQ(anzeige_.find("202412 in Benutzung"), std::string::npos) << anzeige_;
}

// A committed period's journal is not converted: it keeps every byte (its
// narrow cost-centre field too), no backup is made, and the display box
// says why; the committed copy and the commitment note each commit it.
TEST_F(Index, ACommittedJournalIsLeftAsItIs) {
  const std::string d = kDir;
  const std::string datei = "QX5/FIRMA1/202411/QXBUCH.DBF";
  const struct {
    const char* name;
    std::string festschreiben;
  } faelle[] = {
      {"commitment note", "QXSEEK('INFO', 1, 'P0202411'), INFO->(RLOCK()), "
                          "INFO->TEXT2 := '2025011012:00:0001Demo-Buchhalter', INFO->(DBUNLOCK()), 'fest'"},
      {"committed copy", "DBCREATE('" + d + "QXBUCH_TRA.DBF', {{'SATZNR', 'N', 7, 0}}), 'fest'"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    std::filesystem::remove(path("QX5/FIRMA1/202411/QXBUCH_TRA.DBF"));
    auto r = eval({schmalesJournal(), f.festschreiben});
    ASSERT_EQ(r.size(), 2u) << output_;
    const std::string vorher = os::test::readFile(path(datei).string());
    mitAnzeige({"VerwPER_INDEX()", zustand(), "FILE('" + d + "QXBUCHOLD.DBF') .OR. FILE('" + d + "QXBUCHNEU.DBF')"});
    EXPECT_EQ(os::test::readFile(path(datei).string()), vorher) << anzeige_;
    EXPECT_NE(anzeige_.find("\"6|3|200"), std::string::npos) << anzeige_;
    EXPECT_NE(anzeige_.find(".f."), std::string::npos) << anzeige_;
    // (the error channel shows the message in UTF-8)
    EXPECT_NE(anzeige_.find("Periode 202411 ist festgeschrieben: die Buchungen bleiben unver"), std::string::npos)
        << anzeige_;
  }
}

}  // namespace
}  // namespace qx::fibu::test
