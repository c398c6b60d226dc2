#include "basics/masken/pflege/befehle.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "basics/function/helpers/literal.h"
#include "basics/function/records/satz_testutil.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::pflege {
namespace {

class MvCommandFile : public qx::test::RecordTables {
 protected:
  void SetUp() override {
    RecordTables::SetUp();
    setPublic("cp_para", Value(""));
    setPublic("CP_FREMDSPRACHE", Value(0));
  }
  void TearDown() override {
    setPublic("cp_para", Value(""));
    setPublic("CP_FREMDSPRACHE", Value(0));
    RecordTables::TearDown();
  }
  // A file in the company's data folder, where command files are placed.
  void datei(const std::string& name, const std::string& text) { write("k/QX5/FIRMA1/" + name, text); }
  qx::test::PublicsKept kept_{{"cp_para", "CP_FREMDSPRACHE"}};
};

TEST(MvCommandFileName, BlanksBecomeUnderscoresOneEach) {
  EXPECT_EQ(BefehlsDateiName("KUNDE"), "QXKUNDE.MV");
  EXPECT_EQ(BefehlsDateiName("KST  STAMM "), "QXKST__STAMM_.MV");
}

TEST(MvCommandFileKeys, ConvKeyBothWays) {
  struct Fall {
    Value ein;
    Value aus;
  };
  const Fall faelle[] = {{Value(65657), Value("F10")}, {Value(65648), Value("F1")}, {Value(13), Value("")},
                         {Value(" F5 "), Value(65652)}, {Value("f5"), Value(0)},   {Value("F13"), Value(0)}};
  for (const auto& f : faelle) {
    const Value r = ConvKey(f.ein);
    if (f.aus.isText()) EXPECT_EQ(r.text(), f.aus.text()) << Array2Text(Value::array({f.ein}));
    else EXPECT_EQ(r.asInt(), f.aus.asInt()) << Array2Text(Value::array({f.ein}));
  }
}

// The language section overrides key by key; entries are padded to seven
// values and get the area; longer entries keep theirs; elements that are no
// entry are skipped, and so is a key whose value is no array.
TEST_F(MvCommandFile, LoadsFileWithLanguageSectionKeyByKey) {
  datei("QXKST_STAMM.MV",
        "[MV]\r\n"
        "TABREGISTER = {{\"Adresse\",\"A\",\"A\",1},;\r\n"
        "               {\"Notiz\",\"B\",\"B\",2}}\r\n"
        "BEFEHLE-1 = {{\"Weiter\",\"Vv\",\"V\",1,0,12,1},\"kein Eintrag\",{\"\",\"Z\",\"Z\"},"
        "{\"Acht\",\"W\",\"W\",2,0,12,1,99}}\r\n"
        "BEFEHLE-2 = \"kein Feld\"\r\n"
        "ABSPEICHERN = {{\"Speichern\",\"\",65657,1,0,12,1}}\r\n"
        "PUSHBUTTON-10 = {{\"Zehn\",\"T\",\"T\",1,0,5,1}}\r\n"
        "DRAGDROP = Import(aDatei)\r\n"
        "RECHTEMAUSMENU = {{\"eins\",\"QxKalender()\"}}\r\n"
        "[MV-E]\r\n"
        "TABREGISTER = {{\"Address\",\"A\",\"A\",1}}\r\n"
        "[SET]\r\n"
        "DISPLAYFOCUS = Auffrischen()\r\n");
  setPublic("CP_FREMDSPRACHE", Value(1));
  const GeladeneBefehle g = LadeBefehle("KST STAMM", "KST");
  EXPECT_EQ(g.nAnzahlTabRegister, 1);
  EXPECT_EQ(Array2Text(g.tabWerte),
            "{{\"Address\",\"A\",\"A\",1,0,0,0,10},{\"Weiter\",\"Vv\",\"V\",1,0,12,1,1},"
            "{\"Acht\",\"W\",\"W\",2,0,12,1,99,1},{\"Speichern\",\"\",65657,1,0,12,1,0},{\"Zehn\",\"T\",\"T\",1,0,5,1,30}}");
  EXPECT_EQ(g.dragDrop, "Import(aDatei)");
  EXPECT_EQ(g.displayFocus, "Auffrischen()");
  EXPECT_EQ(Array2Text(g.rechteMausMenu), "{{\"eins\",\"QxKalender()\"}}");

  setPublic("CP_FREMDSPRACHE", Value(0));
  const GeladeneBefehle deutsch = LadeBefehle("KST STAMM", "KST");
  EXPECT_EQ(deutsch.nAnzahlTabRegister, 2);
  EXPECT_EQ(Array2Text(deutsch.tabWerte.arr().items[1]), "{\"Notiz\",\"B\",\"B\",2,0,0,0,10}");
}

// Rows of the BEFEHL table in the order of its active order: key names
// converted when TCODE is "J", else the letters trimmed; XPOS is the row,
// YPOS the column.  The selected work area stays selected.
TEST_F(MvCommandFile, ReadsTheCommandTable) {
  EXPECT_TRUE(ReadBefehlausDBFDatei("KUNDE").arr().items.empty());  // no BEFEHL work area
  table::WorkArea& tab = makeTable("BEFEHLT",
                                   {{"BEFEHL", 'C', 10, 0}, {"CAPTION", 'C', 20, 0}, {"TCODE", 'C', 1, 0},
                                    {"TIN", 'C', 5, 0}, {"TOUT", 'C', 5, 0}, {"XPOS", 'N', 5, 1},
                                    {"YPOS", 'N', 5, 1}, {"BREITE", 'N', 5, 1}, {"HOEHE", 'N', 5, 1},
                                    {"ART", 'N', 3, 0}, {"FARBE", 'N', 3, 0}, {"SCHRIFT", 'C', 12, 0}},
                                   {"BEFEHL"}, "BEFEHL");
  fill(tab, {{Value("KUNDEN"), Value("Andere"), Value(""), Value("Q"), Value("Q")},
             {Value("KUNDE"), Value(" Weiter "), Value("N"), Value(" V "), Value("V"), Value(3.7), Value(2.2),
              Value(12.5), Value(1.0), Value(1), Value(4), Value("8.Arial")},
             {Value("KUNDE"), Value("Sichern"), Value("J"), Value("F9"), Value("F10"), Value(1.0), Value(0.0),
              Value(12.0), Value(1.0), Value(0), Value(0), Value("")}});
  makeTable("ANDERE", {{"X", 'C', 1, 0}});
  const Value r = ReadBefehlausDBFDatei("KUNDE");
  EXPECT_EQ(Array2Text(r), "{{\"Weiter\",\"V\",\"V\",3,2,12.5,1.0,1,\"8.Arial     \",4},"
                        "{\"Sichern\",65656,65657,1,0,12.0,1.0,0,\"            \",0}}");
  EXPECT_EQ(table::currentArea()->alias(), "ANDERE");
}

// Without a command file and without "MV=on" the table's rows are the
// entries as they are; with neither table rows nor file the application's
// hook gives them.
TEST_F(MvCommandFile, WithoutFileTableOrHookStandIn) {
  lang::registerFunction("MVBefehle_QXTESTPF",
                         [](lang::Args& a) {
                           return Value::array({Value::array({Value("Neu"), Value("N"), Value("N"), Value(1),
                                                              Value(0), Value(10), Value(1), Value(1)}),
                                                Value::array({Value(a[0].text()), Value("X"), Value("X"), Value(2),
                                                              Value(0), Value(10), Value(1), Value(1)})});
                         },
                         "QXTEST");
  const GeladeneBefehle g = LadeBefehle("KST", "QXTESTPF");
  EXPECT_EQ(g.nAnzahlTabRegister, 6);
  EXPECT_EQ(Array2Text(g.tabWerte), "{{\"Neu\",\"N\",\"N\",1,0,10,1,1},{\"KST\",\"X\",\"X\",2,0,10,1,1}}");
  EXPECT_TRUE(g.dragDrop.empty());
  EXPECT_TRUE(g.rechteMausMenu.isNil());
  EXPECT_FALSE(has("k/QX5/FIRMA1/QXKST.MV"));
}

// The written file lists its keys in the fixed order, each entry after the
// first on a continued line; a caption holding "},{" is written as it is
// and reads back unchanged.  Areas outside 0-10 and 21-29 are not written.
TEST_F(MvCommandFile, WriterRoundTripKeepsCaptionsAndOrder) {
  Value aTW = Value::array({
      Value::array({Value("Seite 2"), Value("P"), Value("\x04" "2"), Value(1), Value(0), Value(10), Value(1), Value(2)}),
      Value::array({Value("Reg"), Value("A"), Value("A"), Value(1), Value(0), Value(0), Value(0), Value(10)}),
      Value::array({Value("a},{b"), Value("V"), Value("V"), Value(1), Value(0), Value(10), Value(1), Value(1)}),
      Value::array({Value("Zurück"), Value("Z"), Value("Z"), Value(0), Value(0), Value(10), Value(1), Value(1)}),
      Value::array({Value("Speichern"), Value(""), Value(65657), Value(1), Value(0), Value(10), Value(1), Value(0)}),
      Value::array({Value("Knopf"), Value("K"), Value("K"), Value(1), Value(0), Value(5), Value(1), Value(21)}),
      Value::array({Value("Dreißig"), Value("D"), Value("D"), Value(1), Value(0), Value(5), Value(1), Value(30)}),
      Value::array({Value("Neun"), Value("9"), Value("9"), Value(1), Value(0), Value(5), Value(1), Value(9), Value("8.Arial"),
                    Value(3)}),
  });
  ASSERT_TRUE(WriteINIBefehle("QXRUND.MV", aTW));
  const std::string text = read("k/QX5/FIRMA1/QXRUND.MV");
  EXPECT_EQ(text.find("[MV]"), 0u) << text;
  const auto pos = [&](const char* k) { return text.find(k); };
  EXPECT_LT(pos("TABREGISTER"), pos("BEFEHLE-1"));
  EXPECT_LT(pos("BEFEHLE-1"), pos("BEFEHLE-2"));
  EXPECT_LT(pos("BEFEHLE-9"), pos("ABSPEICHERN"));
  EXPECT_LT(pos("ABSPEICHERN"), pos("PUSHBUTTON-1"));
  EXPECT_EQ(pos("Dreißig"), std::string::npos);
  EXPECT_NE(pos("\"V\",1,0,10,1},;\r\n               {\"Zurück\""), std::string::npos) << text;

  const GeladeneBefehle g = LadeBefehle("RUND", "RUND");
  EXPECT_EQ(g.nAnzahlTabRegister, 1);
  EXPECT_EQ(Array2Text(g.tabWerte),
            "{{\"Reg\",\"A\",\"A\",1,0,0,0,10},{\"a},{b\",\"V\",\"V\",1,0,10,1,1},{\"Zurück\",\"Z\",\"Z\",0,0,10,1,1},"
            "{\"Seite 2\",\"P\",\"\x04" "2\",1,0,10,1,2},{\"Speichern\",\"\",65657,1,0,10,1,0},"
            "{\"Knopf\",\"K\",\"K\",1,0,5,1,21}}");
}

// "MV=on" converts the hook's entries into a command file and this opening
// already has them (the file is read back); a file that cannot be written
// stops the opening with an error instead of a window without commands.
TEST_F(MvCommandFile, ConversionReadsTheWrittenFileBackAndStopsOnFailure) {
  lang::registerFunction("MVBefehle_QXTESTKONV",
                         [](lang::Args&) {
                           return Value::array({Value::array({Value("Weiter"), Value("V"), Value("V"), Value(1),
                                                              Value(0), Value(10), Value(1), Value(1)})});
                         },
                         "QXTEST");
  setPublic("cp_para", Value("TOOLTIP MV=on"));
  const GeladeneBefehle g = LadeBefehle("KONV", "QXTESTKONV");
  EXPECT_TRUE(has("k/QX5/FIRMA1/QXKONV.MV"));
  EXPECT_EQ(g.nAnzahlTabRegister, 0);
  EXPECT_EQ(Array2Text(g.tabWerte), "{{\"Weiter\",\"V\",\"V\",1,0,10,1,1}}");

  std::filesystem::create_directories(native("k/QX5/FIRMA1/QXSPERR.MV"));  // a folder in the file's place
  EXPECT_THROW(LadeBefehle("SPERR", "QXTESTKONV"), lang::RuntimeError);
}

}  // namespace
}  // namespace qx::pflege
