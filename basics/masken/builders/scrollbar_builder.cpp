/*
 * Builds a scroll bar element by walking its section once and acting on each key as it comes, so
 * the order of keys in the section matters. The placement is shared state of that walk: POSSIZE
 * replaces the one passed in, and later POS- keys work on the result. The width check can end the
 * build by destroying the bar, after which the remaining keys are skipped.
 */
#include "basics/masken/builders/scrollbar_builder.h"

#include "basics/function/ini/ini.h"
#include "basics/masken/builders/control_builder.h"
#include "basics/masken/builders/possize_fn.h"
#include "basics/masken/elements/control_util.h"
#include "basics/masken/elements/scrollbar.h"
#include "platform/gui/part.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"

namespace qx {

using lang::Value;
using namespace builders;

namespace {

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains the pattern is not
  // replaced again. The pattern must not be empty, or the loop would not end.
  for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
  return s;
}

// The width in cells that a PRUEF-LG key names: the columns of a browser
// header's CAPTION list (widths of {name, width} entries, widths of the
// POSSIZE of named sections), or the length of any other CAPTION value.
double checkedWidth(const Value& aProjINI, const Value& section) {
  const Value caption = INIFind(aProjINI, section, "CAPTION");
  if (!caption.isArray()) return caption.isText() ? static_cast<double>(caption.text().size()) : 0;
  double cells = 0;
  // Both entry forms may be mixed: {"Name", 20} adds 20, and a section name whose POSSIZE is
  // {{3,1},{12,1}} adds 12. Entries without a numeric width add nothing.
  for (const Value& c : caption.arr().items) {
    if (c.isArray()) {
      cells += elements::item(c, 2).isNumber() ? elements::item(c, 2).asDouble() : 0;
    } else if (c.isText()) {
      const Value pos = INIFind(aProjINI, c, "POSSIZE");
      const Value w = elements::item(elements::item(pos, 2), 1);
      if (pos.isArray() && w.isNumber()) cells += w.asDouble();
    }
  }
  return cells;
}

}  // namespace

Value Projekt_QxScrollbar(const Value& aProjINI, const Value& cRubrik, const Value&, const Value& oParent,
                          const Value&, const Value& aPosSizeIn, const Value& oObjDavor, const Value& oProjekt,
                          const Value& lTouch) {
  const bool touch = lTouch.isTrue();
  touch ? elements::qxScrollbarTouchClass() : elements::qxScrollbarClass();
  Value bar = newElement(touch ? "QxScrollbarTouch" : "QxScrollbar");
  const std::string rubrik = cRubrik.isText() ? cRubrik.text() : std::string();
  elements::put(*bar.object(), "cRubrik", Value(rubrik));
  const int nNr = sectionIndex(aProjINI, rubrik);
  // The touch bar is a static: its direction follows its shape, and the
  // static's own type stays a plain static.
  if (!touch) lang::objectSet(bar, "type", Value(2));
  elements::put(*bar.object(), "nNr", Value(nNr));
  Value aPosSize = aPosSizeIn;
  const Value section = Value(rubrik);
  bool dropped = false;
  walkSection(aProjINI, nNr, [&](const std::string& key, const std::string& value) {
    // The walk itself goes on after PRUEF-LG has destroyed the bar, so this keeps later keys off
    // it.
    if (dropped) return;
    if (key.starts_with(":")) {
      applyProperty(bar, aProjINI, key.substr(1), value, rubrik, nNr);
    } else if (key == "POSSIZE") {
      // Looked up here because the VERTIKAL line may come after POSSIZE in the section.
      const Value vertikal = INIFind(aProjINI, section, "VERTIKAL");
      std::string text = value;
      if (!(vertikal.isText() && textutil::upperAscii(vertikal.text()).starts_with("N")))
        text = replaceAll(text, "{26,0}", "{20,0}");
      aPosSize = Projekt_PosSize(oParent, evalValue(text), Value(), oObjDavor, oProjekt);
      elements::call(bar, "create", {oParent, Value(), elements::item(aPosSize, 1), elements::item(aPosSize, 2),
                                     Value(), Value(true)});
    } else if (key == "VERTIKAL") {
      const Value v = evalValue(value);
      if (!touch && v.isText() && textutil::upperAscii(v.text()).starts_with("N")) lang::objectSet(bar, "type", Value(1));
    } else if (key.starts_with("POS-")) {
      placementKey(bar, key, value, aPosSize, oProjekt);
    } else if (key == "B-MEMBER") {
      elements::callNeighbour("Browser_SetMemberVar", {evalValue(value), bar, oProjekt});
    } else if (key == "PRUEF-LG") {
      // The named section is searched in the form's own aProjINI, not in the one passed to this
      // function.
      const double cells = checkedWidth(elements::memberOf(oProjekt, "aProjINI"), evalValue(value));
      const Value raster = elements::memberOf(oProjekt, "aRaster");
      const double cellWidth = elements::item(raster, 1).isNumber() ? elements::item(raster, 1).asDouble() : 0;
      const Value size = elements::callIfAny(oParent, "currentSize");
      const double width = elements::item(size, 1).isNumber() ? elements::item(size, 1).asDouble() : 0;
      // 35 cells of width 8 need 280: a parent 300 wide drops the bar, one 270 wide keeps it. An
      // exact fit also drops it, as does a missing raster, which makes the need 0.
      if (cells * cellWidth <= width) {
        elements::call(bar, "destroy");
        dropped = true;
      }
    }
  });
  return dropped ? Value() : bar;
}

QX_FUNCTION(Projekt_QxScrollbar) {
  return Projekt_QxScrollbar(args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7], args[8]);
}

}  // namespace qx
