/*
 * Connects the edit rules to a real entry part of the GUI. `TasteAnFeld` loads the part's text and
 * marks into the `EditFeld`, runs one key and writes the outcome back, then carries out the
 * clipboard, beep, variable and posted-key requests and returns the result for the rest. `XbpGet`
 * keeps keys away from the base entry part's own handling and shows its own edit menu, whose
 * entries post ordinary keys to the field, so menu and keyboard share one path.
 */
#include "basics/masken/classic/tastatur_sle.h"

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "platform/gui/event.h"
#include "platform/gui/menus.h"
#include "platform/gui/queue.h"
#include "platform/lang/error.h"
#include "platform/gui/runtime.h"
#include "platform/lang/classes.h"
#include "platform/lang/vars.h"

namespace qx::classic {

using lang::Value;

namespace {

std::optional<std::string> zwischenablage(void*) {
  std::string t = gui::clipboardText();
  // An empty clipboard counts as no text, so a paste then changes nothing and adds no undo entry.
  if (t.empty()) return std::nullopt;
  return t;
}

void oeffentlichSetzen(const char* name, Value v) {
  // An existing variable keeps its declaration and only gets the new value.
  if (lang::variableExists(name)) lang::setVariable(name, std::move(v));
  else lang::declarePublic(name, std::move(v));
}

void einfuegeModusMerken(bool an) {
  oeffentlichSetzen("CP_INSERT", Value(an));
  Value temp;
  // Without a text in cQXTemp the file name carries no folder. The folder must end in a separator,
  // as the name is simply appended.
  const std::string ordner = lang::tryGetVariable("cQXTemp", temp) && temp.isText() ? temp.text() : std::string();
  const std::string datei = ordner + "QXINSERT.ON";
  if (an) strfile("An", datei, false);
  else QxFErase(datei);
}

}  // namespace

void XbpGet::onRole(gui::Slot s, const Value& mp1, const Value& mp2) {
  // Calls gui::Part directly and so skips gui::Sle, whose own key handling is reached through
  // `eigeneTaste` instead.
  if (s == gui::Slot::Keyboard) return gui::Part::onRole(s, mp1, mp2);
  // The system's edit menu never appears; the field offers its own.
  if (s == gui::Slot::RbClick) {
    RechteMausMenu();
    return;
  }
  gui::Sle::onRole(s, mp1, mp2);
}

int XbpGet::RechteMausMenu() {
  auto menu = gui::newOf<gui::Menu>("GuiMenu");
  if (!menu) return 0;
  lang::ArgList a{self()};
  menu->init(a.args());
  // The menu blocks hold the field weakly: they do not keep it alive, and a choice made after it
  // is gone does nothing.
  std::weak_ptr<gui::Part> feld = ref();
  // The keys are captured by value because the block outlives this call. They are posted in list
  // order, so Ctrl+A marks the text before Ctrl+C or Ctrl+X uses the marking.
  auto eintrag = [&](const std::string& text, std::vector<int> tasten) {
    menu->addItem(Value::array({Value(text), Value(lang::makeBlock([feld, tasten](lang::Args&) -> Value {
                                  if (auto f = feld.lock())
                                    for (int t : tasten) f->post(gui::ev::kKeyboard, Value(t));
                                  return Value();
                                }))}));
  };
  // The hex escape ends before "g", which is no hex digit; a letter from a to f there would become
  // part of it.
  eintrag("Einf\x81gen \tCTRL+V", {gui::key::kCtrlV});
  eintrag("Kopieren \tCTRL+C", {gui::key::kCtrlC});
  eintrag("Ausschneiden \tCTRL+X", {gui::key::kCtrlX});
  eintrag("Alles markieren \tCTRL+A", {taste::kCtrlA});
  eintrag("Alles markieren und kopieren", {taste::kCtrlA, gui::key::kCtrlC});
  eintrag("Alles markieren und ausschneiden", {taste::kCtrlA, gui::key::kCtrlX});
  const Value verlauf = var("aCTRL_Z");
  if (verlauf.isArray() && !verlauf.arr().items.empty()) eintrag("Zuletzt \tCTRL+Z", {taste::kCtrlZ});
  // Has no keys, so choosing it posts nothing.
  eintrag("Abbrechen", {});
  menu->create();
  const int gewaehlt = menu->popUp();
  menu->destroy();
  return gewaehlt;
}

void XbpGet::eigeneTaste(int nKey) {
  bool geaendert = false;
  {
    // The lock covers only the edit; the notification follows after its release, so code run by it
    // does not find the mutex held here.
    std::lock_guard lock(mutex);
    if (editable) geaendert = edit_.key(nKey);
  }
  if (geaendert) gui::backend().notify(*this, "text");
}

void XbpGetRegistrieren() {
  // The initialiser of a function-local static runs once, even with several threads, so repeated
  // calls do not register the class again.
  static const bool registriert = [] {
    lang::ClassBuilder<XbpGet> b("xbpGET");
    b.parent("GuiSle");
    b.var("NrF7PushButton", Value(0)).var("NrF8PushButton", Value(0)).var("NrF6PushButton", Value(0));
    b.var("StartWert").var("aUPRBedingung").var("aCTRL_Z").var("border", Value(true));
    b.build();
    return true;
  }();
  (void)registriert;
}

TastenErgebnis TasteAnFeld(gui::Sle& sle, int nKey, const TastenKontext& k, EditFeld& feld, TastenBereich& bereich) {
  // Text and marks are read afresh for every key, so changes made to the part in between are
  // respected; the undo history stays in `feld`.
  feld.puffer = sle.editBuffer();
  sle.marks(feld.a1, feld.a2);
  TastenErgebnis r = KeyBoardSteuerung(nKey, k, feld, bereich, &zwischenablage, nullptr);
  // The text goes in before the marks, because they refer to positions in the new text.
  if (feld.puffer != sle.editBuffer()) sle.setEditBuffer(feld.puffer);
  sle.setMarked(feld.a1, feld.a2);
  sle.marks(feld.a1, feld.a2);  // the part keeps the caret inside its text
  if (r.kopiert) gui::setClipboardText(*r.kopiert);
  if (r.beep) beep(r.beep->first, r.beep->second);
  if (r.nLKey) oeffentlichSetzen("n_lkey", Value(static_cast<long long>(*r.nLKey)));
  if (r.einfuegenUmgeschaltet) einfuegeModusMerken(bereich.insertModus);
  // The keys the handler hands back to the field come next, before keys
  // typed meanwhile: a letter typed over a marked text is handled once more
  // after the text went, and must not be overtaken by the letters after it.
  if (!r.posten.empty()) {
    // A part without a thread of its own gets its keys in the queue of the calling thread.
    std::shared_ptr<gui::GuiThread> t = sle.thread();
    if (!t) t = gui::GuiThread::currentRef();
    std::vector<gui::Event> tasten;
    for (int taste : r.posten) tasten.push_back(gui::Event{gui::ev::kKeyboard, Value(taste), Value(), sle.ref()});
    t->postNext(std::move(tasten));
  }
  return r;
}

}  // namespace qx::classic
