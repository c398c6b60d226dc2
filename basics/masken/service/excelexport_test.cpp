// The browser export: its column list, cell values, work table and script.
#include "basics/masken/service/excelexport.h"

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/masken/service/service_testutil.h"
#include "basics/masken/service/util.h"
#include "platform/table/workarea.h"

namespace qx::service::test {
namespace {

// A row or header element: cMacro, caption and children (aKinder).
struct ExportElement : lang::Object {};
// A browser over a table: SeekAnfang goes to the first record, Filter tests
// cFilter (nothing at end of file).
struct ExportBrowser : lang::Object {};

void registerClasses() {
  static bool done = [] {
    lang::ClassBuilder<ExportElement>("QXTEST_EXPORTELEMENT", "QXTEST")
        .openMembers()
        .var("aKinder", Value::newArray())
        .method("init",
                [](ExportElement& e, lang::Args&) {
                  e.setVar("aKinder", Value::newArray());
                  return Value();
                })
        .method("childList", [](ExportElement& e, lang::Args&) { return e.var("aKinder"); })
        .build();
    lang::ClassBuilder<ExportBrowser>("QXTEST_EXPORTBROWSER", "QXTEST")
        .openMembers()
        .method("SeekAnfang",
                [](ExportBrowser& b, lang::Args&) {
                  lang::eval(b.var("cAlias").text() + "->(DBGOTOP())");
                  return Value();
                })
        .method("Filter",
                [](ExportBrowser& b, lang::Args&) {
                  const std::string alias = b.var("cAlias").text();
                  if (lang::eval(alias + "->(EOF())").isTrue()) return Value(false);
                  const std::string f = b.var("cFilter").isText() ? b.var("cFilter").text() : std::string();
                  return f.empty() ? Value(true) : lang::eval(alias + "->(" + f + ")");
                })
        .build();
    return true;
  }();
  (void)done;
}

Value element(const char* member, const std::string& text) {
  Value e = newObject("QXTEST_EXPORTELEMENT");
  lang::objectSet(e, member, Value(text));
  return e;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t p; (p = text.find("\r\n", start)) != std::string::npos; start = p + 2)
    out.push_back(text.substr(start, p - start));
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

class ExcelExportTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    registerClasses();
    std::filesystem::create_directories(tmp_ / "c/QX5/TEMP");
    lang::eval("DBCREATE('C:\\QX5\\TEMP\\KUNDE', {{'KONTO','C',6,0},{'NAME','C',20,0},{'SALDO','N',10,2},"
               "{'SEIT','D',8,0}})");
    lang::eval("DBUSEAREA(.T., , 'C:\\QX5\\TEMP\\KUNDE', 'KUNDE')");
    struct Row {
      const char* konto;
      const char* name;
      double saldo;
    } rows[] = {{"10000", "Meier", 120.5}, {"10001", "Schulz", -3.25}, {"10002", "Wagner", 7}};
    for (const Row& r : rows) {
      lang::eval("KUNDE->(DBAPPEND())");
      lang::eval(std::string("KUNDE->KONTO := '") + r.konto + "'");
      lang::eval(std::string("KUNDE->NAME := '") + r.name + "'");
      lang::eval("KUNDE->SALDO := " + std::to_string(r.saldo));
    }
    lang::eval("KUNDE->(DBGOTO(2))");
    setPublic("cp_datum", lang::eval("STOD('20261218')"));
    setPublic("aINIFirma", INIRead("[PARAMETER]\r\nNAME= 'x'\r\n"));

    browser = newObject("QXTEST_EXPORTBROWSER");
    lang::objectSet(browser, "cAlias", Value("KUNDE"));
    lang::objectSet(browser, "cFilter", Value(""));
    lang::objectSet(browser, "cBedingung", Value("!KUNDE->(EOF())"));
    lang::objectSet(browser, "cSpaltenInfo", Value(""));
    lang::objectSet(browser, "nRubrikNr", Value(2));
    Value header = newObject("QXTEST_EXPORTELEMENT");
    for (const char* c : {"Konto", "Name", "Kunden's Saldo", "Nr"})
      lang::objectGet(header, "aKinder").arr().items.push_back(element("caption", c));
    lang::objectSet(browser, "oKopfDaten", header);
    Value row = Value::newArray();
    for (const char* m : {"KUNDE->KONTO", "KUNDE->NAME", "STR(KUNDE->SALDO,10,2)", "STR(RECNO(),4)"})
      row.arr().items.push_back(element("cMacro", m));
    lang::objectSet(browser, "aObjZeilenSpalten", Value::array({row}));
    lang::objectSet(form, "aBrowser", Value::array({browser}));
  }
  void TearDown() override {
    lang::eval("KUNDE->(DBCLOSEAREA())");
    if (table::areaByAlias("EXCEL")) lang::eval("EXCEL->(DBCLOSEAREA())");
    setPublic("cp_datum", Value());
    ServiceTest::TearDown();
  }
  // The form's mask; the browser's own section is its second section.
  void maskText(const std::string& extra) {
    mask("[HAUPTMASKE]\n:Title= \"Kunden's Liste\"\n[BROWSER]\nEXCEL-FILTER= \"\"\n"
         "[BROWSER-DISPLAY-DATEN-KOPF]\nCAPTION= {{'\"Konto\"',8},{'\"Name\"',20},{'\"Saldo\"',12},{'\"Nr\"',-1}}\n" +
         extra);
    lang::objectSet(browser, "aProjINI", lang::objectGet(form, "aProjINI"));
  }
  std::string script() { return read("c/QX5/TEMP/ZWMSKExcel.SCR"); }
  // The exported work table's records, fields joined by "|".
  std::vector<std::string> sheet() {
    lang::eval("DBUSEAREA(.T., , 'C:\\QX5\\TEMP\\ZWMSKE007', 'EXCEL')");
    std::vector<std::string> out;
    for (lang::eval("EXCEL->(DBGOTOP())"); !lang::eval("EXCEL->(EOF())").isTrue(); lang::eval("EXCEL->(DBSKIP())")) {
      std::string r;
      for (int i = 1; i <= lang::eval("EXCEL->(FCOUNT())").asInt(); ++i) {
        Value v = lang::eval("EXCEL->(FIELDGET(" + std::to_string(i) + "))");
        r += (i > 1 ? "|" : "") + (v.isText() ? v.text() : gui::dumpValue(v));
      }
      out.push_back(r);
    }
    lang::eval("EXCEL->(DBCLOSEAREA())");
    return out;
  }
  Value browser;
};

TEST_F(ExcelExportTest, ColumnLettersAndLineMarkers) {
  struct Case {
    int n;
    const char* letters;
  } cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
  for (const Case& c : cases) EXPECT_EQ(ExcelSpalte(c.n), c.letters) << c.n;
  lang::eval("DBSELECTAREA('KUNDE')");
  EXPECT_EQ(ExcelDefZeile("A##+3:A##-1 ## ~x~CrLf"), "A6:A2 3 'x'\r\n");
}

TEST_F(ExcelExportTest, DerivedColumnsTakeTypeAndSizeFromTheFormattingCall) {
  maskText("");
  struct Case {
    const char* expr;
    const char* column;  // {type, length, decimals}; "" when dropped
  } cases[] = {
      {"STR(KUNDE->SALDO,10,2)", "{\"N\", 13, 2}"},
      {"STR(KUNDE->SALDO,10)", "{\"N\", 5, 0}"},
      {"DZ(KUNDE->SALDO)", "{\"N\", 21, 0}"},
      {"STR(ZWIPOS->(RECNO()),3)", "{\"C\", 20, 0}"},
      {"SUBSTR(KUNDE->NAME,1,3)", "{\"C\", 20, 0}"},
      {"KUNDE->NAME", "{\"C\", 20, 0}"},
  };
  for (const Case& c : cases) {
    Value row = Value::array({element("cMacro", c.expr)});
    lang::objectSet(browser, "aObjZeilenSpalten", Value::array({row}));
    Value header = newObject("QXTEST_EXPORTELEMENT");
    lang::objectGet(header, "aKinder").arr().items.push_back(element("caption", " Wert "));
    lang::objectSet(browser, "oKopfDaten", header);
    Value cols = exportColumns(form, "EXCELEXPORT", browser, "OHNEKOPF");
    ASSERT_EQ(cols.arr().items.size(), 1u) << c.expr;
    const Value& col = item(cols, 1);
    EXPECT_EQ(item(col, 2).text(), c.expr) << "the column keeps its own expression";
    EXPECT_EQ(gui::dumpValue(Value::array({item(col, 3), item(col, 4), item(col, 5)})), c.column) << c.expr;
  }
}

TEST_F(ExcelExportTest, HeaderAndFieldsAreMatchedByPosition) {
  maskText("");
  // Header widths: 8, 20, 12, -1 (dropped); a fifth caption has no field.
  Value header = lang::objectGet(browser, "oKopfDaten");
  lang::objectGet(header, "aKinder").arr().items.push_back(element("caption", "Zuviel"));
  Value cols = exportColumns(form, "EXCELEXPORT", browser, "BROWSER");
  EXPECT_EQ(gui::dumpValue(cols),
            "{{\"Konto\", \"KUNDE->KONTO\", \"C\", 8, 0}, {\"Name\", \"KUNDE->NAME\", \"C\", 20, 0}, "
            "{\"Kunden's Saldo\", \"STR(KUNDE->SALDO,10,2)\", \"N\", 13, 2}}");
  // A list given by the mask is taken as it stands.
  maskText("[EXCELEXPORT]\nSTRUKTUR= {{'Nr', 'KUNDE->KONTO', 'N', 6, 0}}\n");
  EXPECT_EQ(gui::dumpValue(exportColumns(form, "EXCELEXPORT", browser, "BROWSER")),
            "{{\"Nr\", \"KUNDE->KONTO\", \"N\", 6, 0}}");
}

TEST_F(ExcelExportTest, RowElementsGiveTheirExpressions) {
  Value joined = element("cMacro", "LeftSpace(KUNDE->KONTO,6)+LeftSpace(KUNDE->NAME,20)+LeftSpace(X,2)");
  EXPECT_EQ(gui::dumpValue(Projekt_Browser_ExcelExport_Pos(joined, false)),
            "{\"LeftSpace(KUNDE->KONTO,6)\", \"LeftSpace(KUNDE->NAME,20)\", \"LeftSpace(X,2)\"}");
  Value parent = element("cMacro", "\"\"");
  lang::objectGet(parent, "aKinder").arr().items.push_back(element("cMacro", "KUNDE->NAME"));
  lang::objectGet(parent, "aKinder").arr().items.push_back(element("cMacro", ""));
  EXPECT_EQ(gui::dumpValue(Projekt_Browser_ExcelExport_Pos(parent, false)), "{{NIL, \"KUNDE->NAME\"}}");
  EXPECT_EQ(gui::dumpValue(Projekt_Browser_ExcelExport_Pos(parent, true)), "{NIL, \"KUNDE->NAME\"}");
  EXPECT_EQ(gui::dumpValue(lang::eval("Projekt_Browser_ExcelExport_Pos('x', .f.)")), ".F.");
  // Case matters for the split.
  EXPECT_EQ(gui::dumpValue(Projekt_Browser_ExcelExport_Pos(element("cMacro", "LEFTSPACE(A,1)+LEFTSPACE(B,1)"), false)),
            "{{\"LEFTSPACE(A,1)+LEFTSPACE(B,1)\"}}");
}

TEST_F(ExcelExportTest, CellValuesFollowTheColumnType) {
  struct Case {
    const char* args;
    const char* value;
  } cases[] = {
      {"601, 'C'", "\"J\""},
      {"'515', 'C'", "\"N\""},
      {"'STOD(\"20260101\")', 'C'", "\"\""},
      {"'KUNDE->NAME', 'C'", "\"Schulz              \""},
      {"'KUNDE->SALDO', 'N'", "-3.25"},
      {"'NOTHING(KUNDE->SALDO, 10, 2)', 'N'", "-3.25"},
      {"{'KUNDE->KONTO', '\"/\"', '510', '12', {'\"a\"', '602'}}, 'C'", "\"10001 /JaN\""},
      {"'KUNDE->SALDO', 'C'", "\"\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gui::dumpValue(lang::eval(std::string("Projekt_Browser_ExcelExport_Feld(") + c.args + ")")), c.value)
        << c.args;
  }
}

TEST_F(ExcelExportTest, ExportWritesWorkTableAndScript) {
  maskText("[EXCELEXPORT]\nPOS= QXTEST_POS()\n");
  lang::objectSet(browser, "cFilter", Value("SALDO > 0"));
  static int posCalls;
  posCalls = 0;
  lang::registerFunction("QXTEST_POS", [](lang::Args&) { ++posCalls; return Value(); }, "QXTEST");
  dialogs::reset();
  EXPECT_EQ(lang::eval("Projekt_Browser_ExcelExport()").asInt(), 0);
  EXPECT_EQ(posCalls, 2);
  // The window's slot is free again once the export ended it.
  Value progress = fortschritt::letzteMini();
  EXPECT_EQ(lang::objectGet(progress, "nAnz2").asInt(), 3) << "a filtered record still counts";
  // Widths from the header definition: Konto 8, Name 20, Saldo 13 with 2.
  EXPECT_EQ(sheet(), (std::vector<std::string>{"        |                    |0", "        |                    |0",
                                                "10000   |Meier               |120.5",
                                                "10002   |Wagner              |7"}));
  const std::string date = lang::eval("DTOC(cp_datum)").text();
  const std::string title = std::string("Kunden") + static_cast<char>(239) + "s Liste";
  EXPECT_EQ(lines(script()), (std::vector<std::string>{
                                 "USE ZWMSKE007.DBF",
                                 "RANGE {'A1:C3','VALUE',''}",
                                 "RANGE {\"A1:C1\",\"MergeCells\",.t.}",
                                 "RANGE {\"A1\",\"HorizontalAlignment\",1}",
                                 "RANGE {\"A1\",\"VALUE\",\"" + title + "\"}",
                                 "RANGE {\"A1:C2\",\"FONT\",\"Bold\",.t.}",
                                 "RANGE {\"A1\",\"FONT\",\"Size\",16}",
                                 "RANGE {\"A2:C2\",\"MergeCells\",.t.}",
                                 "RANGE {\"A2\",\"HorizontalAlignment\",4}",
                                 "RANGE {\"A2\",\"VALUE\",\" " + date + "\"}",
                                 "RANGE {'A3','VALUE','Konto'}",
                                 "RANGE {'A3','FONT','Bold',.t.}",
                                 "RANGE {'B3','VALUE','Name'}",
                                 "RANGE {'B3','FONT','Bold',.t.}",
                                 "RANGE {'C3','VALUE','Kunden" + std::string(1, '\xEF') + "s Saldo'}",
                                 "RANGE {'C3','FONT','Bold',.t.}",
                                 "RANGE {\"C7\",\"Value\",'=SUMME(C4:C5)'}",
                                 "RANGE {\"C7\",\"FONT\",\"Bold\",.t.}",
                                 "RANGE {\"C7\",\"FONT\",\"Size\",12}",
                                 "DEFINIERE {\"C\",\"4\",\"8\",\"x.xx0,00\"}",
                                 "",
                                 "AUTOFIT {'A:C'}",
                             }));
  // The browser as before; the spreadsheet interpreter ran the script and
  // the clerk is told where the workbook lies.
  EXPECT_EQ(lang::eval("KUNDE->(RECNO())").asInt(), 2);
  EXPECT_EQ(lang::objectGet(browser, "cFilter").text(), "SALDO > 0");
  auto boxes = dialogs::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("ZWMSKExcel.XLSX"), std::string::npos) << boxes[0].text;
  EXPECT_FALSE(table::areaByAlias("EXCEL")) << "the work table is closed";
}

TEST_F(ExcelExportTest, MaskKeysShapeTheScript) {
  maskText("[EXCELEXPORT]\nSATZADD= 2\nKOPF= \"KOPFZEILE\"\nFUSS= \"RANGE {'A#S#','X'}\" + NewLine\n"
           "ZUSATZ= \"Z ##+1 #S#\"\n");
  // The browser's own section narrows the export.
  INISet(lang::objectGet(browser, "aProjINI"), Value("BROWSER"), "EXCEL-FILTER", Value("KONTO = '10001'"));
  EXPECT_EQ(lang::eval("Projekt_Browser_ExcelExport('EXCELEXPORT', 1, 'BROWSER', 'C:\\AUS.XLS')").asInt(), 0);
  EXPECT_EQ(sheet().size(), 5u);
  EXPECT_EQ(lines(script()), (std::vector<std::string>{
                                 "VISIBLE OFF ",
                                 "USE ZWMSKE007.DBF",
                                 "RANGE {'A1:C3','VALUE',''}",
                                 "KOPFZEILE",
                                 "RANGE {'A5','VALUE','Konto'}",
                                 "RANGE {'A5','FONT','Bold',.t.}",
                                 "RANGE {'B5','VALUE','Name'}",
                                 "RANGE {'B5','FONT','Bold',.t.}",
                                 "RANGE {'C5','VALUE','Kunden" + std::string(1, '\xEF') + "s Saldo'}",
                                 "RANGE {'C5','FONT','Bold',.t.}",
                                 "RANGE {'A6','X'}",
                                 "Z 6 #S#",
                                 "AUTOFIT {'A:C'}",
                                 "SAVEAS C:\\AUS.XLS",
                                 "QUIT",
                             }));
  EXPECT_EQ(lang::objectGet(browser, "cFilter").text(), "");
}

TEST_F(ExcelExportTest, RangeEndsAtTheEndOfTheTable) {
  maskText("");
  lang::objectSet(browser, "cBedingung", Value(".T."));
  EXPECT_EQ(Projekt_Browser_ExcelExport(Value(), Value(), Value(), Value()), 0);
  EXPECT_EQ(sheet().size(), 5u);
}

TEST_F(ExcelExportTest, CompanyLockRefusesTheExport) {
  maskText("");
  struct Case {
    const char* lock;
    std::size_t messages;
  } cases[] = {{"J", 1}, {"O", 0}};
  for (const Case& c : cases) {
    dialogs::reset();
    setPublic("aINIFirma", INIRead(std::string("[PARAMETER]\r\nEXCEL-EXPORT-SPERRE= \"") + c.lock + "\"\r\n"));
    EXPECT_EQ(Projekt_Browser_ExcelExport(Value(), Value(), Value(), Value()), 0);
    auto boxes = dialogs::messageBoxes();
    ASSERT_EQ(boxes.size(), c.messages) << c.lock;
    if (c.messages) {
      EXPECT_EQ(boxes[0].text, "Programmpunkt ist gesperrt ");
    }
    EXPECT_FALSE(has("c/QX5/TEMP/ZWMSKExcel.SCR")) << c.lock;
  }
}

TEST_F(ExcelExportTest, ClerksRightsRefuseTheExport) {
  maskText("");
  write("k/QX5/FIRMA1/QXUSER.SRR",
        "[SACHBEARBEITER]\r\nCheck= \"J\"\r\n[MASKE-X-P]\r\nQXSONDER.INI M= {{\"NO-EXCELEXPORT\",\"1\"}}\r\n");
  EXPECT_EQ(Projekt_Browser_ExcelExport(Value(), Value(), Value(), Value()), 0);
  auto boxes = dialogs::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Excelexport nicht m\x94glich.");
  EXPECT_FALSE(has("c/QX5/TEMP/ZWMSKExcel.SCR"));
}

TEST_F(ExcelExportTest, SecondTitleLineNamesTheCompany) {
  maskText("");
  lang::eval("DBCREATE('C:\\QX5\\TEMP\\SYSDAT', {{'FIRMA_NAME','C',30,0}})");
  lang::eval("DBUSEAREA(.T., , 'C:\\QX5\\TEMP\\SYSDAT', 'SYSDAT')");
  lang::eval("SYSDAT->(DBAPPEND()), SYSDAT->FIRMA_NAME := 'Muster GmbH'");
  Projekt_Browser_ExcelExport(Value(), Value(), Value(), Value());
  lang::eval("SYSDAT->(DBCLOSEAREA())");
  const std::string date = lang::eval("DTOC(cp_datum)").text();
  const auto l = lines(script());
  EXPECT_NE(std::find(l.begin(), l.end(), "RANGE {\"A2\",\"VALUE\",\"Muster GmbH " + date + "\"}"), l.end()) << script();
}

}  // namespace
}  // namespace qx::service::test
