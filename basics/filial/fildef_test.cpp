// The definitions' table functions.
#include "basics/filial/fildef.h"

#include <gtest/gtest.h>

#include "basics/filial/filial_testutil.h"
#include "basics/function/helpers/literal.h"

namespace qx::filial {
namespace {

using lang::Value;

// The empty subclass only gives these tests a suite name; the tables and folders come from the
// shared fixture.
class Definitionen : public test::FilialTables {};

// The cases pin three rules: a field named in cNurFelder stays even when cExFelder names it too,
// the result follows the table and not the list, and excluding MEMO leaves MEMO2 in.
TEST_F(Definitionen, TheFieldRulesSelectWholeNamesInStructureOrder) {
  fill(makeTable("QXKUNDE", {{"KNR", 'C', 5, 0}, {"NAME1", 'C', 30, 0}, {"MEMO", 'C', 10, 0}, {"MEMO2", 'C', 10, 0},
                             {"UMSATZ", 'N', 12, 2}},
                 {}, "KUNDE"),
       {});
  // Another table is made current first, so that the area check in the first pass proves the
  // function itself switched to KUNDE.
  table::selectArea("FILSYS");
  lang::declarePrivate("cOriAlias", Value("KUNDE"));
  const struct { const char* nur; const char* ex; const char* felder; } faelle[] = {
      {"NAME1,KNR", "KNR", "{{\"KNR\",\"C\",5,0},{\"NAME1\",\"C\",30,0}}"},
      {"", "MEMO", "{{\"KNR\",\"C\",5,0},{\"NAME1\",\"C\",30,0},{\"MEMO2\",\"C\",10,0},{\"UMSATZ\",\"N\",12,2}}"},
      {"", "memo,umsatz", "{{\"KNR\",\"C\",5,0},{\"NAME1\",\"C\",30,0},{\"MEMO2\",\"C\",10,0}}"},
  };
  for (const auto& f : faelle) {
    lang::declarePrivate("cNurFelder", Value(f.nur));
    lang::declarePrivate("cExFelder", Value(f.ex));
    EXPECT_EQ(Array2Text(Fil_NeuFeldFilter()), f.felder) << f.nur << "|" << f.ex;
    EXPECT_EQ(table::currentArea(), table::areaByAlias("KUNDE"));
  }
}

TEST_F(Definitionen, TheOpenLeavesTheTableOpenOrNothingAndIsAlwaysTrue) {
  makeTable("QXVERT", {{"VNR", 'C', 3, 0}}, {}, "VERTALT");
  // The file stays on disk without an open alias, so the open below starts from a closed table.
  closedbfAlias("VERTALT");
  EXPECT_TRUE(Fil_AufSetzOpendbf("K:\\QX5\\FIRMA1\\", "QXVERT.DBF", "NEUVERT"));
  EXPECT_NE(table::areaByAlias("NEUVERT"), nullptr);
  // The result is true here as well, so only the missing alias tells the caller that the open
  // failed.
  EXPECT_TRUE(Fil_AufSetzOpendbf("K:\\QX5\\FIRMA1\\", "FEHLT.DBF", "KEINE"));
  EXPECT_EQ(table::areaByAlias("KEINE"), nullptr);
}

}  // namespace
}  // namespace qx::filial
