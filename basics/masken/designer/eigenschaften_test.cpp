// The designer's property window, run in its own form thread beside the
// designer (steps addressed to it by one of its fields, FRUBRIK): reading
// and storing the focused element's keys, the position check, Cancel,
// Save with its key order and protected lines, the read-only rows, the
// ending of both threads, and masks that cannot be read or written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "basics/function/ini/ini.h"
#include "basics/masken/designer/designer.h"
#include "basics/masken/designer/designer_testutil.h"
#include "platform/lang/registry.h"

namespace qx::designer::test {
namespace {

using lang::Value;

const char* const kKopf = R"(// a mask with a protected address line
[HAUPTMASKE]
POSSIZE     = {{0,0},{600,400},"/D"}
[KOPF]
OBJEKT      = "STATIC"
POSSIZE     = {{10,10},{100,20},"/O/D"}
CAPTION     = "Alt"
//=off
URL         = "http://example.org"
//=on
[FUSS]
OBJEKT      = "STATIC"
POSSIZE     = {{10,50},{100,20},"/O/D"}
)";

class DesignerProperties : public Designer {
 protected:
  void SetUp() override {
    Designer::SetUp();
    writeMask("KOPF.MSK", kKopf);
    kept_ = std::make_unique<qx::test::PublicsKept>(std::vector<std::string>{"oDsgThread"});
    setPublic("oDsgThread", Value());
  }
  void TearDown() override {
    kept_.reset();
    Designer::TearDown();
  }
  static Value noteProps(const std::string& expr) { return inProps("cSeen := cSeen + " + expr + " + ' '"); }
  static Value store(const std::string& key, const std::string& value) {
    return inProps("Puffer := " + value + ", Desg_GetWert('" + key + "'), Puffer := NIL");
  }
  // Runs the designer; the last steps give the designer window its input
  // back and end it.
  std::string design(const std::string& file, std::vector<Value> steps, bool messageFirst = false) {
    // A message at the start waits for its Enter before the windows open.
    if (messageFirst) steps.insert(steps.begin(), Value(13));
    steps.push_back(Value::array({Value("WAIT"), Value(50)}));
    steps.push_back(inDesigner("oDsgThread := oEinstellungen"));
    return run(file, steps);
  }
  std::string file(const std::string& name) { return os::test::readFile(native("c/QX5/PROG/" + name)); }
  std::unique_ptr<qx::test::PublicsKept> kept_;
};

QX_FUNCTION(DsgSaveTo) {
  if (SessionRef s = sessionOf(lang::getVariable("oProjekt"))) s->saveFile = args[0].text();
  return Value();
}

TEST_F(DesignerProperties, ReadsAndStoresTheFocusedElementsKeysAndSavesThemInKeyOrder) {
  os::test::inFreshProcess([&] {
    const std::string before = file("KOPF.MSK");
    const std::string seen = design("'KOPF.MSK'", {
        noteProps("Desg_GetWert('Rubrik') + '|' + Desg_GetWert('CAPTION') + '|' + Desg_GetWert('Pixel') + '|' + "
                  "Desg_GetWert('OBJEKT') + '|' + Desg_GetWert('Raster') + '|' + Desg_GetWert('URL')"),
        // Read-only rows are never stored as keys.
        store("OBJEKT", "'\"DIALOG\"'"), store("Rubrik", "'X'"), store("Pixel", "'/A'"), store("Font", "'F'"),
        // A stored caption, a position of two elements (legal) and Refresh:
        // no message, the designer rebuilds the element's area.
        store("CAPTION", "'\"Neu\"'"), store("POSSIZE", "'{{10,10},{120,20}}'"), inProps("Desg_GetWert('Refresh')"),
        Value::array({Value("WAIT"), Value(20)}),
        note("INIFindOhne(aDesignINI, 'KOPF', 'OBJEKT') + '|' + INIFindOhne(aDesignINI, 'KOPF', 'RUBRIK') + '|' + "
             "DsgPlace('KOPF') + '|' + oFocus:cRubrik + '|' + oFocus:oStatic:caption"),
        // Raster keeps the position and writes it as a literal.
        store("Raster", "'/O/D'"), noteProps("Desg_GetWert('Raster')"),
        inProps("Desg_GetWert('Save')"),
    });
    EXPECT_EQ(seen,
              "KOPF|\"Alt\"|/O/D|STATIC|/O/D|\"http://example.org\" "
              "\"STATIC\"||80,131,712,336|KOPF|Neu "
              "/O/D ")
        << errorLog();
    const std::string after = file("KOPF.MSK");
    // The stored section in key order, the other sections as they were,
    // the protected line between its markers, so that it reads back whole.
    auto lines = [](const Value& ini, const char* section) {
      std::vector<std::string> out;
      for (const Value& sec : ini.arr().items)
        if (sec.arr().items[0].text() == section)
          for (std::size_t k = 1; k < sec.arr().items.size(); ++k) out.push_back(sec.arr().items[k].text());
      return out;
    };
    const Value back = INIRead(after), old = INIRead(before);
    EXPECT_EQ(lines(back, "KOPF"), (std::vector<std::string>{"OBJEKT  = \"STATIC\"", "POSSIZE = {{10,10},{120,20},\"/O/D\"}",
                                                            "URL     = \"http://example.org\"", "CAPTION = \"Neu\""}));
    EXPECT_EQ(lines(back, "FUSS"), lines(old, "FUSS"));
    EXPECT_EQ(lines(back, "HAUPTMASKE"), lines(old, "HAUPTMASKE"));
    EXPECT_NE(after.find("//=off\r\nURL     = \"http://example.org\"\r\n//=on\r\n"), std::string::npos) << after;
    // Both windows are gone and the property thread has ended.
    ASSERT_TRUE(lang::getVariable("oDsgThread").isObject());
    EXPECT_FALSE(lang::eval("oDsgThread:active").isTrue());
    EXPECT_EQ(gui::driver::dump().find("Eigenschaften"), std::string::npos);
    EXPECT_EQ(gui::driver::dump().find("Formular-Designer"), std::string::npos);
  });
}

TEST_F(DesignerProperties, ABadPositionIsRestoredFromTheMaskAsReadAndCancelDropsTheEdits) {
  os::test::inFreshProcess([&] {
    const std::string before = file("KOPF.MSK");
    const std::string seen = design("'KOPF.MSK'", {
        note("IIF(oProjekt:cargo[2] == aDesignINI, 'ein Feld', 'zwei')"),
        store("POSSIZE", "'{{10,10},120}'"), inProps("Desg_GetWert('Refresh')"), Value(13),
        noteProps("Desg_GetWert('POSSIZE')"),
        // A store, then Cancel: the designer reads the file again into the
        // same array, so a store through the reference the property window
        // held lands in the designer's mask.
        store("CAPTION", "'\"Weg\"'"), inProps("aGehalten := oThread:oAufruf:cargo[2], Desg_GetWert('Cancel')"),
        Value::array({Value("WAIT"), Value(20)}),
        note("INIFindOhne(aDesignINI, 'KOPF', 'CAPTION')"),
        inProps("INISetOhne(aGehalten, 'KOPF', 'NACHHER', '1')"),
        note("INIFindOhne(aDesignINI, 'KOPF', 'NACHHER')"),
    });
    EXPECT_EQ(seen, "ein Feld {{10,10},{100,20},\"/O/D\"} \"Alt\" 1 ") << errorLog();
    bool warned = false;
    const Value log = lang::eval("GuiTestLog()");
    for (const Value& t : log.arr().items)
      if (t.isText() && t.text().find("KOPF/PosSize Falsche {{10,10},120}") != std::string::npos) warned = true;
    EXPECT_TRUE(warned);
    EXPECT_EQ(file("KOPF.MSK"), before);
  });
}

TEST_F(DesignerProperties, MasksThatCannotBeReadOrWrittenAreNeverOverwritten) {
  os::test::inFreshProcess([&] {
    // A line the reader cannot take: a message names it, Save refuses.
    writeMask("KAPUTT.MSK", "[HAUPTMASKE]\nPOSSIZE = {{0,0},{600,400},\"/D\"}\n[KOPF\nOBJEKT = \"STATIC\"\n"
                            "[FUSS]\nOBJEKT = \"STATIC\"\n");
    const std::string broken = file("KAPUTT.MSK");
    design("'KAPUTT.MSK'", {inProps("Desg_GetWert('Save')"), Value(13)}, true);
    EXPECT_EQ(file("KAPUTT.MSK"), broken);
    // A read-only file opens for viewing; Save says it cannot write.
    const std::string path = native("c/QX5/PROG/KOPF.MSK");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    const std::string before = file("KOPF.MSK");
    design("'KOPF.MSK'", {note("DsgTree(oMaske)"), inProps("Desg_GetWert('Save')"), Value(13)});
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    EXPECT_EQ(file("KOPF.MSK"), before);
    // A save file that cannot be written: the message, nothing half written.
    design("'KOPF.MSK'", {inDesigner("DsgSaveTo('C:\\QX5\\FEHLT\\KOPF.MSK')"),
                          inProps("Desg_GetWert('Save')"), Value(13)});
    EXPECT_FALSE(std::filesystem::exists(native("c/QX5/FEHLT")));
    std::vector<std::string> shown;
    const Value log = lang::eval("GuiTestLog()");
    for (const Value& t : log.arr().items)
      if (t.isText()) shown.push_back(t.text());
    auto has = [&](const std::string& s) {
      for (const auto& t : shown)
        if (t.find(s) != std::string::npos) return true;
      return false;
    };
    EXPECT_TRUE(has("Maske KAPUTT.MSK: Zeile 3 nicht lesbar: [KOPF")) << testing::PrintToString(shown);
    EXPECT_TRUE(has("Maske KAPUTT.MSK kann nicht gespeichert werden: Zeile 3 nicht lesbar"));
    EXPECT_TRUE(has("Maske KOPF.MSK kann nicht gespeichert werden: schreibgeschuetzt"));
    EXPECT_TRUE(has("konnte nicht geschrieben werden"));
  });
}

TEST_F(DesignerProperties, AMaskWithNothingToShowHasNoFocusAndEmptyValues) {
  os::test::inFreshProcess([&] {
    writeMask("LEER.MSK", "[HAUPTMASKE]\nPOSSIZE = {{0,0},{600,400},\"/D\"}\n[LISTE]\nOBJEKT = \"LISTBOX\"\n");
    const std::string seen = design("'LEER.MSK'", {
        note("ValType(oFocus) + '|' + ValType(oProjekt:cargo)"),
        noteProps("'[' + Desg_GetWert('Rubrik') + '|' + Desg_GetWert('POSSIZE') + ']'"),
        store("CAPTION", "'\"X\"'"),
        inDesigner("Desg_Maske_Refresh(5, .T.)"),
        note("ValType(oFocus) + '|' + STR(LEN(aDesignINI), 1) + '|' + STR(LEN(aDesignINI[2]), 1)"),
    });
    EXPECT_EQ(seen, "U|U [|] U|2|2 ") << errorLog();
  });
}

TEST_F(DesignerProperties, ACaptionTypedIntoItsFieldIsStoredAndShownInTheBox) {
  os::test::inFreshProcess([&] {
    const std::string seen = design("'KOPF.MSK'", {
        Value::array({Value("CLICK"), Value("FCAPTION")}), Value("\"Neu\""), Value(13),
        Value::array({Value("WAIT"), Value(20)}),
        note("INIFindOhne(aDesignINI, 'KOPF', 'CAPTION') + '|' + oFocus:cRubrik + '|' + oFocus:oStatic:caption"),
    });
    EXPECT_EQ(seen, "\"Neu\"|KOPF|Neu ") << errorLog();
  });
}

}  // namespace
}  // namespace qx::designer::test
