// The browser wizard's import of a classic search list: header, columns,
// buttons and condition of the S records of QXMENU (work area MENU) become
// the place, the column captions, the commands and the seek of the mask.
#include <gtest/gtest.h>

#include <string>

#include "basics/function/helpers/literal.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/designer/designer.h"
#include "basics/masken/menues/menues_testutil.h"
#include "platform/lang/vars.h"

namespace qx::designer::test {
namespace {

using lang::Value;
using menues::test::MSatz;

class DesignerMenuImport : public menues::test::MaskenTabellen {
 protected:
  void SetUp() override {
    MaskenTabellen::SetUp();
    scope_ = std::make_unique<lang::PrivateScope>();
    for (const char* n : {"cBrowserAlias", "cBrowserOpenRubrik", "cBrowserBedingung", "cBrowserSeek"})
      lang::declarePrivate(n, Value(""));
    lang::declarePrivate("okImport", Value(false));
    lang::declarePrivate("aBrowserINI", INIRead("[HAUPTMASKE]\r\nPOSSIZE = {{0,0},{1,1},\"\"}\r\n[BROWSER]\r\n"
                                                "[BROWSER-DISPLAY-DATEN-KOPF]\r\n[BROWSER-DISPLAY-DATEN-POS]\r\n"
                                                "[BEFEHLE]\r\n"));
  }
  void TearDown() override {
    scope_.reset();
    MaskenTabellen::TearDown();
  }
  static std::string raw(const char* section, const char* key) {
    return INIFindOhne(lang::getVariable("aBrowserINI"), Value(section), key);
  }
  static std::string var(const char* n) { return lang::getVariable(n).text(); }
  std::unique_ptr<lang::PrivateScope> scope_;
};

TEST_F(DesignerMenuImport, TheSearchListsRecordsBecomeTheBrowserMask) {
  menu({.art = "S", .fart = "I", .menu = "KUNDE X1", .text = "Kunden /K1", .eingabe = " 20", .ausgabe = " 60",
        .x = 2, .y = 5});
  // Column heads of header line 1 (x 0); the one of line 2 is not used.
  menu({.art = "S", .fart = "T", .menu = "KUNDE X1", .pos = "  1", .text = "Name", .flg = 25, .x = 0});
  menu({.art = "S", .fart = "T", .menu = "KUNDE X1", .pos = "  2", .text = "Ort", .flg = 10, .x = 0});
  menu({.art = "S", .fart = "T", .menu = "KUNDE X1", .pos = "  3", .text = "anders", .flg = 5, .x = 1});
  menu({.art = "S", .fart = "P", .menu = "KUNDE X1", .pos = "  1", .text = "KUNDE->NAME", .flg = 30});
  menu({.art = "S", .fart = "P", .menu = "KUNDE X1", .pos = "  2", .text = "KUNDE->ORT", .flg = 20});
  menu({.art = "S", .fart = "M", .menu = "KUNDE X1", .pos = "  1", .text = "F2 Neu", .ausgabe = "NEU()", .flg = 8});
  menu({.art = "S", .fart = "M", .menu = "KUNDE X1", .pos = "  2", .text = "F10 Ende", .ausgabe = "-9", .flg = 9});
  menu({.art = "S", .fart = "B", .menu = "KUNDE X1", .pos = "  1", .text = "KUNDE->GRUPPE='A'"});
  ASSERT_TRUE(BrowserImportMenu("KUNDE X1"));
  EXPECT_TRUE(lang::getVariable("okImport").isTrue());
  EXPECT_EQ(var("cBrowserAlias"), "KUNDE");
  EXPECT_EQ(var("cBrowserOpenRubrik"), "QXKUNDE");
  EXPECT_EQ(var("cBrowserBedingung"), "KUNDE->GRUPPE='A'");
  EXPECT_EQ(var("cBrowserSeek"), "'A'");
  EXPECT_EQ(raw("HAUPTMASKE", "POSSIZE"), "{{5,2},{63,20},\"/A\"}");
  // As many heads as columns: the heads take the columns' widths.
  EXPECT_EQ(raw("BROWSER-DISPLAY-DATEN-KOPF", "CAPTION"), "{{\"Name\",30},{\"Ort\",20}}");
  EXPECT_EQ(raw("BROWSER-DISPLAY-DATEN-POS", "CAPTION"), "{{\"KUNDE->NAME\",30},{\"KUNDE->ORT\",20}}");
  // F2 becomes a function key; "F10 " holds no "F1 " and stays a plain
  // command; the four fixed entries follow.
  EXPECT_EQ(raw("BEFEHLE", "BEFEHLE"),
            "{\"BROWSER\",1,{\"Neu\",8,'\"F2\"',3,-1,\"NEU()\",1},{\"F10 Ende\",9,'\"\"',0,0,\"-9\",1},"
            "{\"Ende \",7,'\"F10\"',4,-9,4,0},{\"Abbrechen \",11,'\"ESC\"',4,27,3,0},{nil,0,nil,0,13,-9,1},"
            "{nil,0,nil,0,9999,-9,2}}");
  EXPECT_FALSE(BrowserImportMenu("GIBTSNICHT"));
}

TEST_F(DesignerMenuImport, WithoutHeaderLinesOneCaptionSpansTheRow) {
  menu({.art = "S", .fart = "I", .menu = "OHNE", .text = "Ohne", .eingabe = " 10", .ausgabe = " 40", .x = 1, .y = 1});
  menu({.art = "S", .fart = "T", .menu = "OHNE", .pos = "  1", .text = "Name", .flg = 25, .x = 0});
  menu({.art = "S", .fart = "P", .menu = "OHNE", .pos = "  1", .text = "A->B", .flg = 12});
  menu({.art = "S", .fart = "P", .menu = "OHNE", .pos = "  2", .text = "A->C", .flg = 8});
  lang::setVariable("cBrowserBedingung", Value("X"));
  ASSERT_TRUE(BrowserImportMenu("OHNE"));
  EXPECT_EQ(raw("BROWSER-DISPLAY-DATEN-KOPF", "CAPTION"), "{{\" \",20}}");
  EXPECT_EQ(var("cBrowserAlias"), "A");
  EXPECT_EQ(var("cBrowserSeek"), "");
}

}  // namespace
}  // namespace qx::designer::test
