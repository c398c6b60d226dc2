// Table functions for the expressions of QXFIL.INI and QXFILNEU.INI.
#include "basics/filial/fildef.h"

#include "basics/filial/filhilfe.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"

namespace qx::filial {

bool Fil_AufSetzOpendbf(std::string_view dir, std::string_view datei, std::string_view alias) {
  const std::string pfad = std::string(dir) + std::string(datei);
  // A table another handle keeps from us (nullptr) is tried once more with
  // the server's engine; any other failure leaves no table open.
  try {
    if (!table::useArea(true, "", pfad, alias, std::nullopt)) table::useArea(true, "ADSDBE", pfad, alias, std::nullopt);
  } catch (const std::exception&) {
  }
  return true;
}

Value Fil_NeuFeldFilter() {
  table::WorkArea* a = table::areaByAlias(textutil::trim(varText("cOriAlias")));
  if (!a) return Value::array({});
  table::selectArea(a->number());
  const std::string nur = textutil::upperAscii(varText("cNurFelder"));
  const std::string ex = textutil::upperAscii(varText("cExFelder"));
  std::vector<Value> out;
  for (const auto& f : a->fields())
    if (feldBleibt(f.name, nur, ex))
      out.push_back(Value::array({Value(textutil::trim(f.name)), Value(std::string(1, f.type)), Value::integer(f.len),
                                  Value::integer(f.dec)}));
  return Value::array(std::move(out));
}

}  // namespace qx::filial

using qx::lang::args::textOr;

QX_FUNCTION(Fil_AufSetzOpendbf) {
  return qx::lang::Value(qx::filial::Fil_AufSetzOpendbf(textOr(args[0]), textOr(args[1]), textOr(args[2])));
}
QX_FUNCTION(Fil_NeuFeldFilter) { return qx::filial::Fil_NeuFeldFilter(); }
