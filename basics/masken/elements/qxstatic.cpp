// The macro static QxStatic (see qxstatic.h).
#include "basics/masken/elements/qxstatic.h"

#include <optional>
#include <string>

#include "basics/masken/elements/element.h"
#include "basics/masken/forms/farben.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"

namespace qx::elements {

using lang::Args;
using lang::Value;

namespace {

#define QXSTATIC_MEMBERS                                                                                  \
  "nNr", "cMacro", "cMacroFarbe", "cMacroFarbeSchrift", "cMacroSchrift", "cRubrik", "currdata", "nFocusRand", \
      "ReFreshAttribute", "nPosObjektOben", "nPosObjektUnten", "aPaint", "cSetPosSize", "aSetPosSizeAlt",     \
      "nInverse", "aClick"

// The colour code of the browser's cursor row (entry 6 of the mask colour table).
constexpr int kCursorRowColour = 6;

// Height of the static's parent (its currentSize), 0 without one.
int parentHeight(gui::Part& p) {
  gui::PartRef parent = p.parent();
  return parent ? parent->rect().h : 0;
}

// The starting point of the position rule: a placement request preset by the
// builder becomes it (and is consumed); else the current place.
Box startingPoint(gui::Part& p) {
  gui::Rect now = p.rect();
  Box box{double(now.x), double(now.y), double(now.w), double(now.h)};
  Value alt = p.var("aSetPosSizeAlt");
  if (!alt.isArray()) return box;
  auto& items = alt.arr().items;
  if (items.size() < 3 || !items[2].isText() || items[2].text().find("NEW") == std::string::npos) return box;
  Value pos = items[0], size = items[1];
  double x, y, w, h;
  if (!gui::readPair(pos, x, y) || !gui::readPair(size, w, h)) return box;
  if (items.size() >= 5 && items[3].isNumber() && items[4].isNumber()) {
    // Span from the left edge of one sibling to the right edge of another.
    gui::PartRef parent = p.parent();
    std::vector<gui::PartRef> children = parent ? parent->childList() : std::vector<gui::PartRef>{};
    long long left = items[3].asInt(), right = items[4].asInt();
    long long n = static_cast<long long>(children.size());
    if (left >= 1 && left <= n && right >= 1 && right <= n) {
      gui::Rect l = children[left - 1]->rect(), r = children[right - 1]->rect();
      x = l.x;
      w = r.x + r.w - x;
      pos.arr().items[0] = Value(x);
      size.arr().items[0] = Value(w);
    }
  }
  if (items[2].text().find("OBEN") != std::string::npos) {
    y = parentHeight(p) - y;
    pos.arr().items[1] = Value(y);
  }
  items.clear();
  return {x, y, w, h};
}

void build() {
  lang::ClassBuilder<QxStatic> b("QxStatic", "QXELEMENTS");
  b.parent("GuiStatic");
  declareMembers(b, {QXSTATIC_MEMBERS});
  b.method("init", [](QxStatic& s, Args& a) {
    s.init(a);
    setDefaults(s, {QXSTATIC_MEMBERS});
    return s.self();
  });
  b.method("create", [](QxStatic& s, Args& a) {
    s.create(a);
    return s.self();
  });
  b.method("ReFresh", [](QxStatic& s, Args& a) {
    s.refresh(a[1]);
    return s.self();
  });
  finishClass(b);
}

}  // namespace

const lang::ClassDef& qxStaticClass() {
  static ElementClass c(build);
  return c.get("QxStatic");
}

void QxStatic::keepCaption(Value v) {
  std::lock_guard lock(mutex);
  caption_ = std::move(v);
}

void QxStatic::refresh(const Value& okGraNichtDarstellen) {
  // Each expression member is read once where its step uses it: a look-up
  // by name scans the member table, and a refresh runs for every element.
  // 1. Caption value.
  // The texts are viewed in place, not copied.
  auto exprOf = [this](std::string_view name) {
    Value v = var(name);
    return v.isText() ? v : Value("");
  };
  const Value macro = exprOf("cMacro");
  // The caption and colour expressions see the static as oQxStatic (its
  // cargo tells cells of a grid what they stand for).
  std::optional<ElementBinding> binding;
  if (!macro.text().empty() || !exprOf("cMacroFarbe").text().empty()) binding.emplace("oQxStatic", self());
  Value caption = macro.text().empty() ? Value("") : lang::eval(macro.text());

  // 2. Position rule.
  if (const Value rule = exprOf("cSetPosSize"); !rule.text().empty()) {
    if (rule.text().find("/V-LINIE") != std::string::npos) {
      gui::Rect r = rect();
      if (parent()) setPosAndSize(r.x, 0, r.w, parentHeight(*this));
      setVar("cSetPosSize", Value(""));
    } else {
      applyPositionRule(*this, true, startingPoint);
    }
  }

  // 3. Colour value, with the static bound as oQxStatic for the expressions.
  Value colour;
  if (const Value farbe = exprOf("cMacroFarbe"); !farbe.text().empty()) {
    colour = backgroundColour(lang::eval(farbe.text()), true, *this, "FARBE");
  }

  // 4. With a paint list the painter shows caption and colours.
  if (hasPaintList(*this)) {
    keepCaption(caption);
    if (visibleFlag() && status() == 1) paintList(*this, okGraNichtDarstellen.isTrue() ? 9 : 1, colour);
    return;
  }

  // 5. Colours, font and caption of the window.
  if (!colour.isNil()) refreshColorBG(*this, colour);
  if (const Value schriftFarbe = exprOf("cMacroFarbeSchrift"); !schriftFarbe.text().empty()) {
    Value v = lang::eval(schriftFarbe.text());
    std::optional<long> fg = formColour(v, *this, "FARBE-SCHRIFT");
    if (fg) {
      // An inverted static keeps the cursor row's colour.
      const long cursorRow = forms::maskColourTable()[kCursorRowColour - 1];
      const Value current = colorFG();
      bool keep = current.isNumber() && current.asInt() == cursorRow;
      if (keep) {
        const Value inverse = var("nInverse");
        keep = inverse.isNumber() && inverse.asDouble() == 1;
      }
      if (!keep) refreshColorFG(*this, Value(static_cast<long long>(*fg)));
    }
  }
  if (const Value schrift = exprOf("cMacroSchrift"); !schrift.text().empty())
    applyFont(*this, lang::eval(schrift.text()));
  if (caption.isText()) {
    refreshCaption(*this, Value(textutil::rtrim(caption.text())));
  } else if (caption.isNumber()) {
    refreshCaption(*this, caption);
    std::string rubrik = memberText(*this, "cRubrik");
    if (rubrik.find("F7") == std::string::npos && rubrik.find("F8") == std::string::npos) {
      // Shown or hidden only when it changes (a refresh pass reaches every
      // element).
      const bool shown = caption.asDouble() != 0;
      if (shown != visibleFlag()) shown ? show() : hide();
    }
  }
}

}  // namespace qx::elements

// The class function: builds the class on first use (see QxDialog).
QX_FUNCTION(QxStatic) { return qx::elements::qxStaticClass().classObject(); }
