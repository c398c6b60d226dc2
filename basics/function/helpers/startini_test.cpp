#include "basics/function/helpers/startini.h"

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::test {
namespace {

using lang::Value;

std::string names(const Value& ini) {
  std::string out;
  for (const Value& s : ini.arr().items) out += (s.arr().items[0].isText() ? s.arr().items[0].text() : "?") + ";";
  return out;
}

TEST_F(Installation, StartIniDefaultsWhenMissing) {
  Value ini = QXINI("QX5.INI");
  ASSERT_TRUE(ini.isArray());
  EXPECT_EQ(names(ini), "S-ALLE;S-ALLE2;FONT-ALLE;");
  const auto& s = ini.arr().items[0].arr().items;
  ASSERT_EQ(s.size(), 8u);
  EXPECT_EQ(s[1].asInt(), 21);
  EXPECT_EQ(s[6].text(), "13.Fixedsys");
  EXPECT_EQ(ini.arr().items[2].arr().items[2].text(), "8.Courier");
}

TEST_F(Installation, StartIniReadsSectionsAndValues) {
  write("k/QX5/FIRMA1/QX5.INI",
        "ERSTER = 7\r\n"
        "// nur Kommentar\r\n"
        "[V-KONTO]\r\n"
        "FONT = \"10.Arial\" // Schrift\r\n"
        "BREITE = 25\r\n"
        "X = abc\r\n"
        "ohne Gleichheitszeichen\r\n"
        "[v-adresse]\r\n"
        "A = 1\r\n"
        "[V-ALLE]\r\n"
        "A = 2\r\n"
        "[S-ALLE2]\r\n"
        "A = 3\r\n"
        "B = 4\r\n");
  Value ini = QXINI("QX5.INI");
  ASSERT_TRUE(ini.isArray());
  EXPECT_EQ(names(ini), "?;V-KONTO;v-adresse;V-ALLE;S-ALLE2;");
  EXPECT_EQ(ini.arr().items[0].arr().items[0].asInt(), 7);
  const auto& konto = ini.arr().items[1].arr().items;
  ASSERT_EQ(konto.size(), 4u);
  EXPECT_EQ(konto[1].text(), "10.Arial");
  EXPECT_EQ(konto[2].asInt(), 25);
  EXPECT_EQ(konto[3].asInt(), 0);
  // The short last line is not read.
  EXPECT_EQ(ini.arr().items[4].arr().items.size(), 2u);

  setPublic("aQXINI", ini);
  EXPECT_EQ(QXIniSuche("V", "KONTO   ", "").arr().items[0].text(), "V-KONTO");
  EXPECT_EQ(QXIniSuche("V", "ADRESSE", "").arr().items[0].text(), "V-ALLE");
  EXPECT_EQ(QXIniSuche("S", "NIX", "/SAY").arr().items[0].text(), "S-ALLE2");
  EXPECT_TRUE(QXIniSuche("S", "NIX", "").arr().items.empty());
  EXPECT_TRUE(lang::callFunction("QXIniSuche", {Value("Z"), Value("X"), Value("")}).arr().items.empty());
  setPublic("aQXINI", Value());
}

TEST_F(Installation, StartIniLastLineWithoutLineEndIsNotRead) {
  write("k/QX5/FIRMA1/QX5.INI", "[FONT-X]\r\nSCHRIFT = \"8.Courier New\"");
  Value ini = QXINI("QX5.INI");
  ASSERT_EQ(ini.arr().items.size(), 1u);
  EXPECT_EQ(ini.arr().items[0].arr().items.size(), 1u);
}

TEST_F(Installation, IconNumber) {
  struct {
    const char* ini;
    const char* drive;
    const char* firma;
    int icon;
  } cases[] = {{"[PARAMETER]\r\nICON = 1\r\n", "K:", "FIRMA1", 100},
               {"[PARAMETER]\r\n", "c:", "FIRMA1", 103},
               {"[PARAMETER]\r\n", "K:", "FIRMA3", 102},
               {"[PARAMETER]\r\n", "K:", "FIRMAX", 99}};
  for (auto& c : cases) {
    setPublic("CP_QxVykotraIcon", Value());
    setPublic("aINIFirma", INIRead(c.ini));
    setPublic("cQXLaufwerk", Value(c.drive));
    setPublic("cQXFirma", Value(c.firma));
    EXPECT_EQ(QxVykotraIcon(), c.icon) << c.drive << c.firma;
  }
  // Worked out once.
  setPublic("cQXFirma", Value("FIRMA5"));
  EXPECT_EQ(QxVykotraIcon(), 99);
  setPublic("CP_QxVykotraIcon", Value());
}

TEST_F(Installation, HelperFileSearch) {
  EXPECT_EQ(LWSUCH("X.TXT"), "K:\\QX5\\FIRMA1\\X.TXT");
  EXPECT_EQ(LWSUCH("FPAGE.BAT"), "");
  write("c/QX5/PROG/FPAGE.BAT", "C:\\EDIT\\EDITOR.SH %1\r\nREM\r\n");
  EXPECT_EQ(LWSUCH("FPAGE.BAT"), "C:\\EDIT\\EDITOR.SH");
  write("c/QXWIN/HILFE.TXT", "x");
  EXPECT_EQ(LWSUCH("HILFE.TXT"), "C:\\QXWIN\\HILFE.TXT");
}

TEST_F(Installation, FpageWithoutEditorShowsTheMessageMask) {
  EXPECT_EQ(FPAGE("START"), 0);
  EXPECT_EQ(dialogs::menuMasks(), std::vector<std::string>{"FRONTPAGE"});
}

TEST_F(Installation, FpageGivesThePageAsOneArgument) {
  write("c/QX5/PROG/FPAGE.BAT", "C:\\EDIT\\EDITOR.SH %1\r\n");
  std::string out = native("k/seite.txt");
  write("c/EDIT/EDITOR.SH", "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$#\" > '" + out + ".tmp' && mv '" + out + ".tmp' '" +
                                out + "'\n");
  ::chmod(native("c/EDIT/EDITOR.SH").c_str(), 0755);
  EXPECT_EQ(FPAGE("MEINE SEITE; rm x"), 0);
  for (int i = 0; i < 500 && !has("k/seite.txt"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(read("k/seite.txt"), "K:\\QX5\\FIRMA1\\QXMEINE SEITE; rm x.HTM|1");
  EXPECT_TRUE(dialogs::menuMasks().empty());
}

TEST_F(Installation, SmallHelpers) {
  EXPECT_EQ(FilAutoJN(), 1);
  setPublic("cp_para", Value("SPRACHE=1"));
  EXPECT_FALSE(QXSprache2());
  setPublic("cp_para", Value("SPRACHE=2"));
  EXPECT_FALSE(QXSprache2());  // no menu-mask table open
  setPublic("cp_para", Value(""));
  EXPECT_EQ(GetSbName("007"), "007");  // no user table
}

TEST_F(Installation, QxstorAssignsTheValue) {
  setPublic("nQxstorTest", Value(0));
  EXPECT_EQ(QXSTOR("20 + 22", "nQxstorTest"), "");
  EXPECT_EQ(lang::getVariable("nQxstorTest").asInt(), 42);
}

}  // namespace
}  // namespace qx::test

#include "basics/function/helpers/tabellentest_util.h"

namespace qx::test {
namespace {

TEST_F(Installation, ClerkNamesFromTheUserTable) {
  table::WorkArea* pw = openTestTable("K:\\QX5\\FIRMA1\\QXPW.DBF", "PW", {{"SBNR", 3}, {"NAME", 12}},
                                      {{"001", "Anna"}, {"007", "Bond"}, {"012", "Clara"}});
  pw->goTo(3);
  EXPECT_EQ(GetSbName("007"), "Bond        ");
  EXPECT_EQ(GetSbName(""), "Anna        ");
  EXPECT_EQ(GetSbName("999"), "999");
  EXPECT_EQ(pw->recno(), 3u);  // the record pointer is put back
  closeTestTable("PW");
}

TEST_F(Installation, CompanyNames) {
  openTestTable("K:\\QX5\\FIRMA1\\QXSYSDAT.DBF", "SYSDAT", {{"FIRMA_NAME", 20}}, {{"Muster GmbH"}});
  EXPECT_EQ(FirmaName(), std::string(19, ' ') + "Muster GmbH");
  EXPECT_EQ(Firma1Name(15, "rb"), "    Muster GmbH");
  EXPECT_EQ(Firma1Name(15, ""), "Muster GmbH    ");
  EXPECT_EQ(Firma1Name(6, "RB"), "Muster");
  EXPECT_EQ(lang::callFunction("Firma1Name", {Value(25), Value("L")}).text(), "Muster GmbH              ");
  closeTestTable("SYSDAT");
}

}  // namespace
}  // namespace qx::test
