/*
 * Builds one check box from the keys of a form section. startBuild yields the element, then
 * walkSection hands each key and value to a lambda that offers them to commonKey first and handles
 * MACRO, ZUSTAND and VAR itself. Keys act as they arrive, so a later one overwrites what an
 * earlier one set on the same member.
 */
#include "basics/masken/builders/okcheckbox_builder.h"

#include "basics/masken/builders/control_builder.h"
#include "basics/masken/elements/control_util.h"
#include "basics/masken/elements/okcheckbox.h"
#include "platform/gui/part.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx {

using lang::Value;
using namespace builders;

Value Projekt_QxOkCheckBox(const Value& aProjINI, const Value& cRubrik, const Value&, const Value& oParent,
                           const Value&, const Value&, const Value& oObjDavor, const Value& oProjekt) {
  elements::qxOkCheckBoxClass();
  lang::PrivateScope scope;  // oSelf of a VAR key lives until the builder returns
  ControlBuild b = startBuild("QxOkCheckBox", aProjINI, cRubrik, oParent, oObjDavor, oProjekt);
  auto& o = *b.el.object();
  walkSection(aProjINI, b.nNr, [&](const std::string& key, const std::string& value) {
    if (commonKey(b, key, value)) return;
    if (key == "MACRO") {
      elements::put(o, "cMacro", Value(value));
      Value v = evalValue(value);
      // The evaluated result must be the text "-1"; a numeric -1 leaves the box visible.
      if (v.isText() && v.text() == "-1") gui::partOf(b.el)->hide();
    } else if (key == "ZUSTAND") {
      Value v = evalValue(value);
      if (v.isText() && v.text().starts_with("BROWSER")) {
        lang::objectSet(b.el, "selection", Value(false));
        // The double quotes belong to the stored text, which makes it an expression like the
        // unevaluated text cZustand gets below.
        for (const char* n : {"cZustand", "cOn", "cOff"}) elements::put(o, n, Value("\"BROWSER\""));
      } else {
        lang::objectSet(b.el, "selection", v);
        elements::put(o, "cZustand", Value(value));
      }
      const Value browsers = elements::memberOf(oProjekt, "aBrowser");
      const Value nr = elements::memberOf(oProjekt, "nNrAktBrowser");
      // Browser numbers count from 1: with three browsers, 1 to 3 pick items 0 to 2, while 0 or 4
      // leave oBrowser as it was.
      if (nr.isNumber() && nr.asInt() > 0 && browsers.isArray() &&
          static_cast<std::size_t>(nr.asInt()) <= browsers.arr().items.size())
        elements::put(o, "oBrowser", browsers.arr().items[static_cast<std::size_t>(nr.asInt()) - 1]);
    } else if (key == "VAR") {
      runVar(b.el, value);
    }
  });
  return b.el;
}

QX_FUNCTION(Projekt_QxOkCheckBox) {
  return Projekt_QxOkCheckBox(args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7]);
}

}  // namespace qx
