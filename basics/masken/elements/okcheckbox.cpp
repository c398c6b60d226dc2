/*
 * Registers the row check box and carries out its switches, either by marking a record in a
 * browser or by running commands. A click reaches set through the selection slot that init
 * installs; the space bar reaches it through Projekt_LeerTasteCheckBox, which calls reFresh
 * afterwards. While a form is running, set and reFresh both turn away a box whose oProjekt is
 * another form. InArea and the row visit in set bracket the work on the browser's table, to put
 * back the selected area and the record.
 */
#include "basics/masken/elements/okcheckbox.h"

#include <algorithm>
#include <mutex>

#include "basics/function/helpers/befehl.h"
#include "basics/masken/elements/control_util.h"
#include "basics/masken/elements/radio.h"
#include "platform/lang/args.h"
#include "platform/lang/backref.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::elements {

namespace {

const MemberList& members() {
  static const MemberList m = {{"nNr", Value(0)}, {"cOn", Value("")}, {"cOff", Value("")}, {"cZustand", Value("")},
                               {"cMacro", Value("")}, {"cMacroFarbe", Value("")}, {"cMacroFarbeSchrift", Value("")},
                               {"cMacroSchrift", Value("")}, {"currdata", Value()}, {"nFocusRand", Value(0)},
                               {"ReFreshAttribute", Value(true)}, {"oBrowser", Value()}, {"aBrowserPos", Value()},
                               {"oProjekt", Value()}};
  return m;
}

void build() {
  lang::ClassBuilder<QxOkCheckBox> b("QxOkCheckBox");
  b.parent("GuiCheckBox");
  rubricMember(b);
  declareVars(b, members());
  b.var("autoKeyboard", Value(true));
  b.method("init", [](QxOkCheckBox& p, lang::Args& a) {
    p.init(a);
    // The reset sets oProjekt to nil with the other members, so the running form has to be stored
    // after it. cRubrik is not in the list and is cleared separately.
    resetVars(p, members());
    put(p, "cRubrik", Value(""));
    put(p, "oProjekt", runningForm());
    p.setSlot(gui::Slot::Selected, lang::eval("{|xWert, uNIL, oObj| oObj:Set(oObj, xWert) }"));
    p.setCaption(Value(""));
    return p.self();
  });
  b.method("create", [](QxOkCheckBox& p, lang::Args& a) {
    put(p, "autoKeyboard", Value(false));
    p.create(a);
    return p.self();
  });
  // Keys that reach the box have no effect of their own.
  b.method("keyboard", [](QxOkCheckBox& p, lang::Args&) { return p.self(); });
  b.method("ReFresh", [](QxOkCheckBox& p, lang::Args&) {
    p.reFresh();
    return p.self();
  });
  // The slot's block calls oObj:Set(oObj, xWert), so the new state is the second argument.
  b.method("Set", [](QxOkCheckBox& p, lang::Args& a) { p.set(a[1]); });
  // A selection callback of the same effect as the one init installs.
  b.method("_Set", [](QxOkCheckBox&, lang::Args&) {
    return lang::eval("{|xWert, uNIL, oObj| oObj:Set(oObj, xWert) }");
  });
  lang::declareBackReference(b.build(), "oProjekt");  // the form: an owner, held weakly
}

// Work-area steps on the browser's table: the area is selected for the step
// and the one selected before is selected again, also when the step raises.
class InArea {
 public:
  explicit InArea(const Value& alias) : saved_(lang::callFunction("SELECT")) {
    lang::callFunction("DBSELECTAREA", {alias});
  }
  ~InArea() {
    // An exception that leaves a destructor during unwinding would end the program, so a failed
    // return is swallowed.
    try {
      lang::callFunction("DBSELECTAREA", {saved_});
    } catch (...) {
    }
  }
  InArea(const InArea&) = delete;
  InArea& operator=(const InArea&) = delete;

 private:
  Value saved_;
};

Value inArea(const Value& alias, std::string_view expr) {
  InArea a(alias);
  return lang::eval(expr);
}

bool isBrowserMode(const lang::Object& o) { return textMember(o, "cZustand").find("BROWSER") != std::string::npos; }

// The record key of the current record: SNR of cAlias for a full-text
// search result browser, else the record number of cAlias.
Value recordKey(const Value& browser) {
  const Value alias = memberOf(browser, "cAlias");
  if (memberOf(browser, "xfinder").isTrue()) return inArea(alias, "FIELDGET(FIELDPOS('SNR'))");
  return inArea(alias, "RECNO()");
}

std::vector<Value>::iterator findKey(std::vector<Value>& marks, const Value& key) {
  return std::find_if(marks.begin(), marks.end(), [&](const Value& m) { return lang::valueExactEquals(m, key); });
}

}  // namespace

const lang::ClassDef& qxOkCheckBoxClass() {
  static ElementClass c(build);
  return c.get("QxOkCheckBox");
}
QX_FUNCTION(QxOkCheckBox) { return qxOkCheckBoxClass().classObject(); }

void QxOkCheckBox::reFresh() {
  const Value form = runningForm();
  const Value mine = get(*this, "oProjekt");
  // Goes on only when both are the same form or both are nil; a box made under a form is not
  // refreshed when none is running.
  if (!(mine.isObject() && form.isObject() && mine.sameReference(form)) && !(mine.isNil() && form.isNil())) return;
  const Value macro = get(*this, "cMacro");
  const Value caption = macro.isText() && !macro.text().empty() ? evalText(macro.text()) : Value("");
  if (!captionColoursFont(*this, caption)) return;
  const std::string zustand = textMember(*this, "cZustand");
  if (zustand.empty()) return;
  if (isBrowserMode(*this)) {
    const Value browser = get(*this, "oBrowser");
    const Value alias = memberOf(browser, memberOf(browser, "xfinder").isTrue() ? "cSicAlias" : "cAlias");
    if (inArea(alias, "EOF()").isTrue()) {
      hide();
      return;
    }
    Value marks = memberOf(browser, "aMarkierung");
    const Value key = recordKey(browser);
    setSelection(marks.isArray() && findKey(marks.arr().items, key) != marks.arr().items.end());
    // Evaluated for its effects alone; the marking has already settled the selection.
    evalText(zustand);
  } else {
    Value v = evalText(zustand);
    if (v.isLogical()) setSelection(v.logical());
  }
}

void QxOkCheckBox::set(const Value& newState) {
  const bool on = newState.isTrue();
  const Value command = get(*this, on ? "cOn" : "cOff");
  const Value form = runningForm();
  if (form.isObject()) {
    const Value mine = get(*this, "oProjekt");
    if (!mine.sameReference(form) || formDeactivated(form)) {
      // After a click the box already shows the new state, so it is turned back. The space bar
      // passes the opposite of what is shown, which leaves nothing to undo.
      if (selection() == on) setSelection(!on);
      return;
    }
  }
  lang::PrivateScope scope;
  lang::declarePrivate("oCheckBox", self());
  Value commands = command.isText() ? Value::array({command}) : command;
  const Value browser = get(*this, "oBrowser");
  const Value row = item(get(*this, "aBrowserPos"), 1);
  const Value alias = memberOf(browser, "cAlias");
  // Goes to the row's record and back to the one before, also when a
  // command raises.
  struct RowVisit {
    Value browser, saved;
    bool active = false;
    ~RowVisit() {
      if (!active) return;
      try {
        call(browser, "GoTo", {saved});
      } catch (...) {
      }
    }
  } visit;
  auto goRow = [&] {
    visit.browser = browser;
    // The record is saved and active raised before the move, so a GoTo that raises is still
    // followed by the return. Row 3 of aDaten {{15}, {16}, {17}, {18}} leads to record 17.
    visit.saved = inArea(alias, "RECNO()");
    visit.active = true;
    const Value rowData = item(memberOf(browser, "aDaten"), static_cast<std::size_t>(row.isNumber() ? row.asInt() : 0));
    call(browser, "GoTo", {item(rowData, 1)});
  };
  if (isBrowserMode(*this)) {
    goRow();
    // Read before the first command, which may move the table, so the marking still belongs to the
    // row.
    const Value key = memberOf(browser, "xfinder").isTrue() ? inArea(memberOf(browser, "cSicAlias"), "RECNO()")
                                                           : inArea(alias, "RECNO()");
    bool state = on;
    Value first = item(commands, 1), result;
    // A logical result of the first command overrules the switch: .F. on switching on clears the
    // box and takes the record out of the marking. Another result, such as text, keeps the
    // requested state.
    if (first.isText() && QxBefehlok(first.text(), &result) && result.isLogical()) {
      state = result.logical();
      setSelection(state);
    }
    Value marks = memberOf(browser, "aMarkierung");
    if (marks.isArray()) {
      auto& m = marks.arr().items;
      auto it = findKey(m, key);
      // The search keeps the key from being added twice: {4, 9} becomes {4, 9, 17} for record 17.
      // push_back may invalidate the iterator, but the erase below runs only for the opposite
      // state.
      if (state && it == m.end()) m.push_back(key);
      if (!state && it != m.end()) m.erase(it);
    }
    // The return comes before the remaining commands, so they start at the record saved earlier.
    // active is lowered only afterwards, so the destructor tries again if this GoTo raises.
    call(browser, "GoTo", {visit.saved});
    visit.active = false;
    if (commands.isArray())
      for (std::size_t i = 1; i < commands.arr().items.size(); ++i) {
        const Value c = commands.arr().items[i];
        if (c.isText()) lang::eval(c.text());
      }
    return;
  }
  // Here the visit lasts until set returns, so the commands start on the row's own record.
  if (get(*this, "aBrowserPos").isArray()) goRow();
  runCommands(commands);
}

Value Projekt_LeerTasteCheckBox() {
  const Value form = runningForm();
  Value browser = item(memberOf(form, "aBrowser"), static_cast<std::size_t>(lang::args::numberOr(memberOf(form, "nNrAktBrowser"))));
  const std::size_t row = static_cast<std::size_t>(lang::args::numberOr(item(memberOf(browser, "aAktCursorPosition"), 1)));
  if (row == 0) return Value(0);
  const Value cells = item(memberOf(browser, "aObjZeilenSpalten"), row);
  if (!cells.isArray()) return Value(0);
  // A copy, since commands run inside the loop may change the browser's cells.
  const std::vector<Value> list = cells.arr().items;
  for (const Value& cell : list) {
    lang::setVariable("oObj", cell);
    // A child box takes precedence over the cell itself. The search ends at the first one with an
    // object in oBrowser; without such a box the last child box is taken. The browser found stays
    // in use for the cells that follow.
    Value inHand = cell;
    for (const Value& child : callIfAny(cell, "childList").isArray() ? callIfAny(cell, "childList").arr().items
                                                                      : std::vector<Value>{}) {
      gui::PartRef c = gui::partOf(child);
      if (!c || c->className() != "QxOkCheckBox") continue;
      inHand = child;
      if (Value b = memberOf(child, "oBrowser"); b.isObject()) {
        browser = b;
        break;
      }
    }
    gui::PartRef p = gui::partOf(inHand);
    if (!p || p->className() != "QxOkCheckBox") continue;
    auto* box = dynamic_cast<QxOkCheckBox*>(p.get());
    // The browser runs this as a key command with DeAktiv raised: lowered for
    // the switch and raised again, also when a command of the box raises.
    struct Lowered {
      Value b;
      explicit Lowered(Value v) : b(std::move(v)) {
        if (b.isObject()) lang::objectSet(b, "DeAktiv", Value(false));
      }
      ~Lowered() {
        if (b.isObject()) lang::objectSet(b, "DeAktiv", Value(true));
      }
    };
    {
      Lowered guard(browser);
      box->set(Value(!box->selection()));
    }
    // In state mode set has only run the commands, so the box shows their effect from here. The
    // guard has ended, and DeAktiv is raised again by now.
    box->reFresh();
  }
  return Value(0);
}

QX_FUNCTION(Projekt_LeerTasteCheckBox) { return Projekt_LeerTasteCheckBox(); }

}  // namespace qx::elements
