// Painted text with alignment and markup: Gra_PaintString.
//
//   "&expr"   (longer than 5 characters) the value of expr is painted
//   "a; b"    two lines sharing the box; "a; b; c" three
//   "Nm|txt"  the label Nm at the top left, in the form's "-1" font
//   "txt~sd"  the side text sd at the top right, in the "-1" font
//   options   /graO top, /graU bottom (else middle on the base line);
//             /graH centred, /graR right (else left)
#include <cmath>
#include <vector>

#include "basics/function/helpers/befehl.h"
#include "basics/masken/paint/gra.h"
#include "basics/masken/paint/gra_intern.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"

namespace qx {

using gra::at;
using gra::contains;
using gui::PresSpace;
using lang::Value;

namespace {

std::string before(const std::string& t, std::string_view sep) {
  std::size_t p = t.find(sep);
  return p == std::string::npos ? t : t.substr(0, p);
}
std::string after(const std::string& t, std::string_view sep) {
  std::size_t p = t.find(sep);
  return p == std::string::npos ? std::string() : t.substr(p + sep.size());
}
std::string rtrim(std::string t) {
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// An "&" text: the value of the expression after the "&".  A text that does
// not evaluate is painted as written; any other value in its display form.
std::string expressionText(const std::string& t) {
  Value v;
  if (!QxBefehlok(std::string_view(t).substr(1), &v)) return t;
  return gra::displayText(v);
}

Value currentFontNumber(const Value& form) {
  return form.isObject() && lang::isMemberVar(form, "nAktSchriftNr") ? lang::objectGet(form, "nAktSchriftNr") : Value();
}

bool sameValue(const Value& a, const Value& b) {
  if (a.isNumber() && b.isNumber()) return a.asDouble() == b.asDouble();
  if (a.isText() && b.isText()) return a.text() == b.text();
  return a.isNil() && b.isNil();
}

}  // namespace

Value Gra_PaintString(const Value& ps, const Value& geometry, const Value& values, const Value& font, int line,
                      const Value& formArg, const Value& fontNumberArg, const Value& styleArg) {
  PresSpace* s = gra::presSpaceOf(ps);
  gra::Geometry g;
  if (!s || !values.isArray() || !gra::readGeometry(geometry, g)) return Value();
  double px = g.x, py = g.y, H = g.h;
  std::string T = gra::displayText(at(values, 2));
  const Value A = gra::attributeArray(values);
  const Value form = formArg.isNil() ? gra::runningForm() : formArg;
  const Value current = currentFontNumber(form);
  const Value fontNumber = fontNumberArg.isNil() ? current : fontNumberArg;
  const double style = gra::numberOr(styleArg, 0);
  double cw = 0, ch = 0;
  gui::readPair(at(font, 2), cw, ch);

  if (line == 0) {
    if (at(values, 2).isText() && T.size() > 5 && T[0] == '&') T = expressionText(T);
    if (contains(T, "; ")) {
      // Each line works on the evaluated text; the expression runs once.
      Value lineValues = Value::array(values.arr().items);
      gra::put(lineValues, 2, Value(T));
      gra::put(lineValues, 4, A);
      const bool three = contains(after(T, "; "), "; ");
      static constexpr int kTwo[] = {1, 2}, kThree[] = {31, 32, 33};
      for (int sel : three ? std::vector<int>(kThree, kThree + 3) : std::vector<int>(kTwo, kTwo + 2))
        Gra_PaintString(ps, Value::array(geometry.arr().items), lineValues, font, sel, form, Value(), styleArg);
      return Value();
    }
  }
  const bool ownColour = at(values, 1).isNumber() && at(values, 1).asDouble() == 6;
  auto labelColour = [&] {
    if (!ownColour) s->setColor(gra::maskColourOrNone(Value(style == 1 ? 6 : 10)));
  };
  if (contains(T, "|")) {
    gra::put(A, 9, Value(0));
    gra::setAttributes(*s, PresSpace::kString, A);
    gra::setFont(ps, Value("-1"), form);
    labelColour();
    s->string(g.x + 0.5 * cw, g.y + H - 0.8 * ch, before(T, "|"));
    gra::setFont(ps, current, form);
    T = after(T, "|");
  }
  if (contains(T, "~") && T != "~") {
    gra::put(A, 9, Value(2));
    gra::setAttributes(*s, PresSpace::kString, A);
    gra::setFont(ps, Value("-1"), form);
    labelColour();
    s->string(g.w - 0.5 * cw, g.y + H - 0.8 * ch, after(T, "~"));
    gra::setFont(ps, current, form);
    T = rtrim(before(T, "~"));
  }
  switch (line) {
    case 1: T = before(T, "; "); py += 0.4 * H; H /= 2; break;
    case 2: T = after(T, "; "); H /= 2; break;
    case 31: T = before(T, "; "); py += H / 3 * 1.9; H /= 3; break;
    case 32: T = before(after(T, "; "), "; "); py += H / 3; H /= 3; break;
    case 33: T = after(after(T, "; "), "; "); H /= 3; break;
    default: break;
  }
  if (contains(g.options, "/graO")) {
    py += H - 0.8 * ch;
  } else if (contains(g.options, "/graU")) {
    py += 0.1 * ch;
  } else {
    gra::put(A, 10, Value(24));
    py += (H - ch) / 2 + 0.3 * ch;
  }
  if (contains(g.options, "/graH")) {
    gra::put(A, 9, Value(6));
    px = g.x + std::trunc(g.w / 2);
  } else if (contains(g.options, "/graR")) {
    gra::put(A, 9, Value(2));
    px = g.w > 2 * cw ? g.w - 0.5 * cw : g.w;
  } else {
    gra::put(A, 9, Value(0));
    if (g.w > 2 * cw) px += 0.5 * cw;
  }
  gra::setAttributes(*s, PresSpace::kString, A);
  if (!sameValue(fontNumber, current)) {
    gra::setFont(ps, fontNumber, form);
    s->string(px, py, T);
    gra::setFont(ps, current, form);
  } else {
    s->string(px, py, T);
  }
  return Value();
}

}  // namespace qx

QX_FUNCTION(Gra_PaintString) {
  return qx::Gra_PaintString(args[0], args[1], args[2], args[3], static_cast<int>(qx::gra::numberOr(args[4], 0)),
                             args[5], args[6], args[7]);
}
