// Test scaffolding of the classic mask area: an area in a window, fields on
// private variables, mask buttons, and a record of the message masks shown.
#pragma once

#include <gtest/gtest.h>

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/records/satz_testutil.h"
#include "basics/masken/classic/bereich.h"
#include "basics/masken/classic/tastatur_sle.h"
#include "platform/gui/event.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::classic::test {

using gui::test::make;
using gui::test::xy;
using lang::Value;

// Records the classic message masks the handlers show.
class MenueProtokoll : public DialogHooks {
 public:
  std::vector<std::string> masken, meldungen;
  void crtBoxWrite(const Value&, int, int, std::string_view, int, int) override {}
  void crtBoxClose() override {}
  Value messageBox(std::string_view text, const Value&) override {
    meldungen.emplace_back(text);
    return Value(1);
  }
  Value inputBox(const Value& v, std::string_view, std::string_view) override { return v; }
  Value menu(std::string_view name) override {
    masken.emplace_back(name);
    return Value("");
  }
  bool taskCreate(const TaskStart&) override { return false; }
  void pause(double) override {}
  void tone(double, double) override {}
};

// A mask area in a window with entry fields bound to variables and a
// customer table for the linked displays.
class MaskArea : public qx::test::RecordTables {
 protected:
  void SetUp() override {
    RecordTables::SetUp();
    MaskenBereichRegistrieren();
    kept_ = std::make_unique<qx::test::PublicsKept>(std::vector<std::string>{"n_lkey", "ms_button", "oQXHaupt"});
    setPublic("n_lkey", Value(0.0));
    setPublic("ms_button", Value(0.0));
    setPublic("oQXHaupt", Value());  // no main window (another test may have left one)
    scope_ = std::make_unique<lang::PrivateScope>();
    alteHooks_ = dialogHooks();
    installDialogHooks(&menues_);
    fenster_ = make<gui::Dialog>("GuiDialog", {}, xy(0, 0), xy(600, 400));
    fenster_->create();
    bereich_ = make<MaskenBereich>("MVEmask_AnzeigeBereich", fenster_->drawingArea()->self(), xy(0, 0), xy(600, 400));
    bereich_->create();
    bereich_->cAlias = "KUNDE";
    bereich_->cParameter = " ";
    bereich_->EingabeFeldVorhanden = true;
  }
  void TearDown() override {
    fenster_->destroy();
    gui::GuiThread::current().setFocus(nullptr);
    while (gui::GuiThread::current().pending() > 0) gui::GuiThread::current().fetch(1);
    installDialogHooks(alteHooks_);
    scope_.reset();
    kept_.reset();
    RecordTables::TearDown();
  }

  // An entry field on the variable `name` (a private of the test), flg 10.
  std::shared_ptr<XbpGet> feld(const char* name, Value start = Value("")) {
    if (!lang::isPrivate(name)) lang::declarePrivate(name, std::move(start));
    auto f = make<XbpGet>("xbpGET", bereich_->self(), xy(10, 300 - 25.0 * bereich_->elementAnzahl()), xy(100, 20));
    DatenLink link;
    link.cMacro = name;
    link.nFlg = 10;
    f->dataLink = bereich_->_LesenSpeichern(link);
    f->setVar("aUPRBedingung", Value::array({Value(0.0), Value(0.0), Value("")}));
    f->create();
    bereich_->elementAnhaengen(f);
    return f;
  }

  std::shared_ptr<QxCheckBox> box(const char* name, Value start) {
    lang::declarePrivate(name, std::move(start));
    auto b = make<QxCheckBox>("QxCheckBox", bereich_->self(), xy(10, 300 - 25.0 * bereich_->elementAnzahl()), xy(20, 20));
    b->setVar("xFeld", Value(name));
    b->setSlot(gui::Slot::Keyboard, bereich_->_CheckBoxTastatur());
    b->create();
    bereich_->elementAnhaengen(b);
    return b;
  }

  // A mask button with its return text; returns its number.
  int knopf(const char* ausgabe, const char* klasse = "PushButton") {
    auto k = make<gui::Part>(klasse, bereich_->self(), xy(400, 20), xy(80, 24));
    k->create();
    bereich_->aPushButton.arr().items.push_back(Value::array({k->self(), Value(""), Value(ausgabe)}));
    return static_cast<int>(bereich_->aPushButton.arr().items.size());
  }

  gui::PartRef fokus() { return gui::GuiThread::current().focus(); }
  // The button object of mask button n.
  gui::PartRef teil(int n) { return gui::partOf(bereich_->aPushButton.arr().items[static_cast<std::size_t>(n - 1)].arr().items[0]); }
  void fokusAuf(const gui::PartRef& p) {
    gui::GuiThread::current().setFocus(p);
    gui::test::drain();
  }
  static double zahl(const char* name) { return lang::getVariable(name).asDouble(); }

  std::unique_ptr<qx::test::PublicsKept> kept_;
  std::unique_ptr<lang::PrivateScope> scope_;
  DialogHooks* alteHooks_ = nullptr;
  MenueProtokoll menues_;
  std::shared_ptr<gui::Dialog> fenster_;
  std::shared_ptr<MaskenBereich> bereich_;
};

}  // namespace qx::classic::test
