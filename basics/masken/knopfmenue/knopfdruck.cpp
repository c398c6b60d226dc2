// The push-button menu's selection and press (SetPB, LesenSpeichern), its
// pages (ReFresh, RefreshEle with the slot markers "/HIDE" and "/SKIP") and
// the hide mode (HideModus).
#include "basics/function/ini/ini.h"
#include "basics/masken/fields/fokus.h"
#include "basics/masken/knopfmenue/knopfmenue_intern.h"
#include "platform/gui/event.h"
#include "platform/gui/queue.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::knopfmenue {

namespace {

bool emptyValue(const Value& v) { return v.isNil() || (v.isNumber() && v.asDouble() == 0); }
bool hasCommand(const Value& v) { return v.isText() && !v.text().empty(); }

Value mainWindow() {
  Value haupt;
  lang::tryGetVariable("oQXHaupt", haupt);
  return haupt;
}

// The system's cross-thread command event with a value, to the main window.
void postToMain(const Value& v) {
  if (gui::PartRef main = gui::partOf(mainWindow())) main->post(gui::ev::kUser, v, Value());
}

// Two values the toggle compares: of one type and equal by "=".
bool holds(const Value& a, const Value& b) {
  // Values of different types never hold: the text "1" does not match the number 1, so a toggle
  // then falls back to its first value.
  const bool comparable = (a.isText() && b.isText()) || (a.isNumber() && b.isNumber()) ||
                          (a.isLogical() && b.isLogical()) || (a.isDate() && b.isDate());
  return comparable && lang::valueEquals(a, b);
}

// Switches the variable an entry names: the second value while it holds the
// first, else the first.  The value travels as a private, never as text.
void toggle(const Value& e) {
  // Element 4 names the variable, 5 and 6 are its two values. With 1 and 2 there, a variable
  // holding 1 becomes 2, and one holding 2 or anything else becomes 1.
  const std::string target = textOf(obj::at(e, 4));
  const Value now = lang::eval(target);
  lang::PrivateScope scope;
  lang::declarePrivate("xMenuWert", holds(now, obj::at(e, 5)) ? obj::at(e, 6) : obj::at(e, 5));
  lang::eval(target + " := xMenuWert");
}

// The pressed look of a button, put back however the press ends.
class Pushed {
 public:
  Pushed(const EmaskMenu& m, const Value& button) : m_(m), button_(button) { set(true); }
  // The destructor also runs when the command throws, so the button never stays pressed.
  ~Pushed() { set(false); }
  Pushed(const Pushed&) = delete;
  Pushed& operator=(const Pushed&) = delete;

 private:
  void set(bool on) {
    // A press without a button, for instance by key, passes nil and changes no look.
    if (!button_.isObject()) return;
    obj::setMember(button_, "lPush", Value(on));
    m_.repaint(button_);
  }
  // Only a reference: the menu must outlive this object, which lives inside one call of
  // lesenSpeichern.
  const EmaskMenu& m_;
  Value button_;
};

// Gives {{x, y}, {width, height}}, the form putPlace reads back; a value that is no part gives
// zeros.
Value placeOf(const Value& part) {
  const gui::Rect r = rectOf(part);
  return Value::array({Value::array({Value(r.x), Value(r.y)}), Value::array({Value(r.w), Value(r.h)})});
}

// A button hidden or covered by its neighbours keeps their places in its
// cargo, {element, position, size} each, to put them back; its own record
// leaves the element nil (a button holding itself would be kept for good),
// and this gives the button for it.
Value recorded(const Value& record, const Value& button) {
  const Value el = obj::at(record, 1);
  return el.isNil() ? button : el;
}

void putPlace(const Value& part, const Value& pos, const Value& size) {
  gui::PartRef p = gui::partOf(part);
  if (!p) return;
  // A nil position or size leaves that half of the place as it is, so callers can move without
  // resizing.
  if (pos.isArray()) p->setPos(numOf(obj::at(pos, 1), 0), numOf(obj::at(pos, 2), 0));
  if (size.isArray()) p->setSize(numOf(obj::at(size, 1), 0), numOf(obj::at(size, 2), 0));
}

}  // namespace

// ---- selection and press ------------------------------------------------------------------

Value EmaskMenu::setPB(const Value& target, long long kind) {
  // The target is a slot number on the current page, a button object, or {n} for the n-th entry of
  // the whole menu. Kind 0 moves only the focus frame where frame navigation is on, kind 1 selects
  // and presses, other kinds only select. The old frame and button are read first, since they must
  // be repainted after the members change.
  long long hadFrame = number("nPBFocusRahmen");
  long long hadActive = number("nDispAktTaste");
  if (locked()) return self();
  const long long per = number("nDispMaxAnzahl");
  long long page = number("nDispSeite");
  long long button = 0;
  if (target.isNumber()) {
    button = static_cast<long long>(target.asDouble());
    // Pages count from 0: button 3 on page 2 with five per page is entry 13. An entry with neither
    // a value nor a command is mere caption and cannot be selected.
    const long long p = button + page * per;
    if (p >= 1 && p <= entries() && emptyValue(obj::at(entry(p), 2)) && !hasCommand(obj::at(entry(p), 3))) return self();
  } else if (target.isObject()) {
    // Buttons are compared by identity; an unknown object leaves button at 0 and the call ends
    // below.
    const Value slots = var("aDispFelder");
    for (std::size_t i = 1; i <= obj::len(slots); ++i)
      if (obj::at(slots, i).isObject() && obj::at(slots, i).object() == target.object()) button = static_cast<long long>(i);
  } else if (target.isArray() && obj::at(target, 1).isNumber()) {
    // Guards the division when no button could be made.
    if (per <= 0) return self();
    const long long n = static_cast<long long>(obj::at(target, 1).asDouble());
    // With five per page, entry 12 lies on page 11 / 5 = 2 as button 12 - 10 = 2, and entry 10 on
    // page 1 as button 5.
    const long long want = n >= 1 ? (n - 1) / per : 0;
    button = n - want * per;
    if (want != page) {
      page = want;
      setVar("nDispSeite", Value(page));
      // After a page change the old slot numbers mean other entries and reFresh has repainted them
      // all; 0 makes slotAt return nil, which repaint ignores.
      hadFrame = 0;
      hadActive = 0;
      reFresh();
    }
  } else {
    return self();
  }
  if (button <= 0) return self();
  // Only the frame travels here; the active entry stays as it was until a selection follows.
  if (kind == 0 && frameNav()) {
    setVar("nPBFocusRahmen", Value(button));
    repaint(slotAt(button));
    repaint(slotAt(hadFrame));
    return self();
  }
  setVar("nDispAktTaste", Value(button));
  // The active entry is kept twice: nDispAktTaste as the slot on the page, nAktTaste as the place
  // in the whole list. Both must change together.
  setVar("nAktTaste", Value(button + page * per));
  if (frameNav()) {
    setVar("nPBFocusRahmen", Value(button));
    if (hadFrame != button) repaint(slotAt(hadFrame));
  }
  if (hadActive != button) repaint(slotAt(hadActive));
  repaint(slotAt(button));
  if (number("nModus") != 1) obj::call(var("oEmask"), "GoEdit", {self(), Value(0), Value("SELF")});
  if (kind == 1) return keyBoardSteuerung(Value(0), number("nAktTaste"));
  return self();
}

void EmaskMenu::lesenSpeichern(bool store, long long pushed) {
  if (!store) return;
  // The entry comes from nAktTaste, not from the pushed argument, which only names the slot that
  // shows the pressed look.
  const long long akt = number("nAktTaste");
  if (akt < 1 || akt > entries()) return;
  const Value e = entry(akt);
  const std::size_t len = obj::len(e);
  // 2. An inactive entry does nothing.
  if (len >= 7 && obj::at(e, 7).isText()) {
    // Only .F. or the number 0 switches an entry off. A blank condition evaluates to nil and
    // leaves it active. loadMenuSatz writes ".f." here for entries the rights lock.
    const Value active = evalText(obj::at(e, 7));
    if ((active.isLogical() && !active.logical()) || (active.isNumber() && active.asDouble() == 0)) return;
  }
  // 3. The toggle variable.
  const std::string var4 = textOf(obj::at(e, 4));
  // A toggle needs both values, so at least six elements.
  if (len > 5 && !var4.empty()) {
    Value admin;
    lang::tryGetVariable("aMSKAdminVariablen", admin);
    if (beginsWith(lang::upperText(var4), "AMSKADMINVARIABLEN[") && admin.isArray()) {
      Value file;
      lang::tryGetVariable("cDBIDateiAdmin", file);
      // The administration variable changes only if its file can be written now or does not exist
      // yet; otherwise it keeps its value, so memory and file stay alike.
      if (lang::callFunction("QxIfFileExclusive", {file}).isTrue() || !lang::callFunction("Qxfile", {file}).isTrue()) {
        toggle(e);
        // The file is read first and only one key replaced, so its other sections survive the
        // write.
        Value ini = INIRead(textOf(file));
        INISet(ini, Value("ADMIN"), "VARIABLEN", admin);
        INIWrite(ini, textOf(file));
      } else {
        lang::callFunction("QxKeineRechte", {file});
      }
    } else if (!obj::at(e, 6).isNil()) {
      toggle(e);
    }
  }
  const Value value2 = obj::at(e, 2);
  // This runs after the toggle, so an entry can switch its variable in browser mode too.
  if (para("/BROWSER=") == "on" && value2.isNumber() && value2.asDouble() != 0) {
    // 4. Browser mode: the value goes to the main window, nothing runs.
    postToMain(value2);
  } else if (len > 2 && hasCommand(obj::at(e, 3))) {
    // 5. The command.
    const std::string command = obj::at(e, 3).text();
    Value value;
    {
      // The look is held for the whole block, including the store of the result and the expression
      // after the choice.
      const Value button = pushed > 0 ? slotAt(pushed) : Value();
      Pushed look(*this, button);
      // The command text is not evaluated here: the entry's element 2 is posted, turned into a
      // number if it is text. The bound variable below still gets the value in its original form.
      if (beginsWith(lang::upperText(command), "POSTAPPEVENT")) {
        postToMain(value2.isText() ? lang::callFunction("VAL", {value2}) : value2);
        value = value2;
      } else if (beginsWith(command, "::LoadMenuXbp")) {
        // This command must be tested before the general "::" branch, which would match it too and
        // evaluate it as a key list.
        loadMenuXbp(0, Value(), Value());
        fields::focusOn(var("oMenuXbp"));
      } else if (beginsWith(command, "::")) {
        // What follows "::" is evaluated, and its result goes to tastatur as the keys.
        const Value keys = lang::eval(command.substr(2));
        value = tastatur(keys, Value(), Value());
      } else {
        // The command can reach this menu as oSelf; the name ends with the scope, before the
        // result is stored.
        lang::PrivateScope scope;
        lang::declarePrivate("oSelf", self());
        value = lang::eval(command);
      }
      if (!text("cMacro").empty()) fields::storeBound(text("cMacro"), value);
      const std::string after = para("/FUNKTION-NACH-WAHL=");
      // Runs after the result is stored, so the expression already sees the new value.
      if (!after.empty()) lang::eval(after);
    }
    // One press may change the state other check boxes show, so all slots are repainted.
    if (text("cBefehlPara").find("/CHECKBOX=ON") != std::string::npos)
      for (const Value& b : itemsOf(var("aDispFelder"))) repaint(b);
  }
  // A finished press closes a menu with hide mode; without aHideModus the call does nothing.
  // Browser mode and entries without a command come here too, inactive entries do not.
  hideModus(3, Value());
}

// ---- pages ----------------------------------------------------------------------------------

void EmaskMenu::reFresh() {
  const long long per = number("nDispMaxAnzahl");
  const long long offset = number("nDispSeite") * per;
  const long long count = entries();
  // Settles the menu's own size and visibility before its buttons are refreshed.
  hideModus(0, Value());
  // The frame is shown first, so its buttons paint as they are refreshed.
  if (gui::PartRef frame = gui::partOf(var("QxStatic")); frame && !frame->visibleFlag()) frame->show();
  const Value slots = var("aDispFelder");
  for (std::size_t i = 1; i <= obj::len(slots); ++i) refreshEle(obj::at(slots, i), static_cast<long long>(i), offset, count);
  std::vector<Value> marks;
  for (const char* list : {"aPunkte", "aNav"})
    for (const Value& p : itemsOf(var(list))) marks.push_back(p);
  for (const Value& p : marks) repaint(p);
  if (var("oMenuXbp").isObject()) {
    // A "/HIDE" as the last entry of the first page or just behind it means that the real entries
    // fit on that page, since loadMenuXbp pads a short group at its end. With five per page and
    // five real entries, entry 6 is "/HIDE" and arrows and dots vanish.
    auto isHide = [&](long long p) { return p >= 1 && p <= count && textOf(obj::at(entry(p), 1)) == "/HIDE"; };
    const bool hide = isHide(per) || isHide(per + 1);
    for (const Value& p : marks)
      if (gui::PartRef part = gui::partOf(p)) {
        if (hide) part->hide();
        else if (!part->visibleFlag()) part->show();
      }
  }
}

void EmaskMenu::refreshEle(const Value& s, long long n, long long o, long long m) {
  gui::PartRef sp = gui::partOf(s);
  if (!sp) return;
  const gui::Rect z = sp->rect();
  // A slot behind the last entry is hidden: slot 3 at offset 10 with 12 entries would be entry 13.
  if (n + o > m) {
    sp->hide();
    return;
  }
  const long long per = number("nDispMaxAnzahl");
  const long long base = number("nDispSeite") * per;
  const std::string caption = textOf(obj::at(entry(base + n), 1));
  if (caption == "/HIDE") {
    // A width of 1 marks a collapsed button. The place is saved only on the first collapse; saving
    // again would record the 1 by 1 size and lose the real one.
    if (z.w != 1) {
      sp->setCargo(Value::array({Value::array({Value(), obj::at(placeOf(s), 1), obj::at(placeOf(s), 2)})}));
      sp->setSize(1, 1);
    }
    return;
  }
  // A collapsed button that now has a normal caption takes back its saved place, along with the
  // neighbours in its cargo. Under "/SKIP" it stays collapsed.
  if (z.w == 1) {
    if (caption != "/SKIP") {
      const Value saved = sp->cargo();
      for (std::size_t i = 1; i <= obj::len(saved); ++i) {
        const Value rec = obj::at(saved, i);
        putPlace(recorded(rec, s), obj::at(rec, 2), obj::at(rec, 3));
      }
      for (std::size_t i = 1; i <= obj::len(saved); ++i) repaint(recorded(obj::at(saved, i), s));
    }
    return;
  }
  // The last slot of a page has no next slot to give its room to, so it cannot skip.
  if (caption == "/SKIP" && n < per) {
    const Value p = obj::at(placeOf(s), 1), size = obj::at(placeOf(s), 2);
    Value cargo = Value::array({Value::array({Value(), p, size})});
    const Value slots = var("aDispFelder");
    long long i = n;
    // Walks over consecutive "/SKIP" captions to the first other one, which takes over the room.
    // With slots 2 and 3 skipping and 4 captioned "Druck", the cargo records slots 2, 3 and 4, and
    // 4 is stretched.
    while (i < static_cast<long long>(obj::len(slots)) && textOf(obj::at(entry(base + i), 1)) == "/SKIP") {
      ++i;
      const Value t = obj::at(slots, static_cast<std::size_t>(i));
      cargo.arr().items.push_back(Value::array({t, obj::at(placeOf(t), 1), obj::at(placeOf(t), 2)}));
    }
    sp->setCargo(cargo);
    const Value last = cargo.arr().items.back();
    const Value t = recorded(last, s);
    const gui::Rect q = rectOf(t);
    gui::PartRef tp = gui::partOf(t);
    // Same column: y grows upwards, so the target below keeps its position and becomes taller.
    // From y 20 with a skipping button at y 60 and height 20, it reaches height 60 - 20 + 20 = 60.
    if (tp && q.x == z.x) {
      tp->setSize(z.w, z.y - q.y + z.h);
    } else if (tp && q.y == z.y) {
      // Same row: the target moves to the start of the skipping button and covers the way. With x
      // 10, width 30 and a target at x 80, the width is 80 - 10 + 30 = 100.
      tp->setPos(z.x, z.y);
      tp->setSize(q.x - z.x + z.w, z.h);
    } else {
      // Slots that share neither row nor column cannot be joined; nothing is resized.
      repaint(s);
      return;
    }
    // All records but the last shrink to the collapsed size, the mark the restore branch above
    // looks for.
    for (std::size_t k = 0; k + 1 < cargo.arr().items.size(); ++k) {
      const Value el = recorded(cargo.arr().items[k], s);
      if (gui::PartRef ep = gui::partOf(el)) ep->setSize(1, 1);
      repaint(el);
    }
    return;
  }
  if (!sp->visibleFlag()) sp->show();
  repaint(s);
}

Value EmaskMenu::setColorBGMenu(const Value& colour) {
  repaint(var("QxStatic"));
  return colour;
}

// ---- hide mode ------------------------------------------------------------------------------

Value EmaskMenu::hideModus(long long kind, const Value& element) {
  if (kind == 5) {
    gui::PartRef f = gui::GuiThread::current().focus();
    const Value partner = var("oMenuXbp");
    if (!partner.isObject()) return Value();
    // The focus moved to another element with a hide mode, typically the partner menu, so neither
    // closes.
    if (f && obj::member(f->self(), "aHideModus").isArray()) return Value();
    // The focus went to a part inside this menu: it stays open.
    gui::PartRef me = gui::partOf(element.isObject() ? element : self());
    for (gui::PartRef p = f; p; p = p->parent())
      if (p == me) return Value();
    // The menu with a hide mode closes itself; one without tells its partner to close.
    if (var("aHideModus").isArray()) return hideModus(3, Value());
    return obj::call(partner, "HideModus", {Value(3)});
  }
  Value h = var("aHideModus");
  if (!h.isArray()) return Value();
  auto& items = h.arr().items;
  while (items.size() < 6) items.emplace_back();
  // State -1 means not yet used. The places are saved now, before the first collapse shrinks the
  // menu and the original size is lost. Slot 3 keeps the menu's own place, slot 4 that of the
  // reference element in slot 2.
  if (numOf(items[0], 0) == -1) {
    items[3] = placeOf(self());
    items[0] = Value(0);
    if (items[2].isObject()) items[4] = placeOf(items[2]);
  }
  if (kind == 0) {
    // Kind 0 turns the condition into a request: true collapses (1), anything else opens (2). A
    // text is evaluated anew on each call.
    const Value c = items[1].isText() ? evalText(items[1]) : items[1];
    kind = c.isTrue() ? 1 : 2;
  }
  const long long state = static_cast<long long>(numOf(items[0], 0));
  bool collapse = false, open = false;
  // The condition can move only between states 0 and 1. Once kind 3 or 4 has closed or opened the
  // menu explicitly, requests 1 and 2 change nothing until an explicit request sets another state;
  // repeating the current one does nothing either.
  if (kind == 1 && state == 0) {
    collapse = true;
    items[0] = Value(1);
  } else if (kind == 2 && state == 1) {
    open = true;
    items[0] = Value(0);
  } else if (kind == 3 && state != 3) {
    collapse = true;
    items[0] = Value(3);
  } else if (kind == 4 && state != 4) {
    open = true;
    items[0] = Value(4);
  } else {
    return Value();
  }
  if (collapse) {
    // Without a reference element the menu collapses at its own place.
    const Value place = items[4].isArray() ? items[4] : items[3];
    setSize(1, 1);
    putPlace(self(), obj::at(place, 1), Value());
    // In mode 4 the focus moves on to the next element, except after the Up key, where a step
    // forward would undo the user's direction.
    if (number("nModus") == 4) {
      setVar("Editable", Value(false));
      setVar("EingabeGesperrt", Value(true));
      Value last;
      lang::tryGetVariable("n_lkey", last);
      if (!(last.isNumber() && last.asInt() == kUp))
        obj::call(var("oEmask"), "GoEdit", {self(), Value(0), Value("NEXT")});
    } else {
      // Other modes give the focus to the form's first browser, if there is one.
      const Value browsers = obj::member(formOf(*this), "aBrowser");
      if (obj::len(browsers) >= 1 && obj::at(browsers, 1).isObject())
        fields::focusOn(obj::member(obj::at(browsers, 1), "oDialog"));
    }
  } else if (open) {
    // A menu without a partner opens as if its partner were editable.
    const Value partner = var("oMenuXbp");
    if (partner.isObject() && !obj::member(partner, "Editable").isTrue()) return Value();
    const Value own = items[3];
    // Restores position and size saved at the first use, undoing the 1 by 1 size.
    putPlace(self(), obj::at(own, 1), obj::at(own, 2));
    setVar("Editable", Value(true));
    setVar("EingabeGesperrt", Value(false));
    if (!visibleFlag()) show();
  }
  return Value();
}

}  // namespace qx::knopfmenue
