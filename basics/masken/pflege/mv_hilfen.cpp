// The maintenance window's shared helpers (mv_intern.h).
#include "basics/masken/pflege/mv_intern.h"

#include "basics/function/helpers/fehlerlog.h"
#include "platform/gui/queue.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"

namespace qx::pflege::mvintern {


Value variable(std::string_view name) {
  Value v;
  lang::tryGetVariable(name, v);
  return v;
}
std::string text(const Value& v) { return v.isText() ? v.text() : std::string(); }
std::string varText(std::string_view name) { return text(variable(name)); }
long long zahlVon(const Value& v) { return v.isNumber() ? v.asInt() : 0; }
bool enthaelt(std::string_view in, std::string_view was) { return in.find(was) != std::string_view::npos; }
bool para(std::string_view schalter) { return enthaelt(varText("cMVPara"), schalter); }

table::WorkArea* bereich() {
  const std::string alias = varText("MV_DNAME");
  table::selectArea(alias);
  return table::areaByAlias(alias);
}

// Calls an application hook by its composed name.  A hook that does not
// exist is skipped; one that raises is written to the error log and the
// window goes on (a BREAK still leaves).
Hook hook(const std::string& name, std::initializer_list<Value> args) {
  Hook h;
  if (!lang::findFunction(name)) return h;
  h.vorhanden = true;
  try {
    lang::ArgList a(args);
    h.wert = lang::callFunction(name, a.args());
  } catch (const lang::RuntimeError& e) {
    h.fehler = true;
    QxError(name + ": " + e.info()->description + (e.info()->operation.empty() ? "" : " " + e.info()->operation));
  }
  return h;
}

// A service of another subsystem reached by name (it may not be there).
Value dienst(const char* name, std::initializer_list<Value> args) {
  if (!lang::findFunction(name)) return Value();
  lang::ArgList a(args);
  return lang::callFunction(name, a.args());
}

Value meldung(const char* maske, const char* parameter) {
  return parameter ? dienst("QXMENU", {Value(maske), Value(parameter)}) : dienst("QXMENU", {Value(maske)});
}

Value block(std::function<void()> f) {
  return Value(lang::makeBlock([f = std::move(f)](lang::Args&) {
    f();
    return Value();
  }));
}

bool istKlasse(const Value& o, std::string_view name) {
  return o.isObject() && lang::isDerivedFrom(o, Value(std::string(name)));
}
Value glied(const Value& o, std::string_view name) {
  return o.isObject() && lang::isMemberVar(o, name) ? lang::objectGet(o, name) : Value();
}
void gliedSetzen(const Value& o, std::string_view name, Value w) {
  if (o.isObject() && lang::isMemberVar(o, name)) lang::objectSet(o, name, std::move(w));
}
bool hatMethode(const Value& o, std::string_view name) {
  const lang::ClassDef* c = o.isObject() ? o.object()->classDef() : nullptr;
  return c && c->findMethod(name);
}
Value rufe(const Value& o, std::string_view methode, std::initializer_list<Value> args) {
  if (!hatMethode(o, methode)) return Value();
  lang::ArgList a(args);
  return lang::objectCall(o, methode, a.args());
}

void fokus(const gui::PartRef& p) {
  if (p && p->status() == 1) gui::GuiThread::current().setFocus(p);
}
void fokus(const Value& o) { fokus(gui::partOf(o)); }

// Sets a variable QXMV declared for the window's run (the privates of the
// dispatcher shadow them while a command runs).
void setze(std::string_view name, Value w) { lang::setVariable(name, std::move(w)); }

double sekunden() { return lang::clock().secondsSinceMidnight(); }

bool istSpeicherSeite(const Value& maske) {
  if (!istKlasse(maske, kEmaskBereich)) return false;
  const Value felder = glied(maske, "aEingabeFeld");
  return felder.isArray() && felder.arr().items.size() == 1 && istKlasse(felder.arr().items[0], "GuiMle");
}

}  // namespace qx::pflege::mvintern
