// Cost units on the demo company: the export into a file of the code
// table's structure and the import of such a file, which takes cost units
// only and matches them on their whole number; what is refused (a folder
// that is not there, a table whose TEXT1 is no text), and the print range.
#include "qxfibu/stamm/definition/definition_testutil.h"

namespace qx::fibu::test {
namespace {

using Kostentraeger = DefinitionDemo;

const char* kDatei = "R:\\QX5\\TEMP\\KTRAEGEREXPORT.DBF";
// The cost units as "number:name;" in the order of the code table.
const char* kEinheiten =
    "cZ := '', INFO->(DBEVAL({|| cZ := cZ + TRIM(INFO->KEY1) + ':' + TRIM(INFO->TEXT1) + ';'}, "
    "{|| INFO->ART == 'KR'})), cZ";

std::string zeilen(const std::string& python, const std::string& datei) {
  std::string out;
  os::test::runProgram({"/usr/bin/python3", "-c", "import dbfread, sys\n" + python, datei}, out, false);
  return out;
}

TEST_F(Kostentraeger, ExportWithoutCostUnitsGivesAnEmptyFileOfTheStructure) {
  auto r = evalM({"INFO->(DBEVAL({|| INFO->(RLOCK()), INFO->ART := '', INFO->(DBUNLOCK())}, {|| INFO->ART == 'KR'}))",
                  "GuiTestScript({13, 13}), Def_KostenTraeger(-7)"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[1], "1") << output_;
  EXPECT_NE(meldungen_.find("Exportdatei erfolgreich erstellt"), std::string::npos) << meldungen_;
  EXPECT_EQ(zeilen("t = dbfread.DBF(sys.argv[1])\n"
                   "print(len(list(t)), [(f.name, f.type, f.length) for f in t.fields][:3], len(t.fields))\n",
                   path("QX5/TEMP/KTRAEGEREXPORT.DBF")),
            "0 [('ART', 'C', 2), ('KEY1', 'C', 15), ('KEY2', 'C', 10)] 12\n");
}

// Export and import again: nothing changes.  Then a file with a tax key, a
// unit "10" beside the company's "100", a unit without number and a
// changed unit: only the cost units with a number are taken, each on its
// whole number.
TEST_F(Kostentraeger, ImportTakesCostUnitsOnTheirWholeNumber) {
  const std::string vorher = "INFO->(DBAPPEND()), INFO->ART := 'KR', INFO->KEY1 := '100', INFO->TEXT1 := 'Hundert', "
                             "INFO->(DBUNLOCK()), nil";
  const std::string aendern =
      std::string("usedbf('") + kDatei + "', 'X'), "
      "X->(DBAPPEND()), X->ART := 'ST', X->KEY1 := '3', X->KEY2 := 'M', X->TEXT1 := 'kaputt', "
      "X->(DBAPPEND()), X->ART := 'KR', X->KEY1 := '10', X->TEXT1 := 'Zehn', "
      "X->(DBAPPEND()), X->ART := 'KR', X->KEY1 := '', X->TEXT1 := 'ohne', "
      "X->(DBGOTOP()), X->(RLOCK()), X->TEXT1 := 'Neu', "  // the unit 100
      "X->(DBUNLOCK()), closedbf('X')";
  auto r = evalM({vorher, kEinheiten, "GuiTestScript({13, 13}), Def_KostenTraeger(-7)",
                  "GuiTestScript({13, 13}), Def_KostenTraeger(-6)", kEinheiten, aendern,
                  "GuiTestScript({13, 13, 13}), Def_KostenTraeger(-6)", kEinheiten,
                  "QXSEEK('INFO', 1, 'ST3'), ALLTRIM(INFO->TEXT1) + '|' + TRIM(INFO->KEY2)"});
  ASSERT_EQ(r.size(), 9u) << output_;
  // the demo's cost units 1000 and P-1000 (its March project) beside the test's
  EXPECT_EQ(r[1], "\"100:Hundert;1000:Auftrag Musterprojekt;P-1000:Projekt Messe 2024;\"") << output_;
  EXPECT_EQ(r[3], "8");
  EXPECT_EQ(r[4], r[1]) << "the same file imported again changes nothing";
  EXPECT_EQ(r[6], "8") << output_ << meldungen_;
  EXPECT_EQ(r[7], "\"10:Zehn;100:Neu;1000:Auftrag Musterprojekt;P-1000:Projekt Messe 2024;\"") << output_;
  EXPECT_EQ(r[8], "\"19.00|M\"") << output_;
  EXPECT_NE(meldungen_.find("2 Sätze ohne Kostenträger-Nummer oder anderer Art"), std::string::npos) << meldungen_;
}

TEST_F(Kostentraeger, RefusedFiles) {
  struct Fall {
    const char* wie;
    std::string vorher, skript;
    const char* ergebnis;
    const char* meldung;
  } faelle[] = {
      {"Ordner fehlt", "nil", "GuiTestScript({'R:\\NIX\\K.DBF', 13, 13, 27}), Def_KostenTraeger(-7)", "0",
       "Verzeichnisangabe ungültig!"},
      {"Datei fehlt", "nil", "GuiTestScript({'R:\\NIX.DBF', 13, 13, 27}), Def_KostenTraeger(-6)", "0",
       "Dateiangabe ungültig!"},
      {"TEXT1 als Zahl",
       "DBCREATE('R:\\QX5\\TEMP\\ZAHL.DBF', {{'ART', 'C', 2, 0}, {'KEY1', 'C', 15, 0}, {'TEXT1', 'N', 5, 0}}), nil",
       "GuiTestScript({'R:\\QX5\\TEMP\\ZAHL.DBF', 13, 13}), Def_KostenTraeger(-6)", "0",
       "Datenbank ist keine gültige Importdatei!"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.wie);
    frisch();
    auto r = evalM({f.vorher, f.skript, kEinheiten});
    ASSERT_EQ(r.size(), 3u) << output_;
    EXPECT_EQ(r[1], f.ergebnis) << output_;
    EXPECT_EQ(r[2], "\"1000:Auftrag Musterprojekt;P-1000:Projekt Messe 2024;\"") << output_;  // the demo's two
    EXPECT_NE(meldungen_.find(f.meldung), std::string::npos) << meldungen_;
  }
}

TEST_F(Kostentraeger, ThePrintRangeAndAnEmptyOrSecondNumber) {
  auto r = evalM(
      {"AEVAL({'2000', '2500', '3000'}, {|k| INFO->(DBAPPEND()), INFO->ART := 'KR', INFO->KEY1 := k, INFO->(DBUNLOCK())}), nil",
       "GuiTestScript({'2000', 13, '2999', 13, {'CLICK', 'Drucken'}, 13}), Def_KostenTraeger(-5)",
       "cZ := '', lWeiter := .T., INFO->(DBGOTOP()), AEVAL(ARRAY(8), {|| IF(lWeiter .AND. Def_KostenTraeger(1) == 0, "
       "cZ := cZ + ',' + TRIM(INFO->KEY1), lWeiter := .F.)}), SUBSTR(cZ, 2)",
       "GuiTestScript({'2000', 13, 'Doppelt', 13, {'CLICK', 'Speichern'}, 13}), Def_KostenTraeger(28)", kEinheiten});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[2], "\"2000,2500\"") << output_;
  // the demo's 1000 and P-1000 (sorted after the digits) around the test's
  EXPECT_EQ(r[4], "\"1000:Auftrag Musterprojekt;2000:;2500:;3000:;P-1000:Projekt Messe 2024;\"") << output_;
  EXPECT_NE(meldungen_.find("DATEI  unter [PARAMETER]  nicht definiert"), std::string::npos) << meldungen_;
  EXPECT_NE(meldungen_.find("schon vorhanden"), std::string::npos) << meldungen_;
}

}  // namespace
}  // namespace qx::fibu::test
