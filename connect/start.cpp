// The connect window: the entry QxCo_Start that the accounting program
// calls by name ("qxco_start" in the library), the change of the chosen
// client and the main folder of a client.
//
// The window's private variables (declared here, seen by the window's mask
// and by everything it runs): aLog (the last lines of the two logs),
// aMandanten ({name, number} per client), cMandantWahl (the chosen client),
// cSicMandantWahl (the client whose tables are open), aMandantINI (its
// INI), cLogWahl ("P" protocol log, else error log) and cLogVerz.
#include <string>
#include <utility>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/dialogs/eingabe.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/records/satz.h"
#include "connect/connect.h"
#include "connect/connect_intern.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/table/engine.h"
#include "platform/table/workarea.h"

namespace qx::connect {

using intern::textVar;

namespace {


std::string feld(table::WorkArea* a, const char* name) {
  const Value v = a->get(std::string_view(name));
  return v.isText() ? v.text() : std::string();
}

// The installation's default main folder of connect clients.
}  // namespace

bool odbcGeladen() {
  for (const table::DbeEntry& e : table::dbeList())
    if (e.name == "ODBCDBE") return true;
  return false;
}

int QxCo_Start() {
  if (!odbcGeladen()) odbc::odbcEngine();
  lang::PrivateScope scope;
  lang::declarePrivate("aLog", Value::newArray());
  lang::declarePrivate("aMandanten", Value::newArray());
  lang::declarePrivate("cMandantWahl", Value(""));
  lang::declarePrivate("cSicMandantWahl", Value(""));
  lang::declarePrivate("aMandantINI", Value());
  lang::declarePrivate("cLogWahl", Value("P"));
  lang::declarePrivate("cLogVerz", Value());

  // CONNECTSYS stays open after the window (a second start finds it open).
  if (!table::areaByAlias("CONNECTSYS")) opendbf("QXCO_SYS", "CONNECTSYS", {}, false);
  table::WorkArea* s = table::areaByAlias("CONNECTSYS");
  if (!s) return 0;
  Value liste = lang::getVariable("aMandanten");
  // The clients' numbers first: the migration and the index rebuild move
  // the record pointer of no table but their own, the walk stays simple.
  // The list in the physical order of the table.
  std::vector<std::pair<std::string, std::string>> mandanten;
  const int ordnung = s->order();
  s->setOrder(0);
  for (s->goTop(); !s->eof(); s->skip(1)) {
    const std::string name = textutil::trim(feld(s, "NAME"));
    if (!name.empty()) mandanten.emplace_back(name, feld(s, "MANDANTNR"));
  }
  s->setOrder(ordnung);
  for (const auto& [name, nummer] : mandanten) {
    liste.arr().items.push_back(Value::array({Value(name), Value(nummer)}));
    if (!stehtAufMandant(nummer)) continue;
    const int r = QxCo_MandantStrukturAbgleich();
    if (r == -1) return 0;
    if (r == 1) {
      stehtAufMandant(nummer);
      QxCo_Reorg();
    }
  }
  if (!mandanten.empty()) {
    lang::setVariable("cMandantWahl", Value(mandanten.front().second));
    lang::setVariable("cSicMandantWahl", Value(mandanten.front().second));
    QxCo_OpenMandant(mandanten.front().second);
  }
  QxCo_LogUpdate(false);
  lang::callFunction("QXPROJEKT", {Value("QxCo_Mandanten.MSK")});
  QxCo_CloseMandant();
  return 0;
}

bool stehtAufMandant(std::string_view nummer) {
  table::WorkArea* s = table::areaByAlias("CONNECTSYS");
  if (!s) return false;
  const std::string gesucht = textutil::rtrim(nummer);
  if (gesucht.empty()) return false;
  for (s->goTop(); !s->eof(); s->skip(1))
    if (textutil::rtrim(feld(s, "MANDANTNR")) == gesucht) return true;
  return false;
}

int QxCo_MandantWechsel() {
  const std::string wahl = textVar("cMandantWahl");
  if (wahl == textVar("cSicMandantWahl")) return 0;
  lang::setVariable("cSicMandantWahl", Value(wahl));
  QxCo_CloseMandant();
  QxCo_OpenMandant(wahl);
  QxCo_LogUpdate(true);
  return 0;
}

int QxCo_HauptVerzEdit() {
  table::WorkArea* s = table::areaByAlias("CONNECTSYS");
  if (!s || !stehtAufMandant(textVar("cMandantWahl"))) {
    QxMsgBox("Kein Mandant angew\x84hlt!");
    return 0;
  }
  const int vorher = table::currentAreaNumber();
  table::selectArea(s->number());
  auto schreiben = [&](const std::string& verz) {
    if (!satzlock()) return;
    s->put("HAUPTVERZ", Value(verz));
    s->unlock();
  };
  if (textutil::trim(feld(s, "HAUPTVERZ")).empty()) schreiben(standardHauptVerz());
  std::string antwort = feld(s, "HAUPTVERZ");
  const std::string titel = textutil::trim(feld(s, "NAME")) + " - Hauptverzeichnis festlegen";
  for (;;) {
    const Value v = dialogs::QxEingabe(Value(antwort), Value("Hauptverzeichnis"), Value(50), Value(0), Value(70), Value(titel));
    antwort = textutil::trim(v.isText() ? v.text() : std::string());
    Value key;
    if (lang::tryGetVariable("n_lKey", key) && key.isNumber() && key.asDouble() == 27) {
      table::selectArea(vorher);
      return 0;
    }
    QxDirMake(PruefBackSlash(antwort));
    if (!antwort.empty() && os::isDirectory(PruefBackSlash(antwort))) break;
    QxMsgBox("Verzeichnis konnte nicht erstellt werden!");
  }
  schreiben(antwort);
  table::selectArea(vorher);
  return 0;
}

}  // namespace qx::connect

namespace {
using qx::lang::Value;
QX_FUNCTION(QxCo_Start) { return Value(static_cast<long long>(qx::connect::QxCo_Start())); }
QX_FUNCTION(QxCo_MandantWechsel) { return Value(static_cast<long long>(qx::connect::QxCo_MandantWechsel())); }
QX_FUNCTION(QxCo_HauptVerzEdit) { return Value(static_cast<long long>(qx::connect::QxCo_HauptVerzEdit())); }
}  // namespace
