#include "basics/masken/elements/pushbutton.h"

#include <mutex>

#include "basics/masken/elements/control_util.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::elements {

namespace {

const MemberList& members() {
  static const MemberList m = {{"nNr", Value(0)}, {"cMacro", Value("")}, {"cMacroFarbe", Value("")},
                               {"cMacroFarbeSchrift", Value("")}, {"cMacroSchrift", Value("")},
                               {"currdata", Value()}, {"nFocusRand", Value(0)}, {"cMacroGedrueckt", Value("")},
                               {"cMacroVisible", Value("")}, {"aPaint", Value::newArray()}};
  return m;
}

void build() {
  lang::ClassBuilder<QxPushButton> b("QxPushButton");
  b.parent("GuiPushButton");
  rubricMember(b);
  declareVars(b, members());
  b.method("init", [](QxPushButton& p, lang::Args& a) {
    p.init(a);
    resetVars(p, members());
    put(p, "cRubrik", Value(""));
    p.setCaption(Value(""));
    return p.self();
  });
  b.method("create", [](QxPushButton& p, lang::Args& a) {
    p.create(a);
    return p.self();
  });
  b.method("ReFresh", [](QxPushButton& p, lang::Args&) {
    p.reFresh();
    return p.self();
  });
  b.method("Gedrueckt", [](QxPushButton& p, lang::Args&) { p.gedrueckt(); });
  b.build();
}

bool hasEntries(const Value& a) { return a.isArray() && !a.arr().items.empty(); }

// n_lkey is the program's public last-key variable.
void setLastKey(Value v) {
  if (lang::variableExists("n_lkey")) lang::setVariable("n_lkey", std::move(v));
  else lang::declarePublic("n_lkey", std::move(v));
}

}  // namespace

const lang::ClassDef& qxPushButtonClass() {
  static ElementClass c(build);
  return c.get("QxPushButton");
}
QX_FUNCTION(QxPushButton) { return qxPushButtonClass().classObject(); }

void QxPushButton::reFresh() {
  const std::string visible = textMember(*this, "cMacroVisible");
  if (!visible.empty()) {
    Value v = evalText(visible);
    if (v.isLogical()) v.logical() ? show() : hide();
  }
  if (hasEntries(get(*this, "aPaint"))) {
    callNeighbour("Obj_paint", {self(), Value(1), Value()});
    return;
  }
  const std::string macro = textMember(*this, "cMacro");
  if (!macro.empty()) setCaption(evalText(macro));
}

void QxPushButton::gedrueckt() {
  const Value form = runningForm();
  const std::string command = textMember(*this, "cMacroGedrueckt");
  if (command.empty()) {
    setLastKey(Value(-9));
    if (form.isObject()) lang::objectSet(form, "Ende", Value(true));
    return;
  }
  const Value r = callNeighbour("PROJEKT_keyboard", {Value(command)});
  if (r.isNumber()) {
    setLastKey(r);
    if ((r.asDouble() == -9 || r.asDouble() == 27) && form.isObject()) lang::objectSet(form, "Ende", Value(true));
  } else if (r.isText() && r.text() == "EMASK REFRESH") {
    callIfAny(elements::memberOf(form, "oEmask"), "Refresh");
  }
  invalidate();
}

}  // namespace qx::elements
