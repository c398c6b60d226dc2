// What the print definition of an evaluation (QXListeBWA.INI) calls while
// it prints the lines of BWA: the record hooks (z28_DruckVorPos fills the
// column list aDruckSpalte with the current line's values, z28_DruckNachPos
// moves on past the lines kept out of the print), the print codes of a
// line's font letters (TxtSchrift), the number format with one thousands
// point (DZBWA) and the sum of a line's value fields (Spaltensum).
#include <cstdio>
#include <string>

#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "qxfibu/bwa/bwa.h"
#include "qxfibu/bwa/bwa_druckformat.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::bwa {

using lang::Value;

namespace {

bool enthaelt(const std::string& s, const char* t) { return s.find(t) != std::string::npos; }

std::string code(const char* n) { return std::string("\xf0") + n; }

std::string bwaSchrift() {
  table::WorkArea* sys = table::areaByAlias("BWASYS");
  return sys ? feld(*sys, "SCHRIFT") : std::string();
}

}  // namespace

bool druckAusgeschlossen(const std::string& keindr) {
  return keindr == "J" || keindr == "D" || keindr == "B";
}

int z28_DruckNachPos(long long anzahl) {
  table::WorkArea* l = table::areaByAlias("BWA");
  if (!l) return 1;
  table::selectArea("BWA");
  if (anzahl != 0) l->skip(anzahl);
  while (!l->eof() && druckAusgeschlossen(feld(*l, "D_KEINDR"))) l->skip(1);
  return l->eof() ? 1 : 0;
}

int z28_DruckVorPos() {
  Value liste = varWert("aDruckSpalte");
  table::WorkArea* l = table::areaByAlias("BWA");
  if (!liste.isArray() || !l) return 0;
  for (auto& e : liste.arr().items) {
    if (!e.isArray() || e.arr().items.size() < 4) continue;
    std::string f = e.arr().items[3].isText() ? e.arr().items[3].text() : std::string();
    if (f.rfind("BWA->", 0) == 0) f = f.substr(5);
    const int p = l->fieldPos(f);
    e.arr().items[0] = p ? l->get(p) : Value(0);
  }
  return 0;
}

std::string TxtSchrift(const std::string& text, const std::string& schrift) {
  std::string t = text;
  std::size_t vorn = 0, hinten = 0;
  if (!enthaelt(schrift, "*")) {
    vorn = t.find_first_not_of(' ');
    if (vorn == std::string::npos) {
      vorn = t.size();
      t.clear();
    } else {
      hinten = t.size() - 1 - t.find_last_not_of(' ');
      t = t.substr(vorn, t.size() - vorn - hinten);
    }
  }
  const std::string basis = code(enthaelt(bwaSchrift(), "S") ? "65" : "64");
  if (enthaelt(schrift, "U") && !enthaelt(schrift, "-U")) t = code("53") + t + code("54");
  if (enthaelt(schrift, "F")) t = code("51") + t + code("52");
  if (enthaelt(schrift, "B")) t = code("55") + t + code("56") + basis;
  if (enthaelt(schrift, "S") && !enthaelt(bwaSchrift(), "S")) t = code("65") + t + code("64");
  if (enthaelt(schrift, "E")) t = code("63") + t + basis;
  return std::string(vorn, ' ') + t + std::string(hinten, ' ');
}

std::string DZBWA(double zahl, int breite, int nachkomma) {
  if (breite < 1) breite = 1;
  if (nachkomma < 0) nachkomma = 0;
  char b[96];
  table::WorkArea* l = table::areaByAlias("BWA");
  if (l && feld(*l, "EINGABE") == "X") {
    // A listing line: two decimals with a point, no thousands point.
    std::snprintf(b, sizeof b, "%*.*f", breite, 2, zahl);
    return b;
  }
  std::snprintf(b, sizeof b, "%*.*f", breite, nachkomma, zahl);
  std::string t = b;
  for (auto& c : t)
    if (c == '.') c = ',';
  if (zahl > 999.99 || zahl < -999.99) {
    // One point before the last three digits of the whole part, the width
    // kept: the leading blank makes room for it.
    const int x = nachkomma == 0 ? -1 : nachkomma;
    const int n = static_cast<int>(t.size());
    const int kopf = breite - x - 4;  // characters 2 .. kopf
    if (n == breite && kopf >= 1 && t[0] == ' ') t = t.substr(1, static_cast<std::size_t>(kopf - 1)) + "." + t.substr(n - (x + 4));
  }
  return t;
}

double Spaltensum() {
  table::WorkArea* l = table::areaByAlias("BWA");
  if (!l) return 0;
  double s = 0;
  char f[8];
  for (int i = 1; i <= 99; ++i) {
    std::snprintf(f, sizeof f, "F%02d", i);
    if (const int p = l->fieldPos(f)) s += l->get(p).asDouble();
  }
  return s;
}

}  // namespace qx::fibu::bwa

namespace {

namespace b = qx::fibu::bwa;
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;

QX_FUNCTION(z28_DruckVorPos) { return Value(b::z28_DruckVorPos()); }
QX_FUNCTION(z28_DruckNachPos) { return Value(b::z28_DruckNachPos(args[0].isNumber() ? static_cast<long long>(args[0].asDouble()) : 1)); }
QX_FUNCTION(TxtSchrift) { return Value(b::TxtSchrift(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(DZBWA) {
  // The print definition sees the arguments under these names.
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("DZ_zahl", args[0]);
  qx::lang::declarePrivate("DZ_gr", args[1]);
  qx::lang::declarePrivate("DZ_ns", args[2]);
  return Value(b::DZBWA(args[0].isNumber() ? args[0].asDouble() : 0, intOr(args[1], 10), intOr(args[2], 2)));
}
QX_FUNCTION(Spaltensum) { return qx::fibu::geldWert(b::Spaltensum()); }

}  // namespace
