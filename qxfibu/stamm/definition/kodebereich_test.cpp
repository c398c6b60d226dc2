// The print range of a code list: the kind, the from/to codes cut to the
// code length, a blank "to" for the "from" code alone, and active or
// inactive records only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/stamm/definition/rahmen.h"

namespace qx::fibu::definition {
namespace {

// The codes the range steps over, from the top.
std::vector<std::string> codes(const KodeBereich& d, table::WorkArea& a) {
  std::vector<std::string> r;
  for (bool ok = d.weiter(a, true); ok; ok = d.weiter(a, false)) r.push_back(feld(a, "KEY1").substr(0, 3));
  return r;
}

TEST(KodeBereich, KindRangeAndActivity) {
  os::test::TempDir t;
  os::test::EnvGuard env;
  env.set("QX_DRIVE_T", t.path());
  table::createTable("T:\\KODEN.DBF", {{"ART", 'C', 2, 0}, {"KEY1", 'C', 15, 0}, {"TEXT", 'C', 1, 0}});
  table::WorkArea* a = table::useArea(true, "", "T:\\KODEN.DBF", "KODEN", false);
  ASSERT_NE(a, nullptr);
  struct Satz {
    const char *art, *key, *text;
  };
  for (const Satz& s : {Satz{"KO", "100", " "}, Satz{"KR", "150", " "}, Satz{"KO", "200", "N"}, Satz{"KO", "300", " "},
                        Satz{"KO", "3001", " "}}) {
    a->append();
    a->put("ART", lang::Value(s.art));
    a->put("KEY1", lang::Value(s.key));
    a->put("TEXT", lang::Value(s.text));
  }
  KodeBereich ko("KO");
  ko.setzen(3, "   ", "");  // no range: every record of the kind
  EXPECT_EQ(codes(ko, *a), (std::vector<std::string>{"100", "200", "300", "300"}));
  ko.setzen(3, "200", "300");  // compared on the first 3 characters
  EXPECT_EQ(codes(ko, *a), (std::vector<std::string>{"200", "300", "300"}));
  ko.setzen(3, "200", " ");  // a blank end: the first code alone
  EXPECT_EQ(codes(ko, *a), (std::vector<std::string>{"200"}));
  ko.setzen(3, "", "");
  ko.aktivitaet = "A";
  EXPECT_EQ(codes(ko, *a), (std::vector<std::string>{"100", "300", "300"}));
  ko.aktivitaet = "I";
  EXPECT_EQ(codes(ko, *a), (std::vector<std::string>{"200"}));
  KodeBereich kr("KR");
  kr.setzen(3, "100", "199");
  EXPECT_EQ(codes(kr, *a), (std::vector<std::string>{"150"}));
  table::closeAll();
}

}  // namespace
}  // namespace qx::fibu::definition
