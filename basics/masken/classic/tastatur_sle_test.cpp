#include "basics/masken/classic/tastatur_sle.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dateitest_util.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/window.h"
#include "platform/lang/vars.h"

namespace qx::classic {
namespace {

using gui::test::make;
using gui::test::xy;
using lang::Value;

class EntryPart : public qx::test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    std::filesystem::create_directories(tmp_ / "c/QX5/TEMP");
    setPublic("n_lkey", Value(0.0));
    setPublic("CP_INSERT", Value(false));
  }
  void TearDown() override {
    setPublic("n_lkey", Value());
    setPublic("CP_INSERT", Value());
    Installation::TearDown();
  }
};

// The posted keys come back through the handler as the part's queue gives
// them: a marked range overwritten in overwrite mode toggles insert mode on
// and off again, with the marker file written and removed.
TEST_F(EntryPart, KeysEditThePartAndPostedKeysComeBackInOrder) {
  auto dlg = make<gui::Dialog>("GuiDialog", {}, xy(100, 100), xy(300, 200));
  dlg->create();
  XbpGetRegistrieren();
  auto sle = make<gui::Sle>("xbpGET", dlg->drawingArea()->self(), xy(10, 100), xy(120, 20));
  ASSERT_TRUE(sle);
  EXPECT_EQ(sle->className(), "xbpGET");
  sle->create();
  sle->setEditBuffer("abcdefgh");
  sle->setMarked(2, 5);
  const TastenKontext k = TastenKontextBauen("@!", 8, "cName", 0, "", false, false);
  EditFeld feld;
  TastenBereich bereich;
  std::vector<bool> marker;
  sle->setSlot(gui::Slot::Keyboard, Value(lang::makeBlock([&](lang::Args& a) {
    TasteAnFeld(*sle, static_cast<int>(a[0].asInt()), k, feld, bereich);
    marker.push_back(Qxfile("C:\\QX5\\TEMP\\QXINSERT.ON"));
    return Value();
  })));
  TasteAnFeld(*sle, 'x', k, feld, bereich);
  gui::test::drain();
  EXPECT_EQ(sle->editBuffer(), "aXefgh  ");
  EXPECT_EQ(marker, (std::vector<bool>{true, true, false}));
  EXPECT_FALSE(lang::getVariable("CP_INSERT").logical());

  bereich.elementAnzahl = 2;
  const TastenErgebnis r = TasteAnFeld(*sle, gui::key::kEnter, k, feld, bereich);
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 13);
  EXPECT_EQ(r.fokusNummer, 2);
}

// Typed fast, a word lands in the queue before the first letter is handled:
// the letter typed over the marked text, handled once more after the text
// went, still comes before the letters queued behind it.  In overwrite and
// in insert mode, over the whole text and over a part of it.
TEST_F(EntryPart, TypingOverAMarkedTextKeepsTheOrderOfQueuedKeys) {
  struct Fall {
    bool einfuegen;
    int von, bis;
    const char* danach;
  };
  const Fall faelle[] = {
      {false, 1, 11, "Potsdam   "},
      {true, 1, 11, "Potsdam   "},
      {false, 1, 4, "Potsdam   "},  // "Ber" marked: the rest is overwritten
      {true, 4, 7, "BerPotsdam"},
  };
  XbpGetRegistrieren();
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.danach);
    auto dlg = make<gui::Dialog>("GuiDialog", {}, xy(100, 100), xy(300, 200));
    dlg->create();
    auto sle = make<gui::Sle>("xbpGET", dlg->drawingArea()->self(), xy(10, 100), xy(120, 20));
    sle->create();
    sle->setEditBuffer("Berlin    ");
    sle->setMarked(f.von, f.bis);
    const TastenKontext k = TastenKontextBauen("", 10, "cOrt", 0, "", false, false);
    EditFeld feld;
    TastenBereich bereich;
    bereich.insertModus = f.einfuegen;
    sle->setSlot(gui::Slot::Keyboard, Value(lang::makeBlock([&](lang::Args& a) {
      TasteAnFeld(*sle, static_cast<int>(a[0].asInt()), k, feld, bereich);
      return Value();
    })));
    for (char c : std::string("Potsdam")) sle->post(gui::ev::kKeyboard, Value(static_cast<int>(c)));
    gui::test::drain();
    EXPECT_EQ(sle->editBuffer(), f.danach);
    EXPECT_EQ(bereich.insertModus, f.einfuegen);
    dlg->destroy();
  }
}

TEST_F(EntryPart, CutAndPasteGoThroughTheClipboard) {
  auto sle = make<gui::Sle>("GuiSle", {}, xy(10, 100), xy(120, 20));
  sle->setEditBuffer("Meier");
  sle->setMarked(1, 4);
  const TastenKontext k = TastenKontextBauen("", 10, "cName", 0, "", false, false);
  EditFeld feld;
  TastenBereich bereich;
  TasteAnFeld(*sle, gui::key::kCtrlC, k, feld, bereich);
  EXPECT_EQ(gui::clipboardText(), "Mei");
  sle->setMarked(6, 6);
  TasteAnFeld(*sle, gui::key::kCtrlV, k, feld, bereich);
  EXPECT_EQ(sle->editBuffer(), "MeierMei");
  gui::setClipboardText("");
}

}  // namespace
}  // namespace qx::classic
