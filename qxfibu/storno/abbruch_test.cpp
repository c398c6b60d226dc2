// The reversal run killed at every write: a clerk marks two bookings (one
// with its tax on the credit side, one on the debit side) in the reversal
// form and reverses them; the run's process ends at the n-th write of the
// table engine, for every n until a run gets through.  The clerk then
// opens the form again, marks the same bookings and reverses them once
// more.  Afterwards the totals, cross-reference lines, journal and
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
  // The run of the form: both bookings marked, the reversal confirmed.
  std::vector<std::string> lauf() const {
    return {kStornoForm, "BUCH->(DBGOTO(" + a_ + ")), STOR_DEF(-5)", "BUCH->(DBGOTO(" + b_ + ")), STOR_DEF(-5)",
            "GuiTestScript({13, 13}), STR(STOR_DEF(-7), 2)"};
  }
  // What the run leaves: totals, cross-reference lines, journal, and how
  // often the log holds each of the two lines.
  std::vector<std::string> stand() {
    // (the cross-reference lines in record order: a kill between a record
    // and its keys leaves a blanked line under its old key until the next
    // index run, which changes the order of the lines, not the lines)
    std::vector<std::string> r = eval({kBuchen, kSummen, "KTO_X->(DBSETORDER(0)), " + std::string(kQuer), kJournal});
    const std::string log = os::test::readFile(path("QX5/FIRMA1/QXSTORNO.TXT").string());
    for (const std::string& nr : {a_, b_}) {
      const std::string kopf = " L\x99SCH " + std::string(5 - nr.size(), ' ') + nr + ";";
      int n = 0;
      for (std::size_t p = 0; (p = log.find(kopf, p)) != std::string::npos; ++p) ++n;
      r.push_back(nr + " logged " + std::to_string(n) + "x");
    }
    r.push_back("unit file " + os::test::readFile(path("QX5/FIRMA1/202403/QXSTORNO.LAU").string()));
    return r;
  }
  void vorlageHerstellen() {
    std::filesystem::remove_all(path("QX5/FIRMA1"));
    std::filesystem::copy(path("VORLAGE"), path("QX5/FIRMA1"), std::filesystem::copy_options::recursive);
  }
  std::string a_, b_;
};

TEST_F(StornoAbbruch, KilledAtEveryWriteTheRerunEndsAsOneRun) {
  // the bookings: an earlier line that stays, then the two to reverse
  auto p = eval({kBuchen, "cStSH := \" \", buchAdd(\"DZ\", \"1200\", \"10000\", 7, \"\", 0, \"bleibt\", \"\", 0)",
                 "cStSH := \"H\", IF(buchAdd(\"AR\", \"10000\", \"8400\", 119, \"3\", 19, \"R\", \"\", 0), "
                 "LTRIM(STR(BUCH->(RECNO()))), \"-\")",
                 "cStSH := \"S\", IF(buchAdd(\"ER\", \"4200\", \"70000\", 238, \"9\", 38, \"M\", \"\", 0), "
                 "LTRIM(STR(BUCH->(RECNO()))), \"-\")"});
  ASSERT_EQ(p.size(), 4u) << output_;
  a_ = p[2].substr(1, p[2].size() - 2);
  b_ = p[3].substr(1, p[3].size() - 2);
  ASSERT_NE(a_, "-");
  ASSERT_NE(b_, "-");
  std::filesystem::copy(path("QX5/FIRMA1"), path("VORLAGE"), std::filesystem::copy_options::recursive);

  // one uninterrupted run, and what a second run over the same marks adds
  auto r = eval(lauf());
  ASSERT_EQ(r.back(), "\"10\"") << output_;
  eval(lauf());
  const std::vector<std::string> soll = stand();
  ASSERT_EQ(soll.size(), 7u) << output_;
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
    eval(lauf());
    EXPECT_EQ(stand(), soll) << output_;
    hledgerPruefen();
    if (HasFailure()) break;
  }
  EXPECT_GT(getoetet, 40) << "the run was not killed at its writes";
}

}  // namespace
}  // namespace qx::fibu::test
