// The shared field and variable readers: the lenient and the strict reader
// of a missing field, the cut of a text to the field's width, amounts to the
// cent, and the two blank tests.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu {
namespace {

using lang::Value;

TEST(Feldwert, FieldsOfTheCurrentRecord) {
  os::test::TempDir t;
  os::test::EnvGuard env;
  env.set("QX_DRIVE_T", t.path());
  table::createTable("T:\\FELDWERT.DBF", {{"NAME", 'C', 5, 0}, {"BETRAG", 'N', 12, 2}, {"TAG", 'D', 8, 0}});
  table::WorkArea* a = table::useArea(true, "", "T:\\FELDWERT.DBF", "FW", false);
  ASSERT_NE(a, nullptr);
  a->append();
  text(*a, "NAME", "Mustermann");  // cut to the field's width
  text(*a, "FEHLT", "x");          // no such field: nothing written, no error
  EXPECT_EQ(feld(*a, "NAME"), "Muste");
  EXPECT_EQ(feldStreng(*a, "NAME"), "Muste");
  EXPECT_EQ(feld(*a, "FEHLT"), "");
  EXPECT_ANY_THROW(feldStreng(*a, "FEHLT"));
  EXPECT_EQ(feld(*a, "BETRAG"), "");  // a number is no text

  geld(*a, "BETRAG", 10.005);
  EXPECT_DOUBLE_EQ(zahl(*a, "BETRAG"), 10.01);
  geld(*a, "BETRAG", -0.001);  // rounds to zero: stored as 0, not -0
  EXPECT_EQ(zahl(*a, "BETRAG"), 0.0);
  EXPECT_FALSE(std::signbit(zahl(*a, "BETRAG")));
  EXPECT_EQ(zahl(*a, "FEHLT"), 0.0);
  EXPECT_EQ(zahl(*a, "NAME"), 0.0);
  EXPECT_ANY_THROW(geld(*a, "FEHLT", 1));
  EXPECT_NO_THROW(geldFallsDa(*a, "FEHLT", 1));
  geldFallsDa(*a, "BETRAG", 3.333);
  EXPECT_DOUBLE_EQ(zahl(*a, "BETRAG"), 3.33);
  table::closeAll();
}

TEST(Feldwert, VariablesByName) {
  lang::declarePublic("cFeldwertText", Value(std::string("abc")));
  lang::declarePublic("nFeldwertZahl", Value(2.5));
  lang::declarePublic("lFeldwertWahr", Value(true));
  EXPECT_EQ(varText("cFeldwertText"), "abc");
  EXPECT_EQ(varText("cFeldwertFehlt"), "");
  EXPECT_FALSE(varText("nFeldwertZahl").empty());  // a number is written out
  EXPECT_EQ(varZahl("nFeldwertZahl"), 2.5);
  EXPECT_EQ(varZahl("cFeldwertText"), 0.0);
  EXPECT_EQ(varZahl("nFeldwertFehlt"), 0.0);
  EXPECT_TRUE(varWahr("lFeldwertWahr"));
  EXPECT_FALSE(varWahr("nFeldwertZahl"));
  lang::releasePublic("cFeldwertText");
  lang::releasePublic("nFeldwertZahl");
  lang::releasePublic("lFeldwertWahr");
}

TEST(Feldwert, TextsCutPaddedAndBlank) {
  EXPECT_EQ(pad("ab", 4), "ab  ");
  EXPECT_EQ(pad("abcdef", 4), "abcd");
  EXPECT_EQ(pad("", 0), "");
  struct Fall {
    const char* s;
    bool leer, leerWeiss;
  };
  for (const Fall& f : {Fall{"", true, true}, Fall{"   ", true, true}, Fall{" \t", false, true},
                        Fall{"\r\n", false, true}, Fall{" x ", false, false}}) {
    EXPECT_EQ(leer(f.s), f.leer) << '"' << f.s << '"';
    EXPECT_EQ(leerWeiss(f.s), f.leerWeiss) << '"' << f.s << '"';
  }
}

}  // namespace
}  // namespace qx::fibu
