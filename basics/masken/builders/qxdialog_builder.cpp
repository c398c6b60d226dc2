// The builder of areas and of the form's main window (see qxdialog_builder.h).
#include "basics/masken/builders/qxdialog_builder.h"

#include <cstdlib>

#include "basics/function/helpers/param.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/builders/builder.h"
#include "basics/masken/builders/defgra.h"
#include "basics/masken/builders/menue.h"
#include "basics/masken/builders/platzierung.h"
#include "basics/masken/builders/possize_fn.h"
#include "basics/masken/elements/element.h"
#include "basics/masken/forms/farben.h"
#include "basics/masken/forms/schrift.h"
#include "platform/gui/runtime.h"
#include "platform/gui/on_the_screen.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::builders {

namespace {

using elements::callNeighbour;

constexpr int kNeutralColour = 6;  // the mask colour of a new area's background

bool beginsWith(std::string_view s, std::string_view prefix) { return s.starts_with(prefix); }

// Entry n (1-based) of an array value, NIL outside.
Value entry(const Value& a, long long n) {
  // The range test comes before the subtraction, so n = 0 never becomes a huge index. With two
  // items, entry 2 reads index 1 and entry 3 gives NIL. Callers use this to pass on numbers from
  // the mask unchecked.
  if (!a.isArray() || n < 1 || n > static_cast<long long>(a.arr().items.size())) return Value();
  return a.arr().items[static_cast<std::size_t>(n - 1)];
}

// Does nothing when the list is missing, so a key line has no effect on a form without that
// member. It relies on copies of an array value sharing their items: form() returns a value, and
// the push must still reach the form's own list.
void append(const Value& list, Value v) {
  if (list.isArray()) list.arr().items.push_back(std::move(v));
}

bool gesturesAllowed() { return gui::versionText().find("Version 1") == std::string::npos; }

// A block of callback form {|mp1, mp2, oObj| ...}, compiled from its text.
Value block(std::string_view text) { return lang::eval(text); }

// Working state of one build. The order is start(), then key() for each line, then finish();
// finish() runs only when start() returned true and skipTo is still empty. Each key sees the
// values left by the lines before it, so moving a line in the mask can change the result.
struct DialogBuild : StandardArgs {

  // NIL means that no key has asked for it: finish() tests aTabPage and aSonstiges that way.
  // cRechtsWertPosSize keeps the POSSIZE text unevaluated, because the tab browser calls take the
  // text and not the computed place.
  Value window{}, aSchrift{}, nColorBG{}, cRechtsWertPosSize{}, aTabPage{}, aSonstiges{};
  Value aCopyCreate = Value::newArray();
  bool okAutoScroll = false;
  std::optional<long long> skipTo{};  // IF-PLATZ: the area does not fit
  // List and tab browser keys.
  Value nBrowserNr = Value(1), okBrowserBefehle = Value(true), cBrowserBefehle = Value(""),
        cBrowserKopf = Value(""), cBrowserKopfSort = Value(""), nBrowserPosHoehe = Value(1),
        nBrowserKopfHoehe = Value(0), nTabBrowserNr = Value(0);

  // Usable only once start() has made the window. The cast to a reference throws if the part is
  // not a dialog, so there is no null case to test for.
  gui::Dialog& dialog() { return dynamic_cast<gui::Dialog&>(*gui::partOf(window)); }
  Value nNr() const { return Value(nTabPos); }
  // Computed anew from the font entry at each call, so a SCHRIFT line changes the cell for the
  // POSSIZE lines after it but not for a place already worked out.
  Value cell() const { return cellOf(aSchrift); }
  Value form(const char* member) { return oProjekt.isObject() ? getMember(oProjekt, member) : Value(); }

  // Set-up, steps 1 to 6; false for a section without key lines.
  bool start() {
    aSchrift = formFont(oProjekt);
    nColorBG = Value(static_cast<long long>(forms::maskColourTable()[kNeutralColour - 1]));
    // No parent given: the desktop, as for every window of the layer.
    if (oParent.isNil()) oParent = gui::desktop()->self();
    // Comes after the parent's default, so with both arguments NIL the owner is the desktop too.
    if (oOwner.isNil()) oOwner = oParent;
    Value section = sectionAt(aProjINI, nTabPos);
    // The first entry of a section is its name, so fewer than two entries mean no key lines.
    // Returning here, before the window is made, leaves nothing to undo.
    if (!section.isArray() || section.arr().items.size() < 2) return false;
    window = callMethod(lang::callFunction("QxDialog", {}), "new");
    // Any rubric that begins with HAUPTMASKE gets the title bar, icon and task list entry, while
    // finish() asks for the exact name. A rubric HAUPTMASKE-2 would thus look like a main window
    // but take no stored position.
    if (!beginsWith(cRubrik, "HAUPTMASKE")) {
      Value border = entry(variable("aRahmenType"), 2);
      if (border.isNumber()) setMember(window, "border", border);
      setMember(window, "titleBar", Value(false));
    } else {
      Value moved = block("{|mp1, mp2, oObj| oObj:MoveResize := .T.}");
      setMember(window, "move", moved);
      setMember(window, "resize", moved);
      setMember(window, "taskList", Value(true));
      setMember(window, "titleBar", Value(true));
      Value icon = lang::callFunction("QxVykotraIcon", {});
      if (icon.isNumber()) setMember(window, "icon", icon);
    }
    setMember(window, "cRubrik", Value(cRubrik));
    gui::partOf(window)->setRubric(cRubrik);  // the driver and the dump name parts by it
    setMember(window, "nNr", nNr());
    return true;
  }

  static Value variable(std::string_view name) {
    Value v;
    lang::tryGetVariable(name, v);
    return v;
  }

  // The number is only remembered here; finish() gives the drawing area its colour, so the last
  // valid FARBE line decides. A SCROLL line, however, queues the number in force at that point.
  void colour(const std::string& value) {
    if (std::optional<long> c = elements::formColour(evalValue(value), "FARBE in " + cRubrik))
      nColorBG = Value(static_cast<long long>(*c));
  }

  void possize(const std::string& value) {
    // The word is looked for in the raw text, before evaluation. A further POSSIZE line replaces
    // the flag along with place and text, so the last one decides whether finish() asks for a
    // scroll container.
    okAutoScroll = value.find("SCROLL") != std::string::npos;
    aPosSize = Projekt_PosSize(oParent, evalValue(value), cell(), oObjDavor, oProjekt);
    cRechtsWertPosSize = Value(value);
  }

  void dragDrop(const std::string& value) {
    setMember(window, "dropZone", Value(true));
    setMember(window, "dragEnter", block("{|aState, oData, oObj| oObj:HandleDragEnter(aState, oData)}"));
    setMember(window, "dragDrop", callMethod(window, "_HandleDragDrop", {Value(cRubrik), nNr(), Value(value)}));
  }

  // Lists the window among the form's hidden objects and hides it. If aToDo holds a TABPAGE entry
  // for this rubric, the area is a page of that tab: its parent and place are then taken from the
  // entry and its host, replacing what POSSIZE or PARENT set before.
  void hidden(const std::string& value) {
    append(form("aVerdeckteObjekte"), Value::array({window, Value(value), Value(), Value(0)}));
    gui::partOf(window)->hide();
    Value todo = form("aToDo");
    if (!todo.isArray()) return;
    for (const Value& e : todo.arr().items) {
      // The parent is read from the eighth item below, so shorter entries must be passed over
      // first.
      if (!e.isArray() || e.arr().items.size() < 8) continue;
      const auto& t = e.arr().items;
      if (!(t[0].isText() && t[0].text() == "TABPAGE" && t[1].isText() && t[1].text() == cRubrik)) continue;
      std::string host = t[2].isText() ? t[2].text() : std::string();
      cRechtsWertPosSize = Value(INIFindOhne(aProjINI, Value(host), "POSSIZE"));
      oParent = t[7];
      aPosSize = hostPlace(host);
      return;
    }
  }

  // The place of the area that holds the tab pages: {position, size, ""} of
  // the element registered under exactly that rubric name.  A rubric name
  // given to the position language is a search value, and one that begins
  // with "*" (an area that opens a block of the mask) would match every
  // element of the form; without such an element the page fills the frame.
  Value hostPlace(const std::string& host) {
    const Value all = form("aAlleObjekte");
    // The conditional yields a copy of the list, so the method calls in the loop cannot invalidate
    // the iteration even if they change the form's list.
    for (const Value& e : all.isArray() ? all.arr().items : std::vector<Value>{}) {
      const Value name = entry(e, 1), element = entry(e, 2);
      if (name.isText() && name.text() == host && element.isObject())
        return Value::array({callMethod(element, "currentPos"), callMethod(element, "currentSize"), Value("")});
    }
    return Projekt_PosSize(oParent, Value(), cell(), oObjDavor, oProjekt);
  }

  void variableKey(const std::string& key, const std::string& value) {
    // Both names must exist before any text is evaluated, as the mask's expressions may refer to
    // them. They end with the PrivateScope opened in Projekt_QxDialog, so they stay visible to the
    // later keys of this section.
    lang::declarePrivate("oSelf", window);
    lang::declarePrivate("oSelfProjekt", oProjekt);
    if (key == "VAR-IFNOT-PUBLIC") {
      // For "xMode := 3" the name is xMode and the evaluated text " 3". Type "U" means undefined,
      // so a variable that already exists keeps its value and the right side is not evaluated. A
      // line without ":=" is ignored.
      std::size_t at = value.find(":=");
      if (at == std::string::npos) return;
      std::string name = textutil::trim(value.substr(0, at));
      if (lang::typeOf(name) == "U") lang::declarePublic(name, lang::eval(value.substr(at + 2)));
    } else if (beginsWith(key, "VAR-")) {
      // The key's tail is the index: VAR-3 with the value cText gives
      // "oProjekt:aFocusObjekte[3]:cText". VAR-IFNOT-PUBLIC has to be tested before this branch
      // because it begins with VAR- as well.
      std::string text = "oProjekt:aFocusObjekte[" + key.substr(4) + "]:" + textutil::trim(value);
      lang::setVariable("xDummy", callNeighbour("PROJEKT_keyboard", {Value(text)}));
    } else {
      lang::setVariable("xDummy", callNeighbour("PROJEKT_keyboard", {Value(value)}));
    }
  }

  // IF-PLATZ: false when the area does not fit (skipTo is set then).
  bool fits(const std::string& value) {
    // okPlatz and oPSize are declared before the value is evaluated so that its expression can use
    // them.
    lang::declarePrivate("okPlatz", Value(true));
    Value parentSize = callMethod(oParent, "currentSize");
    lang::declarePrivate("oPSize", parentSize);
    Value opt = evalValue(value);
    std::string o = opt.isText() ? opt.text() : std::string();
    double x = 0, y = 0, w = 0, h = 0, pw = 0, ph = 0;
    if (aPosSize.isArray() && aPosSize.arr().items.size() >= 2) {
      gui::readPair(aPosSize.arr().items[0], x, y);
      gui::readPair(aPosSize.arr().items[1], w, h);
    }
    gui::readPair(parentSize, pw, ph);
    // Without the option atof gives 0, and the height test below is switched off by m > 0.
    double m = std::atof(GetParameterWertVon(o, "/MINHOEHE=").c_str());
    auto has = [&](const char* s) { return o.find(s) != std::string::npos; };
    // Wraps instead of skipping: in a parent 400 wide, an area at 300,200 of size 150 by 50 ends
    // at 450 and moves to 0,150. Without room for another row it falls through, and since
    // RECHTSVAR contains RECHTS the next test then rejects it.
    if (has("RECHTSVAR") && x + w > pw && y - h >= 0) {
      setPair(aPosSize.arr().items[0], 0, y - h);
      return true;
    }
    double cellHeight = 0, cellWidth = 0;
    gui::readPair(form("aRaster"), cellWidth, cellHeight);
    // y counts upward from the parent's lower edge, so UNTEN tests y below 0 and OBEN tests y + h
    // against the height. The minimum height is in raster cells: /MINHOEHE=3 with cells 20 high
    // rejects anything under 60.
    if ((has("RECHTS") && x + w > pw) || (has("LINKS") && x < 0) || (has("UNTEN") && y < 0) ||
        (has("OBEN") && y + h > ph) || (m > 0 && h < m * cellHeight)) {
      long long n = nTabPos + 1;
      // The hyphen keeps the match to true sub-sections: after KOPF, KOPF-LINKS is skipped but
      // KOPFZEILE ends the loop. With the area at position 5 and two sub-sections, skipTo becomes
      // 8. Past the last section sectionAt gives no array, which also ends it.
      const std::string prefix = cRubrik + "-";
      for (Value s = sectionAt(aProjINI, n); s.isArray(); s = sectionAt(aProjINI, n)) {
        Value name = entry(s, 1);
        if (!name.isText() || name.text().compare(0, prefix.size(), prefix) != 0) break;
        ++n;
      }
      skipTo = n;
      return false;
    }
    return true;
  }

  void taskMode(const std::string& value) {
    Value task = variable("oQxTaskThread");
    if (task.isObject()) setMember(oProjekt, "oQxTaskThread", task);
    INIFind(aProjINI, Value("HAUPTMASKE"), "TASKMODUS-START");
    setMember(oProjekt, "nTaskModus", evalValue(value));
  }

  void gesture(const std::string& command) {
    setMember(window, "inputMode", Value(38));
    Value g = getMember(window, "aGesture");
    // The command goes into the tenth entry, so a shorter list is left as it is; the gesture block
    // is set either way.
    if (g.isArray() && g.arr().items.size() >= 10) g.arr().items[9] = Value(command);
    setMember(window, "gesture", block("{|nId, aInfo, oObj| gestureSet(aInfo, oObj, nId)}"));
  }

  void scroll(const std::string& key, const std::string& value) {
    Value v = evalValue(value);
    Value todo = form("aToDo");
    // The resize entry is queued ahead of the scroll entry for the same window. The scroll entry
    // gets its own copy of the font entry, so it keeps the state of this line.
    if (key.find("RESIZE") != std::string::npos)
      append(todo, Value::array({Value("RESIZE"), oParent, window, v, cell(), oObjDavor, Value()}));
    append(todo, Value::array({Value("SCROLL"), oParent, window, Value(""), Value(cRubrik), deepCopy(aSchrift), nColorBG}));
  }

  void browserPos(const std::string& value) {
    Value touch = forms::QxProjekt_Touch("");
    if (touch.isText() && !touch.text().empty() && gesturesAllowed()) gesture("oProjekt:aBrowser[1]:gesture()");
    // Hands over the browser values as they stand now, so the other BROWSER- lines have to come
    // before BROWSER-POS; later ones do not reach this call.
    callNeighbour("Browser_CreateMSK", {Value(cRubrik), okBrowserBefehle, cBrowserBefehle, cBrowserKopf, Value(value),
                                        cBrowserKopfSort, aProjINI, Value(nTabPos), nBrowserPosHoehe, nBrowserNr,
                                        nBrowserKopfHoehe});
  }

  Value tabBrowser(const Value& number) { return entry(form("aFocusObjekte"), number.isNumber() ? number.asInt() : 0); }

  // One key line; false ends the walk (EXIT, or IF-PLATZ without room).
  bool key(const std::string& k, const std::string& value) {
    // The order of the tests matters where one prefix contains another: "GRA BOX" comes before
    // GRATABP and both before GRA, otherwise the general branch would take their lines. Unknown
    // keys match nothing and the walk goes on.
    if (beginsWith(k, ":")) {
      callNeighbour("Projekt_PropertiesCheck", {window, aProjINI, Value(k.substr(1)), Value(value), Value(cRubrik), nNr()});
    } else if (k == "DRAGDROP") {
      dragDrop(value);
    } else if (k == "FARBE") {
      colour(value);
    } else if (k == "POSSIZE") {
      possize(value);
    } else if (k == "BORDER") {
      Value b = entry(variable("aRahmenType"), evalValue(value).isNumber() ? evalValue(value).asInt() : 0);
      if (b.isNumber()) setMember(window, "border", b);
    } else if (beginsWith(k, "POS-")) {
      Projekt_POS(window, k, value, aPosSize, oProjekt);
    } else if (k == "SCHRIFT") {
      aSchrift = formFont(oProjekt, evalValue(value));
    } else if (k == "VISIBLE") {
      setMember(window, "cMacroVisible", Value(value));
    } else if (k == "VISIBLEX") {
      setMember(window, "cMacroVisible", Value(value));
      append(form("aVisibleX"), Value::array({window, Value(value), Value(-1)}));
    } else if (k == "BROWSER-NR") {
      nBrowserNr = callNeighbour("Browser_Create", {evalValue(value), oProjekt, Value(cRubrik), window});
    } else if (k == "BROWSER-BEFEHLE-AKTIV") {
      okBrowserBefehle = evalValue(value);
    } else if (k == "BROWSER-BEFEHLE") {
      cBrowserBefehle = Value(value);
    } else if (k == "BROWSER-KOPF") {
      cBrowserKopf = Value(value);
    } else if (k == "BROWSER-KOPF-SORT") {
      cBrowserKopfSort = Value(value);
    } else if (k == "BROWSER-POS-HOEHE") {
      nBrowserPosHoehe = evalValue(value);
    } else if (k == "BROWSER-KOPF-HOEHE") {
      nBrowserKopfHoehe = evalValue(value);
    } else if (k == "BROWSER-POS") {
      browserPos(value);
    } else if (k == "B-MEMBER") {
      callNeighbour("Browser_SetMemberVar", {evalValue(value), window, oProjekt});
      // Compared in upper case, so the spelling of the member name in the mask does not matter.
      if (textutil::upperAscii(value).find("ODISPLAYDATEN") != std::string::npos) gui::partOf(window)->hide();
    } else if (k == "TABBROWSER-NR") {
      callNeighbour("TabBrowser_Create", {evalValue(value), oProjekt, Value(cRubrik), window, aSchrift});
    } else if (k == "TABBROWSER-START") {
      // Replaces the place with the tab browser's answer. POSSIZE must stand earlier, since its
      // text is passed in.
      aPosSize = callMethod(tabBrowser(evalValue(value)), "Start", {cRechtsWertPosSize, window, oParent});
    } else if (k == "TABBROWSER-LOADSTRUKTUR") {
      // The number is kept because finish() calls DisplayStruktur on the same browser once the
      // window is created.
      nTabBrowserNr = evalValue(value);
      callMethod(tabBrowser(nTabBrowserNr), "LoadStruktur", {cRechtsWertPosSize});
    } else if (k == "VERDECKT") {
      hidden(value);
    } else if (k == "MENU") {
      menuKey(window, oParent, evalValue(value), aPosSize, oProjekt);
    } else if (k == "LINIE") {
      Projekt_DefGRA(window, "LINIE", evalValue(value), aPosSize, "", Value());
    } else if (beginsWith(k, "GRA BOX")) {
      // The box gets its own copy of the place, so changes to one do not reach the other. "GRA
      // BOX" has 7 characters, so "GRA BOX2" passes on "2".
      Projekt_DefGRA(window, "BOX", evalValue(value), deepCopy(aPosSize), k.size() > 7 ? k.substr(7) : "",
                     getMember(window, "aPaint"));
      setMember(window, "paint", block("{|mp1, mp2, oObj| Projekt_paint(oObj, oObj:aPaint)}"));
    } else if (beginsWith(k, "BOX")) {
      // Here the character after BOX is dropped too: "BOX-A" passes on "A", and a key of four
      // characters or fewer passes on nothing.
      Projekt_DefGRA(window, "BOX", evalValue(value), deepCopy(aPosSize), k.size() > 4 ? k.substr(4) : "", Value());
    } else if (k == "CARGO" && beginsWith(cRubrik, "HAUPTMASKE")) {
      setMember(oProjekt, "cargo", evalValue(value));
    } else if (beginsWith(k, "VAR")) {
      variableKey(k, value);
    } else if (k == "IF-PLATZ") {
      if (!fits(value)) return false;
    } else if (k == "KEYBOARD") {
      Value r = callNeighbour("PROJEKT_keyboard", {Value(value)});
      lang::setVariable("xReturn", r);
      if (r.isArray()) append(form("aKeyboard"), r);
    } else if (k == "SONSTIGES") {
      // The inner scope lets oSelf mean the form for this one expression. When it ends, an oSelf
      // declared by an earlier VAR line means the window again.
      lang::PrivateScope scope;
      lang::declarePrivate("oSelf", oProjekt);
      aSonstiges = evalValue(value);
    } else if (k == "TASKMODUS") {
      taskMode(value);
    } else if (k == "HCOPY" || k == "VCOPY" || k == "COPY") {
      // Copies are only noted here, with 0, 1 or 2 for HCOPY, VCOPY and COPY, as they need the
      // created window and its final size.
      append(aCopyCreate, Value::array({Value(k == "HCOPY" ? 0 : k == "VCOPY" ? 1 : 2), Value(value)}));
    } else if (k == "PARENT") {
      oParent = evalValue(value);
    } else if (k == "OWNER") {
      oOwner = evalValue(value);
    } else if (beginsWith(k, "GRATABP")) {
      callNeighbour("Projekt_GraTabPushButton", {Value(cRubrik), oProjekt, getMember(window, "drawingArea"), aProjINI,
                                                 Value(nTabPos), evalValue(value)});
    } else if (beginsWith(k, "GRA")) {
      callNeighbour("Gra_Def", {window, Value(k), Value(value), getMember(window, "drawingArea"), aSchrift});
    } else if (k == "TABPAGE") {
      aTabPage = evalValue(value);
    } else if (k == "SRR-SPERREN") {
      lang::setVariable("okSRR_MaskenSperren", Value(true));
      lang::setVariable("okSRR_UserSperren", lang::callFunction("Passw_UserSperren", {Value("P"), Value("F"),
                                                                                      form("cProjINIDateiName")}));
    } else if (k == "EXIT") {
      // Ends the walk without setting skipTo, so finish() still runs and the window is created
      // from the lines read so far.
      if (isExit(evalValue(value))) return false;
    } else if (k == "GESTURE") {
      if (gesturesAllowed()) gesture(value);
    } else if (k == "ORDNE-OBJEKT-DAVOR") {
      if (oObjDavor.isObject()) {
        if (textutil::trim(value).empty()) callNeighbour("Projekt_OrdneElementeNeu", {oObjDavor});
        else callNeighbour("Projekt_OrdneElementeNeu", {oObjDavor, Value(value)});
      }
    } else if (k == "TRANSPARENT") {
      append(form("aToDo"), Value::array({Value("TRANSPARENT"), window, evalValue(value)}));
    } else if (beginsWith(k, "SCROLL")) {
      scroll(k, value);
    } else if (k == "RESIZE") {
      append(form("aToDo"), Value::array({Value("RESIZE"), oParent, window, evalValue(value), cell(), oObjDavor, Value()}));
    }
    return true;
  }

  // Steps 8 to 16, after the key loop.
  void finish() {
    // Both calls return the parent to use from then on. The scroll container comes first, so a tab
    // page is built inside the parent it returned, and the window is created in whatever the last
    // call gave back.
    if (okAutoScroll)
      oParent = callNeighbour("Projekt_AutoScroll", {oParent, window, aPosSize, Value(cRubrik), aSchrift, nColorBG});
    if (!aTabPage.isNil())
      oParent = callNeighbour("Projekt_TabPage", {oParent, window, aPosSize, Value(cRubrik), aSchrift, nColorBG,
                                                  aTabPage, Value(nTabPos)});
    dialog().drawingArea()->setColorBG(nColorBG);
    // Has to run before the place is read below, because it replaces aPosSize with the stored
    // position.
    if (cRubrik == "HAUPTMASKE") mainWindowPlace();
    Value pos = entry(aPosSize, 1), size = entry(aPosSize, 2);
    callMethod(window, "create", {oParent, oOwner, pos, size});
    // Waits until after create, as do the painting and the copies, so that these calls work on a
    // window that has its parent, position and size.
    if (aSonstiges.isArray())
      setMember(window, "aSonstiges", callNeighbour("Projekt_LoadSonstiges", {window, window, aSonstiges, cell()}));
    if (cRubrik != "HAUPTMASKE" && elements::hasPaintList(*gui::partOf(window)))
      elements::paintList(*gui::partOf(window), 1);
    for (const Value& c : aCopyCreate.arr().items)
      callNeighbour("Projekt_CopyCreate", {entry(c, 1), entry(c, 2), entry(aPosSize, 2), window, Value(), cell()});
    // The default of 0 means that no TABBROWSER-LOADSTRUKTUR line was read, and nothing is
    // displayed.
    if (nTabBrowserNr.isNumber() && nTabBrowserNr.asInt() > 0) callMethod(tabBrowser(nTabBrowserNr), "DisplayStruktur");
  }

  // Step 11: the main window's title and the clerk's stored position.
  void mainWindowPlace() {
    // The title function is optional; where it is not registered, the caption set so far stays.
    if (lang::findFunction("EmaskTitel")) {
      Value title = gui::partOf(window)->caption();
      gui::partOf(window)->setCaption(lang::callFunction("EmaskTitel", {title}));
    }
    Value stored = INIFind(aProjINI, Value::array({Value("USER-" + cRubrik), Value(cRubrik)}), "POSSIZE");
    // A damaged stored place (the clerk's layout file) gives way to the mask's.
    double a = 0, b = 0;
    if (stored.isArray() && (stored.arr().items.size() < 2 || !numberPairOf(stored.arr().items[0], a, b) ||
                             !numberPairOf(stored.arr().items[1], a, b)))
      stored = INIFind(aProjINI, Value(cRubrik), "POSSIZE");
    Value p = Projekt_PosSize(oParent, stored, Value(), oObjDavor, oProjekt);
    // Second fallback: when the position language makes no place of the stored value, the mask's
    // own POSSIZE is worked out instead.
    if (!p.isArray()) p = Projekt_PosSize(oParent, INIFind(aProjINI, Value(cRubrik), "POSSIZE"), Value(), oObjDavor, oProjekt);
    aPosSize = p;
    onTheScreen();
  }

  // A form window on the desktop stays on the screen: the mask's place
  // counts from the screen's lower left corner, so a window taller than the
  // room above that place would end beyond the screen's edge (a stored place
  // of another screen likewise).  Moved back, it keeps its size.
  void onTheScreen() {
    if (gui::partOf(oParent) != gui::desktop() || !aPosSize.isArray() || aPosSize.arr().items.size() < 2) return;
    double x = 0, y = 0, w = 0, h = 0;
    if (!numberPairOf(aPosSize.arr().items[0], x, y) || !numberPairOf(aPosSize.arr().items[1], w, h)) return;
    int dw = 0, dh = 0;
    gui::backend().desktopSize(dw, dh);
    // Without a usable screen size the place is left as computed.
    if (dw <= 0 || dh <= 0) return;
    const gui::Rect r{gui::toPixel(x), gui::toPixel(y), gui::toPixel(w), gui::toPixel(h)};
    const gui::Rect on = gui::onTheScreen(r, dw, dh);
    // The comparison is made in whole pixels and the pair is written back only when the window had
    // to move, so a place that already fits keeps its exact values.
    if (on.x != r.x || on.y != r.y) setPair(aPosSize.arr().items[0], on.x, on.y);
  }
};

}  // namespace

Value Projekt_QxDialog(const Value& aProjINI, const std::string& cRubrik, long long nTabPos, Value oParent,
                       Value oOwner, Value& aPosSize, const Value& oObjDavor, const Value& oProjekt) {
  lang::PrivateScope scope;  // oSelf, oSelfProjekt, okPlatz, oPSize (and new xDummy, xReturn) end here
  DialogBuild b{{aProjINI, cRubrik, nTabPos, std::move(oParent), std::move(oOwner), aPosSize, oObjDavor, oProjekt}};
  if (!b.start()) return Value();
  forEachKey(sectionAt(aProjINI, nTabPos), [&](std::string& key, const std::string& value) {
    // Must run before key(): it takes the key by reference and cuts the rights tag, without which
    // the exact name tests would not match. Returning true for a locked key skips that line only.
    if (keyLocked(key)) return true;
    return b.key(key, value);
  });
  // Checked ahead of finish(), so an area without room is never created; the caller tells the
  // number from a window by its type.
  if (b.skipTo) return Value(*b.skipTo);
  b.finish();
  return b.window;
}

}  // namespace qx::builders

QX_FUNCTION(Projekt_QxDialog) {
  using qx::lang::Value;
  // The builder works on this local value; the changed place goes back to the caller only if the
  // argument was passed by reference.
  Value aPosSize = args[5];
  std::string rubrik = args[1].isText() ? args[1].text() : std::string();
  long long pos = args[2].isNumber() ? args[2].asInt() : 0;
  Value r = qx::builders::Projekt_QxDialog(args[0], rubrik, pos, args[3], args[4], aPosSize, args[6], args[7]);
  if (args.isByRef(5)) args.ref(5) = aPosSize;
  return r;
}
