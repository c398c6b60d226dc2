// The transfer's tests on the demo company, which stands in for the
// merchandise program: without `mitDaten` that program's tables are made
// empty (as a fresh installation leaves them, whatever the demo holds);
// with it they hold the demo's merchandise data (QxWawiDemoDaten, which
// fills only empty tables, so the company without bookings gets them too).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "qxfibu/common/tabdef.h"
#include "qxfibu/stamm/definition/definition_testutil.h"

namespace qx::fibu::test {

template <class Basis>
class MitWarenwirtschaft : public Basis {
 protected:
  void SetUp() override {
    Basis::SetUp();
    warenwirtschaft();
  }
  void warenwirtschaft() {
    std::string out;
    if (mitDaten_) {
      qxeval({"QxWawiDemoDaten()"}, out);
      return;
    }
    std::string namen;
    for (const auto& d : tabellen())
      if (d.eigner == "Merchandise 46" && d.name != "QXLOG" && d.name != "QXWAWIJR")
        namen += (namen.empty() ? "'" : ", '") + d.name + "'";
    qxeval({"AEVAL({" + namen + "}, {|t| QxFibuTabelle(t, DirDbf(t), .T.)})"}, out);
  }
  // The run `lauf` killed at each of its writes in turn on a copy of the
  // company as it stands (QX_TEST_KILL_AT_WRITE); after each kill `danach`
  // (which runs the step again) must end as it ends without a kill: its
  // last result the same (given in `ganz`) and `pruefen` content.
  void jedeSchreibstelle(const std::vector<std::string>& lauf, const std::vector<std::string>& danach, std::string& ganz,
                         const std::function<void()>& pruefen = {}) {
    namespace fs = std::filesystem;
    fs::copy(this->path("QX5"), this->path("VORLAGE"), fs::copy_options::recursive);
    const auto ohne = this->eval(danach);
    ASSERT_EQ(ohne.size(), danach.size()) << this->output_;
    ganz = ohne.back();
    int getoetet = 0;
    bool durch = false;
    for (int n = 1; n < 400 && !durch; ++n) {
      SCOPED_TRACE("killed at write " + std::to_string(n));
      fs::remove_all(this->path("QX5"));
      fs::copy(this->path("VORLAGE"), this->path("QX5"), fs::copy_options::recursive);
      std::string out;
      const int rc = qxeval(lauf, out, {.umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}});
      if (rc != 137) {
        ASSERT_EQ(rc, 0) << out;
        durch = true;
      } else {
        ++getoetet;
      }
      const auto r = this->eval(danach);
      ASSERT_EQ(r.size(), danach.size()) << this->output_;
      EXPECT_EQ(r.back(), ganz) << this->output_;
      if (pruefen) pruefen();
      if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(getoetet, 0);
  }
  bool mitDaten_ = false;
};

}  // namespace qx::fibu::test
