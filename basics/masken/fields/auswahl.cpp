// EMASK_CHECKBOX and EMASK_RADIOBUTTON: a bound value shown as a mark;
// EMASK_LISTBOX: a bound value shown as the marked entries of a fixed list;
// EMASK_COMBOBOX: a bound value shown as the text of one entry.
//
// What the mark means is decided by the value's type and by the section's
// SET expression (the value of the marked state; "=$" followed by a token:
// the token is kept in, or taken out of, a text) and, for check boxes,
// SET-OFF (the value of the unmarked state).  Radio buttons of one parent
// are a group: the first button's binding serves all, buttons without SET
// are numbered by their place.  Values reach the binding only through
// LesenSpeichern; setting the mark from code fires no selection callback.
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>

#include "basics/masken/elements/element.h"
#include "basics/masken/fields/fokus.h"
#include "basics/masken/forms/objekt.h"
#include "platform/gui/controls.h"
#include "platform/gui/event.h"
#include "platform/gui/lists.h"
#include "platform/gui/queue.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::fields {

using lang::Args;
using lang::Value;
namespace obj = forms::obj;

namespace {

constexpr long long kEnter = 13, kTab = 9, kShiftTab = 131081, kUp = 65574, kDown = 65576, kLeft = 65573,
                    kRight = 65575, kPgUp = 65569, kPgDn = 65570, kCtrlUp = 589862, kCtrlDown = 589864, kEsc = 27,
                    kF4 = 65651, kF7 = 65654, kAltUp = 327718, kAltDown = 327720;

bool leaveKey(long long k) {
  return k == kEnter || k == kDown || k == kTab || k == kShiftTab || k == kUp || k == kPgUp || k == kPgDn ||
         k == kCtrlUp || k == kCtrlDown;
}

std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }
bool contains(const Value& hay, const std::string& needle) { return hay.isText() && hay.text().find(needle) != std::string::npos; }
int statusOf(const Value& ctl) { return obj::member(ctl, "nStatus").isNumber() ? static_cast<int>(obj::member(ctl, "nStatus").asInt()) : 0; }

// The value of an expression member (nil when it holds no text).
Value evalOf(const lang::Object& e, const char* member) {
  Value t = e.var(member);
  return t.isText() && !t.text().empty() ? lang::eval(t.text()) : Value();
}

bool locked(const lang::Object& e) {
  return e.var("EingabeGesperrt").isTrue() || statusOf(e.var("oEmask")) == 1;
}
bool storeRefused(const lang::Object& e) { return !e.var("Editable").isTrue() || locked(e); }

void discardTypeAhead(const Value& ctl) {
  gui::GuiThread& t = gui::GuiThread::current();
  if (t.peekCode() == gui::ev::kKeyboard && statusOf(ctl) < 5) t.clearKeyboard();
}

// The classic code of the key in n_lkey.
void noteLastKey(long long key) {
  lang::setVariable("n_lkey", lang::callFunction("AlteFunktionsTasten", {Value(key)}));
}

long long afterInput(gui::Part& p) {
  const Value me = p.self();
  MemberScope deaf(me, "lEvent", false, true);
  return NachEingabe_Feld(me, Value(), true, Value());
}

void protocolDefaults(gui::Part& e) {
  initProtocol(e);
  e.setVar("nFlg", Value(0));
  e.setVar("Editable", Value(true));
  e.setVar("set", Value());
  e.setVar("ReFreshAttribute", Value(true));
  e.setVar("setOff", Value());
}

// ---- check box ---------------------------------------------------------------------

class EmaskCheckBox : public gui::CheckBox {
 public:
  void lesenSpeichern(bool store) {
    const Value v = boundValue(elements::memberText(*this, "cMacro"));
    const Value s = evalOf(*this, "set");
    const bool hasSet = !var("set").isNil();
    if (!store) {
      if (hasSet) {
        if (s.isText() && s.text().compare(0, 2, "=$") == 0) setSelection(contains(v, s.text().substr(2)));
        else if (s.isText()) setSelection(contains(v, s.text()));
        else if (s.isNumber()) setSelection(v.isNumber() && v.asDouble() == s.asDouble());
      } else if (v.isNumber()) {
        setSelection(v.asDouble() == 1);
      } else if (v.isText()) {
        setSelection(!v.text().empty() && textutil::upperAscii(v.text().substr(0, 1)) == "J");
      } else if (v.isLogical()) {
        setSelection(v.logical());
      }
      return;
    }
    if (storeRefused(*this)) {
      lesenSpeichern(false);
      return;
    }
    const bool m = selection();
    Value value;
    if (!hasSet) {
      if (v.isNumber()) value = Value(m ? 1 : 0);
      else if (v.isText()) value = Value(m ? "J" : "N");
      else value = Value(m);
    } else if (s.isText() && s.text().compare(0, 2, "=$") == 0) {
      const std::string token = s.text().substr(2);
      std::string t = textOf(v);
      if (m) {
        if (t.find(token) == std::string::npos) t += token;
      } else if (!token.empty()) {
        for (std::size_t p = t.find(token); p != std::string::npos; p = t.find(token, p)) t.erase(p, token.size());
      }
      value = Value(t);
    } else if (m) {
      value = s;
    } else if (!var("setOff").isNil()) {
      value = evalOf(*this, "setOff");
    } else if (s.isNumber()) {
      value = Value(s.asDouble() == 0 ? 1 : 0);
    } else if (s.isText()) {
      value = Value("N");
    } else {
      value = s;
    }
    storeBound(elements::memberText(*this, "cMacro"), value);
    NachEingabe_Feld(self(), Value(), true, Value());
  }

  void keyBoardSteuerung(long long key) {
    const Value ctl = var("oEmask");
    if (!var("lEvent").isTrue() || obj::member(ctl, "okStopEingabe").isTrue()) return;
    bool leaving = false;
    if (leaveKey(key)) {
      discardTypeAhead(ctl);
      leaving = true;
    } else if (!locked(*this) && key >= 32 && key <= 255) {
      const char c = textutil::upperAscii(static_cast<char>(key));
      if (c == ' ') {
        setSelection(!selection());
        lesenSpeichern(true);
      } else if (std::string("J1T").find(c) != std::string::npos) {
        setSelection(true);
        lesenSpeichern(true);
      } else if (std::string("N0F").find(c) != std::string::npos) {
        setSelection(false);
        lesenSpeichern(true);
      }
    }
    if (leaving) {
      noteLastKey(key);
      const long long r = afterInput(*this);
      lesenSpeichern(false);
      if (r == 0 || r == 3) obj::call(ctl, "GoEdit", {self(), Value(key)});
    } else {
      lesenSpeichern(false);
    }
  }
};

// ---- radio button --------------------------------------------------------------------

class EmaskRadioButton : public gui::RadioButton {
 public:
  std::vector<std::shared_ptr<EmaskRadioButton>> group() {
    std::vector<std::shared_ptr<EmaskRadioButton>> out;
    if (gui::PartRef parent = this->parent())
      for (const gui::PartRef& c : parent->childList())
        if (auto r = std::dynamic_pointer_cast<EmaskRadioButton>(c)) out.push_back(r);
    return out;
  }

  void lesenSpeichern(bool store, bool create) {
    if (create) {
      std::string binding;
      long long n = 0;
      for (auto& r : group()) {
        ++n;
        if (r->var("set").isNil()) r->setVar("set", Value("\"" + lang::formatInteger(n, 10) + "\""));
        if (elements::memberText(*r, "cMacro").empty()) r->setVar("cMacro", Value(binding));
        binding = elements::memberText(*r, "cMacro");
      }
    }
    const std::string macro = elements::memberText(*this, "cMacro");
    Value v = boundValue(macro);
    const Value s = evalOf(*this, "set");
    if (!store) {
      if (s.isText() && s.text().compare(0, 2, "=$") == 0) setSelection(contains(v, s.text().substr(2)));
      else if (v.isText() && s.isText() && textutil::trim(v.text() + s.text()).empty() && (v.text() + s.text()).size() == 1)
        setSelection(true);
      else if ((v.isNumber() && s.isNumber()) || (v.isText() && s.isText()) || (v.isLogical() && s.isLogical()))
        setSelection(lang::valueEquals(v, s));
      else if (v.isText() && s.isNumber())
        setSelection(lang::upperText(v.text()) == lang::numberToTrimmedText(s));
      else if (v.isArray() && s.isArray())
        setSelection(lang::callFunction("Array2Text", {v}).text() == lang::callFunction("Array2Text", {s}).text());
      return;
    }
    if (!var("Editable").isTrue() || locked(*this)) {
      lesenSpeichern(false, false);
      return;
    }
    if (!selection()) return;
    if (s.isText() && s.text().compare(0, 2, "=$") == 0) {
      std::string t = textOf(v);
      const std::string token = s.text().substr(2);
      if (t.find(token) == std::string::npos) t += token;
      for (auto& r : group()) {
        if (r.get() == this) continue;
        Value rs = evalOf(*r, "set");
        const std::string other = rs.isText() && rs.text().size() > 2 ? rs.text().substr(2) : std::string();
        if (other.empty() || t.find(other) == std::string::npos) continue;
        r->setSelection(false);
        for (std::size_t p = t.find(other); p != std::string::npos; p = t.find(other, p)) t.erase(p, other.size());
      }
      v = Value(t);
    } else {
      for (auto& r : group())
        if (r.get() != this && r->selection()) r->setSelection(false);
      v = s;
    }
    storeBound(macro, v);
    afterInput(*this);
  }

  void keyBoardSteuerung(long long key) {
    const Value ctl = var("oEmask");
    if (!var("lEvent").isTrue() || obj::member(ctl, "okStopEingabe").isTrue()) return;
    auto binding = [key](const Value& list) -> Value {
      for (std::size_t i = 1; i <= obj::len(list); ++i)
        if (obj::at(obj::at(list, i), 1).isNumber() && obj::at(obj::at(list, i), 1).asInt() == key) return obj::at(list, i);
      return {};
    };
    // Left and Right go on as Up and Down, and are recorded as those.
    long long handled = key;
    Value own = binding(var("aKeyboard")), mask = binding(obj::member(ctl, "aKeyboard"));
    if (own.isArray() || mask.isArray()) {
      Value b = own.isArray() ? own : mask;
      if (obj::at(b, 2).isText()) lang::eval(obj::at(b, 2).text());
    } else if (leaveKey(key) || key == kLeft || key == kRight) {
      Value from = self();
      if (key == kEnter) {
        auto g = group();
        if (!g.empty()) from = g.back()->self();
      }
      if (key == kLeft) handled = kUp;
      if (key == kRight) handled = kDown;
      discardTypeAhead(ctl);
      obj::call(ctl, "GoEdit", {from, Value(handled)});
    } else if (key == ' ') {
      setSelection(true);
      lesenSpeichern(true, false);
    }
    noteLastKey(handled);
  }
};

template <class T>
void fillSlots(T& e) {
  e.setSlot(gui::Slot::Keyboard, Value(lang::makeBlock([](Args& a) {
              if (auto p = std::dynamic_pointer_cast<T>(gui::partOf(a[2])))
                if (a[0].isNumber()) p->keyBoardSteuerung(a[0].asInt());
              return Value();
            })));
  installFocusSlots(e);
}

// The class of a choice field T: the protocol members, the own members
// `extra`, init (defaults, key and focus slots, the selection slot) and the
// methods both kinds share.
template <class T>
void buildChoice(const char* name, const char* parent, std::initializer_list<const char*> extra,
                 std::function<void(T&, bool)> onSelected, std::function<void(T&, Args&)> lesenSpeichern) {
  lang::ClassBuilder<T> b(name, "QXVYKBASICS");
  b.parent(parent);
  for (const char* n : kProtocolMembers) b.var(n);
  for (const char* n : {"nFlg", "Editable", "set"}) b.var(n);
  for (const char* n : extra) b.var(n);
  b.method("init", [onSelected](T& e, Args& a) {
    e.init(a);
    protocolDefaults(e);
    fillSlots(e);
    e.setSlot(gui::Slot::Selected, Value(lang::makeBlock([onSelected](Args& a) {
                if (auto p = std::dynamic_pointer_cast<T>(gui::partOf(a[2]))) onSelected(*p, a[0].isTrue());
                return Value();
              })));
    return e.self();
  });
  b.method("ReFresh", [](T& e, Args&) { return Refresh_Feld(e.self(), true, nullptr); });
  b.method("KeyBoardSteuerung", [](T& e, Args& a) {
    e.keyBoardSteuerung(a[0].isNumber() ? a[0].asInt() : 0);
    return e.self();
  });
  b.method("LesenSpeichern", [lesenSpeichern](T& e, Args& a) {
    lesenSpeichern(e, a);
    return e.self();
  });
  b.method("FeldPruefen", [](T&, Args&) { return Value(0); });
  b.method("Eigenschaften", [](T& e, Args&) { return e.self(); });
  b.build();
}

void buildCheckBox() {
  // The check box stores whatever the new state.
  buildChoice<EmaskCheckBox>(
      "EMASK_CHECKBOX", "GuiCheckBox", {"setOff"}, [](EmaskCheckBox& e, bool) { e.lesenSpeichern(true); },
      [](EmaskCheckBox& e, Args& a) { e.lesenSpeichern(a[0].isTrue()); });
}

void buildRadioButton() {
  // A radio button stores only when it became selected.
  buildChoice<EmaskRadioButton>(
      "EMASK_RADIOBUTTON", "GuiRadioButton", {"ReFreshAttribute"},
      [](EmaskRadioButton& e, bool on) {
        if (on) e.lesenSpeichern(true, false);
      },
      [](EmaskRadioButton& e, Args& a) { e.lesenSpeichern(a[0].isTrue(), a[1].isTrue()); });
}

elements::ElementClass& checkBoxClass() {
  static elements::ElementClass c(buildCheckBox);
  return c;
}
elements::ElementClass& radioClass() {
  static elements::ElementClass c(buildRadioButton);
  return c;
}


// ---- list box ------------------------------------------------------------------------

// The entries come from the section's SET expression, evaluated once in
// create.  Text entries have their first character as value (or, marking one
// entry, their number); array entries show element 1, a tab and element 2,
// and have element nFlg (the last one of the first entry) as value.  With
// markMode 2 the bound text holds the values of all marked entries.
class EmaskListBox : public gui::ListBox {
 public:
  void create(Args& a) {
    gui::ListBox::create(a);
    const Value s = var("set");
    Value entries = s.isText() && !s.text().empty() ? lang::eval(s.text()) : Value();
    if (!entries.isArray()) entries = Value::newArray();
    setVar("set", entries);
    const Value first = obj::at(entries, 1);
    setVar("nFlg", Value(first.isArray() ? static_cast<long long>(obj::len(first)) : 1LL));
    for (const Value& en : entries.arr().items) {
      if (first.isText()) {
        addItem(textOf(en));
      } else if (first.isArray()) {
        const Value second = obj::at(en, 2);
        addItem(textOf(obj::at(en, 1)) + "\t" + (second.isNumber() ? lang::numberToTrimmedText(second) : textOf(second)));
      }
    }
  }

  void lesenSpeichern(bool store) {
    const std::string macro = elements::memberText(*this, "cMacro");
    Value x = boundValue(macro);
    const Value entries = var("set");
    const std::size_t n = obj::len(entries);
    const bool arrays = obj::at(entries, 1).isArray();
    const bool several = markMode == 2;
    if (!store) {
      if (several) {
        for (std::size_t i = 1; i <= n; ++i) {
          const std::string v = textOf(valueOf(obj::at(entries, i)));
          setMark(static_cast<int>(i), !v.empty() && contains(x, v));
        }
      } else if (arrays) {
        for (std::size_t i = 1; i <= n; ++i)
          if (sameAndEqual(valueOf(obj::at(entries, i)), x)) setMark(static_cast<int>(i), true);
      } else {
        const double d = x.isText() ? lang::callFunction("VAL", {x}).asDouble() : x.isNumber() ? x.asDouble() : 0;
        setMark(static_cast<int>(d), true);
      }
      return;
    }
    if (!var("Editable").isTrue()) {
      lesenSpeichern(false);
      return;
    }
    const std::vector<int> marks = marked();
    if (several) {
      std::string t = textOf(x);
      for (std::size_t i = 1; i <= n; ++i) {
        const std::string v = textOf(valueOf(obj::at(entries, i)));
        if (v.empty()) continue;
        for (std::size_t p = t.find(v); p != std::string::npos; p = t.find(v, p)) t.erase(p, v.size());
      }
      for (int m : marks) t += textOf(valueOf(obj::at(entries, static_cast<std::size_t>(m))));
      x = Value(t);
    } else if (marks.empty()) {
      // Nothing marked: the bound value keeps what it holds.
      return;
    } else if (obj::at(entries, static_cast<std::size_t>(marks.front())).isArray()) {
      x = valueOf(obj::at(entries, static_cast<std::size_t>(marks.front())));
    } else {
      x = Value(static_cast<long long>(marks.front()));
    }
    storeBound(macro, x);
  }

  void keyBoardSteuerung(long long key) {
    const Value ctl = var("oEmask");
    if (!var("lEvent").isTrue() || obj::member(ctl, "okStopEingabe").isTrue()) return;
    bool leaving = false;
    if (key == ' ') {
      lesenSpeichern(true);
    } else if (key != kUp && key != kDown && leaveKey(key)) {
      discardTypeAhead(ctl);
      leaving = true;
    }
    if (!leaving) {
      lesenSpeichern(false);
      return;
    }
    noteLastKey(key);
    const long long r = afterInput(*this);
    lesenSpeichern(false);
    if (r == 0) obj::call(ctl, "GoEdit", {self(), Value(key)});
  }

 private:
  // The value of an entry: element nFlg of an array entry, the first
  // character of a text entry.
  Value valueOf(const Value& en) const {
    if (en.isArray()) {
      const Value f = var("nFlg");
      return obj::at(en, f.isNumber() ? static_cast<std::size_t>(f.asInt()) : 1);
    }
    return Value(textOf(en).substr(0, 1));
  }
  static bool sameAndEqual(const Value& a, const Value& b) {
    if (a.isNil() || b.isNil()) return false;
    if (a.isText() != b.isText() || a.isNumber() != b.isNumber() || a.isLogical() != b.isLogical()) return false;
    if (!a.isText() && !a.isNumber() && !a.isLogical()) return false;
    return lang::valueEquals(a, b);
  }
};

void buildListBox() {
  lang::ClassBuilder<EmaskListBox> b("EMASK_LISTBOX", "QXVYKBASICS");
  b.parent("GuiListBox");
  for (const char* n : kProtocolMembers) b.var(n);
  for (const char* n : {"set", "nFlg", "Editable"}) b.var(n);
  b.method("init", [](EmaskListBox& e, Args& a) {
    e.init(a);
    initProtocol(e);
    e.setVar("nFlg", Value(0));
    e.setVar("Editable", Value(true));
    e.markMode = 2;
    fillSlots(e);
    // A click on the list or on an item stores the marks at once.
    auto click = Value(lang::makeBlock([](Args& a) {
      if (auto p = std::dynamic_pointer_cast<EmaskListBox>(gui::partOf(a[2]))) p->lesenSpeichern(true);
      return Value();
    }));
    e.setSlot(gui::Slot::LbClick, click);
    e.setSlot(gui::Slot::ItemMarked, click);
    return e.self();
  });
  b.method("create", [](EmaskListBox& e, Args& a) {
    e.create(a);
    return e.self();
  });
  b.method("ReFresh", [](EmaskListBox& e, Args&) { return Refresh_Feld(e.self(), true, nullptr); });
  b.method("KeyBoardSteuerung", [](EmaskListBox& e, Args& a) {
    e.keyBoardSteuerung(a[0].isNumber() ? a[0].asInt() : 0);
    return e.self();
  });
  b.method("LesenSpeichern", [](EmaskListBox& e, Args& a) {
    e.lesenSpeichern(a[0].isTrue());
    return e.self();
  });
  b.method("FeldPruefen", [](EmaskListBox&, Args&) { return Value(0); });
  b.method("Eigenschaften", [](EmaskListBox& e, Args&) { return e.self(); });
  b.build();
}

elements::ElementClass& listBoxClass() {
  static elements::ElementClass c(buildListBox);
  return c;
}

// ---- combo box -----------------------------------------------------------------------

// The entries come from SET, evaluated again at every load; the shown text
// is chosen from the bound value (the last matching entry, else the first).
// A text that is no entry's text is never stored, and a store whose text is
// still the one the bound value shows writes nothing.
class EmaskComboBox : public gui::ComboBox {
 public:
  std::string shownByValue;  // the text the bound value shows

  void create(Args& a) {
    gui::ComboBox::create(a);
    setVar("aSet", entriesOf(var("set")));
    installFocusSlots(*this);
    setSlot(gui::Slot::KillInputFocus, Value());
    setSlot(gui::Slot::LbClick, Value());
    auto store = [](bool nachFeld) {
      return Value(lang::makeBlock([nachFeld](Args& a) {
        if (auto p = std::dynamic_pointer_cast<EmaskComboBox>(gui::partOf(a[2]))) p->lesenSpeichern(true, false, nachFeld);
        return Value();
      }));
    };
    setSlot(gui::Slot::ItemSelected, store(true));
    setSlot(gui::Slot::ItemMarked, store(false));
  }

  bool editableNow() {
    auto e = entry();
    std::lock_guard l(e->mutex);
    return e->editable;
  }
  void setEditable(bool on) {
    auto e = entry();
    std::lock_guard l(e->mutex);
    e->editable = on;
  }

  void reFresh() {
    if (var("LastGetData").isNil() || numberOf(var("AuswahlVariabel")) == 1) {
      const Value x = lang::eval(elements::memberText(*this, "cMacro"));
      list()->clear();
      const Value entries = entriesOf(var("set"));
      setVar("aSet", entries);
      for (std::size_t i = 1; i <= obj::len(entries); ++i) {
        const Value en = obj::at(entries, i);
        const std::string shown = shownOf(en);
        list()->addItem(shown);
        if (i == 1 || sameAndEqual(en.isArray() ? obj::at(en, 2) : en, x)) {
          setVar("LastGetData", Value(shown));
          shownByValue = shown;
        }
      }
    }
    int state = -1;
    if (!var("UPR_Bedingung").isNil()) {
      const Value t = var("UPR_Bedingung");
      const Value v = t.isText() ? lang::eval(t.text()) : t;
      if (v.isNumber()) state = static_cast<int>(v.asInt());
      else if (v.isLogical()) state = v.logical() ? 0 : 1;
      else if (v.isText()) state = lang::compareTextsNonExact(v.text(), "N") == 0 ? 1 : 0;
      else state = 0;
    }
    const Value last = var("LastGetData");
    if (state >= 1 && state <= 3) {
      setEditable(false);
      if (state == 2) {
        obj::call(self(), "hide");
        for (const Value& u : itemsOf(var("aUnterOBJ"))) obj::call(u, "hide");
      }
      if (last.isText()) entry()->setEditBuffer(last.text());
    } else if (!editableNow()) {
      setEditable(true);
      obj::call(entry()->self(), "show");
      obj::call(self(), "show");
      for (const Value& u : itemsOf(var("aUnterOBJ"))) obj::call(u, "Show");
    }
    if (editableNow() && var("LastGetData").isText()) {
      if (obj::len(var("aSet")) == 0) setVar("LastGetData", Value(""));
      if (entry()->editBuffer() != var("LastGetData").text()) entry()->setEditBuffer(var("LastGetData").text());
    }
    entry()->setMarked(1, 1);
  }

  void lesenSpeichern(bool store, bool load, bool nachFeld) {
    if (var("LastGetData").isNil() || load) {
      setVar("LastGetData", Value());
      reFresh();
    } else if (!editableNow()) {
      if (var("LastGetData").isText()) entry()->setEditBuffer(var("LastGetData").text());
      return;
    }
    if (store) {
      const std::string typed = entry()->editBuffer();
      setVar("LastGetData", Value(typed));
      if (typed != shownByValue) {
        for (const Value& en : itemsOf(var("aSet"))) {
          if (en.isArray() ? textOf(obj::at(en, 1)) != typed || !obj::at(en, 1).isText() : !en.isText() || en.text() != typed)
            continue;
          storeBound(elements::memberText(*this, "cMacro"), en.isArray() ? obj::at(en, 2) : en);
          shownByValue = typed;
          break;
        }
      }
    }
    if (nachFeld) {
      if (var("okNachFeld").isTrue()) NachEingabe_Feld(self(), var("UPR_NachEingabe"), true, Value());
      setVar("okNachFeld", Value(true));
    }
  }

  // result: nil when the key stays in the open list (no GoEdit).
  void keyBoardSteuerung(long long key, Value& result) {
    result = self();
    const Value ctl = var("oEmask");
    if (!var("lEvent").isTrue() || obj::member(ctl, "okStopEingabe").isTrue()) return;
    if (statusOf(ctl) != 1) {
      for (const Value& pair : itemsOf(var("aKeyboard"))) {
        if (!obj::at(pair, 1).isNumber() || obj::at(pair, 1).asInt() != key) continue;
        keyAction(obj::at(pair, 2));
        return;
      }
    }
    const bool open = listBoxFocus();
    // Alt+Down and F4 open and close the list as Space and F7 do, as the
    // window system's own choice lists do; Alt+Up closes an open one.
    const bool toggles = key == ' ' || key == kF7 || key == kF4 || key == kAltDown || (key == kAltUp && open);
    if (toggles || (key == kEnter && open)) {
      setListBoxFocus(!open);
      lesenSpeichern(true, false, true);
    } else if ((key == kUp || key == kDown) && open) {
      setVar("okNachFeld", Value(false));
      stepInList(key == kUp ? -1 : 1);
      result = Value();
      return;
    } else if (key == kEsc && open) {
      // Esc in the open list closes it and shows the bound value's entry
      // again: nothing is stored and the field keeps the focus.
      setListBoxFocus(false);
      setVar("okNachFeld", Value(true));
      showEntry(shownByValue);
      result = Value();
      return;
    } else if (key > ' ' && key <= 255) {
      // A typed character or digit goes to the next entry whose text begins
      // with it; in the closed list that entry is taken at once (as a pick
      // of it), in the open one Enter takes it.
      if (jumpTo(static_cast<char>(key)) && !open) lesenSpeichern(true, false, true);
      result = Value();
      return;
    } else if (key != kUp && key != kDown && leaveKey(key)) {
      discardTypeAhead(ctl);
      lesenSpeichern(true, false, true);
    }
    obj::call(ctl, "GoEdit", {self(), Value(key)});
  }

 private:
  static Value entriesOf(const Value& set) {
    Value v = set.isText() && !set.text().empty() ? lang::eval(set.text()) : Value();
    return v.isArray() ? v : Value::newArray();
  }
  static std::vector<Value> itemsOf(const Value& list) { return list.isArray() ? list.arr().items : std::vector<Value>(); }
  static double numberOf(const Value& v) { return v.isNumber() ? v.asDouble() : 0; }
  static std::string shownOf(const Value& en) { return en.isArray() ? textOf(obj::at(en, 1)) : textOf(en); }
  static bool sameAndEqual(const Value& a, const Value& b) {
    if (a.isText() != b.isText() || a.isNumber() != b.isNumber() || a.isLogical() != b.isLogical()) return false;
    if (!a.isText() && !a.isNumber() && !a.isLogical()) return false;
    return lang::valueEquals(a, b);
  }

  // A key bound in aKeyboard: its expression runs as the after-input
  // processing, the entry of the new bound value is shown, then the
  // field's own after-input expression runs; the focus stays.
  void keyAction(const Value& expr) {
    lang::PrivateScope scope;
    lang::declarePrivate("oComBoBox", self());
    setVar("LetzterWert", Value());
    lang::setVariable("cUPR_NachEingabe", expr);
    NachEingabe_Feld(self(), expr, true, Value());
    const Value wert = lang::eval(elements::memberText(*this, "cMacro"));
    const Value entries = var("aSet");
    const bool arrays = obj::at(entries, 1).isArray();
    for (const Value& en : itemsOf(entries)) {
      const Value v = arrays ? obj::at(en, 2) : en;
      if (v.isText() && wert.isText() && lang::valueEquals(v, wert)) {
        setVar("LastGetData", Value(shownOf(en)));
        shownByValue = shownOf(en);
        break;
      }
    }
    if (var("LastGetData").isText()) entry()->setEditBuffer(var("LastGetData").text());
    NachEingabe_Feld(self(), var("UPR_NachEingabe"), true, Value());
  }

  // Shows the entry of that text (marked in the list); none: the text alone.
  void showEntry(const std::string& text) {
    auto l = list();
    const std::vector<std::string> items = l->items();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i] == text) {
        l->setMark(static_cast<int>(i) + 1, true);
        break;
      }
    entry()->setEditBuffer(text);
  }

  // The next entry after the shown one (from the first again after the
  // last) whose text begins with the character, in either case, is shown;
  // false when none does.
  bool jumpTo(char c) {
    const std::vector<std::string> items = list()->items();
    const std::string now = entry()->editBuffer();
    const char want = textutil::upperAscii(c);
    std::size_t pos = items.size();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i] == now) pos = i;
    for (std::size_t k = 1; k <= items.size(); ++k) {
      const std::size_t i = (pos == items.size() ? k - 1 : pos + k) % items.size();
      if (!items[i].empty() && textutil::upperAscii(items[i][0]) == want) {
        if (items[i] == now) return true;
        showEntry(items[i]);
        return true;
      }
    }
    return false;
  }

  // Up and Down in the open list move to the entry before or after the
  // shown one and show its text.
  void stepInList(int by) {
    auto l = list();
    const std::vector<std::string> items = l->items();
    const std::string now = entry()->editBuffer();
    int pos = 0;
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i] == now) pos = static_cast<int>(i) + 1;
    const int next = std::clamp(pos + by, 1, static_cast<int>(items.size()));
    if (items.empty() || next == pos) return;
    l->setMark(next, true);
    entry()->setEditBuffer(items[static_cast<std::size_t>(next - 1)]);
  }
};

void buildComboBox() {
  lang::ClassBuilder<EmaskComboBox> b("EMASK_COMBOBOX", "QXVYKBASICS");
  b.parent("GuiComboBox");
  for (const char* n : kProtocolMembers) b.var(n);
  for (const char* n : {"set", "aSet", "LastGetData", "AuswahlVariabel", "okNachFeld", "ReFreshAttribute", "nFlg"}) b.var(n);
  b.method("init", [](EmaskComboBox& e, Args& a) {
    e.init(a);
    initProtocol(e);
    e.setVar("nFlg", Value(0));
    e.setVar("AuswahlVariabel", Value(0));
    e.setVar("okNachFeld", Value(true));
    e.setVar("ReFreshAttribute", Value(false));
    e.setSlot(gui::Slot::Keyboard, Value(lang::makeBlock([](Args& a) {
                if (auto p = std::dynamic_pointer_cast<EmaskComboBox>(gui::partOf(a[2]))) {
                  Value r;
                  if (a[0].isNumber()) p->keyBoardSteuerung(a[0].asInt(), r);
                }
                return Value();
              })));
    return e.self();
  });
  b.method("create", [](EmaskComboBox& e, Args& a) {
    e.create(a);
    return e.self();
  });
  b.method("ReFresh", [](EmaskComboBox& e, Args&) {
    e.reFresh();
    return e.self();
  });
  b.method("KeyBoardSteuerung", [](EmaskComboBox& e, Args& a) {
    Value r = e.self();
    e.keyBoardSteuerung(a[0].isNumber() ? a[0].asInt() : 0, r);
    return r;
  });
  b.method("LesenSpeichern", [](EmaskComboBox& e, Args& a) {
    e.lesenSpeichern(a[0].isTrue(), a[1].isTrue(), a[2].isTrue());
    return e.self();
  });
  b.method("FeldPruefen", [](EmaskComboBox&, Args&) { return Value(0); });
  b.method("Eigenschaften", [](EmaskComboBox& e, Args&) { return e.self(); });
  b.build();
}

elements::ElementClass& comboBoxClass() {
  static elements::ElementClass c(buildComboBox);
  return c;
}
}  // namespace

}  // namespace qx::fields

QX_FUNCTION(EMASK_CHECKBOX) { return qx::fields::checkBoxClass().get("EMASK_CHECKBOX").classObject(); }
QX_FUNCTION(EMASK_RADIOBUTTON) { return qx::fields::radioClass().get("EMASK_RADIOBUTTON").classObject(); }
QX_FUNCTION(EMASK_LISTBOX) { return qx::fields::listBoxClass().get("EMASK_LISTBOX").classObject(); }
QX_FUNCTION(EMASK_COMBOBOX) { return qx::fields::comboBoxClass().get("EMASK_COMBOBOX").classObject(); }
