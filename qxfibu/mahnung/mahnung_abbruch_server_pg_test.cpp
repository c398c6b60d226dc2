// The recording of a dunning run on a company whose tables live on the
// database server, killed before each statement that changes the server's
// tables (QX_TEST_KILL_AT_STATEMENT), and started again the same day: the
// recording is one server transaction, so right after each kill either no
// item and address is raised (a kill before the commit: the proposals
// stay, and the next recording raises them all) or every one is (after it:
// the next recording finds them raised on the run's date), never a part;
// each item ends with the level and date one uninterrupted recording gives
// it, none raised a second level.
#include <gtest/gtest.h>

#include "qxfibu/common/server_firma_testutil.h"
#include "qxfibu/mahnung/mahnung_abbruch_testutil.h"

namespace qx::fibu::listen {
namespace {

using namespace test;

class MahnAbbruchServer : public fibu::test::OhneBuchungen<fibu::test::ServerKopie> {};

TEST_F(MahnAbbruchServer, ARecordingKilledAtEveryStatementAndRepeatedRaisesEachItemOnce) {
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  aufServer([&] {
    auto r = eval(vorschlaege());
    ASSERT_EQ(r.size(), 9u) << output_;
    ASSERT_EQ(r.back(), kVorgeschlagen) << output_;
    standMerken();
    r = eval(verbuchen());
    ASSERT_EQ(r.size(), 3u) << output_;
    ASSERT_EQ(r.back(), kVerbucht) << output_;

    int getoetet = 0, vorher = 0;
    for (int n = 1; n < 300; ++n) {
      SCOPED_TRACE("killed at statement " + std::to_string(n));
      standZurueck();
      std::string out;
      const int rc = fibu::test::qxeval(verbuchen(), out, {.umgebung = {"QX_TEST_KILL_AT_STATEMENT=" + std::to_string(n)}});
      if (rc != 137) {
        ASSERT_EQ(rc, 0) << out;
        break;
      }
      ++getoetet;
      // what the killed recording left: all of it or nothing
      r = eval({kStufen});
      ASSERT_EQ(r.size(), 1u) << output_;
      if (r[0] == kVorgeschlagen) ++vorher;
      else EXPECT_EQ(r[0], kVerbucht) << "a part of the recording stayed";
      r = eval(verbuchen());
      ASSERT_EQ(r.size(), 3u) << output_;
      EXPECT_EQ(r.back(), kVerbucht) << output_;
      if (HasFailure()) break;
    }
    // (the recording's changes go in sets: its transaction's beginning, the
    // items' block, the addresses' block and the commit)
    EXPECT_GE(getoetet, 4) << "the recording was not killed at its statements";
    EXPECT_GE(vorher, 4) << "no kill fell before the recording's commit";
  });
}

}  // namespace
}  // namespace qx::fibu::listen
