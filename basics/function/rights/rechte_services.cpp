// The clerk's lock of an item (see rechte_services.h).
#include "basics/function/rights/rechte_services.h"

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx {

using lang::Value;

namespace {

std::string lockKindOf(const Value& entry) {
  if (!entry.isArray() || entry.arr().items.size() < 2) return " ";
  const Value& k = entry.arr().items[1];
  if (k.isText()) return k.text().empty() ? std::string(" ") : k.text();
  if (k.isNumber()) return lang::numberToTrimmedText(k);
  return " ";
}

bool isEmptyKind(const std::string& k) { return k.find_first_not_of(' ') == std::string::npos; }

}  // namespace

std::string Passw_Sperre(std::string_view kind, std::string_view subKind, std::string_view thing,
                         const Value&, const Value& item, int argCount) {
  Value group;
  if (!item.isText() || !lang::tryGetVariable("CP_SBGruppe", group)) return " ";
  Value table = publicValue("CP_TAB_SPERREN");
  if (!table.isArray() || table.arr().items.size() < 2) return " ";
  const std::string g = group.isText() ? group.text() : std::string();
  if (g.empty() || argCount < 5 || g == "A") return " ";

  // Items other than menu items are compared without trailing blanks, a
  // function call as item in upper case.
  std::string wanted = item.text();
  if (kind != "M") {
    wanted.erase(wanted.find_last_not_of(' ') + 1);
    if (wanted.find('(') != std::string::npos) wanted = lang::upperText(wanted);
  }
  std::string name(thing);
  name.erase(name.find_last_not_of(' ') + 1);
  Value list = INIFind(table, Value("MASKE-" + std::string(kind) + "-" + std::string(subKind)), name + " " + g);
  if (!list.isArray()) return " ";

  std::size_t p = 0, q = 0;
  const auto& entries = list.arr().items;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Value& e = entries[i];
    if (!e.isArray() || e.arr().items.empty() || !e.arr().items[0].isText()) continue;
    const std::string& first = e.arr().items[0].text();
    if (p == 0 && first == wanted) p = i + 1;
    if (q == 0 && first == "**") q = i + 1;
  }
  if (q > 0) {
    if (p > 1 && !isEmptyKind(lockKindOf(entries[p - 1]))) return " ";
    double asNumber = lang::valueOfText(wanted).asDouble();
    if (asNumber == 27 || asNumber == -9) return " ";
    return lockKindOf(entries[q - 1]);
  }
  return p == 0 ? std::string(" ") : lockKindOf(entries[p - 1]);
}

}  // namespace qx

QX_FUNCTION(Passw_Sperre) {
  using qx::lang::args::textOr;
  return qx::lang::Value(qx::Passw_Sperre(textOr(args[0]), textOr(args[1]), textOr(args[2]), args[3], args[4],
                                          static_cast<int>(args.size())));
}
