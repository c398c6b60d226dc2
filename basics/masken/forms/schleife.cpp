// The form's event loop, the command event and the ending; and the window
// layer of the form runtime on the GUI layer (fenster.h), installed when the
// library loads, which also registers QXPROJEKT.
//
// The loop fetches the events of its own thread's queue with the periodic
// programme's interval as time limit (none: no limit), so forms nest
// freely: an inner form's loop serves the same queue until it ends.  Other
// threads reach a form only by posting the command event 134217728 with a
// "FUNCTION=" text to its window.
//
// What a form changes outside itself while it runs (oQXHaupt, the modal
// state of its window, the drop zone of the outer window, the outer entry
// mask's input stop) is given back on every way out, an error or BREAK
// included (WindowUndo), so no other form is left deaf or blocked.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "basics/function/dialogs/msgbox.h"
#include "basics/function/dialogs/tooltip.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/formsignal.h"
#include "basics/function/helpers/param.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/forms/fenster.h"
#include "basics/masken/forms/formular.h"
#include "basics/masken/forms/layout.h"
#include "basics/masken/forms/objekt.h"
#include "basics/masken/forms/runner.h"
#include "basics/masken/forms/schrift.h"
#include "basics/masken/forms/werte.h"
#include "platform/gui/event.h"
#include "platform/gui/graphics.h"
#include "platform/gui/lists.h"
#include "platform/gui/part.h"
#include "platform/gui/presspace.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/window.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"

namespace qx::forms {

using obj::at;
using obj::len;
using obj::upper;
using obj::startsWith;

namespace {

const Value kMask("HAUPTMASKE");
constexpr long long kF10 = 65657;
constexpr long long kAltF11 = 327802, kAltF12 = 327803, kAltA = 327745, kAltY = 327769, kAltZ = 327770;

void setLastKey(long long k) { lang::setVariable("n_lkey", Value(k)); }

std::shared_ptr<gui::Dialog> dialogOf(const Value& v) { return std::dynamic_pointer_cast<gui::Dialog>(gui::partOf(v)); }

double secondsNow() { return lang::clock().secondsSinceMidnight(); }

// The state the loop keeps besides the run's.
struct LoopState {
  Value oAktuellerMaus;
  bool button = false, resize = false;
  int lastFrame = 3;
  double lastW = 0, lastH = 0;
  bool watchMissingLogged = false;
};

// Evaluates a mask text, ignoring empty ones.
Value evalText(const std::string& text) { return text.empty() ? Value() : lang::eval(text); }

// ---- the command event -----------------------------------------------------

void afterCommand(MVProjekt& f, const Value& result) {
  if (!(result.isText() && result.text().find("/S") != std::string::npos)) return;
  Value task = variableOrNil("oQxTaskThread");
  const long long mode = f.nTaskModus.isNumber() ? f.nTaskModus.asInt() : 0;
  if (!task.isObject() || mode <= 0) return;
  if (mode < 3) {
    gui::GuiThread& t = gui::GuiThread::current();
    gui::PartRef had = t.focus();
    Value list = obj::member(task, "aSicFocus");
    if (list.isArray()) list.arr().items.push_back(arrayOf({had ? had->self() : Value(), Value()}));
    if (gui::PartRef w = gui::partOf(f.HauptDialog)) t.setFocus(w);
    auto dlg = dialogOf(f.HauptDialog);
    if (mode == 1 && dlg && dlg->frameState() == 1) dlg->setFrameState(3);
  }
  INIFind(f.aProjINI, kMask, "TASKMODUS-FUNKTION");
}

// "FUNCTION=" + command, taken by the form's loop.
void runCommand(MVProjekt& f, const std::string& eventText, const Value& target) {
  const std::string cmd = eventText.substr(9);
  const std::string u = upper(cmd);
  if (startsWith(u, "REFRESH")) {
    if (f.nLoopInterval.isNumber() && f.nLoopInterval.asDouble() > 0) f.nLoopInterval = Value(99);
  } else if (startsWith(u, "TOFRONT")) {
    if (gui::PartRef w = gui::partOf(f.HauptDialog)) w->toFront();
  } else if (startsWith(u, "TOBACK")) {
    if (gui::PartRef w = gui::partOf(f.HauptDialog)) w->toBack();
  } else if (startsWith(u, "RECHTEMAUS")) {
    Value v = eventText.size() > 20 ? evalText(eventText.substr(20)) : Value();
    obj::callIfThere("Projekt_RechteMausMenuGesamt", {target, v});
  } else if (startsWith(u, "EXIT")) {
    setLastKey(27);
    f.setEnde(Value(true));
  } else if (startsWith(cmd, "::KeyBoardSteuerung") && target.isObject()) {
    afterCommand(f, obj::call(target, "KeyBoardSteuerung"));
  } else {
    afterCommand(f, evalText(cmd));
  }
}

// A number as user event: a command of the current browser.
bool browserCommand(MVProjekt& f, const Value& number) {
  const long long n = f.nNrAktBrowser.isNumber() ? f.nNrAktBrowser.asInt() : 0;
  if (n <= 0 || n > static_cast<long long>(len(f.aBrowser))) return false;
  Value b = at(f.aBrowser, static_cast<std::size_t>(n));
  if (!b.isObject()) return false;
  obj::call(b, "Befehle", {number});
  return true;
}

Value currentBrowser(MVProjekt& f) {
  const long long n = f.nNrAktBrowser.isNumber() ? f.nNrAktBrowser.asInt() : 0;
  return n > 0 ? at(f.aBrowser, static_cast<std::size_t>(n)) : Value();
}

// The watch library's hook, called with values under error protection.
void watch(LoopState& st, const gui::Event& e) {
  if (variableOrNil("oWatch").isNil() || !variableOrNil("oQXHaupt").isObject()) return;
  if (!lang::isFunction("QxWatchEvent")) {
    if (!st.watchMissingLogged) QxError("QxWatchEvent nicht vorhanden: Ereignisse werden nicht beobachtet");
    st.watchMissingLogged = true;
    return;
  }
  try {
    if (e.code == gui::ev::kWatch && e.mp1.isArray())
      lang::callFunction("QxWatchEvent", {Value(e.code), e.mp1});
    else
      lang::callFunction("QxWatchEvent", {Value(e.code)});
  } catch (const lang::RuntimeError&) {
  } catch (const lang::BreakSignal&) {
  }
}

// ---- one pass ----------------------------------------------------------------

bool isEmaskClass(const Value& o) { return startsWith(obj::className(o), "EMASK_"); }

// B11: the form's own key handling; true: next event.
bool keyboard(FormRun& run, MVProjekt& f, long long key) {
  Value last = f.aLastKey;
  f.aLastKey = arrayOf({Value(key), at(last, 1), at(last, 2)});
  if (run.okBarcode) {
    std::string text = INIFindOhne(f.aProjINI, kMask, "BARCODE");
    char buf[16];
    std::snprintf(buf, sizeof buf, "%10lld", key);
    for (std::size_t p; (p = text.find("<KEY>")) != std::string::npos;) text.replace(p, 5, buf);
    if (evalText(text).isTrue()) return true;
  }
  const bool admin = publicText("CP_SBGruppe") == "A";
  const std::string name = f.cProjINIDateiName.isText() ? upper(f.cProjINIDateiName.text()) : std::string();
  if (key == kAltF11 && admin && name.find("QXPROJEKT_SPERREN") == std::string::npos) {
    obj::callIfThere("Passw_Definition", {Value("P"), Value("F"), f.cProjINIDateiName, f.cSeite,
                                          INIFind(f.aProjINI, Value("BEFEHLE"), "BEFEHLE")});
    return true;
  }
  if (key == kAltF12 && admin) {
    obj::callIfThere("DLLSTART", {Value("MSK_DISPLAY"), f.cProjINIDateiName});
    return true;
  }
  if (len(f.aKeyboard) > 0 && CheckKeyboard(f, key)) return true;
  if (key == kAltY && INIFind(f.aProjINI, kMask, "EMASK-LOG").isArray()) return false;
  if (key >= kAltA && key <= kAltZ) {
    INIFind(f.aProjINI, kMask, std::string("SPRUNG-ALT-") + static_cast<char>('A' + (key - kAltA)));
    obj::callIfThere("ALTSprung", {Value(key)});
  }
  return false;
}

// G: frame state and the re-layout after a size change.
void frame(MVProjekt& f, LoopState& st, const gui::Event& e) {
  auto dlg = dialogOf(f.HauptDialog);
  if (!dlg || dlg->status() != 1) return;
  const int state = dlg->frameState();
  if (state != st.lastFrame) {
    if (state == 1) return;
    if (st.lastFrame != 1) createForm(f);
    st.lastFrame = state;
    obj::setMember(f.HauptDialog, "MoveResize", Value(false));
    gui::Rect r = dlg->rect();
    st.lastW = r.w, st.lastH = r.h;
    return;
  }
  if (!obj::member(f.HauptDialog, "MoveResize").isTrue() || e.target != dlg) return;
  if (e.code == gui::ev::kLbDown) {
    st.button = true;
    st.resize = false;
  } else if (e.code == gui::ev::kResize && st.button) {
    st.resize = true;
  } else if (e.code == gui::ev::kMotion && st.button && st.resize && state != 2) {
    st.button = st.resize = false;
    gui::Rect r = dlg->rect();
    if (r.w != st.lastW || r.h != st.lastH) {
      createForm(f);
      st.lastW = r.w, st.lastH = r.h;
    }
  }
}

void pass(FormRun& run, MVProjekt& f, LoopState& st, const gui::Event& e) {
  const Value target = e.target ? e.target->self() : Value();
  gui::PartRef main = gui::partOf(f.HauptDialog);
  gui::GuiThread& thread = gui::GuiThread::current();
  const Value emask = f.oEmask;
  const Value lastFocus = obj::member(emask, "oLastFocus");

  // An Esc typed into an open drop-down list is the list's: it closes the
  // list (the element's key handling, in the dispatch) and ends no form.
  bool escInOpenList = false;
  if (auto* c = dynamic_cast<gui::ComboBox*>(e.target.get()))
    escInOpenList = e.code == gui::ev::kKeyboard && e.mp1.isNumber() && e.mp1.asInt() == gui::key::kEsc &&
                    c->listBoxFocus();
  if (e.target) {
    gui::dispatch(e);
    if (e.code == gui::ev::kActivate && e.target == main && run.nEmaskStatus >= 0 && run.nEmaskStatus != 1 &&
        run.nEmaskStatus < 5 && lastFocus.isObject()) {
      if (gui::PartRef p = gui::partOf(lastFocus)) thread.setFocus(p);
    }
    gui::PartRef focus = thread.focus();
    if (run.nEmaskStatus > 4 && (e.code == gui::ev::kWindowChanged || e.code == gui::ev::kResize) &&
        !(focus && startsWith(focus->className(), "EMASK_")) && lastFocus.isObject()) {
      if (gui::PartRef p = gui::partOf(lastFocus)) thread.setFocus(p);
    }
  }
  if (e.code == gui::ev::kRbDown && target.isObject() && e.mp1.isArray()) {
    if (obj::hasMethod(target, "Rechtemausmenu"))
      obj::call(target, "Rechtemausmenu");
    else
      obj::callIfThere("Projekt_RechteMausMenuGesamt", {target, e.mp1});
  } else if (e.code == gui::ev::kLbDown && target.isObject() && lang::isMemberVar(target, "oMenu")) {
    Value cargo = e.target->cargo();
    if (cargo.isText() && startsWith(cargo.text(), "&")) evalText(cargo.text().substr(1));
  }
  if (run.nEmaskStatus > 4 && e.code == gui::ev::kLbDown &&
      (obj::className(target) == "QxStatic" || obj::className(target) == "QxGraStatic")) {
    Value r = obj::member(target, "cRubrik");
    if (r.isText() && startsWith(r.text(), "-F7")) obj::setMember(emask, "F7Taste", Value(true));
  }
  if (f.MultipleBrowser.isTrue()) {
    Value b = currentBrowser(f);
    Value colours = obj::member(b, "aBalkenfarbe");
    if (b.isObject() && colours.isArray()) {
      gui::PartRef focus = thread.focus();
      const bool onEntry = focus && startsWith(focus->className(), "EMASK_");
      const bool same = lang::valueExactEquals(at(colours, 1), at(colours, 3));
      if (onEntry && same) obj::call(b, "ZeileInverse", {Value(true), Value(), Value(1)});
      else if (!onEntry && !same) obj::call(b, "ZeileInverse", {Value(true)});
    }
  }

  // B7: the periodic programme.
  const double interval = f.nLoopInterval.isNumber() ? f.nLoopInterval.asDouble() : 0;
  if (interval > 0) {
    Value zs = variableOrNil("nZeitStart");
    const double since = (secondsNow() - (zs.isNumber() ? zs.asDouble() : 0)) * 100;
    if (since > interval || since < 0) {
      const Value& def = run.aZeitProgrammDef;
      for (std::size_t i = 2; i <= len(def); ++i)
        if (at(def, i).isText()) evalText(at(def, i).text());
      lang::setVariable("nZeitStart", Value(secondsNow()));
      if (f.ende().isTrue()) return;
      if (!(at(def, 2).isLogical() && !at(def, 2).logical())) Projekt_RefreshObjekt(Value("*"), run.form);
      if (interval == 99) f.nLoopInterval = at(def, 1);
      if (!e.target) return;
    }
  }
  if (e.code == gui::ev::kMotion && target.isObject()) st.oAktuellerMaus = target;
  if (e.code == gui::ev::kWheel) {
    gui::PartRef focus = thread.focus();
    if (startsWith(obj::className(st.oAktuellerMaus), "GuiMle")) {
      if (!(focus && startsWith(focus->className(), "GuiMle")))
        thread.setFocus(gui::partOf(st.oAktuellerMaus));
    } else if (gui::PartRef h = gui::partOf(variableOrNil("oQXHaupt"))) {
      Value delta = at(e.mp2, 2);
      h->post(gui::ev::kKeyboard, Value(delta.isNumber() && delta.asDouble() < 0 ? gui::key::kDown : gui::key::kUp));
    }
  }

  // B10: the command event.
  if (e.code == gui::ev::kUser && e.mp1.isText() && startsWith(e.mp1.text(), "FUNCTION=")) {
    runCommand(f, e.mp1.text(), target);
    return;
  }
  if (e.code == gui::ev::kKeyboard && e.mp1.isNumber() && keyboard(run, f, e.mp1.asInt())) return;
  watch(st, e);

  const bool noBrowser = len(f.aBrowser) == 0 && !(f.nFocusAktPointer.isNumber() && f.nFocusAktPointer.asDouble() > 0);
  if (e.code == gui::ev::kClose && main && e.target == main) {
    Value closeKey = INIFind(f.aProjINI, kMask, "CLOSE-LKEY");
    setLastKey(closeKey.isNumber() ? closeKey.asInt() : 27);
    const long long lkey = variableOrNil("n_lkey").asInt();
    Value binding;
    for (long long code : {static_cast<long long>(gui::ev::kClose), lkey}) {
      for (std::size_t i = 1; i <= len(f.aKeyboard) && binding.isNil(); ++i) {
        Value c = at(at(f.aKeyboard, i), 1);
        if (c.isNumber() && c.asDouble() == static_cast<double>(code)) binding = at(f.aKeyboard, i);
      }
      if (!binding.isNil()) break;
    }
    if (!binding.isNil()) {
      if (at(binding, 2).isText()) evalText(at(binding, 2).text());
    } else if (Value b = currentBrowser(f); b.isObject()) {
      obj::call(b, "Steuerung", {Value(lkey)});
    } else {
      f.setEnde(Value(true));
    }
  } else if (e.code == gui::ev::kKeyboard && noBrowser) {
    const long long key = e.mp1.isNumber() ? e.mp1.asInt() : 0;
    if (key == gui::key::kEsc && !run.okEscapeOFF && !escInOpenList) {
      setLastKey(27);
      f.setEnde(Value(true));
      return;
    }
    if (key == kF10 && !startsWith(INIFindUpper(f.aProjINI, kMask, "F10"), "OFF")) {
      setLastKey(-9);
      f.setEnde(Value(true));
      return;
    }
  } else if (e.code == gui::ev::kKeyboard &&
             (!isEmaskClass(target) || (emask.isObject() && (run.nEmaskStatus == 3 || run.nEmaskStatus == 1)))) {
    const long long key = e.mp1.isNumber() ? e.mp1.asInt() : 0;
    if ((key == gui::key::kDown || key == gui::key::kUp || key == gui::key::kPgUp || key == gui::key::kPgDn) &&
        thread.peekCode() == gui::ev::kKeyboard && run.nEmaskStatus < 5)
      thread.clearKeyboard();
    if (!(key == gui::key::kEsc && run.okEscapeOFF)) {
      const long long p = f.nFocusAktPointer.isNumber() ? f.nFocusAktPointer.asInt() : 0;
      if (p > 0)
        obj::call(at(f.aFocusObjekte, static_cast<std::size_t>(p)), "Steuerung", {Value(key)});
      else if (Value b = currentBrowser(f); b.isObject())
        obj::call(b, "Steuerung", {Value(key)});
    }
  } else if (e.code == gui::ev::kUser && !(e.mp1.isText() && startsWith(e.mp1.text(), "FUNCTION="))) {
    if (!(e.mp1.isNumber() && browserCommand(f, e.mp1))) return;
  }
  frame(f, st, e);
}

// ---- ending ----------------------------------------------------------------------

// Gives back what the start changed, on every way out of the run.
void undoStart(FormRun& run, MVProjekt& f) {
  if (auto dlg = dialogOf(f.HauptDialog)) {
    if (run.okModal) dlg->setModalState(1);
  }
  lang::setVariable("oQXHaupt", run.savedHaupt);
  if (!run.dropZoneRestored) {
    run.dropZoneRestored = true;
    obj::callIfThere("On_DragDrop_Zone", {run.savedHaupt, run.dropZone});
  }
}

void releaseOuter(FormRun& run) {
  if (!run.outerStopped) return;
  obj::setMember(obj::member(run.outerForm, "oEmask"), "okStopEingabe", Value(false));
  run.outerStopped = false;
}

// The form's window and every part in it.
std::vector<const gui::Part*> partsOf(const gui::PartRef& window) {
  std::vector<const gui::Part*> parts;
  std::vector<gui::PartRef> todo{window};
  while (!todo.empty()) {
    gui::PartRef p = std::move(todo.back());
    todo.pop_back();
    if (!p) continue;
    parts.push_back(p.get());
    for (gui::PartRef& k : p->childList()) todo.push_back(std::move(k));
  }
  return parts;
}

// Destroys the form's window, and a form's events do not outlive it: what is
// still queued for its parts (the focus leaving its field, keys typed behind
// the one that ended it) would otherwise reach the next form's loop and act
// there, a field's text landing in the next form's variable of that name.
void destroyWindow(const Value& window) {
  gui::PartRef w = gui::partOf(window);
  if (!w) return;
  const std::vector<const gui::Part*> parts = partsOf(w);
  if (w->status() == 1) w->destroy();
  gui::GuiThread::current().discardIf([&parts](const gui::Event& e) {
    return e.target && std::find(parts.begin(), parts.end(), e.target.get()) != parts.end();
  });
}

// The first form that ends stops the thread's tool-tip watcher, also when
// an outer form still runs.
void stopToolTips() {
  Value help = variableOrNil("CP_oHelp");
  if (help.isObject()) {
    obj::setMember(help, "Aktiv", Value(false));
    lang::setVariable("CP_oHelp", Value());
    // The watcher leaves within a moment; waiting for it means no watcher
    // outlives the form it watched (and what the form's caller frees).  The
    // wait is in real time, at most 2 s: a wait on a virtual clock could
    // move it.  The tool-tip watcher says when its loop has left; its thread
    // ends right after that.
    if (auto watcher = std::dynamic_pointer_cast<lang::Thread>(help.object())) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      if (auto magic = std::dynamic_pointer_cast<dialogs::MagicHelp>(watcher)) magic->waitLeft(std::chrono::seconds(2));
      for (int spins = 0; watcher->active() && std::chrono::steady_clock::now() < until; ++spins) {
        if (spins < 1000)
          std::this_thread::yield();
        else
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  }
}

Value ending(FormRun& run, MVProjekt& f) {
  const Value self = run.form;
  INIFind(f.aProjINI, kMask, "ENDE");
  if (gui::PartRef w = gui::partOf(f.HauptDialog); w && w->status() == 1) {
    try {
      lang::callFunction("Projekt_DBIWrite", {f.aUserIni, f.HauptDialog, f.aPosSize, self});
    } catch (const lang::RuntimeError& err) {
      QxError("Layout von " + run.name + " nicht geschrieben: " + err.info()->description);
    }
  }
  f.aBrowserMarkierung = Value::newArray();
  obj::callIfThere("Browser_Ende", {self});
  if (run.browserMarks.isArray() && f.aBrowserMarkierung.isArray())
    run.browserMarks.arr().items = f.aBrowserMarkierung.arr().items;
  undoStart(run, f);
  if (gui::PartRef p = gui::partOf(run.savedFocus); p && p->status() == 1) {
    gui::GuiThread& t = gui::GuiThread::current();
    const bool elsewhere = t.focus() != p;
    t.setFocus(p);
    if (elsewhere) {
      lang::sleepHundredths(20);
      t.setFocus(p);
    }
  }
  if (f.aBreakingNews.isArray()) {
    for (std::size_t i : {2u, 1u})
      if (gui::PartRef p = gui::partOf(at(f.aBreakingNews, i))) p->destroy();
    f.aBreakingNews = Value();
  }
  obj::setMember(f.HauptDialog, "aPaint", Value::newArray());
  CloseTaskListe(f);
  stopToolTips();
  Value keyboard = at(f.aTouch, 4);
  if (keyboard.isArray()) {
    gui::PartRef k = gui::partOf(at(keyboard, 1)), parent = gui::partOf(at(keyboard, 2));
    if (k && parent) {
      if (!at(keyboard, 3).isTrue()) k->hide();
      k->setParent(parent);
      k->setOwner(parent);
      if (at(keyboard, 3).isTrue()) k->show();
    }
  }
  destroyWindow(f.HauptDialog);
  obj::callIfThere("TabBrowser_Ende", {self});
  Value result = f.xReturn;
  f.setEnde(Value(true));
  if (lang::isPrivate("oProjekt")) lang::setVariable("oProjekt", Value());

  Value haupt = run.savedHaupt;
  if (obj::startsWith(obj::className(haupt), "QxDialog")) {
    if (auto dlg = dialogOf(haupt)) dlg->drawingArea()->invalidate();
    Value outerEmask = obj::member(obj::member(haupt, "oProjekt"), "oEmask");
    Value cp = obj::member(outerEmask, "CargoParameter");
    if (outerEmask.isObject() && !(cp.isText() && cp.text().find("/INVALIDATARECT") != std::string::npos))
      obj::setMember(outerEmask, "CargoParameter", Value((cp.isText() ? cp.text() : std::string()) + "/INVALIDATARECT"));
  }
  if (!run.savedAlias.empty() && lang::isFunction("SELECT") && lang::isFunction("USED")) {
    try {
      lang::evalCommand("IIF(SELECT(\"" + run.savedAlias + "\") > 0, DBSELECTAREA(\"" + run.savedAlias + "\"), NIL)");
    } catch (const lang::RuntimeError&) {
    }
  }
  releaseOuter(run);
  const std::string sleep = GetParameterWertVon(publicText("CP_START"), "/PROJEKT-SLEEP=");
  if (!sleep.empty()) lang::sleepHundredths(std::atoll(sleep.c_str()));
  return result;
}

// Restores the outside state when the loop is left by an error or BREAK.
class LoopGuard {
 public:
  LoopGuard(FormRun& run, MVProjekt& f) : run_(run), f_(f) {}
  ~LoopGuard() {
    if (done_) return;
    try {
      undoStart(run_, f_);
      releaseOuter(run_);
      stopToolTips();
      destroyWindow(f_.HauptDialog);
      obj::callIfThere("TabBrowser_Ende", {run_.form});
      f_.setEnde(Value(true));
    } catch (...) {
      // Already leaving through an error: nothing more can be given back.
    }
  }
  void finished() { done_ = true; }

 private:
  FormRun& run_;
  MVProjekt& f_;
  bool done_ = false;
};

// ---- the layer ----------------------------------------------------------------

Value mainWindow(MVProjekt& form, std::size_t position, const Value& parent, const Value& owner, Value& aPosSize) {
  if (!lang::isFunction("Projekt_QxDialog")) {
    QxError("Maskenfehler: HAUPTMASKE von " + (form.cProjINIDateiName.isText() ? form.cProjINIDateiName.text() : "") +
            ": Projekt_QxDialog nicht vorhanden, kein Fenster");
    return Value();
  }
  const Value self(std::static_pointer_cast<lang::Object>(form.shared_from_this()));
  std::vector<Value> args{form.aProjINI, Value("HAUPTMASKE"), Value(static_cast<long long>(position)), parent,
                          owner, aPosSize, Value(), self};
  Value w = callBuilder("Projekt_QxDialog", args, std::uint64_t{1} << 5);
  aPosSize = args[5];
  return gui::partOf(w) ? w : Value();
}

void create(MVProjekt& form, const Value&, const Value&) {
  if (!gui::partOf(form.HauptDialog)) {
    form.setEnde(Value(true));
    return;
  }
  createForm(form);
}

// Each form run has a tool-tip watcher for its thread in CP_oHelp; the
// first form that ends stops it (ending), the next form starts a new one.
void startToolTips() {
  if (!lang::variableExists("CP_oHelp")) lang::declarePublic("CP_oHelp", Value(""));
  if (variableOrNil("CP_oHelp").isObject()) return;
  const lang::ClassDef* cls = lang::findClass("MagicHelp");
  if (!cls) return;
  lang::ArgList none{};
  Value watcher = cls->newObject(none.args());
  lang::setVariable("CP_oHelp", watcher);
  lang::ArgList noArgs{};
  lang::objectCall(watcher, "start", noArgs.args());
}

void start(FormRun& run) {
  auto f = projektOf(run.form);
  gui::PartRef w = gui::partOf(f->HauptDialog);
  if (!w) return;
  run.undo = [&run, f] { undoStart(run, *f); };
  const std::string modal = upper(INIFindUpper(f->aProjINI, kMask, "MODAL"));
  // A message or input box is modal from the main window too.
  const bool box = dialogs::takeBoxFormRun();
  if (!startsWith(modal, "OFF")) {
    auto dlg = dialogOf(f->HauptDialog);
    if (run.okModal && (box || !startsWith(upper(obj::className(run.savedHaupt)), "QXHAUPT")) && dlg)
      dlg->setModalState(2);
    else
      run.okModal = false;
    if (gui::PartRef o = gui::partOf(run.savedHaupt)) w->setOwner(o);
  }
  lang::setVariable("oQXHaupt", f->HauptDialog);
  startToolTips();
  // A form run by a form thread tells those waiting for it that its window
  // is open.
  if (FormSignal* s = formSignalOf(variableOrNil("oThread"))) s->fensterMelden();
  // The form a task thread runs, for the host's CloseTaskListe; the task's
  // oProjekt names it too unless a hosting form was stored there.
  const Value taskThread = variableOrNil("oQxTaskThread");
  obj::setMember(taskThread, "oTaskProjekt", run.form);
  if (taskThread.isObject() && obj::member(taskThread, "oProjekt").isNil())
    obj::setMember(taskThread, "oProjekt", run.form);
  std::string key = INIFindOhne(f->aProjINI, kMask, "START-KEYBOARD");
  if (!key.empty() && lang::isFunction("PROJEKT_keyboard")) {
    Value code = lang::callFunction("PROJEKT_keyboard", {Value(key), Value(0)});
    if (code.isNumber() && code.asDouble() != 0) w->post(gui::ev::kKeyboard, code);
  }
}

Value loop(FormRun& run) {
  auto f = projektOf(run.form);
  LoopGuard guard(run, *f);
  LoopState st;
  if (auto dlg = dialogOf(f->HauptDialog)) {
    st.lastFrame = dlg->frameState();
    gui::Rect r = dlg->rect();
    st.lastW = r.w, st.lastH = r.h;
  }
  gui::GuiThread& thread = gui::GuiThread::current();
  while (beenden(*f)) {
    const double interval = f->nLoopInterval.isNumber() ? f->nLoopInterval.asDouble() : 0;
    gui::Event e = thread.fetch(interval > 0 ? static_cast<std::int64_t>(interval) : 0);
    pass(run, *f, st, e);
  }
  Value result = ending(run, *f);
  guard.finished();
  return result;
}

WindowState windowState(const Value& window) {
  WindowState s;
  if (auto dlg = dialogOf(window)) {
    gui::Rect r = dlg->rect();
    s.x = r.x, s.y = r.y, s.width = r.w, s.height = r.h;
    s.frameState = dlg->frameState();
  }
  Value v = obj::member(window, "VerAenderbar");
  s.verAenderbar = !(v.isLogical() && !v.logical());
  return s;
}

const bool kInstalled = (installGuiWindowLayer(), true);

}  // namespace

void installGuiWindowLayer() {
  WindowLayer l;
  l.desktopWindow = [] { return gui::desktop()->self(); };
  l.isWindow = [](const Value& v) { return gui::partOf(v) != nullptr; };
  l.desktop = [] {
    Desktop d;
    gui::backend().desktopSize(d.width, d.height);
    d.pixelsPerInch = gui::backend().pixelsPerInch();
    return d;
  };
  l.windowState = windowState;
  l.setFrameState = [](const Value& w, int state) {
    if (auto dlg = dialogOf(w)) dlg->setFrameState(state);
  };
  l.mainWindow = mainWindow;
  l.create = create;
  l.start = start;
  l.loop = loop;
  installWindowLayer(std::move(l));
  // The character cell of a font text ("10.Fixedsys") as the backend
  // measures it, with the layer's font object made from the text (a
  // substitute expression reads it as oFont).
  setFontMeasurer([](std::string_view text) -> std::optional<FontMetrics> {
    gui::FontMetrics m = gui::backend().metrics(std::string(text));
    if (m.width <= 0 || m.height <= 0) return std::nullopt;
    Value font;
    if (auto f = gui::newOf<gui::Font>("GuiFont")) {
      f->create(std::string(text));
      font = Value(lang::ObjectRef(f));
    }
    return FontMetrics{m.width, m.height, font};
  });
  registerFormRunner();
}

}  // namespace qx::forms
