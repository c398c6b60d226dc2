#include "basics/masken/pflege/suche.h"

#include <gtest/gtest.h>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/records/satz_testutil.h"
#include "basics/masken/classic/tastatur_sle.h"
#include "basics/masken/pflege/menue.h"
#include "platform/gui/controls.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/window.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::pflege {
namespace {

struct Offen : lang::Object {};

class MvSearch : public qx::test::RecordTables {
 protected:
  void SetUp() override {
    RecordTables::SetUp();
    dialogs::installHeadless();
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("MV_DNAME", Value("KUNDE"));
    lang::declarePrivate("cFunctSuche", Value(""));
    setPublic("n_lkey", Value(0));
    kunde_ = &makeTable("KUNDE", {{"NR", 'C', 5, 0}}, {"NR"});
    std::vector<std::vector<Value>> zeilen;
    for (int i = 1; i <= 20; ++i) zeilen.push_back({Value("K" + std::to_string(100 + i))});
    fill(*kunde_, zeilen);
    kunde_->goTo(5);
  }
  void TearDown() override {
    for (const gui::PartRef& w : gui::desktop()->childList()) w->destroy();
    gui::GuiThread::current().setFocus(nullptr);
    scope_.reset();
    RecordTables::TearDown();
  }
  qx::test::PublicsKept kept_{{"n_lkey", "oQXHaupt"}};
  std::unique_ptr<lang::PrivateScope> scope_;
  table::WorkArea* kunde_ = nullptr;
};

// The field check: the code it gives, where the work area stands and
// whether "EOF" was shown.
TEST_F(MvSearch, FieldCheckSeeksAndAnswers) {
  struct Fall {
    int nPara;
    Value wert;
    const char* vorne;
    const char* funktion;
    long long nLkey;
    int code;
    std::uint32_t satz;
    bool eof;
  };
  const Fall faelle[] = {
      {1, Value("K112"), "", "", 0, 9, 12, false},     // found: the mask ends
      {1, Value("112  "), "K", "", 0, 9, 12, false},   // the text in front, trailing blanks cut
      {1, Value("K999"), "", "", 0, 2, 5, true},       // not found: back to the record, stay
      {0, Value("17"), "", "", 0, 9, 17, false},       // record number
      {0, Value("25"), "", "", 0, 9, 5, true},         // beyond the table: message, record kept
      {1, Value("     "), "", "", 0, 0, 5, false},     // empty: stay without searching
      {1, Value("K112"), "", "", 27, 9, 5, false},     // Esc
      {1, Value("K112"), "", "", 5, 0, 5, false},      // left backwards: not searched
      {1, Value("K112"), "", "Suche()", 0, 9, 5, false},  // a command text: left to the caller
  };
  for (const auto& f : faelle) {
    kunde_->goTo(5);
    dialogs::reset();
    setPublic("n_lkey", Value(f.nLkey));
    EXPECT_EQ(NR_MVSUCHE(f.nPara, f.wert, f.vorne, f.funktion), f.code) << Variable2Text(f.wert);
    EXPECT_EQ(kunde_->recno(), f.satz) << Variable2Text(f.wert);
    EXPECT_EQ(dialogs::menuMasks().size(), f.eof ? 1u : 0u) << Variable2Text(f.wert);
  }
  EXPECT_EQ(lang::getVariable("cFunctSuche").text(), "Suche()");
  setPublic("n_lkey", Value(5));
  NR_MVSUCHE(1, Value("K112"));
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 0);  // leaving backwards is used up
}

// Leaving by a button captioned Abbruch ends the mask without the message.
TEST_F(MvSearch, CancelButtonSkipsTheMessage) {
  auto dlg = gui::newOf<gui::Dialog>("GuiDialog");
  lang::ArgList a{};
  dlg->init(a.args());
  dlg->create();
  auto knopf = gui::newOf<gui::PushButton>("GuiPushButton");
  lang::ArgList b{dlg->drawingArea()->self()};
  knopf->init(b.args());
  knopf->setCaption(Value("~Abbruch"));
  knopf->create();
  dlg->show();
  gui::GuiThread::current().setFocus(knopf);
  EXPECT_EQ(NR_MVSUCHE(1, Value("K999")), 9);
  EXPECT_EQ(kunde_->recno(), 5u);
  EXPECT_TRUE(dialogs::menuMasks().empty());
}

TEST_F(MvSearch, ResizeMovesButtonsAndTabsFromHeight600) {
  auto fenster = gui::newOf<gui::Dialog>("GuiDialog");
  lang::ArgList a{};
  fenster->init(a.args());
  fenster->create();
  auto teil = [&](const char* cls) {
    auto p = gui::newOf<gui::Part>(cls);
    lang::ArgList args{fenster->drawingArea()->self(), Value(), Value::array({Value(30), Value(40)}),
                       Value::array({Value(50), Value(50)})};
    p->init(args.args());
    p->create();
    return p;
  };
  auto flaeche = teil("GuiStatic");
  auto tab = teil("GuiTabPage");
  auto mv = std::make_shared<Offen>();
  mv->addMember("PushButtonBereich", flaeche->self());
  mv->addMember("TabRegister", Value::array({tab->self()}));
  const Value o{lang::ObjectRef(mv)};
  EXPECT_FALSE(MvSetPos(Value::array({Value(800), Value(599)}), o));
  EXPECT_EQ(flaeche->rect().y, 40);
  // The window itself is the part of the object given: here a plain object,
  // so only its members move.
  EXPECT_FALSE(MvSetPos(Value::array({Value(800), Value(600)}), o));
  EXPECT_EQ(flaeche->rect().x, 30);
  EXPECT_EQ(flaeche->rect().y, 200);
  EXPECT_EQ(tab->rect().x, 0);
  EXPECT_EQ(tab->rect().y, 200);
}

// The menu's copy items collect the fields' texts; other elements refuse
// with a message; a menu code starts a task with a one-time hand-over proof.
TEST_F(MvSearch, RightMouseMenuCopiesAndStartsTasks) {
  classic::XbpGetRegistrieren();
  auto feld = [](const char* inhalt) {
    auto f = gui::newOf<gui::Sle>("xbpGET");
    lang::ArgList a{};
    f->init(a.args());
    f->setEditBuffer(inhalt);
    return f;
  };
  auto abc = feld("ABC"), def = feld("DEF");
  auto mv = std::make_shared<Offen>();
  mv->addMember("aRechteMausMenu", RechteMausStandard());
  mv->addMember("oRechteMausMenuParent", abc->self());
  mv->addMember("cRechteMausTasteZWAblage", Value(""));
  setPublic("oQXHaupt", Value(lang::ObjectRef(mv)));
  setPublic("CP_SBSNR", Value("3"));
  setPublic("CP_SBGruppe", Value("M"));
  EXPECT_EQ(Mv_RechteMausMenuFunction(1), 0);
  lang::objectSet(Value(lang::ObjectRef(mv)), "oRechteMausMenuParent", def->self());
  EXPECT_EQ(Mv_RechteMausMenuFunction(2), 0);
  EXPECT_EQ(gui::clipboardText(), "ABC\r\nDEF");
  lang::objectSet(Value(lang::ObjectRef(mv)), "oRechteMausMenuParent", Value());
  Mv_RechteMausMenuFunction(1);
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs::messageBoxes()[0].text, "Nur Eingabefelder M\x94glich !");

  EXPECT_EQ(Mv_RechteMausMenuFunction(4), 0);
  ASSERT_EQ(dialogs::taskStarts().size(), 1u);
  const std::string start = dialogs::taskStarts()[0].startLine;
  EXPECT_NE(start.find("/S=4/1"), std::string::npos) << start;
  EXPECT_NE(start.find("/P=3/PS=007/GRUPPE=M/UEB="), std::string::npos) << start;
  EXPECT_NE(start.find("/T=Kundenverwaltung"), std::string::npos) << start;
  setPublic("CP_SBSNR", Value(""));
  setPublic("CP_SBGruppe", Value());
}

}  // namespace
}  // namespace qx::pflege
