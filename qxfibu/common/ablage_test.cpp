// Whether a company table is there, as the accounting asks it: on a server
// company one question to the server's catalogue (the stand-in server of
// the catalogue tests answers it from the folder), no open of the table;
// a table someone else holds alone is there too.  A folder company asks its
// folder.
#include <gtest/gtest.h>

#include "basics/function/catalogue/qxopen_testutil.h"
#include "qxfibu/common/ablage.h"

namespace qx::test {
namespace {

class Ablage : public KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    katalog("[PARAMETER]\n[QXKUNDE]\nDATEI=\"KUNDE.DBF\"\n");
    std::filesystem::create_directories(native("k/QX5/FIRMA1/202401"));
    tabelle("K:\\QX5\\FIRMA1\\202401\\QXBUCH.DBF", {"a"});
  }
  static std::size_t fragen(const TestAdsClient& c, const std::string& datei) {
    return static_cast<std::size_t>(std::count(c.calls.begin(), c.calls.end(), "checkExistence " + datei));
  }
};

TEST_F(Ablage, AServerCompanyAsksTheServersCatalogueAndOpensNoTable) {
  auto c = serverClient();
  activeSession(*c);
  const std::string buch = "K:\\QX5\\FIRMA1\\202401\\QXBUCH.DBF", fehlt = "K:\\QX5\\FIRMA1\\202401\\QXKTO_X.DBF";
  struct Fall {
    std::string datei;
    bool gehalten, da;
  };
  for (const Fall& f : {Fall{buch, false, true}, Fall{fehlt, false, false}, Fall{buch, true, true}}) {
    SCOPED_TRACE(f.datei + (f.gehalten ? " held alone elsewhere" : ""));
    std::unique_ptr<table::Table> halter;
    if (f.gehalten) {
      table::OpenOptions o;
      o.shared = false;
      halter = table::Table::open(buch, o);
    }
    const std::size_t vorher = fragen(*c, f.datei);
    c->opens.clear();
    EXPECT_EQ(fibu::vorhanden(f.datei, true), f.da);
    EXPECT_EQ(fragen(*c, f.datei), vorher + 1) << "one question to the server";
    EXPECT_TRUE(c->opens.empty()) << "opened to see whether it is there: " << c->opens.front();
    EXPECT_EQ(table::areaByAlias("PRUE"), nullptr);
  }
}

TEST_F(Ablage, AFolderCompanyAsksItsFolder) {
  auto c = serverClient();
  EXPECT_TRUE(fibu::vorhanden("K:\\QX5\\FIRMA1\\202401\\QXBUCH.DBF", false));
  EXPECT_FALSE(fibu::vorhanden("K:\\QX5\\FIRMA1\\202401\\QXKTO_X.DBF", false));
  EXPECT_TRUE(c->calls.empty()) << c->calls.front();
}

}  // namespace
}  // namespace qx::test
