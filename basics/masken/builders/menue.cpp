// The menu bar of a form (see menue.h).
#include "basics/masken/builders/menue.h"

#include "basics/function/helpers/befehl.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/builders/builder.h"
#include "basics/masken/elements/element.h"
#include "platform/gui/part.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::builders {

namespace {

using elements::callNeighbour;

constexpr long long kChecked = 8192, kDisabled = 16384;
constexpr long long kCommandEvent = 134217728;

// Counts from 1 and gives NIL for a non-array or an index out of range, so trailing elements of an
// item may be left out: item(a, 7) of a three-element array is NIL.
Value item(const Value& a, std::size_t n) {
  return a.isArray() && n >= 1 && n <= a.arr().items.size() ? a.arr().items[n - 1] : Value();
}
std::size_t length(const Value& a) { return a.isArray() ? a.arr().items.size() : 0; }
// Blanks count as empty here, but not in nonEmptyText; a number 0 is not empty.
bool isEmpty(const Value& v) { return v.isNil() || (v.isText() && textutil::trim(v.text()).empty()); }
bool nonEmptyText(const Value& v) { return v.isText() && !v.text().empty(); }
// The type is compared first, so a number 1 does not match a logical .T.
bool sameTypeAndEqual(const Value& a, const Value& b) {
  return a.type() == b.type() && lang::valueEquals(a, b);
}

// The number in `width` digits with leading zeros (StrZero).
std::string strZero(long long n, std::size_t width) {
  // 42 in 7 digits gives "0000042". A longer number is not cut, and a minus sign comes on top of
  // the width: -5 in 3 digits is "-005".
  std::string digits = std::to_string(n < 0 ? -n : n);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return n < 0 ? "-" + digits : digits;
}

// An undeclared variable counts as not locked.
bool masksLocked() {
  Value on;
  return lang::tryGetVariable("okSRR_MaskenSperren", on) && on.isTrue();
}

// Projekt_Gesperrt with the text by reference; the text is written back.
bool locked(Value& text) {
  Value* slots[] = {&text};
  lang::Args args(slots, 1, 1);
  return callNeighbour("Projekt_Gesperrt", args).isTrue();
}

// An existing bar is reused, so a second area on the same parent adds its submenus to the same
// bar.
Value menuBarOf(const Value& oParent) {
  Value bar = getMember(oParent, "menuBar");
  if (bar.isObject()) return bar;
  bar = callMethod(lang::callFunction("GuiMenuBar", {}), "new", {oParent});
  return callMethod(bar, "create");
}

// Puts a flag back when the scope ends, however it ends.
class MemberRestore {
 public:
  MemberRestore(Value object, const char* name, Value value)
      : object_(std::move(object)), name_(name), value_(std::move(value)) {}
  // Runs during unwinding too, when a command has raised. An exception leaving a destructor would
  // end the program, so errors of the write are swallowed.
  ~MemberRestore() {
    try {
      if (object_.isObject()) lang::objectSet(object_, name_, value_);
    } catch (...) {
    }
  }

 private:
  Value object_;
  // Borrowed pointer: the text must outlive the guard, as string literals do.
  const char* name_;
  Value value_;
};

// The switch variable of an item: element 6 when it holds element 5, else 5.
void toggle(const Value& a) {
  // Element 4 must be text; Projekt_MenuMacro checks that. With on 1 and off 0, a current 1
  // becomes 0, while 0 or 7 becomes 1. The new value travels in a private variable because the
  // assignment is run as text, which also lets the target be an array element.
  const std::string name = item(a, 4).text();
  Value current = lang::eval(name);
  Value next = sameTypeAndEqual(current, item(a, 5)) ? item(a, 6) : item(a, 5);
  lang::PrivateScope scope;
  lang::declarePrivate("xMenuWert", next);
  lang::eval(name + " := xMenuWert");
}

// Switches when the exclusive test succeeds or Qxfile does not answer true; otherwise the switch
// keeps its value and QxKeineRechte is called. The toggle comes first because the array written to
// the ADMIN section must already hold the new value.
void toggleAdmin(const Value& a) {
  Value file;
  lang::tryGetVariable("cDBIDateiAdmin", file);
  const Value name = file.isText() ? file : Value("");
  if (lang::callFunction("QxIfFileExclusive", {name}).isTrue() || !lang::callFunction("Qxfile", {name}).isTrue()) {
    toggle(a);
    Value ini = INIRead(name.text());
    INISet(ini, Value("ADMIN"), "VARIABLEN", lang::getVariable("aMSKAdminVariablen"));
    lang::callFunction("INIWrite", {ini, name});
  } else {
    lang::callFunction("QxKeineRechte", {name});
  }
}

}  // namespace

// okChecked keeps the caller's value when neither the switch nor the enable test applies.
Value Projekt_MenuBefehl(Value a, Value& okChecked) {
  Value form = elements::runningForm();
  if (a.isText() && !a.text().empty()) {
    Value ini = form.isObject() ? getMember(form, "aProjINI") : Value();
    Value s(a.text());
    // FUNCTION and VARIABLE stay expression text for later evaluation, while ON and OFF become
    // values: VARIABLE = lSchalter gives "lSchalter", ON = .T. gives a logical. Such an item has
    // six elements, hence no enable condition.
    a = Value::array({INIFind(ini, s, "CAPTION"), INIFindNum(ini, s, "TASTATUR"), Value(INIFindOhne(ini, s, "FUNCTION")),
                      Value(INIFindOhne(ini, s, "VARIABLE")), INIFind(ini, s, "ON"), INIFind(ini, s, "OFF")});
  }
  if (!a.isArray() || isEmpty(item(a, 1))) return Value();
  // Applies when masks are not locked; in the other case menuKey asks Projekt_Gesperrt instead.
  if (!masksLocked() && length(a) >= 2 && item(a, 2).isNumber() && form.isObject()) {
    Value answer = lang::callFunction(
        "Passw_Sperre", {Value("P"), Value("F"), getMember(form, "cProjINIDateiName"), getMember(form, "cSeite"),
                         Value(strZero(item(a, 2).asInt(), 7))});
    std::string code = answer.isText() ? answer.text() : answer.isNumber() ? lang::numberToTrimmedText(answer) : "";
    // Answers "1" and "3" hide the item, and so does "13", since this is a substring search. The
    // test for an empty code is needed because an empty text is found in any string.
    if (!code.empty() && std::string_view("13").find(code) != std::string_view::npos) return Value();
  }
  Value v;
  if (length(a) >= 5 && QxBefehlok(item(a, 4).isText() ? item(a, 4).text() : std::string(), &v))
    okChecked = sameTypeAndEqual(v, item(a, 5)) ? Value(kChecked) : Value();
  // Comes after the check mark and replaces it: an item both checked and disabled carries 16384
  // alone. Among numbers 0 disables here; a 2 leaves the item enabled until the first refresh.
  if (length(a) >= 7 && item(a, 7).isText() && QxBefehlok(item(a, 7).text(), &v)) {
    if ((v.isLogical() && !v.logical()) || (v.isNumber() && v.asDouble() == 0)) okChecked = Value(kDisabled);
  }
  // Changes the array in place, so an item passed as an array keeps the new caption.
  if (item(a, 1).isText()) a.arr().items[0] = Value(textutil::replaceAll(item(a, 1).text(), " tb ", "\t"));
  return a;
}

Value Projekt_MenuBefehl_(const Value& aBefehle) {
  Value a = aBefehle;
  // The block holds its own handle on the item array, so the array lives as long as the menu entry
  // can be picked.
  return Value(lang::makeBlock([a](lang::Args& args) {
    Projekt_MenuMacro(args[0], args[2], a);
    return Value();
  }));
}

void Projekt_MenuMacro(const Value&, const Value&, const Value& a) {
  Value form = elements::runningForm();
  if (!form.isObject()) return;
  // Also stops re-entry: a choice made while another item's command still runs returns here.
  if (getMember(form, "DeAktiv").isTrue()) return;
  Value browsers = getMember(form, "aBrowser");
  // A deactivated first browser blocks items whose element 2 is anything but the number 0; items
  // with 0 still run.
  if (length(a) >= 2 && !(item(a, 2).isNumber() && item(a, 2).asDouble() == 0) && length(browsers) > 0 &&
      item(browsers, 1).isObject() && getMember(item(browsers, 1), "Deaktiv").isTrue())
    return;
  setMember(form, "DeAktiv", Value(true));
  // A fixed .F. is right here, because a form whose flag was .T. has already returned above.
  MemberRestore active(form, "DeAktiv", Value(false));
  Value emask = getMember(form, "oEmask");
  std::optional<MemberRestore> input;
  if (emask.isObject()) {
    // The old value is read before the flag is set, so an entry mask that was already stopped
    // stays stopped afterwards.
    input.emplace(emask, "okStopEingabe", getMember(emask, "okStopEingabe"));
    setMember(emask, "okStopEingabe", Value(true));
  }
  if (length(a) >= 6 && nonEmptyText(item(a, 4))) {
    Value current = lang::eval(item(a, 4).text());
    // Guards against a change of type: a variable holding 5 with on value .T. is left at 5.
    if (current.type() == item(a, 5).type()) {
      Value admin;
      if (textutil::upperAscii(item(a, 4).text()).starts_with("AMSKADMINVARIABLEN[") &&
          lang::tryGetVariable("aMSKAdminVariablen", admin) && admin.isArray())
        toggleAdmin(a);
      else
        toggle(a);
    }
  }
  if (length(a) >= 2 && item(a, 2).isNumber() && item(a, 2).asDouble() != 0) {
    Value main;
    lang::tryGetVariable("oQXHaupt", main);
    // Posting queues the event, so the command below starts before the event is handled.
    if (gui::PartRef p = gui::partOf(main)) p->post(kCommandEvent, item(a, 2), Value());
  }
  if (length(a) >= 3 && nonEmptyText(item(a, 3))) callNeighbour("PROJEKT_keyboard", {item(a, 3)});
  // The switch or the command may have changed what the items' conditions depend on. A command
  // that raises skips this.
  Projekt_MenuRefresh();
}

// Works from the {submenu, item number, item array} entries that menuKey collected.
void Projekt_MenuRefresh() {
  Value form = elements::runningForm();
  if (!form.isObject()) return;
  Value list = getMember(form, "aMenu");
  for (std::size_t i = 1; i <= length(list); ++i) {
    Value e = item(list, i);
    Projekt_MenuItemok(item(e, 1), item(e, 2), item(e, 3));
  }
}

void Projekt_MenuItemok(const Value& oItem, const Value& nNr, const Value& a) {
  // Drops separators and items without an "on" value, whose marks and enabling then stay as they
  // were built.
  if (!a.isArray() || length(a) < 5 || !oItem.isObject()) return;
  Value v;
  if (QxBefehlok(item(a, 4).isText() ? item(a, 4).text() : std::string(), &v))
    callMethod(oItem, "checkItem", {nNr, Value(sameTypeAndEqual(v, item(a, 5)))});
  if (length(a) >= 7 && nonEmptyText(item(a, 7)) && QxBefehlok(item(a, 7).text(), &v)) {
    // Stricter than the test at build time: a number must be exactly 1 to enable, so 2 disables
    // the item here.
    bool on = v.isNumber() ? v.asDouble() == 1 : v.isTrue();
    callMethod(oItem, on ? "enableItem" : "disableItem", {nNr});
  }
}

void menuKey(const Value& window, const Value& oParent, const Value& aMenu, Value& aPosSize, const Value& oProjekt) {
  Value bar = menuBarOf(oParent);
  setMember(window, "oMenu", bar);
  lang::setVariable("aMenu", aMenu);
  Value formMenu = oProjekt.isObject() ? getMember(oProjekt, "aMenu") : Value();
  for (std::size_t s = 1; s <= length(aMenu); ++s) {
    Value sub = item(aMenu, s);
    Value title = item(sub, 1);
    if (isEmpty(title)) continue;
    // The title goes in by reference and may come back rewritten; the text set below is the one
    // returned.
    if (masksLocked() && locked(title)) continue;
    Value menu = callMethod(lang::callFunction("GuiMenu", {}), "new", {bar});
    callMethod(menu, "create");
    setMember(menu, "title", title);
    for (std::size_t i = 2; i <= length(sub); ++i) {
      Value attr;
      Value a = Projekt_MenuBefehl(item(sub, i), attr);
      if (!a.isArray()) continue;
      if (masksLocked()) {
        Value caption = item(a, 1);
        bool isLocked = locked(caption);
        // Stored before the pick block and the form's list take the array, so both hold the
        // returned caption.
        a.arr().items[0] = caption;
        if (isLocked) continue;
      }
      Value number;
      // The length counts as well: {"-"} is a separator, {"-", 0} an ordinary item.
      if (length(a) == 1 && item(a, 1).isText() && item(a, 1).text().starts_with("-")) {
        number = callMethod(menu, "addItem", {Value::array({Value(), Value(), Value(4), Value(0)})});
      } else {
        Value caption = item(a, 1);
        // Removed from the displayed copy alone: "Schalter; an" shows as "Schalteran", while the
        // item array keeps its text.
        if (caption.isText()) caption = Value(textutil::replaceAll(caption.text(), "; ", ""));
        number = callMethod(menu, "addItem", {Value::array({caption, Projekt_MenuBefehl_(a), Value(), attr})});
      }
      // The number from addItem is what a refresh later uses to address the item.
      if (formMenu.isArray()) formMenu.arr().items.push_back(Value::array({menu, number, a}));
    }
    // A submenu whose items were all skipped is still added.
    callMethod(bar, "addItem", {Value::array({menu, Value()})});
  }
  // Element 1 is the position and element 2 the size; a shorter array is left unchanged.
  if (aPosSize.isArray() && aPosSize.arr().items.size() >= 2) {
    aPosSize.arr().items[1] = callMethod(bar, "currentSize");
    aPosSize.arr().items[0] = callMethod(bar, "currentPos");
  }
  Value main = oProjekt.isObject() ? getMember(oProjekt, "HauptDialog") : Value();
  if (!main.isObject()) return;
  Value paint = getMember(main, "aPaint");
  // Emptied in place before the guide lines are loaded again, so old entries do not stay beside
  // the new ones.
  if (paint.isArray()) paint.arr().items.clear();
  lang::PrivateScope scope;
  // Declared before SONSTIGES is read and loaded, so expressions run in either step find the form
  // as oSelf.
  lang::declarePrivate("oSelf", oProjekt);
  Value sonstiges = INIFind(getMember(oProjekt, "aProjINI"), Value("HAUPTMASKE"), "SONSTIGES");
  setMember(main, "aSonstiges",
            callNeighbour("Projekt_LoadSonstiges", {main, main, sonstiges, getMember(oProjekt, "aRaster")}));
}

}  // namespace qx::builders

QX_FUNCTION(Projekt_MenuBefehl) {
  // Starts from the caller's value, so an attribute that Projekt_MenuBefehl does not touch goes
  // back unchanged. The write-back needs an argument passed by reference.
  qx::lang::Value checked = args[1];
  qx::lang::Value r = qx::builders::Projekt_MenuBefehl(args[0], checked);
  if (args.isByRef(1)) args.ref(1) = checked;
  return r;
}
QX_FUNCTION(Projekt_MenuBefehl_) { return qx::builders::Projekt_MenuBefehl_(args[0]); }
QX_FUNCTION(Projekt_MenuMacro) {
  qx::builders::Projekt_MenuMacro(args[0], args[1], args[2]);
  return qx::lang::Value();
}
QX_FUNCTION(Projekt_MenuRefresh) {
  qx::builders::Projekt_MenuRefresh();
  return qx::lang::Value();
}
QX_FUNCTION(Projekt_MenuItemok) {
  qx::builders::Projekt_MenuItemok(args[0], args[1], args[2]);
  return qx::lang::Value();
}
