// The entry-mask controller Emask (see emask.h).
//
// Map of this file:
//   1. helpers
//   2. init and Start
//   3. Definition: one entry section becomes an element
//   4. GoEdit: focus navigation
//   5. Refresh, RefreshDisable, Enable, Disable
//   6. leaving: Ende, EndeOk, MussFeldCheck, AlterZustandWiederherstellen
//   7. the status line and the side keys
//   8. the class and the registered functions
#include "basics/masken/emask/emask.h"

#include <map>
#include <mutex>

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/elements/element.h"
#include "basics/masken/fields/fokus.h"
#include "basics/masken/forms/objekt.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/window.h"
#include "platform/lang/backref.h"
#include "platform/lang/classes_deferred.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::emask {

using lang::Args;
namespace obj = fields::fastobj;

// ---- 1. helpers -------------------------------------------------------------------------

namespace {

// Plain key codes as the caller hands them to goEdit: in the tests 9 moves from field 1 to field 2
// and 131081 moves back.
constexpr long long kEnter = 13, kTab = 9, kShiftTab = 131081, kUp = 65574, kDown = 65576;
constexpr long long kPgUp = 65569, kPgDn = 65570, kCtrlUp = 589862, kCtrlDown = 589864;

// Anything that is not text reads as empty text, so the name and prefix comparisons below need no
// type test of their own.
std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }
std::string upper(std::string_view s) { return lang::upperText(s); }
// Unlike Value::isText this is false for empty text, so an empty rule or target counts as none.
bool isText(const Value& v) { return v.isText() && !v.text().empty(); }
// Identity, not equal content. Two nils are not the same object, so a missing current field gets
// position 0 in goEdit.
bool sameObject(const Value& a, const Value& b) { return a.isObject() && b.isObject() && a.object() == b.object(); }
std::string classOf(const Value& o) { return o.isObject() ? std::string(o.object()->className()) : std::string(); }
// A text shorter than w does not match; an empty w matches everything.
bool beginsWith(std::string_view s, std::string_view w) { return s.substr(0, w.size()) == w; }

int numberOr(const Value& v, int dflt) { return v.isNumber() ? static_cast<int>(v.asInt()) : dflt; }

const Value kMask("HAUPTMASKE");

// A page marker of the field list: an array whose first element is "STOP".
bool isPageMarker(const Value& e) { return e.isArray() && obj::at(e, 1).isText() && obj::at(e, 1).text() == "STOP"; }

// Can the element take the focus: an object, editable and visible.
bool canFocus(const Value& e) {
  return e.isObject() && obj::member(e, "editable").isTrue() && obj::member(e, "visible").isTrue();
}

// Sections count from 1, and item 1 of a section is its name; its lines start at item 2.
Value sectionOf(const Value& ini, std::size_t i) { return obj::at(ini, i); }

}  // namespace

// ---- 2. init and Start --------------------------------------------------------------------

void Emask::init(const Value& oProjekt, const Value& oParent) {
  // build() declares this variable a back reference, so it does not keep the form alive.
  setVar("oProjekt", oProjekt);
  setVar("okStopEingabe", Value(false));
  setVar("aEingabeFelder", Value::newArray());
  setVar("xStartFeld", Value(1));
  // The default font for definition: item 1 is the font name and item 2 the cell size that
  // placements are computed with.
  setVar("aSchrift", obj::call(oProjekt, "Schrift"));
  setVar("oLastFocus", Value());
  setVar("oLastNachFeld", Value());
  Value projekt;
  lang::tryGetVariable("AP_Projekt", projekt);
  Value std = projekt.isArray() ? INIFind(projekt, Value("PARAMETER"), "EMASK-FELD-FARBE") : Value();
  if (!std.isArray()) {
    auto pair = [](int a, int b) { return Value::array({Value(a), Value(b)}); };
    // Pairs of font colour and background. definition takes the first pair, so a field without
    // colour lines gets 10 on 6.
    std = Value::array({pair(10, 6), pair(10, 9), pair(10, 4)});
  }
  setVar("aStdFarbe", std);
  const Value ini = obj::member(oProjekt, "aProjINI");
  const int status = numberOr(INIFindNum(ini, kMask, "EMASK-STATUS"), 0);
  setVar("nStatus", Value(status));
  // With status 2 or 4 this stays nil: definition then records no old values, and ende has nothing
  // to restore on Esc.
  setVar("aAlterInhalt", status == 2 || status == 4 ? Value() : Value::newArray());
  const int focus = numberOr(INIFindNum(ini, kMask, "FOCUSFARBE"), 0);
  setVar("nFocusFarbe", Value(focus == 0 ? 6 : focus));
  setVar("aFocusFelder", Value::newArray());
  setVar("aDelFocusFarbe", Value::newArray());
  Value startFeld = INIFind(ini, kMask, "EMASK-START-FELD");
  // Nil and empty text both mean field 1. Any other value goes to goEdit from start, as a position
  // or as one of the text forms goEdit knows.
  setVar("xStartFeld", (startFeld.isText() && startFeld.text().empty()) || startFeld.isNil() ? Value(1) : startFeld);
  setVar("oParent", oParent);
  // {state, macro, ...}: state 1 makes the next Enter in goEdit jump to the field whose cMacro is
  // item 2; goEdit then sets state 2, so the jump happens once.
  setVar("GoFeldAndSet", Value::array({Value(0), Value(), Value()}));
  setVar("CargoParameter", Value(""));
  Value keys = lang::callFunction("PROJEKT_keyboard", {Value(INIFindOhne(ini, kMask, "EMASK-KEYBOARD"))});
  Value list = Value::newArray();
  // One binding is wrapped into a list of one, told by its first item: {65654, ...} starts with a
  // number and becomes {{65654, ...}}, while a list of bindings starts with an array.
  if (obj::len(keys) > 0) list = obj::at(keys, 1).isArray() ? keys : Value::array({keys});
  setVar("aKeyboard", list);
  setVar("F7Taste", Value(false));
  setVar("nEditScrollBereich", Value(numberOr(lang::callFunction("QxProjekt_Touch", {Value("EDITSCROLL"), Value(0)}), 0)));
  setVar("aSichtObjekte", Value::newArray());
}

long long Emask::start() {
  // Call it after the elements are defined: it refreshes what definition put into the lists and
  // then picks the first focus from them.
  const Value form = var("oProjekt");
  if (obj::len(obj::member(form, "aAutoScrollObjekte")) > 0 && obj::hasMethod(self(), "LoadScrollInfo"))
    obj::call(self(), "LoadScrollInfo");
  // Display objects are refreshed as well, before the focus is set, so goEdit tests editable and
  // visible after each element's ReFresh has run.
  refresh(false, Value(), true);
  long long result = 1;
  const int status = numberOr(var("nStatus"), 0);
  // Status 0 and values above 4 set a first focus and return goEdit's result; the others leave the
  // focus alone, forget the last field and return 1.
  if (status == 0 || status > 4) {
    Value goFeld = obj::member(form, "oEMaskGoFeld");
    // A non-empty oEMaskGoFeld of the form wins over the mask's own start field. Key 0 makes
    // goEdit read the target as its parameter.
    Value target = isText(goFeld) ? goFeld : var("xStartFeld");
    result = goEdit(Value(), 0, target);
  } else {
    setVar("oLastFocus", Value());
  }
  // Declared once for the whole program; later forms find the variable and keep its current value
  // instead of looking at the file again.
  if (!lang::variableExists("CP_INSERT")) {
    const bool on = lang::callFunction("Qxfile", {Value(fields::tempFolder() + "QXINSERT.ON")}).isTrue();
    lang::declarePublic("CP_INSERT", Value(on));
  }
  return result;
}

// ---- 3. Definition ---------------------------------------------------------------------------

namespace {

// focusField puts the element into aFocusFelder, the list f7Keyboard searches when a side button
// is clicked.
struct Kind {
  const char* prefix;
  const char* className;
  bool focusField;
};
// Matched by prefix, first hit wins, so a kind may carry further text after its name. A new entry
// must not begin with the prefix of an earlier one, or it is not reached.
const Kind kKinds[] = {
    {"SLE", "EMASK_SLE", true},         {"MLE", "EMASK_MLE", true},           {"LISTBOX", "EMASK_LISTBOX", false},
    {"COMBOBOX", "EMASK_COMBOBOX", false}, {"TREE", "EMASK_TREE", false},     {"CHECKBOX", "EMASK_CHECKBOX", false},
    {"RADIOBUTTON", "EMASK_RADIOBUTTON", false}, {"TXCONTROL", "EMASK_TXCONTROL", false}, {"MENU", "EMASK_MENU", false},
};

void definitionError(const std::string& text) { QxError("Maskenfehler: " + text); }

// The side button a key binding's third element asks for: a painted button
// for any "F<n>" in touch setups with large fonts, else a bitmap button for
// F7, F8 or F6; its click passes the function key to F7Keyboard.
void sideButton(const std::string& t, const std::string& rubrik, const Value& form,
                std::vector<std::pair<std::string, Value>>& bitmaps, std::vector<std::pair<std::string, Value>>& painted) {
  auto num = [](double n, int dec) { return lang::numberToText(lang::numberValue(n, dec)); };
  auto section = [](std::initializer_list<std::string> lines) {
    Value v = Value::newArray();
    for (const std::string& l : lines) v.arr().items.push_back(Value(l));
    return v;
  };
  const Value touch = lang::callFunction("QxProjekt_Touch", {Value("GRA_F7"), Value(false)});
  // isTrue, the leading F and a font number above 6 must all hold; otherwise only F7, F8 and F6
  // get a button and other texts get none.
  if (touch.isTrue() && beginsWith(t, "F") && numberOr(obj::member(form, "nAktSchriftNr"), 0) > 6) {
    const std::string n = t.substr(1);
    // The number of painted buttons so far sets the offset: the first is placed at 0, the second
    // at 1.3, the third at 2.6.
    const double k = static_cast<double>(painted.size());
    // The click passes the number less one, negated: "F7" gives 7 and so -6, which f7Keyboard
    // turns into 65654.
    const double fn = lang::callFunction("VAL", {Value(n)}).asDouble();
    painted.emplace_back(
        "F7-F", section({"-F" + n, "OBJEKT=\"GRASTATIC\"",
                         "POSSIZE= {{" + lang::numberToTrimmedText(lang::numberValue(k * 1.3, 1)) + ",0},{1,1.2},\"<-\"}",
                         "GRAHIDE    = !(type(\"okFocus\")<>\"U\".and.okFocus)", "GRABOX     = {7,0}",
                         "GRASTRINGAT= {1,\"F\",\"/graO/graL\",\"-2\"}",
                         "GRASTRINGAT= {1,\"" + n + "\",\"/graR/graU\",\"-2\"}",
                         "GRACLICK   = oProjekt:oEmask:F7Keyboard(\"" + rubrik + "\",-" + num(fn - 1, 0) + ")"}));
  } else if (beginsWith(t, "F7")) {
    // The caption is 2 while okFocus is true, else 0; the type test keeps the expression valid
    // where okFocus is not declared. The three bitmap buttons have fixed offsets 0, 1.3 and 2.6,
    // whichever of them are present.
    bitmaps.emplace_back("F7-F", section({"-F7", "OBJEKT=\"BITMAP\"",
                                          "CAPTION= if(type(\"okFocus\")<>\"U\".and.okFocus," + num(2, 0) + ",0)",
                                          "POSSIZE= {{0,0},{1,1},\"<-\"}",
                                          ":lbclick    = oProjekt:oEmask:F7Keyboard(\"" + rubrik + "\",-6)"}));
  } else if (beginsWith(t, "F8")) {
    bitmaps.emplace_back("F8-F", section({"F8", "OBJEKT=\"BITMAP\"",
                                          "CAPTION=if(type(\"okFocus\")<>\"U\".and.okFocus," + num(4, 0) + ",0)",
                                          ":lbclick    = oProjekt:oEmask:F7Keyboard(\"" + rubrik + "\",-7)",
                                          "POSSIZE= {{1.3,0},{1,1},\"<-\"}"}));
  } else if (beginsWith(t, "F6")) {
    bitmaps.emplace_back("F6-F", section({"F6", "OBJEKT=\"BITMAP\"",
                                          "CAPTION=if(type(\"okFocus\")<>\"U\".and.okFocus," + num(8, 0) + ",0)",
                                          ":lbclick    = oProjekt:oEmask:F7Keyboard(\"" + rubrik + "\",-5)",
                                          "POSSIZE= {{2.6,0},{1,1},\"<-\"}"}));
  }
}

// Both flags false means definition ends without an element of its own: the kept keyboard was
// moved here, or the section could not be built.
struct Keyboard {
  bool build = false;  // go on with the replaced section as a menu
  bool keep = false;   // the outermost form keeps the element
};

// The keyboard kinds TASTATUR and TASTATURCHAR: the character keyboard the
// outermost form keeps is moved into this form; otherwise the mask's
// section becomes a copy of the keyboard section of QXPROJEKT.MSK (for the
// touch mode, else the plain one) with the mask section's placement line.
Keyboard keyboardSection(const std::string& kind, const Value& ini, std::size_t nTabPos, const std::string& rubrik,
                         const Value& oParent, const Value& form) {
  Keyboard result;
  const bool character = beginsWith(kind, "TASTATURCHAR");
  Value outer;
  // Without an outermost form a character keyboard is built for this form like a plain one and is
  // not kept.
  const bool hasOuter = lang::tryGetVariable("oQxProjekt", outer) && outer.isObject();
  if (character && hasOuter) {
    // Slot 4 of aTouch is {keyboard, its parent, visible flag}; definition fills it when it keeps
    // a keyboard.
    const Value kept = obj::at(obj::member(outer, "aTouch"), 4);
    if (kept.isArray() && obj::at(kept, 1).isObject()) {
      const Value kb = obj::at(kept, 1);
      Value touch = obj::member(form, "aTouch");
      gui::PartRef part = gui::partOf(kb), parent = gui::partOf(oParent);
      if (touch.isArray() && part) {
        if (touch.arr().items.size() < 4) touch.arr().items.resize(4);
        // The old parent and visible flag must be read before setParent and show below change
        // them; they are noted in this form's slot 4.
        gui::PartRef was = part->parent();
        touch.arr().items[3] = Value::array({kb, was ? was->self() : Value(), Value(part->visibleFlag())});
      }
      if (part && parent) {
        // Parent and owner move together, and the keyboard is shown only once it sits in its new
        // parent.
        part->setParent(parent);
        part->setOwner(parent);
        part->show();
      }
      // build is still false, so the moved keyboard does not become an entry element of this mask.
      return result;
    }
  }
  Value projekt;
  lang::tryGetVariable("AP_Projekt", projekt);
  const std::string modus = textOf(lang::callFunction("QxProjekt_Touch", {Value("MODUS")}));
  Value templ;
  // The name with the touch mode appended is tried first, then the plain kind. The first section
  // found wins, and a hit on the first name ends the search.
  for (const std::string& name : {kind + "_" + upper(modus), kind}) {
    for (std::size_t i = 1; i <= obj::len(projekt) && templ.isNil(); ++i)
      if (upper(textOf(obj::at(sectionOf(projekt, i), 1))) == name) templ = sectionOf(projekt, i);
    if (!templ.isNil()) break;
  }
  if (templ.isNil()) {
    lang::callFunction("QxMsgBox", {Value("FEHLER QXPROJEKT.MSK [" + kind + "] fehlt")});
    return result;
  }
  const Value own = sectionOf(ini, nTabPos);
  // Item 3, the line after OBJEKT, is taken below as the placement, so a section with fewer than
  // three items cannot be used.
  if (obj::len(own) < 3) {
    definitionError("Tastatur " + rubrik + ": der Abschnitt braucht eine Zeile nach OBJEKT");
    return result;
  }
  Value section = Value::newArray();
  // The items are copied into a new array. Arrays are shared by reference, so renaming item 1 in
  // the template itself would change QXPROJEKT.MSK for the next form.
  section.arr().items = templ.arr().items;
  section.arr().items[0] = Value(rubrik);
  // The placement goes last, after the template's own lines: definition keeps the last POSSIZE it
  // reads, so this one overrides the template's.
  section.arr().items.push_back(obj::at(own, 3));
  // The caller's mask is changed in place; definition reads the section again at the same position
  // and sees the replacement.
  ini.arr().items[nTabPos - 1] = section;
  result.build = true;
  result.keep = character && hasOuter && lang::callFunction("QxProjekt_Touch", {Value("LOADTASTATUR"), Value(false)}).isTrue();
  return result;
}

}  // namespace

Value Emask::definition(Args& a) {
  // The order of the steps matters: the element is made, its lines are applied in section order,
  // then it is placed, created in its parent, coloured, filled with data and given its side
  // objects. Nil comes back on an error and for a character keyboard that is moved or kept.
  std::string kind = upper(textOf(a[0]));
  const Value ini = a[1];
  const std::string rubrik = textOf(a[2]);
  const Value oParent = a[4];
  const Value oObjDavor = a[7];
  const Value form = var("oProjekt");
  // "EM_SLE" from an OBJEKT line becomes "SLE", the form the kind table uses.
  if (beginsWith(kind, "EM_")) kind = kind.substr(3);
  // The section, found again by name.
  std::size_t nTabPos = 0;
  // Upper and lower case do not matter, and the first section with the name is taken.
  for (std::size_t i = 1; i <= obj::len(ini); ++i) {
    if (upper(textOf(obj::at(sectionOf(ini, i), 1))) == upper(rubrik)) {
      nTabPos = i;
      break;
    }
  }
  // The on-screen keyboard: a push-button menu on a keyboard section of
  // QXPROJEKT.MSK (the character keyboard may be kept by the outermost form).
  bool keepKeyboard = false;
  if (beginsWith(kind, "TASTATUR")) {
    const Keyboard kb = keyboardSection(kind, ini, nTabPos, rubrik, oParent, form);
    if (!kb.build) return Value();
    keepKeyboard = kb.keep;
    // From here on the replaced section is treated like any menu.
    kind = "MENU";
  }
  const Kind* k = nullptr;
  for (const Kind& c : kKinds)
    if (beginsWith(kind, c.prefix)) {
      k = &c;
      break;
    }
  // The class function builds a class made on first use.
  if (k && lang::isFunction(k->className)) lang::callFunction(k->className);
  const lang::ClassDef* cls = k ? lang::findClass(k->className) : nullptr;
  // Covers both an unknown kind and a class that is not registered; nothing has been added to the
  // lists yet.
  if (!cls) {
    definitionError("Eingabefeld " + rubrik + " (" + kind + "): keine Elementklasse");
    return Value();
  }
  lang::ArgList none{};
  Value e = cls->newObject(none);
  // Only SLE and MLE enter this list, at once and in definition order, whatever position REIHE
  // gives them later.
  if (k->focusField) {
    Value ff = var("aFocusFelder");
    if (ff.isArray()) ff.arr().items.push_back(e);
  }
  obj::setMember(e, "cRubrik", Value(rubrik));
  if (gui::PartRef p = gui::partOf(e)) p->setRubric(rubrik);  // found by rubric in dumps and scripts
  // The 1-based position of the section in the mask, not the position in aEingabeFelder.
  obj::setMember(e, "nNr", Value(static_cast<long long>(nTabPos)));
  // The entry mask holds its elements (aEingabeFelder, aFocusFelder) and the
  // form holds the entry mask: an element names its entry mask weakly.
  if (const lang::ClassDef* c = e.object()->classDef()) lang::declareBackReference(*c, "oEmask");
  obj::setMember(e, "oEmask", self());

  std::string posText;
  // Above 0 once a REIHE line has fixed the element's place; the element is then not appended
  // again further down.
  int reihe = 0;
  Value schrift = var("aSchrift");
  Value std1 = obj::at(var("aStdFarbe"), 1);
  Value fgNumber = obj::at(std1, 1), bgNumber = obj::at(std1, 2);
  // POS- lines are collected here because they change a placement that is computed only after the
  // loop.
  std::vector<std::pair<std::string, std::string>> posDef;
  std::vector<std::pair<std::string, Value>> labels;  // label keys: {key, evaluated value}
  // Side buttons of the key bindings: {key, complete section}, built after
  // the labels (bitmap buttons, then painted ones).
  std::vector<std::pair<std::string, Value>> sideButtons, paintedButtons;
  // Opened by the first VAR line and kept until definition returns, so its variables are visible
  // to later lines and to the placement expressions, but not after that.
  std::optional<lang::PrivateScope> varScope;

  const Value section = sectionOf(ini, nTabPos);
  for (std::size_t i = 2; i <= obj::len(section); ++i) {
    const std::string line = textOf(obj::at(section, i));
    // Split at the first '=' only, so values may contain more: in KEYBOARD = {65654,"a:='7'","F7"}
    // the key is KEYBOARD and the rest stays whole. Lines without '=' are skipped.
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = upper(textutil::trim(line.substr(0, eq)));
    const std::string value = textutil::trim(line.substr(eq + 1));
    // A leading colon marks a property: ":lbclick" is passed on as "LBCLICK" with its value.
    if (!key.empty() && key[0] == ':') {
      lang::callFunction("Projekt_Properties", {e, ini, Value(key.substr(1)), Value(value), Value(rubrik),
                                                obj::member(e, "nNr")});
    } else if (key == "POSSIZE") {
      // Kept as text and evaluated after the loop, since a later POS line may still fill in %POS%.
      posText = value;
    } else if (key == "EINGABEFELD") {
      obj::setMember(e, "cMacro", Value(value));
      Value alt = var("aAlterInhalt");
      if (alt.isArray()) {
        // Each bound name is recorded once, with the value and element of its first field: two
        // fields on "a" give one entry, so Esc restores it once. Bindings that start with "Fct="
        // are not recorded.
        bool known = false;
        for (const Value& entry : alt.arr().items)
          if (textOf(obj::at(entry, 1)) == value) known = true;
        if (!known && std::string("Fct=").find(value.substr(0, 4)) == std::string::npos)
          alt.arr().items.push_back(Value::array({Value(value), fields::boundValue(value), e}));
      }
    } else if (key == "REIHE") {
      reihe = numberOr(lang::eval(value), 0);
      if (reihe > 0) {
        auto& items = var("aEingabeFelder").arr().items;
        // Positions count from 1. REIHE 3 in an empty list leaves nil at 1 and 2, which is why
        // loops over the list test isObject. An element already at that position is replaced.
        if (items.size() < static_cast<std::size_t>(reihe)) items.resize(static_cast<std::size_t>(reihe));
        items[static_cast<std::size_t>(reihe - 1)] = e;
      }
    } else if (key == "FARBE") {
      obj::setMember(e, "cMacroFarbe", Value(value));
      if (fields::declares(e, "cSicMacroFarbe")) obj::setMember(e, "cSicMacroFarbe", Value(value));
      // The expression's text stays with the element; its present value gives the colour set after
      // creation.
      bgNumber = lang::eval(value);
    } else if (key == "FARBE-SCHRIFT") {
      obj::setMember(e, "cMacroFarbeSchrift", Value(value));
      fgNumber = lang::eval(value);
    } else if (key == "SCHRIFT") {
      obj::setMember(e, "cMacroSchrift", Value(value));
      // Replaces the whole font, so the cell size for the placement changes along with the
      // letters.
      schrift = obj::call(form, "Schrift", {lang::eval(value)});
    } else if (key == "VISIBLE" || key == "VISIBLEX") {
      obj::setMember(e, "cMacroVisible", Value(value));
      // The form gets {element, expression, -1}, and the element starts hidden whatever the
      // expression would give now.
      Value vx = obj::member(form, "aVisibleX");
      if (vx.isArray()) vx.arr().items.push_back(Value::array({e, Value(value), Value(-1)}));
      obj::setMember(e, "visible", Value(false));
    } else if (key == "DRAGDROP" && fields::declares(e, "currData") && obj::hasMethod(e, "_HandleDragDrop")) {
      // A drop zone: the element takes what is dragged in and dropped.
      if (gui::PartRef p = gui::partOf(e)) {
        p->setSlot(gui::Slot::DropZone, Value(true));
        p->setSlot(gui::Slot::DragEnter, lang::eval("{|aState, oData, oObj| oObj:HandleDragEnter(aState, oData)}"));
        p->setSlot(gui::Slot::DragDrop,
                   obj::call(e, "_HandleDragDrop", {Value(rubrik), obj::member(e, "nNr"), Value(value)}));
      }
    } else if (key == "SET") {
      obj::setMember(e, "set", Value(value));
    } else if (key == "SET-OFF") {
      obj::setMember(e, "setoff", Value(value));
    } else if (key == "KEYBOARD") {
      // One KEYBOARD line adds one binding. A text as its third item, such as "F7", also asks for
      // a side button, which is built after creation.
      Value binding = lang::callFunction("PROJEKT_keyboard", {Value(value)});
      Value own = obj::member(e, "aKeyboard");
      if (binding.isArray() && own.isArray()) own.arr().items.push_back(binding);
      if (binding.isArray() && obj::len(binding) > 2 && obj::at(binding, 3).isText())
        sideButton(obj::at(binding, 3).text(), rubrik, form, sideButtons, paintedButtons);
    } else if (key == "OBJ" || key.compare(0, 4, "OBJ-") == 0) {
      // Evaluated now, where variables of earlier VAR lines are known, but built only once the
      // element exists.
      labels.emplace_back(key, lang::eval(value));
    } else if (key == "CAPTION") {
      Value caption = lang::eval(value);
      obj::setMember(e, "caption", caption);
      // Without a length of its own the field is sized by its caption: "Konto" has 5 characters
      // and gives nFlg 8.
      if (numberOr(obj::member(e, "nFlg"), 0) == 0)
        obj::setMember(e, "nFlg", Value(static_cast<long long>(textOf(caption).size()) + 3));
    } else if (key.compare(0, 4, "POS-") == 0) {
      posDef.emplace_back(key, value);
    } else if (key.compare(0, 3, "VAR") == 0) {
      // VAR- lines also land in this branch and are passed over without being evaluated.
      if (key.compare(0, 4, "VAR-") != 0) {
        if (!varScope) {
          varScope.emplace();
          // oSelf and oSelfParent let VAR expressions refer to the element and its parent; both
          // vanish with the scope.
          lang::declarePrivate("oSelf", e);
          lang::declarePrivate("oSelfParent", oParent);
        }
        lang::eval(value);
      }
    } else if (key == "GESPERRT" && fields::declares(e, "EingabeGesperrt")) {
      Value lock = lang::callFunction("Passw_Sperre", {Value("P"), Value("F"), obj::member(form, "cProjINIDateiName"),
                                                       obj::member(form, "cSeite"), lang::eval(value)});
      const std::string l = textOf(lock);
      // An answer of 1, 2 or 3 locks the field. Only with 2 can it stay visible, and only if it
      // was visible before, so an earlier VISIBLE line keeps it hidden.
      if (!l.empty() && std::string("123").find(l) != std::string::npos) {
        obj::setMember(e, "EingabeGesperrt", Value(true));
        obj::setMember(e, "editable", Value(false));
        const bool visible = obj::member(e, "visible").isTrue() && l == "2";
        obj::setMember(e, "visible", Value(visible));
      }
    } else if (key.compare(0, 4, "HIDE") == 0 && fields::declares(e, "aHideModus")) {
      // The hide mode: collapsed and opened by its condition, click or focus.
      if (lang::eval(value).isTrue())
        obj::setMember(e, "aHideModus",
                       Value::array({Value(-1), Value(value), oObjDavor, Value(), Value(), Value()}));
    } else if (key == "POS") {
      // Works on the POSSIZE text read so far, so POS has to follow POSSIZE. The search goes on
      // behind the inserted value, so a value that itself contains %POS% does not loop for ever.
      for (std::size_t p = posText.find("%POS%"); p != std::string::npos; p = posText.find("%POS%", p + value.size()))
        posText.replace(p, 5, value);
    }
  }

  // Position and size.
  gui::PartRef parentPart = gui::partOf(oParent);
  const int parentWidth = parentPart ? parentPart->rect().w : 0;
  if (posText.empty()) {
    // Without POSSIZE the flag depends on the parent: "|o" if it has exactly one child, else "++".
    const bool single = parentPart && parentPart->childList().size() == 1;
    posText = std::string("{{0,0},{},") + (single ? "\"|o\"" : "\"++\"") + "}";
  } else if (lang::eval(posText).isText()) {
    // An expression that yields text holds just the placement flags; position 0,0 and an empty
    // size are put before it.
    posText = "{{0,0},{}," + posText + "}";
  }
  {
    Value v = lang::eval(posText);
    // A placement without flags gets "++": {{100,100},{600,400}} becomes
    // {{100,100},{600,400},"++"}. The closing brace is cut off first, so it must be the last
    // character.
    if (obj::len(v) == 2) posText = posText.substr(0, posText.size() - 1) + ",\"++\"}";
  }
  const Value cell = obj::at(schrift, 2);
  // Without a cell width in the font, 8 is used.
  const double cellW = obj::at(cell, 1).isNumber() ? obj::at(cell, 1).asDouble() : 8;
  Value aPosSize;
  if (posText.find("{}") != std::string::npos) {
    // Must come before nFlg is read, because the empty size {} is filled from that length.
    obj::call(e, "Eigenschaften", {Value(0)});
    const double flg = numberOr(obj::member(e, "nFlg"), 0);
    // Width in cells: nFlg 8 gives 8.8, while lengths under 4 get one more cell, so 3 gives 4.3.
    // The height is 1.2.
    const double width = flg * 1.1 + (flg < 4 ? 1 : 0);
    posText.replace(posText.find("{}"), 2, "{" + lang::numberToTrimmedText(lang::numberValue(width, 2)) + ",1.2}");
    aPosSize = lang::callFunction("Projekt_PosSize", {oParent, lang::eval(posText), cell, oObjDavor, form});
    Value size = obj::at(aPosSize, 2);
    // A field that would end less than 7 before the parent's right edge is narrowed by 2: at 90
    // with width 100 in a parent of 195, 197 exceeds 195 and the width becomes 98.
    if (obj::at(obj::at(aPosSize, 1), 1).asDouble() + obj::at(size, 1).asDouble() + 7 > parentWidth)
      size.arr().items[0] = Value(obj::at(size, 1).asDouble() - 2);
  } else {
    aPosSize = lang::callFunction("Projekt_PosSize", {oParent, lang::eval(posText), cell, oObjDavor, form});
    const double w = obj::at(obj::at(aPosSize, 2), 1).asDouble();
    // With a given size the length comes from the width, rounded to whole characters: 100 with
    // cells of 8 gives 13.
    obj::call(e, "Eigenschaften", {Value(static_cast<long long>(w / cellW + 0.5))});
    // Unless the flags hold "|y" or "|<y", the width grows by one cell after the length was taken,
    // here from 100 to 108.
    const std::string flags = textOf(obj::at(aPosSize, 3));
    if (flags.find("|y") == std::string::npos && flags.find("|<y") == std::string::npos)
      obj::at(aPosSize, 2).arr().items[0] = Value(w + cellW);
  }
  for (auto& [key, value] : posDef) {
    Value eV = e, kV(key), vV(value), ref = aPosSize, formV = form;
    Value* slots[] = {&eV, &kV, &vV, &ref, &formV};
    // The bit for index 3 marks the placement as passed by reference; Projekt_POS may replace it,
    // so the result is read back from ref. Each POS- line works on what the one before it left.
    Args args(slots, 5, std::uint64_t{1} << 3);
    lang::callFunction("Projekt_POS", args);
    aPosSize = ref;
  }
  const std::string flags = textOf(obj::at(aPosSize, 3));
  Value pos = obj::at(aPosSize, 1), size = obj::at(aPosSize, 2);
  // A single-line field becomes 3 higher. Without '-' in the flags its y goes down by 3 too, so y
  // plus height stays: 50 and 20 become 47 and 23.
  if (kind.compare(0, 3, "SLE") == 0 && flags.find("|y") == std::string::npos) {
    size.arr().items[1] = Value(obj::at(size, 2).asDouble() + 3);
    if (flags.find('-') == std::string::npos) pos.arr().items[1] = Value(obj::at(pos, 2).asDouble() - 3);
  }
  // Done last, after all corrections, so the final width fits: in a parent of 200, a field at 150
  // with width 60 gets 42 and ends 8 before the edge.
  if (obj::at(pos, 1).asDouble() + obj::at(size, 1).asDouble() >= parentWidth)
    size.arr().items[0] = Value(parentWidth - obj::at(pos, 1).asDouble() - 8);

  // Creation in the parent's drawing area.
  Value createIn = oParent;
  // In a dialog the children belong to its drawing area; the placement above was still computed
  // with the dialog itself.
  if (auto dlg = std::dynamic_pointer_cast<gui::Dialog>(parentPart)) createIn = dlg->drawingArea()->self();
  obj::call(e, "create", {createIn, Value(), pos, size, Value(), obj::member(e, "visible"), form});

  gui::PartRef part = gui::partOf(e);
  // An element without a focus handler goes to the display objects, which start refreshes. The
  // others join the focus order at the end, unless REIHE has already placed them.
  if (part && part->slot(gui::Slot::SetInputFocus).isNil()) {
    var("aSichtObjekte").arr().items.push_back(e);
  } else if (reihe <= 0) {
    var("aEingabeFelder").arr().items.push_back(e);
  }
  Value fg = fields::maskColour(fgNumber), bg = fields::maskColour(bgNumber);
  // A colour number that maskColour does not resolve leaves the element's own colour.
  if (!fg.isNil()) obj::call(e, "setColorFG", {fg});
  if (!bg.isNil()) obj::call(e, "setColorBG", {bg});
  if (obj::at(schrift, 1).isText()) obj::call(e, "setFontCompoundName", {obj::at(schrift, 1)});
  if (kind.compare(0, 8, "COMBOBOX") == 0) {
    // The height is not settled here; the form gets a COMBOBOXHOEHE entry in its aToDo list.
    if (numberOr(obj::member(e, "nFlg"), 0) > 0) {
      Value todo = obj::member(form, "aToDo");
      if (todo.isArray()) todo.arr().items.push_back(Value::array({Value("COMBOBOXHOEHE"), e}));
    }
    obj::call(e, "LesenSpeichern", {Value(false), Value(true)});
  } else if (std::string("CHECKBOX RADIOBUTTON LISTBOX COMBOBOX TREE TXCONTROL MENU").find(kind.substr(0, kind.find(' '))) !=
                 std::string::npos &&
             !kind.empty()) {
    obj::call(e, "LesenSpeichern", {Value(false), Value(true)});
  } else {
    // Reached by SLE and MLE, which take their content through setData; the other kinds in the
    // table load it through LesenSpeichern.
    obj::call(e, "setData");
  }
  // Labels and side objects, numbered "01", "02" ... in section order.
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // The number is taken modulo 100 so that it keeps two digits; the hundredth label gets "00".
    char nr[8];
    std::snprintf(nr, sizeof nr, "%02d", static_cast<int>(i + 1) % 100);
    unterObj(e, oParent, labels[i].first, labels[i].second, nr);
  }
  for (auto* list : {&sideButtons, &paintedButtons})
    for (const auto& [key, section] : *list) unterObj(e, oParent, key, section, "");
  if (keepKeyboard) {
    // The outermost form keeps the character keyboard for the forms after it.
    Value outer;
    lang::tryGetVariable("oQxProjekt", outer);
    // Both forms get the keyboard in slot 4, with the desktop as its parent and not visible. A
    // later TASTATURCHAR section finds it in the outermost form and moves it instead of building
    // another.
    for (const Value& f : {outer, form}) {
      Value touch = obj::member(f, "aTouch");
      if (!touch.isArray()) continue;
      if (touch.arr().items.size() < 4) touch.arr().items.resize(4);
      touch.arr().items[3] = Value::array({e, gui::desktop()->self(), Value(false)});
    }
    // The caller gets nil, as it does when a kept keyboard is moved in.
    return Value();
  }
  return e;
}

// ---- 4. GoEdit ---------------------------------------------------------------------------------

long long Emask::goEdit(Value oAktObj, long long nLastKey, Value xPara) {
  // Result 0 means the request is settled: a field got the focus, the area was scrolled, or status
  // 3 or parameter -1 forbids a move. Result 1 means no target or no navigation key, and also
  // comes back after paging.
  if (xPara.isNil()) xPara = Value(0);
  if (oAktObj.isNil()) {
    gui::PartRef f = gui::GuiThread::current().focus();
    if (f) oAktObj = f->self();
  }
  if (numberOr(var("nStatus"), 0) == 3) return 0;
  auto& list = var("aEingabeFelder").arr().items;
  const long long count = static_cast<long long>(list.size());
  // Positions count from 1 to count; anything outside, including 0 and -2, gives nil.
  auto at = [&](long long i) -> Value { return i >= 1 && i <= count ? list[static_cast<std::size_t>(i - 1)] : Value(); };
  // Compared in place: a copy of every element would cost two atomic
  // counts per field on each focus move.
  auto positionOf = [&](const Value& o) -> long long {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (sameObject(list[i], o)) return static_cast<long long>(i) + 1;
    return 0;
  };
  // 0 when the current object is not in the list, so Enter then starts at field 1.
  long long startPos = positionOf(oAktObj);
  long long target = 0;
  long long key = nLastKey;
  bool direct = false;
  const Value form = var("oProjekt");

  // Without a key, xPara names the target. Most cases are turned into a start position plus Enter
  // or Up, so the searches below also skip fields that cannot take the focus.
  if (nLastKey == 0) {
    const std::string t = textOf(xPara);
    if (xPara.isNumber() && xPara.asDouble() > 0) {
      // Parameter 3 sets the start to 2, and the Enter search begins at 3: field 3, or the next
      // one after it that can take the focus.
      startPos = xPara.asInt() - 1;
      setVar("oLastFocus", Value());
      key = kEnter;
    } else if (xPara.isNumber() && xPara.asInt() == -1) {
      return 0;
    } else if (xPara.isText() && beginsWith(t, "HOME")) {
      startPos = 0;
      key = kEnter;
    } else if (xPara.isText() && beginsWith(t, "END")) {
      // One past the end, so the Up search begins at the last field.
      startPos = count + 1;
      key = kUp;
    } else if (xPara.isText() && beginsWith(t, "NEXT")) {
      key = kEnter;
    } else if (xPara.isText() && beginsWith(t, "LAST")) {
      const long long p = positionOf(var("oLastFocus"));
      // One past the last focused field, so Up tries that field itself first. With none known the
      // start is 1 and nothing lies before it.
      startPos = p > 0 ? p + 1 : 1;
      key = kUp;
    } else if (xPara.isText() && beginsWith(t, "/MV2SEITE=")) {
      const std::string name = "SEITE" + textOf(lang::callFunction("GetParameterWert", {xPara, Value("/MV2SEITE=")}));
      for (long long i = 1; i <= count; ++i) {
        Value e = at(i);
        // Prefix match on the section name; the first field that can take the focus gets it
        // directly, without scrolling. If there is none, field 1 is taken unchecked.
        if (e.isObject() && beginsWith(textOf(obj::member(e, "cRubrik")), name) && canFocus(e)) {
          fields::focusOn(e);
          return 0;
        }
      }
      target = 1;
      direct = true;
    } else if (xPara.isText() && beginsWith(t, "/RUBRIK=")) {
      const std::string name = textOf(lang::callFunction("GetParameterWert", {xPara, Value("/RUBRIK=")}));
      long long p = 0;
      for (long long i = 1; i <= count && p == 0; ++i)
        if (at(i).isObject() && beginsWith(textOf(obj::member(at(i), "cRubrik")), name)) p = i;
      // Up from one past the match tries the named section first, then earlier fields. An unknown
      // name leaves p at 0, and the search ends at the top.
      startPos = p + 1;
      key = kUp;
    } else if (xPara.isText() && beginsWith(t, "SELF")) {
      // The field itself is taken, editable or not; endeOk uses this to return to a field that
      // failed. An object outside the list gives 0 and result 1.
      target = positionOf(oAktObj);
      direct = true;
    } else if (xPara.isText()) {
      long long p = 0;
      for (long long i = 1; i <= count && p == 0; ++i)
        if (at(i).isObject() && upper(textOf(obj::member(at(i), "cMacro"))) == upper(t)) p = i;
      // Any other text is a bound name. For field 4 the start is 3 and the search begins at 4; an
      // unknown name gives -1, which the search raises to field 1.
      startPos = p - 1;
      key = kEnter;
    } else {
      return 1;
    }
  }

  if (!direct) {
    Value go = var("GoFeldAndSet");
    if (key == kEnter && obj::at(go, 1).isNumber() && obj::at(go, 1).asInt() == 1) {
      const std::string macro = upper(textOf(obj::at(go, 2)));
      // The requested field is taken without asking whether it can have the focus.
      for (long long i = 1; i <= count && target == 0; ++i)
        if (at(i).isObject() && upper(textOf(obj::member(at(i), "cMacro"))) == macro) target = i;
      go.arr().items[0] = Value(2);
      // The main dialog gets the focus before the target does. If no field has the requested
      // macro, the focus stays there and the result is 1.
      fields::focusOn(obj::member(form, "HauptDialog"));
    } else if (key == kEnter || key == kDown || key == kTab || key == kCtrlDown) {
      for (long long i = std::max<long long>(startPos + 1, 1); i <= count && target == 0; ++i)
        if (canFocus(at(i)) || isPageMarker(at(i))) target = i;
      // From the last field of a form with browsers the way leads to the main dialog; target 0
      // then ends with result 1.
      if (startPos == count && obj::len(obj::member(form, "aBrowser")) > 0) {
        target = 0;
        fields::focusOn(obj::member(form, "HauptDialog"));
      }
    } else if (key == kUp || key == kCtrlUp || key == kShiftTab) {
      // Stays -2 when no earlier field can take the focus; the area is then scrolled to its top.
      target = -2;
      for (long long i = std::min(startPos - 1, count); i >= 1; --i)
        if (canFocus(at(i))) {
          target = i;
          break;
        }
    } else if (key == kPgUp || key == kPgDn) {
      if (obj::hasMethod(self(), "Blaettern")) {
        Value idx(0);
        // Blaettern gets its third argument by reference, so named values are passed; the object
        // it returns, if there is one, gets the focus.
        Value keyV(key), akt = oAktObj;
        Value* slots[] = {&keyV, &akt, &idx};
        Args args(slots, 3, std::uint64_t{1} << 2);
        Value next = lang::objectCall(self(), "Blaettern", args);
        if (next.isObject()) fields::focusOn(next);
      }
      return 1;
    } else {
      return 1;
    }
  }

  if (target == 0) return 1;
  Value field = at(target);
  if (target == -2 || isPageMarker(field)) {
    // Here the area moves and the focus does not: -2 scrolls to the top, -1 at a page marker to
    // the bottom (see verticalTarget).
    if (obj::hasMethod(self(), "SetVertical")) obj::call(self(), "SetVertical", {oAktObj, Value(target == -2 ? -2 : -1)});
    return 0;
  }
  if (!field.isObject()) return 1;
  if (!obj::member(field, "aScroll").isNil() && obj::hasMethod(self(), "SetVertical")) {
    // Scrolled first, focused afterwards, so the field lies in the frame when it gets the focus.
    obj::call(self(), "SetVertical", {field, Value(target)});
    obj::call(self(), "SetHorizontal", {field});
  }
  fields::focusOn(field);
  return 0;
}

// ---- 5. Refresh, Enable, Disable ---------------------------------------------------------------

void Emask::refresh(bool nurMitBedingung, const Value& filter, bool sichtObjekte) {
  // Gives the elements' expressions a puffer variable of their own, so one of the same name
  // outside is left alone.
  lang::PrivateScope scope;
  lang::declarePrivate("puffer");
  // The loop runs over a copy, so a ReFresh that changes the list does not disturb it.
  const std::vector<Value> fieldsNow = var("aEingabeFelder").arr().items;
  for (const Value& e : fieldsNow) {
    if (!e.isObject() || sameObject(e, filter)) continue;
    // With this flag only fields that have a condition are refreshed; the display objects below do
    // not depend on it.
    if (nurMitBedingung && obj::member(e, "UPR_Bedingung").isNil()) continue;
    obj::call(e, "ReFresh");
  }
  // The filtered field itself is left out above, but its side objects are still refreshed.
  if (filter.isObject() && fields::declares(filter, "aUnterOBJ")) {
    Value subs = obj::member(filter, "aUnterOBJ");
    for (std::size_t i = 1; i <= obj::len(subs); ++i)
      if (obj::hasMethod(obj::at(subs, i), "refresh")) obj::call(obj::at(subs, i), "refresh");
  }
  if (sichtObjekte) {
    const std::vector<Value> sicht = var("aSichtObjekte").arr().items;
    for (const Value& e : sicht)
      if (e.isObject()) obj::call(e, "ReFresh");
  }
}

void Emask::refreshDisable(const Value& filter) {
  lang::PrivateScope scope;
  lang::declarePrivate("puffer");
  const std::vector<Value> fieldsNow = var("aEingabeFelder").arr().items;
  for (const Value& e : fieldsNow) {
    if (!e.isObject() || sameObject(e, filter)) continue;
    // Editable is true just while ReFresh runs. Afterwards each field except the filtered one is
    // not editable, whatever it was before.
    obj::setMember(e, "editable", Value(true));
    obj::call(e, "ReFresh");
    obj::setMember(e, "editable", Value(false));
  }
}

void Emask::disable() {
  // Status 1 also turns off MussFeldCheck, and ende then neither checks fields nor restores old
  // values.
  setVar("nStatus", Value(1));
  const Value first = obj::at(var("aEingabeFelder"), 1);
  if (gui::PartRef p = gui::partOf(first)) {
    if (gui::PartRef parent = p->parent()) {
      parent->disable();
      // Remembered weakly for enable, so the mask does not keep the part alive.
      disabledParent_ = parent;
    }
  }
  gui::PartRef f = gui::GuiThread::current().focus();
  // The focused mask element is told to give up the focus, since only its parent was disabled
  // here.
  if (f && beginsWith(f->className(), "EMASK_")) fields::Killfocus(f->self());
}

void Emask::enable() {
  // The status goes to 0, not back to the value it had before disable.
  setVar("nStatus", Value(0));
  // The part Disable switched off comes back on as well.
  if (gui::PartRef parent = disabledParent_.lock()) parent->enable();
  // Forgotten after use, so a second enable does not switch on a part that something else disabled
  // in between.
  disabledParent_.reset();
  const std::vector<Value> fieldsNow = var("aEingabeFelder").arr().items;
  for (const Value& e : fieldsNow)
    if (gui::PartRef p = gui::partOf(e)) p->enable();
}

// ---- 6. leaving ----------------------------------------------------------------------------------

void AlterZustandWiederherstellen(const Value& oObj, const Value& xFeld, const Value& xWert) {
  if (oObj.isObject()) {
    Value cond = obj::member(oObj, "UPR_Bedingung");
    if (isText(cond)) {
      lang::PrivateScope scope;
      lang::declarePrivate("xRet", lang::eval(cond.text()));
      Value r = lang::getVariable("xRet");
      // A condition that yields 3 marks a field whose old value is not put back.
      if (r.isNumber() && r.asInt() == 3) return;
    }
    if (obj::member(oObj, "EingabeGesperrt").isTrue()) return;
    // This class does not get the old value stored; its getData is called instead.
    if (classOf(oObj) == "EMASK_TXCONTROL") {
      obj::call(oObj, "getData");
      return;
    }
  }
  // Stored by bound name, so it also works without an element; the element then shows the old
  // value through ReFresh.
  fields::storeBound(textOf(xFeld), xWert);
  if (oObj.isObject()) obj::call(oObj, "ReFresh");
}

long long MussFeldCheck(const Value& oObj, bool lStatus, bool lBeep, Value* xReturn) {
  const Value ctl = obj::member(oObj, "oEmask");
  Value zeile = obj::member(obj::member(ctl, "oProjekt"), "aStatusZeile");
  // Result 0 lets the user go on. A field whose lEvent is not set is not checked at all.
  if (!oObj.isObject() || !fields::declares(oObj, "lEvent") || !obj::member(oObj, "lEvent").isTrue()) return 0;
  if (obj::member(ctl, "okStopEingabe").isTrue() || numberOr(obj::member(ctl, "nStatus"), 0) == 1) return 0;
  const bool hasLine = obj::at(zeile, 1).isTrue();
  Value ret;
  Value muss = obj::member(oObj, "UPR_MussFeld");
  if (muss.isNil()) {
    if (!hasLine) return 0;
    // A field without a rule still runs on when there is a status line, so that a message left by
    // another field is cleared below.
    ret = Value(0);
  } else {
    // A text rule is evaluated anew at each check; any other value is the result itself.
    ret = isText(muss) ? lang::eval(muss.text()) : muss;
  }
  // The caller gets the raw result, which may be a message array. The early returns above leave
  // its variable untouched.
  if (xReturn) *xReturn = ret;
  long long check = 0;
  // True passes as 0 and false gives 1; a number counts as it is. An array is a message with its
  // code in item 5, or 2 without one: {"text","4","6"} gives 2.
  if (ret.isLogical()) check = ret.logical() ? 0 : 1;
  else if (ret.isNumber()) check = ret.asInt();
  else if (ret.isArray()) check = obj::len(ret) > 4 && obj::at(ret, 5).isNumber() ? obj::at(ret, 5).asInt() : 2;
  if (!hasLine || !lStatus) return check;
  if (!ret.isArray()) {
    // A passed check takes the old message away, but only if item 3 says one is showing.
    if (obj::at(zeile, 3).isTrue()) Emask_MeldungStatusZeile(Value::newArray(), false, zeile);
    return check;
  }
  // While the flag is set one message is swallowed: the flag is cleared and the check counts as
  // passed.
  if (obj::member(ctl, "F7Taste").isTrue()) {
    obj::setMember(ctl, "F7Taste", Value(false));
    return 0;
  }
  Emask_MeldungStatusZeile(ret, lBeep, zeile);
  // Code 9 shows its message here and still lets the user go on.
  return check == 9 ? 0 : check;
}

bool Emask::endeOk() {
  setVar("oLastNachFeld", Value());
  Value last = var("oLastFocus");
  if (last.isObject() && fields::declares(last, "UPR_NachEingabe")) {
    // The text typed last is fetched from the multi-line field before its after-entry rule runs.
    if (classOf(last) == "EMASK_MLE") obj::call(last, "getData");
    const long long r = fields::NachEingabe_Feld(last, obj::member(last, "UPR_NachEingabe"), false, Value());
    if (r == 1 || r == 2) obj::setMember(last, "Rot", Value(true));
  }
  const std::vector<Value> list = var("aEingabeFelder").arr().items;
  auto fails = [](const Value& e, bool withMessage, Value* meldung) {
    Value check = obj::call(e, "FeldPruefen");
    // A FeldPruefen result of 1 is enough to fail; the mandatory rule is then not asked and no
    // message is set.
    if (check.isNumber() && check.asInt() == 1) return true;
    return MussFeldCheck(e, withMessage, false, meldung) > 0;
  };
  Value meldung;
  // 1-based, 0 for none. The search stops at the first failing field, so only one message appears.
  std::size_t first = 0;
  for (std::size_t i = 0; i < list.size() && first == 0; ++i)
    if (list[i].isObject() && fails(list[i], true, &meldung)) first = i + 1;
  if (first == 0) return true;
  // Once one field has failed, all others are checked without a message, and the failing ones are
  // coloured, so the user sees every open field at once. Multi-line fields are left uncoloured.
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i + 1 == first || !list[i].isObject()) continue;
    if (fails(list[i], false, nullptr) && classOf(list[i]) != "EMASK_MLE") {
      Value c = fields::maskColour(Value(4));
      if (!c.isNil()) obj::call(list[i], "setColorBG", {c});
    }
  }
  Value zeile = obj::member(var("oProjekt"), "aStatusZeile");
  if (meldung.isArray() && obj::at(zeile, 1).isTrue()) zeile.arr().items[4] = meldung;
  const Value field = list[first - 1];
  obj::setMember(field, "Rot", Value(true));
  // Rot is set before the focus moves; SELF leads back to this field even if the normal search
  // would skip it.
  goEdit(field, 0, Value("SELF"));
  return false;
}

bool Emask::ende(long long nKey) {
  const Value form = var("oProjekt");
  const Value ini = obj::member(form, "aProjINI");
  // A mask without entry fields ends at once, without log or EMASK-ENDE; EMASK-ENDE-CHECK=OFF does
  // the same.
  if (obj::len(var("aEingabeFelder")) == 0) return true;
  if (textutil::upperAscii(textutil::trim(textOf(INIFind(ini, kMask, "EMASK-ENDE-CHECK")))) == "OFF") return true;
  // Abort is decided by the key given; only without one by the last key of
  // the program (a nested form may have left Esc there).
  Value lastKey;
  lang::tryGetVariable("n_lkey", lastKey);
  // With key 13 and an old Esc in n_lkey this is no abort; with key 0 the same n_lkey makes it
  // one.
  const bool abort = nKey != 0 ? nKey == 27 : (lastKey.isNumber() && lastKey.asInt() == 27);
  if (numberOr(var("nStatus"), 0) != 1) {
    Value alt = var("aAlterInhalt");
    // Abort puts the recorded values back and skips the checks. If nothing was recorded (status 2
    // or 4), even Esc goes through endeOk.
    if (abort && alt.isArray()) {
      const std::vector<Value> entries = alt.arr().items;
      for (const Value& entry : entries)
        if (obj::len(entry) > 2) AlterZustandWiederherstellen(obj::at(entry, 3), obj::at(entry, 1), obj::at(entry, 2));
    } else if (!endeOk()) {
      // With a status line the user is informed there; the box is for masks without one. False
      // keeps the mask open.
      if (!obj::at(obj::member(form, "aStatusZeile"), 1).isTrue())
        lang::callFunction("QxMsgBox", {Value("Falsche Eingabe !")});
      return false;
    }
  }
  Value log = INIFind(ini, kMask, "EMASK-LOG");
  // Reached after passed checks, after an abort and for a disabled mask, so all three can write
  // the log.
  if (log.isArray()) logeintrag(log);
  Value endeExpr = INIFind(ini, kMask, "EMASK-ENDE");
  // Only a logical false prevents the end; a missing entry or any other value does not. The log
  // has been written by then.
  if (endeExpr.isLogical() && !endeExpr.logical()) return false;
  gui::PartRef f = gui::GuiThread::current().focus();
  // An abort skips this step.
  if (f && f->className() == "EMASK_MLE" && !abort) {
    Value v = obj::call(f->self(), "getData");
    obj::call(f->self(), "setData", {v});
  }
  return true;
}

// ---- 7. status line and side keys -----------------------------------------------------------------

namespace {

// Message texts shown in status lines, handed to the caption expression as
// values (Emask_StatusText(n)), never spliced into expression text.
std::mutex textsMutex;
// One slot per element, so the map grows with the status elements and not with the messages.
std::map<const lang::Object*, std::pair<long long, std::string>>& statusTexts() {
  static std::map<const lang::Object*, std::pair<long long, std::string>> m;
  return m;
}
// Starts at 1: a slot with id 0 is new, and 0 finds no text. Changed only under textsMutex.
long long nextTextId = 1;

long long keepStatusText(const Value& element, std::string text) {
  std::lock_guard lock(textsMutex);
  auto& slot = statusTexts()[element.object().get()];
  // An element keeps its id, so a later message changes the text behind the same expression.
  if (slot.first == 0) slot.first = nextTextId++;
  slot.second = std::move(text);
  return slot.first;
}

std::string statusText(long long id) {
  std::lock_guard lock(textsMutex);
  for (auto& [o, entry] : statusTexts())
    if (entry.first == id) return entry.second;
  // An unknown id gives empty text.
  return {};
}

}  // namespace

bool Emask_MeldungStatusZeile(const Value& aMeldungIn, bool okBeep, Value zeile) {
  if (zeile.isNil()) {
    Value form;
    if (lang::tryGetVariable("oProjekt", form)) zeile = obj::member(form, "aStatusZeile");
  }
  // The array zeile holds: 1 switched on, 2 the element, 3 a message is showing, 4 the element's
  // normal expressions, 5 the message endeOk found.
  if (!obj::at(zeile, 1).isTrue()) return false;
  const Value element = obj::at(zeile, 2);
  static const char* kExprs[] = {"cMacro", "cMacroFarbe", "cMacroFarbeSchrift", "cMacroSchrift"};
  // Saved once, before the first message replaces them. Saving again later would take a message
  // for the normal content.
  if (obj::at(zeile, 4).isNil()) {
    Value saved = Value::newArray();
    for (const char* m : kExprs) saved.arr().items.push_back(obj::member(element, m));
    zeile.arr().items[3] = saved;
  }
  const Value saved = obj::at(zeile, 4);
  if (okBeep) dialogs::Tone(300, 3);
  Value msg = aMeldungIn;
  const bool empty = (msg.isText() && msg.text().empty()) || (msg.isArray() && obj::len(msg) == 0);
  // Plain text gets background "4" and font colour "6", in the same order as a message array.
  if (msg.isText() && !empty) msg = Value::array({msg, Value("4"), Value("6")});
  if (empty) {
    // An empty message puts the normal content back.
    obj::setMember(element, "cMacro", obj::at(saved, 1));
  } else {
    const long long id = keepStatusText(element, textOf(obj::at(msg, 1)));
    gui::logShown(textOf(obj::at(msg, 1)));  // what was shown, for the scripted driver's log
    obj::setMember(element, "cMacro", Value("Emask_StatusText(" + std::to_string(id) + ")"));
  }
  // 0 for an empty message, so all the expressions below come from the saved ones; a short message
  // array gets its missing items from there too.
  const std::size_t n = empty ? 0 : obj::len(msg);
  obj::setMember(element, "cMacroFarbe", n > 1 ? obj::at(msg, 2) : obj::at(saved, 2));
  obj::setMember(element, "cMacroFarbeSchrift", n > 2 ? obj::at(msg, 3) : obj::at(saved, 3));
  obj::setMember(element, "cMacroSchrift", n > 3 && !obj::at(msg, 4).isNil() ? obj::at(msg, 4) : obj::at(saved, 4));
  obj::call(element, "ReFresh");
  // MussFeldCheck reads this flag to see whether there is a message to clear.
  zeile.arr().items[2] = Value(!empty);
  return true;
}

void Emask::f7Keyboard(const std::string& rubrik, long long key) {
  // Turns the side buttons' numbers into key codes; any other number is passed on as it is.
  if (key == -5) key = 65653;
  else if (key == -6) key = 65654;
  else if (key == -7) key = 65655;
  // Only SLE and MLE elements are in this list; the first one whose section name matches, in any
  // case, takes the key.
  const std::vector<Value> list = var("aFocusFelder").arr().items;
  for (const Value& e : list) {
    if (upper(textOf(obj::member(e, "cRubrik"))) != upper(rubrik)) continue;
    // The field must have the focus before it handles the key, since the click came from a button
    // beside it.
    fields::focusOn(e);
    obj::call(e, "KeyBoardSteuerung", {Value(key)});
    // Cleared after the key is handled, so the next MussFeldCheck shows its message again.
    obj::setMember(obj::member(e, "oEmask"), "F7Taste", Value(false));
    return;
  }
}

// ---- 8. the class ------------------------------------------------------------------------------------

namespace {

void build() {
  lang::ClassBuilder<Emask> b("Emask", "QXVYKBASICS");
  for (const char* n : {"okStopEingabe", "aEingabeFelder", "xStartFeld", "aAlterInhalt", "aSchrift", "oLastFocus",
                        "oLastNachFeld", "oParent", "nFocusFarbe", "aFocusFelder", "GoFeldAndSet", "oProjekt",
                        "nStatus", "CargoParameter", "aKeyboard", "F7Taste", "aDelFocusFarbe", "aStdFarbe",
                        "nEditScrollBereich", "aSichtObjekte"})
    b.var(n);
  // Returns the object itself, so creation can be used as an expression.
  b.method("init", [](Emask& e, Args& a) {
    e.init(a[0], a[1]);
    return e.self();
  });
  b.method("Definition", [](Emask& e, Args& a) { return e.definition(a); });
  b.method("Start", [](Emask& e, Args&) { return Value(e.start()); });
  // A missing key becomes 0, and ende then looks at n_lkey.
  b.method("Ende", [](Emask& e, Args& a) { return Value(e.ende(a[0].isNumber() ? a[0].asInt() : 0)); });
  b.method("EndeOk", [](Emask& e, Args&) { return Value(e.endeOk()); });
  b.method("GoEdit", [](Emask& e, Args& a) {
    // A missing key becomes -1, not 0: the third argument is then not read and goEdit returns 1.
    // To name a target, pass 0.
    return Value(e.goEdit(a[0], a[1].isNumber() ? a[1].asInt() : -1, a[2]));
  });
  b.method("Refresh", [](Emask& e, Args& a) {
    // Display objects are refreshed unless the third argument is given and not true.
    e.refresh(a[0].isTrue(), a[1], a[2].isNil() || a[2].isTrue());
    return Value(0);
  });
  b.method("RefreshDisable", [](Emask& e, Args& a) {
    // The field to leave out is the second argument, as in Refresh; the first is not used.
    e.refreshDisable(a[1]);
    return Value(0);
  });
  b.method("Enable", [](Emask& e, Args&) {
    e.enable();
    return Value(0);
  });
  b.method("Disable", [](Emask& e, Args&) {
    e.disable();
    return Value(0);
  });
  b.method("F7Keyboard", [](Emask& e, Args& a) {
    e.f7Keyboard(textOf(a[0]), a[1].isNumber() ? a[1].asInt() : 0);
    return Value(0);
  });
  b.method("UnterOBJ", [](Emask& e, Args& a) { return e.unterObj(a[0], a[1], textOf(a[2]), a[3], textOf(a[4])); });
  b.method("Logeintrag", [](Emask& e, Args& a) { return e.logeintrag(a[0]); });
  b.method("LogeintragFeld", [](Emask& e, Args& a) {
    return Value(e.logeintragFeld(textOf(a[0]), a[1], a[2]));
  });
  b.method("LoadScrollInfo", [](Emask& e, Args&) {
    e.loadScrollInfo();
    return Value();
  });
  b.method("SetScrollInfo", [](Emask& e, Args& a) {
    // Without an array as second argument the call does nothing.
    if (a[1].isArray()) e.setScrollInfo(a[0], a[1], a[2]);
    return Value();
  });
  b.method("SetVertical", [](Emask& e, Args& a) {
    e.setVertical(a[0], a[1].isNumber() ? a[1].asInt() : 0, a[2].isTrue());
    return Value();
  });
  b.method("SetHorizontal", [](Emask& e, Args& a) {
    e.setHorizontal(a[0]);
    return Value();
  });
  b.method("Blaettern", [](Emask& e, Args& a) { return e.blaettern(a[0].isNumber() ? a[0].asInt() : 0, a[1]); });
  b.method("BlaetternMV2", [](Emask& e, Args& a) {
    return e.blaetternMV2(a[0].isNumber() ? a[0].asInt() : 0, a[1], a[3]);
  });
  b.classMethod("INITCLASS", [](Args&) { return Value(); });
  // The form holds its input control (oEmask): the control names the form
  // weakly.
  lang::declareBackReference(b.build(), "oProjekt");
}

// (built when first asked for)
const bool kRegistered = (lang::deferClasses({"Emask"}, &build, "QXVYKBASICS"), true);

}  // namespace

const lang::ClassDef& emaskClass() { return *lang::findClass("Emask"); }

}  // namespace qx::emask

using qx::lang::Value;

QX_FUNCTION(Emask) { return qx::emask::emaskClass().classObject(); }

QX_FUNCTION(MussFeldCheck) {
  Value ret;
  const long long r = qx::emask::MussFeldCheck(args[0], args[1].isTrue(), args[2].isTrue(), &ret);
  // The raw rule result goes back only if the fourth argument was passed by reference; it is nil
  // when the check ended early.
  if (args.isByRef(3)) args.ref(3) = ret;
  return Value(r);
}

QX_FUNCTION(Emask_MeldungStatusZeile) {
  // Without a second argument the message beeps, and without a third the line of the current form
  // is used.
  return Value(qx::emask::Emask_MeldungStatusZeile(args[0], args[1].isNil() || args[1].isTrue(), args[2]));
}

QX_FUNCTION(AlterZustandWiederherstellen) {
  qx::emask::AlterZustandWiederherstellen(args[0], args[1], args[2]);
  return Value();
}

// Called from the expression that Emask_MeldungStatusZeile puts into cMacro; an argument that is
// no number gives empty text.
QX_FUNCTION(Emask_StatusText) { return Value(qx::emask::statusText(args[0].isNumber() ? args[0].asInt() : 0)); }
