// EMASK_MENU: the class, its creation and its entries (see knopfmenue.h).
//
// Map of this file:
//   1. helpers and member readers
//   2. init: the members and their defaults
//   3. create: entries, frame, button copies, arrows and dots, keys, focus
//   4. entries: LoadMenuSatz, LoadMenuXbp
//   5. the class and its methods by name
#include "basics/masken/knopfmenue/knopfmenue.h"

#include <cmath>

#include "basics/function/helpers/param.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/elements/control_util.h"
#include "basics/masken/elements/element.h"
#include "basics/masken/fields/fokus.h"
#include "basics/masken/forms/objekt.h"
#include "basics/masken/knopfmenue/knopfmenue_intern.h"
#include "basics/masken/knopfmenue/menutext.h"
#include "platform/gui/event.h"
#include "platform/gui/runtime.h"
#include "platform/lang/backref.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::knopfmenue {

// ---- 1. helpers and member readers ---------------------------------------------------------

long long EmaskMenu::number(const char* name) const {
  // Cuts toward zero, so 1.9 gives 1 and -1.9 gives -1. A member that is no number reads as 0,
  // which callers cannot tell from a stored 0.
  const Value v = var(name);
  return v.isNumber() ? static_cast<long long>(std::trunc(v.asDouble())) : 0;
}

std::string EmaskMenu::text(const char* name) const { return textOf(var(name)); }

std::string EmaskMenu::para(const char* key) const { return GetParameterWertVon(text("cBefehlPara"), key); }

long long EmaskMenu::entries() const { return static_cast<long long>(obj::len(var("aPBMenu"))); }

// Entries count from 1. The check comes before the cast, which would turn a negative number into a
// huge index.
Value EmaskMenu::entry(long long p) const { return p >= 1 ? obj::at(var("aPBMenu"), static_cast<std::size_t>(p)) : Value(); }

Value EmaskMenu::slotAt(long long n) const {
  return n >= 1 ? obj::at(var("aDispFelder"), static_cast<std::size_t>(n)) : Value();
}

// Accepts nil and objects without the method, so callers may pass slotAt(0) or a frame that was
// never made.
void EmaskMenu::repaint(const Value& part) const {
  if (part.isObject() && obj::hasMethod(part, "ReFresh")) obj::call(part, "ReFresh");
}

void EmaskMenu::handleEvent(int code, const Value& mp1, const Value& mp2) {
  // The key callback runs for keyboard events; the method Keyboard stays
  // without effect, as the class replaces the part's own key method.
  if (code == gui::ev::kKeyboard) {
    fire(gui::Slot::Keyboard, mp1, mp2);
    return;
  }
  gui::Static::handleEvent(code, mp1, mp2);
}

// Null when the value is no part or a part of another class.
std::shared_ptr<EmaskMenu> menuOf(const Value& v) { return std::dynamic_pointer_cast<EmaskMenu>(gui::partOf(v)); }

std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }
double numOf(const Value& v, double d) { return v.isNumber() ? v.asDouble() : d; }
// Case counts, so callers raise the text first where it should not. A text shorter than the prefix
// gives false.
bool beginsWith(std::string_view s, std::string_view w) { return s.substr(0, w.size()) == w; }

// A blank text means no condition and gives nil instead of being handed to the evaluator.
Value evalText(const Value& t) {
  if (!t.isText() || t.text().find_first_not_of(' ') == std::string::npos) return Value();
  return lang::eval(t.text());
}

// A new array of the children as they are now: later children do not appear in it, and removing an
// element leaves the part's own list alone.
Value childrenOf(const Value& part) {
  Value list = Value::newArray();
  if (gui::PartRef p = gui::partOf(part))
    for (const gui::PartRef& c : p->childList()) list.arr().items.push_back(c->self());
  return list;
}

// A zero rectangle for a value that is no part, so position sums need no check of their own.
gui::Rect rectOf(const Value& part) {
  gui::PartRef p = gui::partOf(part);
  return p ? p->rect() : gui::Rect{};
}

Value formOf(const EmaskMenu& m) {
  // The form of the owning mask element comes first; the variable oProjekt is the fallback while
  // none is linked.
  Value form = obj::member(m.var("oEmask"), "oProjekt");
  if (!form.isObject()) lang::tryGetVariable("oProjekt", form);
  return form;
}

Value sectionValue(const EmaskMenu& m, const char* key) {
  const Value ini = obj::member(formOf(m), "aProjIni");
  return lang::callFunction("PROJEKT_keyboard", {Value(INIFindOhne(ini, Value(m.text("cRubrik")), key))});
}

bool arrange(const Value& parent, const char* para, const Value& list, Value* across) {
  Value anz = across ? *across : Value();
  Value p = parent, t(para), l = list;
  Value* slots[] = {&p, &t, &l, &anz};
  // Bit 3 marks the fourth argument as passed by reference, so the function can report the number
  // of buttons in a row; without across, nothing is passed by reference.
  lang::Args args(slots, 4, across ? std::uint64_t{1} << 3 : 0);
  lang::callFunction("Projekt_OrdneElementeNeu", args);
  if (across) *across = anz;
  return true;
}

// The definition is the text of an array literal, such as {"PUNKTE",3} for three copies of the dot
// template; size and parent say where the copies go.
Value copyCreate(const std::string& definition, const Value& size, const Value& parent, const Value& templ) {
  return lang::callFunction("Projekt_CopyCreate", {Value(3), Value(definition), size, parent, Value(), Value(),
                                                    Value(), templ, Value(false)});
}

// ---- 2. init -------------------------------------------------------------------------------

namespace {

// The menu holds its frame and the frame its painted items: each names the
// menu (oItemParent) weakly.
void nameItemParent(const Value& item, const Value& menu) {
  // The weak name must be declared before the member is set. A strong one would close a ring, as
  // the menu holds the frame in QxStatic, and neither would be released.
  if (item.isObject())
    if (const lang::ClassDef* c = item.object()->classDef()) lang::declareBackReference(*c, "oItemParent");
  obj::setMember(item, "oItemParent", menu);
}

Value pair(Value a, Value b) { return Value::array({std::move(a), std::move(b)}); }

// The members in declaration order with their defaults; arrays are fresh
// per element (init sets the non-empty ones itself).
const elements::MemberList& members() {
  // Entries and buttons count from 1, pages from 0, so a new menu starts on page 0 with its first
  // button active. The -1 in nModus and nPBFocusRahmen means not set; createMenu and loadMenuXbp
  // replace it only where their case applies.
  static const elements::MemberList m = {
      {"nNr", Value(0)},           {"cMacro", Value("")},          {"cMacroFarbe", Value("")},
      {"cSicMacroFarbe", Value()}, {"cMacroFarbeSchrift", Value("2")}, {"cMacroSchrift", Value("")},
      {"cRubrik", Value("")},      {"currdata", Value()},          {"cMacroVisible", Value("")},
      {"EingabeGesperrt", Value(false)}, {"aScroll", Value()},     {"nModus", Value(-1)},
      {"nFlg", Value(0)},          {"aKeyboard", Value::newArray()}, {"LetzterWert", Value()},
      {"UPR_Bedingung", Value()},  {"UPR_MussFeld", Value()},      {"Rot", Value(false)},
      {"okKontrollfeld", Value(false)}, {"aZusatzSize", Value::newArray()}, {"aUnterOBJ", Value::newArray()},
      {"aF7Obj", Value::newArray()}, {"Editable", Value(true)},    {"oEmask", Value()},
      {"lEvent", Value(true)},     {"nPosObjektOben", Value(0)},   {"nPosObjektUnten", Value(0)},
      {"QxStatic", Value()},       {"nAktTaste", Value(1)},        {"nDispAktTaste", Value(1)},
      {"nDispSeite", Value(0)},    {"aDispFelder", Value::newArray()}, {"nDispMaxAnzahl", Value(0)},
      {"aPBMenu", Value::newArray()}, {"aPBSize", Value()},        {"aNavSize", Value()},
      {"nPBFocus", Value(0)},      {"nPBFocusFarbe", Value(1)},    {"nPBFocusRahmen", Value(-1)},
      {"aPunkte", Value::newArray()}, {"aNav", Value::newArray()}, {"cBefehlPara", Value("")},
      {"nAnzHorizontal", Value(0)}, {"aGesture", Value::newArray()}, {"aQxTastatur", Value::newArray()},
      {"oMenuXbp", Value()},       {"aHideModus", Value()},        {"cAddZusatz", Value()},
      {"nFarbeSchrift", Value(1)}};
  return m;
}

// The menu owns the slot that owns the block, so the block keeps only a weak pointer; a strong one
// would keep the menu alive through itself. A call after the menu is gone gives nil.
Value blockOf(std::weak_ptr<EmaskMenu> weak, std::function<Value(EmaskMenu&, lang::Args&)> fn) {
  return Value(lang::makeBlock([weak, fn](lang::Args& a) -> Value {
    auto m = weak.lock();
    return m ? fn(*m, a) : Value();
  }));
}

}  // namespace

// Needs an object already under shared ownership, since it takes a weak pointer to itself. The
// class's init method calls it after the base init.
void EmaskMenu::initMembers() {
  elements::resetVars(*this, members());
  // Non-empty arrays are built here for each element, so that two menus never share one through
  // the defaults list.
  setVar("aZusatzSize", Value::array({Value(0), Value(0), Value(0), Value(0)}));
  setVar("aGesture", Value::array({Value(false), Value(0), Value(0), Value(0), Value(0), Value(""), Value(0),
                                   Value(0), Value(""), Value(""), Value(0)}));
  setVar("aQxTastatur",
         Value::array({pair(Value(false), Value(0)), pair(Value(false), Value(0)), pair(Value(false), Value(0))}));
  // Leaving the element may collapse it or its partner (hide mode).
  std::weak_ptr<EmaskMenu> weak = std::static_pointer_cast<EmaskMenu>(ref());
  // createMenu replaces this callback in modes 4 and 5 with one that also reports the loss of
  // focus.
  setSlot(gui::Slot::KillInputFocus, blockOf(weak, [](EmaskMenu& m, lang::Args&) {
            return m.hideModus(5, m.self());
          }));
}

// ---- 3. create -----------------------------------------------------------------------------

namespace {

// Holds a member at a value for the scope and puts the saved value back
// however the scope ends.
class MemberKept {
 public:
  // The old value is read in the initializer list, before the body overwrites the member. The name
  // is kept as a pointer and must outlive this object; a literal does.
  MemberKept(lang::Object& o, const char* name, Value during) : o_(o), name_(name), saved_(o.var(name)) {
    o_.setVar(name_, std::move(during));
  }
  ~MemberKept() { o_.setVar(name_, saved_); }
  MemberKept(const MemberKept&) = delete;
  MemberKept& operator=(const MemberKept&) = delete;

 private:
  lang::Object& o_;
  const char* name_;
  Value saved_;
};

// Builds the {placeholder, value} pairs that createForm receives, such as {"%Breite", 25.7}.
Value subs(std::initializer_list<std::pair<const char*, Value>> list) {
  Value out = Value::newArray();
  for (const auto& [k, v] : list) out.arr().items.push_back(pair(Value(k), v));
  return out;
}

std::string quoted(const std::string& s) { return joined({"\"", s, "\""}); }

}  // namespace

void EmaskMenu::createMenu(lang::Args& a) {
  // 1, 18: locked while it is built (SetPB does nothing meanwhile).
  MemberKept lock(*this, "EingabeGesperrt", Value(true));
  // The part must exist before its rectangle is read below; all sizes derive from it.
  gui::Static::create(a);
  const Value me = self();
  const Value parentArg = a[0];
  const Value size = a[3];
  const gui::Rect own = rect();

  // 3. The tile-view menu.
  if (para("/MV2=") == "on") {
    // With /MV2=on the preset is flipped, not simply set: an unset mode becomes 4 and an unset
    // frame 1, while a value already set goes back to -1.
    setVar("nPBFocusRahmen", Value(number("nPBFocusRahmen") == -1 ? 1 : -1));
    setVar("nModus", Value(number("nModus") == -1 ? 4 : -1));
  }
  // 4. The entry list.
  Value list = Value::newArray();
  const Value mv2 = sectionValue(*this, "MV2-MENU");
  const Value menu = sectionValue(*this, "MENU");
  if (mv2.isArray()) {
    // The elements are copied into a new list, so appending the MENU entries does not lengthen the
    // section's own array.
    list.arr().items = mv2.arr().items;
    if (menu.isArray()) {
      for (const Value& e : menu.arr().items) list.arr().items.push_back(e);
    } else {
      // May append nil when there is no MENU section; loadMenuSatz drops whatever is no array.
      list.arr().items.push_back(menu);
    }
  } else if (menu.isArray()) {
    list = menu;
  } else if (menu.isText()) {
    // A text instead of an array is handed to tastatur, which may return the entry list; another
    // result leaves the menu empty.
    list = tastatur(Value(0), menu, Value());
    if (!list.isArray()) list = Value::newArray();
  }
  // 5, 6. Button and arrow sizes in cells.
  const Value cell = obj::at(obj::member(var("oEmask"), "aSchrift"), 2);
  // Falls back to cells of 8 by 16 when the element has no font. The menu's width in cells, less
  // 1.3, is the default button width: 216 pixels at 8 per cell are 27 cells and give 25.7.
  const double cellW = numOf(obj::at(cell, 1), 8), cellH = numOf(obj::at(cell, 2), 16);
  const double W = cellW > 0 ? own.w / cellW : 0;
  Value pb = var("aPBSize");
  if (!pb.isArray()) {
    pb = pair(lang::numberValue(W - 1.3, 2), lang::numberValue(1.3, 1));
    setVar("aPBSize", pb);
  } else if (numOf(obj::at(pb, 1), 0) == 0 && obj::len(pb) >= 1) {
    // A given size with width 0 keeps its height and gets only the width filled in.
    pb.arr().items[0] = lang::numberValue(W - 1.3, 2);
  }
  const Value bw = obj::at(pb, 1), bh = obj::at(pb, 2);
  setVar("aPBMenu", Value::newArray());
  // Arrows are by default half as wide as a button and equally high: 25.7 gives 12.85.
  if (!var("aNavSize").isArray()) setVar("aNavSize", pair(lang::numberValue(numOf(bw, 0) / 2, 2), bh));
  const Value nav = var("aNavSize");
  const Value aw = obj::at(nav, 1), ah = obj::at(nav, 2);

  // 7. The entries.
  const long long xbp = static_cast<long long>(numOf(lang::callFunction("VAL", {Value(para("/MENUXBP="))}), 0));
  if (xbp > 0) {
    loadMenuXbp(xbp, list, parentArg);
  } else {
    for (const Value& e : list.arr().items) loadMenuSatz(e, 0);
  }
  // 8. The frame.
  const Value frame = createForm("DIALOG", Value::newArray(), me, Value());
  setVar("QxStatic", frame);
  nameItemParent(frame, me);
  repaint(frame);

  // 9. The button copies.
  const long long N = entries();
  const Value templ = createForm("MENUPB", subs({{"%Breite", bw}, {"%Hoehe", bh}}), frame, Value());
  if (frame.isObject())
    copyCreate(joined({"{\"MENUPB\",", std::to_string(N), ",", quoted(text("cRubrik")), "}"}), size, frame, templ);
  // Read now, while the frame holds only buttons: the arrows and dots made later are its children
  // too and must not be counted as slots.
  Value buttons = childrenOf(frame);
  setVar("aDispFelder", buttons);
  setVar("nDispMaxAnzahl", Value(static_cast<long long>(obj::len(buttons))));

  // 10. Touch gestures (the newer runtime generation only).
  if (gui::versionText().find("Version 1") == std::string::npos) {
    addMember("inputMode", Value(38));
    Value g = var("aGesture");
    if (obj::len(g) >= 10) g.arr().items[9] = Value("::KeyBoardSteuerung(102)");
    setSlot(gui::Slot::Gesture, lang::eval("{|nId, aInfo, oObj| gestureSet(aInfo, oObj, nId)}"));
  }

  const long long perPage = number("nDispMaxAnzahl");
  const std::string form = para("/FORM=");
  const bool tiles = number("nModus") == 5 || number("nModus") == 6;
  Value across = Value(0);
  // All arrows come from one template and differ in position, in the value they send and in their
  // sign.
  auto arrow = [&](const char* pos, const char* value, const char* sign) {
    return createForm("NAV", subs({{"%Pos", Value(pos)}, {"%Wert", Value(value)}, {"%Zeichen", Value(sign)},
                                   {"%Breite", aw}, {"%Hoehe", ah}}),
                      frame, Value());
  };
  if (!frame.isObject()) {
    // No frame could be made (a form without the painted element builder):
    // the element stays without buttons.
  } else if (form.find('H') != std::string::npos && perPage > 0 && perPage < N) {
    // 11. One row with an arrow at each end.
    int sum = 0;
    for (const Value& b : buttons.arr().items) sum += rectOf(b).w;
    const Value left = arrow("/L/V", "-101", "<");
    // If both arrows do not fit beside the buttons, the last one gives up its place: five buttons
    // of 56 in a width of 300 leave 20, and two arrows of 15 need 30. The list is shared with
    // aDispFelder, so the pop shortens the member as well.
    if (2 * rectOf(left).w > own.w - sum && !buttons.arr().items.empty()) {
      obj::call(buttons.arr().items.back(), "hide");
      buttons.arr().items.pop_back();
      setVar("nDispMaxAnzahl", Value(perPage - 1));
    }
    setVar("aNav", Value::array({left}));
    const Value right = arrow("/R/V", "-102", ">");
    // The row is laid out in one pass, arrows included, so the buttons land between them.
    Value row = Value::array({left});
    for (const Value& b : buttons.arr().items) row.arr().items.push_back(b);
    row.arr().items.push_back(right);
    arrange(frame, "/ORDNE=2", row, nullptr);
    var("aNav").arr().items.push_back(right);
    setVar("nAnzHorizontal", var("nDispMaxAnzahl"));
  } else if (perPage > 0 && perPage < N) {
    // 12. Pages with arrows below the buttons, dots on request.
    arrange(frame, tiles ? "/ORDNE=2B" : "/ORDNE=2-", buttons, &across);
    // The layout reports through across how many buttons stand side by side.
    setVar("nAnzHorizontal", across);
    const Value left = arrow("/L/U", "-101", "<");
    // The left arrow lines up with the first button, and the right one mirrors its margin: in a
    // frame of 300, an arrow 40 wide with a margin of 10 goes to x 250.
    if (gui::PartRef l = gui::partOf(left)) l->setPos(rectOf(obj::at(buttons, 1)).x, 3);
    Value strip;
    if (form.find('P') != std::string::npos)
      strip = createForm("PUNKTEBEREICH", subs({{"%Hoehe", ah}}), frame, Value());
    setVar("aNav", Value::array({left}));
    const Value right = arrow("/R/U", "-102", ">");
    var("aNav").arr().items.push_back(right);
    const gui::Rect fr = rectOf(frame), lr = rectOf(left);
    if (gui::PartRef r = gui::partOf(right)) r->setPos(fr.w - rectOf(right).w - lr.x, 3);
    if (gui::PartRef s = gui::partOf(strip)) {
      const gui::Rect sr = s->rect();
      // The strip ends one pixel before the right arrow.
      s->setSize(rectOf(right).x - 1 - sr.x, sr.h);
      // Rounds a started page up: 12 entries at five per page give 2.4 + 0.99, cut to 3, while 10
      // entries give 2.99, cut to 2.
      const long long pages = static_cast<long long>(std::trunc(static_cast<double>(N) / perPage + 0.99));
      const Value dot = createForm("PUNKTE", subs({{"%Hoehe", ah}}), frame, Value());
      // The strip's height as the position language gave it: the window
      // layer keeps whole pixels, and a dot of the arrow's height must fit.
      const double stripH = std::max<double>(s->rect().h, numOf(ah, 0) * cellH);
      copyCreate(joined({"{\"PUNKTE\",", std::to_string(pages), "}"}), pair(Value(s->rect().w), Value(stripH)), strip,
                 dot);
      Value dots = childrenOf(strip);
      arrange(strip, "/ORDNE=2", dots, nullptr);
      // The first layout spreads the dots, and the gap before the first one shows how much room is
      // free between them. Each dot grows by that gap, then the layout runs again.
      const double d = obj::len(dots) > 0 ? rectOf(obj::at(dots, 1)).x - 1 : 0;
      for (const Value& p : dots.arr().items)
        if (gui::PartRef dp = gui::partOf(p)) dp->setSize(dp->rect().w + d, dp->rect().h);
      arrange(strip, "/ORDNE=2", dots, nullptr);
      gui::PartRef fp = gui::partOf(frame);
      const gui::Rect at = s->rect();
      // The strip only served to place the dots. They move to the frame, which paints and owns
      // them from here on.
      for (const Value& p : dots.arr().items)
        if (gui::PartRef dp = gui::partOf(p)) {
          // Positions count from the parent, so the place is read before the change and the
          // strip's offset added: a dot at x 6 in a strip at x 50 goes to x 56.
          const gui::Rect r = dp->rect();
          dp->setParent(fp);
          dp->setPos(r.x + at.x, r.y + at.y);
        }
      setVar("aPunkte", dots);
      // Must follow the move, or the dots would go down with their parent.
      s->destroy();
    }
  } else {
    // 13. All entries fit (or no button could be made).
    arrange(frame, tiles ? "/ORDNE=2B" : "/ORDNE=2", buttons, &across);
    setVar("nAnzHorizontal", across);
  }
  // 14. Every painted child asks this element.
  const Value painted = childrenOf(frame);
  for (const Value& c : painted.arr().items)
    if (lang::isMemberVar(c, "oItemParent")) nameItemParent(c, me);
  // 15. The active entry (no press: the element is still locked).
  if (number("nAktTaste") > 0) {
    setVar("nDispAktTaste", var("nAktTaste"));
    setPB(Value::array({var("nAktTaste")}), 1);
  }
  // 16. Keys: the own key callback, or a catch-all entry of the form.
  std::weak_ptr<EmaskMenu> weak = std::static_pointer_cast<EmaskMenu>(ref());
  const std::string keyboard = para("/KEYBOARD=");
  if (keyboard.empty()) {
    setSlot(gui::Slot::Keyboard, blockOf(weak, [](EmaskMenu& m, lang::Args& k) {
              return m.keyBoardSteuerung(k[0], 0);
            }));
  } else {
    // The key goes into the form's own key list instead of a callback, so it works without the
    // focus on this menu.
    Value keys = obj::member(formOf(*this), "aKeyboard");
    if (keys.isArray()) keys.arr().items.push_back(pair(Value(-99), Value(keyboard)));
  }
  // 17. Focus callbacks of the tile-view modes.
  if (number("nModus") == 4 || number("nModus") == 5) {
    // Getting the focus also opens the partner menu, if there is one.
    setSlot(gui::Slot::SetInputFocus, blockOf(weak, [](EmaskMenu& m, lang::Args&) {
              fields::SetFocus(false, m.self());
              const Value partner = m.var("oMenuXbp");
              if (partner.isObject()) obj::call(partner, "HideModus", {Value(4)});
              return Value();
            }));
    // The collapse comes before the form is told of the lost focus, so that the focus checks in
    // hideModus see the new focus first.
    setSlot(gui::Slot::KillInputFocus, blockOf(weak, [](EmaskMenu& m, lang::Args&) {
              m.hideModus(5, m.self());
              fields::Killfocus(m.self());
              return Value();
            }));
    // Saves the menu's place and applies the hide condition for the first time, now that the final
    // size stands.
    hideModus(0, Value());
  }
}

// ---- 4. entries ----------------------------------------------------------------------------

void EmaskMenu::loadMenuSatz(Value e, long long place) {
  if (!e.isArray() || e.arr().items.size() < 2) return;
  // The array is shared with the caller, so the changes below also show in the caller's list.
  auto& items = e.arr().items;
  const Value caption = items[0];
  if (caption.isNil() || (caption.isText() && caption.text().empty())) return;
  // A pair such as {"Ende", 27} gets the command that makes lesenSpeichern post the 27 to the main
  // window.
  if (items.size() == 2 && items[1].isNumber() && items[1].asDouble() != 0) items.emplace_back("PostAppEvent");
  // A number as caption is a character code: 65 becomes "A".
  if (caption.isNumber()) items[0] = Value(std::string(1, static_cast<char>(caption.asInt())));
  Value rightsOn;
  lang::tryGetVariable("okSRR_MaskenSperren", rightsOn);
  if (rightsOn.isTrue() && items[0].isText()) {
    std::string c = items[0].text();
    std::string key;
    // The key runs from the marker to the next blank or the end. "Save /SRR-K1 x" gives the key
    // "K1", and the marker with its key is cut out, so the user never sees it.
    const std::size_t at = c.find("/SRR-");
    if (at != std::string::npos) {
      std::size_t end = c.find(' ', at + 5);
      if (end == std::string::npos) end = c.size();
      key = c.substr(at + 5, end - at - 5);
      c.erase(at, end - at);
      items[0] = Value(c);
    }
    const Value answer = lang::callFunction(
        "Passw_Sperre", {Value("P"), Value("F"), obj::member(formOf(*this), "cProjINIDateiName"), Value(key), Value("")});
    const std::string r = textOf(answer);
    // Answer "1" leaves the entry out altogether. Answer "2" keeps it visible but dead: command
    // and second toggle value go, and the condition ".f." in element 7 stops lesenSpeichern. Other
    // answers change nothing.
    if (r == "1") return;
    if (r == "2") {
      if (items.size() >= 3) items[2] = Value();
      if (items.size() >= 6) items[5] = Value();
      while (items.size() < 7) items.emplace_back();
      items[6] = Value(".f.");
    }
  }
  Value menu = var("aPBMenu");
  if (!menu.isArray()) {
    menu = Value::newArray();
    setVar("aPBMenu", menu);
  }
  auto& list = menu.arr().items;
  // Place 0 or one behind the end appends; a valid place, counted from 1, replaces that entry.
  if (place <= 0 || place > static_cast<long long>(list.size())) {
    list.push_back(e);
  } else {
    list[static_cast<std::size_t>(place - 1)] = e;
  }
}

namespace {

// The same test by which loadMenuSatz turns an entry away.
bool validEntry(const Value& e) {
  if (!e.isArray() || e.arr().items.size() < 2) return false;
  const Value& c = e.arr().items[0];
  return !c.isNil() && !(c.isText() && c.text().empty());
}

// The length includes the caption in element 1, so the longest group has one entry fewer than this
// number. No array gives 0.
std::size_t longestGroup(const Value& groups) {
  std::size_t l = 0;
  if (groups.isArray())
    for (const Value& g : groups.arr().items) l = std::max(l, obj::len(g));
  return l;
}

}  // namespace

// Kind 1 fills the main menu, kind 2 the submenu, and kind 0, called on the main menu, reloads and
// opens the submenu. Other kinds do nothing.
void EmaskMenu::loadMenuXbp(long long kind, const Value& groupsIn, const Value& parent) {
  Value groups = groupsIn;
  const Value me = self();
  // 1. First call of the submenu: find the main menu before it.
  if (kind == 2 && !var("oMenuXbp").isObject() && parent.isObject()) {
    // Below 2 no group has any entry, and no submenu is needed.
    const std::size_t L = longestGroup(groups);
    if (L < 2) return;
    Value menu = Value::newArray();
    // Nil placeholders set the number of buttons createMenu will make: groups of length 3 and 6
    // need five.
    menu.arr().items.resize(L - 1);
    setVar("aPBMenu", menu);
    Value before;
    bool found = false;
    if (gui::PartRef pp = gui::partOf(parent)) {
      // The main menu must be the sibling created directly before this one; another element in
      // between leads to the message below.
      const auto kids = pp->childList();
      for (std::size_t i = 0; i < kids.size(); ++i)
        if (kids[i].get() == this) {
          found = true;
          if (i > 0) before = kids[i - 1]->self();
        }
    }
    if (!found || !before.isObject() || obj::className(before) != "EMASK_MENU") {
      lang::callFunction("QxMsgBox", {Value(joined({"Fehler im Menu ", text("cRubrik")}))});
      setVar("aPBMenu", Value::newArray());
      return;
    }
    // Partner menus name each other; the dialog holds both (weak names).
    for (const Value& m : {me, before})
      if (const lang::ClassDef* c = m.object()->classDef()) lang::declareBackReference(*c, "oMenuXbp");
    obj::setMember(before, "oMenuXbp", me);
    setVar("oMenuXbp", before);
    lang::callFunction("QxProjekt_SetPosAppDesktop", {me, Value("BISHAUPTMASKE")});
    // The submenu moves out of its mask to the main dialog, if the form has one.
    if (gui::PartRef main = gui::partOf(obj::member(formOf(*this), "HauptDialog"))) setParent(main);
    if (number("nModus") == -1) setVar("nModus", Value(1));
  }
  if (kind == 1) {
    // 2. The main menu: a button per group.
    if (groups.isArray())
      for (const Value& g : groups.arr().items) {
        if (!g.isArray() || !obj::at(g, 1).isText()) continue;
        // A group with a single entry needs no submenu: the entry goes straight onto the main
        // menu.
        if (obj::len(g) == 2) {
          loadMenuSatz(obj::at(g, 2), 0);
        } else {
          // Any longer group becomes a button whose command makes lesenSpeichern open the submenu.
          loadMenuSatz(Value::array({obj::at(g, 1), Value(), Value("::LoadMenuXbp")}), 0);
        }
      }
    if (number("nModus") == -1) setVar("nModus", Value(3));
  } else if (kind == 2 && var("oMenuXbp").isObject()) {
    // 3. The submenu: the entries of the main menu's active group.
    if (!groups.isArray()) {
      // A reload comes without groups and reads the section again. Invalid groups are dropped, as
      // they have no button on the main menu and would shift the active number against the list.
      groups = sectionValue(*this, "MENU");
      Value kept = Value::newArray();
      if (groups.isArray())
        for (const Value& g : groups.arr().items)
          if (validEntry(g)) kept.arr().items.push_back(g);
      groups = kept;
    }
    // The old count is read before the list is emptied, so the menu never shrinks below what its
    // buttons were made for.
    std::size_t M = static_cast<std::size_t>(entries());
    setVar("aPBMenu", Value::newArray());
    const long long active = static_cast<long long>(numOf(obj::member(var("oMenuXbp"), "nAktTaste"), 0));
    const Value group = active >= 1 ? obj::at(groups, static_cast<std::size_t>(active)) : Value();
    // Starts at 2, since element 1 is the group's caption.
    for (std::size_t i = 2; i <= obj::len(group); ++i)
      if (obj::at(group, i).isArray()) loadMenuSatz(obj::at(group, i), 0);
    M = std::max(M, longestGroup(groups));
    // Pads with "/HIDE" to the longest group: with length 6, a group of two entries gets three.
    // The test M >= 1 keeps the unsigned M - 1 from wrapping at 0.
    while (M >= 1 && static_cast<std::size_t>(entries()) < M - 1)
      var("aPBMenu").arr().items.push_back(Value::array({Value("/HIDE"), Value(), Value()}));
  } else if (kind == 0) {
    // 4. On the main menu: reload and show the submenu.
    const Value sub = var("oMenuXbp");
    auto m = menuOf(sub);
    if (!m) return;
    m->loadMenuXbp(2, Value(), Value());
    // Another group starts on its first page and entry; the old numbers could point past its end.
    m->setVar("nDispSeite", Value(0));
    m->setVar("nDispAktTaste", Value(1));
    m->setVar("nAktTaste", Value(1));
    m->setVar("nDispMaxAnzahl", Value(static_cast<long long>(obj::len(m->var("aDispFelder")))));
    m->hideModus(4, Value());
    const Value slots = m->var("aDispFelder");
    // Slots hidden for the previous group are shown again first; reFresh then hides or collapses
    // those the new group does not use.
    for (const Value& b : slots.arr().items)
      if (gui::PartRef bp = gui::partOf(b); bp && !bp->visibleFlag()) bp->show();
    m->reFresh();
  }
}

// ---- 5. the class --------------------------------------------------------------------------

namespace {

long long intArg(const lang::Args& a, std::size_t i, long long d = 0) {
  return a[i].isNumber() ? static_cast<long long>(std::trunc(a[i].asDouble())) : d;
}

void buildMenuClass() {
  lang::ClassBuilder<EmaskMenu> b("EMASK_MENU", "QXVYKBASICS");
  b.parent("GuiStatic");
  elements::declareVars(b, members());
  b.method("init", [](EmaskMenu& m, lang::Args& a) {
    m.init(a);
    m.initMembers();
    return m.self();
  });
  b.method("create", [](EmaskMenu& m, lang::Args& a) {
    m.createMenu(a);
    return m.self();
  });
  b.method("ReFresh", [](EmaskMenu& m, lang::Args&) {
    m.reFresh();
    return Value();
  });
  b.method("RefreshEle", [](EmaskMenu& m, lang::Args& a) {
    m.refreshEle(a[0], intArg(a, 1), intArg(a, 2), intArg(a, 3));
    return Value();
  });
  // Hands the key back unchanged; the key work runs through the callback set in createMenu.
  b.method("Keyboard", [](EmaskMenu&, lang::Args& a) { return a[0]; });
  b.method("KeyBoardSteuerung", [](EmaskMenu& m, lang::Args& a) { return m.keyBoardSteuerung(a[0], intArg(a, 1)); });
  b.method("KeyBoardCheck", [](EmaskMenu& m, lang::Args& a) { return Value(m.keyBoardCheck(intArg(a, 0))); });
  b.method("LesenSpeichern", [](EmaskMenu& m, lang::Args& a) {
    m.lesenSpeichern(a[0].isTrue(), intArg(a, 1));
    return m.self();
  });
  b.method("SetColorBG", [](EmaskMenu& m, lang::Args& a) { return m.setColorBGMenu(a[0]); });
  b.method("SetColorFG", [](EmaskMenu&, lang::Args& a) { return a[0]; });
  // Without a kind the call selects and presses; kind 0 must be given explicitly.
  b.method("SetPB", [](EmaskMenu& m, lang::Args& a) { return m.setPB(a[0], a[1].isNil() ? 1 : intArg(a, 1)); });
  b.method("LoadMenuSatz", [](EmaskMenu& m, lang::Args& a) {
    m.loadMenuSatz(a[0], intArg(a, 1));
    return Value();
  });
  b.method("LoadMenuXbp", [](EmaskMenu& m, lang::Args& a) {
    // A missing kind becomes -1, which does nothing, so it is not mistaken for the reload of kind
    // 0.
    m.loadMenuXbp(intArg(a, 0, -1), a[1], a[2]);
    return Value();
  });
  b.method("MenuText", [](EmaskMenu& m, lang::Args& a) { return m.menuText(intArg(a, 0), intArg(a, 1)); });
  b.method("CreateForm", [](EmaskMenu& m, lang::Args& a) {
    return m.createForm(textOf(a[0]), a[1], a[2], a[3]);
  });
  b.method("SetAktTaste", [](EmaskMenu& m, lang::Args& a) { return Value(m.setAktTaste(intArg(a, 0))); });
  b.method("FarbeSchrift", [](EmaskMenu& m, lang::Args& a) {
    std::string caption = textOf(a[0]);
    const long long r = m.farbeSchrift(caption, intArg(a, 1), a[2].isText() ? a[2].text() : "/FARBE=");
    // The changed caption goes back only to a caller who passed it by reference.
    if (a.isByRef(0)) a.ref(0) = Value(caption);
    return Value(r);
  });
  b.method("Tastatur", [](EmaskMenu& m, lang::Args& a) { return m.tastatur(a[0], a[1], a[2]); });
  b.method("MenuGet", [](EmaskMenu& m, lang::Args& a) { return m.menuGet(a[0], a[1], a[2]); });
  b.method("HideModus", [](EmaskMenu& m, lang::Args& a) { return m.hideModus(intArg(a, 0), a[1]); });
  b.method("PostAppEvent", [](EmaskMenu& m, lang::Args& a) {
    postAppEvent(a[0], a[1], a[2], a[3], false);
    (void)m;
    return Value();
  });
  b.method("FeldPruefen", [](EmaskMenu&, lang::Args&) { return Value(0); });
  b.method("Eigenschaften", [](EmaskMenu& m, lang::Args&) { return m.self(); });
  elements::finishClass(b);
}

}  // namespace

const lang::ClassDef& emaskMenuClass() {
  // Set up at the first call and kept for the life of the program.
  static elements::ElementClass c(buildMenuClass);
  return c.get("EMASK_MENU");
}

}  // namespace qx::knopfmenue

QX_FUNCTION(EMASK_MENU) { return qx::knopfmenue::emaskMenuClass().classObject(); }
