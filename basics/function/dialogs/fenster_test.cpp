// Windows found by title and brought to the front; drop zones switched off
// and on around modal windows.
#include "basics/function/dialogs/fenster.h"

#include <string>
#include <vector>

#include "platform/gui/gui_testutil.h"
#include "platform/gui/window.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx {
namespace {

using lang::Value;

Value callWith(const char* name, const std::vector<Value>& args) {
  lang::ArgList a{lang::Values(args.begin(), args.end())};
  return lang::callFunction(name, a.args());
}

class Fenster : public gui::test::GuiTest {
 protected:
  std::shared_ptr<gui::Dialog> window(const std::string& title) {
    auto d = gui::test::make<gui::Dialog>("GuiDialog", Value(), gui::test::xy(10, 10), gui::test::xy(200, 100));
    d->setCaption(Value(title));
    d->create();
    d->show();
    return d;
  }
};

TEST_F(Fenster, TitleSearchBringsTheFirstMatchToTheFront) {
  auto other = window("Editor");
  auto word1 = window("Brief.doc - Microsoft Word");
  auto word2 = window("Angebot.DOC - microsoft word");
  auto excel = window("Mappe1 - Microsoft Excel");
  auto longTitle = window(std::string(66, 'x') + "TREFFER");  // "TREFFER" begins at 67
  struct Case {
    std::vector<Value> args;
    gui::PartRef front;  // the active window afterwards
  } cases[] = {
      {{}, word1},
      {{Value("Microsoft Excel")}, excel},
      {{Value("microsoft WORD"), Value("C:\\Texte\\Kunden\\angebot")}, word2},
      {{Value("Microsoft Word"), Value("Angebot.DOC")}, word2},
      {{Value("xxx"), Value("TRE")}, longTitle},  // within the first 69 characters
      {{Value("TREFFER")}, other},                // cut off: nothing comes to the front
      {{Value("Tabellen")}, other},
  };
  for (auto& c : cases) {
    gui::setActiveWindow(other);
    EXPECT_TRUE(callWith("QxSetAppFocus", c.args).logical());
    EXPECT_EQ(gui::activeWindow(), c.front) << (c.args.empty() ? "()" : c.args[0].text());
  }
  // The search leaves no variable behind.
  EXPECT_FALSE(lang::variableExists("cSuche1"));
  EXPECT_FALSE(lang::variableExists("nWindowHandle"));
}

TEST_F(Fenster, DesktopFunctionsByName) {
  auto w = window("Lohn und Gehalt");
  lang::PrivateScope scope;
  lang::declarePrivate("nSeen", Value(0));
  lang::declarePrivate("cBuf", Value(std::string(10, ' ')));
  lang::declarePrivate("nWant", Value(static_cast<double>(w->id)));
  lang::declarePrivate("nCalls", Value(0));
  // A block as callback sees every window until it answers 0 (other tests'
  // windows may come first).
  EXPECT_EQ(lang::eval("EnumWindows({|h, p| nCalls++, iif(h == nWant, (nSeen := h + p, 0), 1)}, 1000)").asInt(), 1);
  EXPECT_EQ(lang::getVariable("nSeen").asInt(), w->id + 1000);
  // Answering 0 stops the walk: a second pass that stops at once calls once.
  const long long calls = lang::getVariable("nCalls").asInt();
  lang::eval("EnumWindows({|h, p| nCalls++, 0}, 0)");
  EXPECT_EQ(lang::getVariable("nCalls").asInt(), calls + 1);
  // A native callback address cannot be called here: the failure result.
  EXPECT_EQ(lang::eval("EnumWindows(4711, 0)").asInt(), 0);
  EXPECT_EQ(lang::eval("GetWindowTextA(nSeen - 1000, @cBuf, 5)").asInt(), 4);
  EXPECT_EQ(lang::getVariable("cBuf").text(), std::string("Lohn\0     ", 10));
  EXPECT_EQ(lang::eval("GetWindowTextA(-1, @cBuf, 70)").asInt(), 0);
  EXPECT_EQ(lang::eval("SetForegroundWindow(-1)").asInt(), 0);
  EXPECT_EQ(lang::callFunction("SetForegroundWindow", {Value(w->id)}).asInt(), 1);
}

TEST_F(Fenster, DropZonesSwitchedOffAndBackOn) {
  auto main = window("Haupt");
  auto inner = window("Formular");
  struct Case {
    Value ownZone, innerZone;
    bool withInner;
    bool wantOwn, wantInner;
  } cases[] = {
      {Value(true), Value(true), true, true, true},
      {Value(false), Value(true), true, false, true},
      {Value(true), Value(), false, true, false},
      {Value(false), Value(false), true, false, false},
      {Value(), Value(), false, false, false},
  };
  for (const auto& c : cases) {
    lang::objectSet(main->self(), "dropZone", c.ownZone);
    lang::objectSet(inner->self(), "dropZone", c.innerZone);
    if (c.withInner) main->addMember("HauptDialog", inner->self());
    else main->addMember("HauptDialog", Value());
    Value state = Off_DragDrop_Zone(main->self());
    ASSERT_TRUE(state.isArray());
    EXPECT_EQ(state.arr().items[0].logical(), c.wantOwn);
    EXPECT_EQ(state.arr().items[1].logical(), c.wantInner);
    // Afterwards no zone is on.
    Value z = lang::objectGet(main->self(), "dropZone");
    EXPECT_FALSE(z.isLogical() && z.logical());
    z = lang::objectGet(inner->self(), "dropZone");
    if (c.withInner) {
      EXPECT_FALSE(z.isLogical() && z.logical());
    }
    EXPECT_TRUE(On_DragDrop_Zone(main->self(), state));
    // Exactly the zones that were on are on again.
    z = lang::objectGet(main->self(), "dropZone");
    EXPECT_EQ(z.isLogical() && z.logical(), c.wantOwn);
    z = lang::objectGet(inner->self(), "dropZone");
    EXPECT_EQ(z.isLogical() && z.logical(), c.wantInner || (!c.withInner && c.innerZone.isLogical() && c.innerZone.logical()));
  }
  // A window without a main dialog (the session's main window a task's
  // form saves): nothing is asked of it that it does not have, so the error
  // block hears of nothing.
  auto plain = window("Hauptfenster");
  lang::objectSet(plain->self(), "dropZone", Value(true));
  lang::PrivateScope scope;
  lang::declarePrivate("nFehler", Value(0));
  const Value before = lang::setErrorBlock(lang::eval("{|e| nFehler++, .F.}"));
  Value state = Off_DragDrop_Zone(plain->self());
  lang::setErrorBlock(before);
  EXPECT_EQ(lang::getVariable("nFehler").asInt(), 0);
  ASSERT_TRUE(state.isArray());
  EXPECT_TRUE(state.arr().items[0].logical());
  EXPECT_FALSE(state.arr().items[1].logical());
  EXPECT_TRUE(On_DragDrop_Zone(plain->self(), state));
  const Value z = lang::objectGet(plain->self(), "dropZone");
  EXPECT_TRUE(z.isLogical() && z.logical());

  Value none = lang::callFunction("Off_DragDrop_Zone", {Value()});
  EXPECT_FALSE(none.arr().items[0].logical() || none.arr().items[1].logical());
  EXPECT_FALSE(lang::callFunction("On_DragDrop_Zone", {Value("x"), none}).logical());
}

}  // namespace
}  // namespace qx
