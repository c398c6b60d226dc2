// The command bar of a mask: see befehle.h.
#include "basics/masken/service/befehle.h"

#include <cstdio>

#include "basics/function/dialogs/funktionstasten.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/ini/ini.h"
#include "basics/function/rights/rechte_services.h"
#include "basics/masken/service/sperren.h"
#include "basics/masken/service/tasten.h"
#include "basics/masken/service/util.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"

namespace qx::service {

namespace {

using textutil::replaceAll;

// Element n of an entry of a bar, which must have it.
const Value& required(const Value& entry, std::size_t n) {
  // Positions count from 1, as in the header's list. A value that is no array or is too short
  // raises a bound error, and the reference returned lives only as long as the entry.
  if (!entry.isArray() || entry.arr().items.size() < n)
    lang::raiseError(lang::kGenBound, "Bound error: command entry", "Projekt_Befehle", {entry});
  return entry.arr().items[n - 1];
}

const Value& number(const Value& v) {
  if (!v.isNumber()) lang::raiseError(lang::kGenArg, "Argument error: command entry needs a number", "Projekt_Befehle", {v});
  return v;
}

std::string keyText(const Value& key) { return lang::numberToTrimmedText(number(key)); }

// 65649 becomes "0065649", the zero-padded form in which the rights list names a key.
std::string sevenDigits(const Value& key) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%07lld", static_cast<long long>(key.asInt()));
  return buf;
}

// Is the command left out for the clerk (rights "1" locked or "3" invisible)?
bool leftOut(const Value& form, const Value& key) {
  const Value name = memberOrNil(form, "cProjINIDateiName");
  const std::string code = Passw_Sperre("P", "F", name.isText() ? name.text() : std::string(),
                                        memberOrNil(form, "cSeite"), Value(sevenDigits(key)));
  return code == "1" || code == "3";
}

double first(const Value& pair) { return pairAt(pair, 0); }
double second(const Value& pair) { return pairAt(pair, 1); }

// The form's aBefehle gets the registered list.
void registerList(const Value& form, const Value& registered) {
  // The local value shares its array with the form, so the push below is seen there; a newly made
  // array therefore has to be set in the form as well.
  Value list = memberOrNil(form, "aBefehle");
  if (!list.isArray()) {
    list = Value::newArray();
    lang::objectSet(form, "aBefehle", list);
  }
  list.arr().items.push_back(registered);
}

Value registration(const Value& element, const Value& key, const Value& command, const Value& mode) {
  return Value::array({element, key, command, mode, Value()});
}

Value startOfRegistration(const Value& aEle) {
  return Value::array({item(aEle, 1), item(aEle, 2)});
}

}  // namespace

std::string defaultButtonTemplate(const std::string& height) {
  return "[BEFEHLE-%Nr]\r\n"
         "OBJEKT      = \"STATIC\"\r\n"
         "Farbe     = 6\r\n"
         "PosSize     = {{1,0.2},{%1Laenge+%2Laenge+1," + height + "},\"<~\"}\r\n"
         "GraRahmen   = 1\r\n"
         "GraStringAt = {1,%1Caption,{{0,0},{%1Laenge-1,0.6},\"/V/H\"}}\r\n"
         "GraStringAt = {10,%2Caption,{{0.1,-0.3},{%2Laenge,1},\"/O/R\"},,\"-1\"}";
}

// STRUKTUR -> text (template, wrapped rows) | {mode, switches, template, height}
BarLayout barLayout(const Value& struktur) {
  BarLayout layout;
  if (!struktur.isArray()) {
    // A STRUKTUR that is nil or otherwise no text gives an empty template, and Projekt_Befehle
    // then registers keys without buttons.
    layout.buttonTemplate = struktur.isText() ? struktur.text() : std::string();
  } else {
    const Value& mode = item(struktur, 1);
    if (!mode.isNumber()) lang::raiseError(lang::kGenArg, "Argument error: STRUKTUR needs a layout mode", "Projekt_Befehle", {struktur});
    layout.mode = static_cast<int>(mode.asInt());
    const Value& switches = item(struktur, 2);
    if (switches.isText() && !isBlank(switches.text())) layout.switches = switches.text();
    const Value& tmpl = item(struktur, 3);
    if (tmpl.isText() && !isBlank(tmpl.text())) {
      layout.buttonTemplate = tmpl.text();
    } else {
      const Value& h = item(struktur, 4);
      std::string height = "1.5";
      // Two decimals, trimmed: 2 becomes "2.00". Zero, a negative number or no number keeps "1.5".
      if (h.isNumber() && h.asDouble() > 0) height = std::string(textutil::trim(lang::numberToText(h, 5, 2)));
      layout.buttonTemplate = defaultButtonTemplate(height);
    }
  }
  // Done before a caption is filled in, so "cr" inside a caption stays as it is, while a template
  // "Ecrire" is broken in two. The default template contains no "cr" and passes unchanged.
  layout.buttonTemplate = replaceAll(layout.buttonTemplate, "cr", "\r\n");
  return layout;
}

std::string commandSection(const std::string& buttonTemplate, const Value& entry, int position,
                           const Value& browserNo, long long currentBrowser) {
  char nr[8];
  std::snprintf(nr, sizeof nr, "%03d", position);
  const std::string k = keyText(required(entry, 5));
  std::string click, pressed;
  bool replaceActions = true;
  if (browserNo.isNil()) {
    click = ":lbClick = {|| oProjekt:aBrowser[1]:Befehle(" + k + ")}";
    pressed = "gedrueckt = " + k;
  } else if (browserNo.isNumber()) {
    const std::string b = lang::numberToText(browserNo, 2, 0);
    click = ":lbClick = {|| oProjekt:aBrowser[" + b + "]:Befehle(" + k + ")}";
    pressed = "gedrueckt = oProjekt:aBrowser[" + b + "]:Befehle(" + k + ")";
  } else if (currentBrowser > 0) {
    // The text names nNrAktBrowser instead of its present value, so the browser is looked up when
    // the expression runs. currentBrowser only decides whether such an expression is written.
    click = ":lbClick = {|| oProjekt:aBrowser[oProjekt:nNrAktBrowser]:Befehle(" + k + ")}";
    pressed = "gedrueckt = oProjekt:aBrowser[oProjekt:nNrAktBrowser]:Befehle(" + k + ")";
  } else {
    replaceActions = false;  // both placeholders stay in the text
  }
  const Value tooltip = item(entry, 8);
  std::string t = buttonTemplate;
  t = replaceAll(t, "%Nr", nr);
  t = replaceAll(t, "%1Caption", Variable2Text(required(entry, 1)));
  t = replaceAll(t, "%2Caption", Variable2Text(required(entry, 3)));
  // The padding to ten characters does no harm inside an expression: widths 10 and 4 make the
  // default button 10+4+1 = 15 wide.
  t = replaceAll(t, "%1Laenge", lang::numberToText(number(required(entry, 2))));
  t = replaceAll(t, "%2Laenge", lang::numberToText(number(required(entry, 4))));
  t = replaceAll(t, "%Taste", lang::numberToText(number(required(entry, 5))));
  if (replaceActions) {
    t = replaceAll(t, "%Befehl", click);
    t = replaceAll(t, "%Gedrueckt", pressed);
  }
  t = replaceAll(t, "%Tooltip", tooltip.isNil() ? std::string() : Variable2Text(tooltip));
  return t;
}

void Projekt_Befehle(const std::string& cRubrik, const Value& oProjekt, const Value& oObj, const Value& aProjINI,
                     Value& aEle) {
  // The height before any wrapping is that of one row; read later, it would already include the
  // rows added below.
  const double rowHeight = second(callMethod(oObj, "currentSize"));
  const BarLayout layout = barLayout(INIFind(aProjINI, Value(cRubrik), "STRUKTUR"));
  const bool markers = markerLocksOn();
  // Works on the list itself, so it must run before the registration head and the entries are
  // read, or locked entries would still get a button.
  if (markers) Projekt_Gesperrt(aEle);
  Value registered = startOfRegistration(aEle);
  if (!aEle.isArray()) {
    registerList(oProjekt, registered);
    return;
  }
  const Value browserNo = item(aEle, 2);
  const Value current = memberOrNil(oProjekt, "nNrAktBrowser");
  const long long currentBrowser = current.isNumber() ? current.asInt() : 0;

  const auto entries = aEle.arr().items;  // the list may be the caller's
  Value previous;                          // first element of the last button
  std::vector<Value> earlier;              // first element of every button so far
  Value rowStart;
  for (std::size_t i = 2; i < entries.size(); ++i) {
    const Value& entry = entries[i];
    // The position follows the index, so a nil entry leaves a gap in the numbering: with nil in
    // fourth place the sections are 003, 005 and 006.
    if (entry.isNil()) continue;
    const int position = static_cast<int>(i) + 1;
    const Value& key = required(entry, 5);
    // Only one way of locking applies: with markers on, Projekt_Gesperrt has already filtered the
    // list and the rights per key are not asked. They are not asked for a key that is no number
    // either.
    if (!markers && key.isNumber() && leftOut(oProjekt, key)) continue;
    const Value& command = required(entry, 6);
    const Value& mode = required(entry, 7);
    const Value& caption = required(entry, 1);
    const Value& width = required(entry, 2);
    // No button for mode 0, a template of at most ten characters, an empty caption or a caption
    // width of 0. The command is still registered, with {} in place of the element.
    if (layout.mode == 0 || layout.buttonTemplate.size() <= 10 || caption.empty() ||
        (width.isNumber() && width.asDouble() == 0)) {
      registered.arr().items.push_back(registration(Value::newArray(), key, command, mode));
      continue;
    }
    const std::string text = commandSection(layout.buttonTemplate, entry, position, browserNo, currentBrowser);
    Value created = callMethod(oProjekt, "createObjekte", {INIRead(text), Value(1), oObj, previous});
    // A section that yields no element is not registered, and the next button is created after the
    // last one that exists.
    if (!created.isArray() || created.arr().items.empty()) continue;
    const Value button = created.arr().items[0];
    if (!rowStart.isArray()) rowStart = callMethod(button, "currentPos");
    if (layout.mode == -1 && position > 3) {
      const double right = first(callMethod(button, "currentPos")) + first(callMethod(button, "currentSize"));
      const Value size = callMethod(oObj, "currentSize");
      // The y axis points up, so a new row opens at the bottom: the container grows, the earlier
      // buttons move up by one row and this button takes the row start. In a container 250 wide
      // and 20 high, a third button at 204 and 100 wide would end at 304; the height becomes 40,
      // and the first two go to y 20.
      if (right > first(size)) {
        callMethod(oObj, "setSize", {pairOf(first(size), second(size) + rowHeight)});
        for (const Value& e : earlier) {
          const Value p = callMethod(e, "currentPos");
          callMethod(e, "setPos", {pairOf(first(p), second(p) + rowHeight)});
        }
        callMethod(button, "setPos", {rowStart});
      }
    }
    previous = button;
    earlier.push_back(button);
    // A section may create several elements; they are registered with the same key, command and
    // mode, though only the first takes part in the layout.
    for (const Value& element : created.arr().items)
      registered.arr().items.push_back(registration(element, key, command, mode));
  }
  // Skipped without an error where that function is not registered; the buttons then keep the
  // template's positions.
  if (layout.mode > 0) {
    // The arrangement belongs to the layout functions, reached by name.
    if (lang::isFunction("Projekt_OrdneElementeNeu"))
      lang::callFunction("Projekt_OrdneElementeNeu", {oObj, Value(layout.switches)});
  }
  // Comes last, so an error raised for an entry leaves aBefehle without this bar.
  registerList(oProjekt, registered);
}

void Projekt_BefehleNurLoad(Value& aEle) {
  // Needs at least one entry behind the head; unlike in Projekt_Befehle, a shorter list registers
  // nothing.
  if (!aEle.isArray() || aEle.arr().items.size() < 3) return;
  const Value form = currentForm();
  const bool markers = markerLocksOn();
  if (markers) Projekt_Gesperrt(aEle);
  Value registered = startOfRegistration(aEle);
  const auto entries = aEle.arr().items;
  for (std::size_t i = 2; i < entries.size(); ++i) {
    const Value& entry = entries[i];
    if (entry.isNil()) continue;
    Value key = item(entry, 5);
    // A key name has to become a number first, because the rights check below takes numbers only.
    if (key.isText()) key = AlteFunktionsTasten(PROJEKT_keyboard(key));
    if (!markers && key.isNumber() && leftOut(form, key)) continue;
    // Read with item instead of required: a missing command or mode is registered as nil and
    // raises no error.
    registered.arr().items.push_back(registration(Value::newArray(), key, item(entry, 6), item(entry, 7)));
  }
  if (form.isObject()) registerList(form, registered);
}

QX_FUNCTION(Projekt_Befehle) {
  // Index 5 is the sixth argument; index 4 is not read. The list is taken by reference, as the
  // marker locks work on it in place.
  Value& list = args.ref(5);
  Projekt_Befehle(lang::args::textOr(args[0]), args[1], args[2], args[3], list);
  return Value();
}

QX_FUNCTION(Projekt_BefehleNurLoad) {
  Value& list = args.ref(0);
  Projekt_BefehleNurLoad(list);
  return Value();
}

}  // namespace qx::service
