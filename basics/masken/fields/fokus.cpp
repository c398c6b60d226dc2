// The focus engine and the shared routines of the entry kinds (see fokus.h).
#include "basics/masken/fields/fokus.h"

#include "basics/masken/elements/element.h"
#include "basics/masken/forms/objekt.h"
#include "platform/gui/queue.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/lang/workarea_hooks.h"
#include "platform/lang/dates.h"

namespace qx::fields {

using lang::Args;
namespace obj = fastobj;

namespace {

// Drives a mask field through gaining the focus, losing it, refreshing and after-input checking.
// SetFocus and Killfocus colour the field, while NachEingabe_Feld runs its check and expression
// and turns the result into a jump, an error or acceptance. They share state kept on the
// controller: aDelFocusFarbe lists the fields to recolour at the next gain, oLastNachFeld stops a
// second run for the same field, and okStopEingabe blocks re-entry. Killfocus must publish
// oProjekt before it calls NachEingabe_Feld, which returns at once unless the running form's
// controller is the field's own.
bool isText(const Value& v) { return v.isText() && !v.text().empty(); }
std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }
std::string classOf(const Value& o) { return o.isObject() ? std::string(o.object()->className()) : std::string(); }
bool has(const Value& o, std::string_view m) { return declares(o, m); }
bool truthy(const Value& o, std::string_view m) { return obj::member(o, m).isTrue(); }

// A controller without a numeric nStatus counts as status 0, so it is treated as neither 1, which
// stops focus colouring and Killfocus, nor 5 and above, which keeps typed-ahead keys.
int statusOf(const Value& ctl) {
  Value s = obj::member(ctl, "nStatus");
  return s.isNumber() ? static_cast<int>(s.asInt()) : 0;
}

// The colour numbers {text, background} of pair i of the controller's aStdFarbe.
Value stdPair(const Value& ctl, std::size_t i) { return obj::at(obj::member(ctl, "aStdFarbe"), i); }

// A number that maskColour can't resolve makes no call at all, so the element keeps the background
// it has.
void setBG(const Value& o, const Value& number) {
  Value c = maskColour(number);
  if (!c.isNil()) obj::call(o, "setColorBG", {c});
}
void setFG(const Value& o, const Value& number) {
  Value c = maskColour(number);
  if (!c.isNil()) obj::call(o, "setColorFG", {c});
}

// Script arrays count from 1, so the loop includes len itself. The length is read again before
// each element, so a list shortened by one of the calls is not overrun.
void eachObject(const Value& list, const char* method) {
  for (std::size_t i = 1; i <= obj::len(list); ++i) {
    Value e = obj::at(list, i);
    if (obj::hasMethod(e, method)) obj::call(e, method);  // a plain part may lack refresh
  }
}

// Finds oProjekt by name at the moment of the call, so a private declared by a caller such as
// Killfocus decides the answer. Without a form the result is nil, which sameObject matches with
// nothing.
Value runningController() {
  Value form;
  if (!lang::tryGetVariable("oProjekt", form)) return Value();
  return obj::member(form, "oEmask");
}

// Compares identity, not content. Two nils are not the same object, so an unset oLastFocus or
// oLastNachFeld doesn't match a field.
bool sameObject(const Value& a, const Value& b) { return a.isObject() && b.isObject() && a.object() == b.object(); }

}  // namespace

// Looks at the object's own variables first and at its class definition second; anything that
// isn't an object declares nothing.
bool declares(const Value& o, std::string_view member) {
  if (!o.isObject()) return false;
  if (o.object()->hasVar(member)) return true;
  const lang::ClassDef* c = o.object()->classDef();
  return c && c->findMember(member) != nullptr;
}

// Only the pointer to the name is kept, so the text must outlive the scope; string literals do.
// The end value is the fixed `after`, not the value found on entry, so an inner scope on the same
// member would release it while the outer one still runs.
MemberScope::MemberScope(const Value& o, const char* name, bool during, bool after) : o_(o), name_(name), after_(after) {
  obj::setMember(o_, name_, Value(during));
}
MemberScope::~MemberScope() { obj::setMember(o_, name_, Value(after_)); }

// ---- services -------------------------------------------------------------------

Value boundValue(std::string_view macro) { return lang::callFunction("QxGetEmaskMacro", {Value(std::string(macro))}); }

void storeBound(std::string_view macro, const Value& v) {
  lang::callFunction("qxPruefReplace", {Value(std::string(macro)), v});
}

void storeBoundDate(std::string_view macro, const Value& date) {
  // A macro with a parenthesis is a call or a computed expression and can't stand left of the
  // assignment built below.
  if (!date.isDate() || macro.find('(') != std::string_view::npos) return;
  const std::size_t arrow = macro.find("->");
  if (arrow != std::string_view::npos) {
    // A table's date field of the current record (none at the end).
    const std::string alias(textutil::trim(macro.substr(0, arrow)));
    // The alias is taken from the text before the arrow: "KUNDE->DATUM" asks KUNDE->(EOF()). At
    // the end of the table there is no record to write to.
    if (alias.empty() || lang::eval(alias + "->(EOF())").isTrue()) return;
  }
  // The target must hold a date already; assigning to a variable of another type would change its
  // type.
  if (!lang::typeOf(macro).starts_with('D')) return;
  // The value goes in as a private, never spliced into the text.
  lang::PrivateScope scope;
  lang::declarePrivate("xPuffer", date);
  lang::evalCommand(std::string(macro) + " := xPuffer");
}

std::optional<FieldShape> tableField(std::string_view alias, std::string_view field) {
  // Without work-area support there is no table structure to ask, and the caller gets none just as
  // for an unknown alias.
  lang::WorkAreaHooks* hooks = lang::workAreaHooks();
  if (!hooks) return std::nullopt;
  int token;
  try {
    // Selecting the alias changes the current work area for the whole program. The token remembers
    // the previous one and has to be handed back on every way out from here on.
    token = hooks->selectAlias(textutil::trim(alias));
  } catch (const lang::RuntimeError&) {
    return std::nullopt;  // no such alias: the mask's own values stay
  }
  std::optional<FieldShape> shape;
  try {
    const int pos = hooks->fieldPos(textutil::trim(field));
    if (pos > 0) {
      // DBSTRUCT describes the currently selected area, so it must run between selectAlias and
      // restoreArea. Items 3 and 4 of an entry are length and decimals.
      Value entry = obj::at(lang::callFunction("DBSTRUCT"), static_cast<std::size_t>(pos));
      Value len = obj::at(entry, 3), dec = obj::at(entry, 4);
      // Without a numeric length no shape is returned, while missing decimals count as 0.
      if (len.isNumber()) shape = FieldShape{static_cast<int>(len.asInt()), dec.isNumber() ? static_cast<int>(dec.asInt()) : 0};
    }
  } catch (...) {
    // The area is restored before the error travels on, otherwise the mask would continue in the
    // wrong table.
    hooks->restoreArea(token);
    throw;
  }
  hooks->restoreArea(token);
  return shape;
}

std::string workingDate() {
  Value v;
  // Ten characters are the full DD.MM.YYYY. A short "12.03.24" has eight and is passed over in
  // favour of today's date.
  if (lang::tryGetVariable("cp_datum", v) && v.isText() && v.text().size() >= 10) return v.text();
  const lang::Ymd now = lang::ymdFromJulian(lang::today());
  char b[64];
  // Day and month are padded with zeros, so 5 March 2024 gives "05.03.2024", the same layout as
  // cp_datum.
  std::snprintf(b, sizeof b, "%02d.%02d.%04d", now.day, now.month, now.year % 10000);
  return b;
}

std::string tempFolder() {
  Value v;
  return lang::tryGetVariable("cQXTemp", v) && v.isText() ? v.text() : std::string();
}

Value maskColour(const Value& number) {
  std::optional<long> c = elements::formColour(number, "FARBE");
  return c ? Value(static_cast<long long>(*c)) : Value();
}

// The members currdata and oEmask get no value here, and SetFocus and Killfocus return early as
// long as oEmask holds no controller object.
void initProtocol(lang::Object& e) {
  for (const char* n : {"cMacro", "cMacroFarbe", "cMacroFarbeSchrift", "cMacroSchrift", "cRubrik", "cMacroVisible"})
    e.setVar(n, Value(""));
  e.setVar("nNr", Value(0));
  for (const char* n : {"aKeyboard", "aUnterOBJ", "aF7Obj"}) e.setVar(n, Value::newArray());
  for (const char* n : {"UPR_NachEingabe", "LetzterWert", "UPR_Bedingung", "UPR_MussFeld", "aScroll"}) e.setVar(n, Value());
  for (const char* n : {"Rot", "okKontrollfeld", "EingabeGesperrt"}) e.setVar(n, Value(false));
  e.setVar("lEvent", Value(true));
}

// The element arrives as the third block argument. SetFocus is called without a forced check, so
// only a field already marked Rot is checked again on gain. A class that wants other behaviour
// must replace slots after this call, as EMASK_MLE does.
void installFocusSlots(gui::Part& e) {
  auto gain = Value(lang::makeBlock([](Args& a) {
    SetFocus(false, a[2]);
    return Value();
  }));
  e.setSlot(gui::Slot::SetInputFocus, gain);
  e.setSlot(gui::Slot::LbClick, gain);
  e.setSlot(gui::Slot::KillInputFocus, Value(lang::makeBlock([](Args& a) {
              Killfocus(a[2]);
              return Value();
            })));
}

// Asks the GUI thread that runs this code, and an element that is no part has no focus.
bool hasFocus(const Value& oObj) {
  gui::PartRef p = gui::partOf(oObj);
  return p && gui::GuiThread::current().focus() == p;
}

void focusOn(const Value& oObj) {
  if (gui::PartRef p = gui::partOf(oObj)) gui::GuiThread::current().setFocus(p);
}

// A result that isn't a number counts as 0, which the callers read as no objection because they
// test for more than 0.
long long mussFeldCheck(const Value& oObj, bool lStatus, bool lBeep) {
  Value r = lang::callFunction("MussFeldCheck", {oObj, Value(lStatus), Value(lBeep)});
  return r.isNumber() ? r.asInt() : 0;
}

// ---- focus gain and loss --------------------------------------------------------------

void DelFocusFarbe(const Value& oEmask) {
  // Pair 1 of aStdFarbe holds the normal colours, and its second number is the background.
  Value pair = stdPair(oEmask, 1);
  const Value normal = maskColour(obj::at(pair, 2));
  Value list = obj::member(oEmask, "aDelFocusFarbe");
  for (std::size_t i = 1; i <= obj::len(list); ++i) {
    Value e = obj::at(list, i);
    gui::PartRef p = gui::partOf(e);
    if (!p || normal.isNil()) continue;
    Value now = p->colorBG();
    const bool differs = !(now.isNumber() && normal.isNumber() && now.asInt() == normal.asInt());
    // Fields marked Rot keep their error colour, and fields with a cMacroFarbe expression keep the
    // colour it gave them. Comparing first avoids setting a colour the part already shows.
    if (differs && !truthy(e, "Rot") && !isText(obj::member(e, "cMacroFarbe"))) p->setColorBG(normal);
  }
  // The list is emptied even for fields that were skipped, so each entry is looked at once.
  obj::setMember(oEmask, "aDelFocusFarbe", Value::newArray());
}

void SetFocus(bool okPruefung, const Value& oObj) {
  if (!has(oObj, "oEmask") || !obj::member(oObj, "oEmask").isObject()) return;
  const Value ctl = obj::member(oObj, "oEmask");
  const std::string cls = classOf(oObj);
  const Value form = obj::member(ctl, "oProjekt");
  // Runs before the check below, because that check may clear Rot.
  if (truthy(oObj, "Rot")) obj::setMember(oObj, "LetzterWert", Value());
  if (okPruefung || truthy(oObj, "Rot")) {
    Value check = obj::call(oObj, "FeldPruefen");
    // The required-field check is asked only when FeldPruefen did not already answer 1. It runs
    // without a beep here, unlike in Killfocus.
    if ((check.isNumber() && check.asInt() == 1) || mussFeldCheck(oObj, true, false) > 0)
      obj::setMember(oObj, "Rot", Value(true));
    else if (truthy(oObj, "Rot"))
      obj::setMember(oObj, "Rot", Value(false));
  }
  // Must come before the new focus colour is set and the field is put on the list; run afterwards
  // it would take the colour away from the very field that just got the focus.
  DelFocusFarbe(ctl);
  // A locked field gets neither colour nor marking, but it still becomes oLastFocus further down.
  if (!truthy(oObj, "EingabeGesperrt")) {
    if (truthy(oObj, "Rot")) {
      if (cls != "EMASK_MLE") setBG(oObj, Value(4));
    } else if (statusOf(ctl) != 1) {
      Value pre = obj::member(oObj, "InhaltvorEingabe");
      if (has(oObj, "InhaltvorEingabe") && !pre.isNil()) {
        // The expression may fill the bound value before the clerk types, so setData follows to
        // show it. A value that isn't text runs nothing but still reloads the field.
        if (isText(pre)) lang::eval(pre.text());
        obj::call(oObj, "setData");
      }
      if (cls == "EMASK_COMBOBOX") {
        setBG(oObj, Value(6));
      } else {
        setBG(oObj, obj::member(ctl, "nFocusFarbe"));
      }
      Value list = obj::member(ctl, "aDelFocusFarbe");
      // Appends to the controller's own array in place, which is how DelFocusFarbe finds this
      // field at the next focus gain.
      if (list.isArray()) list.arr().items.push_back(oObj);
      if (has(oObj, "lNummerisch")) {
        // Number and time fields get the empty range 1 to 1, which marks no characters.
        if (truthy(oObj, "lNummerisch") || truthy(oObj, "lZeit")) {
          obj::call(oObj, "setMarked", {Value::array({Value(1), Value(1)})});
        } else {
          Value shown = obj::call(oObj, "getData");
          // Read before oLastFocus is updated below; afterwards it would name this field every
          // time and no text would ever be marked.
          Value last = obj::member(obj::member(form, "oEmask"), "oLastFocus");
          if (isText(shown) && !sameObject(last, oObj)) {
            // Trailing blanks don't count. For "Meier" l is 5: aMarked -1 gives {6, 6}, behind the
            // last letter, an array is used as it stands, and anything else gives {1, 6}, the
            // whole word.
            const long long l = static_cast<long long>(textutil::rtrim(shown.text()).size());
            Value marked = obj::member(oObj, "aMarked");
            if (marked.isArray())
              obj::call(oObj, "setMarked", {marked});
            else if (marked.isNumber() && marked.asInt() == -1)
              obj::call(oObj, "setMarked", {Value::array({Value(l + 1), Value(l + 1)})});
            else
              obj::call(oObj, "setMarked", {Value::array({Value(1), Value(l + 1)})});
          }
        }
      } else if (cls == "EMASK_COMBOBOX") {
        Value shown = obj::call(oObj, "getData");
        const long long l = static_cast<long long>(textutil::rtrim(textOf(shown)).size());
        obj::call(oObj, "setMarked", {Value::array({Value(1), Value(l + 1)})});
      }
    }
  }
  lang::PrivateScope scope;
  // Visible by name to everything called from here until SetFocus returns, including the F7
  // objects' refresh and the after-input expression.
  lang::declarePrivate("okFocus", Value(true));
  // Set only after the marking has compared the previous holder with this field.
  obj::setMember(ctl, "oLastFocus", oObj);
  if (truthy(oObj, "editable")) eachObject(obj::member(oObj, "aF7Obj"), "refresh");
  Value go = obj::member(ctl, "GoFeldAndSet");
  // GoFeldAndSet carries a state, a target name and a value. State 2 means the jump is done and
  // the value still has to be stored in the field reached.
  if (obj::at(go, 1).isNumber() && obj::at(go, 1).asInt() == 2) {
    Value target = obj::at(go, 2);
    if (isText(target)) {
      // The name is an assignable expression; the value goes in as a value.
      lang::PrivateScope valueScope;
      lang::declarePrivate("xGoFeldWert", obj::at(go, 3));
      lang::eval(target.text() + " := xGoFeldWert");
    }
    obj::call(oObj, "refresh");
    // Moving the state on to 3 before NachEingabe_Feld runs keeps a further focus gain from
    // storing the value again.
    go.arr().items[0] = Value(3);
    obj::setMember(oObj, "LetzterWert", Value());
    // No expression is passed, so the field's own UPR_NachEingabe applies, and the true argument
    // makes it run even if this field was the last one processed.
    NachEingabe_Feld(oObj, Value(), true, Value());
  }
  // The pending message goes to the field that holds the focus.  A focus
  // gain read late, after the focus already moved on (a form's own call
  // left the field before its gain came through the queue), leaves it for
  // the field the clerk is in: shown here, the leaving field's check would
  // clear it before it could be read.
  Value zeile = obj::member(form, "aStatusZeile");
  gui::PartRef holder = gui::GuiThread::current().focus();
  const bool stale = holder && holder != gui::partOf(oObj);
  if (!stale && obj::at(zeile, 1).isTrue() && !obj::at(zeile, 5).isNil()) {
    Value pending = obj::at(zeile, 5);
    // Index 4 is position 5 counted from 1. The message is taken out before it is shown, so a
    // second gain finds nothing pending.
    zeile.arr().items[4] = Value();
    lang::callFunction("Emask_MeldungStatusZeile", {pending, Value(true), zeile});
  }
}

void Killfocus(const Value& oObj, bool nachEingabe, bool okRefresh) {
  // The test is for declared members, because a part that merely has the focus but doesn't follow
  // the protocol must not be processed.
  if (!has(oObj, "EingabeGesperrt") || !has(oObj, "oEmask")) return;
  const Value ctl = obj::member(oObj, "oEmask");
  const std::string cls = classOf(oObj);
  if (!ctl.isObject() || statusOf(ctl) == 1 || cls == "EMASK_TXCONTROL") return;
  lang::PrivateScope scope;
  // Makes the field's own form the running one for the expressions below. Without it a loss
  // handled while another form is current would fail the controller test in NachEingabe_Feld and
  // skip the check.
  lang::declarePrivate("oProjekt", obj::member(ctl, "oProjekt"));
  long long result = 0;
  // Read once before the expression runs, so the check and the colouring follow the same answer
  // even if the expression changes the lock.
  const bool locked = truthy(oObj, "EingabeGesperrt");
  if (nachEingabe && has(oObj, "UPR_NachEingabe") && !locked) result = NachEingabe_Feld(oObj, Value(), false, Value());
  if (!locked) {
    Value wrong = stdPair(ctl, 3), normal = stdPair(ctl, 1);
    // NachEingabe_Feld runs with okFehlermeldung false here, so a 2 comes from an expression that
    // returned 8. The required-field check, with its beep, is asked only if the result is not
    // already 1 or 2.
    if (result == 1 || result == 2 || mussFeldCheck(oObj, true, true) > 0) {
      if (cls != "EMASK_MLE") {
        setFG(oObj, obj::at(wrong, 1));
        setBG(oObj, obj::at(wrong, 2));
      }
      obj::setMember(oObj, "Rot", Value(true));
    } else {
      const bool bgExpr = isText(obj::member(oObj, "cMacroFarbe"));
      const bool fgExpr = isText(obj::member(oObj, "cMacroFarbeSchrift"));
      // A field's own colour expression goes before the normal pair, so a field that was Rot
      // returns to its own colour and not to the standard one.
      setFG(oObj, fgExpr ? lang::eval(obj::member(oObj, "cMacroFarbeSchrift").text()) : obj::at(normal, 1));
      setBG(oObj, bgExpr ? lang::eval(obj::member(oObj, "cMacroFarbe").text()) : obj::at(normal, 2));
      obj::setMember(oObj, "Rot", Value(false));
    }
  }
  if (has(oObj, "aF7Obj")) eachObject(obj::member(oObj, "aF7Obj"), "refresh");
  if (okRefresh) obj::call(oObj, "refresh");
  if (cls == "EMASK_MENU") obj::call(oObj, "HideModus", {Value(3)});
}

// ---- refresh -------------------------------------------------------------------------

Value Refresh_Feld(const Value& oObj, bool okLeseSpeichern, int* nReturnBedingung) {
  int nReturn = 0;
  const std::string cls = classOf(oObj);
  Value cond = obj::member(oObj, "UPR_Bedingung");
  if (!cond.isNil()) {
    // The condition ends as 0 for editable, 1 for not editable, 2 for hidden or 3 for locked.
    // Numbers are taken as they are, true gives 0 and false 1, and text starting with N gives 1. A
    // condition that isn't text, or any other result, leaves the field editable.
    Value v = isText(cond) ? lang::eval(cond.text()) : Value();
    if (v.isNumber()) nReturn = static_cast<int>(v.asInt());
    else if (v.isLogical()) nReturn = v.logical() ? 0 : 1;
    else if (v.isText()) nReturn = !v.text().empty() && v.text()[0] == 'N' ? 1 : 0;
    else nReturn = 0;
    if (nReturnBedingung) *nReturnBedingung = nReturn;
    // The lock follows the condition on each refresh: every answer but 3 lifts it, even if
    // something else had set it.
    if (has(oObj, "EingabeGesperrt") && truthy(oObj, "EingabeGesperrt") && nReturn != 3)
      obj::setMember(oObj, "EingabeGesperrt", Value(false));
  } else if (isText(obj::member(oObj, "cMacroVisible"))) {
    // Consulted only without a condition, and false hides the field. The caller's
    // *nReturnBedingung stays untouched on this path.
    nReturn = lang::eval(obj::member(oObj, "cMacroVisible").text()).isTrue() ? 0 : 2;
  }
  const Value subs = obj::member(oObj, "aUnterOBJ");
  if (nReturn == 1 || nReturn == 2 || nReturn == 3) {
    // The focus is sent on before the field is switched off, with 65574, the code mle.cpp uses for
    // the Up key.
    if (hasFocus(oObj)) obj::call(obj::member(oObj, "oEmask"), "GoEdit", {oObj, Value(65574)});
    // Already switched off and still in state 1, so the refresh ends here without reloading data,
    // colours or subordinate objects. EMASK_MLE's reFresh therefore brings its text up to date
    // itself.
    if (!truthy(oObj, "editable") && nReturn == 1) return oObj;
    obj::setMember(oObj, "editable", Value(false));
    if (nReturn == 2) {
      obj::call(oObj, "hide");
      eachObject(subs, "hide");
    } else if (nReturn == 3) {
      // Such a field is both not editable and locked; the lock is what Killfocus and SetFocus look
      // at.
      if (has(oObj, "EingabeGesperrt")) obj::setMember(oObj, "EingabeGesperrt", Value(true));
    } else if (std::string("EMASK_LISTBOX EMASK_COMBOBOX").find(cls) == std::string::npos || cls.empty()) {
      obj::call(oObj, "configure");
    }
  } else if (!truthy(oObj, "editable")) {
    // Reached only when the field was switched off before, so a field that stays editable is not
    // shown or configured again.
    obj::setMember(oObj, "editable", Value(true));
    if (cls.empty() || std::string("EMASK_LISTBOX EMASK_COMBOBOX EMASK_SLE EMASK_MLE").find(cls) == std::string::npos) {
      obj::call(oObj, "show");
    } else {
      obj::call(oObj, "configure");
      obj::call(oObj, "show");
    }
    eachObject(subs, "show");
  }
  if (okLeseSpeichern) obj::call(oObj, "LesenSpeichern", {Value(false)});
  else obj::call(oObj, "setData");
  if (isText(obj::member(oObj, "cMacroFarbe"))) setBG(oObj, lang::eval(obj::member(oObj, "cMacroFarbe").text()));
  if (isText(obj::member(oObj, "cMacroFarbeSchrift")))
    setFG(oObj, lang::eval(obj::member(oObj, "cMacroFarbeSchrift").text()));
  eachObject(subs, "refresh");
  return oObj;
}

// ---- after input ---------------------------------------------------------------------------

long long NachEingabe_Feld(const Value& oObj, const Value& exprIn, bool okFehlermeldung, const Value& item) {
  const Value ctl = obj::member(oObj, "oEmask");
  // A focus move or data call made by the processing below may lead back here; it gets 0 and
  // changes nothing.
  if (obj::member(ctl, "okStopEingabe").isTrue()) return 0;
  if (!sameObject(runningController(), ctl)) return 0;
  // A field whose expression ran last is not processed again by a mere focus loss. Callers that
  // pass true, such as a function-key binding, force another run.
  if (!okFehlermeldung && sameObject(obj::member(ctl, "oLastNachFeld"), oObj)) return 0;
  // The value before the check and the expression: what LetzterWert gets
  // when the input is accepted (read only once the call goes on).
  const Value value = boundValue(textOf(obj::member(oObj, "cMacro")));

  Value result;
  {
    // Ends with this block, so okStopEingabe is false again before the controller's Refresh at the
    // end.
    MemberScope stop(ctl, "okStopEingabe", true, false);
    Value check = obj::call(oObj, "FeldPruefen");
    result = check.isNumber() ? check : Value(0);
    Value expr = exprIn;
    // An expression passed by the caller goes before the field's own UPR_NachEingabe.
    if (expr.isNil() && has(oObj, "UPR_NachEingabe")) expr = obj::member(oObj, "UPR_NachEingabe");
    // The expression sees only input that FeldPruefen accepted; any other check result goes
    // straight to the evaluation below.
    if (result.isNumber() && result.asDouble() == 0 && !expr.isNil()) {
      lang::PrivateScope scope;
      lang::declarePrivate("oEingabeFeld", oObj);
      lang::declarePrivate("oEingabeFeldItem", item);
      // Noted before the expression runs, so a focus loss following it finds the field already
      // processed.
      obj::setMember(ctl, "oLastNachFeld", oObj);
      // Only text is evaluated; a value of another type is taken as the result itself.
      result = isText(expr) ? lang::eval(expr.text()) : expr;
      if (!result.isArray()) {
        const int status = statusOf(ctl);
        // Keys typed ahead are dropped so they don't land in whatever the expression opened or
        // jumped to.
        if (status < 5) gui::GuiThread::current().clearKeyboard();
        std::string cargo = textOf(obj::member(ctl, "CargoParameter"));
        const std::size_t at = cargo.find("/INVALIDATARECT");
        if (at != std::string::npos) {
          // 15 is the length of "/INVALIDATARECT": "/A/INVALIDATARECT/B" becomes "/A/B". Removing
          // the word makes one request lead to one repaint.
          cargo.erase(at, 15);
          obj::setMember(ctl, "CargoParameter", Value(cargo));
          if (status < 5 && lang::isFunction("Projekt_paint")) lang::callFunction("Projekt_paint");
        }
      }
      // The listed kinds are left as they are; the others reload, so a value the expression stored
      // becomes visible.
      if (std::string("EMASK_RADIOBUTTON EMASK_TREE EMASK_CHECKBOX  EMASK_COMBOBOX").find(classOf(oObj)) ==
          std::string::npos)
        obj::call(oObj, "setData");
    }
    // The result by its type and value.
    long long code = 0;
    if (result.isText()) {
      // Text names the field to jump to. An empty text jumps nowhere and leaves LetzterWert alone,
      // yet still returns -1.
      if (!result.text().empty()) {
        obj::call(ctl, "GoEdit", {oObj, Value(0), result});
        obj::setMember(oObj, "LetzterWert", value);
      }
      code = -1;
    } else if (result.isLogical() && !result.logical()) {
      // False returns 0 like an accepted input, but LetzterWert keeps its old value. True, nil and
      // arrays take the next branch and do record the value.
      code = 0;
    } else if (!result.isNumber()) {
      obj::setMember(oObj, "LetzterWert", value);
      code = 0;
    } else {
      const double d = result.asDouble();
      const long long n = static_cast<long long>(d);
      // Only whole numbers carry a meaning: 3.7 is cut to 3, differs from the original and so
      // doesn't count as code 3.
      const bool whole = static_cast<double>(n) == d;
      if (whole && n == 0) {
        obj::setMember(oObj, "LetzterWert", value);
      } else if (whole && (n == 1 || n == 2) && okFehlermeldung) {
        // A field that knows why its input is wrong says so; the others
        // show the stored message "FALSCHE".
        const Value why = has(oObj, "cEingabeFehler") ? obj::member(oObj, "cEingabeFehler") : Value();
        // Only result 1 shows a message; 2 marks the field and takes the focus back silently.
        if (n == 1 && isText(why) && lang::isFunction("QxMsgBox"))
          lang::callFunction("QxMsgBox", {why});
        else if (n == 1)
          lang::callFunction("QXMENU", {Value("FALSCHE")});
        obj::setMember(oObj, "Rot", Value(true));
        focusOn(oObj);
        code = n;
      } else if (whole && n == 3) {
        obj::setMember(oObj, "LetzterWert", value);
        code = 3;
      } else if (whole && n == 8) {
        // Result 8 sends the clerk back with the whole text marked. A bound 12.5 becomes "12.5"
        // with m = 4, so the range is {1, 5}.
        std::string t = value.isText() ? value.text() : lang::numberToTrimmedText(value.isNumber() ? value : Value(0));
        const long long m = static_cast<long long>(textutil::rtrim(t).size());
        obj::call(oObj, "setMarked", {Value::array({Value(1), Value(m + 1)})});
        focusOn(oObj);
        code = 2;
      } else if (whole && n == 9) {
        obj::setMember(oObj, "LetzterWert", value);
        obj::setMember(obj::member(ctl, "oProjekt"), "Ende", Value(true));
        code = 9;
      } else if (whole && n > 10) {
        obj::setMember(oObj, "LetzterWert", value);
        // Field numbers are shifted by 10 to stay clear of the codes: 15 jumps to field 5 and
        // returns 15. A plain 10 is no jump.
        obj::call(ctl, "GoEdit", {oObj, Value(0), Value(n - 10)});
        code = n;
      } else {
        // Takes what is left: fractions, negative numbers, unused codes, and 1 or 2 when no error
        // message was asked for. LetzterWert is emptied and the result is 0.
        obj::setMember(oObj, "LetzterWert", Value());
      }
    }
    result = Value(code);
  }
  const long long code = result.asInt();
  // Code 3 refreshes for any field, with false as the first argument; a control field does so
  // after every other code with true.
  if (truthy(oObj, "okKontrollfeld") || code == 3) obj::call(ctl, "Refresh", {Value(code != 3), oObj, Value(false)});
  return code;
}

}  // namespace qx::fields

// ---- registered entries -----------------------------------------------------------------

using qx::lang::Value;

QX_FUNCTION(SetFocus) {
  qx::fields::SetFocus(args[0].isTrue(), args[1]);
  return Value();
}
QX_FUNCTION(Killfocus) {
  // A missing second argument means true, as in the C++ default, while a missing third means
  // false.
  qx::fields::Killfocus(args[0], args[1].isNil() || args[1].isTrue(), args[2].isTrue());
  return Value();
}
QX_FUNCTION(NachEingabe_Feld) {
  return Value(qx::fields::NachEingabe_Feld(args[0], args[1], args[2].isTrue(), args[3]));
}
// Arguments that aren't text count as empty strings.
QX_FUNCTION(StringPlus) {
  return Value(qx::fields::StringPlus(args[0].isText() ? args[0].text() : std::string(),
                                      args[1].isText() ? args[1].text() : std::string()));
}
