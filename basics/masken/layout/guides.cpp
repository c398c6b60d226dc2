/*
 * Turns guide-line definitions into a list of named positions and, for lines with a colour or
 * hatching, into figures in the area's paint list. Definitions are worked through in order,
 * because margins, thickness and hatching set by one item affect the items after it. The resulting
 * list starts with six fixed entries, addressed by index, and the named lines follow. Later calls
 * look a line up by name or move it, and a move changes both the stored position and the painted
 * figure.
 */
#include "basics/masken/layout/guides.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "basics/function/helpers/param.h"
#include "basics/masken/builders/possize_fn.h"
#include "basics/masken/layout/objects.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx {

using lang::Value;
using layout::num;
using layout::Pair;

namespace {

// Indexes of the fixed entries. They must match the order in which the ListBuilder constructor
// lays out its first six lines.
constexpr std::size_t kLinks = 0, kRechts = 1, kOben = 2, kUnten = 3, kLinieY = 4, kLinieX = 5;
constexpr std::size_t kBuiltin = 6;

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// The entry must exist and have two fields, as all those made by line() do. A value that is no
// number reads as 0.
double entryValue(const Value& list, std::size_t i) {
  const Value& v = list.arr().items[i].arr().items[1];
  return v.isNumber() ? v.asDouble() : 0;
}

// Overwrites the two fields in place, so the entry keeps its index.
void setEntry(const Value& list, std::size_t i, std::string_view name, double v) {
  auto& e = list.arr().items[i].arr().items;
  e[0] = Value(std::string(name));
  e[1] = num(v);
}

// The line names of a definition text: from each "|" up to the next blank.
std::vector<std::string_view> lineNames(std::string_view text) {
  // The names are views into the text, which must outlive them. "|yA /D |xB" gives "|yA" and
  // "|xB"; the switches between them stay out of the names.
  std::vector<std::string_view> names;
  for (std::size_t i = text.find('|'); i != std::string_view::npos; i = text.find('|', i + 1)) {
    std::size_t end = text.find(' ', i);
    names.push_back(text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
  }
  return names;
}

// The paint list of the area, made when it has none.
Value paintListOf(const Value& o) {
  Value list = layout::memberOr(o, "aPaint");
  if (!list.isArray()) {
    list = Value::newArray();
    // The new list is stored in the area before it is returned, and figures are then added through
    // the returned value.
    layout::putMember(o, "aPaint", list);
  }
  return list;
}

// The definition array of a paint-list entry {obj, attrs, {kind, ...}}.
const Value* figureOf(const Value& entry) {
  // The pointer leads into the entry itself, so changes made through it reach the paint list.
  if (!entry.isArray() || entry.arr().items.size() <= 2) return nullptr;
  const Value& def = entry.arr().items[2];
  if (!def.isArray() || def.arr().items.empty()) return nullptr;
  return &def;
}

std::string_view kindOf(const Value& def) {
  const Value& k = def.arr().items[0];
  return k.isText() ? k.textView() : std::string_view();
}

// Puts the painted line in place of the area's entry of the same kind, or
// appends it.
void paintLine(const Value& area, const Value& entry, std::string_view kind) {
  const Value list = paintListOf(area);
  for (Value& e : list.arr().items) {
    const Value* def = figureOf(e);
    // The kind includes the line's name, as in "LINIE |xFUSS", so loading the definitions again
    // replaces the figure and does not stack a second one on top. The blank after LINIE keeps it
    // apart from LINIEX.
    if (def && kindOf(*def).starts_with(kind)) {
      e = entry;
      return;
    }
  }
  list.arr().items.push_back(entry);
}

// Builds the list; see guides.h for the definition's forms.
class ListBuilder {
 public:
  // Positions are measured in ref, while areaSize only sets how far painted lines reach.
  ListBuilder(const Value& area, Pair areaSize, Pair ref, Pair cell)
      : area_(area), areaSize_(areaSize), w_(ref.a), h_(ref.b), cell_(cell), previous_(ref.b) {
    // Without definitions the margins enclose the whole reference size: left 0, right its width,
    // top its height, bottom 0. Both thicknesses start at 0.
    list_ = Value::array({line("", 0), line("", w_), line("", h_), line("", 0), line("", 0), line("", 0)});
  }

  void add(const Value& item) {
    const auto* fields = item.isArray() ? &item.arr().items : nullptr;
    if (!fields || fields->size() < 2 || !(*fields)[0].isText() || !(*fields)[1].isNumber()) {
      // An item that defines no line can be a setting for the lines after it: true turns on
      // hatching with thickness 1, a number sets the thickness for both directions. Anything else
      // is ignored.
      if (item.isLogical() && item.logical()) {
        hatched_ = true;
        setThickness(1);
      } else if (item.isNumber()) {
        setThickness(item.asDouble());
      }
      return;
    }
    const std::string_view text = (*fields)[0].textView();
    const double n = (*fields)[1].asDouble();
    const Value colour = fields->size() > 2 ? (*fields)[2] : Value();
    // One text may name several lines, and they all share its number, switches and colour.
    for (std::string_view name : lineNames(text)) defineLine(text, name, n, colour);
  }

  Value result() const { return list_; }

 private:
  static Value line(std::string_view name, double v) { return Value::array({Value(std::string(name)), num(v)}); }

  void setThickness(double v) {
    setEntry(list_, kLinieY, entryName(kLinieY), v);
    setEntry(list_, kLinieX, entryName(kLinieX), v);
  }

  std::string entryName(std::size_t i) const { return list_.arr().items[i].arr().items[0].text(); }

  std::size_t append(std::string_view name, double v) {
    list_.arr().items.push_back(line(name, v));
    return list_.arr().items.size() - 1;
  }

  // Places one named line; returns the index of the entry it set, or none.
  std::optional<std::size_t> place(std::string_view text, std::string_view name, double n) {
    // The margins are read as they stand now, so a margin defined later does not move lines
    // already placed.
    const double L = entryValue(list_, kLinks), R = entryValue(list_, kRechts);
    const double O = entryValue(list_, kOben), U = entryValue(list_, kUnten);
    auto dots = [&](double ref, double cell) { return Projekt_GetDots(text, n, ref, cell); };
    struct Builtin {
      std::string_view name;
      std::size_t index;
    };
    static constexpr Builtin kBuiltins[] = {{"|yLINKS", kLinks}, {"|yRECHTS", kRechts}, {"|xOBEN", kOben},
                                            {"|xUNTEN", kUnten}, {"|yLINIE", kLinieY},  {"|xLINIE", kLinieX}};
    for (const Builtin& b : kBuiltins) {
      if (!name.starts_with(b.name)) continue;
      double v = 0;
      switch (b.index) {
        case kLinks: v = dots(w_, cell_.a); break;
        // Right and top are measured inwards from the far edge. With a width of 320 and cells of
        // 8, "|yRECHTS" with 2 gives 320 - 16 = 304.
        case kRechts: v = w_ - dots(w_, cell_.a); break;
        case kOben: v = h_ - dots(h_, cell_.b); break;
        case kUnten: v = dots(h_, cell_.b); break;
        case kLinieY: v = dots(w_, cell_.a); break;
        default: v = dots(h_, cell_.b); break;
      }
      setEntry(list_, b.index, name, v);
      return b.index;
    }
    if (name.starts_with("|y")) {
      // A percentage refers to the space between the left and right margins, not to the full
      // width.
      const double b = dots(R - L, cell_.a);
      if (contains(text, "/VONRECHTS")) return append(name, L + R - b);
      if (contains(text, "/MITTIGRECHTS")) return append(name, L + R - std::trunc((R - L - b) / 2));
      // Gives the left edge of a centred strip b wide. With margins at 16 and 304 and b = 40 it is
      // 16 + 124 = 140.
      if (contains(text, "/MITTIGLINKS")) return append(name, L + std::trunc((R - L - b) / 2));
      return append(name, L + b);
    }
    if (name.starts_with("|x")) {
      const double d = dots(O - U, cell_.b);
      // Returns before previous_ is set, so a line measured from the bottom does not become the
      // base of a later /+DAVOR.
      if (contains(text, "/VONUNTEN")) return append(name, U + d);
      double v = O - d;
      // Measured below the line before: the first such line is measured
      // from the area's top edge (previous_ starts at the height).
      if (contains(text, "/+DAVOR")) v -= h_ - previous_;
      previous_ = v;
      return append(name, v);
    }
    // A name that begins with neither "|x" nor "|y" gets no entry and is not painted.
    return std::nullopt;
  }

  void defineLine(std::string_view text, std::string_view name, double n, const Value& colour) {
    const std::optional<std::size_t> at = place(text, name, n);
    if (!at) return;
    auto& entry = list_.arr().items[*at].arr().items;
    if (contains(text, "/+DOTS=")) {
      const double plus = layout::val(GetParameterWertVon(text, "/+DOTS="));
      // The shift comes after place(), so the figure below is painted at the shifted position
      // while previous_ keeps the unshifted one. For the two LINIE entries it adds to the
      // thickness.
      if (plus > 0) entry[1] = num(entryValue(list_, *at) + plus);
    }
    std::string kind;
    Value colourNr;
    // Hatching takes precedence over the item's own colour.
    if (hatched_) {
      kind = "LINIEX ";
      colourNr = Value(1LL);
    } else if (colour.isNumber()) {
      kind = "LINIE ";
      colourNr = colour;
    } else {
      // Without a colour the line is a mere guide: it stays in the list but nothing is painted.
      return;
    }
    kind += name;
    const double at_ = entryValue(list_, *at);
    const bool horizontal = name.starts_with("|x");
    // Uses the thickness in force at this point, so it has to be set by an earlier item.
    const double thickness = entryValue(list_, horizontal ? kLinieX : kLinieY);
    const Value from = horizontal ? layout::pair(0, at_) : layout::pair(at_, 0);
    const Value to = horizontal ? layout::pair(areaSize_.a, at_) : layout::pair(at_, areaSize_.b);
    // The end points must stay at indexes 3 and 4, where Projekt_SetSonstigesPos changes them.
    const Value figure = Value::array({Value(kind), num(thickness), colourNr, from, to});
    // The line lies in the area's own list: the entry leaves the area nil
    // (painted on the list's owner), as naming it would keep the area alive.
    paintLine(area_, Value::array({Value(), Value(), figure}), kind);
  }

  Value area_;
  Pair areaSize_;
  double w_, h_;
  Pair cell_;
  double previous_;
  // Once set it is never reset, so it holds for all remaining items of the list.
  bool hatched_ = false;
  Value list_;
};

}  // namespace

double Projekt_GetDots(std::string_view cDef, double nWert, double nGroesse, double nRaster) {
  // Percent is tested first and wins if both switches occur: 50 with "/P" of 300 gives 150.
  // "/+DOTS=" and "/+DAVOR" do not count as "/D", because the plus sign stands in between.
  if (contains(cDef, "/P")) return std::trunc(nGroesse * 0.01 * nWert);
  if (contains(cDef, "/D")) return nWert;
  // Without a switch the number counts cells, and fractions of a pixel are cut off: 1.3 cells of 8
  // give 10.
  return std::trunc(nWert * nRaster);
}

Value Projekt_LoadSonstiges(const Value& oObj, const Value& oSize, const Value& aWerte, const Value& aRaster) {
  if (!aWerte.isArray()) return Value::newArray();
  Pair cell;
  layout::pairOf(aRaster, cell);
  ListBuilder b(oObj, layout::clientSizeOf(oObj), layout::clientSizeOf(oSize), cell);
  // A copy of the items: a definition may be changed by the code it runs.
  const std::vector<Value> items = aWerte.arr().items;
  // A single builder takes all the items in order, as it carries the settings from one to the
  // next.
  for (const Value& item : items) b.add(item);
  return b.result();
}

Value Projekt_GetSonstiges(const Value& oParent, std::string_view cSuch) {
  possize::GuideLine l;
  if (layout::hasMember(oParent, "aSonstiges"))
    l = guideLineOf(lang::objectGet(oParent, "aSonstiges"), "", cSuch.substr(0, cSuch.find(' ')));
  // The search text is cut at its first blank, so a name followed by switches can be passed. If
  // the parent has no aSonstiges, the values of a fresh GuideLine are returned.
  return Value::array({num(l.pos), num(l.vertical), num(l.horizontal)});
}

bool Projekt_SetSonstigesPos(std::string_view cSuche, const Value& oObj, const Value& nNeuPos) {
  Value owner = oObj;
  std::optional<double> top;
  // Climbs from the element to the nearest one that holds a guide list. top ends as the upper edge
  // of the last element passed on the way, so a child at y 40 with height 16 gives 56.
  while (owner.isObject()) {
    if (layout::memberOr(owner, "aSonstiges").isArray()) break;
    top = layout::posOf(owner).b + layout::sizeOf(owner).b;
    owner = layout::parentOf(owner);
  }
  // If the element itself holds the list, nothing was passed and there is no top edge, so a
  // position must then be given.
  if (!owner.isObject() || (!nNeuPos.isNumber() && !top)) return false;
  const double pos = nNeuPos.isNumber() ? nNeuPos.asDouble() : *top;
  const Value list = lang::objectGet(owner, "aSonstiges");
  for (const Value& e : list.arr().items) {
    if (!e.isArray() || e.arr().items.size() < 2) continue;
    auto& f = e.arr().items;
    // The first entry whose name begins with the search text is taken, and the search ends there.
    if (!f[1].isNumber() || !f[0].isText() || !f[0].textView().starts_with(cSuche)) continue;
    f[1] = num(pos);
    const Value paint = layout::memberOr(owner, "aPaint");
    if (paint.isArray()) {
      for (const Value& p : paint.arr().items) {
        const Value* def = figureOf(p);
        // The kind has "LINIE " or "LINIEX " in front of the name, hence a search inside the text
        // and not at its start.
        if (!def || !contains(kindOf(*def), cSuche)) continue;
        // A horizontal line moves its y, a vertical one its x.
        const std::size_t coord = contains(kindOf(*def), "|y") ? 0 : 1;
        auto& d = def->arr().items;
        // Both end points get the same new coordinate, which keeps the line straight; its extent
        // along the other axis is unchanged.
        for (std::size_t i = 3; i < 5 && i < d.size(); ++i)
          if (d[i].isArray() && d[i].arr().items.size() > coord) d[i].arr().items[coord] = num(pos);
        break;
      }
    }
    // True means the list entry was moved, whether or not a painted figure belonged to it.
    return true;
  }
  return false;
}

QX_FUNCTION(Projekt_GetDots) {
  // A definition that is no text counts as empty, so the number is then taken in cells.
  const std::string def = args[0].isText() ? args[0].text() : std::string();
  return num(Projekt_GetDots(def, lang::args::numberOr(args[1], 0), lang::args::numberOr(args[2], 0),
                             lang::args::numberOr(args[3], 0)));
}

QX_FUNCTION(Projekt_LoadSonstiges) { return Projekt_LoadSonstiges(args[0], args[1], args[2], args[3]); }

QX_FUNCTION(Projekt_GetSonstiges) {
  return Projekt_GetSonstiges(args[0], args[1].isText() ? args[1].textView() : std::string_view());
}

QX_FUNCTION(Projekt_SetSonstigesPos) {
  const std::string name = args[0].isText() ? args[0].text() : std::string("|xFUSS");
  Value obj = args[1];
  // Called without an element, it starts from the variable oSelf. If that gives no object either,
  // the result is false.
  if (!obj.isObject()) lang::tryGetVariable("oSelf", obj);
  return Value(Projekt_SetSonstigesPos(name, obj, args[2]));
}

}  // namespace qx
