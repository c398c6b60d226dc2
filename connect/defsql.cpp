// The SQL and FTP settings of the chosen connect client: the forms
// QxCo_DefSQL.MSK and QxCo_DefFTP.MSK edit the keys of the sections [SQL]
// and [FTP] of the client INI (aMandantINI) through the privates cEMServer,
// cEMPort, cEMDatenbank, cEMBenutzer, cEMTreiber (SQL only) and
// cEMPasswort; saved, the whole client INI goes back into CONNECTSYS.
//
// The password field starts empty and shows no stored password: a value
// entered replaces the password, an empty field keeps it.  Every password
// is stored in the protected form only (a plain value of the other section
// is rewritten too); when no protected form can be made (no key file),
// nothing is stored.
#include <string>

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "connect/connect.h"
#include "connect/connect_intern.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::connect {

using intern::esc;
using intern::textVar;

namespace {

struct Schluessel {
  const char* variable;
  const char* key;
};

int einstellungen(const char* sektion, const char* maske, std::initializer_list<Schluessel> felder) {
  if (!stehtAufMandant(textVar("cMandantWahl"))) {
    QxMsgBox("Kein Mandant angew\x84hlt!");
    return 0;
  }
  Value ini;
  lang::tryGetVariable("aMandantINI", ini);
  if (!ini.isArray()) ini = INIRead(intern::memoText(table::areaByAlias("CONNECTSYS"), "INI"));
  lang::PrivateScope scope;
  for (const Schluessel& f : felder) {
    const Value v = INIFind(ini, Value(sektion), f.key);
    lang::declarePrivate(f.variable, Value(v.isText() ? v.text() : std::string()));
  }
  lang::declarePrivate("cEMPasswort", Value(""));
  lang::callFunction("QXPROJEKT", {Value(maske)});
  if (esc()) return 0;
  for (const Schluessel& f : felder)
    ini = INISet(ini, Value(sektion), f.key, Value(textutil::trim(textVar(f.variable))));
  const std::string passwort = textutil::trim(textVar("cEMPasswort"));
  lang::setVariable("cEMPasswort", Value(""));
  if (!passwort.empty()) {
    const std::string geschuetzt = passwortSchuetzen(passwort);
    if (geschuetzt.empty()) {
      QxMsgBox("Passwort kann nicht gesch\x81tzt werden - nichts gespeichert!");
      return 0;
    }
    ini = INISet(ini, Value(sektion), "PASSWORT", Value(geschuetzt));
  }
  // A plain password of either section in the protected form too; one
  // that stays plain (no key) stops the save.
  iniPasswoerterSchuetzen(ini);
  for (const char* s : {"SQL", "FTP"}) {
    const Value p = INIFind(ini, Value(s), "PASSWORT");
    if (p.isText() && !p.text().empty() && p.text().rfind("QXENC1:", 0) != 0) {
      QxMsgBox("Passwort kann nicht gesch\x81tzt werden - nichts gespeichert!");
      return 0;
    }
  }
  lang::setVariable("aMandantINI", ini);
  table::WorkArea* c = table::areaByAlias("CONNECTSYS");
  const int vorher = table::currentAreaNumber();
  table::selectArea(c->number());
  if (!satzlock()) {
    table::selectArea(vorher);
    return 0;
  }
  c->put("INI", INIWrite(ini, {}, true, true));
  c->unlock();
  table::selectArea(vorher);
  return 0;
}

}  // namespace

int QxCo_DefSQL() {
  return einstellungen("SQL", "QxCo_DefSQL.MSK",
                       {{"cEMServer", "SERVERNAME"}, {"cEMPort", "PORT"}, {"cEMDatenbank", "DATENBANK"},
                        {"cEMBenutzer", "BENUTZERNAME"}, {"cEMTreiber", "TREIBER"}});
}

int QxCo_DefFTP() {
  return einstellungen("FTP", "QxCo_DefFTP.MSK", {{"cEMServer", "SERVERNAME"}, {"cEMBenutzer", "BENUTZERNAME"}});
}

}  // namespace qx::connect

namespace {
using qx::lang::Value;
QX_FUNCTION(QxCo_DefSQL) { return Value(static_cast<long long>(qx::connect::QxCo_DefSQL())); }
QX_FUNCTION(QxCo_DefFTP) { return Value(static_cast<long long>(qx::connect::QxCo_DefFTP())); }
}  // namespace
