// The catalogue entries, their directories, opening by logical name and the
// session object.
#include <regex>

#include "basics/function/catalogue/katalog.h"
#include "basics/function/catalogue/qxopen_testutil.h"
#include "basics/function/helpers/literal.h"
#include "platform/lang/vars.h"

namespace qx::test {
namespace {

using lang::Value;

class Katalog : public KatalogTest {};

// Each case picks one branch of KatalogVerzeichnis: a path in DATEI beats even the caller's
// directory, the caller's beats DIR, and FIRMA with a short suffix is turned into a company
// directory.
TEST_F(Katalog, DirectoryOfAnEntry) {
  firmaIni("[PARAMETER]\n[KUNDE2]\nDIR=\"K:\\EIGEN\\\"\n");
  katalog(
      "[PARAMETER]\n"
      "[BUCH]\nDATEI=\"\\DATEN\\QXBUCH.DBF\"\nDIR=\"K:\\ANDERS\\\"\n"
      "[KUNDE]\nDATEI=\"KUNDE.DBF\"\nDIR=\"FIRMA\"\n"
      "[KUNDE2]\nDATEI=\"KUNDE.DBF\"\nDIR=\"FIRMA\"\n"
      "[KUNDE3]\nDATEI=\"KUNDE.DBF\"\nDIR=\"FIRMA2\"\n"
      "[LANG]\nDATEI=\"x.dbf\"\nDIR=\"FIRMA12345\\\"\n"
      "[OHNE]\nDATEI=\"OHNE.DBF\"\n");
  auto a = session();
  // The FIRMA entries derive their directory from this one by replacing the company name: KUNDE3
  // with FIRMA2 gives K:\QX5\FIRMA2\, while KUNDE2 takes the DIR of its own section in the company
  // INI.
  a->cDatenDir = Value("K:\\QX5\\FIRMA1\\");
  struct Case {
    const char* entry;
    const char* callerDir;
    const char* dir;
    const char* file;
  } cases[] = {
      {"BUCH", "", "\\DATEN\\", "QXBUCH.DBF"},
      {"BUCH", "K:\\RUFER\\", "\\DATEN\\", "QXBUCH.DBF"},
      {"KUNDE", "", "K:\\QX5\\FIRMA\\", "KUNDE.DBF"},
      {"KUNDE2", "", "K:\\EIGEN\\", "KUNDE.DBF"},
      {"KUNDE3", "", "K:\\QX5\\FIRMA2\\", "KUNDE.DBF"},
      {"KUNDE", "K:\\RUFER\\", "K:\\RUFER\\", "KUNDE.DBF"},
      {"LANG", "", "FIRMA12345\\", "X.DBF"},
      {"OHNE", "", "", "OHNE.DBF"},
  };
  for (const Case& c : cases) {
    std::string file;
    EXPECT_EQ(KatalogVerzeichnis(c.entry, c.callerDir, &file), c.dir) << c.entry << " " << c.callerDir;
    EXPECT_EQ(file, c.file) << c.entry;
  }
  EXPECT_EQ(DirDbf("BUCH"), "K:\\DATEN\\");
  EXPECT_EQ(DirDbf("OHNE"), "K:\\QX5\\FIRMA1\\");
  EXPECT_EQ(DirDbf("GIBTESNICHT"), "K:\\QX5\\FIRMA1\\");
  // Without a leading backslash only the drive is put in front, so the result stays relative to
  // the current directory of K:.
  EXPECT_EQ(DirDbf("LANG"), "K:FIRMA12345\\");
}

// An entry found once and asked by position gives what asking by its name
// gives: the first section of the name, in any case and with trailing
// blanks, its variant redirections, and nothing for a name not there.
TEST_F(Katalog, AskedByPositionAsByName) {
  lang::PrivateScope scope;
  // DATEI of FARBE is an expression over this variable. With "B" it yields DATEI>B, and that
  // redirects to the key holding BLAU.DBF. The scope drops the variable when the test ends.
  lang::declarePrivate("cVariante", Value("B"));
  katalog(
      "[PARAMETER]\nDATEI=\"PARA.DBF\"\n"
      "[KUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KU\"\n"
      "[kunde]\nDATEI=\"ZWEITE.DBF\"\nDBE=\"FOXNTX\"\n"
      "[FARBE]\nDATEI='DATEI>' + cVariante\nDATEI>B=\"BLAU.DBF\"\nINDEX-01={\"F.NTX\",\"K\"}\n");
  for (const char* name : {"KUNDE", "kunde", "Kunde  ", "FARBE", "PARAMETER", "FEHLT"}) {
    SCOPED_TRACE(name);
    const Value at = katalog::stelle(name);
    for (const char* key : {"DATEI", "ALIAS", "DBE", "INDEX-01", "INDEX-02"}) {
      // The values may be text, an array such as INDEX-01 or nothing at all, so they are compared
      // in their text form.
      EXPECT_EQ(Variable2Text(katalog::wertAn(at, key)), Variable2Text(katalog::wert(name, key))) << key;
      EXPECT_EQ(katalog::textAn(at, key), katalog::text(name, key)) << key;
    }
  }
  // PARAMETER is 1 and KUNDE is 2. The section [kunde] at 3 has the same name once case is ignored
  // and must not be reached.
  EXPECT_EQ(katalog::stelle("kunde ").asInt(), 2);
  EXPECT_EQ(katalog::textAn(katalog::stelle("FARBE"), "DATEI"), "BLAU.DBF");
  // An unknown name comes back as text, not as a number, and keeps its spelling.
  EXPECT_EQ(katalog::stelle("FEHLT").text(), "FEHLT");
}

// The first section carries the alias BUCH as well, but it is no entry, so the search must pass it
// over and find QXBUCH. The stored "buch " and the asked " BUCH " match once blanks and case are
// evened out.
TEST_F(Katalog, EntriesFoundByAlias) {
  katalog(
      "[PARAMETER]\nALIAS=\"BUCH\"\n"
      "[QXBUCH]\nDATEI=\"QXBUCH.DBF\"\nALIAS=\"buch \"\n"
      "[LEER]\nALIAS=\"LEER\"\n");
  EXPECT_EQ(KatalogEintrag("QXBUCH"), "QXBUCH");
  EXPECT_EQ(KatalogEintrag("buch"), "QXBUCH");
  EXPECT_EQ(KatalogEintrag(" BUCH "), "QXBUCH");
  // With the alias search switched off only a section name counts, and no section is called buch.
  EXPECT_EQ(KatalogEintrag("buch", false), "");
  // LEER exists as a section and as an alias but names no file, so neither way makes it an entry.
  EXPECT_EQ(KatalogEintrag("LEER"), "");
  // A QX name is never taken for an alias.
  katalog("[PARAMETER]\n[KONTEN]\nDATEI=\"KTO.DBF\"\nALIAS=\"QXKTO\"\n");
  // KONTEN would match by alias and does have a file; the QX prefix alone stops the search. The
  // check is made on the upper-cased name, hence the second spelling.
  EXPECT_EQ(KatalogEintrag("QXKTO"), "");
  EXPECT_EQ(KatalogEintrag("qxkto"), "");
}

// Covers an empty directory, one without a drive, one with a drive and trailing blanks, and a bare
// name, which is only prefixed with the drive.
TEST_F(Katalog, PruefDir) {
  EXPECT_EQ(QxOpenPruefDir(""), "K:\\QX5\\FIRMA1\\");
  EXPECT_EQ(QxOpenPruefDir("\\DATEN"), "K:\\DATEN\\");
  EXPECT_EQ(QxOpenPruefDir("G:\\X  "), "G:\\X\\");
  EXPECT_EQ(QxOpenPruefDir("SUB"), "K:SUB\\");
}

TEST_F(Katalog, FoxNtxIsBuiltOnce) {
  auto a = session();
  EXPECT_TRUE(QxFOXNTX());
  EXPECT_TRUE(a->lFOXNTX.isTrue());
  // The second call must answer from the flag in the session; the count of FOXNTX engines below
  // shows that nothing was built again.
  EXPECT_TRUE(QxFOXNTX());
  int built = 0;
  for (const auto& e : table::dbeList()) built += e.name == "FOXNTX";
  EXPECT_EQ(built, 1);
  EXPECT_TRUE(boxTexts().empty());
}

// The entries differ from QXBUCH in one respect each: a missing index (LOCH), a compound index
// first (CDX), a FoxPro engine (FOX), a file name ending in an underscore (MEMO), a path of its
// own (ARCHIV), no server (LOKAL) and no table on disk (WEG).
class Oeffnen : public KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    katalog(
        "[PARAMETER]\n"
        "[QXBUCH]\nDATEI=\"QXBUCH.DBF\"\nALIAS=\"BUCH\"\nINDEX-01={\"*.NTX\",\"NR\"}\nINDEX-02={\"BUCH2.NTX\",\"NAME\"}\n"
        "INDEX-04={\"BUCH4.NTX\",\"NAME\"}\n"
        "[LOCH]\nDATEI=\"QXBUCH.DBF\"\nALIAS=\"LOCH\"\nINDEX-01={\"*.NTX\",\"NR\"}\nINDEX-02={\"FEHLT.NTX\",\"NR\"}\n"
        "[CDX]\nDATEI=\"QXBUCH.DBF\"\nALIAS=\"CDX\"\nINDEX-01={\"BUCH.CDX\",\"NR\"}\nINDEX-02={\"FEHLT.NTX\",\"NR\"}\n"
        "[FOX]\nDATEI=\"QXBUCH.DBF\"\nALIAS=\"FOX\"\nDBE=\"FOXNTX\"\n"
        "[MEMO]\nDATEI=\"QXBUCH_.DBF\"\nALIAS=\"MEMO\"\n"
        "[ARCHIV]\nDATEI=\"G:\\ARCHIV\\ALT.DBF\"\nALIAS=\"ALT\"\n"
        "[LOKAL]\nDATEI=\"QXBUCH.DBF\"\nALIAS=\"LOKAL\"\nADS=\"offline\"\n"
        "[WEG]\nDATEI=\"WEG.DBF\"\nALIAS=\"WEG\"\n");
    // The session has to be there before tables are opened by logical name, as the data directory
    // comes from it.
    session();
    tabelle("K:\\QX5\\FIRMA1\\QXBUCH.DBF", {"B", "A", "C"});
    tabelle("K:\\QX5\\FIRMA1\\QXBUCH_.DBF");
    index("K:\\QX5\\FIRMA1\\QXBUCH.DBF", "K:\\QX5\\FIRMA1\\QXBUCH.NTX", "NR");
    index("K:\\QX5\\FIRMA1\\QXBUCH.DBF", "K:\\QX5\\FIRMA1\\BUCH2.NTX", "NAME");
    index("K:\\QX5\\FIRMA1\\QXBUCH.DBF", "K:\\QX5\\FIRMA1\\BUCH.CDX", "NAME");
    // Maps drive G: to a folder below the test directory, so it has to be set before the first
    // path with G: is used.
    env_.set("QX_DRIVE_G", tmp_ / "g");
    std::filesystem::create_directories(tmp_ / "g/ARCHIV");
    tabelle("G:\\ARCHIV\\ALT.DBF");
  }
};

// INDEX-03 is missing, so INDEX-04 is never looked at and its missing file BUCH4.NTX causes no
// message. The "*" of INDEX-01 becomes QXBUCH, the file name of the table.
TEST_F(Oeffnen, OpensWithIndexesUpToTheFirstGap) {
  EXPECT_EQ(opendbf("QXBUCH"), "K:\\QX5\\FIRMA1\\");
  table::WorkArea* a = table::currentArea();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->alias(), "BUCH");
  EXPECT_EQ(a->orderCount(), 2);
  EXPECT_EQ(a->orderName(1), "QXBUCH");
  EXPECT_EQ(a->orderName(2), "BUCH2");
  EXPECT_TRUE(boxTexts().empty());
}

TEST_F(Oeffnen, ReopensInTheAreaOfItsAlias) {
  // Takes the first area, so that QXBUCH opens in another one and a return to its own area can be
  // told from staying in the current one.
  table::useArea(true, "DBFNTX", "K:\\QX5\\FIRMA1\\QXBUCH_.DBF", "X1");
  ASSERT_NE(opendbf("QXBUCH"), "");
  const int area = table::currentAreaNumber();
  // Moves away from the table; the reopen has to find the area by the alias BUCH and not use the
  // current one.
  table::selectArea(1);
  EXPECT_EQ(opendbf("QXBUCH"), "K:\\QX5\\FIRMA1\\");
  EXPECT_EQ(table::currentAreaNumber(), area);
  EXPECT_EQ(table::currentArea()->alias(), "BUCH");
}

TEST_F(Oeffnen, ClosesTheNamedAreaAndUsesIt) {
  table::useArea(true, "DBFNTX", "K:\\QX5\\FIRMA1\\QXBUCH_.DBF", "X1");
  table::useArea(true, "DBFNTX", "K:\\QX5\\FIRMA1\\QXBUCH_.DBF", "B1", true);
  const int b1 = table::currentAreaNumber();
  table::selectArea(1);
  // The second argument replaces the alias from the catalogue, the third names the area to close.
  // The table opens in the very area that B1 gave up, although area 1 is current.
  EXPECT_NE(opendbf("QXBUCH", "B2", "B1"), "");
  EXPECT_EQ(table::currentAreaNumber(), b1);
  EXPECT_EQ(table::currentArea()->alias(), "B2");
  EXPECT_EQ(table::areaByAlias("B1"), nullptr);
  // The close comes before any test: a name that is not defined still
  // leaves B1 closed.
  table::useArea(true, "DBFNTX", "K:\\QX5\\FIRMA1\\QXBUCH_.DBF", "B1", true);
  EXPECT_EQ(opendbf("NIXDA", "", "B1"), "");
  EXPECT_EQ(table::areaByAlias("B1"), nullptr);
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"FEHLER: NIXDA ist in QXOPEN.INI nicht definiert"});
}

// A missing table leaves no area open, but a missing index does: for LOCH the result is empty
// although the table stays open with the one order that was found. Callers cannot take an empty
// result to mean that nothing was opened.
TEST_F(Oeffnen, FailuresAndTheirMessages) {
  struct Case {
    const char* name;
    bool meldung;
    const char* box;
    int orders;  // -1: no table open
  } cases[] = {
      {"WEG", true, "FEHLER: Datei K:\\QX5\\FIRMA1\\WEG.DBF existiert nicht !", -1},
      {"WEG", false, nullptr, -1},
      {"LOCH", true, "FEHLER: INDEX-Datei K:\\QX5\\FIRMA1\\FEHLT.NTX existiert nicht !", 1},
      {"LOCH", false, nullptr, 1},
  };
  for (const Case& c : cases) {
    // Without this reset a box or an open LOCH from the case before would be counted for the next
    // one.
    dialogs::reset();
    table::closeAll();
    EXPECT_EQ(opendbf(c.name, "", "", c.meldung), "") << c.name;
    EXPECT_EQ(boxTexts(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{}) << c.name;
    table::WorkArea* a = table::areaByAlias(c.name);
    if (c.orders < 0) {
      EXPECT_EQ(a, nullptr);
    } else {
      ASSERT_NE(a, nullptr);
      EXPECT_EQ(a->orderCount(), c.orders);
    }
  }
}

// The open of a table or index file answers whether it is there; what a
// test of the file before the open decides stays as it was: a missing file
// leaves the areas, the current one and NETERR as they were, also the area
// of the alias or the one to close; a file another program makes or removes
// between two opens is found or missed at once; names differing in case
// only, and another drive, find their files.
TEST_F(Oeffnen, MissingFilesLeaveEverythingAsItWas) {
  katalog(
      "[PARAMETER]\n"
      "[WEG]\nDATEI=\"WEG.DBF\"\nALIAS=\"WEG\"\nINDEX-01={\"WEG.NTX\",\"NR\"}\n"
      "[KLEIN]\nDATEI=\"klein.dbf\"\nALIAS=\"KLEIN\"\nINDEX-01={\"klein.ntx\",\"NR\"}\n"
      "[FREMD]\nDATEI=\"G:\\ARCHIV\\neu.dbf\"\nALIAS=\"NEU\"\n"
      "[ORDNER]\nDATEI=\"ORDNER.DBF\"\nALIAS=\"ORDNER\"\n");
  // A directory that bears the table's name must be treated as a missing file.
  std::filesystem::create_directories(tmp_ / "k/QX5/FIRMA1/ORDNER.DBF");
  // NETERR set by a refused open, and an area current that is not the last
  auto other = table::Table::open("K:\\QX5\\FIRMA1\\QXBUCH.DBF", {});
  table::useArea(true, "DBFNTX", "K:\\QX5\\FIRMA1\\QXBUCH_.DBF", "X1");
  table::useArea(true, "DBFNTX", "K:\\QX5\\FIRMA1\\QXBUCH_.DBF", "B1");
  table::selectArea(1);
  ASSERT_EQ(table::useArea(true, "DBFNTX", "K:\\QX5\\FIRMA1\\QXBUCH.DBF", "Y", false), nullptr);
  ASSERT_TRUE(table::netErr());
  other.reset();
  // The refused open asked for a new area, so area 1 is made current again before the cases start.
  table::selectArea(1);
  struct Case {
    const char* name;
    const char* alias;
    const char* box;
  } cases[] = {
      {"WEG", "", "FEHLER: Datei K:\\QX5\\FIRMA1\\WEG.DBF existiert nicht !"},
      {"WEG", "B1", "FEHLER: Datei K:\\QX5\\FIRMA1\\WEG.DBF existiert nicht !"},
      {"FREMD", "", "FEHLER: Datei G:\\ARCHIV\\NEU.DBF existiert nicht !"},
      {"ORDNER", "", "FEHLER: Datei K:\\QX5\\FIRMA1\\ORDNER.DBF existiert nicht !"},
  };
  for (const Case& c : cases) {
    // (the error window has areas of its own: the current one is looked
    // at without it)
    dialogs::reset();
    table::selectArea(1);
    // First without a message, so that the current area can be checked, then once more with it.
    EXPECT_EQ(opendbf(c.name, c.alias, "", false), "") << c.name;
    EXPECT_EQ(table::currentAreaNumber(), 1) << c.name;
    EXPECT_TRUE(boxTexts().empty()) << c.name;
    EXPECT_EQ(opendbf(c.name, c.alias), "") << c.name;
    EXPECT_EQ(boxTexts(), std::vector<std::string>{c.box}) << c.name;
    // Identity of the area is compared, not just the alias: X1 must still sit in area 1.
    EXPECT_EQ(table::areaByAlias("X1"), table::areaAt(1)) << c.name;
    EXPECT_NE(table::areaByAlias("B1"), nullptr) << c.name;
    EXPECT_TRUE(table::netErr()) << c.name;
    int status = -1;
    table::selectArea(1);
    // Names X1 as the area to close, yet X1 must survive, because the table turns out to be
    // missing. The message comes back as the result, and status 1 marks it as a failure.
    EXPECT_EQ(opendbfOhneIndex(c.name, std::string_view(c.alias), "X1", true, false, &status), c.box) << c.name;
    EXPECT_EQ(status, 1);
    EXPECT_EQ(table::currentAreaNumber(), 1) << c.name;
    EXPECT_NE(table::areaByAlias("X1"), nullptr) << c.name;
    EXPECT_NE(table::areaByAlias("B1"), nullptr) << c.name;
    EXPECT_TRUE(table::netErr()) << c.name;
  }

  // Another program makes the table after the miss: the next open finds
  // it, without its index first, then with it; removed again, it is missed.
  dialogs::reset();
  tabelle("K:\\QX5\\FIRMA1\\WEG.DBF", {"A"});
  table::selectArea(1);
  // Still an empty result, but now because of the index: the table itself has opened and stays
  // open without an order.
  EXPECT_EQ(opendbf("WEG"), "");
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"FEHLER: INDEX-Datei K:\\QX5\\FIRMA1\\WEG.NTX existiert nicht !"});
  ASSERT_NE(table::areaByAlias("WEG"), nullptr);
  EXPECT_EQ(table::areaByAlias("WEG")->orderCount(), 0);
  // Closes WEG, which the failed open left current, so that the next open starts afresh and has to
  // look for both files again.
  table::closeArea();
  index("K:\\QX5\\FIRMA1\\WEG.DBF", "K:\\QX5\\FIRMA1\\WEG.NTX", "NR");
  EXPECT_EQ(opendbf("WEG"), "K:\\QX5\\FIRMA1\\");
  EXPECT_EQ(table::currentArea()->orderCount(), 1);
  table::closeArea();
  // The file goes away behind the program's back. An answer remembered from the successful open
  // would hide this.
  std::filesystem::remove(tmp_ / "k/QX5/FIRMA1/WEG.DBF");
  dialogs::reset();
  EXPECT_EQ(opendbf("WEG"), "");
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"FEHLER: Datei K:\\QX5\\FIRMA1\\WEG.DBF existiert nicht !"});

  // Lower case in the catalogue, upper case on the disk; another drive.
  dialogs::reset();
  tabelle("K:\\QX5\\FIRMA1\\KLEIN.DBF", {"A"});
  index("K:\\QX5\\FIRMA1\\KLEIN.DBF", "K:\\QX5\\FIRMA1\\KLEIN.NTX", "NR");
  EXPECT_EQ(opendbf("KLEIN"), "K:\\QX5\\FIRMA1\\");
  EXPECT_EQ(table::currentArea()->orderCount(), 1);
  tabelle("G:\\ARCHIV\\NEU.DBF");
  EXPECT_EQ(opendbf("FREMD"), "G:\\ARCHIV\\");
  EXPECT_TRUE(boxTexts().empty());
}

// An index kind with a directory of its own in the company INI: the file
// test looks there while the open takes the table's directory, so the test
// still decides.
TEST_F(Oeffnen, IndexTestedWhereTheKindsDirectoryIs) {
  firmaIni("[PARAMETER]\nADS=\"OFF\"\nSET-DIR={{\"K:\\NTXDIR\\\",\"NTX\"}}\n");
  // The directories in the session come from the company INI, so the session is set up again after
  // the INI was replaced.
  session();
  EXPECT_EQ(opendbf("QXBUCH"), "");
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"FEHLER: INDEX-Datei K:\\QX5\\FIRMA1\\QXBUCH.NTX existiert nicht !"});
  ASSERT_NE(table::currentArea(), nullptr);
  EXPECT_EQ(table::currentArea()->orderCount(), 0);
}

// INDEX-02 of this entry names the same missing file as LOCH's, where it is an error. After a CDX
// the list is not read further, so the open succeeds with one order.
TEST_F(Oeffnen, CompoundIndexEndsTheList) {
  EXPECT_EQ(opendbf("CDX"), "K:\\QX5\\FIRMA1\\");
  EXPECT_EQ(table::currentArea()->orderCount(), 1);
}

TEST_F(Oeffnen, ExclusiveOpenRefusedAtOnce) {
  // Another handle holds the table: an exclusive open fails with the message.
  auto other = table::Table::open("K:\\QX5\\FIRMA1\\QXBUCH.DBF", {});
  EXPECT_EQ(opendbf("QXBUCH", "", "", true, "", false), "");
  // The literal is split after \xF6 because a hex escape takes in every hex digit that follows,
  // and the next letters are f. This message gives the table without its extension; the one of
  // opendbfOhneIndex below includes .DBF.
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"FEHLER: Datei K:\\QX5\\FIRMA1\\QXBUCH ist nicht zu \xF6" "ffnen !"});
  int status = -1;
  EXPECT_EQ(opendbfOhneIndex("QXBUCH", std::nullopt, "", false, false, &status),
            "FEHLER: Datei K:\\QX5\\FIRMA1\\QXBUCH.DBF nicht zu \xF6" "ffnen !");
  // Status 3 tells a table that is there but cannot be opened from a missing or undefined one,
  // which gives 1.
  EXPECT_EQ(status, 3);
}

TEST_F(Oeffnen, WithoutIndexAndItsStatus) {
  int status = -1;
  EXPECT_EQ(opendbfOhneIndex("QXBUCH", std::nullopt, "", true, true, &status), "K:\\QX5\\FIRMA1\\");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(table::currentArea()->alias(), "BUCH");
  EXPECT_EQ(table::currentArea()->orderCount(), 0);
  EXPECT_TRUE(table::currentArea()->readOnly());
  // buch is the alias of QXBUCH, not a section name, so opendbfOhneIndex does not accept it. The
  // message repeats the name as the caller wrote it.
  EXPECT_EQ(opendbfOhneIndex("buch", std::nullopt, "", true, false, &status),
            "FEHLER: buch ist in QXOPEN.INI nicht definiert");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(opendbfOhneIndex("WEG", std::nullopt, "", true, false, &status),
            "FEHLER: Datei K:\\QX5\\FIRMA1\\WEG.DBF existiert nicht !");
  EXPECT_EQ(status, 1);
  // Every failure above went back to the caller as text; none of them opened a window.
  EXPECT_TRUE(boxTexts().empty());
}

TEST_F(Oeffnen, ReopensIndexFiles) {
  ASSERT_NE(opendbfOhneIndex("QXBUCH"), "");
  // The table is open without an order here, so both orders counted next come from openNTX.
  EXPECT_TRUE(openNTX("QXBUCH"));
  EXPECT_EQ(table::currentArea()->orderCount(), 2);
  // The second argument picks the area by alias: the index list of LOCH is applied to the table
  // opened as BUCH and fails at its second file.
  EXPECT_FALSE(openNTX("LOCH", "BUCH"));
  EXPECT_FALSE(openNTX("QXBUCH", "NIRGENDS"));
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{"FEHLER: INDEX-Datei K:\\QX5\\FIRMA1\\FEHLT.NTX existiert nicht !",
                                                  "FEHLER: NIRGENDS existiert nicht"}));
}

TEST_F(Oeffnen, CheckTrapsErrors) {
  katalog("[PARAMETER]\n[KAPUTT]\nDATEI=\"QXBUCH.DBF\"\nALIAS=\"K\"\nINDEX-01={\"QXBUCH.NTX\",\"NR\"}\n");
  // The index file is no index: the engine raises an error while opening.
  write("k/QX5/FIRMA1/QXBUCH.NTX", "kein index");
  // opendbfCheck turns the error into an empty result without a window, while the same entry
  // raises it through opendbf.
  EXPECT_EQ(opendbfCheck("KAPUTT"), "");
  EXPECT_TRUE(boxTexts().empty());
  EXPECT_THROW(opendbf("KAPUTT"), lang::RuntimeError);
}

// The server is used for a plain entry, but not for one with its own path on another drive, a file
// name ending in an underscore or ADS="offline".
TEST_F(Oeffnen, EngineChoiceWithAServerSession) {
  auto c = serverClient();
  auto a = activeSession(*c);
  setPublic("cQXLaufwerk", Value("K:"));
  struct Case {
    const char* name;
    bool server;
  } cases[] = {{"QXBUCH", true}, {"ARCHIV", false}, {"MEMO", false}, {"LOKAL", false}};
  for (const Case& k : cases) {
    table::closeAll();
    ASSERT_NE(opendbf(k.name), "") << k.name;
    EXPECT_EQ(QxIFADS(), k.server) << k.name;
  }
  // The memo side table goes through the server with rights checking or
  // when the switch text says so.
  table::closeAll();
  // As a line of its own between line breaks the switch sends MEMO to the server; the bare text
  // further down does not.
  setPublic("cp_para", Value("X\r\nADSDBT=off\r\n"));
  ASSERT_NE(opendbf("MEMO"), "");
  EXPECT_TRUE(QxIFADS());
  table::closeAll();
  setPublic("cp_para", Value("ADSDBT=OFF"));
  ASSERT_NE(opendbf("MEMO"), "");
  EXPECT_FALSE(QxIFADS());
}

TEST_F(Oeffnen, FoxProThroughTheServerPutsTheSettingsBack) {
  auto c = serverClient();
  activeSession(*c);
  table::dbeLoad("ADSDBE");
  // Called without an argument it only reads the default engine, which must be the same again
  // after each open.
  const std::string before = table::dbeSetDefault();
  ASSERT_NE(opendbf("FOX"), "");
  EXPECT_EQ(c->opens.back(), "FOXNTX K:\\QX5\\FIRMA1\\QXBUCH");
  EXPECT_EQ(table::dbeSetDefault(), before);
  // The table types are read from the engine that is the default, so ADSDBE is made the default
  // for the two checks and the old one is put back after them.
  table::dbeSetDefault("ADSDBE");
  // The open set both types to 2 for the FoxPro table; 1 is the value from before.
  EXPECT_EQ(table::dbeInfo(table::kComponentData, table::kDbeTableType).asInt(), 1);
  EXPECT_EQ(table::dbeInfo(table::kComponentOrder, table::kDbeTableType).asInt(), 1);
  table::dbeSetDefault(before);
  // Also after a refused open.
  table::closeAll();
  // A second handle makes the exclusive open below fail, so that the settings must come back on
  // the path of a refused open as well.
  auto other = table::Table::open("K:\\QX5\\FIRMA1\\QXBUCH.DBF", {});
  EXPECT_EQ(opendbf("FOX", "", "", false, "", false), "");
  EXPECT_EQ(table::dbeSetDefault(), before);
  table::dbeSetDefault("ADSDBE");
  EXPECT_EQ(table::dbeInfo(table::kComponentData, table::kDbeTableType).asInt(), 1);
  table::dbeSetDefault(before);
  // A FoxPro entry opened locally uses the FOXNTX engine.
  table::closeAll();
  // The handle has to go first, or the local open would be up against it.
  other.reset();
  // Switches the server off in the session only; the entry with DBE="FOXNTX" then needs the local
  // engine of that name.
  xpAds()->aktiv = false;
  ASSERT_NE(opendbf("FOX"), "");
  EXPECT_EQ(table::currentArea()->engine().name, "FOXNTX");
}

TEST_F(Oeffnen, SettingsComeBackWhenTheOpenRaisesAnError) {
  auto c = serverClient();
  activeSession(*c);
  katalog("[PARAMETER]\n[FOX]\nDATEI=\"KAPUTT.DBF\"\nALIAS=\"FOX\"\nDBE=\"FOXNTX\"\n");
  // The file exists but is no table, so the open gets past the file test and raises its error
  // while the FoxPro settings are in force.
  write("k/QX5/FIRMA1/KAPUTT.DBF", "keine Tabelle");
  table::dbeLoad("ADSDBE");
  const std::string vorher = table::dbeSetDefault();
  EXPECT_THROW(opendbf("FOX"), lang::RuntimeError);
  // Reached only after the error has passed through opendbf, so it shows that the settings are put
  // back during unwinding, too.
  EXPECT_EQ(table::dbeSetDefault(), vorher);
  table::dbeSetDefault("ADSDBE");
  EXPECT_EQ(table::dbeInfo(table::kComponentData, table::kDbeTableType).asInt(), 1);
  EXPECT_EQ(table::dbeInfo(table::kComponentOrder, table::kDbeTableType).asInt(), 1);
  table::dbeSetDefault(vorher);
}

TEST_F(Oeffnen, RightsCheckingSkipsTheFileTests) {
  auto c = serverClient();
  auto a = activeSession(*c);
  // With this flag the test for missing files is left out, so LOCH no longer ends with a message
  // and an empty result but with an error from the engine.
  a->okRightChecking = true;
  // The file of LOCH's second index is missing; the server is asked all
  // the same (and here the local engine then refuses it).
  EXPECT_THROW(opendbf("LOCH"), lang::RuntimeError);
  EXPECT_TRUE(boxTexts().empty());
}

// ---- the session object ---------------------------------------------------

TEST_F(Katalog, SessionObjectSwitches) {
  struct Case {
    const char* drive;
    const char* ads;
    const char* start;
    bool aktiv;
  } cases[] = {
      {"K:", "ON", "", true},     {"K:", "on", "", true},       {"K:", "DEF", "", true},
      {"K:", "OFF", "", false},   {"K:", "IMMER", "", false},   {"K:", "", "", false},
      {"C:", "ON", "", false},    {"D:", "ON", "", false},      {"K:", "ON", "/ads=off", false},
      {"K:", "ON", "X /ADS=OFF", false},
  };
  auto client = serverClient();
  for (const Case& c : cases) {
    // Drive, start text and company INI are read while the object is made, so all three are set
    // before NewQxADS.
    setPublic("cQXLaufwerk", Value(c.drive));
    setPublic("CP_START", Value(c.start));
    firmaIni(std::string("[PARAMETER]\nADS=\"") + c.ads + "\"\n");
    Value o = NewQxADS();
    EXPECT_EQ(lang::objectGet(o, "aktiv").isTrue(), c.aktiv) << c.drive << " " << c.ads << " " << c.start;
    EXPECT_EQ(lang::objectGet(o, "oDLL").asInt(), 77);
  }
  // ONLINE counts as well, so the text need not be exactly ON.
  for (auto [rechte, ok] : {std::pair{"on", true}, {"ONLINE", true}, {"OFF", false}, {"", false}}) {
    firmaIni(std::string("[PARAMETER]\nADS-RECHTE=\"") + rechte + "\"\n");
    EXPECT_EQ(lang::objectGet(NewQxADS(), "okRightChecking").isTrue(), ok) << rechte;
  }
}

TEST_F(Katalog, SessionObjectMembers) {
  write("k/QX5/FIRMA1/STAT.INI", "[DATEI]\r\nZUSATZ=\"abc\"\r\n");
  firmaIni("[PARAMETER]\nSET-DIR={{\"K:\\DBF\\\",\"DBF\"}}\nSTAT-DATEI=\"K:\\QX5\\FIRMA1\\STAT.INI\"\n");
  Value o = NewQxADS();
  // The value comes from the file that STAT-DATEI names and is upper-cased on the way: abc becomes
  // ABC.
  EXPECT_EQ(lang::objectGet(o, "cStatZusatz").text(), "ABC");
  EXPECT_TRUE(lang::objectGet(o, "aSetDir").isArray());
  EXPECT_EQ(lang::objectGet(o, "cDatenDir").text(), "");
  EXPECT_EQ(lang::objectGet(o, "oDLL").asInt(), 0);  // no client library here
  EXPECT_TRUE(lang::objectGet(o, "oSession").isNil());
  EXPECT_FALSE(lang::objectGet(o, "lFOXNTX").isTrue());
  const std::string start = lang::objectGet(o, "StartZeit").text();
  // regex_match has to cover the whole text: day, month and four-digit year, a slash, then hours
  // and minutes without seconds.
  EXPECT_TRUE(std::regex_match(start, std::regex(R"(\d\d\.\d\d\.\d{4}/\d\d:\d\d)"))) << start;
  // The class answers by name as well.
  setPublic("XP_ADS", o);
  // Without a client library there is nothing to connect to, and the call answers nil instead of
  // raising an error.
  EXPECT_TRUE(lang::eval("XP_ADS:connectSession()").isNil());
  EXPECT_EQ(lang::eval("XP_ADS:cStatZusatz").text(), "ABC");
}

TEST_F(Katalog, DestroyDisconnectsTheMainSessionOnly) {
  auto c = serverClient();
  auto a = activeSession(*c);
  // A second connected session beside the main one; destroy must leave it connected, so whoever
  // uses it has to end it separately.
  a->oSessionMix = ads::sessionValue(std::shared_ptr<ads::Session>(c->newSession("ADSMIX", "K:")));
  a->destroy();
  EXPECT_FALSE(ads::sessionOf(a->oSession)->isConnected());
  EXPECT_TRUE(ads::sessionOf(a->oSessionMix)->isConnected());
}

}  // namespace
}  // namespace qx::test
