// Entry masks changed in the mask designer and run again: the records the
// designer writes are the mask the runner builds.
#include <gtest/gtest.h>

#include "basics/masken/classic/emaske.h"
#include "basics/masken/menues/designer.h"
#include "basics/masken/menues/maskensatz.h"
#include "basics/masken/menues/menues_testutil.h"
#include "platform/gui/driver.h"
#include "platform/gui/window.h"
#include "platform/lang/format.h"
#include "platform/lang/vars.h"

namespace qx::classic {
namespace {

using lang::Value;
namespace key = gui::key;

constexpr int kAltF1 = key::kAlt + key::kF1;
constexpr int kF10 = key::kF1 + 9;

Value taste(int k) { return Value(static_cast<double>(k)); }
Value eval(const char* text) { return Value::array({Value("EVAL"), Value(text)}); }

// The mask ADRESSE (a text and a field on cName), the painter's menu for
// entry masks and the designer's stored form for a field's attributes.
class DesignerUndMaske : public menues::test::MenuFenster {
 protected:
  void SetUp() override {
    MenuFenster::SetUp();
    MaskenFensterRegistrieren();
    gruppe_ = std::make_unique<qx::test::PublicsKept>(std::vector<std::string>{"CP_SBGruppe", "cp_para"});
    setPublic("cp_datum", Value("18.12.2026"));
    setPublic("cp_para", Value("MENUGEN=on"));
    setPublic("CP_SBGruppe", Value("A"));
    menu({.art = "E", .fart = "I", .menu = "ADRESSE", .eingabe = " 10", .ausgabe = " 60", .x = 2, .y = 5});
    menu({.art = "E", .fart = "T", .menu = "ADRESSE", .pos = "  1", .text = "'Name'", .flg = 5, .x = 1, .y = 2});
    menu({.art = "E", .fart = "M", .menu = "ADRESSE", .pos = "  1", .text = "'OK'", .eingabe = "=-9", .ausgabe = "=-9",
          .flg = 4, .x = 6, .y = 3});
    emask({.emask = "ADRESSE", .pos = "  1", .name = "cName", .flg = 10, .x = 1, .y = 10});
    menu({.fart = "I", .menu = "SETUP  EMASK", .eingabe = " 10", .ausgabe = " 70", .x = 5, .y = 10});
    int i = 0;
    for (const char* wahl : {"T", "P"})
      menu({.fart = "P", .menu = "SETUP  EMASK", .pos = std::string(2, ' ') + std::to_string(++i),
            .text = std::string("'") + wahl + "'", .eingabe = wahl, .ausgabe = wahl, .flg = 3, .x = 1, .y = 4.0 * i});
    menu({.art = "E", .fart = "I", .menu = "SETUP FELD E", .eingabe = " 10", .ausgabe = " 70", .x = 2, .y = 5});
    menu({.art = "E", .fart = "M", .menu = "SETUP FELD E", .pos = "  1", .text = "'OK'", .eingabe = "=-9",
          .ausgabe = "=-9", .flg = 4, .x = 5, .y = 3});
    emask({.emask = "SETUP FELD E", .pos = "  1", .name = "EMASKCOPY->NAME", .flg = 20, .x = 1, .y = 10});
    lang::declarePrivate("cName", Value("Meier     "));
    lang::declarePrivate("cOrt", Value("          "));
    lang::declarePrivate("aVorher", Value());
    lang::declarePrivate("aNachher", Value());
  }
  void TearDown() override {
    gruppe_.reset();
    MenuFenster::TearDown();
  }
  static std::string wert(const char* name) { return textutil::trim(lang::getVariable(name).text()); }
  static void keinFensterMehr() {
    for (const gui::PartRef& w : gui::desktop()->childList()) ADD_FAILURE() << "left open: " << w->className();
  }

  std::unique_ptr<qx::test::PublicsKept> gruppe_;
};

// Alt+F12 in a running mask opens the designer on it; afterwards the mask is
// built again from the changed records and the entry goes on in it.
TEST_F(DesignerUndMaske, AltF12RebuildsTheRunningMaskFromTheChangedRecords) {
  const char* lage =
      "{oQXHaupt:aHinterGrundText[1]:currentPos(), oQXHaupt:aEingabeFeld[1]:currentPos(), "
      "oQXHaupt:aEingabeFeld[1]:editBuffer, oQXHaupt:aPushButton[1][1]:caption, oQXHaupt}";
  std::vector<Value> s = {eval((std::string("aVorher := ") + lage).c_str()), taste(kAltF1 + 11),
                          // the text one row down, the field two columns right
                          Value("t"), taste(kAltF1 + 2), taste(key::kDown), taste(27), taste(27), Value("p"),
                          taste(kAltF1 + 2), taste(key::kRight), taste(key::kRight), taste(27), taste(27), taste(27),
                          eval((std::string("aNachher := ") + lage).c_str()), Value("Schulz"), taste(kF10)};
  gui::driver::script(Value::array(s));
  EXPECT_EQ(lang::callFunction("QXEMASK", {Value("ADRESSE")}).asInt(), 0);

  const auto& vorher = lang::getVariable("aVorher").arr().items;
  const auto& nachher = lang::getVariable("aNachher").arr().items;
  ASSERT_EQ(nachher.size(), 5u) << "the script did not reach the rebuilt mask";
  // Cells of 8 x 16 pixels: one row lower, two columns further right.
  EXPECT_EQ(gui::dumpValue(vorher[0]), "{21, 131}");
  EXPECT_EQ(gui::dumpValue(nachher[0]), "{21, 115}");
  EXPECT_EQ(gui::dumpValue(vorher[1]), "{85, 131}");
  EXPECT_EQ(gui::dumpValue(nachher[1]), "{101, 131}");
  EXPECT_EQ(nachher[2].text(), "Meier") << "the rebuilt field shows the value";
  EXPECT_EQ(nachher[3].text(), "OK") << "with its buttons";
  EXPECT_NE(vorher[4].object().get(), nachher[4].object().get()) << "a new area stands for the mask";
  // The entry went on in the new mask and F10 ended it there.
  EXPECT_EQ(lang::getVariable("cName").text(), "Schulz    ");
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), -9);
  EXPECT_TRUE(lang::getVariable("oQXHaupt").isNil());
  keinFensterMehr();
  const std::vector<menues::EmaskSatz> felder = menues::EmaskSaetze("ADRESSE");
  ASSERT_EQ(felder.size(), 1u);
  EXPECT_EQ(felder[0].y, 12);
}

// A field made in the designer (a copy of another, named in the designer's
// own entry form, which the runner shows) is an entry field of the mask the
// next time it runs: typed values are stored into its variable.
TEST_F(DesignerUndMaske, AFieldMadeInTheDesignerTakesEntries) {
  // The copy's name typed over in the form ("cName" becomes "cOrt "), F10
  // keeps it; Esc leaves the choice of fields and the painter.
  gui::driver::script(Value::array({Value("p"), taste(kAltF1), Value("cOrt "), taste(kF10), taste(27), taste(27)}));
  EXPECT_EQ(menues::MENUGEN("E", "ADRESSE", "1"), 0);
  const std::vector<menues::EmaskSatz> felder = menues::EmaskSaetze("ADRESSE");
  ASSERT_EQ(felder.size(), 2u);
  EXPECT_EQ(textutil::trim(felder[0].name), "cName");
  EXPECT_EQ(textutil::trim(felder[1].name), "cOrt") << "the copy follows its original";
  EXPECT_EQ(felder[1].x, 2) << "the copy stands one row lower";
  keinFensterMehr();

  gui::driver::script(Value::array({Value("Schulz"), taste(key::kEnter), Value("Berlin"), taste(kF10)}));
  EXPECT_EQ(lang::callFunction("QXEMASK", {Value("ADRESSE")}).asInt(), 0);
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), -9);
  EXPECT_EQ(wert("cName"), "Schulz");
  EXPECT_EQ(wert("cOrt"), "Berlin");
  keinFensterMehr();
}

}  // namespace
}  // namespace qx::classic
