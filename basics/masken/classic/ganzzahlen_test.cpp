// Numbers the classic mask area makes from key codes, counts and mask codes
// are whole numbers without decimals: STR() of them gives no ".00", so code
// that builds key texts or literals from them gets what it expects.
#include <gtest/gtest.h>

#include "basics/masken/classic/bereich.h"
#include "basics/masken/classic/bereich_testutil.h"
#include "basics/masken/classic/farbe.h"
#include "platform/lang/format.h"

namespace qx::classic {
namespace {

using gui::test::xy;
using lang::Value;

class WholeNumbers : public test::MaskArea {
 protected:
  void SetUp() override {
    MaskArea::SetUp();
    bereich_->destroy();
    bereich_ = gui::test::make<MaskenBereich>("MVEmask_AnzeigeBereich", fenster_->drawingArea()->self(), xy(0, 0),
                                              xy(600, 400));
    Zellen z;
    z.breite = 8;
    z.hoehe = 16;
    z.zeilen = 23.3;
    z.breiteSchrift = "12.Courier";
    bereich_->aufbauBeginnen("KUNDE", "1", " ", "kunde", z);
  }
  // STR() of a value, as the runtime gives it.
  static std::string str(const Value& v) { return lang::numberToText(v); }
};

TEST_F(WholeNumbers, IndexLabelsSideButtonNumbersAndRecordNumbers) {
  bereich_->TextAufbauen(MenueSatz{"'Konto'", "I=03 05", "", 6, 9, 2, 0, 101});
  const auto& index = bereich_->aIndex.arr().items;
  ASSERT_EQ(index.size(), 3u);
  EXPECT_EQ(str(index[0].arr().items[0]), "         0");  // the gaps before
  EXPECT_EQ(str(index[2].arr().items[0]), "         1");  // text number
  EXPECT_EQ(str(index[2].arr().items[1]), "         5");
  const gui::PartRef text = gui::partOf(bereich_->aHinterGrundText.arr().items[0]);
  EXPECT_EQ(str(text->var("nMenuSatzNr")), "       101");

  lang::declarePrivate("cKonto", Value(""));
  FeldSatz s;
  s.name = "cKonto";
  s.flg = 4;
  s.x = 5;
  s.y = 1;
  s.upr_vor = "F7ON() F8ON()";
  bereich_->FeldAufbauen(s, " ");
  const gui::PartRef feld = bereich_->element(1);
  EXPECT_EQ(str(feld->var("NrF7PushButton")), "         1");
  EXPECT_EQ(str(feld->var("NrF8PushButton")), "         2");
  const gui::PartRef knopf = gui::partOf(bereich_->aF7PushButton.arr().items[0]);
  EXPECT_EQ(str(knopf->var("nTaste")), "        -6");
}

TEST_F(WholeNumbers, ColourNumbersOfMaskCodes) {
  EXPECT_EQ(lang::eval("STR(Emask_HFarbe('F=02'))").text(), "         5");
  EXPECT_EQ(lang::eval("STR(Emask_HFarbe('F=02', .T.))").text(), str(Value(Emask_HFarbe("F=02", true))));
}

TEST_F(WholeNumbers, TheSideButtonsKeyInN_lkey) {
  feld("cKonto", Value("alt"));
  lang::declarePrivate("cGesehen", Value(""));
  bereich_->F7PushButton("(cGesehen := STR(n_lkey) + '|' + STR(ms_button), 0)", "", 1, false, -6);
  gui::test::drain();
  EXPECT_EQ(lang::getVariable("cGesehen").text(), "        -6|         3");
  EXPECT_EQ(str(lang::getVariable("n_lkey")), "         0");
}

}  // namespace
}  // namespace qx::classic
