// A mask page's display area made by command texts through its class
// function: new builds the page of the demo mask from its records, create
// makes it on screen.
#include <gtest/gtest.h>

#include "basics/masken/classic/emaske_testutil.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::classic {
namespace {

using lang::Value;

class AreaByName : public test::DemoMask {};

TEST_F(AreaByName, NewWithNamePageAndParentBuildsThePage) {
  lang::declarePrivate("oFenster", fenster_->self());
  lang::declarePrivate("oBereich", Value());
  lang::eval("oBereich := MVEmask_AnzeigeBereich():new('EMASKDEMO', '1', oFenster)");
  auto bereich = std::dynamic_pointer_cast<MaskenBereich>(lang::eval("oBereich").object());
  ASSERT_TRUE(bereich);
  EXPECT_EQ(lang::eval("oBereich:cEingabeMaske").text(), "EMASKDEMO      ");
  EXPECT_EQ(lang::eval("oBereich:cSeite").text(), "1");
  EXPECT_EQ(lang::eval("oBereich:cParameter").text(), " ");
  EXPECT_EQ(lang::eval("len(oBereich:aHinterGrundText)").asInt(), 4);
  EXPECT_EQ(lang::eval("len(oBereich:aEingabeFeld)").asInt(), 5);  // four fields and a linked display
  EXPECT_EQ(lang::eval("len(oBereich:aPushButton)").asInt(), 0);  // no mask buttons unless asked
  // The area takes its parent's position and client size.
  int w = 0, h = 0;
  fenster_->clientSize(w, h);
  const gui::Rect r = bereich->rect(), f = fenster_->rect();
  EXPECT_EQ(r.x, f.x);
  EXPECT_EQ(r.y, f.y);
  EXPECT_EQ(r.w, w);
  EXPECT_EQ(r.h, h);
  EXPECT_NE(bereich->status(), 1);  // built, not yet created
  lang::eval("oBereich:create()");
  EXPECT_EQ(bereich->status(), 1);
  EXPECT_EQ(lang::eval("oBereich:aEingabeFeld[1]:status()").asInt(), 1);
}

TEST_F(AreaByName, ParametersGiveTheRunTextAliasAndButtons) {
  lang::declarePrivate("oFenster", fenster_->self());
  Value b = lang::eval("MVEmask_AnzeigeBereich():new('EMASKDEMO      ', '1', oFenster, 'ESC=on', 'mvdemo', .T.)");
  ASSERT_TRUE(b.isObject());
  EXPECT_EQ(lang::objectGet(b, "cParameter").text(), "ESC=on ");
  EXPECT_EQ(lang::objectGet(b, "cAlias").text(), "MVDEMO");
  EXPECT_EQ(lang::objectGet(b, "aPushButton").arr().items.size(), 2u);
}

// The field hooks are the area's methods by their names: the data link
// reads and stores the source it is given, the binders give blocks.
TEST_F(AreaByName, TheFieldHooksAreMethodsByTheirNames) {
  lang::declarePrivate("oFenster", fenster_->self());
  lang::declarePrivate("cQuelle", Value("Alt"));
  Value b = lang::eval("MVEmask_AnzeigeBereich():new('EMASKDEMO', '1', oFenster)");
  ASSERT_TRUE(b.isObject());
  lang::declarePrivate("oBereich", b);
  EXPECT_EQ(lang::eval("oBereich:LesenSpeichern(0, nil, 'cQuelle', 6, 0, '')").text(), "Alt");
  lang::eval("oBereich:LesenSpeichern(1, 'neu', 'cQuelle', 6, 0, '@!')");
  EXPECT_EQ(lang::eval("cQuelle").text(), "NEU   ");
  for (const char* binder : {"oBereich:_VorFeld('')", "oBereich:_NachFeld('', .F., '')", "oBereich:_KeyBoardSteuerung()",
                             "oBereich:_HandleDragDrop('cQuelle := 1')"})
    EXPECT_EQ(lang::eval(std::string("VALTYPE(") + binder + ")").text(), "B") << binder;
}

}  // namespace
}  // namespace qx::classic
