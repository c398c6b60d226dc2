// The register run (menu code "Z/5"), the valuation switch, the number
// fitter and the fiscal-year rule of the fixed-asset register.
//
// The run declares the register's shared state, makes the register's
// tables where a company lacks them (a company made before the register
// existed, or one copied without QXAFASYS), raises the asset counter LFDNR
// to the highest asset number found (so that a copied register never gives
// out a number twice), opens its tables, runs the register form and puts
// the tables back as it found them.
#include <cmath>
#include <cstdio>
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/masken/forms/runner.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/table/workarea.h"
#include "qxfibu/anlagen/anlagen.h"
#include "qxfibu/anlagen/anlagen_intern.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/tabdef.h"

namespace qx::fibu::anlagen {

using lang::Value;

std::string strZahl(double n, int len, int dec) {
  char b[64];
  std::snprintf(b, sizeof b, "%*.*f", len, dec, n);
  std::string s = b;
  if (static_cast<int>(s.size()) > len) s = std::string(static_cast<std::size_t>(len), '*');
  return s;
}

double chcklen(double value, int len, int dec) {
  const int ganz = dec > 0 ? len - 1 - dec : len;
  const double bruch = dec > 0 ? 1.0 - std::pow(10.0, -dec) : 0.0;
  const double groesste = std::pow(10.0, ganz) - 1 + bruch;
  const double kleinste = -(std::pow(10.0, ganz - 1) - 1 + bruch);
  if (value > groesste) return groesste;
  if (value < kleinste) return kleinste;
  // Half away from zero on the decimal form: the nudge takes a binary
  // 12.345 (12.3449999...) to 12.35, as the written number text does.
  const double f = std::pow(10.0, dec), r = value * f;
  return std::round(r + std::copysign(1e-7, r)) / f;
}

namespace {

const char* jahrTabelle(bool steuer) { return steuer ? "QXAFA2JAHR" : "QXAFAJAHR"; }

// The year table open under AFAJJ, by its file: "QXAFAJAHR", "QXAFA2JAHR",
// or "" for none (or another table).
std::string offeneJahrTabelle() {
  table::WorkArea* a = table::areaByAlias("AFAJJ");
  if (!a) return {};
  const std::string datei = table::baseNameUpper(a->path());
  for (bool steuer : {false, true}) {
    const TabellenDef* d = tabelle(jahrTabelle(steuer));
    if (d && table::baseNameUpper(d->datei) == datei) return jahrTabelle(steuer);
  }
  return {};
}

// An entry of the list: {alias, record or -1 when opened here, order, table}.
bool hierGeoeffnet(const Value& e) {
  return e.isArray() && e.arr().items.size() > 1 && e.arr().items[1].isNumber() && e.arr().items[1].asInt() == -1;
}
bool eintragVonJJ(const Value& e) {
  return e.isArray() && !e.arr().items.empty() && e.arr().items[0].isText() &&
         textutil::upperAscii(e.arr().items[0].text()) == "AFAJJ";
}

// AFAJJ closed for the switch.  A table the list opened is closed; one the
// caller had open (borrowed through the list, or opened directly) is set
// aside: closed, its entry kept at the list's end with where the caller
// left it, so that the list's end (ifclosedbfAll) opens it again there.
void jahrTabelleSchliessen(Value& liste, const std::string& offen) {
  auto& items = liste.arr().items;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!eintragVonJJ(items[i])) continue;
    if (hierGeoeffnet(items[i])) {
      ifclosedbf(liste, "AFAJJ");
      return;
    }
    Value e = items[i];
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    closedbf("AFAJJ");
    items.push_back(e);
    return;
  }
  table::WorkArea& a = satz::areaOf("AFAJJ", "AFA_SetBilanzArt");
  Value e = Value::array({Value("AFAJJ"), Value(static_cast<long long>(a.recno())),
                          Value(static_cast<long long>(a.order())), Value(offen)});
  closedbf("AFAJJ");
  items.push_back(e);
}

// The valuation's year table under AFAJJ: the caller's own, set aside
// before, opened again where it stood; else opened through the list.
void jahrTabelleOeffnen(Value& liste, bool steuer) {
  const std::string name = jahrTabelle(steuer);
  for (const Value& e : liste.arr().items) {
    if (!eintragVonJJ(e) || hierGeoeffnet(e) || e.arr().items.size() < 4 || !e.arr().items[3].isText() ||
        textutil::upperAscii(e.arr().items[3].text()) != name)
      continue;
    opendbf(name, "AFAJJ");
    table::WorkArea& a = satz::areaOf("AFAJJ", "AFA_SetBilanzArt");
    a.setOrder(e.arr().items[2].isNumber() ? static_cast<int>(e.arr().items[2].asInt()) : 0);
    QXGOTO("AFAJJ", e.arr().items[1].isNumber() ? e.arr().items[1].asInt() : 0);
    return;
  }
  ifopendbf(liste, name, "AFAJJ");
}

}  // namespace

// AFAJJ always holds the year table of the valuation in force: the table
// actually open under the alias decides, not only cLastBilanzArt, so a
// commercial table the caller opened itself is switched as well.
std::string AFA_SetBilanzArt(std::string_view art) {
  const std::string gewaehlt = art.empty() ? textVar("cBilanzArt") : std::string(art);
  const std::string neu = gewaehlt.empty() ? std::string(1, 'H') : gewaehlt;
  varSetzen("cBilanzArt", Value(neu));
  Value liste = varWert("aAFADBF");
  if (!liste.isArray()) {
    liste = Value::newArray();
    varSetzen("aAFADBF", liste);
  }
  const bool steuer = neu == "S";
  const std::string offen = offeneJahrTabelle();
  if (offen != jahrTabelle(steuer)) {
    if (table::areaByAlias("AFAJJ")) {
      if (offen.empty()) {
        // another table under the alias: left to its owner as before
        ifclosedbf(liste, "AFAJJ");
      } else {
        jahrTabelleSchliessen(liste, offen);
      }
    }
    if (!table::areaByAlias("AFAJJ")) jahrTabelleOeffnen(liste, steuer);
  }
  varSetzen("cLastBilanzArt", Value(steuer ? "S" : "H"));
  return neu;
}

std::string bewertungInKraft() {
  const std::string b = textVar("cBilanzArt");
  return b.empty() ? "H" : b;
}

int afaLetzterMonat() {
  table::WorkArea* sys = table::areaByAlias("SYSDAT");
  const long long m = sys ? ganzzahl(*sys, "SVOR_LETZT", 12) : 12;
  return m < 1 || m > 12 ? 12 : static_cast<int>(m);
}

int ziffern(std::string_view s, std::size_t von, std::size_t n) {
  int v = 0;
  for (std::size_t i = von; i < von + n && i < s.size(); ++i)
    if (s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i] - '0');
  return v;
}

int afaWirtschaftsjahr(std::string_view datum) {
  const int jahr = ziffern(datum, 0, 4);
  return ziffern(datum, 4, 2) > afaLetzterMonat() ? jahr + 1 : jahr;
}

void afaTabellenSichern() {
  const std::string dir = firmaVerzeichnis();
  for (const char* name : {"QXAFASYS", "QXAFA", "QXAFAJAHR", "QXAFA2JAHR", "QXAFATZUGANG", "QXAFAKST"}) {
    const TabellenDef* d = tabelle(name);
    if (d && !os::exists(dir + d->datei)) tabelleAnlegen(*d, dir);
  }
  // The highest asset number in use, read before the counter is locked.
  satz::KeepArea keep;
  Value liste = Value::newArray();
  ifopendbf(liste, "QXAFA", "AFA");
  ifopendbf(liste, "QXAFASYS", "AFASYS");
  table::WorkArea& afa = satz::areaOf("AFA", "QxZusatzpaketeAFA");
  table::WorkArea& sys = satz::areaOf("AFASYS", "QxZusatzpaketeAFA");
  long long hoechste = 0;
  const std::uint32_t n = afa.lastRec();
  for (std::uint32_t r = 1; r <= n; ++r) {
    afa.goTo(r);
    hoechste = std::max<long long>(hoechste, ziffern(feld(afa, "SNR"), 0, 5));
  }
  table::selectArea(sys.number());
  if (sys.lastRec() == 0) {
    satzadd();
  } else {
    sys.goTo(1);
    if (!satzlock()) {
      ifclosedbfAll(liste);
      return;
    }
  }
  if (zahl(sys, "LFDNR") < static_cast<double>(hoechste)) sys.put("LFDNR", Value(static_cast<long long>(hoechste)));
  sys.unlock();
  ifclosedbfAll(liste);
}

namespace {

int QxZusatzpaketeAFA() {
  lang::PrivateScope scope;
  for (const char* t : {"cAfaUpdate", "cAfa2Update", "cZugang", "cFreitextSuche"}) lang::declarePrivate(t, Value(""));
  lang::declarePrivate("tfAbgang", Value(false));
  lang::declarePrivate("aAFADBF", Value::newArray());
  for (const char* t : {"nTZuGesamt", "nTZuAfa", "nTZuBWert", "nTAbGesamt", "nTAbAfa", "nTAbBWert"})
    lang::declarePrivate(t, Value(0LL));
  lang::declarePrivate("cBilanzArt", Value("H"));
  lang::declarePrivate("cLastBilanzArt", Value("H"));
  afaTabellenSichern();
  Value liste = varWert("aAFADBF");
  ifopendbf(liste, "QXAFASYS", "AFASYS");
  ifopendbf(liste, "QXAFA", "AFA");
  ifopendbf(liste, "QXAFAJAHR", "AFAJJ");
  ifopendbf(liste, "QXAFATZUGANG", "TZUGANG");
  ifopendbf(liste, "QXAFAKST", "AFAKST");
  // The tables go back as they were on every way out, an error inside the
  // form included.
  struct Zurueck {
    ~Zurueck() {
      try {
        Value zu = varWert("aAFADBF");
        ifclosedbfAll(zu);
      } catch (...) {
      }
    }
  } zurueck;
  const char* maske = "QxFib_AFA.MSK";
  forms::QXPROJEKT(Value(maske));  // a missing mask it reports itself
  return 0;
}

}  // namespace
}  // namespace qx::fibu::anlagen

namespace an = qx::fibu::anlagen;
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::numberOr;
using qx::lang::args::textOr;

QX_FUNCTION(QxZusatzpaketeAFA) { return Value(static_cast<long long>(an::QxZusatzpaketeAFA())); }
QX_FUNCTION(AFA_SetBilanzArt) { return Value(an::AFA_SetBilanzArt(textOr(args[0]))); }
QX_FUNCTION(chcklen) { return Value(an::chcklen(numberOr(args[0]), intOr(args[1]), intOr(args[2]))); }
