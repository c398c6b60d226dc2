#include "basics/masken/layout/scroll.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "basics/function/helpers/param.h"
#include "basics/masken/forms/schrift.h"
#include "basics/masken/layout/objects.h"
#include "platform/gui/queue.h"
#include "platform/lang/backref.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx {

using lang::Value;
using layout::itemOr;
using layout::Pair;

namespace {

constexpr double kPageUp = 65569, kPageDown = 65570, kKeyUp = 65574, kKeyDown = 65576;

// The cell {w, h} of font information (element 2).
Pair cellOf(const Value& aSchrift) {
  Pair c;
  layout::pairOf(itemOr(aSchrift, 1), c);
  return c;
}

double number(const Value& v) { return v.isNumber() ? v.asDouble() : 0; }

// A nil entry of the list stands for the content itself (see
// Projekt_LoadPaintObjekte).
void refreshObjects(const Value& content) {
  const Value paint = layout::memberOr(content, "aPaint");
  if (!paint.isArray()) return;
  const std::vector<Value> entries = paint.arr().items;
  for (const Value& e : entries)
    if (e.isObject()) layout::callIfMethod(e, "refresh");
    else if (e.isNil()) layout::callIfMethod(content, "refresh");
}

// After a move: the paint list extended once per bar, then its objects refreshed.
void repaint(const Value& bar, const Value& content) {
  if (!layout::memberOr(bar, "LoadPaint").isTrue()) {
    Value paint = layout::memberOr(content, "aPaint");
    if (!paint.isArray()) {
      paint = Value::newArray();
      layout::putMember(content, "aPaint", paint);
    }
    Projekt_LoadPaintObjekte(content, paint);
    layout::putMember(bar, "LoadPaint", Value(true));
  }
  refreshObjects(content);
}

std::string moveFunction(const Value& bar) {
  const Value f = layout::memberOr(bar, "MoveFunction");
  return f.isText() ? f.text() : std::string();
}

std::string numberText(double v) {
  char buf[64];
  if (v == std::trunc(v)) std::snprintf(buf, sizeof buf, "%.0f", v);
  else std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

void setKeyCode(double code) {
  Value v;
  if (lang::tryGetVariable("nTastaturCode", v)) lang::setVariable("nTastaturCode", Value(code));
}

Value scrollBlock(bool vertical) {
  return Value(lang::makeBlock([vertical](lang::Args& a) -> Value {
    const double pos = number(itemOr(a[0], 0)), cmd = number(itemOr(a[0], 1));
    return Value(vertical ? Projekt_ScrollDialog_VERTICAL(pos, a[2], true, cmd)
                          : Projekt_ScrollDialog_HORIZONTAL(pos, a[2], false, cmd));
  }));
}

// The common members of a bar of a scroll area.
void tie(const Value& bar, const Value& content, const Value& view, const Value& aSchrift, int type, double gesamt,
         double maxScroll, const std::string& move) {
  layout::putMember(bar, "oDialogBereich", content);
  layout::putMember(bar, "oDialogSicht", view);
  layout::putMember(bar, "aSchrift", aSchrift);
  layout::putMember(bar, "type", Value(type));
  layout::putMember(bar, "nGesamt", layout::num(gesamt));
  layout::putMember(bar, "nMaxScroll", layout::num(maxScroll));
  layout::putMember(bar, "MoveFunction", Value(move));
}

// Creates the bar, ties it to the content and registers it in the form.
void attach(const Value& bar, const Value& content, bool vertical, double maxScroll, const Value& form,
            const std::string& rubric) {
  // The bar names its content (oDialogBereich) and the form holds the bar:
  // the content names its bar weakly, whatever class the content is of.
  const char* member = vertical ? "oScrollVertical" : "oScrollHorizontal";
  if (content.isObject())
    if (const lang::ClassDef* c = content.object()->classDef()) lang::declareBackReference(*c, member);
  layout::putMember(content, member, bar);
  layout::call(bar, "create");
  layout::putMember(bar, "scroll", scrollBlock(vertical));
  layout::call(bar, "setRange", {layout::pair(1, maxScroll)});
  layout::call(bar, "setData", {Value(1)});
  layout::registerElement(form, rubric, bar);
}

}  // namespace

Value Projekt_AutoScroll(const Value& oParent, const Value& oObj, const Value& aPosSize, const Value& cRubrik,
                         const Value& aSchrift, const Value& nColorBG, const ScrollClasses& classes) {
  const Value form = layout::runningForm();
  Value scrollEntry = Value::array({oObj, Value(), Value()});
  Value place = aPosSize;
  if (place.isText())
    place = Value::array({layout::call(oObj, "currentPos"), layout::call(oObj, "currentSize"), aPosSize});
  const std::string options = itemOr(place, 2).isText() ? itemOr(place, 2).text() : std::string();
  const std::string rubric = cRubrik.isText() ? cRubrik.text() : layout::rubricOf(oObj);
  Value contentPos = itemOr(place, 0), contentSize = itemOr(place, 1);
  Pair cpos, csize;
  layout::pairOf(contentPos, cpos);
  layout::pairOf(contentSize, csize);

  Pair visible;
  if (layout::rubricOf(oObj) == "HAUPTMASKE" || rubric == "HAUPTMASKE")
    visible = layout::sizeOf(layout::memberOr(form, "HauptDialog"));
  else if (layout::hasMember(oParent, "drawingArea"))
    visible = layout::sizeOf(lang::objectGet(oParent, "drawingArea"));
  else
    visible = layout::sizeOf(oParent);

  const bool okH = csize.a > visible.a;
  bool okV = csize.b > visible.b;
  if (!okH && !okV) return oParent;

  // The view dialog over the whole parent.
  const Value view = layout::borderlessArea(classes.view, oParent, {0, 0}, visible, rubric + "-DIALOG", nColorBG);
  layout::registerElement(form, rubric + "-DIALOG", view);

  const Pair cell = cellOf(aSchrift);
  const double nH = cell.b;
  auto setContentWidth = [&](double w) {
    csize.a = w;
    if (contentSize.isArray()) contentSize.arr().items[0] = layout::num(w);
  };

  if (csize.b > visible.b - (okH ? nH : 0) && options.find("NUR-H") == std::string::npos) {
    okV = true;
    const bool pda = forms::QxProjekt_Touch("MODUS").isText() && forms::QxProjekt_Touch("MODUS").text() == "PDA";
    const double width = pda ? nH * 2.7 : nH;
    const Value bar = layout::newPart(pda ? classes.touchBar : classes.bar, oParent, {visible.a - width, 0}, {width, visible.b});
    layout::putMember(bar, "cRubrik", Value(rubric + "-VSCROLL"));
    layout::setSize(view, visible.a - width, visible.b);
    setContentWidth(csize.a - width);
    const double gesamt = std::trunc(csize.b / nH + 0.5);
    double maxScroll = gesamt - std::trunc(visible.b / nH);
    if (maxScroll < 2) maxScroll = 2;
    tie(bar, oObj, view, aSchrift, 2, gesamt, maxScroll, GetParameterWertVon(options, "SCROLL-V_MOVEFUNCTION="));
    attach(bar, oObj, true, maxScroll, form, rubric + "-VSCROLL");
    scrollEntry.arr().items[1] = bar;
  }

  if (csize.a > visible.a - (okV ? nH : 0) && options.find("NUR-V") == std::string::npos) {
    const double nB = cell.a;
    layout::setSize(view, okV ? visible.a - nH : visible.a, visible.b - nH);
    const Pair viewSize = layout::sizeOf(view);
    layout::setPos(view, 0, nH);
    cpos.b -= nH;
    if (contentPos.isArray()) contentPos.arr().items[1] = layout::num(cpos.b);
    const Value bar = layout::newPart(classes.bar, oParent, {0, 0}, {viewSize.a, nH});
    layout::putMember(bar, "cRubrik", Value(rubric + "-HSCROLL"));
    const double gesamt = std::trunc(csize.a / nB + 1);
    const double maxScroll = gesamt - std::trunc(viewSize.a / nB);
    tie(bar, oObj, view, aSchrift, 1, gesamt, maxScroll, GetParameterWertVon(options, "SCROLL-H_MOVEFUNCTION="));
    attach(bar, oObj, false, maxScroll, form, rubric + "-HSCROLL");
    scrollEntry.arr().items[2] = bar;
  }

  if (!itemOr(scrollEntry, 1).isNil() || !itemOr(scrollEntry, 2).isNil()) {
    const Value list = layout::memberOr(form, "aAutoScrollObjekte");
    if (list.isArray()) list.arr().items.push_back(scrollEntry);
  }
  return view;
}

void Projekt_SetScrollSize(bool okVertikal, const Value& oScroll, double nPos) {
  const Pair cell = cellOf(layout::memberOr(oScroll, "aSchrift"));
  const Pair content = layout::sizeOf(layout::memberOr(oScroll, "oDialogBereich"));
  const Pair view = layout::sizeOf(layout::memberOr(oScroll, "oDialogSicht"));
  double gesamt, maxScroll;
  if (okVertikal) {
    gesamt = std::trunc(content.b / cell.b + 0.5);
    maxScroll = gesamt - std::trunc(view.b / cell.b);
  } else {
    gesamt = std::trunc(content.a / cell.a + 1);
    maxScroll = gesamt - std::trunc(view.a / cell.a);
  }
  layout::putMember(oScroll, "nGesamt", layout::num(gesamt));
  layout::putMember(oScroll, "nMaxScroll", layout::num(maxScroll));
  layout::call(oScroll, "setRange", {layout::pair(1, maxScroll)});
  layout::call(oScroll, "setData", {layout::num(nPos)});
}

void Projekt_LoadPaintObjekte(const Value& oObj, const Value& aPaint) {
  if (!aPaint.isArray() || !oObj.isObject()) return;
  const std::vector<Value> children = layout::childrenOf(oObj);
  const Value own = layout::memberOr(oObj, "aPaint");
  // The list's own element stands as nil: naming itself in its own list
  // would keep the element alive for good.
  if (own.isArray() && !own.arr().items.empty())
    aPaint.arr().items.push_back(own.sameReference(aPaint) ? Value() : oObj);
  for (const Value& c : children) Projekt_LoadPaintObjekte(c, aPaint);
}

int Projekt_ScrollDialog_VERTICAL(double nZeile, const Value& oScroll, bool okSetBalken, double nScrollBefehl) {
  const Value content = layout::memberOr(oScroll, "oDialogBereich");
  const Value view = layout::memberOr(oScroll, "oDialogSicht");
  const Pair pos = layout::posOf(content), size = layout::sizeOf(content);
  const Pair viewSize = layout::sizeOf(view);
  const double nH = cellOf(layout::memberOr(oScroll, "aSchrift")).b;
  if (nH <= 0) return 0;
  const double maxSicht = std::trunc(viewSize.b / nH);
  const double current = number(layout::call(oScroll, "getData"));
  const double maxScroll = number(layout::memberOr(oScroll, "nMaxScroll"));
  const double step = maxSicht > 5 ? maxSicht - 1 : maxSicht;

  if (nScrollBefehl == 3 || nScrollBefehl == kPageUp) {
    setKeyCode(kKeyUp);
    gui::GuiThread::current().clearKeyboard();
    nZeile = current - step;
  } else if (nScrollBefehl == 4 || nScrollBefehl == kPageDown) {
    setKeyCode(kKeyDown);
    gui::GuiThread::current().clearKeyboard();
    nZeile = current + step;
  } else if (nScrollBefehl == 6) {
    refreshObjects(content);
    gui::GuiThread::current().clearKeyboard();
    return 0;
  }

  if (nZeile <= 1) nZeile = 1;
  if (nZeile > maxScroll) nZeile = maxScroll;
  const double hidden = size.b - viewSize.b;
  double offset = hidden - (nZeile - 1) * nH;
  if (offset < nH) offset = 0;
  if (offset >= hidden) {
    offset = hidden;
    nZeile = 1;
  }
  double y = -offset;
  if (nZeile == 1)
    y = viewSize.b - size.b;
  else if (nZeile == maxScroll)
    y = 0;
  layout::setPos(content, pos.a, y);

  if (okSetBalken) layout::call(oScroll, "setData", {layout::num(nZeile)});
  if (nScrollBefehl != 5) repaint(oScroll, content);
  const std::string move = moveFunction(oScroll);
  if (!move.empty()) lang::eval(move + "(" + numberText(nZeile) + ")");
  return 0;
}

int Projekt_ScrollDialog_HORIZONTAL(double nSpalte, const Value& oScroll, bool okSetBalken, double nScrollBefehl) {
  const Value content = layout::memberOr(oScroll, "oDialogBereich");
  const double y = layout::posOf(content).b;
  const double nB = cellOf(layout::memberOr(oScroll, "aSchrift")).a;
  layout::setPos(content, -(nSpalte - 1) * nB, y);
  if (okSetBalken) layout::call(oScroll, "setData", {layout::num(nSpalte)});
  if (nScrollBefehl != 5) repaint(oScroll, content);
  const std::string move = moveFunction(oScroll);
  if (!move.empty()) lang::eval(move);
  return 0;
}

QX_FUNCTION(Projekt_AutoScroll) { return Projekt_AutoScroll(args[0], args[1], args[2], args[3], args[4], args[5]); }

QX_FUNCTION(Projekt_SetScrollSize) {
  Projekt_SetScrollSize(args[0].isTrue(), args[1], args[2].isNumber() ? args[2].asDouble() : 1);
  return Value();
}

QX_FUNCTION(Projekt_LoadPaintObjekte) {
  Projekt_LoadPaintObjekte(args[0], args[1]);
  return Value();
}

QX_FUNCTION(Projekt_ScrollDialog_VERTICAL) {
  return Value(Projekt_ScrollDialog_VERTICAL(number(args[0]), args[1], args[2].isTrue(), number(args[3])));
}

QX_FUNCTION(Projekt_ScrollDialog_HORIZONTAL) {
  return Value(Projekt_ScrollDialog_HORIZONTAL(number(args[0]), args[1], args[2].isTrue(), number(args[3])));
}

}  // namespace qx
