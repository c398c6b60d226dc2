// The mixed-engine session: tables of the server with local NTX index files,
// through a second session kept in XP_ADS:oSessionMix.
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/catalogue/qxads.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/catalogue/katalog.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/table/engine.h"
#include "platform/table/workarea.h"

namespace qx {

using namespace katalog;

// Reopens a table through the mixed session. If the alias is already open, its record number,
// filter, order and share mode are noted, the area is closed, and they are put back on the new
// area. A false return after that close leaves the alias closed.
bool opendbfMix(std::string_view cDBFDatei, std::optional<std::string_view> cAliasIn) {
  std::lock_guard lk(KatalogMutex());
  const std::string entry = up(cDBFDatei);
  std::string cAlias = cAliasIn ? std::string(*cAliasIn) : text(entry, "ALIAS");
  const std::string cOpenDatei = text(entry, "DATEI");
  if (cOpenDatei.empty() || cAlias.empty()) {
    meldung(std::string(cDBFDatei) + " in QXOPEN.INI nicht vorhanden !");
    return false;
  }
  std::string file;
  std::string dir = KatalogVerzeichnis(entry, {}, &file);
  dir = dir.empty() ? XpAdsDatenDir() : QxGetDir(dir, "DBF");

  std::uint32_t recno = 0;
  std::string cFilter;
  int nIndexOrd = 0;
  bool lShared = true;
  // The state must be read before closeArea, which works on the current area, hence the selectArea
  // first.
  if (table::WorkArea* a = table::areaByAlias(cAlias)) {
    table::selectArea(a->number());
    recno = a->recno();
    cFilter = a->filterText();
    nIndexOrd = a->order();
    lShared = a->shared();
    table::closeArea();
  }

  auto ads = xpAds();
  if (!ads) return false;
  auto session = ads::sessionOf(ads->oSessionMix);
  // A mixed session that did not connect is made again at the next call.
  if (!session || !session->isConnected()) {
    table::dbeLoad("ADSDBE");
    table::dbeBuild("ADSMIX", "ADSDBE", "NTXDBE", {}, "ADSDBE");
    table::dbeSetDefault("DBFNTX");
    session = std::shared_ptr<ads::Session>(ads::adsClient().newSession("ADSMIX", publicText("cQXLaufwerk")));
    ads->oSessionMix = ads::sessionValue(session);
    if (!session || !session->isConnected()) return false;
  }

  // Upper case comes first so that any spelling of the extension is found: "kunden.dbf" becomes
  // "KUNDEN".
  file = replaceAll(up(file), ".DBF", "");
  schliesse(cAlias);
  // Share mode false is passed only when the earlier area was exclusive; otherwise it is left
  // unset.
  table::WorkArea* area = ads::openThrough(*session, true, dir + file, cAlias,
                                           lShared ? std::nullopt : std::optional<bool>(false), false);
  if (!area) return false;
  for (int n = 1; n <= 100; ++n) {
    const Value v = wert(entry, "INDEX-" + (n < 100 ? twoDigits(n) : std::to_string(n)));
    // A gap in the numbering is skipped, whereas opendbf stops at the first one: with INDEX-01 and
    // INDEX-03, both are added here.
    if (!v.isArray() || v.arr().items.empty() || !v.arr().items[0].isText()) continue;
    area->orderListAdd(dir + v.arr().items[0].text());
  }
  // The filter text is wrapped as a code block: "NR>5" compiles as "{||NR>5}".
  if (!cFilter.empty()) area->setFilter(Value(lang::compileBlock("{||" + cFilter + "}")), cFilter);
  // recno is still 0 when no area was open, so order and position are then left alone. The order
  // number refers to the list filled above, so it is set after the loop.
  if (recno > 0) {
    area->setOrder(nIndexOrd);
    // By name: QXGOTO is the record folder's, above the catalogue.
    if (lang::isFunction("QXGOTO")) {
      lang::callFunction("QXGOTO", {Value(cAlias), Value(static_cast<long long>(recno))});
    } else {
      area->goTo(recno);
    }
  }
  return true;
}

}  // namespace qx

QX_FUNCTION(opendbfMix) {
  // Keeps the text alive for the string_view passed below. A nil alias selects the entry's ALIAS;
  // any other non-text value becomes an empty alias, which opendbfMix rejects.
  std::string a = args[1].isText() ? args[1].text() : std::string();
  return qx::Value(qx::opendbfMix(args[0].isText() ? args[0].text() : std::string(),
                                  args[1].isNil() ? std::nullopt : std::optional<std::string_view>(a)));
}
