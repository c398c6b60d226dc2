// Befehle: every action on a browser that is not plain cursor movement.  It
// finds the command of a key or button, checks rights and preconditions,
// runs the command's function on the cursor row's record and reloads the
// rows by the function's result.  Keys without a command serve as
// type-ahead.  Gesture turns swipes into paging and horizontal scrolling.
#include "basics/masken/browser/browser.h"
#include "basics/masken/browser/intern.h"
#include "platform/gui/part.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/os/codepage.h"
#include "platform/table/workarea.h"

namespace qx::browser {

namespace {

// Ends the form the browser belongs to: the quit event goes to the form's
// own window and its end flag is raised.
void endForm(MVBrowser& b) {
  postToForm(b.form(), gui::ev::kQuit, Value());
  setMember(b.form(), "Ende", Value(true));
}

// A typed key as the character of the tables' code page (850), whose codes
// the type-ahead ranges speak of: keys arrive in the Windows code page.
int keyInTableCodePage(int keyCode) {
  // Codes below 128 are the same in both code pages, and those above 255 are no single-byte
  // characters. In between, Ä arrives as 196 and becomes 142, which lies inside the range 65 to
  // 154 that typeAhead accepts.
  if (keyCode < 128 || keyCode > 255) return keyCode;
  const std::string c = os::cp1252ToCp850(std::string(1, static_cast<char>(keyCode)));
  return c.size() == 1 ? static_cast<unsigned char>(c[0]) : keyCode;
}

// Element 5 of aAutoSeek is the mode: 1, 2 and 3 accept codes from 65, mode 4 from 48, so digits
// count there as well. Mode 2 searches with RowSeek and the setting's first element, the others
// hand the character to Browser_AutoSeek. True means the key was used up, and Befehle then returns
// 0.
bool typeAhead(MVBrowser& b, int keyCode) {
  if (!b.aAutoSeek.isArray()) return false;
  const std::string mode = txt(at(b.aAutoSeek, 5));
  const int code = keyInTableCodePage(keyCode);
  const bool letters = !mode.empty() && contains("123", mode) && code >= 65 && code <= 154;
  const bool digits = mode == "4" && code >= 48 && code <= 154;
  if (!letters && !digits) return false;
  const Value ch = lang::callFunction("UPPER", {Value(std::string(1, static_cast<char>(code)))});
  if (contains("134", mode))
    callIfThere("Browser_AutoSeek", {ch});
  else
    b.RowSeek(at(b.aAutoSeek, 1), ch);
  return true;
}

// The look of the clicked element while its command runs: a command-bar
// button shows pressed, any other element highlighted.  Put back on every
// way out, an error in the command included.
class PressedLook {
 public:
  PressedLook(MVBrowser& b, const Value& obj) : b_(b), obj_(obj) {
    if (!obj_.isObject()) return;
    // The kind of element is remembered, so the destructor undoes the same look even if the
    // command changes cRubrik meanwhile.
    bar_ = contains(txt(member(obj_, "cRubrik")), "-PBBROWSER");
    if (bar_) {
      setMember(obj_, "cMacro", Value("\"/PUSH=on\""));
      callIfMethod(obj_, "Refresh");
    } else {
      b_.Inverse(obj_, true, Value(7), Value(6), Value(), Value(), Value(), Value());
    }
  }
  ~PressedLook() {
    if (!obj_.isObject()) return;
    // The destructor also runs while an error from the command unwinds the stack; a second
    // exception leaving it then would end the program.
    try {
      if (bar_) {
        setMember(obj_, "cMacro", Value(""));
        callIfMethod(obj_, "Refresh");
      } else {
        b_.Inverse(obj_, false, Value(), Value(), Value(), Value(), Value(), Value());
      }
    } catch (...) {
    }
  }
  PressedLook(const PressedLook&) = delete;
  PressedLook& operator=(const PressedLook&) = delete;

 private:
  MVBrowser& b_;
  Value obj_;
  bool bar_ = false;
};

// DeAktiv raised while the command runs, lowered again on every way out.
class Busy {
 public:
  // Befehle returns 1 at once while DeAktiv is true, so a key arriving during a command cannot
  // start another one.
  explicit Busy(MVBrowser& b) : b_(b) { b_.DeAktiv = Value(true); }
  ~Busy() { b_.DeAktiv = Value(false); }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  MVBrowser& b_;
};

// Two index key values compare equal when of one type and exactly equal.
bool sameKey(const Value& x, const Value& y) {
  // Values of different type, such as an empty text and the number 0, count as a changed key.
  if (x.type() != y.type()) return false;
  if (x.isNil()) return true;
  return lang::valueExactEquals(x, y);
}

}  // namespace

// Finds the command, checks condition and rights, runs the function on the cursor row's record and
// turns its result into a reload. An entry of aBefehle holds the element, key, function, record
// flag and an optional condition, counted from 1. The result is 1 when the key was not taken
// (busy, locked or no command) and 0 otherwise.
int MVBrowser::Befehle(lang::Args& a) {
  const Value key = a[0];
  Value cFunktion = a[1], nAusfueren = a[2], obj = a[4];
  int nNr = inum(a[3]);
  const int keyCode = inum(key);
  Value classic = callIfThere("AlteFunktionsTasten", {key});
  if (classic.isNil()) classic = key;
  if (DeAktiv.isTrue()) return 1;

  if (a.size() <= 1 || (cFunktion.isNil() && nNr == 0 && obj.isNil())) {
    nNr = 0;
    // The first entry matching either the key itself or its translated code wins.
    for (std::size_t i = 1; i <= len(aBefehle) && nNr == 0; ++i) {
      const Value e = at(aBefehle, i);
      const Value k = at(e, 2);
      if (e.isArray() && k.isNumber() && (num(k) == keyCode || (classic.isNumber() && num(k) == num(classic))))
        nNr = static_cast<int>(i);
    }
    if (nNr == 0) {
      if (keyCode == kDoubleClick) {
        const std::string dbl = keyText(*this, "DBLCLICK");
        if (!trim(dbl).empty()) callIfThere("PROJEKT_keyboard", {Value(dbl)});
      }
      // Esc ends the form by itself only in a browser without commands; otherwise a command has to
      // claim it.
      if (len(aBefehle) == 0 && keyCode == key::kEsc) {
        setLastKey(27);
        endForm(*this);
        return 0;
      }
      return typeAhead(*this, keyCode) ? 0 : 1;
    }
    const Value e = at(aBefehle, static_cast<std::size_t>(nNr));
    if (at(e, 2).isNumber()) setLastKey(at(e, 2).asInt());
    cFunktion = at(e, 3);
    obj = at(e, 1);
    nAusfueren = at(e, 4);
  }
  if (nNr > 0) {
    const Value e = at(aBefehle, static_cast<std::size_t>(nNr));
    // A condition above 0 suppresses the command silently, whether it was found by key or passed
    // by number.
    if (len(e) > 4 && at(e, 5).isText() && num(lang::eval(at(e, 5).text())) > 0) return 0;
  }
  if (lang::isFunction("Passw_SperreJetzt")) {
    char digits[32];
    // The key is padded with zeros to seven places: 27 becomes "0000027".
    std::snprintf(digits, sizeof digits, "%07lld", static_cast<long long>(num(classic)));
    // The command's guard: the rights as committed now.
    const Value lock = lang::callFunction("Passw_SperreJetzt", {Value("P"), Value("F"), member(form(), "cProjINIDateiName"),
                                                           member(form(), "cSeite"), Value(std::string(digits))});
    if (lock.isText() && !trim(lock.text()).empty()) {
      callIfThere("QXMENU", {Value("GESPERRT")});
      return 1;
    }
  }
  // The table may stand on another record than the cursor row, and the command's function works on
  // the current record.
  if (cursorRow() > 0) GoTo(Value(static_cast<long long>(rowRecno(cursorRow()))));
  if (num(nAusfueren) == 1 && (cursorRow() == 0 || !condition() || !passes())) {
    callIfThere("QxMsgBox", {Value("KEIN DATENSATZ VORHANDEN !")});
    return 0;
  }

  Value result(0);
  bool positionUnchanged = false;
  {
    // Destroyed in reverse order at the end of this block: the look is put back first, then
    // DeAktiv is lowered, before the reload and the queued keys below.
    Busy busy(*this);
    PressedLook look(*this, obj);
    table::WorkArea* area0 = area();
    const std::string keyExpr = area0 ? area0->orderKey() : std::string();
    const Value keyBefore =
        area0 && !trim(keyExpr).empty() && !area0->eof() ? evalIn(txt(cAlias), keyExpr) : Value("");
    const Value ownAlias = xfinder.isTrue() ? cSicAlias : cAlias;
    table::WorkArea* own = table::areaByAlias(txt(ownAlias));
    // Remembered so that a record appended by the command can be recognised afterwards.
    const std::uint32_t lastRec = own ? own->lastRec() : 0;

    lang::PrivateScope scope;
    lang::declarePrivate("aFuncTastaturfolge", Value::newArray());
    lang::declarePrivate("oBrowser", self());
    if (cFunktion.isText()) {
      callIfThere("QxLogEintrag", {Value("pr"), Value(""), cAlias, Value("Fct " + cFunktion.text())});
      result = evalIn(txt(cAlias), cFunktion.text());
    } else if (cFunktion.isNumber()) {
      // A number in place of a function is itself the result: 27, for instance, ends the form
      // without running anything.
      result = cFunktion;
    }
    if (xfinder.isTrue() && !trim(txt(cQxIndex_Feld)).empty()) {
      table::WorkArea* res = area();
      // The rows of the result table carry the record number of the own table in SNR. If the
      // command stayed on the same record, its search text is renewed; if the own table has grown,
      // a row for the new record is added.
      if (res && own && !res->eof() && num(res->get("SNR")) == own->recno()) {
        res->put("SUCHE", searchKeyText(evalIn(txt(cSicAlias), txt(cQxIndex_Feld))));
        positionUnchanged = true;
      } else if (res && own && own->lastRec() > lastRec) {
        res->append();
        res->put("SUCHE", searchKeyText(evalIn(txt(cSicAlias), txt(cQxIndex_Feld))));
        res->put("SNR", Value(static_cast<long long>(own->recno())));
        positionUnchanged = true;
      }
    } else if (!xfinder.isTrue()) {
      // For an order by SUCHE the later key stays an empty text, so a filled key from before
      // counts as changed and the row is positioned anew. Without an order the position counts as
      // unchanged.
      table::WorkArea* a1 = area();
      Value after("");
      if (a1 && !trim(keyExpr).empty() && !a1->eof() && !startsWith(upper(trim(keyExpr)), "SUCHE"))
        after = evalIn(txt(cAlias), keyExpr);
      positionUnchanged = trim(keyExpr).empty() || sameKey(after, keyBefore);
    }
    table::WorkArea* a2 = area();
    // The command may have switched the order, which would mix up the rows on reload. It is put
    // back unless the result is 10 and SetIndex succeeds.
    if (a2 && inum(nIndexOrder) != a2->order() && result.isNumber()) {
      if (!(num(result) == 10 && SetIndex())) a2->setOrder(inum(nIndexOrder));
    }
    const Value queued = variable("aFuncTastaturfolge");
    // Copied out now because the private variable ends with this block.
    functionKeys_ = queued.isArray() ? queued.arr().items : std::vector<Value>();
  }

  if (result.isNil() || result.isObject() || result.isLogical()) return 0;
  if (result.isArray()) {
    const Value x = at(result, 2), y = at(result, 3);
    load(at(result, 1), x.isNil() ? 0 : num(x), y.isNil() ? Value(0) : y, true);
  } else if (result.isText()) {
    load(result);
  } else if (result.isNumber()) {
    const int r = inum(result);
    if (r == key::kHome || r == key::kEnd) {
      load(Value(r), 0, Value(), true);
    } else if (r == -1 || r == 8) {
      load(Value(0), 0, Value(), true);
    } else if (r == 27 || r == 3 || r == 4 || r == -9) {
      // All four results end the form, but 27 and 3 also return to the record saved in nSicRecno.
      if (r == 27 || r == 3) {
        setLastKey(27);
        callIfThere("QXGOTO", {cSicAlias, nSicRecno});
      }
      endForm(*this);
      return 0;
    } else if ((r == 7 || r == 10 || r == 9) && condition()) {
      // Moves on to the next record that passes, or stays if the current one does. When the limit
      // is reached or the records run out, the rows are loaded from the start instead.
      int steps = 0;
      while (steps < kMaxBackSteps && condition() && !passes()) {
        skip(1);
        ++steps;
      }
      load(Value(!condition() || steps >= kMaxBackSteps ? key::kHome : kPosition), 1, Value(), true);
    } else if (r == 0 && condition() && passes() && positionUnchanged) {
      load(Value(0), 0, Value(), true);
    } else {
      const Value p = SatzPositionierung(positionUnchanged);
      load(at(p, 1), num(at(p, 2)), Value(), true);
    }
  }

  const Value haupt = variable("oQXHaupt");
  const Value pending = member(haupt, "aTastaturfolge");
  if (len(pending) > 0 && keyCode != kDoubleClick) {
    const Value first = at(pending, 1);
    // Emptied before the key is played, because Steuerung may lead back here and would find the
    // same key again.
    setMember(haupt, "aTastaturfolge", Value::newArray());
    Steuerung(first);
  } else {
    // Taken into a local list first, since a key played in the loop may run a command that refills
    // functionKeys_.
    const std::vector<Value> keys = std::move(functionKeys_);
    functionKeys_.clear();
    for (const Value& k : keys) Steuerung(k);
  }
  callIfThere("Projekt_MenuRefresh");
  return 0;
}

void MVBrowser::Gesture() {
  Value g = member(oDialog.get(), "aGesture");
  if (!g.isArray()) return;
  while (len(g) < 11) g.arr().items.emplace_back();
  const std::int64_t now = milliseconds();
  // Ignores a swipe within 500 ms of the last accepted one: after one at 10000, 10500 is dropped
  // and 10501 counts. Element 11, the same as items[10], holds that time.
  if (now - static_cast<std::int64_t>(num(at(g, 11))) <= 500) return;
  g.arr().items[10] = Value(static_cast<long long>(now));
  const std::string dir = txt(at(g, 6));
  if (dir == "O") {
    Steuerung(Value(key::kPgDn));
  } else if (dir == "U") {
    Steuerung(Value(key::kPgUp));
  } else if (oHScroll.isObject()) {
    const double data = num(call(oHScroll, "getData"));
    if (startsWith(dir, "L")) call(oHScroll, "setData", {Value(data + 10)});
    if (startsWith(dir, "R")) call(oHScroll, "setData", {Value(data - 10)});
    const Value handler = member(oHScroll, "scroll");
    if (handler.isBlock()) {
      // The position is read back from the bar, so the handler gets the value the bar really took
      // after the step of 10.
      lang::ArgList args({arr({call(oHScroll, "getData"), Value(0)}), Value(), oHScroll});
      lang::evalBlock(handler, args);
    }
  }
}

}  // namespace qx::browser
