// The chosen SQL tables of a connect client (COSQLK with their columns in
// COSQLP): the list (QxCo_DefSQLTab.MSK), the add form over the read
// schema (SQLK, SQLP; QxCo_DefSQLTabAdd.MSK) whose marked tables are
// copied with new table numbers, and a chosen table's key column and sort
// number (QxCo_DefSQLTabEig.MSK, privates cEMKennFeld and cEMSortNr; the
// column chooser QxCo_DefTransferEditFeldwahl.MSK with cSeek).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/records/satz.h"
#include "connect/connect.h"
#include "connect/connect_intern.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::connect {

using intern::esc;
using intern::refresh;
using intern::feldText;
using intern::textVar;

namespace {

bool formLaeuft() {
  Value p;
  return lang::tryGetVariable("oProjekt", p) && p.isObject();
}

std::string dreistellig(long n) {
  char b[24];
  std::snprintf(b, sizeof b, "%03ld", n);
  return b;
}

// Appends a copy of the current record of the source (fields of the same
// name) to the target, with the table number.
void kopie(table::WorkArea* ziel, table::WorkArea* quelle, const std::string& lfdnr) {
  const int vorher = table::currentAreaNumber();
  table::selectArea(ziel->number());
  satzadd();
  SATZCOPY(quelle->alias());
  ziel->put("LFDNR", Value(lfdnr));
  ziel->unlock();
  table::selectArea(vorher);
}

}  // namespace

int QxCo_DefSQLTabellen() {
  if (!stehtAufMandant(textVar("cMandantWahl"))) {
    QxMsgBox("Kein Mandant angew\x84hlt!");
    return 0;
  }
  lang::callFunction("QXPROJEKT", {Value("QxCo_DefSQLTab.MSK")});
  return 0;
}

int QxCo_DefSQLTabellenAdd() {
  lang::callFunction("QXPROJEKT", {Value("QxCo_DefSQLTabAdd.MSK")});
  if (!esc() && formLaeuft()) lang::evalCommand("oProjekt:aBrowser[1]:DatenLaden('HOME')");
  return 0;
}

int QxCo_DefSQLTabellenCopy() {
  table::WorkArea* k = table::areaByAlias("COSQLK");
  table::WorkArea* p = table::areaByAlias("COSQLP");
  table::WorkArea* sk = table::areaByAlias("SQLK");
  table::WorkArea* sp = table::areaByAlias("SQLP");
  if (!k || !p || !sk || !sp || !formLaeuft()) return 0;
  k->setOrder(1);
  k->goBottom();
  long nummer = k->eof() ? 1 : std::atol(feldText(k, "LFDNR").c_str()) + 1;
  const Value marken = lang::evalCommand("oProjekt:aBrowser[1]:aMarkierung");
  if (marken.isArray())
    for (const Value& m : marken.arr().items) {
      if (!m.isNumber()) continue;
      sk->goTo(static_cast<std::uint32_t>(m.asDouble()));
      if (sk->eof()) continue;
      // The table number has three digits.
      if (nummer > 999) {
        QxMsgBox("Mehr als 999 SQL-Tabellen sind nicht m\x94glich!");
        break;
      }
      const std::string neu = dreistellig(nummer++);
      const std::string alt = feldText(sk, "LFDNR");
      kopie(k, sk, neu);
      sp->setOrder(1);
      for (sp->seek(Value(alt), true); !sp->eof() && feldText(sp, "LFDNR") == alt; sp->skip(1)) kopie(p, sp, neu);
    }
  lang::evalCommand("oProjekt:ende := .T.");
  return 0;
}

int QxCo_DefSQLTabellenEigenschaften() {
  table::WorkArea* k = table::areaByAlias("COSQLK");
  if (!k || k->eof() || textutil::trim(feldText(k, "TABELLE")).empty()) return 0;
  lang::PrivateScope scope;
  lang::declarePrivate("cEMKennFeld", Value(feldText(k, "KENNFELD")));
  lang::declarePrivate("cEMSortNr", Value(feldText(k, "SORTNR")));
  const std::uint32_t satz = k->recno();
  lang::callFunction("QXPROJEKT", {Value("QxCo_DefSQLTabEig.MSK")});
  if (esc()) return 0;
  const int vorher = table::currentAreaNumber();
  table::selectArea(k->number());
  k->goTo(satz);
  if (!satzlock()) {
    table::selectArea(vorher);
    return 0;
  }
  k->put("KENNFELD", Value(textutil::rtrim(textVar("cEMKennFeld"))));
  k->put("SORTNR", Value(textVar("cEMSortNr")));
  k->unlock();
  table::selectArea(vorher);
  return 0;
}

int QxCo_DefSQLTabellenKennFeld() {
  table::WorkArea* k = table::areaByAlias("COSQLK");
  if (!k) return 0;
  {
    lang::PrivateScope scope;
    lang::declarePrivate("cSeek", Value(textutil::rtrim(feldText(k, "LFDNR"))));
    lang::callFunction("QXPROJEKT", {Value("QxCo_DefTransferEditFeldwahl.MSK")});
  }
  if (esc()) return 0;
  if (table::WorkArea* sp = table::areaByAlias("COSQLP"); sp && !sp->eof())
    lang::setVariable("cEMKennFeld", Value(textutil::rtrim(feldText(sp, "FELDNAME"))));
  refresh("EINGABE-KENNFELD");
  return 0;
}

}  // namespace qx::connect

namespace {
using qx::lang::Value;
QX_FUNCTION(QxCo_DefSQLTabellen) { return Value(static_cast<long long>(qx::connect::QxCo_DefSQLTabellen())); }
QX_FUNCTION(QxCo_DefSQLTabellenAdd) { return Value(static_cast<long long>(qx::connect::QxCo_DefSQLTabellenAdd())); }
QX_FUNCTION(QxCo_DefSQLTabellenCopy) { return Value(static_cast<long long>(qx::connect::QxCo_DefSQLTabellenCopy())); }
QX_FUNCTION(QxCo_DefSQLTabellenEigenschaften) {
  return Value(static_cast<long long>(qx::connect::QxCo_DefSQLTabellenEigenschaften()));
}
QX_FUNCTION(QxCo_DefSQLTabellenKennFeld) {
  return Value(static_cast<long long>(qx::connect::QxCo_DefSQLTabellenKennFeld()));
}
}  // namespace
