// The search of a key in the saved exchange sets.
#include "basics/filial/filkennsuch.h"

#include <gtest/gtest.h>

#include "basics/filial/filexport.h"
#include "basics/filial/filhilfe.h"
#include "basics/filial/filial_testutil.h"
#include "basics/filial/filtransport.h"

namespace qx::filial {
namespace {

using lang::Value;
using Rows = std::vector<std::vector<std::string>>;

// Runs a real export and transport, so the search meets a set laid out by the program itself.
class KennSuche : public test::FilialTables {
 protected:
  void SetUp() override {
    FilialTables::SetUp();
    setPublic("cQXTemp", Value("C:\\QX5\\TEMP\\"));
    eintrag("1000", "A");
    eintrag("1200", "N");
    ASSERT_EQ(EXP_PROG("20261231"), 0);
    ASSERT_EQ(EXP_TRANS(), 0);
    ASSERT_TRUE(has("k/FIL/EXP/B1.SAV/20261217/QXFILANZ.DBF"));
    // Stands in for the dialog, which normally declares these variables; FilSuchLw reads them by
    // name.
    for (auto [n, v] : {std::pair{"cDatei", "C:\\QX5\\TEMP\\ZWFILCHK"}, {"cDatName", "QXKTO.DBF   "},
                        {"cDatVon", "20261201"}, {"cDatBis", "20261231"}, {"cKennung", ""}, {"cFeld", ""},
                        {"cDispLw", ""}, {"cLwName", ""}, {"cFilanzDat", ""}, {"cChkDatei", ""}, {"cChkDat", ""}})
      lang::declarePrivate(n, Value(v));
  }
  Rows treffer() {
    // cDatei is read at this point because kennSuchErgebnis may have set it anew.
    const std::string datei = varText("cDatei") + ".DBF";
    closedbfAlias("ZWFILCHK");
    return rows(datei, {"LW", "DATEI", "KENNUNG", "CHKFELD", "CHKDATREC", "CHKDATEI"});
  }
};

TEST_F(KennSuche, HitsOfAKeyOrAFieldInTheDatedSets) {
  // Covers an exact key, a beginning with two hits, a text field, a date range that starts one day
  // after the set, and the default field. CHKDATREC is the record number within the set table, so
  // account 1200 is record 2.
  const struct { const char* feld; const char* such; const char* von; Rows erwartet; } faelle[] = {
      {"KONTO", "1200", "20261201", {{"K:\\FIL\\EXP\\B1.SAV\\20261217", "QXKTO.DBF", "1200", "1200", "2", "XX001"}}},
      {"KONTO", "1", "20261201",
       {{"K:\\FIL\\EXP\\B1.SAV\\20261217", "QXKTO.DBF", "1", "1000", "1", "XX001"},
        {"K:\\FIL\\EXP\\B1.SAV\\20261217", "QXKTO.DBF", "1", "1200", "2", "XX001"}}},
      {"NAME", "Ka", "20261201", {{"K:\\FIL\\EXP\\B1.SAV\\20261217", "QXKTO.DBF", "Ka", "Kasse", "1", "XX001"}}},
      {"KONTO", "1200", "20261218", {}},  // the set lies before the range
      {"", "1200", "20261201", {}},       // the set table has no field kennung
  };
  for (const auto& f : faelle) {
    lang::setVariable("cFeld", Value(f.feld));
    lang::setVariable("cKennung", Value(f.such));
    lang::setVariable("cDatVon", Value(f.von));
    // A new result table for each case keeps the hits of the previous one out of the comparison.
    ASSERT_EQ(kennSuchErgebnis(), 0);
    EXPECT_EQ(FilSuchLw("K:\\FIL\\EXP\\B1.SAV\\"), 0);
    EXPECT_EQ(treffer(), f.erwartet) << f.feld << " " << f.such;
  }
  // Another table's name finds nothing.
  lang::setVariable("cFeld", Value("KONTO"));
  // The last case left the default "kennung" in cFeld, so the field is set again. Key, field and
  // dates would now match, and only the table name can cause the empty result.
  lang::setVariable("cKennung", Value("1200"));
  lang::setVariable("cDatName", Value("QXANDER.DBF "));
  ASSERT_EQ(kennSuchErgebnis(), 0);
  FilSuchLw("K:\\FIL\\EXP\\B1.SAV\\");
  EXPECT_TRUE(treffer().empty());
}

}  // namespace
}  // namespace qx::filial
