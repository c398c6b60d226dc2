/*
 * Checks how a mask argument becomes a name and a definition, and how section names and key texts
 * are split and sorted. The plain functions are tested on literals alone; the tests that call
 * readMask run on the FormsTest fixture, whose writeMask supplies the file to be found. The cases
 * sit on the boundaries: text length, the order of the section tests, and positions counted from
 * 1.
 */
#include "basics/masken/forms/maske.h"

#include <gtest/gtest.h>

#include "basics/masken/forms/forms_testutil.h"

namespace qx::forms {
namespace {

using test::crlf;
using test::FormsTest;

TEST(MaskName, LongTextIsNamedByItsFirstLineShortOneByItself) {
  std::string head = "[HAUPTMASKE]\r\n";
  // head has 14 characters, so 86 times x makes exactly 100. The limit itself still names the form
  // by the whole text; the 101st character switches to the first line.
  std::string at100 = head + std::string(100 - head.size(), 'x');
  std::string at101 = at100 + "y";
  EXPECT_EQ(maskName(at101), "[HAUPTMASKE]");
  EXPECT_EQ(maskName(at100), at100);
  EXPECT_EQ(maskName(std::string(150, 'z')), std::string(150, 'z'));  // no line end: a name
  EXPECT_EQ(maskName("KUNDE.MSK"), "KUNDE.MSK");
}

// The order shows in *ENDE-X: the "-" is tested before the *ENDE prefix, so it is a sub-section
// and closes no area. ENDE must match whole, hence ENDE2 is an element, while *ENDE matches as a
// prefix.
TEST(SectionKind, WalkTestsInOrder) {
  struct Case {
    const char* name;
    SectionKind kind;
  } cases[] = {
      {"ENDE", SectionKind::Ende},         {"ende", SectionKind::Ende},
      {"ENDE2", SectionKind::Element},     {"START", SectionKind::Start},
      {"KUNDE-DISPLAY", SectionKind::Sub}, {"USER-HAUPTMASKE", SectionKind::Sub},
      {"*ENDE", SectionKind::AreaClose},   {"*ENDE-X", SectionKind::Sub},
      {"*ENDEKOPF", SectionKind::AreaClose}, {"*KOPF", SectionKind::AreaOpen},
      {"KUNDE", SectionKind::Element},     {"HAUPTMASKE", SectionKind::Element},
  };
  for (const auto& c : cases) EXPECT_EQ(sectionKind(c.name), c.kind) << c.name;
}

// A bare /SRR- gives an empty lock with tagged still true, so tagged, not the lock name, tells
// whether a tag was there.
TEST(RightsTag, CutAtTheTag) {
  struct Case {
    const char* text;
    const char* key;
    const char* lock;
    bool tagged;
  } cases[] = {
      {"STATIC/SRR-KUNDE", "STATIC", "KUNDE", true},
      {"CAPTION  /SRR-X1", "CAPTION", "X1", true},
      {"STATIC", "STATIC", "", false},
      {"/SRR-", "", "", true},
  };
  for (const auto& c : cases) {
    RightsTag t = rightsTag(c.text);
    EXPECT_EQ(t.key, c.key) << c.text;
    EXPECT_EQ(t.lock, c.lock) << c.text;
    EXPECT_EQ(t.tagged, c.tagged) << c.text;
  }
}

TEST_F(FormsTest, MaskIsReadFromTheMaskFolderWithSectionsInFileOrder) {
  writeMask("KUNDE.MSK", "[HauptMaske]\nSCHRIFT = 2\n[KUNDE]\nobjekt = STATIC\n[*RAHMEN]\n");
  Maske m = readMask("KUNDE.MSK");
  ASSERT_TRUE(m.found);
  EXPECT_FALSE(m.publicOnly);
  EXPECT_EQ(m.name, "KUNDE.MSK");
  const auto& s = m.aProjINI.arr().items;
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].arr().items[0].text(), "HAUPTMASKE");
  EXPECT_EQ(s[1].arr().items[1].text(), "objekt = STATIC");  // lines as written
  EXPECT_EQ(s[2].arr().items[0].text(), "*RAHMEN");
  // The array index counts from 0 and the position from 1, which leaves 0 free to mean that no
  // section has the name.
  EXPECT_EQ(sectionPosition(m.aProjINI, "KUNDE"), 2u);
  EXPECT_EQ(sectionPosition(m.aProjINI, "FEHLT"), 0u);
}

TEST_F(FormsTest, MissingOrEmptyMaskIsNotFound) {
  writeMask("LEER.MSK", "");
  for (const char* name : {"FEHLT.MSK", "LEER.MSK"}) {
    Maske m = readMask(name);
    EXPECT_FALSE(m.found) << name;
    ASSERT_TRUE(m.aProjINI.isArray());
    EXPECT_TRUE(m.aProjINI.arr().items.empty());
  }
}

TEST_F(FormsTest, InlineTextIsTheMask) {
  // The 80 blanks carry the text past 100 characters; without them it would be named by its whole
  // text.
  std::string text = crlf("[HAUPTMASKE]\nPOSSIZE = {{0,0},{10,5}}\n[A]\nOBJEKT = STATIC\n") + std::string(80, ' ');
  Maske m = readMask(text);
  ASSERT_TRUE(m.found);
  EXPECT_EQ(m.name, "[HAUPTMASKE]");
  EXPECT_EQ(m.aProjINI.arr().items.size(), 2u);
}

}  // namespace
}  // namespace qx::forms
