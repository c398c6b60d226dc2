// The import definition dialogs: the lists of the import definitions (for
// the transfer settings and for the read-in), the SQL column of each field
// of an import definition (position INI, section IMPTRANSFER, key FELD),
// the definition's properties (definition INI, section IMPTRANSFER: TABELLE
// the chosen SQL table's number, TABELLE-NAME its name, ABGLEICH-DBF the
// compare table; DATEINAME, BEDINGUNG1, FUNKTION, IMPZULETZT) and its
// read-in settings (IMPEINLESEN FUNKTION, STUFE).
//
// The masks bind their elements to the privates cTabelle, cEMFeld, cSeek,
// aKopfINI, cEMTabelle, cEMZwiName, cEMBedingung, cEMFunktion,
// cEMImpZuletzt, cEMAbgleich (the compare table's catalogue name),
// aSQLTabellen and cEMStufe.
#include <string>

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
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
using intern::memoText;
using intern::textVar;

namespace {

// A missing key and a value that is not text both come back as an empty string, so callers can put
// the result straight into a private without testing it.
std::string iniText(const Value& ini, const char* section, const char* key) {
  const Value v = INIFind(ini, Value(section), key);
  return v.isText() ? v.text() : std::string();
}

// Is COKOPF on an import definition with a name?
bool aufImportDefinition(table::WorkArea* k) {
  // The short-circuit order matters: the fields are read only once the area exists and stands on a
  // record. A name of blanks counts as no name, and EXPIMP must be exactly "I".
  return k && !k->eof() && !textutil::trim(feldText(k, "NAME")).empty() && feldText(k, "EXPIMP") == "I";
}

// Returns 0 whether the mask ran or pruefeMandant() refused, so a caller cannot tell the two
// apart.
int liste(const char* maske) {
  if (!pruefeMandant()) return 0;
  lang::callFunction("QXPROJEKT", {Value(maske)});
  return 0;
}

}  // namespace

int QxCo_ImpDefTransfer() { return liste("QxCo_ImpDefTransfer.MSK"); }
int QxCo_ImpDefEinlesen() { return liste("QxCo_ImpDefEinlesen.MSK"); }

// Declares the privates the mask binds to, then opens it only for a named import definition and
// only if QxCo_ImpDefPosUpdate() does not return 1. cTabelle comes from the definition's INI,
// cEMFeld from the position's; the field choice and the save below both use cTabelle as the table
// part of their lookup.
int QxCo_ImpDefTransferEdit() {
  table::WorkArea* k = table::areaByAlias("COKOPF");
  table::WorkArea* p = table::areaByAlias("COPOS");
  lang::PrivateScope scope;
  lang::declarePrivate("cTabelle", Value(iniText(INIRead(memoText(k, "INI")), "IMPTRANSFER", "TABELLE")));
  lang::declarePrivate("cEMFeld", Value(iniText(INIRead(memoText(p, "INI")), "IMPTRANSFER", "FELD")));
  if (!aufImportDefinition(k)) return 0;
  if (QxCo_ImpDefPosUpdate() == 1) return 0;
  lang::callFunction("QXPROJEKT", {Value("QxCo_ImpDefTransferEdit.MSK")});
  return 0;
}

// Sets the existing cEMFeld instead of declaring a new one, so the value reaches the private of
// the open dialog. It is read again from the current COPOS record, which replaces any entry not
// yet saved.
int QxCo_ImpDefTransferEditVorbeleg() {
  lang::setVariable("cEMFeld", Value(iniText(INIRead(memoText(table::areaByAlias("COPOS"), "INI")), "IMPTRANSFER", "FELD")));
  refresh("EINGABE-FELD");
  return 0;
}

// cSeek is declared for the selection mask, while cEMFeld is deliberately left to the caller's
// private. Esc, or COSQLP standing at its end, leaves the previous entry as it was. The choice is
// only shown here; QxCo_ImpDefTransferEditSpeichern writes it.
int QxCo_ImpDefTransferEditFeldwahl() {
  lang::PrivateScope scope;
  lang::declarePrivate("cSeek", Value(textVar("cTabelle")));
  lang::callFunction("QXPROJEKT", {Value("QxCo_DefTransferEditFeldwahl.MSK")});
  if (esc()) return 0;
  if (table::WorkArea* sp = table::areaByAlias("COSQLP"); sp && !sp->eof())
    lang::setVariable("cEMFeld", Value(textutil::rtrim(feldText(sp, "FELDNAME"))));
  refresh("EINGABE-FELD");
  return 0;
}

int QxCo_ImpDefTransferEditSpeichern() {
  table::WorkArea* p = table::areaByAlias("COPOS");
  if (!p || p->eof()) return 0;
  Value ini = INIRead(memoText(p, "INI"));
  const std::string feld = textutil::rtrim(textVar("cEMFeld"));
  // An empty entry removes the assignment: the key itself is deleted, not stored as an empty
  // value.
  if (feld.empty()) {
    ini = INIDelItem(ini, Value("IMPTRANSFER"), "FELD");
  } else {
    // The key is the table number followed by the column name in upper case. With cTabelle "012"
    // and the entry "Name" the seek is for "012NAME", while the INI keeps "Name" as typed.
    if (QXSEEK("COSQLP", 1, Value(textVar("cTabelle") + textutil::upperAscii(feld))).text() == kEofMarker) {
      QxMsgBox("Feldangabe ung\x81ltig!");
      return 0;
    }
    ini = INISet(ini, Value("IMPTRANSFER"), "FELD", Value(feld));
  }
  // satzlock() takes no area and works on the selected one, so COPOS must be selected first. Both
  // ways out select the earlier area again.
  const int vorher = table::currentAreaNumber();
  table::selectArea(p->number());
  if (!satzlock()) {
    table::selectArea(vorher);
    return 0;
  }
  // The whole INI is written back, so the other sections and keys read above go with it.
  p->put("INI", INIWrite(ini, {}, true));
  p->unlock();
  table::selectArea(vorher);
  QxMsgBox("Feld gespeichert");
  return 0;
}

int QxCo_ImpDefTransferEigenschaften() {
  table::WorkArea* k = table::areaByAlias("COKOPF");
  table::WorkArea* sq = table::areaByAlias("COSQLK");
  lang::PrivateScope scope;
  // Serves as the source for the privates below; the save starts from aKopfINI instead.
  const Value ini = INIRead(memoText(k, "INI"));
  lang::declarePrivate("aKopfINI", ini);
  lang::declarePrivate("cEMTabelle", Value(iniText(ini, "IMPTRANSFER", "TABELLE")));
  lang::declarePrivate("cEMAbgleich", Value(iniText(ini, "IMPTRANSFER", "ABGLEICH-DBF")));
  lang::declarePrivate("cEMZwiName", Value(k && !k->eof() ? feldText(k, "DATEINAME") : std::string()));
  lang::declarePrivate("cEMBedingung", Value(memoText(k, "BEDINGUNG1")));
  lang::declarePrivate("cEMFunktion", Value(memoText(k, "FUNKTION")));
  lang::declarePrivate("cEMImpZuletzt", Value(k && !k->eof() ? feldText(k, "IMPZULETZT") : std::string()));
  lang::declarePrivate("aSQLTabellen", Value::newArray());
  if (!aufImportDefinition(k) || !sq) return 0;
  Value tabellen = Value::newArray();
  // Each entry pairs the table's name with its number. The loop leaves COSQLK at its end, so a
  // later read from it needs a new seek.
  for (sq->goTop(); !sq->eof(); sq->skip(1))
    tabellen.arr().items.push_back(
        Value::array({Value(textutil::rtrim(feldText(sq, "TABELLE"))), Value(feldText(sq, "LFDNR"))}));
  // The extra entry stands for no table. If cEMTabelle comes back as "000", that is stored as the
  // number, and the name stays empty unless COSQLK holds a record under it.
  tabellen.arr().items.push_back(Value::array({Value(""), Value("000")}));
  lang::setVariable("aSQLTabellen", tabellen);
  lang::callFunction("QXPROJEKT", {Value("QxCo_ImpDefTransferEigenschaften.MSK")});
  if (esc()) return 0;
  const std::string nr = textutil::rtrim(textVar("cEMTabelle"));
  std::string name;
  // An empty number gives an empty name whatever the seek finds. Otherwise the name is read from
  // the record the seek has positioned on, so nothing may move COSQLK in between.
  if (QXSEEK("COSQLK", 1, Value(nr)).text() != kEofMarker && !nr.empty())
    name = textutil::rtrim(feldText(sq, "TABELLE"));
  // Taken from the private, not from the local ini, so that changes made to aKopfINI while the
  // mask was open are kept.
  Value neu = lang::getVariable("aKopfINI");
  neu = INISet(neu, Value("IMPTRANSFER"), "TABELLE", Value(nr));
  neu = INISet(neu, Value("IMPTRANSFER"), "TABELLE-NAME", Value(name));
  neu = INISet(neu, Value("IMPTRANSFER"), "ABGLEICH-DBF", Value(textutil::trim(textVar("cEMAbgleich"))));
  const int vorher = table::currentAreaNumber();
  table::selectArea(k->number());
  // Without the lock nothing is written. The INI and the four fields change together under one
  // lock, or not at all.
  if (!satzlock()) {
    table::selectArea(vorher);
    return 0;
  }
  k->put("INI", INIWrite(neu, {}, true));
  k->put("DATEINAME", Value(textVar("cEMZwiName")));
  k->put("BEDINGUNG1", Value(textVar("cEMBedingung")));
  k->put("FUNKTION", Value(textVar("cEMFunktion")));
  k->put("IMPZULETZT", Value(textVar("cEMImpZuletzt")));
  k->unlock();
  table::selectArea(vorher);
  return 0;
}

// Asks only for a named record, not for EXPIMP "I" as the transfer dialogs do. FUNKTION here is a
// key in the INI section IMPEINLESEN, not the record's FUNKTION field, which the properties dialog
// edits under the same private cEMFunktion. STUFE is a field of the record.
int QxCo_ImpDefEinlesenEdit() {
  table::WorkArea* k = table::areaByAlias("COKOPF");
  lang::PrivateScope scope;
  Value ini = INIRead(memoText(k, "INI"));
  lang::declarePrivate("cEMFunktion", Value(""));
  lang::declarePrivate("cEMStufe", Value(""));
  if (!k || k->eof() || textutil::trim(feldText(k, "NAME")).empty()) return 0;
  lang::setVariable("cEMFunktion", Value(iniText(ini, "IMPEINLESEN", "FUNKTION")));
  lang::setVariable("cEMStufe", Value(feldText(k, "STUFE")));
  lang::callFunction("QXPROJEKT", {Value("QxCo_ImpDefEinlesenEdit.MSK")});
  // Esc skips the writing but still reaches the refresh below; a failed lock returns before it.
  if (!esc()) {
    ini = INISet(ini, Value("IMPEINLESEN"), "FUNKTION", Value(textutil::rtrim(textVar("cEMFunktion"))));
    const int vorher = table::currentAreaNumber();
    table::selectArea(k->number());
    if (!satzlock()) {
      table::selectArea(vorher);
      return 0;
    }
    k->put("STUFE", Value(textVar("cEMStufe")));
    k->put("INI", INIWrite(ini, {}, true));
    k->unlock();
    table::selectArea(vorher);
  }
  // The list of the calling form shows the change.
  Value projekt;
  // The form object is looked up by name and may be absent, so the refresh runs only when oProjekt
  // exists and holds an object.
  if (lang::tryGetVariable("oProjekt", projekt) && projekt.isObject())
    lang::evalCommand("oProjekt:aBrowser[1]:DatenLaden('REFRESH')");
  return 0;
}

}  // namespace qx::connect

namespace {
using qx::lang::Value;
// These wrappers register the functions by name for the runtime. The int result is widened to long
// long to build the Value.
QX_FUNCTION(QxCo_ImpDefTransfer) { return Value(static_cast<long long>(qx::connect::QxCo_ImpDefTransfer())); }
QX_FUNCTION(QxCo_ImpDefEinlesen) { return Value(static_cast<long long>(qx::connect::QxCo_ImpDefEinlesen())); }
QX_FUNCTION(QxCo_ImpDefTransferEdit) { return Value(static_cast<long long>(qx::connect::QxCo_ImpDefTransferEdit())); }
QX_FUNCTION(QxCo_ImpDefTransferEditVorbeleg) {
  return Value(static_cast<long long>(qx::connect::QxCo_ImpDefTransferEditVorbeleg()));
}
QX_FUNCTION(QxCo_ImpDefTransferEditFeldwahl) {
  return Value(static_cast<long long>(qx::connect::QxCo_ImpDefTransferEditFeldwahl()));
}
QX_FUNCTION(QxCo_ImpDefTransferEditSpeichern) {
  return Value(static_cast<long long>(qx::connect::QxCo_ImpDefTransferEditSpeichern()));
}
QX_FUNCTION(QxCo_ImpDefTransferEigenschaften) {
  return Value(static_cast<long long>(qx::connect::QxCo_ImpDefTransferEigenschaften()));
}
QX_FUNCTION(QxCo_ImpDefEinlesenEdit) { return Value(static_cast<long long>(qx::connect::QxCo_ImpDefEinlesenEdit())); }
}  // namespace
