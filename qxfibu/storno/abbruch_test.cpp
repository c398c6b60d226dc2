// The reversal run killed at every write: a clerk marks two bookings (one
// with its tax on the credit side, one on the debit side) in the reversal
// form and reverses them; the run's process ends at the n-th write of the
// table engine, for every n until a run gets through.  The clerk then
// opens the form again, marks the same bookings and reverses them once
// more, no line of it called changed since its marking.  Afterwards the
// totals, cross-reference lines, journal and
// reversal log must be exactly what one uninterrupted run leaves (no line
// taken off twice, none left half taken off, each line logged once), and
// the totals must equal those hledger rebuilds from the journal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/storno/storno_testutil.h"

namespace qx::fibu::test {
namespace {

class StornoAbbruch : public OhneBuchungen<StornoDemo> {
 protected:
  std::vector<std::string> lauf() const { return stornoLauf(a_, b_); }
  std::vector<std::string> stand() {
    return stornoStand(eval(stornoStandTexte), os::test::readFile(path("QX5/FIRMA1/QXSTORNO.TXT").string()),
                       os::test::readFile(path("QX5/FIRMA1/202403/QXSTORNO.LAU").string()), a_, b_);
  }
  // The bookings: an earlier line that stays, then the two to reverse (a_,
  // b_); the company then kept as the template of every kill.
  void buchungenAnlegen() {
    auto p = eval({kBuchen, stornoBuchungen[0], stornoBuchungen[1], stornoBuchungen[2]});
    ASSERT_EQ(p.size(), 4u) << output_;
    a_ = p[2].substr(1, p[2].size() - 2);
    b_ = p[3].substr(1, p[3].size() - 2);
    ASSERT_NE(a_, "-");
    ASSERT_NE(b_, "-");
    std::filesystem::copy(path("QX5/FIRMA1"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  }
  void vorlageHerstellen() {
    std::filesystem::remove_all(path("QX5/FIRMA1"));
    std::filesystem::copy(path("VORLAGE"), path("QX5/FIRMA1"), std::filesystem::copy_options::recursive);
  }
  std::string a_, b_;
};

TEST_F(StornoAbbruch, KilledAtEveryWriteTheRerunEndsAsOneRun) {
  buchungenAnlegen();
  if (HasFatalFailure()) return;

  // one uninterrupted run, and what a second run over the same marks adds
  auto r = eval(lauf());
  ASSERT_EQ(r.back(), "\"10\"") << output_;
  eval(lauf());
  const std::vector<std::string> soll = stand();
  ASSERT_EQ(soll.size(), 7u) << output_;
  // the records the reversal blanks (its cross-reference lines): a kill
  // leaves no blank record beside them
  const std::vector<std::string> leerSoll = eval({kBuchen, kLeereSaetze});
  ASSERT_EQ(leerSoll.size(), 2u) << output_;
  ASSERT_EQ(soll[4], a_ + " logged 1x");
  ASSERT_EQ(soll[5], b_ + " logged 1x");
  ASSERT_EQ(soll[3].find("119.00"), std::string::npos) << soll[3];

  int getoetet = 0;
  for (int n = 1; n < 400; ++n) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    vorlageHerstellen();
    const std::vector<std::string> umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)};
    std::string out;
    std::vector<std::string> texte = lauf();
    const int rc = qxeval(texte, out, {.umgebung = umgebung});
    if (rc != 137) {
      ASSERT_EQ(rc, 0) << out;
      break;
    }
    ++getoetet;
    // the next program finds every record through every order
    const auto o = eval({kBuchen, kOrdnungen});
    ASSERT_EQ(o.size(), 2u) << output_;
    EXPECT_EQ(ordnungenKurz(o[1]), "");
    // and repairs the kill at its open: the journal's intent file names no
    // order the repair must pass over (the form's own order in the TEMP
    // folder), so it is applied, not set aside
    EXPECT_FALSE(std::filesystem::exists(path("QX5/FIRMA1/202403/QXBUCH.TIN.1")))
        << "the journal's intent file was set aside, its orders not repaired";
    // the line whose removal the recovery completes was marked as it
    // stood: the repeat does not call it changed since its marking
    std::vector<std::string> wieder = lauf();
    wieder.insert(wieder.begin(), "FERASE('QXERROR.LOG'), .T.");
    wieder.push_back("IF(AT('seit der Markierung', QxMemoRead('QXERROR.LOG')) > 0, QxMemoRead('QXERROR.LOG'), 'gut')");
    EXPECT_EQ(eval(wieder).back(), "\"gut\"") << output_;
    EXPECT_EQ(stand(), soll) << output_;
    EXPECT_EQ(eval({kBuchen, kLeereSaetze}), leerSoll);
    hledgerPruefen();
    if (HasFailure()) break;
  }
  EXPECT_GT(getoetet, 40) << "the run was not killed at its writes";
}

// A reversal killed at every write, and then, before any reversal runs
// again, another program that opens the period and books a line into it:
// its open finishes the killed removal from the unit file (QXSTORNO.LAU),
// so that the totals it books onto, and those it leaves, are the ones
// hledger rebuilds from the journal, the unit file is empty and each line
// removed is logged once.  (Before, the totals stayed off by the half
// removal until the next reversal run, and the booking neither finished
// it nor said so.)
TEST_F(StornoAbbruch, KilledAtEveryWriteTheNextProgramsOpenFinishesTheRemovalBeforeItBooks) {
  if (!hledgerDa()) GTEST_SKIP() << "python3-dbfread and hledger are needed";
  buchungenAnlegen();
  if (HasFatalFailure()) return;
  // the other program's booking: a line of its own, with tax, on the
  // accounts the reversal takes off
  const std::vector<std::string> buchen = {
      kBuchen, "cStSH := \"H\", IF(buchAdd(\"AR\", \"10000\", \"8400\", 59.50, \"3\", 9.50, \"X\", \"\", 0), "
               "LTRIM(STR(BUCH->(RECNO()))), \"-\")"};
  int getoetet = 0, halb = 0;
  for (int n = 1; n < 400; ++n) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    vorlageHerstellen();
    std::string out;
    const int rc = qxeval(lauf(), out, {.umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}});
    if (rc != 137) {
      ASSERT_EQ(rc, 0) << out;
      break;
    }
    ++getoetet;
    const std::string einheit = os::test::readFile(path("QX5/FIRMA1/202403/QXSTORNO.LAU").string());
    if (einheit.find("G\r\n") != std::string::npos) ++halb;
    const auto b = eval(buchen);
    ASSERT_EQ(b.size(), 2u) << output_;
    EXPECT_NE(b[1], "\"-\"") << output_;
    EXPECT_EQ(os::test::readFile(path("QX5/FIRMA1/202403/QXSTORNO.LAU").string()), "");
    const std::string log = os::test::readFile(path("QX5/FIRMA1/QXSTORNO.TXT").string());
    for (const std::string& nr : {a_, b_}) {
      const std::string kopf = " L\x99SCH " + std::string(5 - nr.size(), ' ') + nr + ";";
      int mal = 0;
      for (std::size_t at = 0; (at = log.find(kopf, at)) != std::string::npos; ++at) ++mal;
      EXPECT_LE(mal, 1) << nr << " logged " << mal << " times";
    }
    hledgerPruefen();
    if (HasFailure()) break;
  }
  EXPECT_GT(getoetet, 40) << "the run was not killed at its writes";
  EXPECT_GT(halb, 20) << "no kill fell inside a removal";
}

}  // namespace
}  // namespace qx::fibu::test
