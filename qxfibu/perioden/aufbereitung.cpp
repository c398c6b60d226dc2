// The period open-item repair run: in a copy of a company's tables (a data
// directory of its own with QXALTR, QXRECH and a period folder's QXBUCH)
// the period journal keeps only its invoice and credit-note lines (and the
// cash-book and DU/KU lines), and every settled item of those lines is
// entered again, fully open, into the copy's open items unless it is open
// in the company's live open items (RECH) or in the copy already.
//
// The run refuses the company's own data folder: there it would thin out
// the live journal and write open items past their indexes.  Problems go
// to the run log QxAufbereitung.LOG, one CR LF line each.
//
// On a company on the database server the copy's tables open from the
// server when it has them (a copy uploaded there: the server keeps their
// orders up to date itself), else from the copy's folder.
#include <cmath>
#include <filesystem>
#include <set>
#include <system_error>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/dbfpruef.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/table/error.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/perioden/intern.h"
#include "qxfibu/perioden/perioden.h"

namespace qx::fibu::perioden {

namespace {

void log(const std::string& zeile) { strfile(zeile + "\r\n", QxGetDir("", "LOG") + "QxAufbereitung.LOG", true); }

std::string nativ(const std::string& p) {
  const os::MappedPath m = os::toNativePath(p);
  return m.ok() ? m.path : p;
}

bool gleicherOrdner(const std::string& a, const std::string& b) {
  std::error_code ec;
  const std::string na = nativ(a), nb = nativ(b);
  return satz::upper(a) == satz::upper(b) || (!na.empty() && std::filesystem::equivalent(na, nb, ec));
}

table::WorkArea* oeffnen(const std::string& datei, const char* alias) {
  if (table::areaByAlias(alias)) closedbf(alias);
  const bool server = amServer() && vorhanden(datei, true);
  table::KeepArea keep;
  try {
    return table::useArea(true, server ? periodenEngine() : std::string("DBFNTX"), datei, alias, true);
  } catch (const lang::RuntimeError&) {
    return nullptr;
  } catch (const table::TableError&) {
    return nullptr;
  }
}

}  // namespace

int QxPeriodeAufbereitungslauf(std::string_view cPeriode, std::string_view cDir) {
  const std::string dir = PruefBackSlash(cDir);
  const std::string live = PruefBackSlash(satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss"));
  log("--------------Neuer Lauf-------------------");
  if (textutil::trim(cDir).empty() || gleicherOrdner(dir, live)) {
    log(dir + ": Datenverzeichnis der Firma, keine Aufbereitung!");
    return 0;
  }
  table::WorkArea* altr = oeffnen(dir + "QXALTR.DBF", "ZWIALTR");
  table::WorkArea* rech = oeffnen(dir + "QXRECH.DBF", "ZWIRECH");
  table::WorkArea* buch = oeffnen(dir + std::string(cPeriode) + "\\QXBUCH.DBF", "ZWIBUCH");
  if (!altr || !rech || !buch) {
    log(dir + std::string(cPeriode) + ": Tabellen fehlen oder sind in Benutzung!");
    return 0;
  }
  {
    table::KeepArea keep;
    table::selectArea(altr->number());
    altr->orderCreate(dir + "QXALTR.NTX", "ART+NUMMER+FART+KONTONR", {}, false);
    altr->orderCreate(dir + "QXALTR1.NTX", "ART+KONTONR+FART+NUMMER", {}, false);
    altr->orderListClear();
    altr->orderListAdd(dir + "QXALTR.NTX");
    altr->orderListAdd(dir + "QXALTR1.NTX");
    altr->setOrder(1);
    // the journal's own index files, when it has them, stay current (the
    // server keeps a server table's orders itself)
    table::selectArea(buch->number());
    for (const char* n : {"QXBUCH.NTX", "QXBUCH1.NTX"})
      if (!buch->server() && Qxfile(dir + std::string(cPeriode) + "\\" + n))
        buch->orderListAdd(dir + std::string(cPeriode) + "\\" + n);
  }
  // the items the copy holds open already (a second run enters none twice)
  std::set<std::string> offen;
  for (rech->goTop(); !rech->eof(); rech->skip(1))
    offen.insert(feld(*rech, "ART").substr(0, 1) + pad(feld(*rech, "NUMMER"), 15));
  table::WorkArea* liveRech = table::areaByAlias("RECH");

  table::KeepArea keep;
  table::selectArea(buch->number());
  buch->setOrder(0);
  for (buch->goTop(); !buch->eof(); buch->skip(1)) {
    table::selectArea(buch->number());
    const std::string art = feld(*buch, "ART"), nr = feld(*buch, "RECH_NR");
    if (feld(*buch, "BUCH_ART") == "KAS" || art == "DU" || art == "KU") continue;
    if (art != "DR" && art != "KR" && art != "DG" && art != "KG") {
      if (satzlock()) {
        const std::uint32_t n = buch->recno();
        delsatz();
        buch->runlock(n);
      }
      continue;
    }
    const std::string key = art.substr(0, 1) + nr;
    const double betrag = std::fabs(zahl(*buch, "BETRAG"));
    altr->setOrder(1);
    if (!altr->seek(Value(key)) || altr->eof()) {
      log(nr + ": OP nicht gefunden");
      continue;
    }
    while (!altr->eof() && feld(*altr, "NUMMER") == nr && !gleich(std::fabs(zahl(*altr, "BETRAG")), betrag)) altr->skip(1);
    if (altr->eof() || feld(*altr, "NUMMER") != nr) {
      log(nr + ": OP falsch!");
      continue;
    }
    bool vorhanden = offen.count(art.substr(0, 1) + pad(nr, 15)) > 0;
    if (!vorhanden && liveRech) {
      table::KeepArea k;
      const int ordnung = liveRech->order();
      liveRech->setOrder(1);
      vorhanden = liveRech->seek(Value(key)) && !liveRech->eof();
      liveRech->setOrder(ordnung);
    }
    if (vorhanden) {
      log(nr + ": OP bereits vorhanden!");
      continue;
    }
    table::selectArea(rech->number());
    satzadd();
    SATZCOPY("ZWIALTR");
    for (const char* f : {"BIS_ZAHL", "BIS_SKONTO", "BIS_GUT", "BIS_SONS"}) geldFallsDa(*rech, f, 0);
    rech->unlock();
    offen.insert(art.substr(0, 1) + pad(nr, 15));
  }
  for (table::WorkArea* a : {altr, rech, buch}) a->commit();
  return 0;
}

}  // namespace qx::fibu::perioden

QX_FUNCTION(QxPeriodeAufbereitungslauf) {
  return qx::lang::Value(qx::fibu::perioden::QxPeriodeAufbereitungslauf(qx::lang::args::textOr(args[0]),
                                                                          qx::lang::args::textOr(args[1])));
}
