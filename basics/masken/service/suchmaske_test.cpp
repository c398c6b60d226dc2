// The search form generator over a classic mask table.
#include "basics/masken/service/suchmaske.h"

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/masken/service/service_testutil.h"

namespace qx::service::test {
namespace {

constexpr const char* kTemplate =
    "[HAUPTMASKE]\r\nSIZE= {<*x*>,<*y*>}\r\n:Title= \"<*Titel*>\"\r\n[BROWSER]\r\nBEDINGUNG= '<*Bedingung*>'\r\n"
    "SEEK= '<*Seek*>'\r\nSPALTEN= {\r\n<*Spalte*>}\r\nKOPF= {\r\n<*Kopf*>}\r\nBEFEHLE= {\r\n<*Befehle*>}\r\n";

class SuchMaskeTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    write("c/QX5/PROG/QXBROWSER.MSK", kTemplate);
    lang::eval("DBCREATE('C:\\QX5\\PROG\\QXMENU', {{'ART','C',1,0},{'FART','C',1,0},{'MENU','C',15,0},"
               "{'SEITE','C',2,0},{'X','N',3,0},{'Y','N',3,0},{'EINGABE','C',10,0},{'AUSGABE','C',40,0},"
               "{'TEXT','C',60,0},{'FLG','N',3,0}})");
    lang::eval("DBUSEAREA(.T., , 'C:\\QX5\\PROG\\QXMENU', 'MENU')");
    lang::eval("MENU->(ORDCREATE('C:\\QX5\\PROG\\QXMENU', , 'ART+FART+MENU+SEITE'))");
  }
  void TearDown() override {
    lang::eval("MENU->(DBCLOSEAREA())");
    ServiceTest::TearDown();
  }
  // One record: kind, list name, page, x, y, eingabe, ausgabe, text, flg.
  static void rec(const char* kind, const char* name, const char* page, int x, int y, const char* eingabe,
                  const char* ausgabe, const std::string& text, int flg) {
    lang::PrivateScope scope;
    lang::declarePrivate("xT", Value(text));
    lang::declarePrivate("xE", Value(eingabe));
    lang::declarePrivate("xA", Value(ausgabe));
    lang::evalCommand(std::string("MENU->(DBAPPEND()), MENU->ART := 'S', MENU->FART := '") + kind +
                      "', MENU->MENU := '" + name + "', MENU->SEITE := '" + page + "', MENU->X := " +
                      std::to_string(x) + ", MENU->Y := " + std::to_string(y) +
                      ", MENU->EINGABE := xE, MENU->AUSGABE := xA, MENU->TEXT := xT, MENU->FLG := " +
                      std::to_string(flg));
  }
  std::string written() { return read("k/QX5/FIRMA1/KUNDSU.MSK"); }
  static std::string section(const std::string& text, const std::string& key) {
    std::size_t a = text.find(key + "= ");
    if (a == std::string::npos) return "?";
    a += key.size() + 2;
    std::size_t e = text.find("\r\n", a);
    if (text.compare(a, 1, "{") == 0 && e == a + 1) e = text.find("}\r\n", a);
    return text.substr(a, e - a);
  }
};

TEST_F(SuchMaskeTest, ButtonTextsSplitIntoLabelAndKey) {
  struct Case {
    const char* text;
    const char* label;
    const char* key;
  } cases[] = {
      {"F2 Neu", "\"Neu\"               ", "\"F2\""},
      {"F10 'Ende'", "\"Ende\"              ", "\"F10\""},
      {"ESC Abbruch", "\"Abbruch\"           ", "\"ESC\""},
      {"Suchen", "\"Suchen\"            ", "\"\""},
      {"Fx Text", "\"Fx Text\"           ", "\"\""},
      {"F1 Ein sehr langer Knopftext", "\"Ein sehr langer Knopftext\"", "\"F1\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Projekt_Alt1(c.text, 1), c.label) << c.text;
    EXPECT_EQ(Projekt_Alt1(c.text, 2), c.key) << c.text;
  }
  lang::PrivateScope scope;
  lang::declarePrivate("cNeuMSK", Value("a<*x*>b<*x*><*X*>"));
  EXPECT_EQ(lang::eval("Projekt_Strtran('x', '7')").text(), "a7b7<*X*>");
  EXPECT_EQ(lang::eval("cNeuMSK").text(), "a<*x*>b<*x*><*X*>");
}

TEST_F(SuchMaskeTest, MaskIsWrittenFromTheRecords) {
  const char* n = "KUNDSU";
  rec("I", n, "", 5, 2, "75", "18", "/T<Kunden suchen/T> /X", 0);
  rec("B", n, "", 0, 0, "", "", "KUNDE->NAME == cSuche", 0);
  rec("T", n, "1", 0, 0, "", "", "'Konto'", 0);
  rec("T", n, "1", 0, 7, "", "", "'Name'", 0);
  rec("T", n, "1", 3, 0, "", "", "'nie'", 0);
  rec("T", n, "2", 0, 0, "", "", "'Seite 2'", 0);
  rec("P", n, "1", 0, 0, "", "", "KUNDE->KONTO", 6);
  rec("P", n, "1", 0, 0, "", "", "TRIM(KUNDE->NAME)+\"!\"", 9);
  rec("P", n, "2", 0, 0, "", "", "KUNDE->ORT", 5);
  rec("M", n, "1", 0, 0, "K65648", "Hilfe()", "F1 Hilfe", 8);
  rec("M", n, "1", 0, 0, "K-9", "Neu()", "F10 Neu", 8);
  rec("P", "KUNDSUX", "1", 0, 0, "", "", "ANDERS", 3);
  lang::eval("Projekt_CreateVonMenu('KUNDSU', 'K:\\QX5\\FIRMA1\\KUNDSU.MSK')");
  const std::string t = written();
  EXPECT_EQ(section(t, "SIZE"), "{ 70, 19}");
  EXPECT_EQ(section(t, ":Title"), "\"Kunden suchen\"");
  EXPECT_EQ(section(t, "BEDINGUNG"), "'KUNDE->NAME == cSuche" + std::string(39, ' ') + "'");
  EXPECT_EQ(section(t, "SEEK"), "' cSuche'");
  EXPECT_EQ(section(t, "SPALTEN"),
            "{\r\n           {\"KUNDE->KONTO\",6},;\r\n           {'TRIM(KUNDE->NAME)+\"!\"',9}");
  EXPECT_EQ(section(t, "KOPF"), "{\r\n           {'\"Konto ,6\"'},;\r\n           {'\"Name     ,9\"'}");
  EXPECT_EQ(section(t, "BEFEHLE"),
            "{\r\n              {'\"Hilfe\"" + std::string(13, ' ') + "',8,'\"F1\"' ,2,65648,'Hilfe()',0},;\r\n"
            "              {'\"Neu\"" + std::string(15, ' ') + "',8,'\"F10\"' ,2,-9,'Neu()',1}");
}

TEST_F(SuchMaskeTest, ListWithoutConditionKeepsItsPlaceholder) {
  rec("I", "OHNE", "", 0, 0, "40", "10", "/T<Ohne Ende", 0);
  Projekt_CreateVonMenu("OHNE", "K:\\QX5\\FIRMA1\\KUNDSU.MSK");
  const std::string t = written();
  EXPECT_EQ(section(t, "BEDINGUNG"), "'<*Bedingung*>'");
  EXPECT_EQ(section(t, "SEEK"), "''");
  EXPECT_EQ(section(t, ":Title"), "\"\"") << "no end marker: no title";
  EXPECT_EQ(section(t, "SIZE"), "{ 40, 13}");
}

TEST_F(SuchMaskeTest, SeekValueOfTheCondition) {
  struct Case {
    const char* condition;
    const char* seek;
  } cases[] = {
      {"NAME==cX", "cX"},
      {"NAME = cX", " cX"},
      {"!EOF()", "!EOF()"},
      {"A = B .AND. C == D", "B .AND. C == D"},
  };
  int i = 0;
  for (const Case& c : cases) {
    const std::string name = "L" + std::to_string(++i);
    rec("I", name.c_str(), "", 0, 0, "10", "10", "", 0);
    rec("B", name.c_str(), "", 0, 0, "", "", c.condition, 0);
    Projekt_CreateVonMenu(name, "K:\\QX5\\FIRMA1\\KUNDSU.MSK");
    EXPECT_EQ(section(written(), "SEEK"), std::string("'") + c.seek + "'") << c.condition;
    EXPECT_EQ(section(written(), ":Title"), "\"SUCHE-Fenster\"");
  }
}

TEST_F(SuchMaskeTest, MissingHeaderRecordWritesNothing) {
  Projekt_CreateVonMenu("FEHLT", "K:\\QX5\\FIRMA1\\KUNDSU.MSK");
  EXPECT_FALSE(has("k/QX5/FIRMA1/KUNDSU.MSK"));
  auto boxes = dialogs::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "FEHLT          SuchMaske in QXMENU.DBF nicht vorhanden !");
}

}  // namespace
}  // namespace qx::service::test
