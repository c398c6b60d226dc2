#include "qxfibu/common/temp.h"

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx::fibu {

namespace {

using lang::Value;

table::Structure strukturAus(const Value& aDBF) {
  if (aDBF.isText()) return satz::areaOf(aDBF.text(), "OPENTEMP").structure();
  table::Structure s;
  if (!aDBF.isArray()) return s;
  for (const Value& f : aDBF.arr().items) {
    if (!f.isArray() || f.arr().items.size() < 3) continue;
    const auto& x = f.arr().items;
    table::FieldDef d;
    d.name = satz::upper(satz::valueText(x[0]));
    d.type = x[1].isText() && !x[1].text().empty() ? satz::upper(x[1].text())[0] : 'C';
    d.len = x[2].isNumber() ? static_cast<int>(x[2].asInt()) : 0;
    d.dec = x.size() > 3 && x[3].isNumber() ? static_cast<int>(x[3].asInt()) : 0;
    s.push_back(d);
  }
  return s;
}

}  // namespace

// The work table is the clerk's own file in the temp folder, also on a
// company on the database server: nobody else opens it, the run drops it
// at its end, and the table engine's file work (its own indexes, ZAP,
// PACK) stays local.  Only the structure may come from a company table
// (an alias open on the server), never its data.
std::string openTemp(std::string_view cDatei, std::string_view cAlias, const Value& aDBF) {
  std::string basis(cDatei);
  if (basis.find('\\') == std::string::npos) basis = satz::publicText("cQXTemp") + basis;
  basis = satz::upper(basis);
  for (std::size_t p; (p = basis.find(".DBF")) != std::string::npos;) basis.erase(p, 4);
  const table::Structure s = strukturAus(aDBF);
  std::string name = basis;
  for (int versuch = 1; versuch <= 99; ++versuch) {
    name = versuch == 1 ? basis : basis + std::to_string(versuch - 1);
    if (!QxFileDelete(name + ".DBF")) continue;
    bool offen = false;
    try {
      table::createTable(name + ".DBF", s);
      offen = table::useArea(true, "DBFNTX", name + ".DBF", cAlias, false) != nullptr && !table::netErr();
    } catch (const lang::RuntimeError&) {
      offen = false;
    }
    if (offen) return name;
  }
  QxMsgBox("Dateifehler: " + name + ".DBF");
  return {};
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(openTemp) { return Value(qx::fibu::openTemp(textOr(args[0]), textOr(args[1]), args[2])); }
