// Placement keys (see platzierung.h).
#include "basics/masken/builders/platzierung.h"

#include "basics/masken/builders/builder.h"
#include "basics/masken/elements/element.h"
#include "platform/gui/part.h"
#include "platform/lang/registry.h"

namespace qx::builders {

namespace {

// The reference element of an evaluated value; nullopt when a rubric finds
// nothing (the key then fails).
std::optional<gui::PartRef> reference(const Value& oObj, const Value& v, const Value& oProjekt) {
  if (v.isText()) {
    Value found = elements::callNeighbour("Projekt_SucheObjekt", {oProjekt, v});
    // The look-up may answer with an array of matches; the first one counts, and an empty array is
    // turned into nil.
    if (found.isArray()) found = found.arr().items.empty() ? Value() : found.arr().items[0];
    gui::PartRef r = gui::partOf(found);
    if (!r) return std::nullopt;
    return r;
  }
  // An empty PartRef is not nullopt: Projekt_POS then goes on without a reference and still sets
  // the element's rectangle.
  if (!v.isNumber() || v.asInt() == 0) return gui::PartRef();
  gui::PartRef self = gui::partOf(oObj);
  gui::PartRef parent = self ? self->parent() : nullptr;
  if (!parent) return gui::PartRef();
  std::vector<gui::PartRef> children = parent->childList();
  long long n = static_cast<long long>(children.size());
  // With 4 children, -1 gives 3, so the last child itself cannot be reached with a negative
  // number. As the element just created is normally the last child, -1 means the one made before
  // it.
  long long i = v.asInt() > 0 ? v.asInt() : n + v.asInt();
  if (i < 1 || i > n) return gui::PartRef();
  return children[static_cast<std::size_t>(i - 1)];
}

bool readRect(const Value& aPosSize, double& x, double& y, double& w, double& h) {
  if (!aPosSize.isArray() || aPosSize.arr().items.size() < 2) return false;
  // If only the second pair fails, x and y are already filled, so the caller may use the four
  // numbers only after a true result.
  return gui::readPair(aPosSize.arr().items[0], x, y) && gui::readPair(aPosSize.arr().items[1], w, h);
}

}  // namespace

bool Projekt_POS(const Value& oObj, std::string_view cLinksWert, std::string_view cRechtsWert, const Value& aPosSize,
                 const Value& oProjekt) {
  Value v = evalValue(cRechtsWert);
  std::optional<gui::PartRef> ref = reference(oObj, v, oProjekt);
  if (!ref) return false;
  double x = 0, y = 0, w = 0, h = 0;
  const bool have = readRect(aPosSize, x, y, w, h);
  if (*ref && have) {
    gui::Rect r = (*ref)->rect();
    const std::string_view k = cLinksWert;
    if (k == "POS-UNTEN") {
      // The old y does not enter: the element starts on the reference's top edge and its own top
      // edge ends at the old h.
      double t = r.y + r.h;
      h -= t;
      y = t;
    } else if (k == "POS-UNTEN-OHNE") {
      double t = r.y + r.h;
      h -= r.h;
      y = t;
    } else if (k == "POS-OBEN") {
      h = r.y - y;
    } else if (k == "POS-RECHTS") {
      w = r.x - x;
    } else if (k == "POS-RECHTS-DANEBEN" || k == "POS-RECHTS-DANABEN") {
      x = r.x + r.w + 1 + x;
    } else if (k == "POS-RECHTS-GROESSE") {
      // Moves the left edge and keeps the right one: x 100 and w 50 with a reference ending at 60
      // give d 40, then x 60 and w 90, still ending at 150.
      double d = x - r.x - r.w;
      x -= d;
      w += d;
    } else if (k == "POS-UNTERDEM") {
      y = r.y - h;
    }
    // Writing back lets a second POS- key of the same section start from the moved rectangle.
    setPair(aPosSize.arr().items[0], x, y);
    setPair(aPosSize.arr().items[1], w, h);
  }
  if (have)
    if (gui::PartRef self = gui::partOf(oObj)) self->setPosAndSize(x, y, w, h);
  return true;
}

}  // namespace qx::builders

QX_FUNCTION(Projekt_POS) {
  std::string key = args[1].isText() ? args[1].text() : std::string();
  std::string value = args[2].isText() ? args[2].text() : std::string();
  return qx::lang::Value(qx::builders::Projekt_POS(args[0], key, value, args[3], args[4]));
}
