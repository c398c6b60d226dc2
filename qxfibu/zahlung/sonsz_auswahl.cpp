// The selection window of an SZ order's other payments
// (QxSepa_ZahlungDefSonsZ): the order head is locked while the window is
// open (unless the caller just wrote it), the item lines of the order are
// listed in QxFib_SEPA_ZahlungDefS.MSK, and when the window ends the
// positions and totals are rebuilt (QxSepa_ZahlungDefSonsZ_NR); an order
// left without payments is deleted after the clerk's OK.  A payment is
// deleted with its item line (QxSepa_SonsZLoeschen).  Once the order's file
// is written, its payments no longer change.
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"
#include "qxfibu/zahlung/sonsz.h"

namespace qx::fibu::sepa {

using lang::Value;

namespace {

bool erstellt() { return varWahr("tfErstellt"); }

}  // namespace

int QxSepa_ZahlungDefSonsZ(bool lNeu) {
  table::WorkArea* kopf = table::areaByAlias("SEPAKOPF");
  lang::declarePrivate("tfErstellt", Value(kopf && !kopf->eof() && !leer(feld(*kopf, "ERSTDAT"))));
  lang::declarePrivate("cAuftragsnummer", Value(kopf && !kopf->eof() ? feld(*kopf, "NUMMER") : std::string()));
  if (!kopf || kopf->eof() || leer(textVar("cAuftragsnummer"))) return 0;
  table::selectArea(kopf->number());
  if (!lNeu && !kopf->rlock()) {
    meldung("Auftrag befindet sich in Bearbeitung!");
    return 0;
  }
  opendbf("QXSONSE", "EMPF");
  opendbf("QXSEPA_SZ", "SEPASONSZ");
  opendbf("QXBLZ", "BLZ");
  table::WorkArea* sz = table::areaByAlias("SEPASONSZ");
  // The old payments of the older run come over once, while the table is
  // still empty (deleted records count).
  if (sz && sz->lastRec() == 0) altZahlungenUebernehmen();
  formular("QxFib_SEPA_ZahlungDefS.MSK");
  for (const char* a : {"EMPF", "SEPASONSZ", "BLZ"}) closedbf(a);
  if (table::WorkArea* k = table::areaByAlias("SEPAKOPF")) {
    table::selectArea(k->number());
    k->unlock();
  }
  return 0;
}

int QxSepa_ZahlungDefSonsZ_NR() {
  if (erstellt()) {
    formEnde();
    return 0;
  }
  if (lang::isFunction("QxSepa_PosLaufSonsZ")) lang::callFunction("QxSepa_PosLaufSonsZ");
  if (lang::isFunction("QxSepa_KopfUpdate")) lang::callFunction("QxSepa_KopfUpdate");
  table::WorkArea* kopf = table::areaByAlias("SEPAKOPF");
  if (!kopf) return 0;
  table::selectArea(kopf->number());
  if (!kopf->eof() && zahl(*kopf, "ABANZAHL") == 0) {
    if (!frage("Best\x84tigung", "Achtung! Keine Positionen vorhanden. Auftrag wird gel\x94scht!")) return 0;
    if (kopf->rlock()) {
      delsatz();
      kopf->unlock();
    }
  }
  formEnde();
  return 0;
}

int QxSepa_SonsZLoeschen() {
  if (erstellt()) {
    meldung("SEPA-Datei bereits erstellt!");
    return 0;
  }
  table::WorkArea* split = table::areaByAlias("SEPASPLIT");
  if (!split || split->eof()) return 0;
  const std::string nr = feld(*split, "NUMMER"), sznr = feld(*split, "SONSZNR");
  if (table::WorkArea* sz = table::areaByAlias("SEPASONSZ")) {
    QXSEEK("SEPASONSZ", 1, Value(nr + sznr));
    if (!sz->eof() && feld(*sz, "NUMMER") == nr && feld(*sz, "SONSZNR") == sznr) {
      table::selectArea(sz->number());
      if (satzlock()) {
        delsatz();
        sz->unlock();
      }
    }
  }
  table::selectArea(split->number());
  if (satzlock()) {
    delsatz();
    split->unlock();
  }
  return 0;
}

}  // namespace qx::fibu::sepa

namespace {

QX_FUNCTION(QxSepa_ZahlungDefSonsZ) {
  return qx::lang::Value(
      qx::fibu::sepa::QxSepa_ZahlungDefSonsZ(args.size() > 0 && args[0].isLogical() && args[0].logical()));
}
QX_FUNCTION(QxSepa_ZahlungDefSonsZ_NR) { return qx::lang::Value(qx::fibu::sepa::QxSepa_ZahlungDefSonsZ_NR()); }
QX_FUNCTION(QxSepa_SonsZLoeschen) { return qx::lang::Value(qx::fibu::sepa::QxSepa_SonsZLoeschen()); }

}  // namespace
