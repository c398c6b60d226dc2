/*
 * Provides two scroll bars: a thin class over the GUI's own bar, and a touch bar put together from
 * four graphic statics, two arrow ends and two page areas between them. A click on a part
 * evaluates Scroll on the bar, which moves the position, lets setData compute the thumb boxes into
 * aZeigerPos, redraws the page areas and fires the Scroll slot. The page areas fetch their box
 * from the bar through oItemParent when they are drawn. The parts must be built before a range is
 * set, because the raster per position derives from their measured length.
 */
#include "basics/masken/elements/scrollbar.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "basics/masken/elements/control_util.h"
#include "platform/lang/backref.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"

namespace qx::elements {

namespace {

// Cuts towards zero, so -3.7 gives -3 where a floor would give -4.
double INT(double v) { return std::trunc(v); }

// The owner members both bars declare, in declaration order.
const MemberList& ownerMembers() {
  static const MemberList m = {{"nNr", Value(0)}, {"oBrowser", Value()}, {"Off", Value(false)},
                               {"oDialogBereich", Value()}, {"oDialogSicht", Value()}, {"aSchrift", Value()},
                               {"nGesamt", Value(0)}, {"nMaxScroll", Value(0)}, {"MoveFunction", Value("")},
                               {"LoadPaint", Value(false)}};
  return m;
}

void ownerMembers(auto& b) {
  rubricMember(b);
  declareVars(b, ownerMembers());
}

void resetOwnerMembers(lang::Object& o) {
  resetVars(o, ownerMembers());
  put(o, "cRubrik", Value(""));
}

double numberOr(const Value& v, double d) { return v.isNumber() ? v.asDouble() : d; }

// The highest position of a range; below 1 (or none) it counts as 1, so the
// per-position rasters never divide by zero.
double highest(const Value& range) { return std::max(1.0, numberOr(item(range, 2), 1)); }


void buildScrollbar() {
  lang::ClassBuilder<QxScrollbar> b("QxScrollbar");
  b.parent("GuiScrollBar");
  ownerMembers(b);
  b.method("init", [](QxScrollbar& s, lang::Args& a) {
    s.init(a);
    resetOwnerMembers(s);
    return s.self();
  });
  b.method("create", [](QxScrollbar& s, lang::Args& a) {
    // The bar starts with the single position 1 until a real range is set.
    s.setRange(1, 1);
    s.create(a);
    return s.self();
  });
  // The browser holds its bars (oVScroll, oHScroll) and the form holds the
  // browser: a bar names its browser weakly.
  lang::declareBackReference(b.build(), "oBrowser");
}

void buildTouch() {
  lang::ClassBuilder<QxScrollbarTouch> b("QxScrollbarTouch");
  b.parent("GuiStatic");
  ownerMembers(b);
  b.var("Range", Value::array({Value(1), Value(100)}))
      .var("lVertikal")
      .var("oPB1")
      .var("oPB2")
      .var("oZeiger")
      .var("oPGUP")
      .var("oPGDN")
      .var("nSkalaDOT")
      .var("nSkalaDOTRaster")
      .var("nDOTRaster", Value(0))
      .var("nDOTRasterPos", Value(0))
      .var("aSize")
      .var("aZeigerPos", Value::array({Value(), Value()}))
      .var("nZeile", Value(0))
      .var("cSetPara")
      .var("nAddZeile", Value(3));
  b.method("init", [](QxScrollbarTouch& s, lang::Args& a) {
    s.init(a);
    resetOwnerMembers(s);
    // The arrays are made anew for each bar, because scroll writes into the first entry of Range.
    put(s, "Range", Value::array({Value(1), Value(100)}));
    put(s, "nDOTRaster", Value(0));
    put(s, "nDOTRasterPos", Value(0));
    // The size comes from the fourth argument. If it is no array here, create may still supply it,
    // and failing that buildParts takes it from the rectangle of the bar.
    put(s, "aSize", a[3]);
    put(s, "aZeigerPos", Value::array({Value(), Value()}));
    put(s, "nZeile", Value(0));
    put(s, "nAddZeile", Value(3));
    return s.self();
  });
  b.method("create", [](QxScrollbarTouch& s, lang::Args& a) {
    s.create(a);
    if (a[3].isArray()) put(s, "aSize", a[3]);
    // The parts are laid out from the rectangle of the bar, so the bar itself must be created
    // first.
    s.buildParts();
    return s.self();
  });
  b.method("SetData", [](QxScrollbarTouch& s, lang::Args& a) {
    s.setData(a[0]);
    return s.self();
  });
  b.method("SetRange", [](QxScrollbarTouch& s, lang::Args& a) {
    s.setRange(a[0], a[1]);
    return s.self();
  });
  b.method("ReFresh", [](QxScrollbarTouch& s, lang::Args&) {
    s.refreshPages();
    return s.self();
  });
  b.method("GetData", [](QxScrollbarTouch& s, lang::Args&) { return s.getData(); });
  b.method("Scroll", [](QxScrollbarTouch& s, lang::Args& a) {
    s.scroll(a[0], a[1]);
    return s.self();
  });
  b.build();
}

// The quoted lines of the generated sections.
const char* const kThumbUp =
    "GraBox = if(valtype(oGra:oItemParent)=\"O\".and.oGra:oItemParent:aZeigerPos[1]<>nil,"
    "{10,2,oGra:oItemParent:aZeigerPos[1]},nil)";
// The type check matters because the parts are created before buildParts gives them oItemParent. A
// nil entry in aZeigerPos means that this half shows no thumb.
const char* const kThumbDown =
    "GraBox = if(valtype(oGra:oItemParent)=\"O\".and.oGra:oItemParent:aZeigerPos[2]<>nil,"
    "{10,2,oGra:oItemParent:aZeigerPos[2]},nil)";

Value section(std::initializer_list<std::string> lines) {
  Value s = Value::newArray();
  for (const std::string& l : lines) s.arr().items.emplace_back(l);
  return s;
}

// Writes the sizes as text into the line: "0", "16" and "/D+" give {{0,0},{0,16},"/D+"}.
std::string posLine(const std::string& x, const std::string& y, const char* flags) {
  return "PosSize     = {{0,0},{" + x + "," + y + "},\"" + flags + "\"}";
}

}  // namespace

const lang::ClassDef& qxScrollbarClass() {
  static ElementClass c(buildScrollbar);
  return c.get("QxScrollbar");
}
const lang::ClassDef& qxScrollbarTouchClass() {
  static ElementClass c(buildTouch);
  return c.get("QxScrollbarTouch");
}

// The class functions answer from the start; the first call builds the class
// (which registers the class function proper under the same name).
QX_FUNCTION(QxScrollbar) { return qxScrollbarClass().classObject(); }
QX_FUNCTION(QxScrollbarTouch) { return qxScrollbarTouchClass().classObject(); }

// Computes the thumb, 15 long, for a scale of length S split at its middle M into two page areas;
// r is the length of one position, R the highest position and n the current one. Each box is
// relative to its own half, and a half without a box keeps its empty value. Near the middle both
// halves get a piece.
ThumbBoxes touchThumb(bool vertical, double S, double r, double R, double n) {
  R = std::max(1.0, R);
  const double M = S / 2;
  ThumbBoxes t;
  if (vertical) {
    // Vertically p falls as n grows. With S 200, R 10 and r 20, position 1 gives p = 200 and the
    // upper box at 200 - 100 - 15 = 85. Position 6 gives p = 100, in the middle zone, and position
    // 10 gives p = 20 with the lower box at 5.
    const double p = n < 2 ? S : r * (R - (n - 1));
    if (M - 15 < p && p < M + 15) {
      double d = INT(p - M);
      // Exactly on the middle the upper piece would have no height; 1 keeps it drawable.
      if (d == 0) d = 1;
      t.up = posSizeValue(0, 0, 0, d, "/D");
      t.down = posSizeValue(0, M - (15 - d), 0, 15, "/D");
    } else if (p > S) {
      t.up = posSizeValue(0, S - M - 15, 0, 15, "/D");
    } else if (p > M) {
      t.up = posSizeValue(0, p - M - 15, 0, 15, "/D");
    } else {
      t.down = posSizeValue(0, p - 15, 0, 15, "/D");
    }
  } else {
    // Horizontally p grows with n, from 0 at position 1.
    const double p = r * (n - 1);
    if (M - 15 < p && p < M + 15) {
      double d = INT(p - M);
      if (d <= 0) d = 1;
      // The two pieces add up to 15. With M 100 and p 110, d is 10: the first half draws 5 from 95
      // up to its end at 100, and the second half draws 10 from its start.
      t.up = posSizeValue(M - (15 - d), 0, 15 - d, 0, "/D");
      t.down = posSizeValue(0, 0, d, 0, "/D");
    } else if (p > S - 15) {
      // Stops the thumb at the end of the second half. With S 200 and p 190 it stays at 85, where
      // p - M would be 90 and reach 5 beyond the end.
      t.down = posSizeValue(M - 15, 0, 15, 0, "/D");
    } else if (p > M) {
      t.down = posSizeValue(p - M, 0, 15, 0, "/D");
    } else {
      t.up = posSizeValue(p, 0, 15, 0, "/D");
    }
  }
  return t;
}

// Returns the sections in the order first arrow, page up, page down, last arrow, which buildParts
// relies on when it assigns the members. A square bar counts as horizontal.
std::vector<Value> touchPartSections(double w, double h) {
  const std::string obj = "OBJEKT      = \"GRASTATIC\"";
  const std::string frame = "GraRahmen   = 1";
  if (h > w) {
    // The arrows are squares of the bar's width and the page areas share the rest. The second one
    // takes the odd unit: width 20 and height 201 leave 161, split into 80 and 81, so the four
    // parts fill the height exactly.
    const double t = h - 2 * w, t1 = INT(t / 2), t2 = t - t1;
    const std::string W = numText(w);
    return {
        section({"OBEN", obj, posLine("0", W, "/D/O/L"), frame, "GraPfeil    = {1,14}",
                 "GraClick    = oO:oItemParent:Scroll(1,-1)"}),
        section({"PGUP", obj, posLine("0", numText(t1), "/D++"), kThumbUp, "GraBox = {7,1}",
                 "*GraStringAt = {7,\"Bild\",{{0,0},{4,0},\"/graV/graL\"},nil,nil,nil,nil,nil,{0,-2}}",
                 "*GraPfeil = {7,13,{{0,0},{1,0},\"/V/R\"}}", "GraDBLClick = oO:oItemParent:Scroll(65572)",
                 "GraClick    = oO:oItemParent:Scroll(3)"}),
        section({"PGDN", obj, posLine("0", numText(t2), "/D++"), kThumbDown, "GraBox = {7,1}",
                 "GraDBLClick = oO:oItemParent:Scroll(65571)", "GraClick    = oO:oItemParent:Scroll(4)"}),
        section({"UNTEN", obj, posLine("0", W, "/D+"), frame, "GraPfeil    = {1,13}",
                 "GraClick    = oO:oItemParent:Scroll(2,1)"}),
    };
  }
  // Here the page clicks carry a step of 25, while the vertical ones pass only a command number
  // and leave the position to the receiver of the Scroll slot. The double click step of 10000 is
  // meant to overshoot: scroll limits it to the ends of the range.
  const double t = w - 2 * h, t1 = INT(t / 2), t2 = t - t1;
  const std::string H = numText(h);
  return {
      section({"OBEN", obj, posLine(H, "0", "/D/O/L"), frame, "GraPfeil    = {1,12}",
               "GraClick    = oO:oItemParent:Scroll(1,-10)"}),
      section({"PGUP", obj, posLine(numText(t1), "0", "/D<"), kThumbUp, "GraBox = {7,1}",
               "GraDBLClick = oO:oItemParent:Scroll(,-10000)", "GraClick    = oO:oItemParent:Scroll(3,-25)"}),
      section({"PGDN", obj, posLine(numText(t2), "0", "/D<"), kThumbDown, "GraBox = {7,1}",
               "GraDBLClick = oO:oItemParent:Scroll(,10000)", "GraClick    = oO:oItemParent:Scroll(4,+25)"}),
      section({"UNTEN", obj, posLine(H, "0", "/D<"), frame, "GraPfeil    = {1,11}",
               "GraClick    = oO:oItemParent:Scroll(2,+10)"}),
  };
}

void QxScrollbarTouch::buildParts() {
  gui::Rect r = rect();
  const double w = r.w, h = r.h;
  // This must be the same comparison as in touchPartSections, or the thumb would be computed for
  // the wrong direction.
  put(*this, "lVertikal", Value(h > w));
  if (!get(*this, "aSize").isArray()) put(*this, "aSize", Value::array({Value(w), Value(h)}));
  Value form = runningForm();
  if (!form.isObject())
    lang::raiseError(lang::kGenArg, "QxScrollbarTouch braucht ein laufendes Projekt (oProjekt)", "QxScrollbarTouch:create");
  static const char* const members[] = {"oPB1", "oPGUP", "oPGDN", "oPB2"};
  Value previous;
  std::vector<Value> sections = touchPartSections(w, h);
  for (std::size_t i = 0; i < sections.size(); ++i) {
    // The sections are made one at a time, so that each call can be given the part made just
    // before it.
    Value made = call(form, "createObjekte", {Value::array({sections[i]}), Value(1), self(), previous});
    previous = item(made, 1);
    put(*this, members[i], previous);
  }
  auto length = [&](const char* name) {
    Value sz = callIfAny(get(*this, name), "currentSize");
    return numberOr(item(sz, h > w ? 2 : 1), 0);
  };
  // The scale is the measured length of the two page areas without the arrows, since the thumb
  // moves only there.
  put(*this, "nSkalaDOT", num(length("oPGDN") + length("oPGUP")));
  for (const char* name : {"oPB1", "oPB2", "oPGDN", "oPGUP"}) {
    Value part = get(*this, name);
    // The bar holds its parts: each names the bar weakly.
    if (part.isObject()) {
      // The weak reference is declared before the member is set, so the part does not hold the bar
      // that holds it.
      if (const lang::ClassDef* c = part.object()->classDef()) lang::declareBackReference(*c, "oItemParent");
      lang::objectSet(part, "oItemParent", self());
    }
  }
}

// A range that is no array keeps the previous one, and both rasters are then computed from the
// highest position. For a dotMaxSize of 500, a width of 100 and 10 positions, nDOTRaster is 400 /
// 10 = 40. The position goes back to 1, which must come last because the thumb needs the new
// raster.
void QxScrollbarTouch::setRange(const Value& range, const Value& dotMaxSize) {
  const double maxSize = numberOr(dotMaxSize, 0);
  if (range.isArray()) put(*this, "Range", range);
  const double R = highest(get(*this, "Range"));
  put(*this, "nSkalaDOTRaster", num(numberOr(get(*this, "nSkalaDOT"), 0) / R));
  if (maxSize > 0) put(*this, "nDOTRaster", num((maxSize - numberOr(item(get(*this, "aSize"), 1), 0)) / R));
  setData(Value(1));
}

void QxScrollbarTouch::setData(const Value& arg) {
  const Value range = get(*this, "Range");
  const double R = highest(range);
  // Nil means the stored position: scroll uses this to redraw after it has set nZeile itself. The
  // result is held between 1 and the highest position, and anything below 2 becomes 1.
  double n = numberOr(arg.isNil() ? get(*this, "nZeile") : arg, 0);
  n = n < 2 ? 1 : (n > R ? R : n);
  put(*this, "nZeile", num(n));
  ThumbBoxes t = touchThumb(get(*this, "lVertikal").isTrue(), numberOr(get(*this, "nSkalaDOT"), 0),
                            numberOr(get(*this, "nSkalaDOTRaster"), 0), R, n);
  put(*this, "aZeigerPos", Value::array({t.up, t.down}));
  refreshPages();
}

Value QxScrollbarTouch::getData() {
  const Value z = get(*this, "nZeile");
  const double n = numberOr(z, 0);
  // Reading the position also updates the offset in dots, which is zero or negative: with a raster
  // of 40, position 4 gives -120.
  put(*this, "nDOTRasterPos", num(n <= 1 ? 0.0 : numberOr(get(*this, "nDOTRaster"), 0) * (n - 1) * -1));
  return z;
}

void QxScrollbarTouch::scroll(const Value& command, const Value& add) {
  const Value nTastatur = command.isNil() ? Value(0) : command;
  const double nAdd = numberOr(add, 0);
  Value range = get(*this, "Range");
  if (nAdd != 0 && range.isArray() && range.arr().items.size() >= 2) {
    const double R = highest(range);
    // The step counts from the first entry of Range. With {50, 100} a step of 25 gives 75, and one
    // of -10000 ends at 1.
    double base = numberOr(range.arr().items[0], 1) + nAdd;
    base = base < 1 ? 1 : (base > R ? R : base);
    range.arr().items[0] = num(base);
    put(*this, "nZeile", num(base));
    setData(Value());
  }
  // Called for its side effect, so that nDOTRasterPos is up to date before the receiver of the
  // Scroll slot runs.
  getData();
  // The receiver gets the pair {position, command}. Without a step the position is the unchanged
  // first entry of Range, and a command left out arrives as 0.
  fire(gui::Slot::Scroll, Value::array({item(range, 1), nTastatur}), Value());
}

void QxScrollbarTouch::refreshPages() {
  // Only the page areas draw the thumb, so the arrows need no refresh.
  for (const char* name : {"oPGUP", "oPGDN"}) callIfAny(get(*this, name), "ReFresh");
}

}  // namespace qx::elements
