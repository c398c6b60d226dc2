// Paging and scrolling of long masks (see blaettern.h).
#include "basics/masken/emask/blaettern.h"

#include <algorithm>
#include <cstdlib>

#include "basics/masken/emask/emask.h"
#include "basics/masken/fields/fokus.h"
#include "basics/masken/forms/objekt.h"
#include "platform/gui/part.h"
#include "platform/lang/registry.h"

namespace qx::emask {

using lang::Args;
namespace obj = forms::obj;

// ---- the rules ------------------------------------------------------------------

std::optional<long long> verticalTarget(const Vertical& v) {
  // -1 and -2 stand for the end and the start of the mask and return at once, so the frame check
  // below does not change them.
  if (v.aktFeldNr == -1) return v.maxScroll;
  if (v.aktFeldNr == -2) return 1;
  std::optional<long long> target;
  const long long p = v.bottom - v.from, d = p - v.visible;
  if (v.oben) {
    target = v.bottom;
  } else if (v.editZone > 0) {
    // Puts the field's bottom row editZone rows after the new position, but only if it is further
    // away than that or not after the current position: zone 10, position 1 and bottom 15 give 5.
    if (v.bottom - v.from > v.editZone || p <= 0) target = v.bottom - v.editZone;
  } else if (d >= 0) {
    // The field is below the frame. Position 1, maxScroll 30, 20 visible rows and bottom 25 give 1
    // + |25 - 30| = 6. When no later field can take the focus, the end of the mask is shown
    // instead.
    long long top = v.from + std::llabs(v.bottom - v.maxScroll);
    if (top > v.maxScroll || !v.nextCanFocus) top = v.maxScroll;
    target = top;
  } else if (v.top < v.from) {
    target = v.top - 1;
  }
  // The field must end up inside the frame: the rows pos - 1 .. pos - 2 + V.
  long long pos = std::clamp(target.value_or(v.from), 1LL, std::max(1LL, v.maxScroll));
  // Corrects the rules above, also when none of them applied. With the numbers above but bottom 40
  // they give 11; 40 is beyond 11 - 1 + 20 = 30, so 40 - 20 + 1 = 21 is returned. The top row is
  // tested last and wins when the field is taller than the frame. std::clamp needs an upper limit
  // not below 1, hence the max.
  if (v.visible > 0) {
    long long fixed = pos;
    if (v.bottom > fixed - 1 + v.visible) fixed = v.bottom - v.visible + 1;
    if (v.top < fixed - 1) fixed = v.top + 1;
    fixed = std::clamp(fixed, 1LL, std::max(1LL, v.maxScroll));
    if (fixed != pos) return fixed;
  }
  return target;
}

std::optional<long long> horizontalTarget(long long from, long long visible, long long maxScroll, long long left,
                                          long long right) {
  const long long to = from + visible;
  long long target;
  if (right >= to) target = right - visible - 1;
  else if (left < from) target = left - 1;
  else return std::nullopt;
  if (left >= 0 && right <= visible) target = 1;
  else if (left > maxScroll && right > maxScroll) target = maxScroll;
  // At position 1 a field in columns 0 to 10 first gives -1, because 0 < 1; the rule for the
  // leading columns makes that 1, and this test then drops the needless scroll.
  if (target == from) return std::nullopt;
  return target;
}

int third(long long first, long long last, long long n) {
  if (first > n * 0.66) return last <= n ? 3 : 2;
  if (first > n * 0.33) return last <= n * 0.66 ? 2 : 1;
  return 1;
}

// Pages start at a multiple of e plus 1. From 11 with e = 10, key 65570 leads to 21 and key 65569
// to 1. e is tested first because it is the divisor.
long long tilePage(long long from, long long e, long long key) {
  if (e <= 0) return from;
  if (key == 65570) return from / e * e + e + 1;
  if (key == 65569) return from / e * e - e + 1;
  return from;
}

// ---- the controller's methods ----------------------------------------------------

namespace {

long long num(const Value& v) { return v.isNumber() ? v.asInt() : 0; }

bool canFocus(const Value& e) {
  return e.isObject() && obj::member(e, "editable").isTrue() && obj::member(e, "visible").isTrue();
}

void scrollVertical(const Value& bar, long long pos) {
  lang::callFunction("Projekt_ScrollDialog_VERTICAL", {Value(pos), bar, Value(true)});
}

long long barPosition(const Value& bar) { return num(obj::call(bar, "getData")); }

}  // namespace

void Emask::loadScrollInfo() {
  Value areas = obj::member(var("oProjekt"), "aAutoScrollObjekte");
  for (std::size_t i = 1; i <= obj::len(areas); ++i) {
    Value entry = obj::at(areas, i);
    // An area with a horizontal bar alone is reached through that one. The sums start at 0 with
    // the children, so positions count from the content area.
    Value bar = obj::at(entry, 2).isObject() ? obj::at(entry, 2) : obj::at(entry, 3);
    gui::PartRef content = gui::partOf(obj::member(bar, "oDialogBereich"));
    if (!content) continue;
    for (const gui::PartRef& child : content->childList())
      setScrollInfo(child->self(), Value::array({Value(0), Value(0)}), obj::at(entry, 1));
  }
}

// Walks down the tree and sums up positions in aAddPos, which must hold two entries, until it
// meets an entry field. A field whose aScroll is already filled keeps it, so a second run does not
// measure it again.
void Emask::setScrollInfo(const Value& oObj, Value aAddPos, const Value& oDlg) {
  gui::PartRef p = gui::partOf(oObj);
  if (!p) return;
  const gui::Rect r = p->rect();
  auto& add = aAddPos.arr().items;
  add[0] = Value(num(add[0]) + r.x);
  add[1] = Value(num(add[1]) + r.y);
  const bool entry = std::string(p->className()).rfind("EMASK_", 0) == 0 && fields::declares(oObj, "aScroll");
  if (entry && obj::member(oObj, "aScroll").isNil()) {
    long long top = 0, bottom = 0, left = 0, right = 0;
    int v3 = 1, h3 = 1;
    const Value vBar = obj::member(oDlg, "oScrollVertical"), hBar = obj::member(oDlg, "oScrollHorizontal");
    if (vBar.isObject()) {
      const long long n = num(obj::member(vBar, "nGesamt"));
      const long long h = std::max(1LL, num(obj::at(obj::at(obj::member(vBar, "aSchrift"), 2), 2)));
      // y points up while rows count from the top, hence the subtraction: 50 rows of 20 pixels, y
      // 400 and height 20 give top 50 - 21 = 29 and bottom 50 - 20 = 30.
      top = n - (num(add[1]) + r.h) / h;
      bottom = n - num(add[1]) / h;
      v3 = third(top, bottom, n);
    }
    if (hBar.isObject()) {
      const long long n = num(obj::member(hBar, "nGesamt"));
      const long long w = std::max(1LL, num(obj::at(obj::at(obj::member(hBar, "aSchrift"), 2), 1)));
      left = num(add[0]) / w;
      right = (num(add[0]) + r.w) / w;
      h3 = third(left, right, n);
    }
    // setVertical, setHorizontal and the paging methods read these by place, counted from 1: bars
    // 1 and 2, rows 3 and 4, columns 5 and 6. The order must stay.
    obj::setMember(oObj, "aScroll",
                   Value::array({vBar, hBar, Value(top), Value(bottom), Value(left), Value(right), Value(v3), Value(h3)}));
    return;
  }
  // Each child gets its own array, since the call adds to it; a shared one would shift the
  // siblings.
  for (const gui::PartRef& child : p->childList())
    setScrollInfo(child->self(), Value::array({add[0], add[1]}), oDlg);
}

void Emask::setVertical(const Value& oObj, long long nAktFeldNr, bool oben) {
  Value scroll = obj::member(oObj, "aScroll");
  const Value bar = obj::at(scroll, 1);
  if (!bar.isObject()) return;
  Vertical v;
  v.from = barPosition(bar);
  v.maxScroll = num(obj::member(bar, "nMaxScroll"));
  v.visible = num(obj::member(bar, "nGesamt")) - v.maxScroll;
  v.top = num(obj::at(scroll, 3));
  v.bottom = num(obj::at(scroll, 4));
  v.aktFeldNr = nAktFeldNr;
  v.oben = oben;
  v.editZone = num(var("nEditScrollBereich"));
  v.nextCanFocus = false;
  const auto& list = var("aEingabeFelder").arr().items;
  // The field number counts from 1, so as an index it already means the next field: 3 starts at
  // the fourth.
  for (long long i = std::max(nAktFeldNr, 0LL); i < static_cast<long long>(list.size()); ++i)
    if (canFocus(list[static_cast<std::size_t>(i)])) {
      v.nextCanFocus = true;
      break;
    }
  if (std::optional<long long> t = verticalTarget(v)) scrollVertical(bar, *t);
}

void Emask::setHorizontal(const Value& oObj) {
  Value scroll = obj::member(oObj, "aScroll");
  const Value bar = obj::at(scroll, 2);
  if (!bar.isObject()) return;
  const long long from = barPosition(bar), max = num(obj::member(bar, "nMaxScroll"));
  const long long visible = num(obj::member(bar, "nGesamt")) - max;
  if (std::optional<long long> t = horizontalTarget(from, visible, max, num(obj::at(scroll, 5)), num(obj::at(scroll, 6))))
    lang::callFunction("Projekt_ScrollDialog_HORIZONTAL", {Value(*t), bar, Value(true)});
}

Value Emask::blaettern(long long key, const Value& oAktObj) {
  Value areas = obj::member(var("oProjekt"), "aAutoScrollObjekte");
  const Value bar = obj::at(obj::at(areas, 1), 2);
  if (!bar.isObject()) return oAktObj;
  if (num(var("nEditScrollBereich")) > 0) return blaetternMV2(key, oAktObj, bar);
  lang::callFunction("Projekt_ScrollDialog_VERTICAL", {Value(1), bar, Value(true), Value(key)});
  // Read after the scroll call, so that the search starts from where the bar stands then.
  const long long from = barPosition(bar), to = from + num(obj::member(bar, "nMaxScroll"));
  for (const Value& e : std::vector<Value>(var("aEingabeFelder").arr().items)) {
    Value s = obj::member(e, "aScroll");
    if (!s.isArray() || !canFocus(e) || !obj::at(s, 1).isObject() || obj::at(s, 1).object() != bar.object()) continue;
    if (num(obj::at(s, 3)) >= from && num(obj::at(s, 4)) <= to) return e;
  }
  return oAktObj;
}

Value Emask::blaetternMV2(long long key, const Value& oAktObj, const Value& bar) {
  const long long e = num(var("nEditScrollBereich"));
  long long from = tilePage(barPosition(bar), e, key);
  const Value ownBar = obj::at(obj::member(oAktObj, "aScroll"), 1);
  const std::vector<Value> list = var("aEingabeFelder").arr().items;
  long long lastPos = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Value& el = list[i];
    Value s = obj::member(el, "aScroll");
    if (!s.isArray() || !canFocus(el) || !obj::at(s, 1).isObject() || obj::at(s, 1).object() != bar.object()) continue;
    // Also kept for fields above the page, so that the code after the loop has the last focusable
    // one when none starts at or after the page's first row.
    lastPos = static_cast<long long>(i) + 1;
    const long long top = num(obj::at(s, 3));
    if (top >= from) {
      if (top - from > e) from = top / e * e + 1 + e;
      scrollVertical(ownBar, from);
      goEdit(Value(), 0, Value(lastPos));
      return el;
    }
  }
  if (lastPos > 0) {
    const Value& el = list[static_cast<std::size_t>(lastPos - 1)];
    scrollVertical(ownBar, num(obj::at(obj::member(el, "aScroll"), 3)));
    goEdit(Value(), 0, Value(lastPos));
    return el;
  }
  return oAktObj;
}

}  // namespace qx::emask
