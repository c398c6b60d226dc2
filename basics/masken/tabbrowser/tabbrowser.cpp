// The class TabBrowser, its members, the layout (Start), the cell records
// (LoadStruktur), the first display (DisplayStruktur) and the functions a
// mask reaches by name: TabBrowser_Create, TabBrowser_Daten.
#include "basics/masken/tabbrowser/tabbrowser.h"

#include <cmath>
#include <mutex>

#include "basics/function/helpers/fehlerlog.h"
#include "basics/masken/forms/objekt.h"
#include "platform/gui/part.h"
#include "platform/lang/args.h"
#include "platform/lang/classes_deferred.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::tabbrowser {

namespace obj = forms::obj;

// ---- shared helpers --------------------------------------------------------------

double num(const Value& v, double otherwise) { return v.isNumber() ? v.asDouble() : otherwise; }
// Only a value that already holds a number counts; a text such as "5" gives the fallback.
int inum(const Value& v, int otherwise) { return v.isNumber() ? static_cast<int>(v.asInt()) : otherwise; }
Value arr(std::initializer_list<Value> v) { return Value::array(std::vector<Value>(v)); }
std::size_t len(const Value& v) { return obj::len(v); }
Value at(const Value& a, std::size_t i) { return obj::at(a, i); }

// Copies nested arrays at every depth, so changing the copy leaves the source alone. Anything that
// is not an array, an object for example, is handed on as it is.
Value copyOf(const Value& v) {
  if (!v.isArray()) return v;
  std::vector<Value> items;
  for (const Value& x : v.arr().items) items.push_back(copyOf(x));
  return Value::array(std::move(items));
}

// Write access counted from 1: a missing entry is created by filling up with nil, and a value that
// is not an array is replaced by an empty one. i must be at least 1, since i - 1 is the index. Use
// the reference before the same array grows again, because growth can move the items.
Value& slot(Value& a, std::size_t i) {
  if (!a.isArray()) a = Value::newArray();
  while (a.arr().items.size() < i) a.arr().items.emplace_back();
  return a.arr().items[i - 1];
}

// The check comes before the casts: a negative row or column would turn into a huge std::size_t.
Value cell(TabBrowser& t, int r, int c) {
  if (r < 1 || c < 1) return Value();
  return at(at(t.aStruktur, static_cast<std::size_t>(r)), static_cast<std::size_t>(c));
}
// Counts records, not row groups: 10 groups of 2 rows give 20.
int rowCount(TabBrowser& t) { return static_cast<int>(len(t.aStruktur)); }
int columnCount(TabBrowser& t) { return static_cast<int>(len(t.aSpalten)); }
// Shares ownership with the existing holders, so the grid must already be held by a shared_ptr.
Value grid(TabBrowser& t) { return Value(std::static_pointer_cast<lang::Object>(t.shared_from_this())); }

void maskFault(TabBrowser& t, const std::string& what) {
  QxError("Maskenfehler: Zellentabelle " + (t.cRubrik.isText() ? t.cRubrik.text() : std::string()) + ": " + what);
}

namespace {

// A plain search, case-sensitive and without regard to where an option ends: "/P" is also found
// inside a longer option that begins with it.
bool has(const Value& text, std::string_view part) {
  return text.isText() && text.text().find(part) != std::string::npos;
}

// The position of the mask section of that name (upper-cased names compared
// exactly), 0 when the mask has none.
int sectionNr(const Value& aProjINI, const Value& name) {
  if (!name.isText()) return 0;
  // With duplicate section names the first one wins. Only the mask's name is trimmed and
  // upper-cased, so the name searched for must arrive in capitals.
  for (std::size_t i = 1; i <= len(aProjINI); ++i) {
    const Value n = at(at(aProjINI, i), 1);
    if (n.isText() && lang::upperAscii(textutil::trim(n.text())) == name.text()) return static_cast<int>(i);
  }
  return 0;
}

Value pair(double a, double b) { return arr({Value(a), Value(b)}); }

// Both sizes are set to 0 first, so a value that is no window part yields 0 x 0 instead of leaving
// the caller's old numbers.
void sizeOf(const Value& part, double& w, double& h) {
  w = h = 0;
  if (gui::PartRef p = gui::partOf(part)) {
    const gui::Rect r = p->rect();
    w = r.w;
    h = r.h;
  }
}

// Adds the first upto entries, or the whole array without a limit: {5, 0, 3} up to 2 gives 5.
// Start uses the total, LoadStruktur the part down to one row group.
double sum(const Value& a, std::size_t upto = SIZE_MAX) {
  double s = 0;
  for (std::size_t i = 1; i <= len(a) && i <= upto; ++i) s += num(at(a, i));
  return s;
}

// Repeats the entries of a from its start until it has n entries.
void replicate(Value& a, std::size_t n) {
  if (!a.isArray() || a.arr().items.empty()) return;
  // The pattern is copied before the array grows, so the repeat length stays fixed: {5, 0} filled
  // up to 5 entries becomes 5, 0, 5, 0, 5. An array that is already longer is not cut.
  const std::vector<Value> set = a.arr().items;
  for (std::size_t i = 0; a.arr().items.size() < n; ++i) a.arr().items.push_back(copyOf(set[i % set.size()]));
}

}  // namespace

// ---- the class -------------------------------------------------------------------

void TabBrowser::init() {
  // Puts the members listed here back to their defaults. TabBrowser_Create runs it first and fills
  // in the project, mask and font afterwards; the other way round those values would be lost.
  aStruktur = Value::newArray();
  cRubrik = aProjINI = nNr = oDialog = oTabBrowser = Value();
  nZeilen = Value(10);
  aSpalten = Value::newArray();
  // Seven columns of 10 character widths each, until the mask sets its own.
  for (int i = 0; i < 7; ++i) aSpalten.arr().items.emplace_back(10);
  nSpaltenAbstand = Value(1);
  nZeilenAbstand = Value(1);
  nZeilenAbstandGruppe = Value(0);
  nRand = Value(0);
  nZeilenGruppe = Value(1);
  aSchrift = Value();
  nKopfZeilen = Value(0);
  aPosSize = Value();
  aDaten = Value::newArray();
  aUpdate = Value::newArray();
  cFunctionLoad = cFunctionStart = cFunctionBefehl = cFunctionCaption = cFunctionFarbe = Value();
  cFunctionSetCursor = Value("");
  oParent = Value();
  DeAktiv = Value(false);
  BefehleAktiv = Value(true);
  aAktCursorPosition = arr({Value(1), Value(1)});
  nStopZeile = nStopSpalte = Value(0);
  oCursor = Value();
  aCursorLast = arr({Value(), Value(), Value(), Value(), Value(false)});
  nCursorGroesse = Value(0);
  cCursor = Value("CURSOR");
  LinienDeaktiv = Value(false);
  // A section name for now; Start replaces it by the section's position in the mask.
  cElement = Value("ELEMENT");
  aElementNr = Value::newArray();
  OhneAufteilung = Value(false);
  nHoehe = Value(1);
  aHoehe = Value::newArray();
  aSpaltePosSize = Value::newArray();
  aSperren = Value::newArray();
  aPlusAbstand = Value::newArray();
  nurPaint = Value(false);
  Value running;
  oProjekt = lang::tryGetVariable("oProjekt", running) ? running : Value();
  nVariableBreite = Value(0);
}

// The pointer does not own the grid: the Value passed in, or another holder, must outlive its use.
// An object of another class gives nullptr, like a value that is no object.
TabBrowser* gridOf(const Value& v) {
  if (!v.isObject()) return nullptr;
  return dynamic_cast<TabBrowser*>(v.object().get());
}

namespace {

// The three build on each other in this order: Start works out column places and the grid's size,
// LoadStruktur turns them into one record per cell, and DisplayStruktur creates the elements from
// the records and shows data and cursor.
Value Start(TabBrowser& t, const Value& cPosSize, const Value& oObj, const Value& oParentArg);
Value LoadStruktur(TabBrowser& t);
void DisplayStruktur(TabBrowser& t);

// Passes the whole argument list on, so each lambda below decides for itself what a missing
// argument means.
template <class F>
void method(lang::ClassBuilder<TabBrowser>& b, const char* name, F f) {
  b.method(name, [f](TabBrowser& t, lang::Args& a) -> Value { return f(t, a); });
}

// Registers members and methods under their C++ names, which are the names masks use; renaming a
// member here therefore breaks masks. oDialog, oParent and oProjekt are read through get() and so
// are entered as properties instead of plain members.
void declareClass() {
  lang::ClassBuilder<TabBrowser> b("TabBrowser");
#define M(n) b.member(#n, &TabBrowser::n);
  M(aStruktur) M(cRubrik) M(aProjINI) M(nNr) M(oTabBrowser) M(nZeilen) M(aSpalten) M(nSpaltenAbstand)
  M(nZeilenAbstand) M(nZeilenAbstandGruppe) M(nRand) M(nZeilenGruppe) M(aSchrift) M(nKopfZeilen) M(aPosSize)
  M(aDaten) M(aUpdate) M(cFunctionLoad) M(cFunctionStart) M(cFunctionBefehl) M(cFunctionCaption)
  M(cFunctionFarbe) M(cFunctionSetCursor) M(DeAktiv) M(BefehleAktiv) M(aAktCursorPosition)
  M(nStopZeile) M(nStopSpalte) M(oCursor) M(aCursorLast) M(nCursorGroesse) M(cCursor) M(LinienDeaktiv)
  M(cElement) M(aElementNr) M(OhneAufteilung) M(nHoehe) M(aHoehe) M(aSpaltePosSize) M(aSperren) M(aPlusAbstand)
  M(nurPaint) M(nVariableBreite)
#undef M
#define B(n) \
  b.property(#n, [](TabBrowser& t) { return t.n.get(); }, [](TabBrowser& t, const Value& v) { t.n = v; });
  B(oDialog) B(oParent) B(oProjekt)
#undef B
  method(b, "init", [](TabBrowser& t, lang::Args&) {
    t.init();
    return grid(t);
  });
  method(b, "Start", [](TabBrowser& t, lang::Args& a) { return Start(t, a[0], a[1], a[2]); });
  method(b, "LoadStruktur", [](TabBrowser& t, lang::Args&) { return LoadStruktur(t); });
  method(b, "DisplayStruktur", [](TabBrowser& t, lang::Args&) {
    DisplayStruktur(t);
    return grid(t);
  });
  // A missing first argument counts as true, a missing second one as false.
  method(b, "DisplayDaten", [](TabBrowser& t, lang::Args& a) {
    DisplayDaten(t, a[0].isNil() || a[0].isTrue(), a[1].isTrue());
    return Value();
  });
  method(b, "DisplayDatenOhneAufteilung", [](TabBrowser& t, lang::Args&) {
    DisplayDatenOhneAufteilung(t, false);
    return Value();
  });
  method(b, "DisplayDatenNurPaint", [](TabBrowser& t, lang::Args&) {
    DisplayDatenOhneAufteilung(t, true);
    return Value();
  });
  method(b, "DisplayDatenCelle", [](TabBrowser& t, lang::Args& a) {
    DisplayDatenCelle(t, a[0]);
    return Value();
  });
  method(b, "ResetCursor", [](TabBrowser& t, lang::Args&) {
    ResetCursor(t);
    return Value();
  });
  method(b, "SetCursor", [](TabBrowser& t, lang::Args&) { return Value(SetCursor(t)); });
  method(b, "Steuerung", [](TabBrowser& t, lang::Args& a) {
    return Value(CursorNavigation(t, a[0].isNumber() ? a[0].asInt() : 0, Value(), false, Value()));
  });
  // Works on the grid given as argument, not on the one it is called on. The block holds that
  // value, so the grid lives at least as long as the block. When run, it expects one array
  // {number, flag}; if the value is no grid it returns nil.
  method(b, "_CursorNavigation", [](TabBrowser&, lang::Args& a) {
    const Value oBr = a[0];
    return Value(lang::makeBlock([oBr](lang::Args& ba) -> Value {
      TabBrowser* g = gridOf(oBr);
      if (!g) return Value();
      const Value p = ba[0];
      return Value(CursorNavigation(*g, at(p, 1).isNumber() ? at(p, 1).asInt() : 0, Value(0), at(p, 2).isTrue(),
                                    Value()));
    }));
  });
  method(b, "CursorNavigation", [](TabBrowser& t, lang::Args& a) {
    return Value(CursorNavigation(t, a[0].isNumber() ? a[0].asInt() : 0, a[1], a[2].isTrue(), a[3]));
  });
  method(b, "CursorNavigationNachOben",
         [](TabBrowser& t, lang::Args& a) { return Value(CursorNavigationNachOben(t, inum(a[0]))); });
  method(b, "CursorNavigationNachUnten",
         [](TabBrowser& t, lang::Args& a) { return Value(CursorNavigationNachUnten(t, inum(a[0]))); });
  method(b, "ErsterAktiverGruppenElement",
         [](TabBrowser& t, lang::Args&) { return Value(ErsterAktiverGruppenElement(t)); });
  method(b, "CursorErmitteln", [](TabBrowser& t, lang::Args&) { return Value(CursorErmitteln(t)); });
  method(b, "lbDblClick", [](TabBrowser& t, lang::Args& a) {
    return lbDblClick(t, a[0].isNumber() ? a[0].asInt() : 13, a[1], a[2]);
  });
  // Without arguments it reports on the cell the cursor is at.
  method(b, "Info", [](TabBrowser& t, lang::Args& a) {
    return Info(t, inum(a[0], inum(at(t.aAktCursorPosition, 1))), inum(a[1], inum(at(t.aAktCursorPosition, 2))),
                inum(a[2], 4));
  });
  b.build();
}

// ---- Start -----------------------------------------------------------------------

Value Start(TabBrowser& t, const Value& cPosSize, const Value& oObj, const Value& oParentArg) {
  // The second entry of aSchrift is the character cell {width, height}; 8 x 16 stands in when it
  // is missing. A row group of k text rows is k cells high less the row gap: 16 * 2 - 1 = 31.
  const Value cellSize = at(t.aSchrift, 2);
  const double cw = num(at(cellSize, 1), 8), ch = num(at(cellSize, 2), 16);
  const double k = num(t.nZeilenGruppe, 1), a = num(t.nZeilenAbstand, 1);
  double H = ch * k - a;
  // A copy: the placement text may name an array the program keeps (a
  // variable, a member), which the grid's own placement below must not
  // change (its option text would grow by "/D" on every open).
  Value p = copyOf(cPosSize.isText() ? lang::eval(cPosSize.text()) : cPosSize);
  if (!p.isArray()) p = Value::newArray();
  // From here p is brought into the form {{x, y}, {w, h}, options}, which the end of the method
  // relies on when it writes the size and reads the options as text.
  slot(p, 1);
  if (!at(p, 1).isArray()) slot(p, 1) = pair(0, 0);
  if (!at(p, 2).isArray()) slot(p, 2) = pair(0, 0);
  slot(slot(p, 2), 2);
  if (!at(p, 3).isText()) slot(p, 3) = Value("");  // POSSIZE without options
  // The sum of the additional row distances, which must come off the height the rows can share and
  // be added to the grid's height.
  double E = sum(t.aPlusAbstand);
  // Done only while it is a text, so a number set by the mask stays. An unknown name becomes 0.
  if (t.cElement.isText()) t.cElement = Value(sectionNr(t.aProjINI, t.cElement));
  if (!t.aElementNr.isArray()) t.aElementNr = Value::newArray();
  // Each column starts with the common section; a column naming its own replaces its entry in the
  // loop below.
  for (std::size_t i = 0; i < len(t.aSpalten); ++i) t.aElementNr.arr().items.push_back(t.cElement);

  // The parent's drawing area (a dialog's) or the parent itself.
  double pw = 0, ph = 0, frameW = 0;
  // (a dialog's drawing area is a member of it, not a method)
  Value area = obj::member(oParentArg, "drawingArea");
  if (!gui::partOf(area) && obj::hasMethod(oParentArg, "drawingArea")) area = obj::call(oParentArg, "drawingArea");
  // Layout uses the inner size, while setSize further down takes the outer one. frameW keeps the
  // difference in width: 408 outside and 400 inside give 8.
  if (gui::partOf(area)) {
    double ow = 0, oh = 0;
    sizeOf(oParentArg, ow, oh);
    sizeOf(area, pw, ph);
    frameW = ow - pw;
  } else {
    sizeOf(oParentArg, pw, ph);
  }

  const double h1 = num(at(t.aHoehe, 1));
  const Value hopt = at(t.aHoehe, 2);
  // The height of one row group when all share the parent: 400 high, 10 rows, gap 1 and no
  // additional distance give floor(388 / 10) = 38. A positive h1 is the upper limit. rows must be
  // above 0, which both callers check.
  auto shared = [&](double rows) {
    double h = std::floor((ph - rows * a - 2 * a - E) / rows);
    if (h1 > 0 && h > h1) h = h1;
    return h;
  };
  // "/P" shares the parent's height, "/D" takes h1 as it is, otherwise h1 counts character
  // heights. While nZeilen is still a text the share cannot be computed; it is made up for after
  // the text has been evaluated.
  if (len(t.aHoehe) >= 2 && has(hopt, "/P") && t.nZeilen.isNumber() && num(t.nZeilen) > 0)
    H = shared(num(t.nZeilen));
  else if (len(t.aHoehe) >= 2 && has(hopt, "/D"))
    H = h1;
  else if (len(t.aHoehe) > 0)
    H = h1 * ch;

  // R is the right edge reached so far, L the free width a "/LEER" column asks for, S the width of
  // the first column set when sets are repeated.
  double R = 0, L = 0, S = 0, gap = num(t.nSpaltenAbstand, 1);
  Value firstSet, firstNr;
  t.aSpaltePosSize = Value::newArray();
  // The length is read anew on each pass because the body may append columns, which then get their
  // places in the same loop.
  for (std::size_t i = 1; i <= len(t.aSpalten); ++i) {
    gap = num(t.nSpaltenAbstand, 1);
    const Value e = at(t.aSpalten, i);
    double w = 0;
    if (e.isArray()) {
      const double n = num(at(e, 1));
      // A fourth entry replaces the gap for this column alone; the next pass starts from the
      // common gap again.
      if (len(e) > 3 && !at(e, 4).isNil()) gap = num(at(e, 4));
      w = n * cw;
      const Value o = at(e, 3);
      if (len(e) > 2 && o.isText()) {
        // "/P" is a percentage of the parent's width (25 of 800 gives 200) and "/D" the number
        // itself. "/REST" fills up the parent but leaves n character widths free: 800 - 300 - 2 *
        // 8 = 484. "/LEER" keeps the column's width and only notes the remainder in L.
        if (has(o, "/P")) w = std::floor(pw * 0.01 * n);
        else if (has(o, "/D")) w = n;
        else if (has(o, "/REST")) w = pw - R - w;
        else if (has(o, "/LEER")) L = pw - R - w;
      }
    } else {
      // A plain number includes its gap, unlike the array form: 10 characters of 8 with gap 1 give
      // 79.
      w = num(e) * cw - gap;
    }
    // The y stays 0 here, since LoadStruktur works it out for each row. Two columns of 79 with gap
    // 1 start at x = 1 and 81.
    t.aSpaltePosSize.arr().items.push_back(arr({pair(R + gap, 0), pair(w, H)}));
    R += gap + w;
    if (e.isArray() && len(e) > 4 && at(e, 5).isText()) slot(t.aElementNr, i) = Value(sectionNr(t.aProjINI, at(e, 5)));
    // At the last column the first set is appended again while another one fits. With a set of 161
    // in a parent of 500, R goes 160, 320, 480: two copies are added, and a third would need 642.
    if (num(t.nVariableBreite) == 1 && i == len(t.aSpalten)) {
      if (S == 0) {
        S = R + gap + L;
        firstSet = copyOf(t.aSpalten);
        firstNr = copyOf(t.aElementNr);
      }
      // S > 0 keeps a set without width from being appended endlessly.
      if (S > 0 && R + gap + L + S <= pw) {
        for (const Value& x : firstSet.arr().items) t.aSpalten.arr().items.push_back(copyOf(x));
        // The copies take over the section numbers of the first set: with two columns, entries 3
        // and 4 get those of 1 and 2.
        for (std::size_t j = 1; j <= len(firstSet); ++j) slot(t.aElementNr, len(t.aSpalten) - len(firstSet) + j) = at(firstNr, j);
      }
    }
  }
  // The row count was an expression until now, so what depends on it follows here: the additional
  // distances are repeated to one per row group, and a shared height is computed and put into the
  // column records already made.
  if (t.nZeilen.isText()) {
    t.nZeilen = lang::eval(t.nZeilen.text());
    if (len(t.aPlusAbstand) > 0) {
      replicate(t.aPlusAbstand, static_cast<std::size_t>(std::max(0, inum(t.nZeilen))));
      E = sum(t.aPlusAbstand);
    }
    if (len(t.aHoehe) >= 2 && has(hopt, "/P") && num(t.nZeilen) > 0) {
      H = shared(num(t.nZeilen));
      for (Value& c : t.aSpaltePosSize.arr().items) slot(slot(c, 2), 2) = Value(H);
    }
  }
  // The height comes from the first column, with H as fallback when there are none. Ten rows of 15
  // with gap 1 give 10 * 16 + 1 = 161, a gap above and below included.
  const double colH = num(at(at(at(t.aSpaltePosSize, 1), 2), 2), H);
  double gw = R + gap + L, gh = num(t.nZeilen) * (colH + a) + a;
  std::string opts = at(p, 3).text();
  // A grid higher than its parent gets additional width of one character height, or 2.9 of them
  // when the project's mode begins with "PDA". The mode is asked for only if that function is
  // registered.
  if (opts.find("/SCROLL") != std::string::npos && gh > ph) {
    Value mode = lang::findFunction("QxProjekt_Touch") ? lang::callFunction("QxProjekt_Touch", {Value("MODUS")}) : Value();
    gw += mode.isText() && mode.text().rfind("PDA", 0) == 0 ? ch * 2.9 : ch;
  }
  // The parent takes the grid's width in its drawing area and keeps its height.
  if (gui::PartRef pp = gui::partOf(oParentArg)) {
    const gui::Rect r = pp->rect();
    pp->setSize(gw + frameW, r.h);
  }
  // The size is final now, so every "/P" and "/A" goes and a single "/D" is added.
  for (const char* o : {"/P", "/A"})
    for (std::size_t at = opts.find(o); at != std::string::npos; at = opts.find(o)) opts.erase(at, 2);
  opts += "/D";
  slot(p, 3) = Value(opts);
  gh += E;
  slot(p, 2) = pair(gw, gh);
  // y counts upwards from the parent's lower edge, so this puts the grid against the top: 400 -
  // 161 = 239. A grid higher than the parent gets a negative y.
  slot(slot(p, 1), 2) = Value(ph - gh);
  t.aPosSize = copyOf(p);
  // DisplayStruktur creates the cursor frame in this object and looks for its scroll bar there.
  t.oParent = oObj;
  return t.aPosSize;
}

// ---- LoadStruktur ----------------------------------------------------------------

Value LoadStruktur(TabBrowser& t) {
  // At least 1, because the height of a group is divided by it. Start must have run: the column
  // places and the total height T come from there.
  const int k = std::max(1, inum(t.nZeilenGruppe, 1));
  const double a = num(t.nZeilenAbstand, 1), T = num(at(at(t.aPosSize, 2), 2));
  if (!t.aStruktur.isArray()) t.aStruktur = Value::newArray();
  const std::size_t cols = len(t.aSpaltePosSize);
  if (cols == 0) return grid(t);
  const double H1 = num(at(at(at(t.aSpaltePosSize, 1), 2), 2));
  for (int g = 1; g <= inum(t.nZeilen); ++g) {
    const double P = sum(t.aPlusAbstand, static_cast<std::size_t>(g));
    // The lower edge of group g, counted down from the top. With T = 161, height 15 and gap 1,
    // group 1 lies at 145 and group 10 at 1.
    const double y = T - g * (H1 + a) - P;
    Value head = Value::newArray();
    // One list for each of the rows 2 to 4 of a group; more follow-up rows than these get no
    // records.
    std::vector<Value> follow[3] = {Value::newArray().arr().items, {}, {}};
    for (std::size_t i = 1; i <= cols; ++i) {
      const Value c = at(t.aSpaltePosSize, i);
      const double x = num(at(at(c, 1), 1)), w = num(at(at(c, 2), 1)), Hi = num(at(at(c, 2), 2));
      const Value spec = at(t.aSpalten, i);
      // A column whose second entry is 9 passes the 9 on to its cells, and DisplayStruktur creates
      // elements only for cells with 0.
      const int s = spec.isArray() && num(at(spec, 2)) == 9 ? 9 : 0;
      // Position and size are entered twice as separate arrays, so changing one pair does not
      // alter the other.
      head.arr().items.push_back(arr({Value(s), Value(1), Value(), arr({pair(x, y), pair(w, Hi)}),
                                      arr({pair(x, y), pair(w, Hi)}), Value(false), Value()}));
      // The head cell spans the whole group; the follow-up rows divide the same area from the top
      // down. With height 30 and k = 3, row 2 lies at y + 10 and row 3 at y. Their 9 keeps them
      // without elements.
      const double l = Hi / k;
      for (int r = 2; r <= 4 && r <= k; ++r)
        follow[r - 2].push_back(arr({Value(9), Value(2), Value(), Value::newArray(),
                                     arr({pair(x, y + l * (k - r)), pair(w, l)}), Value(false)}));
    }
    // The head goes in before its follow-up rows, so with k = 3 the heads are records 1, 4 and 7.
    t.aStruktur.arr().items.push_back(head);
    for (int r = 2; r <= 4 && r <= k; ++r) t.aStruktur.arr().items.push_back(Value::array(follow[r - 2]));
  }
  return grid(t);
}

// ---- DisplayStruktur -------------------------------------------------------------

void DisplayStruktur(TabBrowser& t) {
  // With OhneAufteilung no elements are created here; the steps after it still run.
  if (!t.OhneAufteilung.isTrue())
    for (int r = 1; r <= rowCount(t); ++r)
      for (int c = 1; c <= static_cast<int>(len(at(t.aStruktur, static_cast<std::size_t>(r)))); ++c)
        if (num(at(cell(t, r, c), 1)) == 0) TabBrowser_ElementCreate(t, r, c, 0);
  if (!t.cFunctionStart.isNil() && t.cFunctionStart.isText()) {
    lang::PrivateScope scope;
    // Lets the start function find its grid by name; the variable ends with this block.
    lang::declarePrivate("oTab", grid(t));
    std::string text = t.cFunctionStart.text();
    // A bare function name would only be read as a variable, so it is made into a call.
    if (text.find('(') == std::string::npos) text += "()";
    lang::declarePrivate("aDaten", lang::eval(text));
  }
  const int cursorNr = sectionNr(t.aProjINI, t.cCursor);
  if (cursorNr > 0 && obj::hasMethod(t.oProjekt, "createObjekte")) {
    Value made = obj::call(t.oProjekt, "createObjekte", {t.aProjINI, Value(cursorNr), t.oParent, Value()});
    // The result may be nested arrays, and the first entry at the innermost level is taken as the
    // cursor frame.
    Value first = made;
    while (first.isArray()) first = at(first, 1);
    if (gui::PartRef p = gui::partOf(first)) {
      t.oCursor = first;
      // Hidden from the start, as the cursor gets its place only after the data is shown.
      p->hide();
    }
  }
  if (!gui::partOf(t.oCursor)) {
    // Without a cursor frame the grid shows its data but no cursor.
    maskFault(t, "Abschnitt " + (t.cCursor.isText() ? t.cCursor.text() : std::string("?")) + " fehlt");
    t.cursorSectionMissing = true;
  }
  DisplayDaten(t, false, false);
  // With this option the scroll position and the cursor are left as they are.
  if (has(at(t.aPosSize, 3), "/SCROLL=1")) return;
  // Optional: without a bar in the parent, or without the scroll function, this step is skipped.
  // The position counts single rows, so cursor row 3 with groups of 2 gives 6.
  const Value bar = obj::member(t.oParent, "oScrollVertical");
  if (!bar.isNil() && lang::findFunction("Projekt_ScrollDialog_VERTICAL"))
    lang::callFunction("Projekt_ScrollDialog_VERTICAL",
                       {Value(num(at(t.aAktCursorPosition, 1)) * num(t.nZeilenGruppe, 1)), bar, Value(true)});
  ResetCursor(t);
  CursorNavigation(t, -1, Value(), false, Value());
}

}  // namespace

// Can be called any number of times, also from several threads: the class is declared once, and
// later calls return at once.
void ensureTabBrowserClass() {
  static std::once_flag once;
  std::call_once(once, declareClass);
}

namespace {
// (built when first asked for)
[[maybe_unused]] const bool kDeclared = (lang::deferClasses({"TabBrowser"}, &ensureTabBrowserClass), true);

Value TabBrowser_Create(const Value& nNrArg, const Value& oProjekt, const Value& cRubrik, const Value& oObj,
                        const Value& aSchrift) {
  // The class is declared on demand, so this must precede the findClass below.
  ensureTabBrowserClass();
  const int n = inum(nNrArg);
  if (n < 1) return Value();
  Value focus = obj::member(oProjekt, "aFocusObjekte");
  if (!focus.isArray()) {
    focus = Value::newArray();
    // The new array is entered in the project before it is filled. Project and local variable
    // share it, so the entries written later need no second setMember.
    obj::setMember(oProjekt, "aFocusObjekte", focus);
  }
  while (len(focus) < static_cast<std::size_t>(n)) focus.arr().items.emplace_back();
  // The first grid created becomes the current one; a pointer already set is kept.
  if (inum(obj::member(oProjekt, "nFocusAktPointer")) == 0) obj::setMember(oProjekt, "nFocusAktPointer", Value(n));
  lang::ObjectRef ref = lang::findClass("TabBrowser")->instantiate();
  auto& t = static_cast<TabBrowser&>(*ref);
  t.init();
  t.oProjekt = oProjekt;
  t.cRubrik = cRubrik;
  t.aProjINI = obj::member(oProjekt, "aProjINI");
  t.nNr = Value(n);
  t.oDialog = oObj;
  t.aSchrift = copyOf(aSchrift);
  // Place n of the project's list is how the grid is found later, by TabBrowser_Ende among others;
  // the call itself returns nil.
  focus.arr().items[static_cast<std::size_t>(n - 1)] = Value(ref);
  obj::setMember(oObj, "oTabBrowser", Value(ref));
  return Value();
}

}  // namespace

QX_FUNCTION(TabBrowser_Create) { return TabBrowser_Create(args[0], args[1], args[2], args[3], args[4]); }

// The form has ended and its window is gone: its grids let go of their
// cells.  A cell names its grid in its cargo ({grid, ...}, which masks read
// as oObj:cargo[1]) and the grid holds the cell in aStruktur (the cursor
// frame in oCursor), so grid and cells would keep each other for good.
QX_FUNCTION(TabBrowser_Ende) {
  // Expects the project as argument. Places without a grid are passed over, and the grids
  // themselves stay in the list.
  const Value focus = obj::member(args[0], "aFocusObjekte");
  for (std::size_t i = 1; i <= len(focus); ++i)
    if (TabBrowser* t = gridOf(at(focus, i))) {
      t->aStruktur = Value::newArray();
      t->oCursor = Value();
      t->aCursorLast = arr({Value(), Value(), Value(), Value(), Value(false)});
    }
  return Value();
}

// Field nNr of the entry being placed; "" outside a data display or when the
// entry (or the field) is not there.
QX_FUNCTION(TabBrowser_Daten) {
  // Both variables are looked up by name at the time of the call, so the caller's display must
  // have set aDaten and nTabNr.
  Value daten, nr;
  if (!lang::tryGetVariable("aDaten", daten) || !daten.isArray()) return Value("");
  if (!lang::tryGetVariable("nTabNr", nr) || !nr.isNumber()) return Value("");
  // A negative number is raised to 0 before the cast, which would otherwise make it a huge index.
  const Value entry = at(daten, static_cast<std::size_t>(std::max<long long>(0, nr.asInt())));
  if (!entry.isArray() || !args[0].isNumber() || args[0].asInt() < 1 ||
      static_cast<std::size_t>(args[0].asInt()) > len(entry))
    return Value("");
  // Fields count from 1: for the entry {"a", "b"}, field 2 gives "b", while 0 and 3 have already
  // returned "".
  return at(entry, static_cast<std::size_t>(args[0].asInt()));
}

}  // namespace qx::tabbrowser
