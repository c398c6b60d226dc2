// The on-screen keyboard (Tastatur) and the posting of its keys to the
// focused element (QxProjekt_PostAppEvent, EMASK_MENU:PostAppEvent).
//
// Layers of aQxTastatur: 1 Ctrl and 2 Alt latch for the next character key;
// 3 the one-shot layout, after whose next key the base layout "MENU"
// returns.  Every call gives the focus back to the element that held it.
//
// Keys for the text control: where the focus is on the GUI layer's host of
// components (the rich-text control of EMASK_TXCONTROL), the operating
// system's simulated key strokes of the original become key events posted
// to that control; the strokes themselves (virtual key, scan code, up or
// down) are recorded for the installation's key table to be checked.
#include "basics/masken/knopfmenue/tastatur.h"

#include <mutex>

#include "basics/function/ini/ini.h"
#include "basics/masken/knopfmenue/knopfmenue_intern.h"
#include "basics/masken/knopfmenue/menutext.h"
#include "platform/gui/event.h"
#include "platform/gui/queue.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::knopfmenue {

namespace {

std::mutex strokesMutex;
std::vector<KeyStroke>& strokes() {
  static std::vector<KeyStroke> s;
  return s;
}

void stroke(int vk, int scan, int flags) {
  std::lock_guard lock(strokesMutex);
  strokes().push_back({vk, scan, flags});
}

long long intOf(const Value& v) { return v.isNumber() ? static_cast<long long>(v.asDouble()) : 0; }

bool layerOn(const Value& layers, std::size_t n) { return obj::at(obj::at(layers, n), 1).isTrue(); }
void setLayer(const Value& layers, std::size_t n, bool on) {
  Value l = obj::at(layers, n);
  if (l.isArray() && !l.arr().items.empty()) l.arr().items[0] = Value(on);
}
long long layerPos(const Value& layers, std::size_t n) { return intOf(obj::at(obj::at(layers, n), 2)); }

// The text control's codes of the system: scroll and zoom, else the
// character typed at the cursor.
void textControlCode(const Value& control, long long key, bool textCodes) {
  auto number = [&](const char* p) { return numOf(lang::objectGet(control, p), 0); };
  if (textCodes && key == -1) {
    lang::objectSet(control, "ScrollPosX", Value(number("ScrollPosX") + 1500));
  } else if (textCodes && key == -2) {
    lang::objectSet(control, "ScrollPosX", Value(number("ScrollPosX") - 1500));
  } else if (textCodes && key == -3) {
    const double z = number("ZoomFactor");
    lang::objectSet(control, "ZoomFactor", Value(z > 370 ? 400 : z + 30));
  } else if (textCodes && key == -4) {
    const double z = number("ZoomFactor");
    lang::objectSet(control, "ZoomFactor", Value(z < 40 ? 10 : z - 30));
  } else {
    lang::objectSet(control, "SelText", Value(std::string(1, static_cast<char>(key))));
  }
}

}  // namespace

std::vector<KeyStroke> takeKeyStrokes() {
  std::lock_guard lock(strokesMutex);
  std::vector<KeyStroke> out;
  out.swap(strokes());
  return out;
}

void postAppEvent(const Value& event, const Value& keyV, const Value& focus, const Value& target, bool textCodes) {
  const long long key = intOf(keyV);
  // 1. Ordinary elements: the event goes to the target.
  if (obj::className(focus) != "GuiActiveXHost") {
    if (gui::PartRef t = gui::partOf(target))
      t->post(static_cast<int>(intOf(event)), keyV, Value());
    return;
  }
  // 2, 3. The key table of the installation.
  Value projekt;
  lang::tryGetVariable("AP_Projekt", projekt);
  const Value table =
      lang::callFunction("PROJEKT_keyboard", {Value(INIFindOhne(projekt, Value("KEYBELEGUNG"), "TAB"))});
  long long shift = key >= 65 && key <= 90 ? 1 : 0;
  Value row;
  for (std::size_t i = 1; i <= obj::len(table) && row.isNil(); ++i)
    if (obj::at(obj::at(table, i), 1).isNumber() && intOf(obj::at(obj::at(table, i), 1)) == key) row = obj::at(table, i);
  if (row.isNil()) {
    // 4. No row: the text control of the rich-text element in oText.
    Value oText;
    if (lang::tryGetVariable("oText", oText) && oText.isObject()) {
      const Value control = obj::member(oText, "oTxControl");
      if (control.isObject()) textControlCode(control, key, textCodes);
    }
    return;
  }
  if (obj::len(row) < 3) {
    // 5. A faulty row types nothing.
    lang::callFunction("CRTBOX", {Value(joined({"Key-Tab Fehler Code ", lang::formatInteger(key, 10)}))});
    return;
  }
  if (obj::len(row) > 3 && obj::at(row, 4).isNumber()) shift = intOf(obj::at(row, 4));
  // 7. The strokes: the key (with left Shift around it when asked), each
  // code evaluated for every stroke; the key reaches the control.
  auto vk = [&] { return static_cast<int>(intOf(evalText(obj::at(row, 2)))); };
  auto scan = [&] { return static_cast<int>(intOf(evalText(obj::at(row, 3)))); };
  if (shift == 1) stroke(160, 170, 0);
  stroke(vk(), scan(), 0);
  stroke(vk(), scan(), 2);
  if (shift == 1) stroke(160, 170, 2);
  if (gui::PartRef f = gui::partOf(focus)) f->post(gui::ev::kKeyboard, keyV, Value());
}

Value EmaskMenu::tastatur(Value kind, Value value, Value n) {
  if (kind.isArray()) {
    const Value a = kind;
    kind = obj::at(a, 1);
    value = obj::at(a, 2);
    n = obj::at(a, 3);
  }
  gui::GuiThread& thread = gui::GuiThread::current();
  const gui::PartRef focus = thread.focus();
  const Value focusV = focus ? focus->self() : Value();
  const Value layers = var("aQxTastatur");
  const Value ini = obj::member(formOf(*this), "aProjIni");
  const Value rubric(text("cRubrik"));
  const long long k = intOf(kind);
  auto focusBack = [&] {
    if (focus && thread.focus() != focus) thread.setFocus(focus);
  };
  auto load = [&](Value layout) {
    if (layout.isText()) {
      Value l = layers;
      layout = keyboardEntries(layout.text(), l);
    }
    for (std::size_t i = 1; i <= obj::len(layout); ++i) loadMenuSatz(obj::at(layout, i), static_cast<long long>(i));
  };
  Value result;
  if (k == 0) {
    Value l = layers;
    result = keyboardEntries(textOf(value), l);
    focusBack();
    return result;
  }
  if (k == 1) {
    const Value main = [] {
      Value h;
      lang::tryGetVariable("oQXHaupt", h);
      return h;
    }();
    auto send = [&](long long code, const Value& to) {
      postAppEvent(Value(gui::ev::kKeyboard), Value(code), focusV, to, true);
    };
    const std::string caption = textOf(obj::at(entry(number("nAktTaste")), 1));
    const long long code = intOf(value);
    const long long lower = code >= 'A' && code <= 'Z' ? code + 32 : code;
    if (layerOn(layers, 1)) {
      send(lower - 'a' + 1, main);
      setLayer(layers, 1, false);
      repaint(slotAt(layerPos(layers, 1)));
    } else if (layerOn(layers, 2)) {
      send(lower - 'a' + kAltA, main);
      setLayer(layers, 2, false);
      repaint(slotAt(layerPos(layers, 2)));
    } else if (beginsWith(caption, "ESC")) {
      send(kEsc, main);
    } else if (beginsWith(caption, "F") && caption.size() > 1) {
      const long long f = kF1 - 1 + intOf(lang::callFunction("VAL", {Value(caption.substr(1))}));
      bool own = false;
      const Value keys = obj::member(focusV, "aKeyboard");
      for (std::size_t i = 1; i <= obj::len(keys) && !own; ++i)
        own = obj::at(obj::at(keys, i), 1).isNumber() && intOf(obj::at(obj::at(keys, i), 1)) == f;
      send(f, own ? focusV : main);
    } else {
      send(code, focusV);
    }
    if (layerOn(layers, 3)) {
      load(INIFind(ini, rubric, "MENU"));
      reFresh();
      setLayer(layers, 3, false);
    }
    focusBack();
    return Value();
  }
  if (k == 2) {
    const std::size_t mine = intOf(value) == 1 ? 1 : 2, other = mine == 1 ? 2 : 1;
    if (intOf(value) == 1 || intOf(value) == 2) {
      setLayer(layers, mine, !layerOn(layers, mine));
      setLayer(layers, other, false);
      if (layerPos(layers, other) > 0) repaint(slotAt(layerPos(layers, other)));
    }
    repaint(slotAt(intOf(n)));
    focusBack();
    return Value();
  }
  if (k == 3) {
    const std::string name = textOf(value);
    Value layout = INIFind(ini, rubric, joined({"MENU-", name}));
    if (layout.isNil() || (layout.isText() && layout.text().empty())) layout = INIFind(ini, rubric, "MENU");
    load(layout);
    setLayer(layers, 1, false);
    setLayer(layers, 2, false);
    reFresh();
    if (!name.empty() && name.back() == '*') setLayer(layers, 3, true);
    focusBack();
  }
  return Value();
}

}  // namespace qx::knopfmenue

QX_FUNCTION(QxProjekt_PostAppEvent) {
  qx::knopfmenue::postAppEvent(args[0], args[1], args[2], args[3], true);
  return qx::Value();
}
