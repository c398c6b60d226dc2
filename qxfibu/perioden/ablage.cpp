// Opening period tables alone through the company's engine (the folder or
// the database server, see qxfibu/common/ablage.h).
#include "basics/function/catalogue/katalog.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/server/hints.h"
#include "platform/server/unit.h"
#include "platform/table/server_data.h"
#include "platform/table/error.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/perioden/intern.h"
#include "qxfibu/perioden/perioden.h"

namespace qx::fibu::perioden {

table::WorkArea* alleinOeffnen(const std::string& datei, const char* alias) {
  if (table::areaByAlias(alias)) closedbf(alias);
  const bool server = amServer();
  if (!vorhanden(datei) || (!server && !QxIfOpenExclusive(datei))) return nullptr;
  table::KeepArea keep;
  try {
    // (on the server the exclusive open itself is the check: nullptr when
    // another clerk uses the table)
    return table::useArea(true, periodenEngine(), datei, alias, false);
  } catch (const lang::RuntimeError&) {
    return nullptr;
  } catch (const table::TableError&) {
    return nullptr;
  }
}

std::uint32_t alleVorlesen(table::WorkArea& a) {
  server::SeekHints* h = server::seekHints(a.server());
  if (!h || !server::Unit::active()) return 0;
  const std::uint32_t anzahl = a.lastRec();
  std::vector<std::uint32_t> alle(anzahl);
  for (std::uint32_t n = 1; n <= anzahl; ++n) alle[n - 1] = n;
  h->willRead(alle);
  return anzahl;
}

void schreibenBeenden(table::WorkArea& a) {
  if (a.server() && server::Unit::active())
    a.flush();
  else
    a.commit();
}

bool frei(const std::string& datei) {
  if (!amServer()) return Qxfile(datei) && QxIfOpenExclusive(datei);
  if (!alleinOeffnen(datei, "QXFREIPRUEF")) return false;
  closedbf("QXFREIPRUEF");
  return true;
}

bool ordnungGehalten(const table::WorkArea& a, std::string_view datei, std::string_view schluessel) {
  const table::ServerData* s = a.server();
  if (!s) return false;
  const std::string name = table::baseNameUpper(datei);
  for (int n = 1; n <= s->orderCount(); ++n)
    if (s->orderName(n) == name) return s->orderKey(n) == schluessel;
  return false;
}

namespace {

// On the database server: does the period table of the catalogue entry
// (in the folder of cDirPeriode) keep every order of the entry's index
// files already, under its name and key?  Asked through a shared open of
// the table; false when it has none, one of them is missing or differs,
// or the table does not open.
bool alleOrdnungenGehalten(const std::string& katalog) {
  const TabellenDef* d = tabelle(katalog);
  if (!d || satz::upper(d->dir) != "CDIRPERIODE" || !d->dateiVar.empty()) return false;
  const std::string datei = table::baseNameUpper(katalog::text(katalog, "DATEI").empty()
                                                     ? d->datei
                                                     : katalog::text(katalog, "DATEI"));
  std::vector<std::pair<std::string, std::string>> ordnungen;
  for (int n = 1; n <= 99; ++n) {
    const Value v = katalog::wert(katalog, "INDEX-" + katalog::twoDigits(n));
    if (!v.isArray() || v.arr().items.size() < 2 || !v.arr().items[0].isText() || !v.arr().items[1].isText()) break;
    ordnungen.emplace_back(katalog::replaceAll(v.arr().items[0].text(), "*", datei), v.arr().items[1].text());
  }
  if (ordnungen.empty()) return false;
  const Value dir = lang::getVariable("cDirPeriode");
  const std::string pfad = (dir.isText() ? dir.text() : std::string()) + d->datei;
  constexpr const char* kAlias = "ABORDNUNG";
  if (table::areaByAlias(kAlias)) closedbf(kAlias);
  bool gehalten = false;
  {
    table::KeepArea keep;
    try {
      if (table::WorkArea* a = table::useArea(true, periodenEngine(), pfad, kAlias, true)) {
        gehalten = a->server() != nullptr;
        for (const auto& [name, schluessel] : ordnungen)
          gehalten = gehalten && ordnungGehalten(*a, name, schluessel);
      }
    } catch (const lang::RuntimeError&) {
      gehalten = false;
    } catch (const table::TableError&) {
      gehalten = false;
    }
  }
  if (table::areaByAlias(kAlias)) closedbf(kAlias);
  return gehalten;
}

}  // namespace

void katalogIndex(const char* katalog) {
  if (!lang::isFunction("QxIndex")) return;
  if (amServer() && alleOrdnungenGehalten(katalog)) return;
  lang::callFunction("QxIndex", {Value(katalog), Value(false)});
}

}  // namespace qx::fibu::perioden
