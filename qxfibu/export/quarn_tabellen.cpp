// The export tables of the Quarn transfer and their companions, the writer
// of one export record and the transfer log (formats in quarn.h).
#include <string>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/table/bulk.h"
#include "platform/table/dbf_format.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/export/quarn.h"

namespace qx::fibu::quarn {

using lang::Value;

namespace {

// The four fields of a companion table.
Value kennStruktur() {
  Value s = Value::newArray();
  auto feld = [&](const char* name, const char* typ, long long len) {
    Value f = Value::newArray();
    f.arr().items = {Value(name), Value(typ), Value(len), Value(0LL)};
    s.arr().items.push_back(f);
  };
  feld("KENNUNG", "C", 20);
  feld("ART", "C", 1);
  feld("RECVORL", "N", 7);
  feld("RECVERGL", "N", 7);
  return s;
}

std::string parameter(const std::string& section, const char* key) {
  return textVon(INIFind(varWert("aExcINI"), Value(section), key));
}

// A value that does not fit its field: the data-width error, naming the
// table, the field and the field line of the kind's field section.
[[noreturn]] void zuBreit(table::WorkArea& t, const table::Field& f, std::size_t zeile, const Value& v) {
  lang::raiseError(lang::kGenDataWidth,
                   "Data width error: " + t.path() + ", field " + f.name + ", field line " + std::to_string(zeile),
                   "QxQUARN_SchreibeDatenSatz", {Value(t.path()), Value(f.name), Value(static_cast<long long>(zeile)), v});
}

void pruefen(table::WorkArea& t, const table::Field& f, std::size_t zeile, const Value& v) {
  if (f.type == 'C' && v.isText() && textutil::rtrim(v.text()).size() > static_cast<std::size_t>(f.len))
    zuBreit(t, f, zeile, v);
  if ((f.type == 'N' || f.type == 'F') && v.isNumber() &&
      table::formatNumber(v.asDouble(), f.len, f.dec).find('*') != std::string::npos)
    zuBreit(t, f, zeile, v);
}

std::string ohneAnfuehrung(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c != '\'' && c != '"') r += c;
  return r;
}

}  // namespace

// The field lines of aFelder compiled, once for each array the exports
// put there (the cache holds the array, so its identity stays unique).
const std::vector<lang::ExprRef>& feldAusdruecke(const Value& felder) {
  static thread_local Value quelle;
  static thread_local std::vector<lang::ExprRef> cache;
  if (!quelle.isArray() || &quelle.arr() != &felder.arr() || cache.size() + 1 != felder.arr().items.size()) {
    cache.clear();
    const auto& zeilen = felder.arr().items;
    for (std::size_t i = 1; i < zeilen.size(); ++i) cache.push_back(zeilen[i].isText() ? lang::compile(zeilen[i].text()) : nullptr);
    quelle = felder;
  }
  return cache;
}


Value feldAbschnitt(const std::string& cName) {
  const Value ini = varWert("aExcINI");
  if (ini.isArray())
    for (const Value& s : ini.arr().items)
      if (s.isArray() && !s.arr().items.empty() && textVon(s.arr().items[0]) == cName) return s;
  return Value::newArray();
}

std::string exportDatei(const std::string& cArt) {
  return parameter("PARAMETER", "DBF-PFAD") + parameter(cArt + "-PARAMETER", "DBF-NAME");
}

std::string neuName(const std::string& cDatei) {
  const std::size_t p = cDatei.find_last_of("\\/");
  const std::size_t n = p == std::string::npos ? 0 : p + 1;
  return cDatei.substr(0, n) + std::string(kNeuPrefix) + cDatei.substr(n);
}

std::string kennName(const std::string& cDatei) {
  return (cDatei.size() >= 4 ? cDatei.substr(0, cDatei.size() - 4) : std::string()) + ".KENN";
}

int QxQuarn_CreateDBF(const std::string& cArt) {
  const std::string datei = neuName(exportDatei(cArt));
  const Value struktur = INIFindArray(varWert("aExcINI"), Value(cArt + "-PARAMETER"), "DBF-STRUKTUR");
  if (!struktur.isArray() || struktur.arr().items.empty())
    lang::raiseError(lang::kGenArg, "DBF-STRUKTUR missing in [" + cArt + "-PARAMETER]", "QxQuarn_CreateDBF",
                     {Value(cArt)});
  // The table engine's creation keeps the name as given (the companion's
  // extension .KENN included) and replaces an existing file.
  table::createTable(datei, table::structureFromArray(struktur));
  table::createTable(kennName(datei), table::structureFromArray(kennStruktur()));
  return 0;
}

bool einsetzen(const std::string& cArt) {
  const std::string ziel = exportDatei(cArt);
  const std::string neu = neuName(ziel);
  bool ok = true;
  for (const auto& [von, nach] : {std::pair{neu, ziel}, std::pair{kennName(neu), kennName(ziel)}})
    if (Qxfile(von)) {
      std::error_code ec;
      ok = os::replaceFile(von, nach, ec) && ok;
    }
  return ok;
}

void exportOeffnen(const std::string& cDatei) {
  table::KeepArea keep;
  exportSchliessen();
  // The table engine's own opening: the companion's extension .KENN stays.
  table::useArea(true, "", cDatei, "Excel", false);
  table::useArea(true, "", kennName(cDatei), "FKENN", false);
}

void exportSchliessen() {
  for (const char* a : {"EXCEL", "FKENN"})
    if (table::areaByAlias(a)) closedbf(a);
}

int QxQUARN_SchreibeDatenSatz() {
  table::WorkArea* t = table::areaByAlias("EXCEL");
  table::WorkArea* k = table::areaByAlias("FKENN");
  if (!t || !k)
    lang::raiseError(lang::kGenNoAlias, "Alias does not exist", "QxQUARN_SchreibeDatenSatz",
                     {Value(t ? "FKENN" : "EXCEL")});
  table::selectArea(t->number());
  // Every field's value first, each checked against its field, so a value
  // that does not fit leaves no record behind.
  const Value felder = varWert("aFelder");
  const std::vector<table::Field>& fs = t->fields();
  std::vector<Value> werte;
  if (felder.isArray()) {
    const std::vector<lang::ExprRef>& ausdruecke = feldAusdruecke(felder);
    for (std::size_t i = 1; i <= ausdruecke.size() && i <= fs.size(); ++i) {
      Value v = ausdruecke[i - 1] ? ausdruecke[i - 1]->eval() : Value();
      if (v.isText()) v = Value(ohneAnfuehrung(v.text()));
      if (table::currentAreaNumber() != t->number()) table::selectArea(t->number());
      pruefen(*t, fs[i - 1], i, v);
      werte.push_back(v);
    }
  }
  satzadd();
  for (std::size_t i = 0; i < werte.size(); ++i)
    if (!werte[i].isNil()) t->put(static_cast<int>(i + 1), werte[i]);
  t->unlock();
  const std::string kennung = t->fieldPos("KENNUNG") ? textVon(t->get("KENNUNG")) : std::string();
  const long long satz = static_cast<long long>(t->recno());
  table::selectArea(k->number());
  satzadd();
  text(*k, "KENNUNG", kennung);
  text(*k, "ART", "N");
  k->put("RECVORL", Value(satz));
  k->put("RECVERGL", Value(satz));
  k->unlock();
  table::selectArea(t->number());
  return 0;
}

bool QxQuarn_Vergl(const Value& a, const Value& b) {
  // Values of different types (a text and a number) are never equal.
  if (a.typeLetter() != b.typeLetter()) return false;
  return lang::valueExactEquals(a, b);
}

bool quarnLog(std::string_view text, bool neu) {
  const std::string zeile = textVar("cp_datum") + " " + satz::timeNow() + std::string(text) + "\r\n";
  return strfile(zeile, textVar("cProtokollDatei"), !neu) == 0;
}

}  // namespace qx::fibu::quarn

namespace {
namespace qn = qx::fibu::quarn;
using qx::lang::Value;
using qx::lang::args::textOr;
QX_FUNCTION(QxQuarn_CreateDBF) { return Value(static_cast<long long>(qn::QxQuarn_CreateDBF(textOr(args[0], "")))); }
QX_FUNCTION(QxQUARN_SchreibeDatenSatz) { return Value(static_cast<long long>(qn::QxQUARN_SchreibeDatenSatz())); }
QX_FUNCTION(QxQuarn_Vergl) { return Value(qn::QxQuarn_Vergl(args[0], args[1])); }
}  // namespace
