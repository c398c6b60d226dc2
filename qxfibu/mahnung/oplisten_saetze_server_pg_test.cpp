// The open-item list of the demo company on the database server against
// the same list of the folder copy: the printed list is the same, and the
// items of one account do not each seek its address and account again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/listen/listen_server_testutil.h"

namespace qx::fibu::test {
namespace {

const char* kUhr = "GuiTestClock(36000, STOD('20240315')), cp_datum := '15.03.2024', cOpAusgabe := 'DATEI'";
const char* kLauf = "GuiTestScript({{'CLICK', 'Drucken'}, '10000', 13, {'CLICK', 'Start'}, 27}), QxListeOp(), GuiTestLog()";
// 200 more open invoices of debtor 10000.
const char* kMehrPosten =
    "opendbf('QXRECH', 'R'), AEVAL(ARRAY(200), {|x, i| R->(DBAPPEND()), R->ART := 'D', R->FART := 'R', "
    "R->NUMMER := 'M' + LTRIM(STR(i)), R->KONTONR := '10000', R->SUCHKODE := 'S10000', R->DATUM := '20240301', "
    "R->FRIST := '20240315', R->BETRAG := 10 + i, R->(DBCOMMIT()), R->(DBUNLOCK())}), closedbf('R'), 200";

using OpListeSaetze = ServerTransaktionen;

TEST_F(OpListeSaetze, TheItemsOfAnAccountSeekItsAddressOnceAndTheListEqualsTheFolders) {
  auto liste = [](const std::string& wurzel) {
    const std::string t =
        os::test::shellOutput("pdftotext -layout '" + wurzel + "/QX5/TEMP/OPLISTE.PDF' - 2>&1");
    // (the time of the print masked)
    return std::regex_replace(t, std::regex("[0-9]{1,2}:[0-9]{2}(:[0-9]{2})?"), "hh:mm");
  };
  ASSERT_EQ(eval({kMehrPosten}).size(), 1u) << output_;
  const auto ntx = eval({kUhr, kLauf});
  ASSERT_EQ(ntx.size(), 2u) << output_;
  const std::string ntxListe = liste(ntx_);
  for (const char* z : {"M1 ", "M200 ", "210,00"}) ASSERT_NE(ntxListe.find(z), std::string::npos) << z << ntxListe;
  long long vorher = 0, nachher = 0, posten = 0;
  std::vector<std::string> srv;
  std::string srvListe;
  Gesendet start, g;
  aufServer([&] {
    vorher = transaktionen([&] { eval({kUhr, kLauf}); });
    ASSERT_EQ(eval({kMehrPosten}).size(), 1u) << output_;
    nachher = transaktionen([&] { srv = eval({kUhr, kLauf}); });
    srvListe = liste(srv_.path());
    // the list's round trips, a list left at its mask taken off, for the
    // items of debtor 10000
    const auto n = eval({"nP := 0, opendbf('QXRECH', 'R'), R->(DBEVAL({|| nP := nP + 1}, {|| TRIM(KONTONR) == "
                         "'10000' .AND. !DELETED()})), nP"});
    ASSERT_EQ(n.size(), 1u) << output_;
    posten = std::atoll(n[0].c_str());
    start = gesendet([&] { eval({kUhr, "GuiTestScript({27}), QxListeOp(), GuiTestLog()"}); });
    g = gesendet([&] { eval({kUhr, kLauf}); });
  });
  ASSERT_EQ(srv.size(), 2u) << output_;
  EXPECT_EQ(srv[1], ntx[1]) << output_;
  EXPECT_EQ(srvListe, ntxListe);
  // (each item's seeks of address and account were transactions of their own)
  EXPECT_LT(nachher - vorher, 20) << "transactions " << vorher << " / " << nachher;
  ASSERT_GE(posten, 200);
  const long long fahrten = gemeldet("the open-item list of debtor 10000", start, g, posten);
  EXPECT_GT(fahrten, 0) << "the run sent no more than its start";
  // in sets: the list's reads of all its items take a few round trips (its
  // tables' openings most of them), not some an item
  EXPECT_LT(fahrten, posten / 2) << g.anweisungen - start.anweisungen << " statements";
}

}  // namespace
}  // namespace qx::fibu::test
