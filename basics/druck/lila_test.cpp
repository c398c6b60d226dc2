/*
 * Checks how a job is built from a print definition and cleared again, with real files and tables
 * in a test installation. Each test configures the job in oLiLa through the fixture's helper and
 * reads the object's members to see what the definition became. The job outlives a single
 * configuration, so a test that configures twice either resets the job or releases oLiLa in
 * between. The last test also follows the tables the job opens and the sort index it leaves in the
 * temp folder until the reset.
 */
#include "basics/druck/lila.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

using lang::Value;

class DruckJob : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    // The version file of one test is put here, and the sort index is looked for here, so the
    // folder has to exist before a job is made.
    std::filesystem::create_directories(native("c/QX5/TEMP"));
    // jobAnlegen reuses a job it finds in oLiLa; releasing it makes the first call in a test build
    // a new one.
    lang::releasePublic("oLiLa");
  }
  void TearDown() override {
    // The reset needs the object, so it runs before oLiLa is released. It also closes the job's
    // own tables and deletes the temp index, before closeAll takes the areas that are left.
    if (lang::ObjectRef o = druck::aktuellerJob()) druck::liLaReset(*o);
    lang::releasePublic("oLiLa");
    table::closeAll();
    Installation::TearDown();
  }
  // Does not reset: on a second call in the same test the same object is configured again, so the
  // caller resets it first.
  lang::ObjectRef konfiguriert(const std::string& def) {
    lang::ObjectRef o = druck::jobAnlegen();
    druck::liLaConfigure(*o, Value(def));
    return o;
  }
  static std::string text(const lang::ObjectRef& o, const char* m) { return o->var(m).text(); }
  // A table of the company's data folder with a character and a numeric field.
  void posTabelle(const std::string& name, const std::vector<std::pair<std::string, double>>& rows) {
    table::Structure s{{"NAME", 'C', 10, 0}, {"BETRAG", 'N', 12, 2}};
    const std::string pfad = "K:\\QX5\\FIRMA1\\" + name + ".DBF";
    table::Table::create(pfad, s);
    // The alias VORLAGE serves only to fill the table. The area is closed afterwards, so that a
    // test or the job can open the file under its own alias.
    table::WorkArea* a = table::useArea(true, "", pfad, "VORLAGE", false);
    for (const auto& [n, b] : rows) {
      a->append();
      a->put(1, Value(n));
      a->put(2, Value(b));
      a->commit();
    }
    table::closeArea();
  }
  test::PublicsKept kept_{{"oLiLa", "cp_para"}};
};

TEST_F(DruckJob, DefinitionAsTextReadsLikeTheSameFile) {
  const std::string def =
      "[PARAMETER]\r\nDatei = \"liste.lst\"\r\nvorschau = \"datei\"\r\n"
      "DRUCKAUSGABE-FORMAT = \"PDF\"\r\nDRUCKAUSGABE-DATEI = \"L.PDF\"\r\nDRUCKAUSGABE-PATH = \"C:\\OUT\"\r\n"
      "DRUCKAUSGABE-FUNCTION = Machwas(cDatei)\r\n[KOPF]\r\nTITEL = \"Liste\"\r\n";
  write("k/QX5/FIRMA1/LISTE.INI", def);
  // The first source holds CR LF and is taken as the text itself, the second is a file name. Both
  // must give the same members.
  for (const std::string& quelle : {def, std::string("K:\\QX5\\FIRMA1\\LISTE.INI")}) {
    lang::ObjectRef o = konfiguriert(quelle);
    // A bare project name is upper-cased and placed in the company's data folder; cLSTName is the
    // name without folder and .LST.
    EXPECT_EQ(text(o, "cLSTDatei"), "K:\\QX5\\FIRMA1\\LISTE.LST") << quelle;
    EXPECT_EQ(text(o, "cLSTName"), "LISTE");
    EXPECT_FALSE(o->var("okLabel").isTrue());
    EXPECT_EQ(text(o, "cVorschau"), "DATEI");
    EXPECT_EQ(text(o, "cExportFormat"), "PDF");
    EXPECT_EQ(text(o, "cExportDatei"), "L.PDF");
    // The definition names C:\OUT; the job adds the closing backslash, so that a file name can be
    // appended directly.
    EXPECT_EQ(text(o, "cExportPath"), "C:\\OUT\\");
    EXPECT_EQ(text(o, "cExportFunction"), "Machwas(cDatei)");  // raw, not run
    ASSERT_EQ(o->var("aKopf").arr().items.size(), 1u);
    druck::liLaReset(*o);
    // An emptied aLLDruck marks the job as unconfigured, so the second round reads its own source.
    EXPECT_TRUE(o->var("aLLDruck").arr().items.empty());
  }
}

TEST_F(DruckJob, StorageConvertNamesTheExportWhenNoFileIsGiven) {
  lang::ObjectRef o = konfiguriert(
      "[PARAMETER]\r\nDATEI = \"A.LBL\"\r\nVORSCHAU = \"DATEI\"\r\n"
      "DRUCKAUSGABE-STORAGECONVERT = {\"C:\\AUS\\RECHNUNG.pdf\", \"C:\\AUS\\R.RTF\"}\r\n");
  // The first entry of the list decides: its extension pdf gives the format PDF, the part up to
  // the last backslash the path, and the file name keeps its case. The second entry, an RTF,
  // leaves no trace here.
  EXPECT_EQ(text(o, "cExportFormat"), "PDF");
  EXPECT_EQ(text(o, "cExportDatei"), "RECHNUNG.pdf");
  EXPECT_EQ(text(o, "cExportPath"), "C:\\AUS\\");
  EXPECT_TRUE(o->var("okLabel").isTrue());
  // Unlike .LST, the extension .LBL stays in the name.
  EXPECT_EQ(text(o, "cLSTName"), "A.LBL");
}

TEST_F(DruckJob, EngineVersionsByTempFileCompanyAndDefinition) {
  // Defaults without any source.
  lang::ObjectRef o = druck::jobAnlegen();
  EXPECT_EQ(text(o, "cLLVersion"), "11");
  EXPECT_EQ(text(o, "cLLVersionDesigner"), "11");
  lang::releasePublic("oLiLa");
  // The company INI, then the temp folder's files (untrimmed) win.
  setPublic("aINIFirma", INIRead("[PARAMETER]\r\nLLVERSION = 21\r\nLLVERSIONDESIGNER = \"18\"\r\n"));
  // The versions are taken when the job is made, so oLiLa was released first; a job already there
  // would still say 11.
  o = druck::jobAnlegen();
  EXPECT_EQ(text(o, "cLLVersion"), "21");
  EXPECT_EQ(text(o, "cLLVersionDesigner"), "18");
  lang::releasePublic("oLiLa");
  write("c/QX5/TEMP/LLVERSION.TXT", "23 ");
  o = druck::jobAnlegen();
  EXPECT_EQ(text(o, "cLLVersion"), "23 ");
  // LLVERSION.TXT overrides the print version only; the designer version still comes from the
  // company INI.
  EXPECT_EQ(text(o, "cLLVersionDesigner"), "18");
  // A definition's version is the job's; its designer version stays.
  druck::liLaConfigure(*o, Value("[PARAMETER]\r\nDATEI=\"X.LST\"\r\nLLVERSION = \"15\"\r\nLLVERSIONDESIGNER=21\r\n"));
  EXPECT_EQ(text(o, "cLLVersionAktuell"), "15");
  EXPECT_EQ(text(o, "cLLVersionDesigner"), "21");
  druck::liLaReset(*o);
  druck::liLaConfigure(*o, Value("[PARAMETER]\r\nDATEI=\"X.LST\"\r\n"));
  // The second definition names no version, so the current one falls back to the job's "23 ",
  // while the designer version keeps the 21 set by the definition before, even across the reset.
  EXPECT_EQ(text(o, "cLLVersionAktuell"), "23 ");
  EXPECT_EQ(text(o, "cLLVersionDesigner"), "21");
}

TEST_F(DruckJob, MissingProjectFallsBackOrIsCopiedFromItsTemplate) {
  // Empties the recorded message boxes, so that the count of one below belongs to this
  // configuration.
  dialogs::reset();
  lang::ObjectRef o = konfiguriert("[PARAMETER]\r\nVORSCHAU=\"\"\r\n");
  EXPECT_EQ(text(o, "cLSTName"), "TEST");
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs::messageBoxes()[0].text,
            "DATEI  unter [PARAMETER]  nicht definiert  (TEST.LST wird eingestellt) ! ");
  druck::liLaReset(*o);

  // DATEI-2 as a bare name lies in the company's data folder.
  write("k/QX5/FIRMA1/ZWEI.LST", "x");
  // EINS.LST does not exist, so DATEI-2 takes its place.
  o = konfiguriert("[PARAMETER]\r\nDATEI=\"C:\\FEHLT\\EINS.LST\"\r\nDATEI-2=\"zwei.lst\"\r\n");
  EXPECT_EQ(text(o, "cLSTDatei"), "K:\\QX5\\FIRMA1\\ZWEI.LST");
  druck::liLaReset(*o);

  write("k/QX5/FIRMA1/MUSTER.LST", "Vorlage");
  o = konfiguriert("[PARAMETER]\r\nDATEI=\"NEU.LST\"\r\nMUSTER=\"MUSTER.LST\"\r\n");
  // NEU.LST keeps its own name as the project; only the content comes from MUSTER.LST.
  EXPECT_EQ(text(o, "cLSTDatei"), "K:\\QX5\\FIRMA1\\NEU.LST");
  EXPECT_EQ(read("k/QX5/FIRMA1/NEU.LST"), "Vorlage");
}

TEST_F(DruckJob, PreparedFieldLists) {
  posTabelle("ADRESSE", {{"Meier", 1}});
  // ADR must be open before the job is configured: the field expressions are evaluated then, and
  // the STRUKTUR keys list the fields of that area.
  table::useArea(true, "", "K:\\QX5\\FIRMA1\\ADRESSE.DBF", "ADR", false);
  lang::ObjectRef o = konfiguriert(
      "[PARAMETER]\r\nDATEI=\"L.LST\"\r\n"
      "[POS]\r\nBETRAG = ADR->BETRAG\r\nSEHR-LANGER-NAME = 5\r\nTEXT = \"abc\"\r\nFEHLER = nichtda()\r\n"
      "LISTE = {\"a\",\"b\"}\r\nGEWICHT = 3\r\nSTRUKTUR.ADR = \"ADR\"\r\nSTRUKTUR = \"ADR\"\r\n"
      "[DEFINITION]\r\nGEWICHT = {\"N\", 8, 3}\r\n"
      "[FUSS-CASE]\r\nFUSS-1 = .T.\r\nFUSS-2 = .T.\r\n[FUSS-1]\r\nA=1\r\n[FUSS-2]\r\nB=\"x\"\r\nC=2\r\n"
      "[FUSS]\r\nNICHT = 1\r\n");
  const auto& pos = o->var("aPos").arr().items;
  struct Erwartet {
    const char* name;
    const char* ausdruck;
    const char* typ;
    long long breite, dezimalen;
  };
  // Widths cover at least the field name: TEXT holds three characters but gets 4, SEHR_LANGER_NAME
  // gets 16 instead of the numeric 15. BETRAG is stored as 12,2 and listed as 15,4; [DEFINITION]
  // lowers GEWICHT to 3 decimals, yet the width stays 15. An expression that fails becomes a C
  // field. STRUKTUR.ADR puts the alias before the names, plain STRUKTUR does not, and the second
  // BETRAG is kept beside the first.
  const Erwartet erwartet[] = {
      {"BETRAG", "ADR->BETRAG", "N", 15, 4},        {"SEHR_LANGER_NAME", "5", "N", 16, 4},
      {"TEXT", "\"abc\"", "C", 4, 0},               {"FEHLER", "nichtda()", "C", 6, 0},
      {"LISTE", "{\"a\",\"b\"}", "A", 150, 0},       {"GEWICHT", "3", "N", 15, 3},
      {"ADR.NAME", "ADR->NAME", "C", 10, 0},         {"ADR.BETRAG", "ADR->BETRAG", "N", 15, 4},
      {"NAME", "ADR->NAME", "C", 10, 0},             {"BETRAG", "ADR->BETRAG", "N", 15, 4},
  };
  ASSERT_EQ(pos.size(), std::size(erwartet));
  for (std::size_t i = 0; i < pos.size(); ++i) {
    const auto& f = pos[i].arr().items;
    ASSERT_EQ(f.size(), 6u);
    EXPECT_EQ(f[0].text(), erwartet[i].name) << i;
    EXPECT_EQ(f[1].text(), erwartet[i].ausdruck) << i;
    EXPECT_EQ(f[2].text(), erwartet[i].typ) << i;
    EXPECT_TRUE(f[3].isNil()) << i;
    EXPECT_EQ(f[4].asInt(), erwartet[i].breite) << i;
    EXPECT_EQ(f[5].asInt(), erwartet[i].dezimalen) << i;
  }
  // With cases the foot is a list of lists from the sections the keys name.
  const auto& fuss = o->var("aFuss").arr().items;
  // The cases replace [FUSS], so its key NICHT appears nowhere.
  ASSERT_EQ(fuss.size(), 2u);
  EXPECT_EQ(fuss[0].arr().items.size(), 1u);
  ASSERT_EQ(fuss[1].arr().items.size(), 2u);
  // Element 0 is the field's name, so "C" is here the key C=2 and not the type.
  EXPECT_EQ(fuss[1].arr().items[1].arr().items[0].text(), "C");
  EXPECT_EQ(o->var("aFussCase").arr().items.size(), 2u);
}

TEST_F(DruckJob, TablesOfTheJobAndTheSortIndexInTheTempFolder) {
  posTabelle("ZWIWERTE", {{"Zeta", 3}, {"Alpha", 1}, {"Mitte", 2}});
  // No head table: nothing is opened, not even the positions.
  lang::ObjectRef o = konfiguriert("[PARAMETER]\r\nDATEI=\"L.LST\"\r\nPOS-DATEI=\"ZWIWERTE\"\r\n");
  LL_DateiUse();
  EXPECT_EQ(table::areaByAlias("llpos"), nullptr);
  druck::liLaReset(*o);

  o = konfiguriert(
      "[PARAMETER]\r\nDATEI=\"L.LST\"\r\nKOPF-DATEI=\"ZWIWERTE\"\r\nPOS-DATEI=\"ZWIWERTE\"\r\n"
      "SORTIERUNG=\"NAME\"\r\n");
  LL_DateiUse();
  table::WorkArea* pos = table::areaByAlias("llpos");
  ASSERT_NE(pos, nullptr);
  ASSERT_NE(table::areaByAlias("llkopf"), nullptr);
  // The position table is left selected, as the print reads its rows from the current area.
  EXPECT_EQ(lang::eval("Alias()").text(), "LLPOS");
  // Zeta was appended first; Alpha in front shows that the index is active and the area stands at
  // its top.
  EXPECT_EQ(lang::eval("Trim(llpos->NAME)").text(), "Alpha");
  // The index lies in the temp folder, not beside the shared table.
  EXPECT_FALSE(has("k/QX5/FIRMA1/ZWIWERTE.NTX"));
  const std::string bag = pos->orderBag(1);
  EXPECT_NE(upperPath(bag).find("\\QX5\\TEMP\\"), std::string::npos) << bag;
  int imTemp = 0;
  for (const auto& e : std::filesystem::directory_iterator(native("c/QX5/TEMP"))) imTemp += e.path().extension() == ".NTX";
  EXPECT_EQ(imTemp, 1);
  druck::liLaReset(*o);
  // The reset has to close the areas before the index file can go, which the count of 0 below
  // confirms.
  EXPECT_EQ(table::areaByAlias("llpos"), nullptr);
  EXPECT_EQ(table::areaByAlias("llkopf"), nullptr);
  imTemp = 0;
  for (const auto& e : std::filesystem::directory_iterator(native("c/QX5/TEMP"))) imTemp += e.path().extension() == ".NTX";
  EXPECT_EQ(imTemp, 0);
}

}  // namespace
}  // namespace qx
