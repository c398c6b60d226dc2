// Document levels: the one-character field STUFE of an entry ("1" to "3",
// blank for none) shown by colour and name in the browser form, picked in
// the small form QXWTEXT_STUFE.MSK over the list table ZWIPOS (record n =
// level n, the last record "Keine"), and the row filter that hides entries
// above the clerk's highest level cDOKUSTUFE.
#include "basics/druck/dokumente/dokumente.h"
#include "basics/function/records/satz.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::dokumente {

namespace {

long long anzahlStufen() {
  const Value a = var("aDokuStufe");
  return a.isArray() ? static_cast<long long>(a.arr().items.size()) : 0;
}
long long farbe(long long n) {
  const Value a = var("aDokuStufeFarbe");
  if (!a.isArray() || n < 1 || n > static_cast<long long>(a.arr().items.size())) return 10;
  const Value& f = a.arr().items[static_cast<std::size_t>(n - 1)];
  return f.isNumber() ? f.asInt() : 10;
}
bool hatStufe() { return lang::typeOf("WTEXT->STUFE") == "C"; }
long long zahl(const std::string& s) { return val(s); }

}  // namespace

long long WText_Stufe(long long modus) {
  table::WorkArea* z = table::areaByAlias("ZWIPOS");
  const std::uint32_t vorher = z ? z->recno() : 0;
  const long long anz = anzahlStufen();
  switch (modus) {
    case 0:
      QXGOTO("ZWIPOS", 1);
      if (lang::isFunction("QXPROJEKT")) lang::callFunction("QXPROJEKT", {Value("QXWTEXT_STUFE.MSK")});
      if (z) z->goTo(vorher);
      return 3;
    case 1: {
      table::WorkArea& w = wtext();
      w.put("STUFE", Value(static_cast<long long>(vorher) < anz ? std::to_string(vorher) : std::string(" ")));
      return 27;
    }
    case 2: {
      const long long n = zahl(feld(wtext(), "STUFE"));
      return n == 0 || n > anz ? anz : n;
    }
    case 3: {
      if (!hatStufe()) return 10;
      const long long n = zahl(feld(wtext(), "STUFE"));
      return n == 0 || n >= anz ? 10 : farbe(n);
    }
    case 4: {
      const long long r = static_cast<long long>(vorher);
      return r == 0 || r >= anz ? 10 : farbe(r);
    }
    default:
      return 0;
  }
}

std::string WText_Filter() {
  const Value ok = var("okStufe");
  if (!(ok.isLogical() && ok.logical())) return {};
  if (zahl(text("cDOKUSTUFE")) == anzahlStufen() - 1) return {};
  return ".and.WTEXT->STUFE<=cDOKUSTUFE";
}

}  // namespace qx::dokumente

namespace {

using qx::lang::Value;
namespace d = qx::dokumente;

QX_FUNCTION(WText_Stufe) { return Value(d::WText_Stufe(args.size() > 0 && args[0].isNumber() ? args[0].asInt() : 3)); }
QX_FUNCTION(WText_Filter) { return Value(d::WText_Filter()); }

}  // namespace
