// The account re-mapping of an import: the file <schema>.UMS of the company
// folder holds one pair a line (old account, new account, separated by ";"
// or ","); every account of the work table ZWIEXC found as an old account
// takes the new one.
//
// The file is read as data: its lines and values are cut directly, never
// turned into an expression and evaluated, so no value of the file can run
// anything.  The rows come out as the file format defines them: a double
// line end counts once (in one pass from the left), so one empty line
// between rows is harmless and two or more leave a row with an empty first
// value, which never matches but is counted; further values on a line are
// kept and ignored; a value with a double quote makes the file unusable.
#include <unordered_map>
#include <vector>

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/args.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/import.h"
#include "qxfibu/import/buchimport.h"

namespace qx::fibu::imp {

using lang::Value;

namespace {

void ersetzen(std::string& s, std::string_view was, std::string_view durch) {
  for (std::size_t p = 0; (p = s.find(was, p)) != std::string::npos; p += durch.size()) s.replace(p, was.size(), durch);
}

// The file's text as the quoted form the format describes (for the
// message of an unusable file).
std::string alsListe(std::string t) {
  ersetzen(t, ",", "\",\"");
  ersetzen(t, "\r\n", "\"},{\"");
  t = "{{\"" + t;
  if (t.size() >= 3) t.erase(t.size() - 3);
  return t + "}";
}

std::string normal(std::string_view s) { return satz::upper(textutil::trim(s)); }

}  // namespace

Value umsetzTabelle(const std::string& text) {
  std::string t = text;
  ersetzen(t, ";", ",");
  t += "\r\n";
  ersetzen(t, "\r\n\r\n", "\r\n");
  if (t.find('"') != std::string::npos) return Value(alsListe(t));
  Value tabelle = Value::newArray();
  std::size_t a = 0;
  for (std::size_t p; (p = t.find("\r\n", a)) != std::string::npos; a = p + 2) {
    const std::string zeile = t.substr(a, p - a);
    Value reihe = Value::newArray();
    std::size_t b = 0;
    for (std::size_t k; (k = zeile.find(',', b)) != std::string::npos; b = k + 1)
      reihe.arr().items.push_back(Value(zeile.substr(b, k - b)));
    reihe.arr().items.push_back(Value(zeile.substr(b)));
    tabelle.arr().items.push_back(reihe);
  }
  return tabelle;
}

std::string BuchExc_SetKontenUmsetzen(const std::string& cKontoNr, const Value& aUms) {
  if (cKontoNr.empty() || !aUms.isArray()) return cKontoNr;
  const std::string gesucht = normal(cKontoNr);
  if (gesucht.empty()) return cKontoNr;
  for (const Value& r : aUms.arr().items) {
    if (!r.isArray() || r.arr().items.empty() || normal(textVon(r.arr().items[0])) != gesucht) continue;
    if (r.arr().items.size() >= 2 && !textutil::trim(textVon(r.arr().items[1])).empty())
      return normal(textVon(r.arr().items[1]));
    return cKontoNr;
  }
  return cKontoNr;
}

bool BuchExc_KontenUmsetzen() {
  std::string name = satz::upper(textutil::trim(textVar("cRegister")));
  ersetzen(name, ".INI", ".UMS");
  const std::string datei = satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss") + name;
  const std::string inhalt = name.empty() ? std::string() : QxMemoReadFibu(datei);
  if (inhalt.size() < 5) return false;
  const Value tabelle = umsetzTabelle(inhalt);
  if (!tabelle.isArray()) {
    QxMsgBox("Falsche Datei " + tabelle.text().substr(0, 200));
    return false;
  }
  QxMsgBox("Umsetz-Tabelle hat " + std::to_string(tabelle.arr().items.size()));
  kontenUmsetzen(tabelle);
  return true;
}

void kontenUmsetzen(const Value& tabelle) {
  // the first row of each old number decides, as BuchExc_SetKontenUmsetzen
  // finds it; an empty new number keeps the account
  std::unordered_map<std::string, std::string> neu;
  for (const Value& r : tabelle.arr().items) {
    if (!r.isArray() || r.arr().items.empty()) continue;
    const std::string alt = normal(textVon(r.arr().items[0]));
    if (alt.empty() || neu.count(alt)) continue;
    neu.emplace(alt, r.arr().items.size() >= 2 ? normal(textVon(r.arr().items[1])) : std::string());
  }
  table::selectArea("ZWIEXC");
  table::WorkArea& z = satz::areaOf("ZWIEXC", "BuchExc_KontenUmsetzen");
  std::vector<int> felder;
  for (const char* f : {"SOLL", "HABEN", "KONTONR", "GKONTONR"})
    if (const int p = z.fieldPos(f)) felder.push_back(p);
  for (z.goTop(); !z.eof(); z.skip()) {
    for (int p : felder) {
      const std::string konto = feldAn(z, p);
      if (konto.empty()) continue;
      const auto t = neu.find(normal(konto));
      if (t != neu.end() && !t->second.empty()) z.put(p, Value(pad(t->second, static_cast<std::size_t>(z.fields()[static_cast<std::size_t>(p - 1)].len))));
    }
  }
  z.unlock();
}

}  // namespace qx::fibu::imp

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
namespace imp = qx::fibu::imp;
QX_FUNCTION(BuchExc_KontenUmsetzen) { return Value(imp::BuchExc_KontenUmsetzen()); }
QX_FUNCTION(BuchExc_SetKontenUmsetzen) {
  return Value(imp::BuchExc_SetKontenUmsetzen(textOr(args[0]), args.size() > 1 ? args[1] : Value()));
}
}  // namespace
