// The recording of a dunning run killed at every write of the table
// engine and started again the same day: the notices of three accounts are
// printed and kept, the recording is killed at its n-th write, and the
// clerk records the same proposals once more.  Each item must end with the
// level and date one uninterrupted recording gives it: an item raised
// before the kill is not raised a second level.
#include <gtest/gtest.h>

#include <filesystem>

#include "qxfibu/firma/firma_testutil.h"
#include "qxfibu/mahnung/mahnung_abbruch_testutil.h"

namespace qx::fibu::listen {
namespace {

using namespace test;

class MahnAbbruch : public fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo> {};

TEST_F(MahnAbbruch, ARecordingKilledAndRepeatedTheSameDayRaisesEachItemOnce) {
  // the proposals printed and kept (BELASSEN), not yet recorded
  auto r = eval(vorschlaege());
  ASSERT_EQ(r.size(), 9u) << output_;
  ASSERT_EQ(r.back(), kVorgeschlagen) << output_;
  std::filesystem::copy(path("QX5/FIRMA1"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  const std::vector<std::string> buchen = verbuchen();

  r = eval(buchen);
  ASSERT_EQ(r.size(), 3u) << output_;
  const std::string soll = r.back();
  ASSERT_EQ(soll, kVerbucht) << output_;

  int getoetet = 0;
  for (int n = 1; n < 300; ++n) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    std::filesystem::remove_all(path("QX5/FIRMA1"));
    std::filesystem::copy(path("VORLAGE"), path("QX5/FIRMA1"), std::filesystem::copy_options::recursive);
    std::string out;
    const int rc = fibu::test::qxeval(buchen, out, {.umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}});
    if (rc != 137) {
      ASSERT_EQ(rc, 0) << out;
      break;
    }
    ++getoetet;
    r = eval(buchen);
    ASSERT_EQ(r.size(), 3u) << output_;
    EXPECT_EQ(r.back(), soll) << output_;
    if (HasFailure()) break;
  }
  EXPECT_GT(getoetet, 5) << "the recording was not killed at its writes";
}

}  // namespace
}  // namespace qx::fibu::listen
