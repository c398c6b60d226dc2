// The posting of an order killed after each step of a line, then run
// again: the rerun completes what the killed run left, books nothing twice
// and ends with what an uninterrupted posting gives.
#include <string>
#include <vector>

#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/zahlung/sepa_testutil.h"

namespace qx::fibu::test {
namespace {

class SepaAbbruch : public SepaDemo, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    SepaDemo::SetUp();
    // a period without demo bookings: the checks see the posting alone
    os::test::writeFile(path("QX5/FIRMA1/QXSB_FIRMA1_001.INFO").string(), "[BUCHEN]\r\nAKT-PERIODE=\"202405\"\r\n");
  }
};

TEST_P(SepaAbbruch, TheRerunEndsAsAnUninterruptedPosting) {
  const std::string schritt = GetParam();
  auto t = abbruchAuftrag();
  t.push_back(kVerbuchen);
  t.push_back("'nicht abgebrochen'");
  if (!schritt.empty()) env_.set("QX_SEPA_ABBRUCH", schritt);
  const auto r0 = eval(t);
  env_.unset("QX_SEPA_ABBRUCH");
  const std::string zeilen = "\"EG-1=30.00/0.00;ER-1=100.00/0.00;ER-2=196.00/4.00;\"";
  std::vector<std::string> r;
  if (schritt.empty()) {
    ASSERT_GE(r0.size(), 3u) << output_;
    EXPECT_EQ(r0[r0.size() - 3], zeilen) << output_;
    EXPECT_EQ(r0.back(), "\"nicht abgebrochen\"") << output_;
    r = eval(abbruchBefund());
  } else {
    // killed in the posting: nothing after it ran
    ASSERT_FALSE(r0.empty()) << output_;
    EXPECT_EQ(r0.back(), zeilen) << schritt << "\n" << output_;
    r = eval(plus({"cp_sbnr := '001', cp_sbname := 'Test', cp_datum := '15.03.2024'", kVerbuchen, "GuiTestLog()", "QxMemoRead('R:\\QX5\\FIRMA1\\QXERROR.LOG') + QxMemoRead('R:\\QX5\\QXERROR.LOG') + QxMemoRead('QXSEPAFEHLER.LOG')"}, abbruchBefund()));
  }
  ASSERT_GE(r.size(), kGanzGebucht.size()) << schritt << "\n" << output_;
  r.erase(r.begin(), r.end() - static_cast<std::ptrdiff_t>(kGanzGebucht.size()));
  for (std::size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i], kGanzGebucht[i]) << schritt << " #" << i << "\n" << output_;
  const std::string out = sepaHledger(path("QX5/FIRMA1").string(), "202405", "1360,70000,70001");
  EXPECT_EQ(out.substr(0, 2), "OK") << schritt << "\n" << out;
}

INSTANTIATE_TEST_SUITE_P(Schritte, SepaAbbruch,
                         ::testing::Values("", "MARKE", "AUSGLEICH EG-1", "HISTORIE EG-1", "POSTEN EG-1", "ABLAGE EG-1",
                                           "AUSGLEICH ER-1", "ZAHLUNG ER-1", "HISTORIE ER-1", "POSTEN ER-1", "ABLAGE ER-1",
                                           "ZEILE ER-1", "ZAHLUNG ER-2", "SKONTO ER-2", "HISTORIE ER-2", "POSTEN ER-2",
                                           "ABLAGE ER-2", "ZEILE ER-2", "ARCHIV", "KOPF"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           std::string n = *i.param ? i.param : "OhneAbbruch";
                           for (char& c : n)
                             if (c == ' ' || c == '-') c = '_';
                           return n;
                         });

// A line a cut-off run marked whose item is gone from the open items and
// is not settled by it in the archive of settled items (no booking, no
// history): the order is not archived, the line keeps its mark and the
// clerk reads why.
TEST_F(SepaAbbruch, AMarkedLineWithoutItsItemKeepsTheOrder) {
  auto t = abbruchAuftrag();
  t.push_back("SEPASPLIT->(DBSETORDER(2), DBSEEK('KER-2'), RLOCK()), SEPASPLIT->BUCHRECNO := -1, SEPASPLIT->(DBUNLOCK()), "
              "RECH->(DBSETORDER(1), DBSEEK('KER-2'), RLOCK()), RECH->ART := 'X', RECH->(DBUNLOCK())");
  t.push_back(kVerbuchen);
  t.push_back("cS := '', SEPASPLIT->(DBSETORDER(3), DBSEEK('24010001'), DBEVAL({|| cS := cS + TRIM(BEL_NR) + '=' + "
              "IF(BUCHRECNO > 0, 'gebucht', LTRIM(STR(BUCHRECNO))) + ';'}, , {|| NUMMER == '24010001   '})), "
              "SEPAKOPF->(DBSETORDER(2), DBSEEK('24010001')), cS + IF(SEPAKOPF->(FOUND()), ' Auftrag da', ' Auftrag weg')");
  t.push_back("QxMemoRead('QXSEPAFEHLER.LOG')");
  const auto r = eval(t);
  ASSERT_GE(r.size(), 2u) << output_;
  EXPECT_EQ(r[r.size() - 2], "\"EG-1=gebucht;ER-1=gebucht;ER-2=-1; Auftrag da\"") << output_;
  EXPECT_NE(r.back().find("ER-2            R       196,00: OP nicht gefunden"), std::string::npos) << r.back();
}

}  // namespace
}  // namespace qx::fibu::test
