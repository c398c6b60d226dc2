// Connect clients: the six definition tables of a client, their creation
// and indexes, and opening and closing a client by its number.
#include <string>
#include <vector>

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "connect/connect.h"
#include "connect/connect_intern.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx::connect {

using intern::feldText;
using intern::textVar;
using intern::loeschen;

namespace {

using table::FieldDef;

FieldDef c(const char* name, int len) { return {name, 'C', len, 0}; }
FieldDef n(const char* name, int len) { return {name, 'N', len, 0}; }
FieldDef m(const char* name) { return {name, 'M', 10, 0}; }

struct Tabelle {
  const char* name;
  const char* alias;
  std::vector<std::pair<const char*, const char*>> ordnungen;  // index file, key
};

// The six tables in the order they are made, opened and indexed.
const std::vector<Tabelle>& tabellen() {
  static const std::vector<Tabelle> t = {
      {"QXCO_K", "COKOPF", {{"QXCO_K.NTX", "expimp+art+nummer+name"}, {"QXCO_K1.NTX", "expimp+nummer+name"}}},
      {"QXCO_P", "COPOS", {{"QXCO_P.NTX", "nummer+posnr+feldname"}}},
      {"QXCO_SQLK", "COSQLK", {{"QXCO_SQLK.NTX", "lfdnr"}}},
      {"QXCO_SQLP", "COSQLP", {{"QXCO_SQLP.NTX", "lfdnr+upper(feldname)"}}},
      {"QXSQLK", "SQLK", {{"QXSQLK.NTX", "tabelle"}}},
      {"QXSQLP", "SQLP", {{"QXSQLP.NTX", "lfdnr+upper(feldname)"}}},
  };
  return t;
}

table::WorkArea* sys() { return table::areaByAlias("CONNECTSYS"); }


// The caller's work area again when the scope ends.
class BereichZurueck {
 public:
  BereichZurueck() : nummer_(table::currentAreaNumber()) {}
  ~BereichZurueck() { table::selectArea(nummer_); }
  BereichZurueck(const BereichZurueck&) = delete;
  BereichZurueck& operator=(const BereichZurueck&) = delete;

 private:
  int nummer_;
};

}  // namespace

bool QxCo_DBFStru(std::string_view name, table::Structure& out) {
  const std::string t = textutil::upperAscii(name);
  const table::Structure sqlp = {c("LFDNR", 3), c("FELDNAME", 40), c("TYP", 20), c("NULL", 10),
                                 c("KEY", 10),  c("DEFAULT", 10),  c("EXTRA", 40)};
  if (t == "QXCO_K")
    out = {c("NUMMER", 2),     c("NAME", 25),       c("DATEINAME", 15), c("INAKTIV", 1),    c("VORLAKTIV", 1),
           m("BEDINGUNG1"),    m("BEDINGUNG2"),     m("FUNKTION"),      c("STUFE", 1),      c("EXPIMP", 1),
           c("ART", 4),        m("INI"),            c("KENNFELD", 10),  c("IMPZULETZT", 8), c("IMPZEIT", 8),
           c("EXP_NOINS", 1),  c("EXP_NODEL", 1),   c("EXP_NURTRA", 1), c("EXP_INSUPD", 1)};
  else if (t == "QXCO_P")
    out = {c("NUMMER", 2),  c("POSNR", 3),    c("FELDNAME", 20),  c("FELDTYP", 1),  n("FELDLAENGE", 3),
           n("FELDDEZ", 3), c("AENDDAT", 8),  c("AENDZEIT", 8),   c("VERGLAKTIV", 1), m("INI")};
  else if (t == "QXCO_SQLK")
    out = {c("LFDNR", 3), c("TABELLE", 60), c("KENNFELD", 40), c("SORTNR", 3)};
  else if (t == "QXSQLK")
    out = {c("LFDNR", 3), c("TABELLE", 60)};
  else if (t == "QXCO_SQLP" || t == "QXSQLP")
    out = sqlp;
  else
    return false;
  return true;
}

Value QxCo_DBFStruWert(std::string_view name) {
  table::Structure s;
  if (!QxCo_DBFStru(name, s)) return {};
  return table::structureToArray(s);
}

// The number names the folder as the file system of the installation's
// clients sees it: without the field's trailing blanks.
std::string standardHauptVerz() { return textVar("cQXLaufwerk") + textVar("cQXHauptVerzeichnis") + "CONNECT\\"; }

// A client whose main folder is not yet set works in the default main
// folder, the one the main-folder action offers: its folders could not be
// made under an empty one (it would be no path of a drive).
std::string mandantVerz() {
  table::WorkArea* a = sys();
  if (!a || a->eof()) return {};
  std::string haupt = textutil::rtrim(feldText(a, "HAUPTVERZ"));
  if (textutil::trim(haupt).empty()) haupt = standardHauptVerz();
  return PruefBackSlash(haupt) + textutil::rtrim(feldText(a, "MANDANTNR")) + "\\";
}

int QxCo_Reorg() {
  const std::string daten = mandantVerz() + "DATEN\\";
  BereichZurueck zurueck;
  for (const Tabelle& t : tabellen()) {
    table::WorkArea* a = table::useArea(true, "DBFNTX", daten + t.name + ".DBF", t.alias, true);
    if (!a) continue;
    try {
      for (const auto& [datei, schluessel] : t.ordnungen) a->orderCreate(daten + datei, schluessel, Value(), false);
    } catch (...) {
      closedbf(t.alias);
      throw;
    }
    closedbf(t.alias);
  }
  return 0;
}

// A table that exists already keeps its records: only the missing ones
// are made (a client whose QXCO_K.DBF was lost keeps its field lists).
int QxCo_erstelleMandant() {
  const std::string verz = mandantVerz();
  for (const char* sub : {"DATEN\\", "VORLAUF\\", "VERGL\\", "LOG\\", "IMPORT\\", "EXPORT\\", "BILDER\\"})
    QxDirMake(verz + sub);
  for (const Tabelle& t : tabellen()) {
    const std::string datei = verz + "DATEN\\" + t.name + ".DBF";
    if (os::exists(datei)) continue;
    table::Structure s;
    QxCo_DBFStru(t.name, s);
    table::createTable(datei, s, "DBFNTX");
  }
  return 0;
}

namespace {

bool gleicheStruktur(const table::Structure& a, const table::Structure& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (textutil::upperAscii(a[i].name) != textutil::upperAscii(b[i].name) || a[i].type != b[i].type ||
        a[i].len != b[i].len || a[i].dec != b[i].dec)
      return false;
  return true;
}


// Builds <table>.NEU.DBF with the current layout from the records of the
// open old table (fields of equal name), and checks the count.
bool nebenBauen(table::WorkArea& alt, const std::string& basis, const table::Structure& soll) {
  const std::string neu = basis + ".NEU.DBF";
  loeschen(neu);
  loeschen(basis + ".NEU.DBT");
  table::WorkArea* n = nullptr;
  try {
    table::createTable(neu, soll, "DBFNTX");
    n = table::useArea(true, "DBFNTX", neu, "QXCONEU", false);
  } catch (const std::exception&) {
    n = nullptr;
  }
  if (!n) return false;
  std::vector<std::pair<int, int>> paare;  // new position, old position
  for (std::size_t i = 0; i < soll.size(); ++i)
    if (const int p = alt.fieldPos(soll[i].name); p > 0 && alt.fields()[static_cast<std::size_t>(p - 1)].type == soll[i].type)
      paare.emplace_back(static_cast<int>(i + 1), p);
  std::uint32_t gezaehlt = 0;
  bool ok = true;
  try {
    for (std::uint32_t r = 1; r <= alt.lastRec(); ++r) {
      alt.goTo(r);
      std::vector<std::pair<int, Value>> werte;
      for (const auto& [np, ap] : paare) werte.emplace_back(np, alt.get(ap));
      if (!n->appendFilled(werte)) {
        ok = false;
        break;
      }
      if (alt.deleted()) n->deleteRecord();
      ++gezaehlt;
    }
    ok = ok && n->lastRec() == alt.lastRec() && gezaehlt == alt.lastRec();
    n->commit();
  } catch (const std::exception&) {
    ok = false;
  }
  closedbf("QXCONEU");
  return ok;
}

// Swaps the new files in: the old ones become .ALT (the previous .ALT
// goes), then .NEU becomes the table.  A failed step puts back what it
// moved, so the table's name always holds a complete table.
bool tauschen(const std::string& basis, bool memo) {
  std::error_code ec;
  loeschen(basis + ".ALT.DBF");
  loeschen(basis + ".ALT.DBT");
  if (!os::renameFile(basis + ".DBF", basis + ".ALT.DBF", ec)) return false;
  const bool altMemo = os::exists(basis + ".DBT");
  if (altMemo && !os::renameFile(basis + ".DBT", basis + ".ALT.DBT", ec)) {
    os::renameFile(basis + ".ALT.DBF", basis + ".DBF", ec);
    return false;
  }
  if (!os::renameFile(basis + ".NEU.DBF", basis + ".DBF", ec) ||
      (memo && !os::renameFile(basis + ".NEU.DBT", basis + ".DBT", ec))) {
    loeschen(basis + ".DBF");
    os::renameFile(basis + ".ALT.DBF", basis + ".DBF", ec);
    if (altMemo) os::renameFile(basis + ".ALT.DBT", basis + ".DBT", ec);
    return false;
  }
  return true;
}

}  // namespace

int QxCo_MandantStrukturAbgleich() {
  const std::string daten = mandantVerz() + "DATEN\\";
  BereichZurueck zurueck;
  int ergebnis = 0;
  for (const Tabelle& t : tabellen()) {
    const std::string basis = daten + t.name;
    if (!os::exists(basis + ".DBF")) return ergebnis;
    table::Structure soll;
    QxCo_DBFStru(t.name, soll);
    table::WorkArea* a = nullptr;
    try {
      a = table::useArea(true, "DBFNTX", basis + ".DBF", t.alias, false);
    } catch (const std::exception&) {
      a = nullptr;
    }
    if (!a) {
      QxMsgBox("Strukturanpassung der Connect-Dateien fehlgeschlagen!");
      return -1;
    }
    if (gleicheStruktur(a->structure(), soll)) {
      closedbf(t.alias);
      continue;
    }
    ergebnis = 1;
    bool memo = false;
    for (const auto& f : soll) memo = memo || f.type == 'M';
    const bool gebaut = nebenBauen(*a, basis, soll);
    closedbf(t.alias);
    if (!gebaut || !tauschen(basis, memo)) {
      loeschen(basis + ".NEU.DBF");
      loeschen(basis + ".NEU.DBT");
      QxMsgBox("Strukturanpassung der Connect-Dateien fehlgeschlagen!");
      return -1;
    }
  }
  return ergebnis;
}

bool QxCo_OpenMandant(std::string_view number) {
  table::WorkArea* s = sys();
  if (!s) return false;
  // The client table holds a handful of records: read in order, the first
  // whose number (without trailing blanks) is the one asked for.
  const std::string gesucht = textutil::rtrim(number);
  bool gefunden = false;
  for (s->goTop(); !s->eof(); s->skip(1))
    if (textutil::rtrim(feldText(s, "MANDANTNR")) == gesucht && !gesucht.empty()) {
      gefunden = true;
      break;
    }
  if (!gefunden) return false;

  const std::string verz = mandantVerz();
  const std::string daten = verz + "DATEN\\";
  if (!os::exists(daten + "QXCO_K.DBF")) QxCo_erstelleMandant();
  if (!os::exists(daten + "QXCO_K.NTX")) QxCo_Reorg();
  {
    BereichZurueck zurueck;
    for (const Tabelle& t : tabellen()) {
      table::WorkArea* a = table::useArea(true, "DBFNTX", daten + t.name + ".DBF", t.alias, true);
      if (!a) {
        QxCo_CloseMandant();
        return false;
      }
      for (const auto& ord : t.ordnungen) a->orderListAdd(daten + ord.first);
      if (a->orderCount() >= 1) a->setOrder(1);
    }
  }
  lang::setVariable("aMandantINI", INIRead(feldText(s, "INI")));
  lang::setVariable("cLogVerz", Value(verz + "LOG\\"));
  return true;
}

int QxCo_CloseMandant() {
  for (const Tabelle& t : tabellen()) closedbf(t.alias);
  return 0;
}

}  // namespace qx::connect

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;

QX_FUNCTION(QxCo_DBFStru) { return qx::connect::QxCo_DBFStruWert(textOr(args[0])); }
QX_FUNCTION(QxCo_Reorg) { return Value(static_cast<long long>(qx::connect::QxCo_Reorg())); }
QX_FUNCTION(QxCo_OpenMandant) { return Value(qx::connect::QxCo_OpenMandant(textOr(args[0]))); }
QX_FUNCTION(QxCo_CloseMandant) { return Value(static_cast<long long>(qx::connect::QxCo_CloseMandant())); }
QX_FUNCTION(QxCo_MandantStrukturAbgleich) {
  return Value(static_cast<long long>(qx::connect::QxCo_MandantStrukturAbgleich()));
}
QX_FUNCTION(QxCo_erstelleMandant) { return Value(static_cast<long long>(qx::connect::QxCo_erstelleMandant())); }
}  // namespace
