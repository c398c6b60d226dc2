/*
 * Painting is split in two here: a refresh turns the value expressions of a drawing list into
 * paint data, and a draw callback later puts that data on a presentation space. Both halves meet
 * in the entry arrays of aGraPaint, where the refresh fills slots 3 to 6 and the painter reads
 * them. The list's first element is the gate between them: it is negative before the first
 * refresh, during a recomputation and while the element is collapsed, and the painter then does
 * nothing. The class is registered on first use, and its init hooks the painter to the GUI's draw
 * slot.
 */
#include "basics/masken/elements/grastatic.h"

#include <algorithm>
#include <cmath>

#include "basics/masken/elements/control_util.h"
#include "platform/lang/backref.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"

namespace qx::elements {

namespace {

double INT(double v) { return std::trunc(v); }
// Gives d for anything that is no number, so a short or malformed entry counts as 0 in the
// geometry below.
double numOr(const Value& v, double d = 0) { return v.isNumber() ? v.asDouble() : d; }

void build() {
  lang::ClassBuilder<QxGraStatic> b("QxGraStatic");
  b.parent("GuiStatic");
  rubricMember(b);
  declareMembers(b, {"nNr", "cMacro", "cMacroFarbe", "cMacroFarbeSchrift", "cMacroSchrift", "currdata",
                     "ReFreshAttribute", "nPosObjektOben", "nPosObjektUnten"});
  b.var("aGraPaint");
  declareMembers(b, {"aPaint", "nInverse", "aClick"});
  b.var("nFarbe", Value(6)).var("aPos").var("aSize").var("aSchrift");
  declareMembers(b, {"oProjekt", "cSetPosSize", "aSetPosSizeAlt"});
  b.var("lPush", Value(false)).var("oItemParent");
  b.method("init", [](QxGraStatic& g, lang::Args& a) {
    g.init(a);
    setDefaults(g, {"nNr", "cMacro", "cMacroFarbe", "cMacroFarbeSchrift", "cMacroSchrift", "currdata",
                    "ReFreshAttribute", "nPosObjektOben", "nPosObjektUnten", "aPaint", "nInverse", "aClick",
                    "cSetPosSize", "aSetPosSizeAlt"});
    put(g, "cRubrik", Value(""));
    // Paint state -1 keeps draw silent until the first ReFresh has filled the list.
    put(g, "aGraPaint", Value::array({Value(-1)}));
    put(g, "nFarbe", Value(6));
    for (const char* n : {"aPos", "aSize", "aSchrift", "oItemParent"}) put(g, n, Value());
    put(g, "oProjekt", runningForm());
    put(g, "lPush", Value(false));
    {
      std::lock_guard lock(g.mutex);
      g.drawMode = 1;
    }
    // The block reaches the painter by method name; Draw paints only when its first argument
    // really is a presentation space.
    g.setSlot(gui::Slot::Draw, lang::eval("{|oPS, aInfo, oSelf| oSelf:Draw(oPS, aInfo)}"));
    return g.self();
  });
  b.method("create", [](QxGraStatic& g, lang::Args& a) {
    g.create(a);
    return g.self();
  });
  b.method("ReFresh", [](QxGraStatic& g, lang::Args&) { return g.reFresh() ? g.self() : Value(); });
  b.method("Draw", [](QxGraStatic& g, lang::Args& a) {
    if (auto* ps = dynamic_cast<gui::PresSpace*>(a[0].isObject() ? a[0].object().get() : nullptr)) g.draw(*ps);
    return g.self();
  });
  lang::declareBackReference(b.build(), "oProjekt");  // the form: an owner, held weakly
}

// The character cell of the form's current font.
Value formCell(const Value& form) { return item(callIfAny(form, "Schrift"), 2); }

// A font value as a font-table number: numbers stay, anything else goes
// through the form's Schrift, which gives the number by reference.
Value fontNumber(const Value& form, const Value& font, const Value& current) {
  if (font.isNumber()) return font;
  if (!form.isObject()) return current;
  // Schrift gets this local copy by reference (slot mask 1) and may overwrite it with the number,
  // so the caller's value stays as it was. If no number comes back, the current font is kept.
  Value slot = font;
  Value* slots[1] = {&slot};
  lang::Args a(slots, 1, 1);
  lang::objectCall(form, "Schrift", a);
  return slot.isNumber() ? slot : current;
}

}  // namespace

const lang::ClassDef& qxGraStaticClass() {
  static ElementClass c(build);
  return c.get("QxGraStatic");
}
QX_FUNCTION(QxGraStatic) { return qxGraStaticClass().classObject(); }

// As draw reads it: an outer line of width 1 in colour 10, an inner line of width 2 in colour 7
// and a face in colour 6.
Value standardFrame() { return Value::array({Value(1), Value(10), Value(2), Value(7), Value(6)}); }

namespace {

// An item's place inside the element in pixels: the position language's
// reduced form, which the element builders register by name (they stand on
// the elements, so the elements reach it only that way).
Value posSizeGra(const Value& element, const Value& pos, const Value& cell, const Value& form) {
  return lang::callFunction("Projekt_PosSizeGra", {element, pos, Value(), cell, form});
}

Value entryItem(const Value& e, std::size_t n) { return item(e, n); }
// Counts n from 1, so n must not be 0. A shorter array grows first, which lets an entry be written
// as just {kind, expression} and gain its other slots in the refresh.
void setItem(Value& e, std::size_t n, Value v) {
  auto& it = e.arr().items;
  if (it.size() < n) it.resize(n);
  it[n - 1] = std::move(v);
}

// The text value of a text entry: its paint data, with a leading "&" of a
// text longer than five characters evaluated.
Value textData(const Value& v) {
  // The length includes the "&": "&cVar" has five characters and is painted as it stands, while
  // "&cText" has six and paints the value of cText.
  if (v.isText() && v.text().size() > 5 && v.text()[0] == '&') return evalText(v.text().substr(1));
  return v;
}

}  // namespace

// Recomputes the whole list in place. Since slot 1 stays negative from the start of the entry loop
// to its end, an early exit leaves nothing half computed to be painted.
bool QxGraStatic::reFresh() {
  const Value me = self();
  if (std::string m = textMember(*this, "cMacro"); !m.empty()) evalText(m);
  // Read after cMacro, so a size set by that macro already counts in this pass.
  gui::Rect r = rect();
  double width = r.w, height = r.h;
  const Value form = get(*this, "oProjekt");
  Value font = memberOf(form, "nAktSchriftNr");
  Value colour(6);
  ElementBinding gra("oGra", me);
  // Bound only when a colour macro exists, but then it lives to the end of the method, so the font
  // macro, the position rule and the entry expressions see oQxStatic too.
  std::optional<ElementBinding> qxStatic;
  if (std::string t = textMember(*this, "cMacroFarbe"); !t.empty()) {
    qxStatic.emplace("oQxStatic", me);
    colour = evalText(t);
  }
  if (std::string t = textMember(*this, "cMacroFarbeSchrift"); !t.empty()) {
    if (!qxStatic) qxStatic.emplace("oQxStatic", me);
    // The result is dropped; this text runs only for its side effects.
    evalText(t);
  }
  if (std::string t = textMember(*this, "cMacroSchrift"); !t.empty()) font = evalText(t);
  // The core rule: a number gives back the base.  The entries are laid out
  // in the size from before the rule ran.
  applyPositionRule(*this, false);

  Value list = get(*this, "aGraPaint");
  if (!list.isArray() || list.arr().items.empty()) {
    list = Value::array({Value(-1)});
    // A new array must be stored in the member; an existing list is changed in place and needs no
    // put.
    put(*this, "aGraPaint", list);
  }
  const double state = numOr(list.arr().items[0]);
  if (state >= 0) {
    list.arr().items[0] = Value(-1);
  } else if (state < -1) {
    // Reverses the collapse mark: state -4 gives k = 3, the one-based index of the hide entry. The
    // range check guards against a list that was replaced in the meantime.
    const std::size_t k = static_cast<std::size_t>(-state - 1);
    if (k >= 2 && k <= list.arr().items.size()) {
      Value e = list.arr().items[k - 1];
      Value cond = evalText(textutil::trim(entryItem(e, 2).isText() ? entryItem(e, 2).text() : std::string()));
      double w, h;
      if (cond.isLogical() && !cond.logical() && gui::readPair(entryItem(e, 7), w, h)) {
        setSize(w, h);
        width = w;
        height = h;
      }
    }
  }
  const Value cell = formCell(form);
  for (std::size_t i = 2; i <= list.arr().items.size(); ++i) {
    Value e = list.arr().items[i - 1];
    if (!e.isArray()) continue;
    const Value expr = entryItem(e, 2);
    const Value v = expr.isText() ? evalText(expr.text()) : Value();
    // Slots 4 to 6 go back to the element's own colour, full area and font on each pass, so an
    // override from an earlier value does not linger.
    setItem(e, 4, colour);
    setItem(e, 5, Value::array({Value::array({Value(0), Value(0)}), Value::array({num(width), num(height)}), Value("")}));
    setItem(e, 6, font);
    if (v.isArray()) {
      const Value c = item(v, 1);
      // A colour of 0 means the element's colour. A frame array has a line width in this place,
      // which does no harm because draw takes frame colours from the paint data.
      if (c.isNumber() && c.asDouble() != 0) setItem(e, 4, c);
      const Value pos = item(v, 3);
      if (v.arr().items.size() >= 3 && pos.isArray()) {
        Value conv = posSizeGra(me, pos, cell, form);
        setItem(e, 5, Value::array({item(conv, 1), item(conv, 2), item(pos, 3).isText() ? item(pos, 3) : Value("")}));
      } else if (v.arr().items.size() >= 3 && pos.isText()) {
        Value letters = entryItem(e, 5);  // the whole element, with these letters
        setItem(letters, 3, pos);
      }
    }
    // An empty value skips the switch, so slot 3 keeps what it held before.
    if (!v.empty()) {
      const long long kind = entryItem(e, 1).asInt();
      switch (kind) {
        case 1: {
          // A text value is either the text itself or {colour, text, position, font}; a font that
          // is no number is resolved through the form.
          Value data = v;
          if (!v.isText()) {
            data = item(v, 2);
            if (v.isArray() && v.arr().items.size() >= 4 && !item(v, 4).isNil())
              setItem(e, 6, fontNumber(form, item(v, 4), font));
          }
          setItem(e, 3, textData(data));
          break;
        }
        case 2: {
          setItem(e, 3, v);
          const double w = numOr(item(v, 2));
          // Insets that keep a thick line inside the rectangle. For {0, 0}, {100, 20} and width 4,
          // lo is 2 and hi is 1, giving the corners {2, 1} and {98, 17}; width 0 gives {0, 0} and
          // {99, 19}.
          double lo = std::max(0.0, INT(w / 2)), hi = std::max(0.0, INT(w / 2 + 0.5) - 1);
          double x, y, bw, bh;
          Value rc = entryItem(e, 5);
          gui::readPair(item(rc, 1), x, y);
          gui::readPair(item(rc, 2), bw, bh);
          if (y < 0) y = 0;
          setItem(e, 5, Value::array({Value::array({num(x + lo), num(y + hi)}),
                                      Value::array({num(x + bw - hi - 1), num(y + bh - lo - 1)})}));
          // Taken as it is, so a 0 here replaces the element's colour that was set above.
          setItem(e, 4, item(v, 1));
          break;
        }
        case 8:
          setItem(e, 3, v.isNumber() ? standardFrame() : v);
          break;
        case 9:
          setItem(e, 3, item(v, 2));
          break;
        case 5:
          setItem(e, 3, item(v, 2));
          // Without a position of its own the mark gets a default one, converted to pixels like
          // the others.
          if (!v.isArray() || v.arr().items.size() < 3 || item(v, 3).isNil()) {
            Value conv = posSizeGra(me, lang::eval("{{0, 0}, {1, 0.7}, '/V/H'}"), cell, form);
            setItem(e, 5, Value::array({item(conv, 1), item(conv, 2), Value("/V/H")}));
          }
          break;
        case -1:
          if (v.isTrue()) {
            setSize(1, 1);
            // A hide entry at index 3 stores -4, which tells the next refresh where to look.
            // Entries after it are not evaluated in this pass.
            list.arr().items[0] = Value(-static_cast<long long>(i + 1));
            for (std::size_t j = 2; j <= list.arr().items.size(); ++j)
              if (list.arr().items[j - 1].isArray()) setItem(list.arr().items[j - 1], 4, Value(-1));
            return false;
          }
          break;
        case 6:
          setItem(e, 3, v);
          setItem(e, 4, item(v, 1));
          break;
        default:
          break;
      }
    }
  }
  // The gate opens before invalidate, since a paint that still found a negative state would show
  // nothing.
  list.arr().items[0] = Value(0);
  invalidate();
  return true;
}

namespace {

// The line and area attributes of the presentation space from the drawing's
// attribute set (slot 1 colour, slot 3 line width).
void applyLine(gui::PresSpace& ps, const Value& attr) {
  ps.setAttr(gui::PresSpace::kLine, Value::array({item(attr, 1), item(attr, 3)}));
}
void applyArea(gui::PresSpace& ps, const Value& attr) {
  ps.setAttr(gui::PresSpace::kArea, Value::array({item(attr, 1)}));
}

}  // namespace

void QxGraStatic::draw(gui::PresSpace& ps) {
  const Value list = get(*this, "aGraPaint");
  if (!list.isArray() || list.arr().items.empty() || numOr(list.arr().items[0]) < 0) return;
  const Value form = get(*this, "oProjekt");
  const std::string rubric = this->rubric();
  Value attr = Value::newArray(12);
  const Value initialWidth = item(attr, 3);
  // The face colour of the latest frame carries over to the entries after it, so a frame must
  // stand before the texts on it.
  double face = 0;
  const bool pushed = get(*this, "lPush").isTrue();
  auto colour = [&](const Value& number) { return colourOf(number, rubric, "GRA"); };
  auto setSlot = [&](std::size_t n, Value v) { attr.arr().items[n - 1] = std::move(v); };
  // A copy of the list, so that functions called while painting may resize aGraPaint without
  // invalidating the reference e.
  const std::vector<Value> entries = list.arr().items;
  for (std::size_t i = 2; i <= entries.size(); ++i) {
    const Value& e = entries[i - 1];
    const Value data = item(e, 3), number = item(e, 4), rc = item(e, 5);
    if (data.isNil() || (number.isNumber() && number.asDouble() == -1)) continue;
    double X = 0, Y = 0, W = 0, H = 0;
    gui::readPair(item(rc, 1), X, Y);
    gui::readPair(item(rc, 2), W, H);
    const long long kind = item(e, 1).asInt();
    // Frames come before the common colour lookup because their colours lie in the paint data, not
    // in slot 4.
    if (kind == 8) {
      const double w1 = numOr(item(data, 1)), w2 = numOr(item(data, 3)), c3 = numOr(item(data, 5));
      const Value c1 = colour(item(data, 2)), c2 = w2 > 0 ? colour(item(data, 4)) : Value();
      if (c1.isNil() || (w2 > 0 && c2.isNil())) continue;
      setSlot(3, num(w1));
      applyLine(ps, attr);
      ps.setColor(static_cast<long>(c1.asInt()));
      // In a 100 x 20 element the standard frame gives the boxes (1, 1) to (99, 19) and (2, 2) to
      // (98, 18), then the face from (3, 3) to (96, 16).
      ps.box(w1, w1, W - w1, H - w1, 1);
      if (w2 > 0) {
        setSlot(3, num(w2));
        applyLine(ps, attr);
        ps.setColor(static_cast<long>(c2.asInt()));
        ps.box(2, 2, W - w2, H - w2, 1);
      }
      // A running click overrides the frame's own face; a frame without one leaves the earlier
      // face in force.
      face = pushed ? 7 : (c3 > 0 ? c3 : face);
      if (face > 0) {
        if (Value f = colour(num(face)); !f.isNil()) {
          ps.setColor(static_cast<long>(f.asInt()));
          ps.box(3, 3, W - 4, H - 4, 2);
        }
      }
      setSlot(3, initialWidth);
      applyLine(ps, attr);
      continue;
    }
    const double n = numOr(number);
    // Text in colour 1 would vanish on a face of colour 1, so there colours 1 and 10 become 6.
    const Value c = colour(face == 1 && kind == 1 && (n == 10 || n == 1) ? Value(6) : number);
    if (c.isNil()) continue;
    switch (kind) {
      case 1: {
        setSlot(1, c);
        callNeighbour("Projekt_GraSetFont", {ps.shared_from_this(), item(e, 6), form});
        Value entry = callIfAny(form, "Schrift", {item(e, 6)});
        // The attribute set carries the colour code chosen above, while the entry's own number is
        // passed along unchanged.
        callNeighbour("Gra_PaintString",
                           {ps.shared_from_this(), rc, Value::array({number, data, Value(), attr}), entry, Value(0),
                            form, item(e, 6), num(face)});
        break;
      }
      case 2: {
        // After a refresh with a value the rectangle holds the two corners.
        const double x2 = W, y2 = H;
        if (numOr(item(data, 2)) == 0) {
          setSlot(1, c);
          ps.setColor(static_cast<long>(c.asInt()));
          ps.box(X, Y, x2, y2, 2);
        } else {
          setSlot(3, item(data, 2));
          applyLine(ps, attr);
          // Must follow applyLine, which sends slot 1 of the attribute set, and that may still
          // hold an earlier entry's colour.
          ps.setColor(static_cast<long>(c.asInt()));
          ps.box(X, Y, x2, y2, 1);
          setSlot(3, initialWidth);
        }
        break;
      }
      case 9:
        setSlot(1, c);
        applyArea(ps, attr);
        callNeighbour("Gra_Pfeil", {ps.shared_from_this(), data, rc, attr});
        break;
      case 5:
        setSlot(3, Value(4));
        setSlot(1, c);
        applyLine(ps, attr);
        // A true value draws two strokes meeting at (X + W / 2, Y); any other value draws the two
        // diagonals.
        if (data.isTrue()) {
          ps.line(X, Y + 0.35 * H, X + 0.5 * W, Y);
          ps.line(X + 0.5 * W, Y, X + W, Y + H);
        } else {
          ps.line(X, Y, X + W, Y + H);
          ps.line(X, Y + H, X + W, Y);
        }
        setSlot(3, initialWidth);
        applyLine(ps, attr);
        break;
      case 6: {
        const double w = numOr(item(data, 2));
        // For 40 x 30 and line width 4 the radius is 15 - 2 - 1 = 12, so the line's outer edge
        // ends at 14, one unit inside the rectangle.
        const double radius = std::min(W, H) / 2 - w / 2 - 1;
        setSlot(1, c);
        applyArea(ps, attr);
        ps.setColor(static_cast<long>(c.asInt()));
        if (w == 0) {
          applyArea(ps, attr);
        } else {
          setSlot(3, num(w));
          applyLine(ps, attr);
        }
        ps.arc(X + W / 2, Y + H / 2, radius);
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace qx::elements
