/*
 * Arranges the elements of an area in successive passes over one vector of items; the rows are
 * lists of pointers into it, so each pass sees the positions left by the one before. Wrapping and
 * stacking come first because the fitted height depends on the stack. Horizontal alignment
 * follows, then the vertical, line-up or grid step, which may override it. Guide lines come last,
 * since they depend on the area's final position. Within the area, y grows upward from the bottom
 * edge.
 */
#include "basics/masken/layout/arrange.h"

#include <algorithm>
#include <string>
#include <vector>

#include "basics/function/helpers/param.h"
#include "basics/masken/layout/guides.h"
#include "basics/masken/layout/objects.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx {

using lang::Value;
using layout::Pair;

namespace {

// An element being arranged, with its place as the part stored it.
struct Item {
  Value o;
  double x = 0, y = 0, w = 0, h = 0;
  void moveTo(double nx, double ny) {
    // The position is taken back from the part, so later sums build on what was stored, not on
    // what was asked: if 33.33 is kept as 33, the next element is placed from 33.
    const Pair p = layout::setPos(o, nx, ny);
    x = p.a;
    y = p.b;
  }
  void refresh() {
    if (layout::hasMethod(o, "refresh")) layout::call(o, "refresh");
  }
};
using Row = std::vector<Item*>;

struct Options {
  std::string text;  // with the blank appended
  Pair raster;
  double links = 0, oben = 0, unten = 0;

  // A plain substring search: "/ORDNE=2" also matches "/ORDNE=2B". The appended blank lets "/H "
  // match at the end of the text, while "/H=50" does not match it.
  bool has(std::string_view flag) const { return text.find(flag) != std::string::npos; }
  std::string value(std::string_view key) const { return GetParameterWertVon(text, key); }
  double cells(std::string_view key, double cell) const { return layout::val(value(key)) * cell; }
};

// The cell: /RASTER= evaluated, else the running form's aRaster.
Pair rasterOf(const Options& o) {
  Pair r;
  const std::string expr = o.value("/RASTER=");
  if (!expr.empty() && layout::pairOf(lang::eval(expr), r)) return r;
  layout::pairOf(layout::memberOr(layout::runningForm(), "aRaster"), r);
  return r;
}

// Step 8: horizontal alignment of one row (the first of /H , /H=, /M , /R ).
void alignRow(const Options& opt, const Row& row, double W) {
  if (row.empty()) return;
  const double n = static_cast<double>(row.size());
  double sumW = 0;
  for (const Item* it : row) sumW += it->w;
  const Item* last = row.back();
  if (opt.has("/H ")) {
    const double gap = (W - sumW) / (n + 1);
    // Without width to spare the row keeps its places from the first pass.
    if (gap <= 0) return;
    double x = gap;
    for (Item* it : row) {
      it->moveTo(x, it->y);
      it->refresh();
      x = it->x + it->w + gap;
    }
  } else if (opt.has("/H=")) {
    const double fakt = layout::val(opt.value("/H=")) / 100;
    const double free = W - sumW;
    // One element has no gap: it is centred.
    const double gap = row.size() > 1 ? free * fakt / (n - 1) : 0;
    // Widths 40 and 60 in 200 with /H=50 leave 100 free: 50 goes into the gap and 25 to either
    // side, so x becomes 25 and 115.
    double x = row.size() > 1 ? free * (1 - fakt) / 2 : free / 2;
    for (Item* it : row) {
      it->moveTo(x, it->y);
      it->refresh();
      x = it->x + it->w + gap;
    }
  } else if (opt.has("/M ")) {
    const double free = W - (last->x + last->w);
    double sumB = free * 0.5, plus = 0;
    // Several elements are spread as well as centred. Two of width 50 in 200 leave 100 free: plus
    // is 17.5 and sumB 32.5, so the shifts are 50 and 67.5, asking for x 50 and 117.5.
    if (row.size() > 1) {
      plus = sumB * 0.7 / n;
      sumB = sumB * 0.3 + plus;
    }
    double k = 1;
    for (Item* it : row) {
      it->moveTo(it->x + sumB + plus * k, it->y);
      it->refresh();
      ++k;
    }
  } else if (opt.has("/R ")) {
    // Keeps the /LINKS= margin free at the right edge too.
    const double shift = W - (last->x + last->w) - opt.links;
    for (Item* it : row) {
      it->moveTo(it->x + shift, it->y);
      it->refresh();
    }
  }
}

// Step 11: the rows as a grid.
void grid(const Options& opt, const std::vector<Row>& rows, double W, double H) {
  // Needs at least one row. Columns are counted and measured on the first row, and the first
  // element of a row gives that row's height.
  const double nRows = static_cast<double>(rows.size());
  const double nCols = static_cast<double>(rows.front().size());
  double ges = 0;
  for (const Item* it : rows.front()) ges += it->w;
  double l = 1, o = 2;
  if (!opt.has("/ORDNE=2B")) {
    l = (W - ges) / (nCols + 1);
    ges = 0;
    for (const Row& r : rows) ges += r.front()->h;
    // Counting the first row's height twice makes the gaps smaller and leaves that much extra
    // space at the bottom.
    if (opt.has("/ORDNE=2-")) ges += rows.front().front()->h;
    o = (H - ges) / (nRows + 1);
  }
  // top and run are not read back from the items, so rounding does not add up. Two rows of 10 in
  // 100 have gaps of 26.67: the tops come to 63.33 and 26.67.
  double top = H;
  for (const Row& r : rows) {
    top -= o + r.front()->h;
    double run = 0;
    for (Item* it : r) {
      it->moveTo(run + l, top);
      run += l + it->w;
    }
  }
}

// Step 10: the outer elements of rows lined up with the single-element rows.
void lineUpWithSingles(const std::vector<Row>& rows) {
  double l = 1000, r = 0;
  for (const Row& row : rows) {
    if (row.size() != 1) continue;
    l = std::min(l, row.front()->x);
    r = std::max(r, row.front()->x + row.front()->w);
  }
  for (const Row& row : rows) {
    if (row.size() < 2) continue;
    // Elements between the first and last stay put. With a single from 0 to 90, a last element 40
    // wide goes to x 50.
    row.back()->moveTo(r - row.back()->w, row.back()->y);
    row.front()->moveTo(l, row.front()->y);
  }
}

// Step 12: a guide line re-placed from the area.
void replaceGuide(const Options& opt, std::string_view key, std::string_view down, const Value& area) {
  std::string name = opt.value(key);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) return;
  // Without its flag the guide gets a nil y instead of the area's.
  const Value y = opt.has(down) ? layout::num(layout::posOf(area).b) : Value();
  Projekt_SetSonstigesPos(name, area, y);
}

}  // namespace

bool Projekt_OrdneElementeNeu(const Value& oParent, std::string_view cPara, const Value& aChild,
                              Value* nAnzHorizontal) {
  Options opt;
  opt.text = std::string(cPara) + " ";
  const bool fix = opt.has("/FIX");
  const Pair size = layout::sizeOf(oParent);
  const double W = size.a, H = size.b;
  opt.raster = rasterOf(opt);
  opt.links = opt.cells("/LINKS=", opt.raster.a);
  opt.oben = opt.cells("/OBEN=", opt.raster.b);
  opt.unten = opt.cells("/UNTEN=", opt.raster.b);

  // The elements in the order given; other parts take no part.
  std::vector<Item> items;
  for (const Value& o : aChild.isArray() ? aChild.arr().items : layout::childrenOf(oParent)) {
    if (!layout::isElement(o)) continue;
    const Pair p = layout::posOf(o), s = layout::sizeOf(o);
    // The vector must be complete before rows are formed: growing it later could invalidate the
    // pointers they hold.
    items.push_back({o, p.a, p.b, s.a, s.b});
  }

  // First pass: rows from the left, wrapping where the next one does not fit.
  std::vector<Row> rows;
  const Item* prev = nullptr;
  for (Item& it : items) {
    const double px = prev ? prev->x : 0, pw = prev ? prev->w : 0;
    // The element needs the /LINKS= gap on both sides. With no gap, 100 beside 100 fits a width of
    // 200 exactly; one more pixel wraps. The very first element opens a row whatever its width.
    if (!rows.empty() && (fix || it.w + opt.links <= W - px - pw - opt.links)) {
      rows.back().push_back(&it);
      it.moveTo(px + pw + opt.links, it.y);
    } else {
      rows.push_back({&it});
      it.moveTo(opt.links, it.y);
    }
    prev = &it;
  }

  // Second pass: the rows stacked from the top, bottom-aligned.
  double hPos = H;
  for (const Row& row : rows) {
    double hMax = 0;
    for (const Item* it : row) hMax = std::max(hMax, it->h);
    hPos -= hMax + opt.oben;
    for (Item* it : row) it->moveTo(it->x, hPos);
  }
  if (!rows.empty() && nAnzHorizontal) *nAnzHorizontal = Value(static_cast<long long>(rows.front().size()));

  // The area's height fitted to the rows; the elements keep their distance
  // from its top edge.
  double diff = 0;
  if (!fix && !opt.has("/ORDNE=")) {
    // Adds one more /OBEN= gap below the last row. Height 100, gap 32 and rows 20 and 10 high give
    // hPos 6 and a new height of 126; diff is -26, so the rows rise from 48 and 6 to 74 and 32.
    const double newH = H - hPos + opt.oben;
    layout::setSize(oParent, W, newH);
    diff = H - newH;
  }
  if (opt.has("/DOWN")) {
    const Pair p = layout::posOf(oParent);
    // Raising the area by the height it lost holds its top edge: y 300 and height 100 become 380
    // and 20.
    layout::setPos(oParent, p.a, p.b + diff);
  }
  if (diff != 0)
    for (Item& it : items) it.moveTo(it.x, it.y - diff);

  for (const Row& row : rows) alignRow(opt, row, W);

  if (fix && !rows.empty()) {
    // /FIX never wraps, so the first row holds all the elements.
    for (Item* it : rows.front()) {
      double y = (H - it->h) * 0.5;
      if (opt.has("/O "))
        y = H - it->h - opt.oben;
      else if (opt.has("/U "))
        y = opt.unten;
      it->moveTo(it->x, y);
    }
  }

  if (opt.has("/ORDNE=1"))
    lineUpWithSingles(rows);
  else if (opt.has("/ORDNE=2") && !rows.empty())
    grid(opt, rows, W, H);

  replaceGuide(opt, "/SONS=", "/DOWN", oParent);
  replaceGuide(opt, "/SONS1=", "/1DOWN", oParent);
  replaceGuide(opt, "/SONS2=", "/2DOWN", oParent);
  return true;
}

QX_FUNCTION(Projekt_OrdneElementeNeu) {
  Value parent = args[0];
  if (!parent.isObject()) {
    Value self;
    lang::tryGetVariable("oSelf", self);
    parent = layout::parentOf(self);
  }
  const std::string para = args[1].isText() ? args[1].text() : std::string(" /M /OBEN=2");
  Value anz;
  const bool byRef = args.isByRef(3);
  // Preloaded with the caller's value, since the count is written only when a row was formed;
  // otherwise the write-back would replace it with nil.
  if (byRef) anz = args[3];
  Projekt_OrdneElementeNeu(parent, para, args[2], byRef ? &anz : nullptr);
  if (byRef) args.ref(3) = anz;
  return Value(true);
}

}  // namespace qx
