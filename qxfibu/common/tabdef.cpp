#include "qxfibu/common/tabdef.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include "basics/function/catalogue/qxads.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/ablage.h"

namespace qx::fibu {

namespace {

using lang::Value;

// The registrars not taken in yet, the newest first (each registrar names
// the one made before it).
constinit std::mutex gWarteMutex;
constinit const TabellenRegistrar* gWartend = nullptr;

// The definitions, with the lists of every registrar made so far.  Made at
// the first look, they are kept to the process's end (never destroyed), so
// code running at exit still finds them.
std::vector<TabellenDef>& alle() {
  static std::vector<TabellenDef>* v = new std::vector<TabellenDef>;
  std::lock_guard lock(gWarteMutex);
  if (gWartend) {
    std::vector<const TabellenRegistrar*> folge;
    for (const TabellenRegistrar* r = std::exchange(gWartend, nullptr); r; r = r->next_) folge.push_back(r);
    for (auto it = folge.rbegin(); it != folge.rend(); ++it)
      for (auto& d : (*it)->liste_()) v->push_back(std::move(d));
  }
  return *v;
}

std::string gross(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

// Whether an earlier definition names the same table file in the same
// folder: the entry is a second view of that table.
bool zweiteSicht(const TabellenDef& d) {
  for (const auto& e : alle()) {
    if (&e == &d) return false;
    if (gross(e.datei) == gross(d.datei) && e.dir == d.dir && e.dateiVar == d.dateiVar) return true;
  }
  return false;
}

}  // namespace

TabellenRegistrar::TabellenRegistrar(Liste liste) noexcept : liste_(liste) {
  std::lock_guard lock(gWarteMutex);
  next_ = gWartend;
  gWartend = this;
}

const std::vector<TabellenDef>& tabellen() { return alle(); }

const TabellenDef* tabelle(std::string_view name) {
  const std::string n = gross(name);
  for (const auto& d : alle())
    if (d.name == n) return &d;
  return nullptr;
}

const table::FieldDef* feld(std::string_view name, std::string_view field) {
  const TabellenDef* d = tabelle(name);
  if (!d) return nullptr;
  const std::string f = gross(field);
  for (const auto& x : d->felder)
    if (x.name == f) return &x;
  return nullptr;
}

table::Structure mitFeldern(table::Structure basis, const table::Structure& dazu) {
  basis.insert(basis.end(), dazu.begin(), dazu.end());
  return basis;
}

std::string feldCheckText(const TabellenDef& d) {
  std::string s = "{";
  for (std::size_t i = 0; i < d.felder.size(); ++i) {
    const auto& f = d.felder[i];
    char b[64];
    std::snprintf(b, sizeof b, "{\"%s\",\"%c\",%d,%d}", f.name.c_str(), f.type, f.len, f.dec);
    if (i) s += ",";
    s += b;
  }
  return s + "}";
}

// [NAME] / DATEI / ALIAS / DIR / INDEX-nn / FELD-CHECK, one section per table.
std::string katalogText() {
  std::string s =
      "// The accounting's tables, written by QxFibuKatalog from the table\r\n"
      "// definitions of the program: do not edit, change the definitions.\r\n";
  for (const auto& d : alle()) {
    s += "\r\n// " + d.zweck + " (" + d.eigner + ")\r\n";
    s += "[" + d.name + "]\r\n";
    if (d.dateiVar.empty()) s += "DATEI=\"" + d.datei + "\"\r\n";
    // without the private (a run over the whole catalogue) the entry names
    // its plain file, so nothing reads a text that is no file name
    else s += "DATEI=IF(TYPE(\"" + d.dateiVar + "\") == \"C\", " + d.dateiVar + " + \".DBF\", \"" + d.datei + "\")\r\n";
    s += "ALIAS=\"" + d.alias + "\"\r\n";
    if (!d.dir.empty()) s += "DIR=" + d.dir + "\r\n";
    if (!d.permanent) s += "PERMANENT-OFFEN=\"OFF\"\r\n";
    // a work table of the clerk's temp folder is made by its run and
    // indexed by it; a second entry over a table (the branch exchange's
    // view of the period journal) shares that table's index files and
    // keeps the one of its own its user builds: the full index run passes
    // both over, so it builds a table's index files once, through its
    // first entry
    if (d.dir == "cQXTemp" || zweiteSicht(d)) s += "INDEX-ERSTELLEN=\"off\"\r\n";
    const std::string stamm = d.datei.substr(0, d.datei.rfind('.'));
    for (std::size_t i = 0; i < d.ordnungen.size(); ++i) {
      char n[24];
      std::snprintf(n, sizeof n, "%02zu", i + 1);
      std::string key = d.ordnungen[i].schluessel;
      const std::string& datei = d.ordnungen[i].datei;
      const std::size_t st = datei.find('*');
      // an index named after a file from a private follows that file
      const std::string name = d.dateiVar.empty() || st == std::string::npos
                                   ? "\"" + datei + "\""
                                   : "IF(TYPE(\"" + d.dateiVar + "\") == \"C\", " + d.dateiVar + ", \"" + stamm + "\") + \"" +
                                         datei.substr(st + 1) + "\"";
      s += "INDEX-" + std::string(n) + "={" + name + ",\"" + key + "\"}\r\n";
    }
    s += "FELD-CHECK=" + feldCheckText(d) + "\r\n";
    s += d.weitere;
  }
  return s;
}

bool tabelleAnlegen(const TabellenDef& d, std::string_view dir, bool neu) {
  const std::string pfad = std::string(dir) + d.datei;
  // A company on the database server keeps its tables there (its folders
  // may hold no table files, or stale ones from before the switch); only a
  // clerk's work table stays a file in the temp folder.
  const bool server = amServer() && d.dir != "cQXTemp";
  if (!neu && vorhanden(pfad, server)) return true;
  if (server) {
    const std::shared_ptr<QxADS> ads = xpAds();
    if (!CreateDbf(pfad, table::structureToArray(d.felder), ads ? ads->oSession : Value())) return false;
  } else {
    table::createTable(pfad, d.felder);
  }
  table::KeepArea keep;
  table::WorkArea* a = table::useArea(true, server ? periodenEngine() : std::string("DBFNTX"), pfad, "QXFIBUNEU", false);
  if (!a) return false;
  const std::string stammName = d.datei.substr(0, d.datei.rfind('.'));
  for (const auto& o : d.ordnungen) {
    std::string idx = o.datei;
    if (const std::size_t st = idx.find('*'); st != std::string::npos) idx.replace(st, 1, stammName);
    a->orderCreate(std::string(dir) + idx, o.schluessel, {}, false);
  }
  table::closeArea();
  return true;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
}  // namespace

// QxFibuKatalog(cDatei): writes the accounting's catalogue entries to the
// file; .T. when written.
QX_FUNCTION(QxFibuKatalog) {
  return Value(qx::QxStrfile(qx::fibu::katalogText(), textOr(args[0]), false) == 0);
}

// QxFibuTabelle(cName, cDir, lNeu): makes the table of a definition in the
// directory; .F. for an unknown name or a file that could not be made.
QX_FUNCTION(QxFibuTabelle) {
  const qx::fibu::TabellenDef* d = qx::fibu::tabelle(textOr(args[0]));
  if (!d) return Value(false);
  return Value(qx::fibu::tabelleAnlegen(*d, textOr(args[1]), args[2].isLogical() && args[2].logical()));
}

// QxFibuTabellen(): the catalogue names of all definitions.
QX_FUNCTION(QxFibuTabellen) {
  Value a = Value::newArray();
  for (const auto& d : qx::fibu::tabellen()) a.arr().items.push_back(Value(d.name));
  return a;
}
