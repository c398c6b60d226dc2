// The record variants the import schemas name in their commands, and two
// value helpers.  A SATZ-NEU routine runs on the ZWIEXC row just loaded,
// with the source table open under the alias "import" on its record; the
// Lexware routine runs on the text converter's texts mText / mSicText
// before the source table is built.
//
// The booking layout's amount is read the German way ("1.234,56" is
// 1234.56: the points before a decimal comma group the thousands), as the
// import reads every number column.  The PayPal layout drops every point,
// as its export writes no decimal point.
#include <cstdio>

#include "basics/function/helpers/codepage.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/import/buchimport.h"
#include "qxfibu/import/import_intern.h"

namespace qx::fibu::imp {

using lang::Value;

namespace {

double val(std::string_view s) {
  const Value v = lang::valueOfText(s);
  return v.isNumber() ? v.asDouble() : 0.0;
}

std::string zweistellig(double n) {
  char b[32];
  std::snprintf(b, sizeof b, "%02lld", static_cast<long long>(n));
  return b;
}
std::string strzero(long long n, int breite) {
  char b[32];
  std::snprintf(b, sizeof b, "%0*lld", breite, n);
  return b;
}

// Column n of the source record (field F001 ...), "" when there is none.
std::string spalte(int n) {
  table::WorkArea* q = table::areaByAlias("import");
  if (!q) return {};
  return n <= q->fieldCount() ? textVon(q->get(n)) : std::string();
}

std::string ersetzt(std::string s, char was, std::string_view durch) {
  std::string aus;
  for (char c : s) {
    if (c == was) aus += durch;
    else aus += c;
  }
  return aus;
}

bool eof(const Value& v) { return v.isText() && v.text() == kEofMarker; }

}  // namespace

int BuchExc_BuchSatzNeu() {
  table::WorkArea& z = satz::areaOf("ZWIEXC", "BuchExc_BuchSatzNeu");
  if (feld(z, "SH") == "H") {
    const std::string s = feld(z, "SOLL");
    text(z, "SOLL", feld(z, "HABEN"));
    text(z, "HABEN", s);
  }
  zahlSetzen(z, "BETRAG", importZahl(spalte(1)));
  const std::string d = textutil::rtrim(feld(z, "DATUM"));
  const std::string monat = d.size() >= 2 ? d.substr(d.size() - 2) : d;
  const std::string tag = d.size() >= 2 ? d.substr(0, d.size() - 2) : std::string();
  text(z, "DATUM", datkurz(textVar("cp_datum")).substr(0, 4) + monat + zweistellig(val(tag)));
  text(z, "BUCH_TEXT", OEM2DOS(feld(z, "BUCH_TEXT")));
  if (feld(z, "ST_SCHL").rfind("3", 0) == 0) text(z, "ST_SCHL", "M19");
  for (const char* f : {"SOLL", "HABEN"})
    if (textutil::rtrim(feld(z, f)).size() == 4) text(z, f, "0" + feld(z, f));
  return 0;
}

int BuchExc_PaypalSatzNeu() {
  table::selectArea("ZWIEXC");
  table::WorkArea& z = satz::areaOf("ZWIEXC", "BuchExc_PaypalSatzNeu");
  auto betrag = [](const std::string& s) {
    std::string t;
    for (char c : s)
      if (c != '.') t += c == ',' ? '.' : c;
    return val(t);
  };
  zahlSetzen(z, "BETRAG", betrag(spalte(5)));
  zahlSetzen(z, "PAYPAL", betrag(spalte(18)));
  const std::string haben = feld(z, "HABEN");
  // the open item's key at the widths of the open-item table
  const std::string opKey = "D" + pad(textutil::trim(feld(z, "BELEGNR")), 15) + "R" + pad(textutil::trim(haben), 7);
  const bool fremd = feld(z, "KST2").rfind("0", 0) == 0 || leer(haben) || eof(QXSEEK("KTO", 1, Value(haben))) ||
                     eof(QXSEEK("RECH", 1, Value(opKey)));
  table::selectArea("ZWIEXC");
  if (fremd) {
    text(z, "HABEN", textVon(INIFind(varWert("aFelderINI"), Value("PARAMETER"), "KTO-WENN-NICHT-GEFUNDEN")));
    text(z, "KST", "");
    zahlSetzen(z, "PAYPAL", 0);
    text(z, "AKTIV", "P");
  }
  text(z, "KST2", "");
  return 0;
}

int plxlohn(double nFaktor) {
  table::WorkArea& z = satz::areaOf("ZWIEXC", "plxlohn");
  const std::string s1 = textutil::rtrim(spalte(1));
  if (textutil::trim(s1).size() <= 1) return 0;
  const char seite = s1.back();
  const double betrag = val(s1.substr(0, s1.size() - 1)) * 0.01;
  zahlSetzen(z, "BETRAG", seite == 'H' ? betrag * nFaktor : betrag * nFaktor * -1);
  const std::string s4 = spalte(4), s6 = spalte(6);
  const std::string datum =
      s4.substr(0, std::min<std::size_t>(4, s4.size())) + (s6.size() > 2 ? s6.substr(2, 2) : "") + s6.substr(0, 2);
  text(z, "DATUM", datum);
  // Three digits of the row's number, more once the rows pass 999.
  text(z, "BELEGNR", datum.substr(0, std::min<std::size_t>(6, datum.size())) + "-" +
                         strzero(static_cast<long long>(z.recno()), 3));
  return 0;
}

int BuchExc_LexwareVorDBF() {
  std::string m = textVar("mText");
  const std::size_t erste = m.find("\r\n");
  const std::size_t zweite = erste == std::string::npos ? std::string::npos : m.find("\r\n", erste + 2);
  m = zweite == std::string::npos ? std::string() : m.substr(zweite + 2);
  lang::setVariable("mText", Value(m));
  lang::setVariable("mSicText", Value("\r\n" + m));
  return 0;
}

std::string exc_datumPruef(std::string cDatum) {
  cDatum = textutil::trim(ersetzt(cDatum, ',', "."));
  const std::size_t p = cDatum.find('.');
  if (p == std::string::npos || p == 0) return cDatum;
  const double tag = val(cDatum.substr(0, p));
  const std::string rest = cDatum.substr(p + 1);
  const std::size_t q = rest.find('.');
  if (q == std::string::npos || q == 0) return zweistellig(tag) + rest;
  const double monat = val(rest.substr(0, q));
  double jahr = val(rest.substr(q + 1));
  if (jahr < 100) jahr += 2000;
  return strzero(static_cast<long long>(jahr), 4) + zweistellig(monat) + zweistellig(tag);
}

double BB_VAL(std::string_view cWert, std::string_view cVorzeichen) {
  return val(cWert) * 0.01 * (cVorzeichen.substr(0, 1) == "-" ? -1 : 1);
}

}  // namespace qx::fibu::imp

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
namespace imp = qx::fibu::imp;
QX_FUNCTION(BuchExc_BuchSatzNeu) { return Value(static_cast<long long>(imp::BuchExc_BuchSatzNeu())); }
QX_FUNCTION(BuchExc_PaypalSatzNeu) { return Value(static_cast<long long>(imp::BuchExc_PaypalSatzNeu())); }
QX_FUNCTION(plxlohn) {
  return Value(static_cast<long long>(imp::plxlohn(args.size() > 0 && args[0].isNumber() ? args[0].asDouble() : 0)));
}
QX_FUNCTION(BuchExc_LexwareVorDBF) { return Value(static_cast<long long>(imp::BuchExc_LexwareVorDBF())); }
QX_FUNCTION(exc_datumPruef) { return Value(imp::exc_datumPruef(textOr(args[0]))); }
QX_FUNCTION(BB_VAL) {
  return qx::lang::numberValue(imp::BB_VAL(textOr(args[0]), args.size() > 1 ? textOr(args[1]) : std::string()), 2);
}
}  // namespace
