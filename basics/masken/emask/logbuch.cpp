// The change log of a form mask: Logeintrag and LogeintragFeld of Emask.
//
// One record of the log table (work area LogEmask) per leave: the user, the
// mask's log name, the working date and time, the descending sort key, the
// log text (heading and one line per changed binding, kept as a memo chain
// in LOGDBT) and the key of the edited record.  Values are written through
// the binding service (qxPruefReplace on "LogEmask->field"), never spliced
// into expression text.
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/memokette.h"
#include "basics/masken/emask/emask.h"
#include "basics/masken/fields/fokus.h"
#include "basics/masken/forms/objekt.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::emask {

namespace obj = forms::obj;

namespace {

std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }
bool textLike(const Value& v) { return v.isText(); }  // texts and memos

Value inArea(const std::string& alias, const std::string& expr) { return lang::eval(alias + "->(" + expr + ")"); }

}  // namespace

std::string Emask::logeintragFeld(const std::string& macro, const Value& old, const Value& element) {
  std::string name;
  const Value ini = obj::member(var("oProjekt"), "aProjINI");
  const std::string rubrik = textOf(obj::member(element, "cRubrik"));
  if (!rubrik.empty()) name = textutil::trim(textOf(INIFind(ini, Value(rubrik), "LOGNAME")));
  if (name.empty()) {
    Value label = obj::at(obj::member(element, "aUnterOBJ"), 1);
    if (label.isObject() && lang::isMemberVar(label, "caption")) name = textOf(obj::member(label, "caption"));
  }
  if (name.empty()) name = macro;
  const Value now = fields::boundValue(macro);
  if (macro.find('(') != std::string::npos) return {};
  if (now.isNumber() && old.isNumber()) return name + "=" + lang::numberToTrimmedText(old);
  if (textLike(now) && textLike(old)) return name + "=" + textutil::rtrim(textOf(old));
  return {};
}

Value Emask::logeintrag(const Value& aPara) {
  const std::string alias = textOf(obj::at(aPara, 1));
  long long order = obj::at(aPara, 2).isNumber() ? obj::at(aPara, 2).asInt() : 1;
  if (order == 0) order = 1;
  const std::string name = obj::len(aPara) >= 3 && obj::at(aPara, 3).isText() ? textOf(obj::at(aPara, 3))
                                                                               : lang::upperText(alias);
  const std::string heading = obj::len(aPara) >= 4 && obj::at(aPara, 4).isText() ? textOf(obj::at(aPara, 4)) : "";
  inArea("LogEmask", "DBAPPEND()");
  if (inArea("LogEmask", "NETERR()").isTrue()) return Value(1);
  std::string changes;
  Value alt = var("aAlterInhalt");
  const std::vector<Value> entries = alt.isArray() ? alt.arr().items : std::vector<Value>{};
  for (const Value& e : entries) {
    const std::string macro = textOf(obj::at(e, 1));
    if (!lang::valueExactEquals(fields::boundValue(macro), obj::at(e, 2)))
      changes += logeintragFeld(macro, obj::at(e, 2), obj::at(e, 3)) + "\r\n";
  }
  if (!changes.empty()) {
    Value sbnr, datum;
    lang::tryGetVariable("cp_sbnr", sbnr);
    lang::tryGetVariable("cp_datum", datum);
    fields::storeBound("LogEmask->SBNR", sbnr);
    fields::storeBound("LogEmask->MASKE", Value(name));
    fields::storeBound("LogEmask->datum", Value(datkurz(textOf(datum))));
    fields::storeBound("LogEmask->uhr", lang::eval("TIME()"));
    const std::string stamp = textOf(inArea("LogEmask", "datum")) + textOf(inArea("LogEmask", "uhr"));
    fields::storeBound("LogEmask->datum_dsc", Value(QxNumDescend(stamp)));
    fields::storeBound("LogEmask->snrtext", Value(static_cast<long long>(dbtwrite(0, "LOGDBT", "", heading + changes))));
    const std::string keyExpr = textOf(inArea(alias, "INDEXKEY(" + std::to_string(order) + ")"));
    if (!keyExpr.empty()) fields::storeBound("LogEmask->key", inArea(alias, keyExpr));
  }
  inArea("LogEmask", "DBUNLOCK()");
  return Value();
}

}  // namespace qx::emask
