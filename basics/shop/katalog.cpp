// The shop catalogue's entry (see katalog.h).  The search list QXSUCHE
// belongs to the classic masks above this folder and is called by name.
#include "basics/shop/katalog.h"

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/shop/kern.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::shop {

namespace {

// Opens the catalogue's tables, runs the search list on them and closes them when it returns.
// QXI_SHOP gives the run its own private scope, because declareShopSettings leaves its values
// there as privates. The aliases here are for closing; the table names for opening are in
// katalog.h, so the two sets must be changed together.
constexpr const char* kAliases[] = {"IKAT1", "IKAT2", "IKAT3", "IKAT4", "ISYS", "IART", "IAGR"};
constexpr const char* kWahlAliases[] = {"KALAY", "IBILD", "IDBT"};

}  // namespace

void declareShopSettings() {
  Value ini = INIRead(textVariable("cQXLaufwerk") + textVariable("cQXVerzeichniss") + "QXI_SHOP.INI");
  lang::declarePrivate("aIdaten", ini);
  const char* names[] = {"cTextHgr", "cTextOgr", "cTextUgr", "cTextZgr"};
  const char* keys[] = {"BEZEICHNUNG HAUPTGRUPPE", "BEZEICHNUNG OBERGRUPPE", "BEZEICHNUNG UNTERGRUPPE",
                        "BEZEICHNUNG ELEMENT"};
  for (int i = 0; i < 4; ++i) lang::declarePrivate(names[i], INIFind(ini, Value("PARAMETER"), keys[i]));
}

bool openShopTables() {
  // The counter table comes first so that it is open for ensureCounterRecord; the loop below
  // therefore skips QXI_SYS.
  bool ok = !opendbf("QXI_SYS").empty() && ensureCounterRecord();
  for (const char* t : kPflichtTabellen) {
    if (!ok) break;
    if (std::string_view(t) != "QXI_SYS") ok = !opendbf(t).empty();
  }
  if (!ok) {
    // Some tables may already be open, and the caller does not close after false.
    closeShopTables();
    return false;
  }
  for (const char* t : kWahlTabellen)
    if (Qxfile(std::string(t) + ".DBF", true)) opendbf(t);
  return true;
}

void closeShopTables() {
  for (const char* a : kAliases) closedbf(a);
  for (const char* a : kWahlAliases)
    if (table::areaByAlias(a)) closedbf(a);
}

int QXI_SHOP() {
  lang::PrivateScope scope;
  declareShopSettings();
  if (!openShopTables()) return 0;
  // Created after the opening succeeded and after scope, so it closes the tables on every way out
  // while the privates still exist.
  struct Schliessen {
    ~Schliessen() { closeShopTables(); }
  } schliessen;
  table::WorkArea& level1 = select("IKAT1");
  level1.setOrder(1);
  level1.goTop();
  lang::callFunction("QXSUCHE", {Value("VELKA HGR")});
  return 0;
}

std::string QXI_SHOP_VERSION() { return "2005.04"; }

}  // namespace qx::shop

namespace {

QX_FUNCTION(QXI_SHOP) { return qx::lang::Value(qx::shop::QXI_SHOP()); }
QX_FUNCTION(QXI_SHOP_VERSION) { return qx::lang::Value(qx::shop::QXI_SHOP_VERSION()); }

}  // namespace
