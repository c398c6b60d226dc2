// What the booking form shows beside its fields, so the clerk sees what is
// checked before saving: the name of an account (Buch_KontoName) and of a
// cost centre (Buch_KstName), and the period with its lock state
// (Buch_PeriodeZeile) as the period register holds it now: a lock set in the
// period window while the form is open shows when the line is drawn again
// (the form's window refreshes it when it is activated) and the save
// refuses the booking (Buch_SperreAuffrischen); so does one set by another
// clerk's program (the register's record is read as committed now, through
// the table's change mark), and the clerk's own mark "X" is taken from the
// rights file as it is now.  The lookups leave the tables where they stood: the
// form's callbacks and the save rely on the record an alias is on.
#include <functional>

#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/buchen/buchung_intern.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/sperren.h"

namespace qx::fibu {

using namespace buchen;

namespace {

// The field of the record the key finds in the alias (order 1), or ""; the
// alias is put back on the record it stood on.
std::string nachschlagen(const char* alias, const std::string& key, const char* feldName,
                         const std::function<bool(table::WorkArea&)>& passt) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a) return {};
  // At the end the record number is one past the last: going there is the end again.
  const std::uint32_t vorher = a->recno();
  const int ordnung = a->order();
  std::string wert;
  a->setOrder(1);
  a->seek(Value(key));
  if (!a->eof() && passt(*a)) wert = feld(*a, feldName);
  a->setOrder(ordnung);
  a->goTo(vorher);
  return textutil::rtrim(wert);
}

}  // namespace

std::string Buch_KontoName(const std::string& konto) {
  if (leerWeiss(konto)) return {};
  const std::string k = pad(textutil::trim(konto), 7);
  // S_KTO is the chart the debit side opened; any alias of it will do.
  for (const char* alias : {"KTO", "S_KTO", "H_KTO"}) {
    if (!table::areaByAlias(alias)) continue;
    return nachschlagen(alias, k, "KONTOBEZ", [&](table::WorkArea& a) { return feld(a, "KONTONR") == k; });
  }
  return {};
}

std::string Buch_KstName(const std::string& kst) {
  if (leerWeiss(kst)) return {};
  const std::string k = pad(textutil::trim(kst), 15);
  return nachschlagen("INFO", "KO" + k, "TEXT1", [&](table::WorkArea& a) {
    return feld(a, "ART") == "KO" && pad(feld(a, "KEY1"), 15) == k;
  });
}

void Buch_SperreAuffrischen() {
  const std::string p = varText("cPeriode");
  if (p.size() < 6 || !lang::variableExists("cSperre")) return;
  // The clerk's own right to post into locked periods ("X") as the rights
  // file holds it now: granted or withdrawn since the form opened.
  const bool frei = GetPeriodenSperre().rfind("X", 0) == 0;
  const bool warFrei = varText("cSperre").rfind("X", 0) == 0;
  if (frei) {
    if (!warFrei) lang::setVariable("cSperre", Value("X"));
    return;
  }
  if (warFrei) lang::setVariable("cSperre", Value(""));
  if (!table::areaByAlias("INFO")) return;
  const std::string periode = p.substr(0, 6);
  bool gefunden = false;
  const std::string sperre = nachschlagen("INFO", "P0" + periode, "TEXT", [&](table::WorkArea& a) {
    a.readCommitted();  // the lock as the file holds it now, not as cached
    gefunden = feld(a, "ART") == "P0" && feld(a, "KEY1").substr(0, 6) == periode;
    return gefunden;
  });
  // only a lock set meanwhile is taken: a lock the form was opened with
  // (or its caller set) stays until the period is opened again
  if (gefunden && PerGesperrt(sperre) != 0) lang::setVariable("cSperre", Value(sperre));
}

std::string Buch_PeriodeZeile() {
  const std::string p = varText("cPeriode");
  if (p.size() < 6) return {};
  Buch_SperreAuffrischen();
  return "Periode " + p.substr(0, 4) + "/" + p.substr(4, 2) +
         (PerGesperrt(varText("cSperre")) != 0 ? "  gesperrt" : "  offen");
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(Buch_KontoName) { return Value(qx::fibu::Buch_KontoName(textOr(args[0]))); }
QX_FUNCTION(Buch_KstName) { return Value(qx::fibu::Buch_KstName(textOr(args[0]))); }
QX_FUNCTION(Buch_PeriodeZeile) { return Value(qx::fibu::Buch_PeriodeZeile()); }
// The form's window activated: the period line drawn again with the
// register's lock state.
QX_FUNCTION(Buch_PeriodeAnzeigen) {
  if (qx::lang::variableExists("oProjekt") && qx::lang::isFunction("Projekt_RefreshObjekt"))
    qx::lang::callFunction("Projekt_RefreshObjekt", {Value::array({Value("EMASK-PERIODE")})});
  return Value();
}
