// The push-button menu's key and mouse navigation: KeyBoardSteuerung, the
// one entry of keys, arrow clicks, swipes and presses by number, with
// KeyBoardCheck and SetAktTaste.  The order of the tests is part of the
// behaviour: a key an entry claims is a button key even when it is an arrow,
// Space or Return; a key of the form's key table comes before Space, Return
// and the arrows.
#include "basics/function/dialogs/funktionstasten.h"
#include "basics/masken/fields/fokus.h"
#include "basics/masken/knopfmenue/knopfmenue_intern.h"
#include "platform/lang/eval.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"

namespace qx::knopfmenue {

namespace {

// Does the entry's key (element 2) claim the key?  A number matches the key
// or its classic code; a text matches a character key found in it.
bool claims(const Value& e, long long key) {
  const Value k = obj::at(e, 2);
  if (k.isNumber()) {
    const long long n = static_cast<long long>(k.asDouble());
    return n != 0 && (n == key || n == AlteFunktionsTasten(key));
  }
  if (k.isText() && key >= 0 && key < 255) return k.text().find(static_cast<char>(key)) != std::string::npos;
  return false;
}

}  // namespace

long long EmaskMenu::setAktTaste(long long n) {
  if (n != 0) setVar("nAktTaste", Value(std::max<long long>(1, std::min(n, entries()))));
  const long long shown = number("nDispSeite") * number("nDispMaxAnzahl") + number("nDispAktTaste");
  return shown == number("nAktTaste") ? number("nDispAktTaste") : 0;
}

bool EmaskMenu::keyBoardCheck(long long key) {
  if (locked()) return false;
  for (long long p = 1; p <= entries(); ++p)
    if (claims(entry(p), key)) {
      keyBoardSteuerung(Value(key), 0);
      return true;
    }
  return false;
}

Value EmaskMenu::keyBoardSteuerung(Value keyIn, long long button) {
  long long key = keyIn.isNumber() ? static_cast<long long>(keyIn.asDouble()) : kSwipe;
  const Value ctl = var("oEmask");
  if (!var("lEvent").isTrue() || obj::member(ctl, "okStopEingabe").isTrue()) return self();
  const Value me = self();
  const long long mode = number("nModus");
  // 3, 4. The element becomes the form's current entry element.
  const Value last = obj::member(ctl, "oLastFocus");
  if (!(last.isObject() && last.object() == me.object()) && mode != 1) {
    obj::call(ctl, "GoEdit", {me, Value(0), Value("SELF")});
    obj::setMember(ctl, "oLastFocus", me);
  }
  if (var("Rot").isTrue()) {
    obj::call(me, "SetColorBG", {fields::maskColour(obj::member(ctl, "nFocusFarbe"))});
    setVar("Rot", Value(false));
  }
  const long long per = number("nDispMaxAnzahl");
  const long long count = entries();
  // 5. The element's own codes.
  if (key == kSwipe) {
    Value g = var("aGesture");
    const long long now = lang::clock().nowMs();
    if (obj::len(g) >= 11 && now - static_cast<long long>(numOf(obj::at(g, 11), 0)) > 500) {
      g.arr().items[10] = Value(now);
      const std::string dir = textOf(obj::at(g, 6));
      const char d = dir.empty() ? ' ' : dir[0];
      if (d == 'O') key = kPageBack;
      else if (d == 'U') key = kPageForward;
      else if (d == 'L') key = kRight;
      else if (d == 'R') key = kLeft;
    }
  } else if (key == kFirstPage) {
    setVar("nDispSeite", Value(1));
    key = kPageBack;
  } else if (key == kLastButton) {
    const long long lastPage = per > 0 && count > 0 ? (count - 1) / per : 0;
    if (number("nDispSeite") != lastPage && frameNav()) setVar("nPBFocusRahmen", Value(per));
    setPB(Value::array({Value(count)}), 0);
    key = kDown;
  }
  lang::setVariable("n_lkey", Value(key));

  const bool tiles = para("/MV2=") == "on" || mode == 5 || mode == 6;
  const long long across = number("nAnzHorizontal");
  const bool forward = (key == kRight && across != 1) || (key == kDown && tiles);
  const bool back = (key == kLeft && across != 1) || (key == kUp && tiles);
  long long pushed = 0;
  auto press = [&]() -> Value {
    // 18. The press step.
    if (locked()) return Value(key);
    if (key == 0 && button > 0 && para("/MAUSKLICK=") == "off") return Value(key);
    if (button <= 0) return Value(key);
    lesenSpeichern(true, pushed);
    return Value(key);
  };
  if (key == 0 && button > 0) return press();

  // 8. Button keys.
  if (!locked())
    for (long long n = 1; n <= count; ++n)
      if (claims(entry(n), key)) {
        button = n;
        pushed = per > 0 ? ((n - 1) % per) + 1 : 0;
        setPB(Value::array({Value(n)}), 2);
        return press();
      }
  // 9. The form's key table.
  const Value table = obj::member(ctl, "aKeyboard");
  for (std::size_t i = 1; i <= obj::len(table); ++i) {
    const Value row = obj::at(table, i);
    if (obj::at(row, 1).isNumber() && static_cast<long long>(obj::at(row, 1).asDouble()) == key) {
      evalText(obj::at(row, 2));
      return Value(key);
    }
  }
  const std::string space = para("/SPACE=");
  const long long page = number("nDispSeite");
  if ((key == kSpace && space != "off") ||
      (key == kEnter && (mode == 5 || mode == 6 || para("/RETURN=") == "space"))) {
    // 10. Space and Return.
    if (frameNav()) {
      const long long f = number("nPBFocusRahmen");
      setVar("nAktTaste", Value(page * per + f));
      pushed = f;
      setPB(Value(f), 2);
    }
    button = space == "off" ? 0 : number("nAktTaste");
    const Value sub = var("oMenuXbp");
    if (mode == 4 && sub.isObject() && !hideOn() && obj::member(sub, "Editable").isTrue())
      obj::call(ctl, "GoEdit", {me, Value(0), Value("NEXT")});
    return press();
  }
  if (frameNav() && forward) {
    // 11. The frame forward.
    const long long f = number("nPBFocusRahmen");
    if (page * per + f < count) {
      if (f < per) {
        setPB(Value(f + 1), 0);
      } else {
        setVar("nDispSeite", Value(page + 1));
        setVar("nPBFocusRahmen", Value(1));
        setPB(Value(1), 0);
        reFresh();
      }
    }
    return press();
  }
  if (frameNav() && back) {
    // 12. The frame back.
    const long long f = number("nPBFocusRahmen");
    if (f > 1) {
      setPB(Value(f - 1), 0);
    } else if (page > 0) {
      setVar("nDispSeite", Value(page - 1));
      setPB(Value(per), 0);
      reFresh();
    }
    return press();
  }
  const long long kind = mode == 5 || mode == 6 || hideOn() ? 2 : 1;
  if (forward) {
    // 13. The selection forward (kind 1 presses every button reached, in
    // SetPB; the press step below then has no button of its own).
    if (number("nAktTaste") >= count) return Value(0);
    const long long d = number("nDispAktTaste");
    if (d < per) {
      setPB(Value(d + 1), kind);
    } else {
      setVar("nDispSeite", Value(page + 1));
      setVar("nDispAktTaste", Value(1));
      setPB(Value(1), kind);
      reFresh();
    }
    return press();
  }
  if (back) {
    // 14. The selection back.
    if (number("nAktTaste") <= 1) return Value(0);
    const long long d = number("nDispAktTaste");
    if (d > 1) {
      setAktTaste(number("nAktTaste") - 1);
      setPB(Value(d - 1), kind);
    } else if (page > 0) {
      setVar("nDispSeite", Value(page - 1));
      setPB(Value(per), kind);
      reFresh();
    }
    return press();
  }
  const bool dots = obj::len(var("aPunkte")) > 0;
  const long long lastPage = per > 0 && count > 0 ? (count - 1) / per : 0;
  if (key == kPageBack || key == '<' || (key == kLeft && across == 1 && mode != 5 && mode != 6) ||
      (key == kPgUp && mode == 5)) {
    // 15. Page back.
    if (page > 0) setVar("nDispSeite", Value(page - 1));
    else if (dots) setVar("nDispSeite", Value(lastPage));
    if (frameNav()) setVar("nPBFocusRahmen", Value(1));
    else setPB(Value(1), mode == 5 || mode == 6 ? 2 : 0);
    reFresh();
    button = 0;
    return press();
  }
  if (key == kPageForward || key == '>' || (key == kRight && across == 1 && mode != 5 && mode != 6) ||
      (key == kPgDn && mode == 5)) {
    // 16. Page forward.
    if ((page + 1) * per < count) {
      setVar("nPBFocusRahmen", Value(frameNav() ? 1 : 0));
      setVar("nDispSeite", Value(page + 1));
    } else if (dots) {
      setVar("nDispSeite", Value(0));
    }
    if (frameNav()) setVar("nPBFocusRahmen", Value(1));
    else setPB(Value(1), mode == 5 || mode == 6 ? 2 : 0);
    reFresh();
    button = 0;
    return press();
  }
  if (key == kEnter || key == kDown || key == kTab || key == kShiftTab || key == kUp || key == kPgUp ||
      key == kPgDn || key == kCtrlUp || key == kCtrlDown) {
    // 17. Keys that leave the menu.
    obj::setMember(ctl, "oLastNachFeld", Value());
    hideModus(4, Value());
    if (mode != 1) obj::call(ctl, "GoEdit", {me, Value(key)});
    return press();
  }
  return Value(key);
}

}  // namespace qx::knopfmenue
