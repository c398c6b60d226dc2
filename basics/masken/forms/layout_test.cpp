/*
 * Checks how a form's layout is named, read, written and deleted. The name tests need no files;
 * the fixture tests put a layout into the DBI folder or start with none, build a mask and the
 * stored settings from INI text, and run the reader or the writer on them. Reader and writer find
 * the layout through the privates cDBIVerzeichnis and cDBIDatei, so a test that changes cDBIDatei
 * redirects each later call. Results are checked in the returned or changed arrays and in the file
 * read back as a literal.
 */
#include "basics/masken/forms/layout.h"

#include <gtest/gtest.h>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_memo.h"
#include "basics/function/helpers/literal.h"
#include "basics/masken/forms/forms_testutil.h"

namespace qx::forms {
namespace {

using lang::Value;
using test::crlf;

// 1920 + 1080 + 96 gives the id "3096" that the stored layouts below carry, so a test on this
// desktop keeps the window's place.
const Desktop kFullHd{1920, 1080, 96};

TEST(LayoutNames, DesktopIdAndStorageNames) {
  EXPECT_EQ(desktopId(kFullHd), "3096");
  // 800 + 100 + 96 is 996, padded to four digits.
  EXPECT_EQ(desktopId({800, 100, 96}), "0996");
  LayoutNames n = layoutNames("C:\\T\\DBI\\", "KUNDE.DBI", "007", "KASSE");
  EXPECT_EQ(n.file, "C:\\T\\DBI\\KUNDE.DBI");
  EXPECT_EQ(n.record, "KUNDE.DBI_007_KASSE");
  EXPECT_EQ(n.recordWithoutVariant, "KUNDE.DBI_007");
  // An empty variant adds no trailing underscore.
  EXPECT_EQ(layoutNames("D\\", "K.DBI", "1", "").record, "K.DBI_1");
}

// The lengths 50 and 51 lie on both sides of kLayoutNameMax, which itself is still allowed.
TEST(LayoutNames, OneNameTestForReadingWritingAndDeleting) {
  struct Case {
    const char* folder;
    std::string name;
    bool ok;
  } cases[] = {
      {"C:\\T\\DBI\\", "KUNDE.DBI", true},
      {"C:\\T\\DBI\\", std::string(50, 'A'), true},
      {"C:\\T\\DBI\\", std::string(51, 'A'), false},
      {"C:\\T\\DBI\\", "#MACRO X().DBI", false},
      {"C:\\T\\DBI\\", "", false},
      {"", "KUNDE.DBI", false},
  };
  for (const auto& c : cases) EXPECT_EQ(layoutNameOk(c.folder, c.name), c.ok) << c.name;
}

class Layout : public test::FormContextTest {
 protected:
  // Gives two sections, HAUPTMASKE and A. The argument must end with a line break, because the
  // header [A] follows it directly.
  Value mask(const std::string& hauptmaske = "POSSIZE = {{1,1},{40,20}}\n") {
    return INIRead(crlf("[HAUPTMASKE]\n" + hauptmaske + "[A]\nOBJEKT = STATIC\n"));
  }
  bool hasLayout() { return has("c/QX5/TEMP/DBI/KUNDE.DBI"); }
  // The written layout read back, as a literal.
  std::string written() { return Variable2Text(INIRead("C:\\QX5\\TEMP\\DBI\\KUNDE.DBI")); }
  // Builds the {{x,y},{w,h}} array the writer takes as the position at creation. The numbers pass
  // through INI text as "10.000000"; the writer compares them as doubles, so they still equal a
  // window at 10.
  static Value posSize(double x, double y, double w, double h) {
    return INIFind(INIRead(crlf("[X]\nP = {{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) +
                                "," + std::to_string(h) + "}}\n")),
                   Value("X"), "P");
  }
  // Leaves dbiWrite and pdaMode false, so a write has to come from a difference the writer finds
  // itself, unless the test sets them.
  LayoutForm form(const Value& aProjINI, const Value& aUserIni, int font = 1) {
    LayoutForm f;
    f.aProjINI = aProjINI;
    f.aUserIni = aUserIni;
    f.nAktSchriftNr = font;
    return f;
  }
};

// The mask's two sections and the layout's two make four. Searching USER-HAUPTMASKE before
// HAUPTMASKE finds font 2 instead of the mask's 1; POSSIZE can only come from the layout, as this
// mask has none.
TEST_F(Layout, ReadAppendsTheLayoutSoTheClerksValuesWin) {
  storeLayout("[USER-HAUPTMASKE]\nSCHRIFT = 2\nPOSSIZE = {{5,5},{300,200},\"/D\"}\n[DESKTOP-WINDOWS]\nDESKTOPID = \"3096\"\n");
  Value p = mask("SCHRIFT = 1\n");
  Value user = DBIReadAppend(p, kFullHd);
  EXPECT_EQ(user.arr().items.size(), 2u);
  EXPECT_EQ(p.arr().items.size(), 4u);
  Value order = Value::array({Value("USER-HAUPTMASKE"), Value("HAUPTMASKE")});
  EXPECT_EQ(INIFind(p, order, "SCHRIFT").asInt(), 2);
  EXPECT_TRUE(INIFind(p, order, "POSSIZE").isArray());
}

// SIZE counts only when DESKTOPID is missing, and with neither the place stays. At 120 pixels per
// inch the id becomes 3120 and the place goes, while a turned screen still adds up to 3096. The
// font survives in each case.
TEST_F(Layout, AnotherDesktopDropsOnlyThePlace) {
  struct Case {
    const char* desktopLines;
    Desktop desktop;
    bool keepsPlace;
  } cases[] = {
      {"DESKTOPID = \"3096\"\n", kFullHd, true},
      {"DESKTOPID = \"3096\"\n", {1080, 1920, 96}, true},  // same sum
      {"DESKTOPID = \"3096\"\n", {1920, 1080, 120}, false},
      {"SIZE = {1920,1080}\n", kFullHd, true},
      {"SIZE = {1920,1080}\n", {1280, 1024, 96}, false},
      {"", {1280, 1024, 96}, true},
  };
  for (const auto& c : cases) {
    storeLayout(std::string("[USER-HAUPTMASKE]\nSCHRIFT = 3\nMAXIMIZED = \"ON\"\nPOSSIZE = {{1,1},{9,9},\"/D\"}\n"
                            "[DESKTOP-WINDOWS]\n") +
                c.desktopLines);
    Value user = DBIReadAppend(mask(), c.desktop);
    EXPECT_EQ(INIFind(user, Value("USER-HAUPTMASKE"), "POSSIZE").isArray(), c.keepsPlace) << c.desktopLines;
    EXPECT_EQ(INIFind(user, Value("USER-HAUPTMASKE"), "MAXIMIZED").isText() &&
                  INIFind(user, Value("USER-HAUPTMASKE"), "MAXIMIZED").text() == "ON",
              c.keepsPlace);
    EXPECT_EQ(INIFind(user, Value("USER-HAUPTMASKE"), "SCHRIFT").asInt(), 3);
  }
}

// Two missing versions are equal, so the third case keeps its layout; a missing one against "1"
// differs in type and drops it. Without DBI-CHECK the versions are not compared.
TEST_F(Layout, VersionCheckDropsALayoutOfAnotherVersion) {
  struct Case {
    const char* maskLines;
    const char* stored;
    bool kept;
  } cases[] = {
      {"DBI-CHECK = \"VERSION\"\nVERSION = \"2\"\n", "VERSION = \"2\"\n", true},
      {"DBI-CHECK = \"version\"\nVERSION = \"2\"\n", "VERSION = \"1\"\n", false},
      {"DBI-CHECK = \"VERSION\"\n", "", true},
      {"DBI-CHECK = \"VERSION\"\n", "VERSION = \"1\"\n", false},
      {"VERSION = \"2\"\n", "VERSION = \"1\"\n", true},
  };
  for (const auto& c : cases) {
    storeLayout(std::string("[USER-HAUPTMASKE]\nSCHRIFT = 2\n") + c.stored);
    Value user = DBIReadAppend(mask(c.maskLines), kFullHd);
    EXPECT_EQ(!user.arr().items.empty(), c.kept) << c.maskLines << c.stored;
  }
}

TEST_F(Layout, NamesNoReaderReadsGiveNoLayout) {
  storeLayout("[USER-HAUPTMASKE]\nSCHRIFT = 2\n");
  lang::setVariable("cDBIDatei", Value("#MACRO X"));
  EXPECT_TRUE(DBIReadAppend(mask(), kFullHd).arr().items.empty());
}

// The layout is written whole (aside and renamed) but without waiting for
// the disk: its loss after a crash of the system costs only the place.
TEST_F(Layout, FirstRunWritesEvenWhenNothingWasTouched) {
  // With no stored SCHRIFT the font in use differs from what the layout holds, and that alone
  // makes the writer write.
  LayoutForm f = form(mask("VERSION = \"7\"\n"), Value::newArray());
  const std::uint64_t waits = INIDiskWaits();
  ASSERT_TRUE(Projekt_DBIWrite(f, {10, 20, 300, 200, 3, true}, posSize(10, 20, 300, 200), kFullHd));
  EXPECT_EQ(INIDiskWaits(), waits);
  // Sections and keys stand in the order of the writer's INISet calls, so moving one of those
  // calls changes this literal.
  EXPECT_EQ(written(), "{{\"DESKTOP-WINDOWS\",'DESKTOPID           = \"3096\"',\"SIZE                = {1920,1080}\"},"
                       "{\"USER-HAUPTMASKE\",'VERSION             = \"7\"','MAXIMIZED           = \"OFF\"',"
                       "'POSSIZE             = {{10,20},{300,200},\"/D\"}',\"SCHRIFT             = 1\"}}");
}

TEST_F(Layout, UnchangedFormWritesNothingAMovedOneWrites) {
  // The stored font equals the form's, which leaves the position as the only possible change.
  Value stored = INIRead(crlf("[USER-HAUPTMASKE]\nSCHRIFT = 1\n"));
  LayoutForm f = form(mask(), stored);
  EXPECT_FALSE(Projekt_DBIWrite(f, {10, 20, 300, 200, 3, true}, posSize(10, 20, 300, 200), kFullHd));
  EXPECT_FALSE(hasLayout());
  EXPECT_TRUE(Projekt_DBIWrite(f, {11, 20, 300, 200, 3, true}, posSize(10, 20, 300, 200), kFullHd));
  EXPECT_TRUE(hasLayout());
  // Position and font now match again, so only the form's own request causes this write.
  f.dbiWrite = true;
  EXPECT_TRUE(Projekt_DBIWrite(f, {11, 20, 300, 200, 3, true}, posSize(11, 20, 300, 200), kFullHd));
}

// The limits are strict: 889 + 200 - 9 is 1080 and stays, 890 gives 1081 and resets. To the right
// 1630 + 300 - 10 is 1920 and stays. On the other sides less than half must remain: -151 + 300 is
// 149, below 150.
TEST_F(Layout, WindowOffTheDesktopGoesBackToTheMasksPlace) {
  struct Case {
    double x, y, w, h;
    bool reset;
  } cases[] = {
      {100, 889, 300, 200, false},  // y + h = H + 9
      {100, 890, 300, 200, true},   // y + h = H + 10
      {1630, 100, 300, 200, false}, // x + w = W + 10
      {1631, 100, 300, 200, true},  // x + w = W + 11
      {-151, 100, 300, 200, true},  // x + w < w / 2
      {100, -101, 300, 200, true},  // y + h < h / 2
  };
  for (const auto& c : cases) {
    LayoutForm f = form(mask(), INIRead(crlf("[USER-HAUPTMASKE]\nSCHRIFT = 2\nMAXIMIZED = \"ON\"\n")), 2);
    // The creation size 1 x 1 differs from each window, so the cases that stay on the desktop are
    // written too.
    ASSERT_TRUE(Projekt_DBIWrite(f, {c.x, c.y, c.w, c.h, 3, true}, posSize(0, 0, 1, 1), kFullHd));
    std::string pos = Variable2Text(INIFind(f.aUserIni, Value("USER-HAUPTMASKE"), "POSSIZE"));
    EXPECT_EQ(pos == "{{1,1},{40,20}}", c.reset) << c.x << " " << c.y << " " << pos;
  }
}

TEST_F(Layout, MinimisedWindowKeepsItsStoredPlace) {
  LayoutForm f = form(mask(), INIRead(crlf("[USER-HAUPTMASKE]\nPOSSIZE = {{7,7},{70,70},\"/D\"}\n")));
  // Frame state 1 skips POSSIZE but not the other keys; the write itself comes from the missing
  // SCHRIFT.
  ASSERT_TRUE(Projekt_DBIWrite(f, {10, 20, 300, 200, 1, true}, posSize(10, 20, 300, 200), kFullHd));
  EXPECT_EQ(Variable2Text(INIFind(f.aUserIni, Value("USER-HAUPTMASKE"), "POSSIZE")), "{{7,7},{70,70},\"/D\"}");
  EXPECT_EQ(INIFind(f.aUserIni, Value("USER-HAUPTMASKE"), "MAXIMIZED").text(), "OFF");
}

TEST_F(Layout, ChangedVariablesAreWrittenAlsoInPdaModeWithoutWindowKeys) {
  lang::setVariable("aMSKVariablen", Value::array({Value("A"), Value(2)}));
  lang::setVariable("aCloneMSKVariablen", Value::array({Value("A"), Value(1)}));
  LayoutForm f = form(mask(), INIRead(crlf("[USER-HAUPTMASKE]\nSCHRIFT = 1\n")));
  f.pdaMode = true;
  ASSERT_TRUE(Projekt_DBIWrite(f, {10, 20, 300, 200, 3, true}, posSize(10, 20, 300, 200), kFullHd));
  // SCHRIFT keeps the spacing it was read with, since only keys the writer sets are padded. No
  // desktop section appears in PDA mode.
  EXPECT_EQ(written(), "{{\"USER-HAUPTMASKE\",\"SCHRIFT = 1\",'VARIABLEN           = {\"A\",2}'}}");
}

TEST_F(Layout, WindowsWithoutLayoutWriteNothing) {
  LayoutForm f = form(mask(), Value::newArray());
  f.dbiWrite = true;
  // The last window field, verAenderbar, is false and ends the writer before it looks at dbiWrite.
  EXPECT_FALSE(Projekt_DBIWrite(f, {10, 20, 300, 200, 3, false}, posSize(1, 1, 1, 1), kFullHd));
  EXPECT_FALSE(hasLayout());
}

TEST_F(Layout, WriterAppliesTheReadersNameTest) {
  for (const std::string& name : {std::string(""), std::string("#MACRO X()"), std::string(51, 'L')}) {
    lang::setVariable("cDBIDatei", Value(name));
    LayoutForm f = form(mask(), Value::newArray());
    f.dbiWrite = true;
    // The name is tested last, so f.aUserIni has already taken the new values although nothing is
    // stored.
    EXPECT_FALSE(Projekt_DBIWrite(f, {10, 20, 300, 200, 3, true}, posSize(1, 1, 1, 1), kFullHd)) << name;
  }
  // Counts whatever lies in the folder, so a file under an unexpected name would show as well.
  std::size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(native("c/QX5/TEMP/DBI"))) files += !e.path().empty();
  EXPECT_EQ(files, 0u);
}

TEST_F(Layout, DeveloperModeDeletesTheLayoutUnlessTheMaskKeepsIt) {
  qx::test::PublicsKept kept({"cQXVerzeichniss"});
  setPublic("cQXVerzeichniss", Value("\\QX5\\ENTW\\"));  // drive K: without a company folder
  storeLayout("[USER-HAUPTMASKE]\nSCHRIFT = 2\n");
  LayoutForm keep = form(mask("WIR-CHECK = \"OFF\"\n"), Value::newArray());
  keep.dbiWrite = true;
  // WIR-CHECK = OFF skips the developer branch, and the layout is written as for a clerk.
  EXPECT_TRUE(Projekt_DBIWrite(keep, {10, 20, 300, 200, 3, true}, posSize(1, 1, 1, 1), kFullHd));
  EXPECT_TRUE(hasLayout());
  LayoutForm f = form(mask(), Value::newArray());
  // Without that key the stored layout is deleted and the result is false, even though the window
  // has moved.
  EXPECT_FALSE(Projekt_DBIWrite(f, {10, 20, 300, 200, 3, true}, posSize(1, 1, 1, 1), kFullHd));
  EXPECT_FALSE(hasLayout());
  lang::setVariable("cDBIDatei", Value(""));
  write("c/QX5/TEMP/DBI/_007", "x");  // what an unchecked delete would hit
  // With an empty name the file path would be the folder itself; the name test keeps the delete
  // from being called.
  EXPECT_FALSE(Projekt_DBIWrite(f, {10, 20, 300, 200, 3, true}, posSize(1, 1, 1, 1), kFullHd));
  EXPECT_TRUE(std::filesystem::exists(native("c/QX5/TEMP/DBI")));
}

// No conversion takes place: 1 and "1" differ by type, and a common beginning does not make texts
// equal. Arrays need the same length and are compared down into nested ones.
TEST(VarGleich, TypesAndArrays) {
  struct Case {
    Value a, b;
    bool equal;
  } cases[] = {
      {Value(1), Value(1), true},          {Value(1), Value("1"), false},
      {Value("ab"), Value("a"), false},    {Value(), Value(), true},
      {Value::array({Value(1), Value("x")}), Value::array({Value(1), Value("x")}), true},
      {Value::array({Value(1)}), Value::array({Value(1), Value(2)}), false},
      {Value::array({Value::array({Value(true)})}), Value::array({Value::array({Value(false)})}), false},
  };
  for (const auto& c : cases) EXPECT_EQ(Projekt_VarGleich(c.a, c.b), c.equal) << Variable2Text(c.a);
}

}  // namespace
}  // namespace qx::forms
