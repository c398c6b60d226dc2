// The colour picker's two callbacks of the cell grid in QXPROJEKT_FARBEN.MSK
// (see designer.h): the colour list of the mask's section FARBEN (key
// ADATEN) laid out ten cells to a row with the cursor on the current colour
// (nFarbeAktuell), and Return or a double click ending the picker with the
// chosen colour number as the form's result.  A picker closed without a
// choice gives 0, and its caller stores nothing.
#include "basics/function/ini/ini.h"
#include "basics/masken/designer/designer.h"
#include "basics/masken/forms/objekt.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::designer {

namespace obj = forms::obj;

Value FarbenLoadTabelle() {
  lang::Values table;
  long long column = 0, row = 1;
  const Value list = INIFind(INIRead("QXPROJEKT_FARBEN.MSK"), Value("FARBEN"), "ADATEN");
  if (!list.isArray()) {
    if (list.isText() && list.text().empty()) return Value::newArray();
    lang::raiseError(lang::kGenArg, "ADATEN ist kein Feld", "FarbenLoadTabelle");
  }
  const Value current = privateOrNil("nFarbeAktuell");
  for (const Value& e : list.arr().items) {
    if (obj::len(e) < 3) lang::raiseError(lang::kGenArg, "ADATEN: Eintrag mit weniger als drei Werten", "FarbenLoadTabelle");
    if (++column > 10) {
      ++row;
      column = 1;
    }
    const Value cell = Value::array({Value(column), Value(row)});
    table.push_back(Value::array({cell, Value::array({Value(column), Value(row)}), obj::at(e, 1), obj::at(e, 2),
                                  obj::at(e, 3)}));
    if (current.isNumber() && obj::at(e, 1).isNumber() && obj::at(e, 1).asDouble() == current.asDouble()) {
      const Value grid = obj::at(obj::member(privateOrNil("oProjekt"), "aFocusObjekte"), 1);
      obj::setMember(grid, "aAktCursorPosition", Value::array({Value(row), Value(column)}));
    }
  }
  return Value::array(std::move(table));
}

Value FarbenBefehl(const Value& key, const Value& cellValue) {
  if (key.isNumber() && key.asInt() == 13) {
    const Value form = privateOrNil("oProjekt");
    obj::setMember(form, "ende", Value(true));
    // The grid hands the cell's value on as a decimal; a colour number is whole.
    Value v = cellValue;
    if (v.isNumber() && v.asDouble() == static_cast<double>(v.asInt())) v = Value(static_cast<long long>(v.asInt()));
    obj::setMember(form, "xReturn", v);
  }
  return Value();
}

}  // namespace qx::designer

QX_FUNCTION(FarbenLoadTabelle) { return qx::designer::FarbenLoadTabelle(); }
QX_FUNCTION(FarbenBefehl) { return qx::designer::FarbenBefehl(args[0], args[3]); }
