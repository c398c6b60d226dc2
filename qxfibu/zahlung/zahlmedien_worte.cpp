// The amount in words of a cheque (zwort, split over two lines by zwort1
// and zwort2), the letter-spacing of a text (gp) and the recipients' names
// of the payment lists and carriers (ADRNAME of an account's address,
// SAMM_ADRNAME of a one-time address).  They hold no state; the name
// functions move no record pointer and leave the selected area alone.
#include <algorithm>
#include <cstdio>
#include <string>

#include "basics/function/helpers/fehlerlog.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/zahlmedien.h"

namespace qx::fibu::zahlmedien {

using textutil::rtrim;
using textutil::trim;

namespace {

// Ten slots of six characters, the name of digit d in slot d (cp850 ü).
constexpr std::string_view kZiffern = "null  eins  zwei  drei  vier  f\x81nf  sechs siebenacht  neun  ";

std::string fuellen(std::string s, int breite) {
  if (breite > static_cast<int>(s.size())) s.append(static_cast<std::size_t>(breite) - s.size(), 'X');
  return s;
}

std::size_t haelfte(int breite) { return breite > 0 ? static_cast<std::size_t>(breite / 2) : 0; }

}  // namespace

bool wortBetrag(double nWert) {
  const double w = chck(nWert);
  return w >= 0 && w <= 999999999.99;
}

std::string zwort(double nWert, int nBreite) {
  if (!wortBetrag(nWert)) {
    char t[64];
    std::snprintf(t, sizeof t, "%.2f", nWert);
    QxError(std::string("Betrag in Worten: ") + t + " liegt au\xe1" "erhalb von 0 bis 999.999.999,99; keine Worte.");
    return fuellen("", nBreite);
  }
  char zahl[32];
  std::snprintf(zahl, sizeof zahl, "%12.2f", chck(nWert));
  std::string worte;
  for (char c : trim(zahl)) {
    if (c == '.' || c == ',') break;
    if (c < '0' || c > '9') continue;
    worte += rtrim(kZiffern.substr(static_cast<std::size_t>(c - '0') * 6, 6));
    worte += '/';
  }
  return fuellen(worte, nBreite);
}

std::string zwort1(double nWert, int nBreite) { return zwort(nWert, nBreite).substr(0, haelfte(nBreite)); }

std::string zwort2(double nWert, int nBreite) {
  const std::string w = zwort(nWert, nBreite);
  const std::size_t h = haelfte(nBreite);
  return h < w.size() ? w.substr(h) : std::string();
}

std::string gp(std::string_view text) {
  std::string r;
  r.reserve(text.size() * 2);
  for (char c : text) {
    r += c;
    r += ' ';
  }
  return r;
}

std::string ADRNAME(int nLaenge) {
  table::WorkArea* adr = table::areaByAlias("ADR");
  std::string name;
  if (adr && !adr->eof()) {
    std::string firma = feld(*adr, "FIRMA");
    if (textutil::upperAscii(firma).rfind("FIRMA ", 0) == 0) firma = firma.substr(5);
    name = trim(firma) + " " + trim(feld(*adr, "NAME1")) + " " + trim(feld(*adr, "NAME2"));
    name = textutil::ltrim(name);
  }
  return pad(name, nLaenge > 0 ? static_cast<std::size_t>(nLaenge) : 0);
}

std::string SAMM_ADRNAME(int nLaenge) {
  table::WorkArea* samm = table::areaByAlias("SAMM");
  if (!samm || samm->eof()) return {};
  const std::string name = rtrim(feld(*samm, "NAME1")) + " " + rtrim(feld(*samm, "NAME2"));
  return name.substr(0, nLaenge > 0 ? std::min(name.size(), static_cast<std::size_t>(nLaenge)) : 0);
}

}  // namespace qx::fibu::zahlmedien

namespace {

using qx::lang::Value;
namespace zm = qx::fibu::zahlmedien;
namespace args = qx::lang::args;

}  // namespace

QX_FUNCTION(zwort) { return Value(zm::zwort(args::numberOr(args[0]), args::intOr(args[1]))); }
QX_FUNCTION(zwort1) { return Value(zm::zwort1(args::numberOr(args[0]), args::intOr(args[1]))); }
QX_FUNCTION(zwort2) { return Value(zm::zwort2(args::numberOr(args[0]), args::intOr(args[1]))); }
QX_FUNCTION(gp) { return Value(zm::gp(args::textOr(args[0]))); }
QX_FUNCTION(ADRNAME) { return Value(zm::ADRNAME(args::intOr(args[0]))); }
QX_FUNCTION(SAMM_ADRNAME) { return Value(zm::SAMM_ADRNAME(args::intOr(args[0]))); }
