// Layout pick list and catalogue assignments (see zuordnung.h).  The search
// list QXSUCHE and the progress window QxProgressMini belong to
// subsystems above this folder and are called by name.
#include "basics/shop/zuordnung.h"

#include <functional>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/shop/kern.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::shop {

namespace {

constexpr int kKeyF7 = -6;
constexpr int kKeyEsc = 27;

// Runs `each` on every assignment of the catalogue name, seeking afresh
// after each one (the change moves the record out of the key).
void forEachAssignment(std::string_view name, std::string_view progressText,
                       const std::function<void(table::WorkArea&)>& each) {
  table::KeepArea keep;
  if (opendbf("QXAKAT").empty()) return;
  table::WorkArea& akat = area("AKAT");
  lang::PrivateScope scope;
  lang::declarePrivate("oShopProgress", Value());
  if (lang::isFunction("QxProgressMini"))
    lang::setVariable("oShopProgress", lang::callFunction("QxProgressMini", {Value(static_cast<long long>(akat.lastRec())),
                                                                            Value(std::string(progressText))}));
  const std::string key = padTo(akat, "HGR", name);
  if (!textutil::rtrim(key).empty()) {
    akat.setOrder(2);
    for (std::uint32_t guard = akat.lastRec() + 1; guard > 0; --guard) {
      akat.goTop();
      if (!akat.seek(Value(key), false) || akat.eof() || text(akat, "HGR") != key) break;
      table::selectArea(akat.number());
      if (!lockCurrent(akat)) break;
      each(akat);
      akat.runlock(akat.recno());
    }
  }
  Value progress;
  if (lang::tryGetVariable("oShopProgress", progress) && progress.isObject()) lang::eval("oShopProgress:Ende()");
  closedbf("AKAT");
}

}  // namespace

int nr_AGRKatalogLayout() {
  if (lastKey() != kKeyF7) return 3;
  table::WorkArea* kalay = table::areaByAlias("KALAY");
  if (!kalay) return 0;
  table::selectArea(kalay->number());
  kalay->setOrder(1);
  kalay->goTop();
  kalay->seek(Value("H"), false);
  lang::callFunction("QXSUCHE", {Value("VELKA KATALOG")});
  if (lastKey() == kKeyEsc) return 0;
  lang::setVariable("cLayout", Value(text(*kalay, "KUERZEL")));
  return 3;
}

int IS_AKatAktualisierung(std::string_view cNeu, std::string_view cAlt) {
  // The same name would be found again after every write.
  if (textutil::rtrim(cNeu) == textutil::rtrim(cAlt)) return 0;
  forEachAssignment(cAlt, "Katalog-Zuordnungen anpassen",
                    [&](table::WorkArea& a) { a.put("HGR", Value(std::string(cNeu))); });
  return 0;
}

int IS_AKatLoeschen(std::string_view cHgr) {
  forEachAssignment(cHgr, "Katalog-Zuordnungen l\x94schen", [](table::WorkArea&) { delsatz(); });
  return 0;
}

}  // namespace qx::shop

namespace {

using qx::lang::Value;
using qx::lang::args::textOr;

QX_FUNCTION(nr_AGRKatalogLayout) { return Value(qx::shop::nr_AGRKatalogLayout()); }
QX_FUNCTION(IS_AKatAktualisierung) { return Value(qx::shop::IS_AKatAktualisierung(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(IS_AKatLoeschen) { return Value(qx::shop::IS_AKatLoeschen(textOr(args[0]))); }

}  // namespace
