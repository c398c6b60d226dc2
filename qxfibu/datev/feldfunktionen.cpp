// The lookups the field and header lines of QXDATEV.INI call by name.  Each
// seeks through QXSEEK, which puts the caller's work area back but leaves
// the sought area on the record it reached (at its end every field reads
// blank), so a later expression of the same record sees that record.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>

#include "basics/function/helpers/datum.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/settings.h"
#include "platform/lang/vars.h"
#include "platform/server/hints.h"
#include "platform/server/unit.h"
#include "platform/table/indexkey.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/datev/datev.h"
#include "qxfibu/datev/datev_intern.h"

namespace qx::fibu::datev {

using lang::Value;

namespace {

thread_local LaufFunde* laufFunde = nullptr;

// The area of alias on the record a QXSEEK of key in order `order` reaches
// (the caller's area and the area's order as they were); at the end of the
// area when the key is missing.  Within a run a key sought before goes to
// its record by number, and `fund` is the run's note of that record.
struct Treffer {
  table::WorkArea& t;
  LaufFunde::Fund* fund = nullptr;
};

Treffer suche(const char* alias, int order, const std::string& key) {
  table::WorkArea& t = satz::areaOf(alias, "QXSEEK");
  if (LaufFunde* f = laufFunde) {
    f->durchgang(t);
    LaufFunde::Fund* g = f->fund(t.number(), order, key);
    if (g && g->tabelle == t.path()) {
      if (g->eof != t.eof() || (!g->eof && t.recno() != g->satz)) {
        table::AreaScope scope(t.number());
        t.goTo(g->eof ? t.lastRec() + 1 : g->satz);
      }
      return {t, g};
    }
    if (const LaufFunde::Verzeichnis* v = f->verzeichnis(t, order)) {
      // the seek's answer from the order's keys: the first record whose
      // key is not below the one sought, when its key begins with it (or,
      // seeking softly, whatever its key); else the end of the area
      const std::string k = key.substr(0, std::min(key.size(), v->laenge));
      const auto it = std::lower_bound(v->schluessel.begin(), v->schluessel.end(), k,
                                       [](const auto& e, const std::string& s) { return e.first < s; });
      const bool gefunden = it != v->schluessel.end() && it->first.compare(0, k.size(), k) == 0;
      const bool weich = lang::threadSettings().softSeek && it != v->schluessel.end();
      table::AreaScope scope(t.number());
      t.goTo(gefunden || weich ? it->second : t.lastRec() + 1);
    } else {
      QXSEEK(alias, order, Value(key));
    }
    return {t, f->merken(t.number(), order, key, {t.path(), t.recno(), t.eof(), {}})};
  }
  QXSEEK(alias, order, Value(key));
  return {t};
}

}  // namespace

void suchen(const char* alias, int order, const std::string& key) { suche(alias, order, key); }

namespace {

// A field of the record the lookup reached, as it is stored (blank at the
// end of the area).
std::string feldText(const Treffer& r, std::string_view name) {
  if (r.fund)
    for (const auto& [n, w] : r.fund->felder)
      if (n == name) return w;
  const Value v = r.t.get(name);
  std::string w = v.isText() ? v.text() : std::string();
  if (r.fund) r.fund->felder.emplace_back(std::string(name), w);
  return w;
}

// The DATEV tax code of a tax key (TEXT8 characters 1-2; two blanks when
// the key is missing); INFO stays on the key's record.
std::string steuerCode(const std::string& cSteuerSchl) {
  return feldText(suche("INFO", 1, "ST" + cSteuerSchl), "TEXT8").substr(0, 2);
}

bool llCode(const std::string& code) { return std::string("91,92,94,95,").find(code + ",") != std::string::npos; }

bool euCode(const std::string& cSteuerSchl) { return textutil::trim(steuerCode(cSteuerSchl)).rfind('1', 0) == 0; }

std::string zwei(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

}  // namespace

LaufFunde::LaufFunde() : vorher_(laufFunde) { laufFunde = this; }
LaufFunde::~LaufFunde() { laufFunde = vorher_; }
LaufFunde* LaufFunde::aktuell() { return laufFunde; }

void LaufFunde::durchgang(table::WorkArea& a) {
  if (std::find(durchgangVon_.begin(), durchgangVon_.end(), a.token()) != durchgangVon_.end()) return;
  durchgangVon_.push_back(a.token());
  durchgaenge_.push_back(std::make_unique<table::WorkArea::PassScope>(a));
}

const LaufFunde::Verzeichnis* LaufFunde::verzeichnis(table::WorkArea& a, int order) {
  if (!a.server() || !server::Unit::active() || order < 1 || order > a.orderCount()) return nullptr;
  auto [it, neu] = verzeichnisse_.try_emplace(std::to_string(a.token()) + ":" + std::to_string(order));
  if (!neu) return it->second ? &*it->second : nullptr;
  server::SeekHints* hinweise = server::seekHints(a.server());
  // (a larger table is not kept by the unit whole: its keys are sought one by one)
  if (!hinweise || !a.filterText().empty() || a.lastRec() > kVerzeichnisSaetze) return nullptr;
  table::AreaScope scope(a.number());
  Verzeichnis v;
  bool brauchbar = true;
  const lang::ExprRef ausdruck = lang::compile(a.orderKey(order));
  if (!table::characterFieldKey(a.orderKey(order), a.fields()).empty()) {
    // A key of character fields alone is their bytes, and the order is the
    // keys' byte order, record numbers after: every record is read in one
    // statement (kept under the area's own order, the one the lookups go
    // to them in) and the keys are sorted here, so no record is read twice.
    std::vector<std::uint32_t> saetze(a.lastRec());
    std::iota(saetze.begin(), saetze.end(), 1u);
    hinweise->willRead(saetze);
    const bool ohneGeloeschte = lang::threadSettings().deleted;
    for (const std::uint32_t n : saetze) {
      a.goTo(n);
      if (a.eof()) return nullptr;
      if (ohneGeloeschte && a.deleted()) continue;
      const Value k = ausdruck->eval();
      if (!k.isText() || (!v.schluessel.empty() && k.text().size() != v.laenge)) return nullptr;
      v.laenge = k.text().size();
      v.schluessel.emplace_back(k.text(), n);
    }
    std::stable_sort(v.schluessel.begin(), v.schluessel.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    it->second = std::move(v);
    return &*it->second;
  }
  const int vorher = a.order();
  std::vector<std::uint32_t> saetze;
  a.setOrder(order);
  for (a.goTop(); brauchbar && !a.eof(); a.skip(1)) {
    const Value k = ausdruck->eval();
    // (texts of one length in ascending order, as a seek compares them)
    brauchbar = k.isText() && (v.schluessel.empty() ||
                               (k.text().size() == v.laenge && !(k.text() < v.schluessel.back().first)));
    if (!brauchbar) break;
    v.laenge = k.text().size();
    v.schluessel.emplace_back(k.text(), a.recno());
    saetze.push_back(a.recno());
  }
  a.setOrder(vorher);
  if (!brauchbar) return nullptr;
  // (kept under the area's own order, the one the lookups go to them in)
  hinweise->willRead(saetze);
  it->second = std::move(v);
  return &*it->second;
}

std::string LaufFunde::schluessel(int area, int order, const std::string& key) {
  std::string s;
  s.reserve(key.size() + 2);
  s += static_cast<char>(area & 0xFF);
  s += static_cast<char>(order & 0xFF);
  return s += key;
}

LaufFunde::Fund* LaufFunde::fund(int area, int order, const std::string& key) {
  if (area > 255 || order > 255 || area < 0 || order < 0) return nullptr;
  for (const Zuletzt& z : zuletzt_)
    if (z.fund && z.area == area && z.order == order && z.key == key) return z.fund;
  const auto it = funde_.find(schluessel(area, order, key));
  if (it == funde_.end()) return nullptr;
  zuletzt_[naechster_++ % 4] = {area, order, key, &it->second};
  return &it->second;
}

LaufFunde::Fund* LaufFunde::merken(int area, int order, const std::string& key, Fund f) {
  if (area > 255 || order > 255 || area < 0 || order < 0) return nullptr;
  Fund* g = &(funde_[schluessel(area, order, key)] = std::move(f));
  zuletzt_[naechster_++ % 4] = {area, order, key, g};
  return g;
}

std::string DATEV_GetDatevKtoNr(const std::string& cKontoNr) {
  const Treffer kto = suche("KTO", 1, cKontoNr);
  if (!kto.t.eof()) {
    const std::string d = feldText(kto, "DATEVKTO");
    if (!leer(d)) return d;
  }
  return cKontoNr;
}

std::string DATEV_GetDatevSteuerSchl(const std::string& cHaben, const std::string& cSoll,
                                     const std::string& cSteuerSchl) {
  if (feldText(suche("KTO", 1, cHaben), "DATEVAUTO") == "J") return "";
  if (feldText(suche("KTO", 1, cSoll), "DATEVAUTO") == "J") return "";
  return steuerCode(cSteuerSchl);
}

Value DATEV_GetLLSachV(const std::string& cSteuerSchl) {
  if (!llCode(steuerCode(cSteuerSchl))) return Value(0LL);
  return val(textVon(lang::eval("SUBSTR(INFO->TEXT8, 4, 3)")));
}

Value DATEV_GetLLFunct(const std::string& cSteuerSchl) {
  if (!llCode(steuerCode(cSteuerSchl))) return Value(0LL);
  std::string t = textVon(lang::eval("SUBSTR(INFO->TEXT7, 8, 6)"));
  std::string ohne;
  for (char c : t)
    if (c != ',') ohne += c;
  return val(ohne);
}

std::string DATEV_GetUstIDNr(const std::string& cKontoNr, const std::string& cSteuerSchl) {
  if (!euCode(cSteuerSchl)) return "";
  return feldText(suche("ADR", 1, cKontoNr), "ID_NR");
}

Value DATEV_GetEUSteuer(const std::string& cSteuerSchl) {
  if (!euCode(cSteuerSchl)) return Value(0LL);
  return val(textVon(lang::eval("SUBSTR(INFO->TEXT7, 8, 7)")));
}

std::string DATEV_GetLetzterTagImMonat(const std::string& cJahr, const std::string& cMonat) {
  const int jahr = static_cast<int>(zahlVon(val(cJahr))), monat = static_cast<int>(zahlVon(val(cMonat)));
  if (jahr < 1 || jahr > 9999 || monat < 1) return std::string(8, ' ');
  char j[8];
  std::snprintf(j, sizeof j, "%04d", jahr);
  // December and the closing period 13 end on the 31 December.
  if (monat >= 12) return std::string(j) + "1231";
  const int tag = monatsEnde(jahr, monat);
  return tag == 0 ? std::string(8, ' ') : std::string(j) + zwei(monat) + zwei(tag);
}

bool DATEV_BuchTextcheck() { return textVar("cOhneBuchText") == "J"; }

namespace {
// The country codes of addresses outside the EU table that are not their
// ISO code (the international vehicle codes), with their ISO code.
constexpr std::pair<std::string_view, std::string_view> kKennzeichenIso[] = {
    {"AND", "AD"}, {"AUS", "AU"}, {"BIH", "BA"}, {"CDN", "CA"}, {"ET", "EG"},  {"FL", "LI"},  {"GBA", "GG"},
    {"GBG", "GG"}, {"GBJ", "JE"}, {"GBM", "IM"}, {"GBZ", "GI"}, {"IND", "IN"}, {"J", "JP"},   {"KSA", "SA"},
    {"MEX", "MX"}, {"MNE", "ME"}, {"N", "NO"},   {"NMK", "MK"}, {"RA", "AR"},  {"RCH", "CL"}, {"ROK", "KR"},
    {"RSM", "SM"}, {"RUS", "RU"}, {"SGP", "SG"}, {"SRB", "RS"}, {"UAE", "AE"}, {"USA", "US"}, {"V", "VA"},
    {"ZA", "ZA"}};
}  // namespace

std::string DATEV_GetLKZISO(const std::string& cLKZ) {
  const std::string lkz = textutil::trim(cLKZ);
  if (lkz == "D" || lkz == "DE" || lkz.empty()) return "DE";
  const Value tabelle = varWert("aEUIsoCodes");
  if (tabelle.isArray())
    for (const Value& paar : tabelle.arr().items)
      if (paar.isArray() && paar.arr().items.size() >= 2 && textVon(paar.arr().items[0]) == lkz)
        return textVon(paar.arr().items[1]);
  // a country outside the EU: its vehicle code's ISO code, else a code of
  // two capitals is taken as the ISO code it is (CH, NO, US, TR ...)
  for (const auto& [kennzeichen, iso] : kKennzeichenIso)
    if (lkz == kennzeichen) return std::string(iso);
  if (lkz.size() == 2 && std::isupper(static_cast<unsigned char>(lkz[0])) && std::isupper(static_cast<unsigned char>(lkz[1])))
    return lkz;
  return "";
}

Value DATEV_GetZKode(const std::string& cZKode) {
  const std::string key2 = feldText(suche("INFO", 1, "ZK" + cZKode), "KEY2");
  if (!leer(key2)) return val(key2.substr(0, 3));
  return val(cZKode.substr(0, std::min<std::size_t>(3, cZKode.size())));
}

}  // namespace qx::fibu::datev

namespace {

namespace dv = qx::fibu::datev;
using qx::lang::Value;
using qx::lang::args::textOr;

QX_FUNCTION(DATEV_GetDatevKtoNr) { return Value(dv::DATEV_GetDatevKtoNr(textOr(args[0], ""))); }
QX_FUNCTION(DATEV_GetDatevSteuerSchl) {
  return Value(dv::DATEV_GetDatevSteuerSchl(textOr(args[0], ""), textOr(args[1], ""), textOr(args[2], "")));
}
QX_FUNCTION(DATEV_GetLLSachV) { return dv::DATEV_GetLLSachV(textOr(args[0], "")); }
QX_FUNCTION(DATEV_GetLLFunct) { return dv::DATEV_GetLLFunct(textOr(args[0], "")); }
QX_FUNCTION(DATEV_GetUstIDNr) { return Value(dv::DATEV_GetUstIDNr(textOr(args[0], ""), textOr(args[1], ""))); }
QX_FUNCTION(DATEV_GetLetzterTagImMonat) {
  return Value(dv::DATEV_GetLetzterTagImMonat(textOr(args[0], ""), textOr(args[1], "")));
}
QX_FUNCTION(DATEV_BuchTextcheck) { return Value(dv::DATEV_BuchTextcheck()); }
QX_FUNCTION(DATEV_GetEUSteuer) { return dv::DATEV_GetEUSteuer(textOr(args[0], "")); }
QX_FUNCTION(DATEV_GetLKZISO) { return Value(dv::DATEV_GetLKZISO(textOr(args[0], ""))); }
QX_FUNCTION(DATEV_GetZKode) { return dv::DATEV_GetZKode(textOr(args[0], "")); }

}  // namespace
