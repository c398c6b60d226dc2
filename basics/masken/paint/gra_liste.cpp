// Drawing lists: Gra_Def, ifGraOk, Gra_Del and the helpers the painters of
// this folder share (see gra.h for the entry record and the kinds).
#include <cstdio>

#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/literal.h"
#include "basics/masken/forms/farben.h"
#include "basics/masken/paint/gra.h"
#include "basics/masken/paint/gra_intern.h"
#include "platform/gui/part.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx {

using lang::Value;

namespace gra {

// ---- shared helpers -------------------------------------------------------------

gui::PresSpace* presSpaceOf(const Value& v) {
  return dynamic_cast<gui::PresSpace*>(v.isObject() ? v.object().get() : nullptr);
}

const Value& at(const Value& v, std::size_t i) {
  static const Value nil;
  if (!v.isArray() || i == 0 || i > v.arr().items.size()) return nil;
  return v.arr().items[i - 1];
}

void put(const Value& v, std::size_t i, Value x) {
  if (!v.isArray() || i == 0) return;
  auto& items = v.arr().items;
  if (items.size() < i) items.resize(i);
  items[i - 1] = std::move(x);
}

std::size_t lengthOf(const Value& v) { return v.isArray() ? v.arr().items.size() : 0; }

double numberOr(const Value& v, double dflt) { return v.isNumber() ? v.asDouble() : dflt; }

std::string textOr(const Value& v, std::string_view dflt) { return v.isText() ? v.text() : std::string(dflt); }

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool readGeometry(const Value& g, Geometry& out) {
  const Value& p = at(g, 1);
  const Value& s = at(g, 2);
  if (!at(p, 1).isNumber() || !at(p, 2).isNumber() || !at(s, 1).isNumber() || !at(s, 2).isNumber()) return false;
  out.x = at(p, 1).asDouble();
  out.y = at(p, 2).asDouble();
  out.w = at(s, 1).asDouble();
  out.h = at(s, 2).asDouble();
  out.options = textOr(at(g, 3));
  return true;
}

Value attributeArray(const Value& values) {
  Value a = at(values, 4);
  if (a.isArray() && !a.arr().items.empty()) {
    a.arr().items.resize(12);
    return a;
  }
  a = Value::newArray(12);
  if (values.isArray()) put(values, 4, a);
  return a;
}

void setAttributes(gui::PresSpace& s, gui::PresSpace::Family family, const Value& A) {
  switch (family) {
    case gui::PresSpace::kLine:
      s.setAttr(family, Value::array({at(A, 1), at(A, 3), at(A, 4)}));
      break;
    case gui::PresSpace::kMarker:
      s.setAttr(family, Value::array({at(A, 1), at(A, 5)}));
      break;
    case gui::PresSpace::kString:
      s.setAttr(family, Value::array({at(A, 1), Value(), at(A, 9).isNil() ? Value(0) : at(A, 9), at(A, 10)}));
      break;
    default:
      s.setAttr(family, Value::array({at(A, 1)}));
      break;
  }
}

Value runningForm() {
  Value form;
  lang::tryGetVariable("oProjekt", form);
  return form;
}

void setFont(const Value& ps, const Value& font, const Value& form) {
  // The form services select fonts; without them the space keeps its font.
  const lang::FunctionEntry* f = lang::findFunction("Projekt_GraSetFont");
  if (!f) return;
  lang::ArgList a{ps, font, form};
  lang::callEntry(*f, a.args());
}

std::string displayText(const Value& v) {
  if (v.isText()) return v.text();
  if (v.isNumber()) return lang::numberToTrimmedText(v);
  if (v.isLogical()) return v.logical() ? ".T." : ".F.";
  if (v.isDate()) return lang::transform(v, "");
  return Variable2Text(v);
}

long maskColourOrNone(const Value& number) {
  if (!number.isNumber()) return kNoColour;
  double d = number.asDouble();
  if (d < 1 || d > forms::kMaskColours || static_cast<double>(static_cast<int>(d)) != d) return kNoColour;
  return forms::maskColourTable()[static_cast<std::size_t>(d) - 1];
}

int kindOfKey(std::string_view key) {
  // In the order the keys are tested: a key begins with the kind's name.
  static constexpr struct {
    const char* name;
    int kind;
  } kKinds[] = {{"GRABOX", kBox},        {"GRALINE", kLine},           {"GRAXLINE", kXLine},
                {"GRAOK", kOk},          {"GRAARC", kArc},             {"GRAMARKER", kMarker},
                {"GRARAHMEN", kRahmen},  {"GRAPFEIL", kPfeil},         {"GRALASTPOSSIZE", kLastPosSize},
                {"GRAREFRESHCHILD", kRefreshChild}, {"GRASTRINGAT", kString}};
  for (const auto& k : kKinds)
    if (key.substr(0, std::string_view(k.name).size()) == k.name) return k.kind;
  return -1;
}

void maskError(std::string_view what, std::string_view commandText) {
  std::string line = "Maskenfehler: ";
  line += what;
  if (!commandText.empty()) {
    line += ": ";
    line += commandText;
  }
  QxError(line);
}

}  // namespace gra

// ---- Gra_Def ----------------------------------------------------------------------

namespace {

// The drawing list of an element, made (empty) when it has none.
Value drawingList(const Value& oGra) {
  Value list = lang::isMemberVar(oGra, "aPaint") ? lang::objectGet(oGra, "aPaint") : Value();
  if (!list.isArray()) {
    list = Value::newArray();
    lang::objectSet(oGra, "aPaint", list);
  }
  return list;
}

// Puts the element into the form paint registry, oProjekt:HauptDialog:aPaint.
void registerForRepaint(const Value& oGra) {
  Value form = gra::runningForm();
  if (!form.isObject() || !lang::isMemberVar(form, "HauptDialog")) return;
  Value main = lang::objectGet(form, "HauptDialog");
  if (!main.isObject()) return;
  Value registry = lang::isMemberVar(main, "aPaint") ? lang::objectGet(main, "aPaint") : Value();
  if (!registry.isArray()) {
    registry = Value::newArray();
    lang::objectSet(main, "aPaint", registry);
  }
  // The main window in its own registry stands as nil (Projekt_paint paints
  // it on the registry's owner): naming itself would keep it alive for good.
  registry.arr().items.push_back(main.sameReference(oGra) ? Value() : oGra);
}

// A repetition number as the runtime's default numeric text: ten wide.
std::string copyNumber(long long n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%10lld", n);
  return buf;
}

std::string replaceAll(std::string text, std::string_view what, std::string_view by) {
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + by.size()))
    text.replace(p, what.size(), by);
  return text;
}

// GRACOPY: {count or {count1, count2}, kind name, template}.
void expandCopy(const Value& oGra, const Value& commandText, const Value& target, const Value& font) {
  Value spec;
  const std::string text = gra::textOr(commandText);
  if (!QxBefehlok(text, &spec) || !spec.isArray() || gra::lengthOf(spec) < 3 || !gra::at(spec, 2).isText() ||
      !gra::at(spec, 3).isText() || !(gra::at(spec, 1).isNumber() || gra::at(spec, 1).isArray())) {
    gra::maskError("GRACOPY nicht auswertbar", text);
    return;
  }
  const std::string kind = lang::upperText(gra::at(spec, 2).text());
  const std::string templ = gra::at(spec, 3).text();
  const Value& count = gra::at(spec, 1);
  if (count.isNumber()) {
    const long long n = static_cast<long long>(count.asDouble());
    for (long long i = 1; i <= n; ++i)
      Gra_Def(oGra, kind, Value(replaceAll(templ, "GraNr", copyNumber(i))), target, font);
    return;
  }
  const long long n1 = static_cast<long long>(gra::numberOr(gra::at(count, 1), 0));
  const long long n2 = static_cast<long long>(gra::numberOr(gra::at(count, 2), 0));
  for (long long i = 1; i <= n1; ++i)
    for (long long j = 1; j <= n2; ++j) {
      std::string t = replaceAll(templ, "GraNr1", copyNumber(i));
      Gra_Def(oGra, kind, Value(replaceAll(t, "GraNr2", copyNumber(j))), target, font);
    }
}

// An element's own drawing list naming the element as its paint target
// (field 8) holds the element: when the element is destroyed (its form
// ends) the list lets go of it, and the field reads nil from then on (the
// painters take the list's owner for a nil target).
void releaseOwnTargets(gui::Part& part) {
  const Value self = part.self();
  if (!lang::isMemberVar(self, "aPaint")) return;
  const Value list = lang::objectGet(self, "aPaint");
  for (std::size_t i = 1; i <= gra::lengthOf(list); ++i) {
    const Value& entry = gra::at(list, i);
    if (gra::lengthOf(entry) >= 8 && gra::at(entry, 8).sameReference(self)) gra::put(entry, 8, Value());
  }
}

[[maybe_unused]] const bool ownTargetsReleased = (gui::addDestroyHook(&releaseOwnTargets), true);

}  // namespace

Value Gra_Def(const Value& oGra, std::string_view key, const Value& commandText, const Value& target,
              const Value& font) {
  if (!oGra.isObject()) return Value();
  const std::string upper = lang::upperText(key);
  if (upper.rfind("GRACOPY", 0) == 0) {
    expandCopy(oGra, commandText, target, font);
    return Value();
  }
  const int kind = gra::kindOfKey(upper);
  Value list = drawingList(oGra);
  if (list.arr().items.empty()) registerForRepaint(oGra);
  // A key that names no kind (GRAHIDE) leaves no entry.
  if (kind < 0) return Value();
  // A target that is the element itself is kept too, so that a command text
  // reads it; the element's destroy lets go of it (releaseOwnTargets).
  list.arr().items.push_back(
      Value::array({Value(kind), commandText, Value(), Value(), Value(), Value(), Value(), target, Value(), Value(0), font}));
  return Value();
}

// ---- ifGraOk ------------------------------------------------------------------------

std::string ifGraOk(const Value& value, std::string_view letters) {
  if (value.isNumber() && value.asDouble() == -1) return "";
  const bool textJ = value.isText() && !value.text().empty() && (value.text()[0] == 'J' || value.text()[0] == 'j');
  if (gra::contains(letters, "J") &&
      ((value.isLogical() && value.logical()) || (value.isNumber() && value.asDouble() == 0) || textJ))
    return "J";
  if (gra::contains(letters, "N") &&
      ((value.isLogical() && !value.logical()) || (value.isNumber() && value.asDouble() == 1) ||
       (value.isText() && !textJ)))
    return "N";
  return "";
}

// ---- Gra_Del ------------------------------------------------------------------------

Value Gra_Del(const Value& ps, const Value& colour, const Value& size) {
  gui::PresSpace* s = gra::presSpaceOf(ps);
  double w, h;
  if (!s || !gui::readPair(size, w, h)) return Value();
  s->setColor(colour.isNumber() ? static_cast<long>(colour.asInt()) : gra::kNoColour);
  s->box(0, 0, w, h, 2);
  return Value();
}

}  // namespace qx

QX_FUNCTION(Gra_Def) {
  return qx::Gra_Def(args[0], args[1].isText() ? args[1].text() : std::string(), args[2], args[3], args[4]);
}
QX_FUNCTION(ifGraOk) { return qx::Value(qx::ifGraOk(args[0], args[1].isText() ? args[1].text() : std::string())); }
QX_FUNCTION(Gra_Del) { return qx::Gra_Del(args[0], args[1], args[2]); }
