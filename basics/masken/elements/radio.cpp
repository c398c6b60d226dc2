/*
 * Builds the radio button class and carries out its refresh and its selection commands. A refresh
 * goes one way, from the mask expressions to caption, colours, font and selection. A selection by
 * the user goes the other way: the Selected slot that init installs calls Set on the button, and
 * Set runs the commands in cSet unless the form is busy.
 */
#include "basics/masken/elements/radio.h"

#include <mutex>

#include "basics/masken/elements/control_util.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"

namespace qx::elements {

namespace {

// One list serves both declaration and reset, so the two cannot drift apart. cRubrik is missing
// because rubricMember declares it; init therefore has to empty it separately.
const MemberList& members() {
  static const MemberList m = {{"nNr", Value(0)}, {"cSet", Value("")}, {"cZustand", Value("")}, {"cMacro", Value("")},
                               {"cMacroFarbe", Value("")}, {"cMacroFarbeSchrift", Value("")},
                               {"cMacroSchrift", Value("")}, {"currdata", Value()}, {"nFocusRand", Value(0)},
                               {"ReFreshAttribute", Value(true)}};
  return m;
}

void build() {
  lang::ClassBuilder<QxRadioButton> b("QxRadioButton");
  b.parent("GuiRadioButton");
  rubricMember(b);
  declareVars(b, members());
  b.method("init", [](QxRadioButton& p, lang::Args& a) {
    p.init(a);
    resetVars(p, members());
    put(p, "cRubrik", Value(""));
    p.setCaption(Value(""));
    p.setSlot(gui::Slot::Selected, lang::eval("{|xWert, uNIL, oObj| oObj:Set(oObj, xWert) }"));
    return p.self();
  });
  b.method("create", [](QxRadioButton& p, lang::Args& a) {
    p.create(a);
    return p.self();
  });
  b.method("ReFresh", [](QxRadioButton& p, lang::Args&) {
    p.reFresh();
    return p.self();
  });
  b.method("Set", [](QxRadioButton& p, lang::Args&) { p.set(); });
  // A selection callback of the same effect as the one init installs.
  b.method("_Set", [](QxRadioButton&, lang::Args&) {
    return lang::eval("{|xWert, uNIL, oObj| oObj:Set(oObj, xWert) }");
  });
  b.build();
}

}  // namespace

const lang::ClassDef& qxRadioButtonClass() {
  static ElementClass c(build);
  return c.get("QxRadioButton");
}
QX_FUNCTION(QxRadioButton) { return qxRadioButtonClass().classObject(); }

// Without a form object nothing counts as deactivated, so commands run. Only entry 1 of aBrowser
// is looked at.
bool formDeactivated(const Value& form) {
  if (!form.isObject()) return false;
  if (memberOf(form, "DeAktiv").isTrue()) return true;
  const Value first = item(memberOf(form, "aBrowser"), 1);
  return first.isObject() && memberOf(first, "DeAktiv").isTrue();
}

void runCommands(const Value& commands) {
  if (commands.isText()) {
    evalText(commands.text());
    return;
  }
  if (!commands.isArray()) return;
  // The loop runs over a copy, because a command may itself change the array it was taken from.
  const std::vector<Value> list = commands.arr().items;
  for (const Value& c : list)
    if (c.isText()) evalText(c.text());
}

void QxRadioButton::reFresh() {
  const Value caption = textMember(*this, "cMacro").empty() ? Value("") : evalText(textMember(*this, "cMacro"));
  // A false result ends the refresh, so cZustand is not even evaluated for a button hidden by
  // "-1".
  if (!captionColoursFont(*this, caption)) return;
  if (std::string z = textMember(*this, "cZustand"); !z.empty()) {
    Value v = evalText(z);
    // Selecting clears the siblings: only a change needs the walk over them.
    if (v.isTrue()) {
      if (!selection()) select();
    } else if (v.isLogical()) {
      // Only a logical false gets here. A value of any other type leaves the selection as it is.
      setSelection(false);
    }
  }
}

void QxRadioButton::set() {
  // A refusal skips the commands only; the selection itself is not changed here.
  if (formDeactivated(runningForm())) return;
  runCommands(get(*this, "cSet"));
}

}  // namespace qx::elements
